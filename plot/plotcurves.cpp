#include "plot/plotcurves.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "plot/plotmath.h"

namespace mvx::plot {

namespace {

constexpr double Eps = 0x1p-53;
constexpr double Log10Factor = 0.4342944805818469;

} // namespace

PixelMap::PixelMap(const AxisSpec& axis) : axis_(axis)
{
    long double lo = axis.Min, hi = axis.Max;
    if (axis.Log) {
        if (!(axis.Min > 0 && axis.Max > 0))
            return;
        lo = Log10(axis.Min);
        hi = Log10(axis.Max);
    }
    const long double k = axis.Span / (hi - lo);
    if (!std::isfinite(k) || !std::isfinite(lo) || k == 0)
        return;
    origin_ = axis.Origin;
    min_ = static_cast<double>(lo);
    k_ = static_cast<double>(k);
    // How far t may lie from the exact (extended) computation: the
    // roundings of the double steps, the minimum's own rounding, and on a
    // log axis the logarithm's (|ln v| < 90 for every Real6).
    double g = 4 * FarAway * Eps + std::fabs(static_cast<double>(lo - static_cast<long double>(min_)) * k_);
    if (axis.Log)
        g += (90 * Log10Factor * 4 * Eps + std::fabs(min_) * 2 * Eps) * std::fabs(k_);
    guard_ = g + 1e-12;
    const bool sound = guard_ < 1e-3;
    linear_ = sound && !axis.Log;
    fastLog_ = sound && axis.Log;
}

std::int32_t PixelMap::slow(double v) const
{
    if (fastLog_ && v > 0) {
        const double t = (std::log(v) * Log10Factor - min_) * k_;
        if (std::fabs(t) < FarAway) {
            const double r = (t + Magic) - Magic;
            const double p = origin_ + r;
            if (0.5 - std::fabs(t - r) >= guard_ && std::fabs(p) < Clamped)
                return static_cast<std::int32_t>(p);
        }
    }
    return ValueToPixel(axis_, v);
}

void PixelMap::offsetsOf(std::int32_t pixel, double& lo, double& hi) const
{
    lo = hi = 0;
    if (!linear_ || !(std::abs(pixel) < Clamped))
        return;
    const double n = pixel - origin_;
    lo = n - 0.5 + guard_;
    hi = n + 0.5 - guard_;
}

namespace {

// The runs of consecutive points in one pixel column, each cut to the
// points a solid line through the run needs.  Which points lie in a
// column's run is decided on X offsets where they are surely within it;
// the smallest and largest point on the Y values (the mapping keeps their
// order), so only the few points kept are mapped in Y.
class SolidRuns {
public:
    SolidRuns(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
              const AxisSpec& y, std::vector<PlotPoint>& out)
        : xs_(xs), ys_(ys), mx_(x), my_(y), out_(out)
    {
    }

    void run()
    {
        out_.clear();
        const std::size_t n = std::min(xs_.size(), ys_.size());
        if (n == 0)
            return;
        start(0, mx_(decodeReal6(xs_[0])));
        for (std::size_t i = 1; i < n; ++i) {
            const double x = decodeReal6(xs_[i]);
            const double t = mx_.offset(x);
            if (!(t > lo_ && t < hi_)) {
                const std::int32_t c = mx_(x);
                if (c != column_) {
                    flush(i);
                    start(i, c);
                    continue;
                }
            }
            const double y = decodeReal6(ys_[i]);
            if (y < yMin_) {
                yMin_ = y;
                iMin_ = i;
            }
            if (y > yMax_) {
                yMax_ = y;
                iMax_ = i;
            }
        }
        flush(n);
        if (n > 1 && out_.size() == 1)
            out_.push_back(out_.back());  // a lone position still draws its dot
    }

private:
    void start(std::size_t i, std::int32_t column)
    {
        first_ = i;
        column_ = column;
        mx_.offsetsOf(column, lo_, hi_);
        yMin_ = yMax_ = decodeReal6(ys_[i]);
        iMin_ = iMax_ = i;
    }

    std::int32_t row(std::size_t i) const { return my_(decodeReal6(ys_[i])); }

    void flush(std::size_t end)
    {
        std::array<std::size_t, 6> keep;
        std::size_t n = 0;
        const std::size_t last = end - 1;
        keep[n++] = first_;
        keep[n++] = iMin_;
        keep[n++] = iMax_;
        keep[n++] = last;
        // The points next to the first and the last that leave their row:
        // a wide pen's joins there turn as the whole run's do.
        const std::int32_t firstRow = row(first_);
        std::size_t second = first_ + 1;
        while (second < end && row(second) == firstRow)
            ++second;
        if (second < end) {
            keep[n++] = second;
            const std::int32_t lastRow = row(last);
            std::size_t before = last;
            while (before > first_ && row(before - 1) == lastRow)
                --before;
            if (before > first_)
                keep[n++] = before - 1;
        }
        std::sort(keep.begin(), keep.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && keep[k] == keep[k - 1])
                continue;
            const PlotPoint p{column_, row(keep[k])};
            if (!out_.empty() && out_.back() == p)
                continue;
            out_.push_back(p);
        }
    }

    std::span<const Real6Bytes> xs_, ys_;
    PixelMap mx_, my_;
    std::vector<PlotPoint>& out_;
    std::size_t first_ = 0, iMin_ = 0, iMax_ = 0;
    std::int32_t column_ = 0;
    double lo_ = 0, hi_ = 0;
    double yMin_ = 0, yMax_ = 0;
};

// A bit per position of the reach box.
class PositionSet {
public:
    explicit PositionSet(PlotBox reach) : box_(reach)
    {
        const std::int64_t w = std::max<std::int64_t>(0, std::int64_t{reach.right} - reach.left);
        const std::int64_t h = std::max<std::int64_t>(0, std::int64_t{reach.bottom} - reach.top);
        // A page-sized box is a few megabytes; anything larger keeps every
        // position (still right, only slower).
        if (w * h <= (std::int64_t{1} << 28)) {
            width_ = w;
            bits_.assign(static_cast<std::size_t>((w * h + 63) / 64), 0);
            usable_ = true;
        }
    }
    bool inside(PlotPoint p) const
    {
        return p.x >= box_.left && p.x < box_.right && p.y >= box_.top && p.y < box_.bottom;
    }
    // True the first time a position is seen.
    bool firstTime(PlotPoint p)
    {
        if (!usable_)
            return true;
        const auto at = static_cast<std::size_t>((std::int64_t{p.y} - box_.top) * width_ + (p.x - box_.left));
        const std::uint64_t bit = std::uint64_t{1} << (at % 64);
        std::uint64_t& word = bits_[at / 64];
        const bool seen = (word & bit) != 0;
        word |= bit;
        return !seen;
    }

private:
    PlotBox box_;
    std::int64_t width_ = 0;
    std::vector<std::uint64_t> bits_;
    bool usable_ = false;
};

template <typename PointAt>
void lastOfEachPosition(std::size_t n, PointAt at, PlotBox reach, std::vector<PlotPoint>& out)
{
    out.clear();
    PositionSet seen(reach);
    for (std::size_t i = n; i-- > 0;) {
        const PlotPoint p = at(i);
        if (seen.inside(p) && seen.firstTime(p))
            out.push_back(p);
    }
    std::reverse(out.begin(), out.end());
}

struct Mapped {
    std::span<const Real6Bytes> xs, ys;
    PixelMap mx, my;
    PlotPoint operator()(std::size_t i) const { return {mx(decodeReal6(xs[i])), my(decodeReal6(ys[i]))}; }
    std::size_t size() const { return std::min(xs.size(), ys.size()); }
};

} // namespace

void MapCurve(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
              const AxisSpec& y, std::vector<PlotPoint>& out)
{
    const Mapped m{xs, ys, PixelMap(x), PixelMap(y)};
    out.resize(m.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = m(i);
}

void MapSolidCurve(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                   const AxisSpec& y, std::vector<PlotPoint>& out)
{
    SolidRuns(xs, ys, x, y, out).run();
}

void MapSymbols(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                const AxisSpec& y, PlotBox reach, std::vector<PlotPoint>& out)
{
    const Mapped m{xs, ys, PixelMap(x), PixelMap(y)};
    lastOfEachPosition(m.size(), m, reach, out);
}

} // namespace mvx::plot
