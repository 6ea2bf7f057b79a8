// Arithmetic the plot shares with the shell's general routines, kept here so
// the plot library stands on platform/core alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace mvx::plot {

// The system's decimal logarithm: its constant lies a little below 1/ln 10,
// so for 10^k the result is just nearer to 0 than k (auto-scaling relies on
// the truncation that follows).
inline long double Log10(long double X)
{
    return std::log(X) * 0.4342944805818469L;
}

// 10 (or X) to an integer power by repeated products, as the system does.
inline long double PowerInt(int N, long double X)
{
    long double r = 1;
    if (N >= 0) {
        for (int k = 0; k < N; ++k)
            r *= X;
    } else {
        for (long long k = N; k < 0; ++k)
            r /= X;
    }
    return r;
}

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
