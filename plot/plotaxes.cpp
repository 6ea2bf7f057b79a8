// The axes: value to pixel mapping, the tick sequence, tick marks, minor
// ticks, gridlines, labels (exponents typeset as a power of ten), titles
// and the frame of the plot area.
#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/plotmath.h"
#include "plot/plotpass.h"

namespace mvx::plot {

namespace {

constexpr std::int32_t PixelLimit = 32600;
// Linear axes take at most this many intervals; a walk of more ticks than
// this stops (log axes over the whole extended range stay below it).
constexpr std::int32_t MaxTickCount = 1000;
constexpr int MaxTicksWalked = 12000;
// Exponents of ticks stay within the extended range.
constexpr std::int32_t MaxDecimalExponent = 4950;
constexpr long double ZeroTickFraction = 1e-9L;

// 10^e as the system computes it (repeated products) where ticks are
// usually found; far out, where that would take thousands of products per
// tick, the library power serves, each power computed once.
long double tenTo(std::int32_t e)
{
    if (e >= -64 && e <= 64)
        return PowerInt(e, 10);
    if (e < -MaxDecimalExponent || e > MaxDecimalExponent)
        return std::pow(10.0L, static_cast<long double>(e));
    static std::vector<long double> powers(2 * MaxDecimalExponent + 1, NAN);
    const auto at = static_cast<std::size_t>(e + MaxDecimalExponent);
    if (std::isnan(powers[at]))
        powers[at] = std::pow(10.0L, static_cast<long double>(e));
    return powers[at];
}

std::string tickText(const AxisSpec& axis, long double value, const RealFormatter& format)
{
    const TRealFmt fmt{static_cast<std::uint8_t>(axis.Format.Kind == 1 ? 1 : 0), axis.Format.Digits};
    return format(fmt, value).substr(0, 255);
}

} // namespace

std::int32_t ValueToPixel(const AxisSpec& axis, long double V)
{
    long double f = 0;
    if (axis.Log) {
        // 0 and below lie infinitely far toward the minimum's side.
        const long double lv = V > 0 ? Log10(V) : -INFINITY;
        f = (lv - Log10(axis.Min)) / (Log10(axis.Max) - Log10(axis.Min));
    } else {
        f = (V - axis.Min) / (axis.Max - axis.Min);
    }
    const long double p = axis.origin + std::rint(f * axis.span);
    if (std::isnan(p))
        return axis.origin;
    return static_cast<std::int32_t>(std::clamp<long double>(p, -PixelLimit, PixelLimit));
}

Tick NextTick(const AxisSpec& axis, int K, long double Prev, const RealFormatter& format)
{
    Tick t;
    if (K == 1)
        t.Value = axis.Min;
    if (K > 1 && !(std::isfinite(axis.Min) && std::isfinite(axis.Max))) {
        // A range that is not a number or unbounded has no ticks between.
        t.Value = axis.Max;
        t.Done = true;
        t.Labelled = !axis.Log;
    } else if (!axis.Log) {
        t.Labelled = true;
        if (K > 1) {
            const std::int32_t n = std::clamp(std::abs(std::max(axis.TickCount, -MaxTickCount)), 1, MaxTickCount);
            const long double step = (axis.Max - axis.Min) / n;
            t.Value = Prev + step;
            // The steps add up their rounding errors: a tick that misses
            // zero by a sliver of a step is zero.
            if (std::fabs(t.Value) < std::fabs(step) * ZeroTickFraction)
                t.Value = 0;
            if (t.Value >= axis.Max) {
                t.Value = axis.Max;
                t.Done = true;
            } else if (!(t.Value > Prev)) {
                // No progress (a step lost to the magnitude, or not a number).
                t.Value = axis.Max;
                t.Done = true;
            }
        }
    } else {
        if (K == 1)
            t.Labelled = true;
        if (K > 1) {
            if (!(Prev > 0) || !std::isfinite(Prev)) {
                t.Value = axis.Max;
                t.Done = true;
            } else {
                std::int32_t e = std::clamp(Trunc32(Log10(Prev)), -MaxDecimalExponent, MaxDecimalExponent);
                long double m = Prev / tenTo(e);
                if (m < 1) {
                    e -= 1;
                    m *= 10;
                }
                if (m >= 9.9999999L) {
                    e += 1;
                    m *= 0.1L;
                }
                int taken = 0;
                for (int j = 1; j <= 10; ++j) {
                    if (!(j > m * 1.001L))
                        continue;
                    if ((axis.Decades > 3 || axis.Decades < -3) && j != 1 && j != 10) {
                        m = j;
                        continue;
                    }
                    m = j;
                    taken = j;
                    break;
                }
                t.Value = m * tenTo(e);
                if (t.Value == Prev)
                    t.Value *= 10;
                t.Labelled = taken == 1 || taken == 10;
                if (!(t.Value > Prev)) {
                    t.Value = axis.Max;
                    t.Done = true;
                }
            }
        }
        if (t.Value >= axis.Max) {
            t.Value = axis.Max;
            t.Done = true;
        }
    }
    t.Pixel = ValueToPixel(axis, t.Value);
    if (format)
        t.Text = tickText(axis, t.Value, format);
    return t;
}

std::vector<Tick> AxisTicks(const AxisSpec& axis, const RealFormatter& format)
{
    std::vector<Tick> ticks;
    long double prev = axis.Min;
    for (int k = 1; k <= MaxTicksWalked; ++k) {
        ticks.push_back(NextTick(axis, k, prev, format));
        prev = ticks.back().Value;
        if (ticks.back().Done)
            break;
    }
    ticks.back().Done = true;
    return ticks;
}

namespace {

// Above three decades a log axis ticks at the powers of ten only: past its
// first tick, the tick of exponent q is 10 times 10^(q-1) as NextTick makes
// it.
long double PowerTick(std::int32_t q)
{
    return 10 * tenTo(q - 1);
}

bool PowersOfTen(const AxisSpec& axis)
{
    return axis.Log && (axis.Decades > 3 || axis.Decades < -3) && std::isfinite(axis.Min) &&
           std::isfinite(axis.Max) && axis.Min > 0 && axis.Max > axis.Min && axis.span != 0;
}

// The exponent of the last power-of-ten tick that still falls on `pixel`,
// from the exponent q of one that does: estimated from the pixel's edge,
// then put right by a step or two.
std::int32_t LastExponentOnPixel(const AxisSpec& axis, std::int32_t q, std::int32_t pixel)
{
    const long double l0 = Log10(axis.Min), l1 = Log10(axis.Max);
    const long double edge = std::max((pixel - axis.origin - 0.5L) / axis.span, (pixel - axis.origin + 0.5L) / axis.span);
    const long double estimate = std::floor(l0 + edge * (l1 - l0));
    std::int32_t last = q;
    if (std::isfinite(estimate))
        last = std::clamp(static_cast<std::int32_t>(std::clamp<long double>(estimate, -MaxDecimalExponent, MaxDecimalExponent)),
                          q, MaxDecimalExponent);
    const auto onPixel = [&](std::int32_t e) {
        const long double v = PowerTick(e);
        return v < axis.Max && ValueToPixel(axis, v) == pixel;
    };
    while (last > q && !onPixel(last))
        --last;
    while (last < MaxDecimalExponent && onPixel(last + 1))
        ++last;
    return last;
}

} // namespace

std::vector<DrawnTick> DrawnTicks(const AxisSpec& axis)
{
    std::vector<DrawnTick> drawn;
    const bool powers = PowersOfTen(axis);
    long double prev = axis.Min;
    for (int k = 1; k <= MaxTicksWalked; ++k) {
        const Tick t = NextTick(axis, k, prev, nullptr);
        prev = t.Value;
        if (!drawn.empty() && drawn.back().tick.Pixel == t.Pixel) {
            DrawnTick& run = drawn.back();
            run.repeated = true;
            if (t.Labelled && !run.tick.Labelled)
                run.tick = t;
            // Many decades to a pixel: the walk goes on from the last
            // tick of this pixel, so its work follows the pixels.
            if (powers && !t.Done && k > 2) {
                const auto q = static_cast<std::int32_t>(std::lround(Log10(t.Value)));
                if (std::fabs(PowerTick(q) - t.Value) <= std::fabs(t.Value) * 1e-15L)
                    prev = PowerTick(LastExponentOnPixel(axis, q, t.Pixel));
            }
        } else {
            drawn.push_back({t, false});
        }
        if (t.Done)
            break;
    }
    return drawn;
}

namespace {

AxisSpec axisSpec(long double min, long double max, std::uint8_t log, std::int32_t ticks, std::int32_t origin,
                  std::int32_t span, TRealFmt format)
{
    AxisSpec a;
    a.Min = min;
    a.Max = max;
    a.Log = log == 1;
    a.TickCount = ticks;
    a.Decades = a.Log ? Round32(Log10(max) - Log10(min)) : 0;
    a.origin = origin;
    a.span = span;
    a.Format = format;
    return a;
}

} // namespace

void DrawPass::setUpAxes()
{
    axes[0] = axisSpec(rec.XMin, rec.XMax, rec.XLog, rec.XTickCount, view.PlotLeft, view.PlotRight - view.PlotLeft,
                       rec.XFormat);
    axes[1] = axisSpec(rec.YMin, rec.YMax, rec.YLog, rec.YTickCount, view.PlotBottom, view.PlotTop - view.PlotBottom,
                       rec.YFormat);
}

void DrawPass::minorTicks(int axis, std::int32_t a, std::int32_t b, std::int32_t n, bool log)
{
    if (n <= 0 || log)
        return;
    n = std::min(n, MaxTickCount);
    const std::int32_t l = scaled(view.MinorTickLength);
    std::int32_t last = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto at = static_cast<std::int32_t>(a + static_cast<std::int64_t>(b - a) * i / (n + 1));
        // More minor ticks than pixels between: each pixel drawn once.
        if (i > 1 && at == last)
            continue;
        last = at;
        if (axis == 1) {
            plotMoveTo(at, view.PlotBottom);
            plotLineTo(at, view.PlotBottom - l);
            plotMoveTo(at, view.PlotTop);
            plotLineTo(at, view.PlotTop + l);
        } else {
            plotMoveTo(view.PlotLeft, at);
            plotLineTo(view.PlotLeft + l, at);
            plotMoveTo(view.PlotRight, at);
            plotLineTo(view.PlotRight - l, at);
        }
    }
}

void DrawPass::drawTickLabel(int axis, std::int32_t x, std::int32_t y, const std::string& text)
{
    const std::size_t p = text.find('E');
    if (p == std::string::npos) {
        const std::int32_t w = canvas.textWidth(text);
        bool skipped = false;
        if (axis == 1) {
            setTextAlign(2, 3);
            skipped = PrevLabelX > 0 && x < PrevLabelX;
        } else {
            setTextAlign(3, 2);
            MaxYLabelWidth = std::max(MaxYLabelWidth, w);
        }
        plotMoveTo(x, y);
        if (!skipped)
            plotTextOut(x, y, text);
        plotMoveTo(x + w, y);
        if (!skipped && axis == 1)
            PrevLabelX = x + w;
        return;
    }

    const int entry = axis == 1 ? 1 : 2;
    const PlotFontSpec own = font;
    const std::int32_t hT = canvas.textHeight("10");
    const int size = view.Fonts[static_cast<std::size_t>(entry)].FontSize;
    const int small = size > 15 ? size * 2 / 3 : size - 2;

    std::string mantissa = text.substr(0, p);
    bool sign = false;
    if (mantissa == "1")
        mantissa.clear();
    else if (mantissa == "-1")
        mantissa = "-";
    else
        sign = true;
    std::string exponent = text.substr(p + 1);
    if (exponent.rfind("+0", 0) == 0)
        exponent.erase(0, 2);
    else if (exponent.rfind("-0", 0) == 0)
        exponent.erase(1, 1);
    else if (exponent.rfind("+", 0) == 0)
        exponent.erase(0, 1);

    const std::int32_t wM = canvas.textWidth(mantissa);
    const std::int32_t wT = canvas.textWidth("10");
    const std::int32_t wE = canvas.textWidth(exponent);
    const std::int32_t wX = sign ? canvas.textWidth("x") : 0;
    const std::int32_t total = wM + wT + wE + wX;
    bool skipped = false;
    if (axis == 1) {
        setTextAlign(1, 3);
        x -= total / 2;
        skipped = PrevLabelX > 0 && x - PrevLabelX < total / 2;
    } else {
        setTextAlign(1, 2);
        x -= total;
    }
    plotMoveTo(x, y);
    if (skipped)
        return;
    if (!mantissa.empty()) {
        plotTextOut(x, y, mantissa);
        x += wM;
        plotMoveTo(x, y);
        if (sign) {
            makeSmallFont(entry, small);
            const std::int32_t d = hT / 10;
            plotMoveTo(x, y - d);
            plotTextOut(x, y - d, "x");
            x += canvas.textWidth("x");
            plotMoveTo(x, y);
            font = own;
            canvas.setFont(font);
        }
    }
    plotTextOut(x, y, "10");
    x += wT;
    makeSmallFont(entry, small);
    const std::int32_t y2 = y - (3 * hT) / 8 + Round32(scale());
    plotMoveTo(x, y2);
    plotTextOut(x, y2, exponent);
    if (axis == 2)
        MaxYLabelWidth = std::max(MaxYLabelWidth, total);
    font = own;
    canvas.setFont(font);
    if (axis == 1)
        PrevLabelX = x;
}

void DrawPass::drawAxes()
{
    const std::int32_t L = scaled(view.MajorTickLength);
    const auto axisPen = [&] { setPlotPen(1, view.AxisColor); };
    axisPen();

    // X axis: labels below the plot area, tick marks into it from both edges.
    makeFont(1, 0, 0, false);
    const std::int32_t labelY = view.PlotBottom + Round32(1.5L * canvas.textHeight("TEST"));
    PrevLabelX = -1000;
    std::int32_t prevPixel = view.PlotLeft;
    const auto text = [&](int axis, const Tick& t) {
        return target.formatReal ? tickText(axes[static_cast<std::size_t>(axis)], t.Value, target.formatReal)
                                 : std::string();
    };
    for (const DrawnTick& d : DrawnTicks(axes[0])) {
        const Tick& t = d.tick;
        const std::int32_t x = t.Pixel;
        // A label that would start before the last drawn one ends is
        // skipped whatever its text: only labels drawn are made and
        // measured, so their work follows the axis' room, not its ticks.
        if (t.Labelled) {
            if (PrevLabelX > 0 && x < PrevLabelX)
                plotMoveTo(x, labelY);
            else
                drawTickLabel(1, x, labelY, text(0, t));
        }
        plotMoveTo(x, view.PlotBottom);
        if (!rec.XGridLines) {
            plotLineTo(x, view.PlotBottom - L);
            plotMoveTo(x, view.PlotTop);
            plotLineTo(x, view.PlotTop + L);
        } else if (view.PlotLeft < x && x < view.PlotRight) {
            setPlotPen(6, view.GridColor);
            plotMoveTo(x, view.PlotTop);
            plotLineTo(x, view.PlotBottom - 1);
            setPlotPen(1, CurrentPlotColor);
        }
        minorTicks(1, prevPixel, x, rec.XMinorCount, rec.XLog == 1);
        if (d.repeated)
            minorTicks(1, x, x, rec.XMinorCount, rec.XLog == 1);
        prevPixel = x;
    }

    // Y axis: labels left of the plot area, kept more than 10 units apart.
    PrevLabelY = -100;
    prevPixel = view.PlotBottom;
    for (const DrawnTick& d : DrawnTicks(axes[1])) {
        const Tick& t = d.tick;
        const std::int32_t y = t.Pixel;
        if (t.Labelled) {
            makeFont(2, 0, 0, false);
            const std::int32_t ax = view.PlotLeft - Round32(3 * scale());
            plotMoveTo(ax, y);
            if (std::abs(y - PrevLabelY) > 10) {
                drawTickLabel(2, ax, Round32(y - scale()), text(1, t));
                PrevLabelY = canvas.penPos().y;
            }
        }
        plotMoveTo(view.PlotLeft, y);
        if (!rec.YGridLines)
            plotLineTo(view.PlotLeft + L, y);
        plotMoveTo(view.PlotRight, y);
        if (!rec.YGridLines)
            plotLineTo(view.PlotRight - L, y);
        if (rec.YGridLines && view.PlotTop < y && y < view.PlotBottom) {
            setPlotPen(6, view.GridColor);
            plotMoveTo(view.PlotRight - 1, y);
            plotLineTo(view.PlotLeft + 1, y);
            setPlotPen(1, CurrentPlotColor);
        }
        minorTicks(2, prevPixel, y, rec.YMinorCount, rec.YLog == 1);
        if (d.repeated)
            minorTicks(2, y, y, rec.YMinorCount, rec.YLog == 1);
        prevPixel = y;
    }

    // Titles are drawn directly; the drawn box holds them, so that a
    // printed page is laid out by all that the window shows.
    makeFont(1, 2, 1, false);
    const std::int32_t xw = canvas.textWidth(rec.XTitle);
    const PlotPoint xAt{(view.PlotLeft + view.PlotRight - xw) / 2, view.PlotBottom + 2 * canvas.textHeight("9")};
    canvas.drawText(xAt, rec.XTitle);
    if (!rec.XTitle.empty())
        fillPlotMinMax({xAt.x, xAt.y, xAt.x + xw, xAt.y + canvas.textHeight(rec.XTitle)});
    makeFont(1, 2, 1, true);
    const std::int32_t yw = canvas.textWidth(rec.YTitle);
    const PlotPoint yAt{view.PlotLeft - MaxYLabelWidth - Round32(30 * scale()), (view.PlotBottom + view.PlotTop + yw) / 2};
    canvas.drawText(yAt, rec.YTitle);
    // Read upward: the text's height runs right of its corner.
    if (!rec.YTitle.empty())
        fillPlotMinMax({yAt.x, yAt.y - yw, yAt.x + canvas.textHeight(rec.YTitle), yAt.y});
}

void DrawPass::drawFrame()
{
    setPlotPen(view.ThickFrame ? 3 : 1, view.AxisColor);
    plotMoveTo(view.PlotLeft, view.PlotBottom);
    plotLineTo(view.PlotRight, view.PlotBottom);
    plotLineTo(view.PlotRight, view.PlotTop);
    plotMoveTo(view.PlotLeft, view.PlotBottom);
    plotLineTo(view.PlotLeft, view.PlotTop);
    plotLineTo(view.PlotRight, view.PlotTop);
}

} // namespace mvx::plot
