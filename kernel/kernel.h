// The call protocol of the MORVEX export: status 0 reads a deck and
// describes the run in the exchange buffers, status 1 computes one step.
#pragma once

#include "kernel/model.h"
#include "kernel/outputfiles.h"
#include "kernel/simulation.h"
#include "platform/core/kernelexchange.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mvx::kernel {

using namespace mvx::exchange;

class Kernel {
public:
    Kernel();
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    // The whole export; never throws.
    void call(std::int32_t* status, double* info, double* values, char* names, char* titles, const char* deck);

private:
    std::int32_t readDeck(double* info, double* values, char* names, char* titles, const char* deck);
    void clearBuffers(double* info, double* values, char* names, char* titles) const;
    std::int32_t startRun(DeckSource& source, const DeckPlace& place, double* info, double* values,
                          char* names, char* titles);
    std::int32_t step(double* values);
    // A listing that could not be written whole fails a run that had no
    // error of its own, or only deck errors, which the listing would show.
    std::int32_t checkListing(std::int32_t rc, double* info);
    void reset();
    void writeListing(DeckSource& source, const Model& model);
    void listLine(DeckSource& source, const DeckLine& line, int no);
    void listRun(const Model& model);
    void list(const std::string& line);
    void noteListing(bool written);
    void fillBuffers(double* info, double* values, char* names, char* titles) const;
    void copyValues(double* values) const;

    enum class State { Empty, Ready, Stopped };
    State state_ = State::Empty;
    std::unique_ptr<Model> model_;
    std::unique_ptr<Simulation> simulation_;
    TextOut listing_;
    bool listingFailed_ = false;
    int listingError_ = 0;
    int outputError_ = 0; // of the output that failed the run
};

} // namespace mvx::kernel
