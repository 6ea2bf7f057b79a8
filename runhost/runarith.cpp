/*
 * Turns the kernel's run description into a step count, and the loop's progress into a whole
 * percent, a step at which to look at that percent again, and a clamped gauge position. Each
 * rounding goes through roundHalfEven, and each double is range-checked before it is cast to an
 * integer.
 */
#include "runhost/runarith.h"

#include <cmath>
#include <limits>

namespace runhost {

double roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return v;
    const double lower = std::floor(v);
    const double diff = v - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4; for -3.5 the lower is
    // -4, fmod gives -0.0, which equals 0.0, so -4.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

StepCount numStepsOf(double start, double stop, double step)
{
    StepCount r;
    if (!(step > 0.0)) {
        r.error = "The time step of the run is not above 0.";
        return r;
    }
    // Example: start 0, stop 10, step 2 gives 5, so the count is 6, both ends included.
    const double steps = roundHalfEven((stop - start) / step);
    // StepNo runs one past NumSteps, so the + 1 and one more must fit.
    constexpr double most = double(std::numeric_limits<std::int32_t>::max()) - 2.0;
    constexpr double least = double(std::numeric_limits<std::int32_t>::min());
    if (!std::isfinite(steps) || steps > most || steps < least) {
        r.error = "The run has too many time steps.";
        return r;
    }
    r.value = static_cast<std::int32_t>(steps) + 1;
    return r;
}

std::int32_t batchPercent(std::int32_t stepNo, std::int32_t numSteps)
{
    const double p = roundHalfEven(double(stepNo) / double(numSteps) * 100.0) - 1.0;
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    if (!(p <= hi))
        return std::numeric_limits<std::int32_t>::max();
    if (!(p >= lo))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(p);
}

std::int64_t percentCheckStep(std::int32_t lastPercent, std::int32_t numSteps)
{
    // The percent passes lastPercent once StepNo / NumSteps x 100 reaches
    // lastPercent + 1.5; one step less leaves room for rounding.
    const double at = std::floor((double(lastPercent) + 1.5) * double(numSteps) / 100.0) - 1.0;
    // Example: lastPercent 0 and NumSteps 200 give floor(3) - 1 = 2; a negative result, as
    // NumSteps 0 gives with -1, means check at once.
    if (!(at >= 0))
        return 0;
    return at > 4e18 ? std::int64_t(4e18) : std::int64_t(at);
}

int gaugePosition(std::int32_t percent)
{
    return percent < 0 ? 0 : percent > 100 ? 100 : int(percent);
}

} // namespace runhost
