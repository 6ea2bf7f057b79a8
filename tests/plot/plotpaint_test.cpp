// Painting what the pixels need: the fast mapping gives ValueToPixel's
// pixels, a solid line through each pixel column's few points and each
// symbol position once give the image of every point, and the drawn box
// holds what is drawn, not the points clipped away.
#include "plot/plotcurves.h"
#include "plot/plotdraw.h"
#include "plot/portablescans.h"
#include "plot/qtcanvas.h"
#include "tests/plot/testlabels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace mvx::plot;
using Op = RecordingCanvas::Op;

// Each double becomes the six-byte real the plot file stores.
std::vector<mvx::Real6Bytes> real6(const std::vector<double>& v)
{
    std::vector<mvx::Real6Bytes> r;
    for (double x : v)
        r.push_back(mvx::encodeReal6(x).bytes);
    return r;
}

// Min and Max, in axis units, are spread over span pixels from origin. The Y axes here take a
// negative span, with origin at the larger pixel.
AxisSpec axis(long double min, long double max, std::int32_t origin, std::int32_t span, bool log = false)
{
    AxisSpec a;
    a.Min = min;
    a.Max = max;
    a.Log = log;
    a.origin = origin;
    a.span = span;
    return a;
}

// PixelMap, built once per axis, must give ValueToPixel's pixel for every value. The values are
// fixed ones at and beyond the ends, 20000 random ones spread one range beyond each end (two
// decades for log axes), and values half a pixel off each pixel, where rounding ties.
TEST(PlotPixelMap, GivesValueToPixelsPixelForEveryValue)
{
    const struct {
        const char* name;
        AxisSpec axis;
    } axes[] = {
        {"X 0..600 on 300 pixels (ties at odd values)", axis(0, 600, 100, 300)},
        {"Y -1.5..1.5 upward", axis(-1.5L, 1.5L, 225, -205)},
        {"a narrow range far from 0", axis(1e10L, 1e10L + 1, 0, 400)},
        {"48 hours cut at 5", axis(0, 5, 100, 300)},
        {"log 1..1000", axis(1, 1000, 100, 300, true)},
        {"log 5..500 upward", axis(5, 500, 225, -205, true)},
        {"log 1E-30..1E30", axis(1e-30L, 1e30L, 0, 2700, true)},
        {"min equal to max", axis(3, 3, 100, 300)},
        {"a page's span", axis(0, 48, 1200, 2744)},
    };
    std::mt19937 rng(7);
    for (const auto& a : axes) {
        const double lo = static_cast<double>(a.axis.Min), hi = static_cast<double>(a.axis.Max);
        std::vector<double> values = {0, -1, 1, 0.5, 1.5, 2.5, 1e30, -1e30, 1e-30, lo, hi, 2 * hi - lo, 1e10 + 0.25};
        std::uniform_real_distribution<double> inRange(lo - (hi - lo), hi + (hi - lo));
        // The lower bound is floored at 1E-38 so log10 is never taken of a Min of 0 or below,
        // since this distribution is built for linear axes too.
        std::uniform_real_distribution<double> logRange(std::log10(std::max(lo, 1e-38)) - 2, std::log10(hi) + 2);
        for (int i = 0; i < 20000; ++i)
            values.push_back(a.axis.Log ? std::pow(10.0, logRange(rng)) : inRange(rng));
        // Values exactly between two pixels.
        for (int p = -5; p < 700; ++p)
            values.push_back(lo + (p + 0.5) * (hi - lo) / std::abs(a.axis.span));
        // For 0..600 on 300 pixels a pixel is 2 units wide, so the half-pixel values for p = 0 and
        // p = 1 are 1 and 3, the odd values of the first case's name.
        const PixelMap map(a.axis);
        int wrong = 0;
        for (double v : values) {
            // Both sides get the value after a round trip through six bytes, the precision a
            // stored point has.
            const double r6 = mvx::decodeReal6(mvx::encodeReal6(v).bytes);
            // Every mismatch is counted, but only the first three are reported.
            if (map(r6) != ValueToPixel(a.axis, r6) && ++wrong <= 3)
                ADD_FAILURE() << a.name << ": " << r6 << " maps to " << map(r6) << ", not "
                              << ValueToPixel(a.axis, r6);
        }
        EXPECT_EQ(wrong, 0) << a.name;
    }
}

// The image size for the pixel comparisons, large enough for every clip box below.
constexpr int W = 420, H = 300;

QImage blank()
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Draws pts as one solid blue polyline of the given width, clipped to clip. Fewer than two points
// draw nothing.
void drawLine(QImage& img, const std::vector<PlotPoint>& pts, int width, PlotBox clip)
{
    QPainter painter(&img);
    QPainterCanvas canvas(painter, {0, 0, W, H});
    canvas.setClip(clip);
    canvas.setPen(PlotPen{PenStyle::Solid, width, 0x0000FF});
    if (pts.size() >= 2) {
        canvas.moveTo(pts.front());
        canvas.polylineFrom(pts);
    }
}

// Draws the symbol at each point at the given scale, clipped to clip.
void drawSymbols(QImage& img, const std::vector<PlotPoint>& pts, int symbol, long double scale, PlotBox clip)
{
    QPainter painter(&img);
    QPainterCanvas canvas(painter, {0, 0, W, H});
    canvas.setClip(clip);
    for (const PlotPoint& p : pts)
        DrawSymbol(canvas, p, symbol, 4, scale);
}

// The first pixel where two images differ, or "" when they are the same.
std::string firstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

struct CurveCase {
    const char* name;
    std::vector<double> x, y;
    AxisSpec ax, ay;
    PlotBox clip;
    bool dense;  // many points to a pixel column
    // Y values given as bytes, over those of y: zeros as a file may spell them.
    std::vector<std::pair<std::size_t, mvx::Real6Bytes>> rawY = {};
};

// Encodes y, then overwrites the entries listed in rawY with their bytes.
std::vector<mvx::Real6Bytes> yBytes(const CurveCase& c)
{
    std::vector<mvx::Real6Bytes> ys = real6(c.y);
    for (const auto& [i, b] : c.rawY)
        ys[i] = b;
    return ys;
}

std::vector<CurveCase> curveCases()
{
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1);
    std::vector<CurveCase> cases;
    // ax maps 0..1 onto pixels 40 to 380, and ay maps -4..4 onto pixels 260 up to 20, the edges of
    // area.
    const PlotBox area{40, 20, 380, 260};
    const AxisSpec ax = axis(0, 1, 40, 340), ay = axis(-4, 4, 260, -240);
    {
        CurveCase c{"noisy, X growing", {}, {}, ax, ay, area, true};
        for (int i = 0; i < 8000; ++i) {
            c.x.push_back(i / 8000.0);
            c.y.push_back(std::sin(i * 0.002) * 2 + noise(rng) * 0.6);
        }
        cases.push_back(c);
    }
    {
        CurveCase c{"steps and flat stretches", {}, {}, ax, ay, area, true};
        for (int i = 0; i < 6000; ++i) {
            c.x.push_back(i / 6000.0);
            // Runs of 100 points alternate between 1.5 and -2, with every seventh point at -1
            // instead of -2.
            c.y.push_back((i / 100) % 2 ? 1.5 : (i % 7 == 0 ? -1.0 : -2.0));
        }
        cases.push_back(c);
    }
    {
        CurveCase c{"doubling back in X", {}, {}, ax, ay, area, false};
        for (int i = 0; i < 6000; ++i) {
            const double u = i / 6000.0;
            // X runs from 0 to 1 over the first half, back to 0.5 over the next quarter, then on
            // to 0.875.
            c.x.push_back(u < 0.5 ? 2 * u : u < 0.75 ? 1 - 2 * (u - 0.5) : 0.5 + 1.5 * (u - 0.75));
            c.y.push_back(std::cos(u * 25) * 2 + noise(rng) * 0.3);
        }
        cases.push_back(c);
    }
    {
        // Beyond the axis range on every side, some as far as 1E30: clamped
        // and clipped.
        CurveCase c{"clipped, far outside", {}, {}, axis(0.25L, 0.5L, 40, 340), ay, {60, 50, 300, 200}, false};
        for (int i = 0; i < 6000; ++i) {
            const double u = i / 6000.0;
            // Every 1000th point from i = 17 has X at 1E30, and every 600th from i = 5 has Y at
            // -1E30. The clip box is smaller than the axis box.
            c.x.push_back(i % 1000 == 17 ? 1e30 : u);
            c.y.push_back(i % 600 == 5 ? -1e30 : std::sin(u * 40) * 6 + noise(rng));
        }
        cases.push_back(c);
    }
    {
        CurveCase c{"log X axis", {}, {}, axis(1, 1e4, 40, 340, true), ay, area, true};
        for (int i = 1; i <= 6000; ++i) {
            // X runs from 1.6 to 9600, inside the log axis's 1..1E4.
            c.x.push_back(i * 1.6);
            c.y.push_back(std::sin(std::log(i) * 3) * 3 + noise(rng) * 0.2);
        }
        cases.push_back(c);
    }
    {
        // Columns of 1 to 23 points, the extremes anywhere in them, the
        // last point of all the lowest; zeros spelt with a sign or a
        // fraction beside plain ones.
        CurveCase c{"runs of every length, zeros of any bytes", {}, {}, ax, ay, area, true};
        const AxisSpec& a = c.ax;
        int column = 0;
        while (c.x.size() < 4000) {
            // Column n gets n mod 23 + 1 points, 1 to 23 in turn, at (n + (k + 0.5) / points) /
            // 340, inside the pixel column n places to the right of 40.
            const int points = column % 23 + 1;
            for (int k = 0; k < points; ++k)
                c.x.push_back((column + (k + 0.5) / points) / a.span);
            ++column;
        }
        for (std::size_t i = 0; i < c.x.size(); ++i)
            c.y.push_back(i % 5 == 0 ? 0.0 : noise(rng) * 1.5);
        c.y.back() = -3.9;
        // Every 15th Y is replaced by one of two byte patterns, chosen by whether i is odd.
        for (std::size_t i = 0; i < c.y.size(); i += 15)
            c.rawY.push_back({i, {0, 0x12, 0, 0, 0, static_cast<std::uint8_t>(i % 2 ? 0x80 : 0x05)}});
        cases.push_back(c);
    }
    {
        // Values of every sign and exponent byte, the largest and smallest
        // among them, drawn from a few so that a column's extremes recur in
        // it; zeros with stray bytes among them.
        CurveCase c{"every exponent and sign, extremes recurring", {}, {}, ax, ay, area, true};
        std::uniform_int_distribution<int> byte(0, 255);
        std::vector<mvx::Real6Bytes> pool;
        for (int k = 0; k < 14; ++k) {
            mvx::Real6Bytes b;
            for (auto& v : b)
                v = static_cast<std::uint8_t>(byte(rng));
            pool.push_back(b);
        }
        pool[0][0] = 255;  // the largest magnitudes, of both signs
        pool[0][5] = 0xFF;
        pool[1] = pool[0];
        pool[1][5] = 0x7F;
        pool[2][0] = 1;  // the smallest
        pool[3][0] = 0;  // zeros
        pool[4][0] = 0;
        pool[5] = pool[6];  // one value beside its negative
        pool[5][5] ^= 0x80;
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        for (int i = 0; i < 5000; ++i) {
            c.x.push_back(i / 5000.0);
            // Every point's Y is replaced by a pool entry, so the 0 pushed here never shows.
            c.y.push_back(0);
            c.rawY.push_back({static_cast<std::size_t>(i), pool[pick(rng)]});
        }
        cases.push_back(c);
    }
    {
        CurveCase c{"a few points apart", {}, {}, ax, ay, area, false};
        for (int i = 0; i < 30; ++i) {
            c.x.push_back(i / 29.0);
            c.y.push_back(noise(rng));
        }
        cases.push_back(c);
    }
    return cases;
}

// MapCurve keeps one pixel point per input point. MapSolidCurve keeps fewer, at most half for the
// dense cases, yet at each width the two must set exactly the same pixels.
TEST(PlotSolidLine, FewPointsPerColumnDrawTheImageOfEveryPoint)
{
    for (const CurveCase& c : curveCases()) {
        const auto xs = real6(c.x), ys = yBytes(c);
        std::vector<PlotPoint> full, reduced;
        MapCurve(xs, ys, c.ax, c.ay, full);
        MapSolidCurve(xs, ys, c.ax, c.ay, reduced);
        ASSERT_EQ(full.size(), c.x.size());
        if (c.dense) {
            EXPECT_LE(reduced.size(), full.size() / 2) << c.name;
        }
        // Screen widths 1 and 2, and a printer's thin and thick lines.
        for (int width : {1, 2, 3, 5, 8}) {
            QImage a = blank(), b = blank();
            drawLine(a, full, width, c.clip);
            drawLine(b, reduced, width, c.clip);
            EXPECT_EQ(firstDifference(a, b), "") << c.name << ", width " << width;
        }
    }
}

// A pixel column's extremes and the points that leave its first and last
// row are found with this processor's wider vectors where it has them; the
// portable form must keep the same points.
TEST(PlotSolidLine, TheVectorAndPortableScansKeepTheSamePoints)
{
    for (const CurveCase& c : curveCases()) {
        const auto xs = real6(c.x), ys = yBytes(c);
        std::vector<PlotPoint> vector, portable;
        MapSolidCurve(xs, ys, c.ax, c.ay, vector);
        // The call without a choice is set against one forced to CurveScans::Portable, and the
        // point lists must be equal, not only their drawings.
        MapSolidCurve(xs, ys, c.ax, c.ay, portable, CurveScans::Portable);
        EXPECT_EQ(vector, portable) << c.name;
    }
}

// MapSymbols keeps each position once for the points within reach, a box grown past the clip so
// that symbols centred just outside it are kept. Drawn with three symbols, both lists must give
// the same image.
TEST(PlotSymbols, EachPositionOnceDrawsTheImageOfEveryPoint)
{
    for (const CurveCase& c : curveCases()) {
        const auto xs = real6(c.x), ys = yBytes(c);
        std::vector<PlotPoint> full, once;
        MapCurve(xs, ys, c.ax, c.ay, full);
        for (long double scale : {1.0L, 2.6L}) {
            // The margin is round(3 · scale) + 8 pixels: 11 at scale 1, and 16 at scale 2.6, where
            // 7.8 rounds to 8.
            const std::int32_t m = std::lround(3 * static_cast<double>(scale)) + 8;
            const PlotBox reach{c.clip.left - m, c.clip.top - m, c.clip.right + m, c.clip.bottom + m};
            MapSymbols(xs, ys, c.ax, c.ay, reach, once);
            // Open and filled shapes, a circle and the cross.
            for (int symbol : {1, 9, 15}) {
                QImage a = blank(), b = blank();
                drawSymbols(a, full, symbol, scale, c.clip);
                drawSymbols(b, once, symbol, scale, c.clip);
                EXPECT_EQ(firstDifference(a, b), "") << c.name << ", symbol " << symbol << ", scale "
                                                     << static_cast<double>(scale);
            }
        }
    }
}

// Lines of one X column share its column runs; a line of other X values,
// even as many, has its own.
TEST(PlotSolidLine, LinesSharingTheirXValuesMapAsEachAlone)
{
    // One PlotCurves serves all six lines in turn. Each result must equal MapSolidCurve of that
    // line alone, whether its X data match the line before, differ in one point, or are the same
    // values 100 shorter.
    const std::vector<CurveCase> cases = curveCases();
    const CurveCase& noisy = cases[0];
    std::vector<double> otherX = noisy.x;
    otherX[otherX.size() / 2] += 0.25;  // one point moved three columns on
    std::vector<double> shorterX(noisy.x.begin(), noisy.x.end() - 100);
    const std::vector<double>* order[] = {&noisy.x, &noisy.x, &otherX, &noisy.x, &shorterX, &shorterX};
    TPlotLine line;
    line.YData = real6(noisy.y);
    PlotCurves curves;
    int k = 0;
    for (const std::vector<double>* x : order) {
        line.XData = real6(*x);
        std::vector<PlotPoint> alone;
        MapSolidCurve(line.XData, line.YData, noisy.ax, noisy.ay, alone);
        EXPECT_EQ(curves.line(line, k, noisy.ax, noisy.ay, true), alone) << "line " << k;
        ++k;
    }
}

// One line of 20000 points, with X from 0 to 1 and Y a sine, on axes of 0..1 and -1..1. Line type
// and symbol are the caller's.
TPlotRec densePlot(int lineType, int symbol)
{
    TPlotRec rec;
    rec.XMin = 0;
    rec.XMax = 1;
    rec.YMin = -1;
    rec.YMax = 1;
    rec.XTickCount = 5;
    rec.YTickCount = 4;
    rec.LineCount = 1;
    TPlotLine& l = rec.Lines[0];
    for (int i = 0; i < 20000; ++i) {
        l.XData.push_back(mvx::encodeReal6(i / 20000.0).bytes);
        l.YData.push_back(mvx::encodeReal6(std::sin(i * 0.01)).bytes);
    }
    l.PointCount = 20000;
    l.LineType = lineType;
    l.Symbol = symbol;
    l.Color = 1;
    l.YName = "Y";
    return rec;
}

// Draws rec into a recording canvas over a 500 × 340 clip, with a fresh PlotCurves on each call.
DisplayResult displayRecorded(const TPlotRec& rec, PlotView& view, RecordingCanvas& canvas)
{
    PlotCurves curves;
    PlotTarget target;
    target.Clip = {0, 0, 500, 340};
    target.formatReal = testFormat;
    return DisplayPlot(rec, curves, view, canvas, target);
}

// The single polyline recorded, or null when there is none or more than one.
const RecordingCanvas::Item* onlyPolyline(const RecordingCanvas& c)
{
    const RecordingCanvas::Item* found = nullptr;
    for (const auto& i : c.items())
        if (i.op == Op::Polyline) {
            if (found)
                return nullptr;
            found = &i;
        }
    return found;
}

TEST(PlotDisplayCurves, ASolidLineIsDrawnThroughItsColumnsAPatternedOneThroughEveryPoint)
{
    // Line types 1 and 2 must be drawn reduced, at most 6 points per pixel column, and line type 3
    // through all 20000 points.
    const struct {
        int lineType;
        bool reduced;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        PlotView view;
        RecordingCanvas canvas;
        displayRecorded(densePlot(c.lineType, 0), view, canvas);
        const RecordingCanvas::Item* line = onlyPolyline(canvas);
        ASSERT_NE(line, nullptr) << c.lineType;
        if (c.reduced)
            EXPECT_LE(line->points.size(), 6u * 301) << c.lineType;  // 301 columns from 100 to 400
        else
            EXPECT_EQ(line->points.size(), 20000u) << c.lineType;
    }
    // Symbols: one per position the points fall on (a slow wave: a few
    // positions to a pixel column).
    TPlotRec rec = densePlot(0, 2);
    // sin(i · 0.0003) turns by only 6 radians over the 20000 points, under a full turn, so many
    // points share a position and the symbol count stays far below 20000.
    for (std::size_t i = 0; i < rec.Lines[0].YData.size(); ++i)
        rec.Lines[0].YData[i] = mvx::encodeReal6(std::sin(i * 0.0003)).bytes;
    PlotView view;
    RecordingCanvas canvas;
    displayRecorded(rec, view, canvas);
    int symbols = 0;
    // Each symbol is counted as one recorded polygon.
    for (const auto& i : canvas.items())
        symbols += i.op == Op::Polygon;
    EXPECT_GT(symbols, 300);
    EXPECT_LT(symbols, 2000);
}

// Both lines run from the curve's first corner to its second, past the 0..5 X axis, and in the
// second case past both axes. The box must hold every text drawn yet stay inside the 500 × 340
// window, with a scroll width under 600, so clipped points do not stretch it.
TEST(PlotDrawnBox, HoldsTheAxesLabelsAndLegendButNotPointsClippedAway)
{
    const struct {
        const char* name;
        double x0, x1;  // a curve's X extent on an axis of 0..5
        double y0, y1;
    } cases[] = {
        {"48 hours on an axis cut at 5", 0, 48, 0, 1},
        {"points at 1E30 and -1E30", -1e30, 1e30, -1e30, 1e30},
    };
    for (const auto& c : cases) {
        TPlotRec rec;
        rec.XMin = 0;
        rec.XMax = 5;
        rec.YMin = 0;
        rec.YMax = 1;
        rec.XTickCount = 5;
        rec.YTickCount = 2;
        rec.XTitle = "Time";
        rec.YTitle = "Power";
        rec.Legend = 1;
        for (int k = 0; k < 2; ++k) {
            TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
            for (double t : {0.0, 1.0}) {
                l.XData.push_back(mvx::encodeReal6(c.x0 + t * (c.x1 - c.x0)).bytes);
                l.YData.push_back(mvx::encodeReal6(c.y0 + t * (c.y1 - c.y0)).bytes);
            }
            l.PointCount = 2;
            l.LineType = 1;
            l.Symbol = 2;
            l.YName = k ? "QLOSS" : "Q";
        }
        rec.LineCount = 2;
        PlotView view;
        RecordingCanvas canvas;
        const DisplayResult result = displayRecorded(rec, view, canvas);
        // Everything drawn lies in the box, whichever line drew it.
        PlotBox ink{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
        // ink starts inverted, so the first text sets every side.
        for (const RecordingCanvas::Item* t : canvas.texts()) {
            // Text width is taken as 0.6 of the pixel height per character, so "QLOSS" at 20
            // pixels is 60 wide. Rotated text runs upward from its anchor.
            const int w = static_cast<int>(t->text.size()) * t->font.pixelHeight * 6 / 10;
            const PlotPoint a = t->points[0];
            const PlotBox b = t->font.rotated ? PlotBox{a.x, a.y - w, a.x + t->font.pixelHeight, a.y}
                                              : PlotBox{a.x, a.y, a.x + w, a.y + t->font.pixelHeight};
            ink = {std::min(ink.left, b.left), std::min(ink.top, b.top), std::max(ink.right, b.right),
                   std::max(ink.bottom, b.bottom)};
        }
        const PlotBox& box = view.DrawnBox;
        EXPECT_LE(box.left, ink.left) << c.name;
        EXPECT_LE(box.top, ink.top) << c.name;
        EXPECT_GE(box.right, ink.right) << c.name;
        EXPECT_GE(box.bottom, ink.bottom) << c.name;
        // And nothing of the clipped points: the box stays in the window.
        EXPECT_GE(box.left, 0) << c.name;
        EXPECT_LE(box.right, 500) << c.name;
        EXPECT_GE(box.top, 0) << c.name;
        EXPECT_LE(box.bottom, 340) << c.name;
        EXPECT_LT(result.scrollWidth, 600) << c.name;
    }
}

} // namespace
