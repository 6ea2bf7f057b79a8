// The points of a curve as pixels: decoded and mapped in one pass, and cut
// to what the drawing needs.  A solid line through every point of one pixel
// column covers the same pixels as one through its first and last point,
// its smallest and largest, and the points next to the first and the last
// that leave their pixel row (which set the joins of wide pens); a symbol drawn
// twice at one position looks as the last of them alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/reals.h"
#include "plot/plotdraw.h"
#include "plot/portablescans.h"

namespace mvx::plot {

// ValueToPixel for the many: the same pixel for every value, at the cost
// of a few double operations except within a hair of a rounding tie, far
// out, or on a log axis.
class PixelMap {
public:
    explicit PixelMap(const AxisSpec& axis);
    std::int32_t operator()(double v) const
    {
        if (!linear_)
            return slow(v);
        const double t = (v - min_) * k_;
        if (!(std::fabs(t) < kFarAway))
            return slow(v);
        // Rounds to the nearest integer, ties to even (|t| < 2^51).
        const double r = (t + kMagic) - kMagic;
        const double p = origin_ + r;
        if (0.5 - std::fabs(t - r) < guard_ || !(std::fabs(p) < kClamped))
            return slow(v);  // near a tie, or clamped: the exact rule decides
        return static_cast<std::int32_t>(p);
    }

    // A linear axis's offset of v in pixels from the origin, before
    // rounding, and the offsets that surely round to `pixel` (none, lo =
    // hi, where the fast path does not apply).
    double offset(double v) const { return (v - min_) * k_; }
    // offset(v) is (v - origin) * scale.
    void offsetForm(double& origin, double& scale) const
    {
        origin = min_;
        scale = k_;
    }
    void offsetsOf(std::int32_t pixel, double& lo, double& hi) const;

private:
    static constexpr double kFarAway = 1e6;   // pixels within which the guard holds
    static constexpr double kClamped = 32000;  // pixels beyond which clamping may start
    static constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
    std::int32_t slow(double v) const;

    AxisSpec axis_;
    bool linear_ = false;  // the fast path applies to a linear axis
    bool fastLog_ = false;
    double origin_ = 0, min_ = 0, k_ = 0, guard_ = 0;
};

// Every point, mapped.
void MapCurve(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
              const AxisSpec& y, std::vector<PlotPoint>& out);
// The runs of the points whose X values are `xs`.
void MapColumnRuns(std::span<const Real6Bytes> xs, const AxisSpec& x, std::vector<ColumnRun>& runs);
// The points a solid line needs, given the runs of its X values (of as
// many points as `ys`): each run cut to at most six, in their order.
void MapSolidRuns(std::span<const ColumnRun> runs, std::span<const Real6Bytes> ys, const AxisSpec& y,
                  std::vector<PlotPoint>& out, CurveScans scans = CurveScans::Widest);
// The points a solid line needs: each run of points in one pixel column cut
// to at most six, in their order.
void MapSolidCurve(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                   const AxisSpec& y, std::vector<PlotPoint>& out, CurveScans scans = CurveScans::Widest);
// Where symbols go: each position once, at its last turn, in drawing
// order; positions outside `reach` (the clip widened by a symbol's size)
// draw nothing and are left out.
void MapSymbols(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                const AxisSpec& y, PlotBox reach, std::vector<PlotPoint>& out);

} // namespace mvx::plot
