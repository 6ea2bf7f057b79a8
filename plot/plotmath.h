// Arithmetic of the plot: the shell's logarithm and powers, and integer
// conversions defined for every input.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "shell/lib1.h"

namespace mvx::plot {

// The shell's routines, which the axes and the auto-scaling rely on.
using ::Log10;
using ::PowerInt;

// To a 32-bit integer, defined for every input: NaN gives 0, values out of
// range saturate.  Round is half to even.
inline std::int32_t saturate32(long double r)
{
    if (std::isnan(r))
        return 0;
    if (r >= 2147483647.0L)
        return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0L)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

inline std::int32_t Round32(long double X)
{
    // rint follows the default rounding mode, nearest with ties to even.
    return saturate32(std::rint(X));
}

inline std::int32_t Trunc32(long double X)
{
    return saturate32(std::trunc(X));
}

} // namespace mvx::plot
