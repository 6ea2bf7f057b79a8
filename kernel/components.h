// The component types a UNIT can be, and what each needs from its deck
// statements.  Type numbers are this kernel's own.
#pragma once

#include "kernel/deck.h"
#include "platform/core/kernelexchange.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mvx::kernel {

using namespace mvx::exchange;

enum ComponentType : int {
    kIntegrator = 1,   // dX/dt = input, one state per input
    kPrinter = 2,      // rows of its inputs in the output file
    kPlotWriter = 3,   // rows of its inputs in the plot-data file
    // 4 is left free: the input-form builder reads the information file of
    // type 4 in a fixed pattern of its own.
    kOnlinePlotter = 5 // the variables of the run host's online plot
};

constexpr std::size_t kMaxPlotColumns = 24; // after TIME; the plot reader holds 25
constexpr std::size_t kMaxAxisCurves = 10;

bool isKnownType(int type);
std::string componentName(int type);
// Outputs a unit offers to connections and [unit,output] references.
std::size_t outputCount(const UnitDef& unit);

// Parameters of the online plotter, in deck order.
enum OnlineParameter : std::size_t {
    kOnlineLeftCount,
    kOnlineLeftMin,
    kOnlineLeftMax,
    kOnlineRightMin,
    kOnlineRightMax,
    kOnlinePages,
    kOnlineDivisions,
    kOnlinePause,
    kOnlineParameterCount
};
// Parameters of the printer and the plot-data writer.
enum WriterParameter : std::size_t { kWriterInterval, kWriterLogicalUnit, kWriterParameterCount };

// Counts of a unit's statements against its type; `parameters` are the
// resolved values (empty when they could not be resolved).
void checkUnit(const UnitDef& unit, const std::vector<double>& parameters, std::vector<DeckError>& errors);

// One step of the integrator: the trapezoidal rule on an input known at
// both ends of the step (Heun's second-order method).
double integrate(double state, double previousInput, double input, double step);

} // namespace mvx::kernel
