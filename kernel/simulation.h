// Running a model: the state at the start time, then one step per call.
// Each step sets TIME and evaluates equations and units in deck order.
#pragma once

#include "kernel/model.h"
#include "kernel/outputfiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mvx::kernel {

class Simulation {
public:
    explicit Simulation(Model& model);

    // Creates the output files and evaluates the start time; 0 or an
    // error number with `why` for the listing.
    std::int32_t start(std::string& why);
    // Advances the time by one step and evaluates it.
    std::int32_t step(std::string& why);

    long long stepNo() const { return k_; }
    // The system's error number of the output that failed the last call.
    int systemError() const { return systemError_; }
    double time() const { return *model_.time; }
    // Inputs of the online plotter as last evaluated, left axis first.
    const std::vector<double>& plotValues() const { return plotValues_; }

private:
    std::int32_t evaluate(std::string& why);
    std::int32_t runUnit(std::size_t index, std::string& why);
    static void readInputs(const UnitModel& u, std::vector<double>& out);

    std::int32_t closeFiles(std::string& why);

    Model& model_;
    long long k_ = 0;
    int systemError_ = 0;
    std::vector<std::unique_ptr<RowFile>> files_; // by unit; null for units without a file
    std::vector<double> plotValues_;
    std::vector<double> inputs_; // scratch
};

} // namespace mvx::kernel
