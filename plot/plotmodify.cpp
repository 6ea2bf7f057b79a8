/*
 * Checks and applies the modify-plot dialog to a plot record, and repairs axes that cannot be
 * drawn. ApplyModify parses both axes' ranges and tick counts first and writes nothing unless all
 * four checks pass. It then writes the axis titles, ranges, ticks, grid, log flag and format, plus
 * the pen settings of the chosen line. FindUnusableAxes marks axes whose range is not finite, or
 * not positive on a log axis, and ScaleAxesToData replaces those with a linear range proposed from
 * the lines' points.
 */
#include "plot/plotmodify.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/autoscale.h"
#include "plot/plotlines.h"
#include "shell/lib1.h"

namespace mvx::plot {

namespace {

using F = ModifyRefusal::Field;

// A range value: any number for a minimum, above the minimum for a
// maximum; on a log axis above 0 as well.
bool rangeValue(const std::string& text, bool isMax, long double lo, bool log, long double& v)
{
    if (!StrToReal(text.empty() ? std::string(" ") : CutStr(text), v))
        return false;
    // Written as !(v > lo) so that a NaN maximum is refused too; for a minimum, lo is not used.
    if (isMax && !(v > lo))
        return false;
    // On a log axis both ends must be above 0, as a logarithm needs.
    return !log || v > 0;
}

struct AxisValues {
    long double min = 0, max = 0;
    std::int32_t ticks = 0;
};

// The refusal names only the field; its message stays empty.
ModifyRefusal checkRange(const ModifyAxis& a, AxisValues& out, F minField, F maxField)
{
    if (!rangeValue(a.Min, false, 0, a.Log, out.min))
        return {minField, {}};
    if (!rangeValue(a.Max, true, out.min, a.Log, out.max))
        return {maxField, {}};
    return {};
}

ModifyRefusal checkTicks(const ModifyAxis& a, AxisValues& out, F field)
{
    const std::optional<std::int32_t> n = WholeNumber(a.Ticks);
    if (!n)
        return {field, "'" + a.Ticks + "' is not a valid integer value"};
    // Any integer: the drawing takes its absolute value.
    out.ticks = *n;
    return {};
}

void writeAxis(const ModifyAxis& a, const AxisValues& v, std::string& title, long double& min, long double& max,
               std::int32_t& ticks, std::uint8_t& grid, std::uint8_t& log, TRealFmt& fmt)
{
    title = CutStr(a.Title, 30);
    grid = a.Grid ? 1 : 0;
    min = v.min;
    max = v.max;
    ticks = v.ticks;
    log = a.Log ? 1 : 0;
    // A style other than 0 or 1, or digits outside 0..9, leaves that part of the axis format as it
    // was.
    if (a.Style == 0 || a.Style == 1)
        fmt.Kind = static_cast<std::uint8_t>(a.Style);
    if (a.Digits >= 0 && a.Digits <= 9)
        fmt.Digits = static_cast<std::int16_t>(a.Digits);
}

bool drawableRange(long double min, long double max, bool log)
{
    // Only finiteness and, on a log axis, positivity are checked here; min being below max is not.
    if (!std::isfinite(min) || !std::isfinite(max))
        return false;
    return !log || (min > 0 && max > 0);
}

// The extremes of every line's points on one axis (Real6 values are
// always finite).
DataRange pointRange(const TPlotRec& rec, bool xAxis)
{
    DataRange r;
    for (int k = 0; k < rec.LineCount && k < MaxPlotLines; ++k) {
        const TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        for (const Real6Bytes& b : xAxis ? l.XData : l.YData) {
            const long double v = decodeReal6(b);
            r.Lo = std::min(r.Lo, v);
            r.Hi = std::max(r.Hi, v);
        }
    }
    return r;
}

void scaleAxis(const TPlotRec& rec, bool xAxis, long double& min, long double& max, std::int32_t& ticks,
               std::uint8_t& log, TRealFmt& fmt)
{
    const DataRange data = pointRange(rec, xAxis);
    const AxisProposal a = ScaleMinMax(data);
    // The replacement axis is always linear, whatever it was before.
    log = 0;
    // Without a proposal (no points, or all alike) the setup's own 5 ticks
    // and one decimal.
    ticks = a.hasTicks ? a.Ticks : 5;
    fmt = {1, static_cast<std::int16_t>(a.hasTicks ? std::clamp<std::int32_t>(a.Digits, 0, 9) : 1)};
    // Lo above Hi means no line had points, so the axis falls back to 0 to 1. When the points are
    // all alike, min and max still come from the proposal, and only the ticks and digits fall
    // back.
    const bool noPoints = data.Lo > data.Hi;
    min = noPoints ? 0 : a.Lo;
    max = noPoints ? 1 : a.Hi;
}

} // namespace

UnusableAxes FindUnusableAxes(const TPlotRec& rec)
{
    // Only a log flag of exactly 1 counts as logarithmic.
    return {!drawableRange(rec.XMin, rec.XMax, rec.XLog == 1), !drawableRange(rec.YMin, rec.YMax, rec.YLog == 1)};
}

void ScaleAxesToData(TPlotRec& rec, UnusableAxes which)
{
    if (which.X)
        scaleAxis(rec, true, rec.XMin, rec.XMax, rec.XTickCount, rec.XLog, rec.XFormat);
    if (which.Y)
        scaleAxis(rec, false, rec.YMin, rec.YMax, rec.YTickCount, rec.YLog, rec.YFormat);
}

ModifyRefusal ApplyModify(TPlotRec& rec, const ModifyChoice& c)
{
    AxisValues x, y;
    // The list is built before the loop, so all four checks run; the first refusal in the order X
    // range, Y range, X ticks, Y ticks is returned, and the record is left unchanged.
    for (const ModifyRefusal& r : {checkRange(c.X, x, F::MinX, F::MaxX), checkRange(c.Y, y, F::MinY, F::MaxY),
                                   checkTicks(c.X, x, F::TicksX), checkTicks(c.Y, y, F::TicksY)})
        if (r.refused())
            return r;

    rec.Legend = c.Legend ? 1 : 0;
    writeAxis(c.X, x, rec.XTitle, rec.XMin, rec.XMax, rec.XTickCount, rec.XGridLines, rec.XLog, rec.XFormat);
    writeAxis(c.Y, y, rec.YTitle, rec.YMin, rec.YMax, rec.YTickCount, rec.YGridLines, rec.YLog, rec.YFormat);
    // A line index outside the plot's lines leaves every line as it was, while the axes are still
    // written.
    if (c.Line >= 0 && c.Line < rec.LineCount) {
        TPlotLine& l = rec.Lines[static_cast<std::size_t>(c.Line)];
        l.LineType = c.LineType;
        l.Symbol = c.Symbol;
        l.Color = c.Color;
        l.Smoothing = c.Smoothing ? 1 : 0;
    }
    return {};
}

void DeletePlotLine(TPlotRec& rec, int Line)
{
    if (Line < 0 || Line >= rec.LineCount)
        return;
    for (int k = Line; k + 1 < rec.LineCount; ++k)
        rec.Lines[static_cast<std::size_t>(k)] = std::move(rec.Lines[static_cast<std::size_t>(k + 1)]);
    // The freed last slot is reset so that it holds no moved-from remainder.
    rec.Lines[static_cast<std::size_t>(rec.LineCount - 1)] = TPlotLine{};
    --rec.LineCount;
}

} // namespace mvx::plot
