// Plot drawing on the recording canvas: primitives, the tick sequence, the
// axes' labels and spacing, curves, legend and the printed mapping.
#include "plot/plotdraw.h"
#include "plot/plotmath.h"
#include "tests/plot/testlabels.h"
#include "tests/plot/testplots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace mvx::plot;
using Op = RecordingCanvas::Op;

// PlotColor indexes a fixed 16-entry table. Index 15 is pinned to return the same value as index
// 6. Anything outside 0..15, such as 16 or -1, must come back as 0.
TEST(PlotPrimitives, ColourTable)
{
    EXPECT_EQ(PlotColor(0), 0x000000u);
    EXPECT_EQ(PlotColor(1), 0x0000FFu);
    EXPECT_EQ(PlotColor(9), 0x00FFFFu);
    EXPECT_EQ(PlotColor(15), PlotColor(6));
    EXPECT_EQ(PlotColor(16), 0u);
    EXPECT_EQ(PlotColor(-1), 0u);
}

// One expected pen: the width and style PlotPenFor must give for a line type at a given print
// scale.
struct PenCase {
    long double scale;
    int type;
    int width;
    PenStyle style;
};

TEST(PlotPrimitives, PenWidthsFollowTheScale)
{
    // The rows pin width against scale. At 8.7, types 1, 2, 4 and 5 are 7 wide and type 3 is 14,
    // while type 6 stays 1. Type 3 goes from 4 at scale 2.4 to 5 at 2.5, 3.0 still gives 5 and 4.0
    // gives 6.
    const std::vector<PenCase> cases = {
        {1.0L, 1, 1, PenStyle::Solid},   {1.0L, 3, 2, PenStyle::Solid}, {1.9L, 2, 1, PenStyle::Dot},
        {8.7L, 1, 7, PenStyle::Solid},   {8.7L, 2, 7, PenStyle::Dot},   {8.7L, 4, 7, PenStyle::Dash},
        {8.7L, 5, 7, PenStyle::DashDot}, {8.7L, 3, 14, PenStyle::Solid}, {8.7L, 6, 1, PenStyle::Solid},
        {2.5L, 3, 5, PenStyle::Solid},   {2.4L, 3, 4, PenStyle::Solid},  {3.0L, 3, 5, PenStyle::Solid},
        {4.0L, 3, 6, PenStyle::Solid},
    };
    for (const PenCase& c : cases) {
        // Colour index 2 is passed in every case, so each pen must carry 0xFF0000.
        const PlotPen p = PlotPenFor(c.type, 2, c.scale, PlotPen{});
        EXPECT_EQ(p.width, c.width) << "type " << c.type << " at " << c.scale;
        EXPECT_EQ(p.style, c.style) << "type " << c.type << " at " << c.scale;
        EXPECT_EQ(p.color, 0xFF0000u);
    }
    // Any other type keeps the style it had.
    EXPECT_EQ(PlotPenFor(0, 1, 1, PlotPen{PenStyle::Dash, 3, 0}).style, PenStyle::Dash);
}

// One symbol number with the first canvas op it draws, the item count and, for filled shapes, the
// brush expected.
struct SymbolCase {
    int number;
    Op op;  // what is drawn
    std::size_t items;
    mvx::plot::PlotRgb fill;
};

TEST(PlotPrimitives, SymbolsWrapIntoFifteenShapes)
{
    // Numbers repeat every 15: 1, 16 and 31 draw the same ellipse, and 15, 30 and 45 the same two
    // lines. INT_MAX must wrap without trouble to a filled polygon.
    const std::vector<SymbolCase> cases = {
        {1, Op::Ellipse, 1, 0xFFFFFF},  {16, Op::Ellipse, 1, 0xFFFFFF}, {8, Op::Ellipse, 1, 0xFF0000},
        {2, Op::Polygon, 1, 0xFFFFFF},  {9, Op::Polygon, 1, 0xFF0000},  {14, Op::Polygon, 1, 0xFF0000},
        {15, Op::Line, 2, 0},           {45, Op::Line, 2, 0},           {30, Op::Line, 2, 0},
        {31, Op::Ellipse, 1, 0xFFFFFF}, {INT_MAX, Op::Polygon, 1, 0xFFFFFF},
    };
    for (const SymbolCase& c : cases) {
        RecordingCanvas canvas;
        // Drawn at centre (50, 60) with colour index 2 and scale 1.
        DrawSymbol(canvas, {50, 60}, c.number, 2, 1.0L);
        ASSERT_EQ(canvas.items().size(), c.items) << c.number;
        EXPECT_EQ(canvas.items()[0].op, c.op) << c.number;
        EXPECT_EQ(canvas.items()[0].pen.color, 0xFF0000u) << c.number;
        // Line items carry no fill, so the brush is checked only for ellipses and polygons.
        if (c.op != Op::Line) {
            EXPECT_EQ(canvas.items()[0].brush, c.fill) << c.number;
        }
    }
    // Zero and negative numbers, down to INT_MIN, must draw nothing at all.
    for (int n : {0, -1, INT_MIN}) {
        RecordingCanvas canvas;
        DrawSymbol(canvas, {50, 60}, n, 2, 1.0L);
        EXPECT_TRUE(canvas.items().empty()) << n;
    }
}

TEST(PlotPrimitives, ASquareSpansSevenPixelsOnTheScreen)
{
    RecordingCanvas canvas;
    DrawSymbol(canvas, {50, 60}, 2, 0, 1.0L);
    // At scale 1, symbol 2 is a closed five-point polygon 3 pixels either side of the centre:
    // 47..53 by 57..63.
    const std::vector<PlotPoint> want = {{47, 57}, {53, 57}, {53, 63}, {47, 63}, {47, 57}};
    EXPECT_EQ(canvas.items()[0].points, want);
    canvas.clear();
    // At scale 8.7 the ellipse's box is 26 pixels either side of the centre: (24, 34) to (76, 86).
    DrawSymbol(canvas, {50, 60}, 1, 0, 8.7L);
    EXPECT_EQ(canvas.items()[0].points, (std::vector<PlotPoint>{{24, 34}, {76, 86}}));
}

TEST(PlotPrimitives, FontsScaleOnlyWhilePrinting)
{
    // 12 points at scale 8.7 is 104.4, recorded as 104, but only when the printing flag is set. On
    // screen it stays 12.
    EXPECT_EQ(MakePlotFont(1, 12, 8.7L, true, false, 0, 0).pixelHeight, 104);
    EXPECT_EQ(MakePlotFont(1, 12, 8.7L, false, false, 0, 0).pixelHeight, 12);
    // Family 1 is Arial, 2 Times and 3 fixed pitch. The last argument sets bold, italic and
    // rotated, and 8 there switches to the Symbol family.
    const PlotFontSpec bold = MakePlotFont(1, 14, 1, false, false, 0, 1);
    EXPECT_EQ(bold.family, "Arial");
    EXPECT_TRUE(bold.bold);
    const PlotFontSpec all = MakePlotFont(2, 12, 1, false, true, 1, 7);
    EXPECT_EQ(all.family, "Times");
    EXPECT_TRUE(all.underline && all.italic && all.bold && all.rotated);
    EXPECT_EQ(all.color, 0x0000FFu);
    EXPECT_EQ(MakePlotFont(1, 12, 1, false, false, 0, 8).family, "Symbol");
    EXPECT_TRUE(MakePlotFont(3, 12, 1, false, false, 0, 0).fixedPitch);
}

// Builds a test axis starting at pixel 100 and 300 pixels long, with format {1, 2}. For log axes
// Decades is the rounded decade count: 1..1000 gives 3.
AxisSpec axis(long double min, long double max, bool log, std::int32_t ticks)
{
    AxisSpec a;
    a.Min = min;
    a.Max = max;
    a.Log = log;
    a.TickCount = ticks;
    a.Decades = log ? Round32(Log10(max) - Log10(min)) : 0;
    a.origin = 100;
    a.span = 300;
    a.Format = {1, 2};
    return a;
}

// One axis with the exact tick values expected and which of them carry a label.
struct TickCase {
    const char* what;
    AxisSpec axis;
    std::vector<long double> values;
    std::vector<bool> labelled;
};

TEST(PlotTicks, TickSequences)
{
    // A negative tick count walks like the positive one, and min equal to max still yields two
    // ticks. Log 5..500 runs through every multiple, labelling the first tick and the decades 10
    // and 100.
    const std::vector<TickCase> cases = {
        {"linear 0..1 by 5", axis(0, 1, false, 5), {0, 0.2L, 0.4L, 0.6L, 0.8L, 1}, std::vector<bool>(6, true)},
        {"linear 0..1 by -5", axis(0, 1, false, -5), {0, 0.2L, 0.4L, 0.6L, 0.8L, 1}, std::vector<bool>(6, true)},
        {"min equals max", axis(3, 3, false, 5), {3, 3}, {true, true}},
        {"log 1..1E5", axis(1, 1e5L, true, 5), {1, 10, 100, 1000, 1e4L, 1e5L}, std::vector<bool>(6, true)},
        {"log 5..500",
         axis(5, 500, true, 5),
         {5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500},
         {true, false, false, false, false, true, false, false, false, false, false, false, false, false, true,
          false, false, false, false}},
    };
    for (const TickCase& c : cases) {
        // Walks the whole sequence, formatting labels with testFormat.
        const std::vector<Tick> ticks = AxisTicks(c.axis, testFormat);
        ASSERT_EQ(ticks.size(), c.values.size()) << c.what;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The tolerance is relative, plus a tiny absolute part so ticks at exactly zero can
            // still compare.
            EXPECT_NEAR(static_cast<double>(ticks[i].Value), static_cast<double>(c.values[i]),
                        1e-9 * std::fabs(static_cast<double>(c.values[i])) + 1e-12)
                << c.what << " tick " << i + 1;
            EXPECT_EQ(ticks[i].Labelled, c.labelled[i]) << c.what << " tick " << i + 1;
        }
        // Whatever the axis, the last tick of a walk must have Done set.
        EXPECT_TRUE(ticks.back().Done) << c.what;
    }
}

// The drawing's ticks, one a pixel, are the full walk's ticks merged by
// pixel, whatever share of the walk it leaps over.
TEST(PlotTicks, DrawnTicksAreTheWalkMergedByPixel)
{
    struct Case {
        const char* what;
        AxisSpec a;
    };
    // An upward Y axis: it starts at pixel 225 with a negative span, so pixels fall as values
    // grow. The range lies far outside double.
    AxisSpec y = axis(1e-2000L, 1e2000L, true, 5);
    y.origin = 225;
    y.span = -205;
    const std::vector<Case> cases = {
        {"log 1E-300..1E300 on 300 pixels", axis(1e-300L, 1e300L, true, 5)},
        {"log 3E-1000..7E3000 on 300 pixels", axis(3e-1000L, 7e3000L, true, 5)},
        {"log 1E-2000..1E2000 upward", y},
        {"log 2.5..1E100", axis(2.5L, 1e100L, true, 5)},
        {"log 1..1000", axis(1, 1000, true, 5)},
        {"linear 0..1 by 1000", axis(0, 1, false, 1000)},
    };
    for (const Case& c : cases) {
        std::vector<DrawnTick> merged;
        // The reference walk uses no formatter. Consecutive ticks on one pixel collapse into the
        // first and are marked repeated. A labelled tick replaces an unlabelled one, so no label
        // is lost by the merge.
        for (const Tick& t : AxisTicks(c.a, nullptr)) {
            if (!merged.empty() && merged.back().tick.Pixel == t.Pixel) {
                merged.back().repeated = true;
                if (t.Labelled && !merged.back().tick.Labelled)
                    merged.back().tick = t;
            } else {
                merged.push_back({t, false});
            }
        }
        // DrawnTicks must match the merged walk field by field, Done and repeated included.
        const std::vector<DrawnTick> drawn = DrawnTicks(c.a);
        ASSERT_EQ(drawn.size(), merged.size()) << c.what;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].tick.Value, merged[i].tick.Value) << c.what << " " << i;
            EXPECT_EQ(drawn[i].tick.Pixel, merged[i].tick.Pixel) << c.what << " " << i;
            EXPECT_EQ(drawn[i].tick.Labelled, merged[i].tick.Labelled) << c.what << " " << i;
            EXPECT_EQ(drawn[i].tick.Done, merged[i].tick.Done) << c.what << " " << i;
            EXPECT_EQ(drawn[i].repeated, merged[i].repeated) << c.what << " " << i;
        }
    }
}

TEST(PlotTicks, ThreeDecadesRunThroughEveryMultiple)
{
    // 1..1000 yields 9 ticks in each of three decades plus 1000 itself, 28 in all. Index 1 is 2
    // and index 10 is 20.
    const std::vector<Tick> ticks = AxisTicks(axis(1, 1000, true, 5), testFormat);
    ASSERT_EQ(ticks.size(), 28u);
    std::vector<long double> labelled;
    for (const Tick& t : ticks)
        if (t.Labelled)
            labelled.push_back(t.Value);
    // Only the four decades 1, 10, 100 and 1000 are labelled.
    ASSERT_EQ(labelled.size(), 4u);
    EXPECT_NEAR(static_cast<double>(labelled[1]), 10, 1e-9);
    EXPECT_NEAR(static_cast<double>(labelled[3]), 1000, 1e-9);
    EXPECT_NEAR(static_cast<double>(ticks[1].Value), 2, 1e-9);
    EXPECT_NEAR(static_cast<double>(ticks[10].Value), 20, 1e-9);
}

TEST(PlotTicks, SevenIntervalsLeaveARoundingTickBelowTheMaximum)
{
    // Adding 1/7 seven times lands just below 1, so a ninth tick at exactly 1 closes the walk.
    const std::vector<Tick> ticks = AxisTicks(axis(0, 1, false, 7), testFormat);
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_LT(ticks[7].Value, 1);
    EXPECT_EQ(ticks[8].Value, 1);
}

TEST(PlotTicks, LabelTextUsesTheAxisFormat)
{
    AxisSpec a = axis(0, 1, false, 5);
    a.Format = {1, 1};
    // Tick 2 of 0..1 in five intervals is 0.2. Kind 1 prints it fixed with one decimal; kind 2
    // prints it in exponent form with two.
    EXPECT_EQ(NextTick(a, 2, 0, testFormat).Text, "0.2");
    a.Format = {2, 2};  // any kind but 1 is exponent form
    EXPECT_EQ(NextTick(a, 2, 0, testFormat).Text, "2.00E-01");
}

TEST(PlotTicks, ATickASliverOffZeroIsZero)
{
    // Ten accumulated steps of 0.2 from -1 miss zero by a rounding error.
    const std::vector<Tick> ticks = AxisTicks(axis(-1, 1, false, 10), testFormat);
    ASSERT_GE(ticks.size(), 11u);
    EXPECT_EQ(ticks[5].Value, 0);
    EXPECT_EQ(ticks[5].Text, "0.00");
    EXPECT_NEAR(static_cast<double>(ticks[6].Value), 0.2, 1e-12);
}

// A degenerate axis, named for the failure message.
struct StopCase {
    const char* what;
    AxisSpec axis;
};

TEST(PlotTicks, WalksThatCannotAdvanceStop)
{
    // Each case must still stop: a final Done tick, at most 12000 ticks, and every pixel within
    // ±32600.
    const std::vector<StopCase> cases = {
        {"no intervals", axis(0, 1, false, 0)},
        {"a huge tick count", axis(0, 1, false, INT_MAX)},
        {"the most negative tick count", axis(0, 1, false, INT_MIN)},
        {"a step lost to the magnitude", axis(1e30L, 1e30L + 1, false, 5)},
        {"not a number", axis(NAN, 1, false, 5)},
        {"infinite range", axis(-INFINITY, INFINITY, false, 5)},
        {"log from 0", axis(0, 100, true, 5)},
        {"log from below 0", axis(-5, 100, true, 5)},
        {"log of not a number", axis(1, NAN, true, 5)},
        {"log over the extended range", axis(1e-1000L, 1e1000L, true, 5)},
    };
    for (const StopCase& c : cases) {
        const std::vector<Tick> ticks = AxisTicks(c.axis, testFormat);
        ASSERT_FALSE(ticks.empty()) << c.what;
        EXPECT_TRUE(ticks.back().Done) << c.what;
        EXPECT_LE(ticks.size(), 12000u) << c.what;
        for (const Tick& t : ticks) {
            EXPECT_GE(t.Pixel, -32600) << c.what;
            EXPECT_LE(t.Pixel, 32600) << c.what;
        }
    }
    // A huge count is capped at 1001 ticks, while zero intervals still give the two end ticks.
    EXPECT_EQ(AxisTicks(axis(0, 1, false, INT_MAX), nullptr).size(), 1001u);
    EXPECT_EQ(AxisTicks(axis(0, 1, false, 0), nullptr).size(), 2u);
}

TEST(PlotTicks, PixelsAreClampedAndLogValuesPlacedByTheirLogarithm)
{
    const AxisSpec lin = axis(0, 1, false, 5);
    // 0.5 is halfway along 300 pixels from 100, which is 250. Values far outside the range clamp
    // to ±32600.
    EXPECT_EQ(ValueToPixel(lin, 0.5L), 250);
    EXPECT_EQ(ValueToPixel(lin, 1e9L), 32600);
    EXPECT_EQ(ValueToPixel(lin, -1e9L), -32600);
    const AxisSpec log = axis(1, 1000, true, 5);
    // 10 is one of three decades above 1, so it sits at 100 + 300/3 = 200. Zero and negative
    // values have no logarithm and clamp to -32600.
    EXPECT_EQ(ValueToPixel(log, 10), 200);
    EXPECT_EQ(ValueToPixel(log, 0), -32600);
    EXPECT_EQ(ValueToPixel(log, -3), -32600);
    // With an empty range the value maps to the axis origin.
    EXPECT_EQ(ValueToPixel(axis(2, 2, false, 5), 2), 100);
}

// Keeps the canvas, view and result of one draw together so a test can inspect all three.
struct Drawn {
    RecordingCanvas canvas;
    PlotView view;
    DisplayResult result;
};

// A fresh PlotCurves each call. testFormat and a 500 by 340 clip are filled in only when the
// target leaves them unset.
void draw(Drawn& d, const TPlotRec& rec, PlotTarget target = {})
{
    PlotCurves curves;
    if (!target.formatReal)
        target.formatReal = testFormat;
    if (target.Clip == PlotBox{})
        target.Clip = {0, 0, 500, 340};
    d.result = DisplayPlot(rec, curves, d.view, d.canvas, target);
}

// Texts are selected by the y of their anchor point, both bounds inclusive. Bold texts are
// skipped.
std::vector<std::string> textsBetween(const RecordingCanvas& c, std::int32_t yLo, std::int32_t yHi)
{
    std::vector<std::string> t;
    for (const RecordingCanvas::Item* i : c.texts())
        if (i->points[0].y >= yLo && i->points[0].y <= yHi && !i->font.bold)
            t.push_back(i->text);
    return t;
}

TEST(PlotAxes, CloseXLabelsAreSkippedButTheFirstIsDrawn)
{
    // 20 intervals over 300 pixels: 15 pixels apart, labels 3 characters (21 units) wide.
    TPlotRec rec = plotOf(0, 2, 0, 1);
    rec.XTickCount = 20;
    addLine(rec, {{0, 0}}, 0, 0, 0, "A");
    Drawn d;
    draw(d, rec);
    // X labels sit below the plot area, above the X title.
    const std::vector<std::string> x = textsBetween(d.canvas, 226, 260);
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(x.front(), "0.0");
    // Ticks fall every 0.1, 15 pixels apart, and 21-unit labels need 30. So every other label is
    // drawn, from 0.0 to 2.0.
    EXPECT_EQ(x, (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6", "1.8", "2.0"}));
}

TEST(PlotAxes, YLabelsKeepMoreThanTenUnitsApart)
{
    // 41 ticks over 205 pixels: 5 pixels apart, so every third is drawn.
    TPlotRec rec = plotOf(0, 1, 0, 40);
    // Y labels are picked out by an anchor left of the axis, above the X labels and unrotated.
    rec.YTickCount = 40;
    rec.YFormat = {1, 0};
    addLine(rec, {{0, 0}}, 0, 0, 0, "A");
    Drawn d;
    draw(d, rec);
    std::vector<std::string> y;
    for (const RecordingCanvas::Item* i : d.canvas.texts())
        if (i->points[0].x < 100 && i->points[0].y < 226 && !i->font.rotated)
            y.push_back(i->text);
    ASSERT_GE(y.size(), 3u);
    EXPECT_EQ(y[0], "0");
    // Right-aligned 3 units left of the axis, the text's end 4 units short
    // of that anchor: "0" is 7 units wide in the recording metrics.
    for (const RecordingCanvas::Item* i : d.canvas.texts())
        if (i->text == "0" && i->points[0].x < 100) {
            EXPECT_EQ(i->points[0].x + 7, 97 - 4);
            break;
        }
    // At 5 pixels a tick, only every third label clears 10 units: 0, 3, 6.
    EXPECT_EQ(y[1], "3");
    EXPECT_EQ(y[2], "6");
}

// A label as the formatter returns it, and the text pieces it must be typeset into.
struct ExpCase {
    const char* label;
    std::vector<std::string> pieces;
};

TEST(PlotAxes, ExponentLabelsAreTypesetAsPowersOfTen)
{
    // A mantissa of 1 is dropped, a minus sign becomes its own piece, and other mantissas are
    // joined with "x". The exponent loses its plus sign and leading zeros.
    const std::vector<ExpCase> cases = {
        {"1E+03", {"10", "3"}},
        {"-1E+03", {"-", "10", "3"}},
        {"2.5E-04", {"2.5", "x", "10", "-4"}},
        {"1E+12", {"10", "12"}},
        {"1E-12", {"10", "-12"}},
        {"1E+00", {"10", "0"}},
    };
    for (const ExpCase& c : cases) {
        TPlotRec rec = plotOf(0, 1, 0, 1);
        rec.XTickCount = 1;
        rec.YTickCount = 1;
        rec.XTitle.clear();
        rec.YTitle.clear();
        addLine(rec, {{0, 0}}, 0, 0, 0, "A");
        PlotTarget target;
        const std::string label = c.label;
        // Only value 0, the first X label, gets the case's text. Every other label is "9" and is
        // filtered out below.
        target.formatReal = [label](mvx::TRealFmt, long double v) { return v == 0 ? label : std::string("9"); };
        Drawn d;
        draw(d, rec, target);
        // The first X label: its pieces, the raised exponent in the small font.
        std::vector<std::string> got;
        std::vector<const RecordingCanvas::Item*> items;
        for (const RecordingCanvas::Item* i : d.canvas.texts())
            if (i->points[0].y > 226 && !i->font.bold && i->text != "9") {
                got.push_back(i->text);
                items.push_back(i);
            }
        ASSERT_EQ(got, c.pieces) << c.label;
        // The exponent must sit higher than "10", in a 10-pixel font against 12.
        EXPECT_LT(items.back()->points[0].y, items[items.size() - 2]->points[0].y) << c.label;
        EXPECT_EQ(items.back()->font.pixelHeight, 10) << c.label;
        EXPECT_EQ(items[items.size() - 2]->font.pixelHeight, 12) << c.label;
    }
}

TEST(PlotAxes, GridlinesReplaceTickMarksInsideThePlotArea)
{
    TPlotRec rec = plotOf(0, 1, 0, 1);
    rec.XGridLines = 1;
    addLine(rec, {{0, 0}}, 0, 0, 0, "A");
    Drawn d;
    draw(d, rec);
    int grid = 0;
    for (const auto& i : d.canvas.items())
        if (i.op == Op::Line && i.pen.color == PlotColor(9)) {
            ++grid;
            EXPECT_EQ(i.points[0].y, 20);
            EXPECT_EQ(i.points[1].y, 224);
        }
    // Four gridlines: the end ticks, which lie on the frame, get none.
    EXPECT_EQ(grid, 4);  // the inner ticks only
}

TEST(PlotAxes, MinorTicksFallBetweenLinearTicksOnly)
{
    // X minor ticks are the 3-unit marks at the bottom edge.
    const auto minorXs = [](const TPlotRec& rec) {
        Drawn d;
        draw(d, rec);
        std::vector<std::int32_t> xs;
        for (const auto& i : d.canvas.items())
            if (i.op == Op::Line && i.points[0].y == 225 && i.points[1].y == 222)
                xs.push_back(i.points[0].x);
        return xs;
    };
    TPlotRec lin = plotOf(0, 1, 0, 1);
    // Two intervals put major ticks at 100, 250 and 400. One minor tick per interval falls at the
    // midpoints 175 and 325.
    lin.XTickCount = 2;
    lin.XMinorCount = 1;
    addLine(lin, {{0, 0}}, 0, 0, 0, "A");
    // Between the first tick and the axis start they fall on the edge.
    EXPECT_EQ(minorXs(lin), (std::vector<std::int32_t>{100, 175, 325}));
    TPlotRec log = lin;
    log.XLog = 1;
    log.XMin = 1;
    log.XMax = 1000;
    // The same axis made logarithmic draws no minor ticks.
    EXPECT_TRUE(minorXs(log).empty());
}

TEST(PlotAxes, AHostileLogRangeDrawsNoMoreTicksThanPixels)
{
    // Nearly 10 000 decades on each axis, fixed-point labels.
    TPlotRec rec = plotOf(1e-4900L, 1e4900L, 1e-4900L, 1e4900L);
    rec.XLog = rec.YLog = 1;
    addLine(rec, {{1, 1}}, 1, 0, 0, "A");
    int formatted = 0;
    PlotTarget t;
    // Counts formatter calls, so the test sees how many labels were made.
    t.formatReal = [&](mvx::TRealFmt f, long double v) {
        ++formatted;
        return testFormat(f, v);
    };
    Drawn d;
    draw(d, rec, t);
    // At most a label text per pixel of each axis (300 and 205 pixels).
    EXPECT_GT(formatted, 2);
    // Only the labels drawn are made: the first of the wide X labels and
    // a few more, and a Y label in every 10 units of 205.
    EXPECT_LE(formatted, 40);
    // Bounds the whole drawing, not only the labels.
    EXPECT_LE(d.canvas.items().size(), 5000u);
}

TEST(PlotCurvesDrawing, EachCurveIsOnePolylineClippedToThePlotArea)
{
    TPlotRec rec = plotOf(0, 19, 0, 19);
    // Twenty points on the diagonal map corner to corner across the plot area.
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 20; ++i)
        pts.push_back({i, i});
    pts.push_back({40, 40});  // outside the range: clamped and clipped
    addLine(rec, pts, 1, 0, 2, "A");
    addLine(rec, {{5, 5}}, 2, 3, 1, "B");
    addLine(rec, {{1, 1}, {2, 2}}, 0, 0, 3, "C");
    Drawn d;
    draw(d, rec);
    std::vector<const RecordingCanvas::Item*> polylines;
    int symbols = 0;
    for (const auto& i : d.canvas.items()) {
        if (i.op == Op::Polyline)
            polylines.push_back(&i);
        if (i.op == Op::Polygon) {
            ++symbols;
            EXPECT_TRUE(i.clipped);
        }
    }
    // Of the three lines, only A yields a polyline, carrying all 21 points, the clamped outlier
    // included.
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0]->points.size(), 21u);
    EXPECT_TRUE(polylines[0]->clipped);
    EXPECT_EQ(polylines[0]->clip, (PlotBox{100, 20, 400, 225}));
    EXPECT_EQ(polylines[0]->pen.color, PlotColor(2));
    // (0, 0) is the bottom-left corner (100, 225), and (19, 19) the top-right (400, 20).
    EXPECT_EQ(polylines[0]->points.front(), (PlotPoint{100, 225}));
    EXPECT_EQ(polylines[0]->points[19], (PlotPoint{400, 20}));
    EXPECT_EQ(symbols, 1);  // line B's single point: a symbol, no segment
    // The frame is drawn after each curve, over it, unclipped.
    const auto& last = d.canvas.items().back();
    EXPECT_EQ(last.op, Op::Line);
    EXPECT_FALSE(last.clipped);
}

TEST(PlotLegend, RowsAreTwentyApartAndWrapIntoColumns)
{
    TPlotRec rec = plotOf(0, 1, 0, 1);
    rec.Legend = 1;
    // Twelve lines, where i % 4 gives each value of that argument three times. The names start
    // with 'Y' so their texts can be picked out.
    for (int i = 0; i < 12; ++i)
        addLine(rec, {{0, 0}, {1, 1}}, i % 4, 1, i % 16, "Y" + std::to_string(i));
    Drawn d;
    draw(d, rec);
    std::vector<PlotPoint> at;
    for (const RecordingCanvas::Item* i : d.canvas.texts())
        if (i->text.size() >= 2 && i->text[0] == 'Y')
            at.push_back(i->points[0]);
    ASSERT_EQ(at.size(), 12u);
    // Names sit 35 right of the plot's right edge at 400, one row every 20 from y 20.
    EXPECT_EQ(at[0], (PlotPoint{435, 20}));
    EXPECT_EQ(at[1], (PlotPoint{435, 40}));
    EXPECT_EQ(at[2], (PlotPoint{435, 60}));
    // Rows end at 220 at the latest; the eleventh starts the second column.
    EXPECT_EQ(at[9], (PlotPoint{435, 200}));
    // The second column starts 55 further right.
    EXPECT_EQ(at[10], (PlotPoint{490, 20}));
    // The box is one column wide, 20 per line, behind the entries.
    bool box = false;
    for (const auto& i : d.canvas.items())
        if (i.op == Op::FillRect && i.points[0] == PlotPoint{410, 20}) {
            box = true;
            EXPECT_EQ(i.points[1].y, 20 + 20 * 12);
        }
    EXPECT_TRUE(box);
    // Samples are drawn with the curve's pen: thick for type 2, dotted for 3.
    int thick = 0, dotted = 0;
    for (const auto& i : d.canvas.items())
        if (i.op == Op::Line && i.points[0].y == i.points[1].y && i.points[1].x - i.points[0].x == 12) {
            thick += i.pen.width == 2;
            dotted += i.pen.style == PenStyle::Dot;
        }
    EXPECT_EQ(thick, 3);
    EXPECT_EQ(dotted, 3);
}

TEST(PlotDisplay, TheDrawnBoxSetsTheScrollRanges)
{
    TPlotRec rec = plotOf(0, 1, 0, 1);
    rec.Legend = 1;
    addLine(rec, {{0, 0}, {1, 1}}, 1, 0, 0, "Y");
    Drawn d;
    draw(d, rec);
    EXPECT_LE(d.view.DrawnBox.left, 100);
    EXPECT_GE(d.view.DrawnBox.right, 400 + 35);  // the legend's name
    // The scroll range leaves 50 past the drawn box in each direction.
    EXPECT_EQ(d.result.scrollWidth, d.view.DrawnBox.right + 50);
    EXPECT_EQ(d.result.scrollHeight, d.view.DrawnBox.bottom + 50);
    // The handle is a 20 by 20 square centred on the plot's bottom-right corner (400, 225).
    EXPECT_EQ(d.view.HandleRect, (PlotBox{390, 215, 410, 235}));
}

TEST(PlotPrint, TheScaleFitsTheClientWidthToThePage)
{
    // In portrait the 5100 page less 600 of margins, 4500, is spread over the 492-pixel client
    // width.
    const long double s = PlotPrintScale(false, 5100, 6600, 492, 300);
    EXPECT_NEAR(static_cast<double>(s), 4500.0 / 492, 1e-12);
    EXPECT_EQ(PlotPrintHeight(PlotView{}, s), 2790);
    // Landscape: the smaller of the two fits.
    EXPECT_NEAR(static_cast<double>(PlotPrintScale(true, 6600, 5100, 492, 300)), (6600.0 - 600) / 492, 1e-12);
    // Here height wins: 4500/400 = 11.25 against 12.2.
    EXPECT_NEAR(static_cast<double>(PlotPrintScale(true, 6600, 5100, 492, 400)), (5100.0 - 600) / 400, 1e-12);
}

TEST(PlotPrint, ThePageDrawingIsCentredBelowTheCaption)
{
    TPlotRec rec = plotOf(0, 1, 0, 1);
    addLine(rec, {{0, 0}, {1, 1}}, 1, 0, 0, "Y");
    Drawn d;
    draw(d, rec);
    const PlotBox screen = d.view.DrawnBox;
    int newLines = 0;
    PlotTarget page;
    page.Printing = true;
    page.Scale = 9;
    page.Clip = {0, 0, 5100, 6600};
    page.CurrentY = 1000;
    page.LeftMargin = 300;
    page.pageWidth = 5100;
    page.Caption = "Tank";
    // Counts how often the drawing asks the page for a new line.
    page.PrintNewLine = [&] { ++newLines; };
    RecordingCanvas printed;
    PlotCurves curves;
    page.formatReal = testFormat;
    DisplayPlot(rec, curves, d.view, printed, page);
    EXPECT_EQ(newLines, 1);
    // s is half the page width left once the margins, twice LeftMargin, and the scaled screen box
    // are taken off. The drawing is centred by it.
    const std::int32_t s = (5100 - 600 - static_cast<std::int32_t>(std::nearbyint((screen.right - screen.left) * 9.0))) / 2;
    EXPECT_EQ(d.view.PlotRect.left, (100 - screen.left) * 9 + 600 + s);
    // Each screen offset is scaled by 9, placed below CurrentY 1000 and shifted 180 further down
    // below the caption.
    EXPECT_EQ(d.view.PlotRect.top, (20 - screen.top) * 9 + 1000 + 180);
    ASSERT_FALSE(printed.texts().empty());
    EXPECT_EQ(printed.texts()[0]->text, "Tank");
    EXPECT_EQ(printed.texts()[0]->points[0].y, 1000);
    // The caption is drawn at CurrentY, its 12-pixel font scaled by 9 to 108.
    EXPECT_EQ(printed.texts()[0]->font.pixelHeight, 108);
    // The window keeps its screen plot area and box.
    EXPECT_EQ(d.view.PlotLeft, 100);
    EXPECT_EQ(d.view.PlotBottom, 225);
    EXPECT_EQ(d.view.DrawnBox, screen);
}

} // namespace
