// The online plot's state and arithmetic, apart from its window: paging of
// the run, number texts, value-to-pixel mapping, the legend's layout and the
// rubber band's zoom range.  Everything here is plain data and can be
// tested without a display.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runhost {

constexpr int MaxCurves = 10;        // per axis
constexpr int MaxPoints = 1000;      // points per curve and page
constexpr int MaxDivisions = 1000;   // bounds the drawing loops

// A rectangle as the drawing calls take it: right and bottom lie just
// outside.
struct PxRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const PxRect&) const = default;
};

struct PxPoint {
    int x = 0, y = 0;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// ---- paging --------------------------------------------------------------

struct Paging {
    std::int32_t PageCount = 1;
    std::int32_t StepsPerPage = 1;
    std::int32_t Decimation = 1;
    std::int32_t PointsPerPage = 1;
    // Points a page can hold, its first point included.
    std::int32_t capacity() const { return PointsPerPage + 2; }
};

// From the run's step count, TRunInfo element 14 (pages, -1 for one page per
// 720 time units) and the run period.
Paging pagingOf(std::int32_t numSteps, double pagesElement, double start, double stop);

// ---- number texts --------------------------------------------------------

struct TValueFormat {
    bool fixed = true;
    int digits = 2;
    bool operator==(const TValueFormat&) const = default;
};

TValueFormat ChooseAxisFormat(double largest, double step);
TValueFormat ChooseValueFormat(double v, int n);
std::string FormatValue(TValueFormat f, double v);
// "Simulation Time =" and the time in 6 characters with 1 decimal.
std::string simulationTimeText(double t);

// ---- palette -------------------------------------------------------------

Rgb ColorOf(int n);
// Colour of a global curve index 1..20.
Rgb curveColor(int index);

// ---- plot state ----------------------------------------------------------

struct TPlotAxis {
    double YMin = 0, YMax = 1;
    double ZoomMin = 0, ZoomMax = 0;
    std::int32_t Divisions = 5;
    std::int32_t CurveCount = 0;
    std::array<PxRect, MaxCurves> LegendRects{};
    std::array<bool, MaxCurves> Visible{};
    std::array<std::string, MaxCurves> Names;
    // Slot 1 first; slot 0 is unused so the indexes read as the points'.
    std::array<std::vector<double>, MaxCurves> Data;
    std::array<int, MaxCurves> Color{};   // global curve index
};

// The kernel's buffers after the first call, as InitMorvex reads them.
struct KernelView {
    const double* info = nullptr;     // 20
    const double* values = nullptr;   // 20
    const char* names = nullptr;      // 20 x 8
    const char* titles = nullptr;     // 100
};

struct PlotState {
    std::array<TPlotAxis, 2> Axes;
    Paging paging;
    std::int32_t PointCount = 1;
    std::int32_t PageNo = 1;
    std::int32_t NextStep = 2;
    bool PausePerPage = false;
    double PlotTimeStart = 0, PlotTimeStop = 0, timeStep = 1;
    std::int32_t XDivisions = 0;
    std::string LeftTitle, RightTitle;
    std::vector<int> XPos;   // from 1, like Data

    // Set up from the first call; numSteps from the run state.
    void InitMorvex(const KernelView& k, std::int32_t numSteps);
    // Index into ValuesBuf of curve c (0-based) of axis a (0 left).
    int valueIndex(int a, int c) const;
    // A new point from the kernel's values; false when the page is full
    // (which the paging rules out).
    bool addPoint(const double* values);
    // The last point becomes the first of the next page.
    void turnPage();

    // Time of the page's first point and the span of a page: a page covers
    // StepsPerPage time steps, so its labels match its points.
    double pageSpan() const;
    double pageStart() const;
    double pointTime(int k) const;
};

// A value as a plot point keeps it (the 6-byte real).  No number stays
// NaN and a value beyond the 6-byte real's range becomes an infinity of its
// sign, so that neither passes for a point of the curve.
double plotReal(double v);
// A point that can be drawn: such points are joined, others break the curve.
inline bool drawnPoint(double v)
{
    return v - v == 0;   // false for NaN and the infinities
}
// The legend's read-out of a point's value.
std::string readoutText(double v);

// ---- mapping -------------------------------------------------------------

// x of point k of a page.
int pointX(const PxRect& plot, int k, int pointsPerPage);
// y of value v on an axis [lo, hi] over the plot's height; nothing when the
// axis has no extent or the value is no number.  Far values are held within
// a range that the drawing can take.
std::optional<int> valueY(const PxRect& plot, double v, double lo, double hi);

// x of a vertical axis title (its top, as it reads upwards) of `height`
// pixels: left of the left labels or right of the right ones, kept inside
// the client area when the labels are wide.
int leftTitleX(const PxRect& plot, const PxRect& client, int labelWidth);
int rightTitleX(const PxRect& plot, const PxRect& client, int labelWidth, int height);

// The plot area of a client area (margins 85, 100 and 50, 10 down).
PxRect plotRectOf(const PxRect& client);
// The four hot squares: left top, left bottom, right top, right bottom.
std::array<PxRect, 4> hotRectsOf(const PxRect& plot);
// 1..4 for the square holding (x, y), 0 for none.
int hotZoneAt(const std::array<PxRect, 4>& hot, int x, int y);

// One click on an axis end: zone 1/3 move the top, 2/4 the bottom, by one
// division step; growing adds a division, shrinking takes one (never the
// last).  Returns whether the axis changed.
bool growAxis(TPlotAxis& axis, bool top);
bool shrinkAxis(TPlotAxis& axis, bool top);

// The point under x for the Shift read-out.
int readoutIndex(const std::vector<int>& xpos, int pointCount, const PxRect& plot, int x);

// ---- zoom ----------------------------------------------------------------

struct ZoomRange {
    int first = 0, last = 0;
    double xmin = 0, xmax = 0;
    std::array<double, 2> ymin{}, ymax{};
};

enum class BandResult { Nothing, TooSmall, Zoom };

struct BandZoom {
    BandResult result = BandResult::Nothing;
    ZoomRange range;
};

// The zoom range of a band dragged from press to release over the current
// page.
BandZoom bandZoom(const PlotState& s, const PxRect& plot, PxPoint press, PxPoint release, int drawnWidth);

} // namespace runhost
