/*
 * Turns the kernel's run description into paging, curves and axes, and gives the window arithmetic
 * that needs no display: number and time texts, palette lookups, value-to-pixel mapping,
 * hot-corner hit tests, axis stepping and the rubber band's zoom range. PlotState::InitMorvex
 * fills both axes from the kernel's info, values, names and titles. addPoint then writes each kept
 * step into slot PointCount of every curve, and turnPage carries the last point into slot 1 of the
 * next page. Stored values go through plotReal, so curves hold only what the 6-byte real can hold.
 */
#include "runhost/onlineplot.h"

#include "platform/core/kernelexchange.h"
#include "platform/core/reals.h"
#include "runhost/runarith.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace runhost {

using namespace mvx::exchange;

namespace {

// Round of a kernel value into [lo, hi]; no number gives lo.
std::int32_t roundedWithin(double v, std::int32_t lo, std::int32_t hi)
{
    // Both clamps run before the cast, so no NaN or out-of-range double reaches static_cast. A NaN
    // fails r >= lo and gives lo.
    const double r = roundHalfEven(v);
    if (!(r >= lo))
        return lo;
    if (r > hi)
        return hi;
    return static_cast<std::int32_t>(r);
}

std::string cutTitle(const char* p)
{
    // Reads exactly kTitleWidth bytes and cuts at the first NUL, so a title that fills its whole
    // field needs no terminator.
    std::string t(p, kTitleWidth);
    if (const std::size_t nul = t.find('\0'); nul != std::string::npos)
        t.resize(nul);
    // The first character stays even when blank.
    while (t.size() > 1 && t.back() == ' ')
        t.pop_back();
    return t;
}

std::string nameAt(const char* names, int index)
{
    // Names lie back to back in kNameWidth-byte fields, indexed by the curve's global value index;
    // a name that fills its field needs no NUL.
    std::string n(names + std::size_t(index) * kNameWidth, kNameWidth);
    if (const std::size_t nul = n.find('\0'); nul != std::string::npos)
        n.resize(nul);
    return n;
}

} // namespace

Paging pagingOf(std::int32_t numSteps, double pagesElement, double start, double stop)
{
    // Half the int32 range leaves room for StepsPerPage + MaxPoints - 1 below and for capacity's
    // +2 without overflow.
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max() / 2;
    Paging p;
    std::int32_t pages = roundedWithin(pagesElement, -1, most);
    // A pages element below -1, or one that is not a number, also rounds to -1 and takes this
    // rule. For example, start 0 and stop 1440 give 2 pages.
    if (pages == -1)
        pages = roundedWithin((stop - start) / 720.0, 0, most);
    p.PageCount = std::max<std::int32_t>(pages, 1);
    // Steps after the first point: 2401 steps over 2 pages give 2400 / 2 = 1200 steps a page.
    const double steps = double(std::max<std::int32_t>(numSteps, 1)) - 1.0;
    // A page of no steps would never be turned; one step a page is the
    // most pages a run can show.
    p.StepsPerPage = std::max<std::int32_t>(roundedWithin(steps / p.PageCount, 0, most), 1);
    // Ceiling division keeps a page to at most MaxPoints points. 1200 steps give (1200 + 999) /
    // 1000 = 2, so every second step is kept and PointsPerPage is 600.
    p.Decimation = (p.StepsPerPage + MaxPoints - 1) / MaxPoints;
    p.Decimation = std::max<std::int32_t>(p.Decimation, 1);
    p.PointsPerPage = std::max<std::int32_t>(p.StepsPerPage / p.Decimation, 1);
    return p;
}

// ---- number texts --------------------------------------------------------

TValueFormat ChooseAxisFormat(double largest, double step)
{
    // Past 10000 the labels turn scientific; otherwise the decimals drop as the label step grows,
    // so a step of 50 gets 1 and 500 gets none.
    if (largest > 10000)
        return {false, 3};
    if (step > 100)
        return {true, 0};
    if (step > 10)
        return {true, 1};
    return {true, 2};
}

TValueFormat ChooseValueFormat(double v, int n)
{
    // Aims at about n significant digits: the decimals are n less the value's decimal exponent.
    // Zero keeps two decimals.
    TValueFormat f{true, 2};
    if (v == 0)
        return f;
    const double a = std::fabs(v);
    if (!(a >= 1e-6))   // no number falls here too
        return {false, 4};
    // This factor, not 1/ln 10, decides where the decimals change.
    const double d = std::trunc(double(n) - std::log(a) * 0.4343105320304017);
    // The clamp keeps int(d) defined. With n 4, 123.4 gives trunc(4 - 2.09) = 1 decimal and 0.001
    // gives trunc(4 + 3.0) = 7.
    f.digits = d > 99 ? 99 : d < -99 ? -99 : int(d);
    if (f.digits > n || f.digits < 0) {
        // A value too large for any decimal, such as 500000 with n 4 (d = -1), falls back to a
        // whole number.
        if (a > std::pow(10.0, n))
            f.digits = 0;
        else if (a > std::pow(10.0, n - 1))
            f.digits = n;
    }
    // Above a million the result is scientific with four digits, whatever was found above.
    if (a > 1000000)
        f = {false, 4};
    return f;
}

std::string FormatValue(TValueFormat f, double v)
{
    if (std::fabs(v) == 1e99)
        return v < 0 ? "-inf" : "inf";
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    // Digits are held to 0..40. A finite double has at most 309 integer digits, so 400 bytes hold
    // any fixed text with sign and point.
    const int digits = std::clamp(f.digits, 0, 40);
    char buf[400];
    if (f.fixed) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
        return std::string(buf, r.ptr);
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits);
    const std::string s(buf, r.ptr);
    // to_chars writes 1.2346e+05 for 123456 with 4 digits. The text is split at 'e' into mantissa,
    // sign and exponent, then rebuilt as 1.2346E+05.
    const std::size_t e = s.find('e');
    const std::string mantissa = s.substr(0, e);
    const char sign = s[e + 1];
    const int exponent = std::atoi(s.c_str() + e + 2);
    // A four-digit exponent less up to two leading zeros.
    std::string digitsText = std::to_string(exponent);
    // Exponents under 10 keep two digits (E-07); three-digit ones stay whole.
    if (digitsText.size() < 2)
        digitsText.insert(0, 2 - digitsText.size(), '0');
    return mantissa + "E" + sign + digitsText;
}

std::string simulationTimeText(double t)
{
    std::string text = FormatValue({true, 1}, t);
    // Right-justifies to six characters, so 12.5 gives "Simulation Time =  12.5 , hr".
    if (text.size() < 6)
        text.insert(0, 6 - text.size(), ' ');
    return "Simulation Time =" + text + " , hr";
}

// ---- palette -------------------------------------------------------------

Rgb ColorOf(int n)
{
    static const Rgb colors[12] = {{0, 0, 0},     {0, 0, 255},   {255, 0, 0},   {73, 182, 101},
                                   {255, 0, 255}, {172, 63, 0},  {255, 152, 0}, {0, 0, 138},
                                   {190, 90, 65}, {0, 175, 255}, {127, 127, 127}, {255, 255, 255}};
    // Indexes outside 0..11 give Rgb's zero default.
    return n >= 0 && n < 12 ? colors[n] : Rgb{};
}

Rgb curveColor(int index)
{
    // Entry 10 takes the one palette colour no other curve uses.
    static const Rgb colors[20] = {
        ColorOf(2),      ColorOf(1),    ColorOf(4),      ColorOf(6),     {0, 255, 0},
        ColorOf(9),      ColorOf(11),   ColorOf(5),      ColorOf(7),     ColorOf(3),
        {0, 255, 255},   {0, 0, 255},   {128, 128, 128}, {255, 0, 255},  {0, 128, 0},
        {0, 255, 0},     {128, 0, 0},   {128, 128, 0},   {128, 0, 128},  {0, 128, 128}};
    // The index is 1-based, like the Color field that InitMorvex sets to value index + 1.
    return index >= 1 && index <= 20 ? colors[index - 1] : Rgb{};
}

// ---- plot state ----------------------------------------------------------

double plotReal(double v)
{
    // NaN passes through untouched, so it still reads as no number.
    if (std::isnan(v))
        return v;
    const mvx::Real6Result r = mvx::encodeReal6(v);
    // Any value that does not overflow comes back as the 6-byte real decodes it. Plotted points
    // and read-outs therefore carry that format's precision.
    if (r.range == mvx::Real6Range::Overflow)
        return std::copysign(std::numeric_limits<double>::infinity(), v);
    return mvx::decodeReal6(r.bytes);
}

std::string readoutText(double v)
{
    // Infinities here come from plotReal's overflow, so they read as out of range. Other values
    // get about four significant digits.
    if (std::isnan(v))
        return "not a number";
    if (std::isinf(v))
        return "out of range";
    return FormatValue(ChooseValueFormat(v, 4), v);
}

void PlotState::InitMorvex(const KernelView& k, std::int32_t numSteps)
{
    const double* info = k.info;
    PausePerPage = info[kInfoPause] >= 1;
    paging = pagingOf(numSteps, info[kInfoPages], info[kInfoStart], info[kInfoStop]);
    // Slot 1 holds the kernel's values from its first call, so the run goes on at step 2.
    PageNo = 1;
    PointCount = 1;
    NextStep = 2;
    // One slot more than capacity, because slot 0 stays unused and indexes run 1..capacity, the
    // bound addPoint checks.
    const int slotCount = paging.capacity() + 1;
    XPos.assign(std::size_t(slotCount), 0);

    for (int a = 0; a < 2; ++a) {
        TPlotAxis& axis = Axes[std::size_t(a)];
        axis = TPlotAxis{};
        // Counts are clamped to 0..MaxCurves so the fixed per-axis arrays are never overrun. The
        // right axis's min and max lie two elements after the left's.
        axis.CurveCount = roundedWithin(info[kInfoLeftCount + a], 0, MaxCurves);
        axis.YMin = info[kInfoLeftMin + 2 * a];
        axis.YMax = info[kInfoLeftMax + 2 * a];
        axis.Divisions = 5;
    }
    // A second loop, because valueIndex for a right curve needs Axes[0].CurveCount, which the
    // first loop sets.
    for (int a = 0; a < 2; ++a) {
        TPlotAxis& axis = Axes[std::size_t(a)];
        for (int c = 0; c < axis.CurveCount; ++c) {
            const int index = valueIndex(a, c);
            axis.Data[std::size_t(c)].assign(std::size_t(slotCount), 0.0);
            axis.Data[std::size_t(c)][1] = plotReal(k.values[index]);
            axis.Names[std::size_t(c)] = nameAt(k.names, index);
            axis.Visible[std::size_t(c)] = true;
            // With 3 left curves, the first right curve reads value index 3 and gets colour 4.
            axis.Color[std::size_t(c)] = index + 1;
        }
    }
    PlotTimeStart = info[kInfoStart];
    PlotTimeStop = info[kInfoStop];
    timeStep = info[kInfoStep];
    XDivisions = roundedWithin(info[kInfoDivisions], 0, MaxDivisions);
    LeftTitle = cutTitle(k.titles);
    RightTitle = cutTitle(k.titles + kTitleWidth);
}

int PlotState::valueIndex(int a, int c) const
{
    // Right curves follow the left ones in the value buffer.
    return a == 0 ? c : Axes[0].CurveCount + c;
}

bool PlotState::addPoint(const double* values)
{
    if (PointCount + 1 > paging.capacity())
        return false;
    ++PointCount;
    for (int a = 0; a < 2; ++a) {
        TPlotAxis& axis = Axes[std::size_t(a)];
        for (int c = 0; c < axis.CurveCount; ++c)
            axis.Data[std::size_t(c)][std::size_t(PointCount)] = plotReal(values[valueIndex(a, c)]);
    }
    return true;
}

void PlotState::turnPage()
{
    for (TPlotAxis& axis : Axes)
        for (int c = 0; c < axis.CurveCount; ++c)
            axis.Data[std::size_t(c)][1] = axis.Data[std::size_t(c)][std::size_t(PointCount)];
    PointCount = 1;
    ++PageNo;
}

double PlotState::pageSpan() const
{
    return double(paging.StepsPerPage) * timeStep;
}

double PlotState::pageStart() const
{
    return PlotTimeStart + pageSpan() * (PageNo - 1);
}

double PlotState::pointTime(int k) const
{
    // With 1200 steps of 0.5 and 600 points a page, point 3 of page 2 lies at start + 600 + 600 *
    // 2 / 600 = start + 602.
    return pageStart() + pageSpan() * (k - 1) / paging.PointsPerPage;
}

// ---- mapping -------------------------------------------------------------

int pointX(const PxRect& plot, int k, int pointsPerPage)
{
    // Point 1 sits at the left edge. With width 600 and 600 points a page, point 301 lands at left
    // + 300. The clamp keeps the cast defined.
    const double f = double(k - 1) / std::max(pointsPerPage, 1) * plot.width();
    return plot.left + int(std::clamp(std::trunc(f), -1e6, 1e6));
}

std::optional<int> valueY(const PxRect& plot, double v, double lo, double hi)
{
    const double range = hi - lo;
    // Zero, infinite or NaN extents give no y.
    if (!(range != 0) || !std::isfinite(range) || std::isnan(v))
        return std::nullopt;
    // Rows count up from the bottom: plot 110..475, axis 0..10 and v 5 give trunc(182.5) = 182, so
    // y = 293. An infinite v clamps to ±1e6, far off the plot.
    const double f = std::trunc((v - lo) / range * plot.height());
    return plot.bottom - int(std::clamp(f, -1e6, 1e6));
}

int leftTitleX(const PxRect& plot, const PxRect& client, int labelWidth)
{
    // 30 pixels clear of the left labels, but never left of the client area.
    return std::max(plot.left - labelWidth - 30, client.left);
}

int rightTitleX(const PxRect& plot, const PxRect& client, int labelWidth, int height)
{
    // 10 pixels right of the labels, pulled in so the upright title's height still fits inside the
    // client.
    return std::min(plot.right + labelWidth + 10, client.right - height);
}

PxRect plotRectOf(const PxRect& client)
{
    // A client of 0,0,800,600 gives 85,110,715,560.
    PxRect r = client;
    r.left += 85;
    r.right -= 85;
    r.top += 10 + 100;
    r.bottom += 10 - 50;
    return r;
}

std::array<PxRect, 4> hotRectsOf(const PxRect& plot)
{
    constexpr int hz = 20;
    // Each square is 40 pixels wide and centred on a plot corner.
    auto around = [](int x, int y) { return PxRect{x - hz, y - hz, x + hz, y + hz}; };
    return {around(plot.left, plot.top), around(plot.left, plot.bottom), around(plot.right, plot.top),
            around(plot.right, plot.bottom)};
}

int hotZoneAt(const std::array<PxRect, 4>& hot, int x, int y)
{
    // Squares overlap on a plot under 40 pixels wide or high; the first match in this order wins.
    for (int i = 0; i < 4; ++i)
        if (hot[std::size_t(i)].contains(x, y))
            return i + 1;
    return 0;
}

bool growAxis(TPlotAxis& axis, bool top)
{
    if (axis.Divisions < 1 || axis.Divisions >= MaxDivisions)
        return false;
    // Moving one end by the current division size keeps the divisions equal: 0..10 in 5, grown at
    // the top, becomes 0..12 in 6.
    const double step = (axis.YMax - axis.YMin) / axis.Divisions;
    (top ? axis.YMax : axis.YMin) += top ? step : -step;
    ++axis.Divisions;
    return true;
}

bool shrinkAxis(TPlotAxis& axis, bool top)
{
    // An axis always keeps at least one division.
    if (axis.Divisions <= 1)
        return false;
    const double step = (axis.YMax - axis.YMin) / axis.Divisions;
    (top ? axis.YMax : axis.YMin) += top ? -step : step;
    --axis.Divisions;
    return true;
}

int readoutIndex(const std::vector<int>& xpos, int pointCount, const PxRect& plot, int x)
{
    // At or past the right edge, the latest point is taken.
    if (x >= plot.right)
        return pointCount;
    // Takes the first drawn point at or right of x; the loop also stops at the end of xpos.
    for (int k = 1; k <= pointCount && k < int(xpos.size()); ++k)
        if (x <= xpos[std::size_t(k)])
            return k;
    return pointCount;
}

// ---- zoom ----------------------------------------------------------------

BandZoom bandZoom(const PlotState& s, const PxRect& plot, PxPoint press, PxPoint release, int drawnWidth)
{
    BandZoom z;
    // Only a band dragged right and down by more than 10 pixels each way counts, and only once
    // more than 10 pixels of curve are drawn; otherwise result stays Nothing.
    if (!(release.x - press.x > 10 && release.y - press.y > 10 && drawnWidth > 10))
        return z;
    if (plot.width() <= 0 || plot.height() <= 0)
        return z;
    ZoomRange& r = z.range;
    const int count = std::min<int>(s.PointCount, int(s.XPos.size()) - 1);
    // first is the first point at or right of the press, or the last point if there is none.
    r.first = count;
    for (int k = 1; k <= count; ++k)
        if (s.XPos[std::size_t(k)] >= press.x) {
            r.first = k;
            break;
        }
    r.last = r.first;
    // last is the last point at or left of the release, searched down to first + 1; if there is
    // none, it equals first.
    for (int k = count; k > r.first; --k)
        if (s.XPos[std::size_t(k)] <= release.x) {
            r.last = k;
            break;
        }
    // The x limits come from the chosen points' pixels, not from the press and release, mapped
    // linearly onto the page's time span.
    const double perPixel = s.pageSpan() / plot.width();
    r.xmin = plotReal(s.pageStart() + perPixel * (s.XPos[std::size_t(r.first)] - plot.left));
    r.xmax = plotReal(s.pageStart() + perPixel * (s.XPos[std::size_t(r.last)] - plot.left));
    // Band edges are taken as rows above the plot's bottom, clamped to the plot, then mapped onto
    // each axis's own range.
    const int low = std::max(plot.bottom - release.y, 0);
    const int high = std::min(plot.bottom - press.y, plot.height());
    for (int a = 0; a < 2; ++a) {
        const TPlotAxis& axis = s.Axes[std::size_t(a)];
        const double perRow = (axis.YMax - axis.YMin) / plot.height();
        r.ymin[std::size_t(a)] = plotReal(axis.YMin + perRow * low);
        r.ymax[std::size_t(a)] = plotReal(axis.YMin + perRow * high);
    }
    // First 10 with last 12 is too small; first 10 with last 13 zooms.
    z.result = r.last - r.first > 2 ? BandResult::Zoom : BandResult::TooSmall;
    return z;
}

} // namespace runhost
