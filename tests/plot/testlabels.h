// A stand-in for the shell's RealToStr in the drawing tests: fixed point
// or mantissa and exponent, as the format says.
#pragma once

#include <cstdio>
#include <string>

#include "platform/core/reals.h"

inline std::string testFormat(mvx::TRealFmt f, long double v)
{
    char buf[64];
    if (f.Kind == 1)
        std::snprintf(buf, sizeof buf, "%.*Lf", static_cast<int>(f.Digits), v);
    else
        std::snprintf(buf, sizeof buf, "%.*LE", static_cast<int>(f.Digits), v);
    return buf;
}
