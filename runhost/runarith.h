// Arithmetic of the batch run: the step count from the kernel's run
// description, the percent done and the gauge position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runhost {

// Nearest integer, exact halves to the even neighbour.
double roundHalfEven(double v);

struct StepCount {
    std::int32_t value = 0;
    // Empty when the count is usable; otherwise why the run cannot start.
    std::string error;
};

// Round((stop - start) / step) + 1.  A time step that is not above 0 (or not
// a number), or a count that does not fit 32 bits, is an error rather than
// a division we cannot trust.
StepCount numStepsOf(double start, double stop, double step);

// Round(stepNo / numSteps x 100) - 1, stepNo counted after the step.
std::int32_t batchPercent(std::int32_t stepNo, std::int32_t numSteps);
// A step number below which batchPercent stays at most `lastPercent`, so
// that the loop need not work the percent out at every step.
std::int64_t percentCheckStep(std::int32_t lastPercent, std::int32_t numSteps);

// The gauge runs 0 to 100.
int gaugePosition(std::int32_t percent);

} // namespace runhost
