#include "plot/autoscale.h"

#include <cmath>

#include "plot/plotmath.h"

namespace mvx::plot {

namespace {

struct Work {
    long double lo, hi, loData, hiData, step;
    std::int32_t e = 0;
    std::int32_t ticks = 0;
    std::int32_t digits = 0;
};

void ChooseTicks(Work& w)
{
    long double x = (w.hi - w.lo) / w.step;
    // x is at least 1 here (the range spans a step); the guard keeps a
    // range that is not a number from looping.
    for (int k = 0; x < 10 && k < 64; ++k)
        x *= 10;
    w.ticks = 5;
    for (int n = 9; n >= 3; --n) {
        if (std::fabs(static_cast<long double>(Round32(x / n)) * n - x) < 1e-6L) {
            w.ticks = n;
            return;
        }
    }
}

void ChooseDigits(Work& w)
{
    w.digits = 3;
    const std::int32_t r = Round32(Log10((w.hi - w.lo) / w.ticks));
    const std::int32_t c = r > 0 ? 0 : 1 - r;
    if (std::abs(w.e) < 5)
        w.digits = c;
}

void TrimTicks(Work& w)
{
    // Each change removes at least a tenth of the range; the cap only
    // guards ranges too large for the arithmetic.
    for (int pass = 0; pass < 1000; ++pass) {
        bool changed = false;
        std::int32_t n = w.ticks;
        if (n == 5) {
            n = 10;
            w.ticks = 10;
        }
        long double t = w.lo + (n - 1) * (w.hi - w.lo) / n;
        if (w.hiData <= t) {
            n -= 1;
            if (n < 5)
                n *= 2;
            w.hi = t;
            w.ticks = n;
            changed = true;
        }
        t = w.lo + (w.hi - w.lo) / n;
        if (w.loData >= t) {
            n -= 1;
            w.lo = t;
            if (n < 5)
                n *= 2;
            w.ticks = n;
            changed = true;
        }
        if (!changed)
            return;
    }
}

} // namespace

DataRange ColumnRange(std::span<const double> colMin, std::span<const double> colMax,
                      std::span<const bool> selected)
{
    DataRange r;
    for (std::size_t i = 0; i < selected.size() && i < colMin.size() && i < colMax.size(); ++i) {
        if (!selected[i])
            continue;
        if (r.Lo > colMin[i])
            r.Lo = colMin[i];
        if (r.Hi < colMax[i])
            r.Hi = colMax[i];
    }
    return r;
}

AxisProposal ScaleMinMax(DataRange data)
{
    AxisProposal p;
    Work w{data.Lo, data.Hi, data.Lo, data.Hi, 0};
    const long double d = w.hi - w.lo;
    const bool degenerate = std::fabs(d) < 1e-9L;
    if (degenerate) {
        w.hi += 0.5L;
        w.lo -= 0.5L;
    }
    p.Lo = w.lo;
    p.Hi = w.hi;
    if (degenerate || !(d > 0) || !std::isfinite(d))
        return p;

    w.e = Trunc32(Log10(d));
    w.step = PowerInt(w.e, 10);
    if (0.2L * w.step > d)
        w.step *= 0.2L;
    else if (0.5L * w.step > d)
        w.step *= 0.5L;
    // The quotients are 32-bit as the design has them; widening loops are
    // capped so data beyond that range end instead of hanging.
    w.lo = Trunc32(w.lo / w.step) * w.step;
    for (int k = 0; w.lo > w.loData && k < 1000; ++k)
        w.lo -= w.step;
    w.hi = Trunc32((w.hi + 0.99L * w.step) / w.step) * w.step;
    for (int k = 0; w.hi < w.hiData && k < 1000; ++k)
        w.hi += w.step;
    if (w.lo > w.loData || w.hi < w.hiData)
        return p;  // outside what the 32-bit quotients cover: the data range as it is

    ChooseTicks(w);
    ChooseDigits(w);
    TrimTicks(w);
    p.Lo = w.lo;
    p.Hi = w.hi;
    p.hasTicks = true;
    p.Ticks = w.ticks;
    p.Digits = w.digits;
    return p;
}

} // namespace mvx::plot
