// The online plot's arithmetic without a window: paging, number texts,
// mapping, axis clicks and the rubber band's zoom range.
#include "runhost/onlineplot.h"
#include "runhost/onlinedraw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using namespace runhost;

// Decimation keeps a page near 1000 points: 4999 steps a page at decimation 5 give 4999 / 5 = 999
// points truncated, and in every case here the capacity is PointsPerPage plus two.
TEST(OnlinePaging, PagesStepsAndDecimation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::int32_t numSteps;
        double pages, start, stop;
        std::int32_t pageCount, stepsPerPage, decimation, pointsPerPage, capacity;
    } cases[] = {
        {"5000 steps on one page overrun 1000 slots", 5000, 1, 0, 4999, 1, 4999, 5, 999, 1001},
        {"1000 steps a page at decimation 1", 1001, 1, 0, 1000, 1, 1000, 1, 1000, 1002},
        {"-1 over 3600 hours", 3601, -1, 0, 3600, 5, 720, 1, 720, 722},
        {"-1 over 100 hours", 101, -1, 0, 100, 1, 100, 1, 100, 102},
        {"decimation 3", 2401, 1, 0, 2400, 1, 2400, 3, 800, 802},
        {"one step", 1, 1, 5, 5, 1, 1, 1, 1, 3},
        {"more pages than steps", 4, 50, 0, 3, 50, 1, 1, 1, 3},
        {"pages no number", 11, nan, 0, 10, 1, 10, 1, 10, 12},
        {"pages far too many", 11, 1e30, 0, 10, std::numeric_limits<std::int32_t>::max() / 2, 1, 1, 1, 3},
    };
    for (const auto& c : cases) {
        // Pages of -1 page by time: 3600 hours make 5 pages of 720 steps and 100 hours one page.
        // Pages that are no number count as one, and 1e30 pages are held to half the int32
        // maximum, one step to a page.
        const Paging p = pagingOf(c.numSteps, c.pages, c.start, c.stop);
        EXPECT_EQ(p.PageCount, c.pageCount) << c.what;
        EXPECT_EQ(p.StepsPerPage, c.stepsPerPage) << c.what;
        EXPECT_EQ(p.Decimation, c.decimation) << c.what;
        EXPECT_EQ(p.PointsPerPage, c.pointsPerPage) << c.what;
        EXPECT_EQ(p.capacity(), c.capacity) << c.what;
    }
}

// Axis texts follow the top and the step: 50000 goes to E form while exactly 10000 stays plain, a
// step above 100 shows no decimals, a step of 100 one and a step of 3 two. Legend values keep four
// significant digits, 1234.567 as 1235, and go to E form at 2.5 million and below 1E-6.
TEST(OnlineFormats, AxisAndValueTexts)
{
    const struct {
        const char* what;
        TValueFormat format;
        double value;
        const char* text;
    } cases[] = {
        {"axis to 50000", ChooseAxisFormat(50000, 10000), 50000, "5.000E+04"},
        {"axis to 500 in steps of 100", ChooseAxisFormat(500, 100), 300, "300.0"},
        {"axis step above 100", ChooseAxisFormat(1000, 200), 400, "400"},
        {"axis step 3", ChooseAxisFormat(24, 3), 3, "3.00"},
        {"axis to exactly 10000", ChooseAxisFormat(10000, 2000), 10000, "10000"},
        {"legend 1234.567", ChooseValueFormat(1234.567, 4), 1234.567, "1235"},
        {"legend 0.001234", ChooseValueFormat(0.001234, 4), 0.001234, "0.001234"},
        {"legend 2.5 million", ChooseValueFormat(2.5e6, 4), 2.5e6, "2.5000E+06"},
        {"legend 0", ChooseValueFormat(0, 4), 0, "0.00"},
        {"legend -12.5", ChooseValueFormat(-12.5, 4), -12.5, "-12.50"},
        {"legend below 1E-6", ChooseValueFormat(3e-7, 4), 3e-7, "3.0000E-07"},
        {"legend 54321", ChooseValueFormat(54321, 4), 54321, "54321"},
        {"exponent of three digits", TValueFormat{false, 2}, -1.5e123, "-1.50E+123"},
        {"infinity mark", TValueFormat{true, 2}, 1e99, "inf"},
        {"minus infinity mark", TValueFormat{false, 3}, -1e99, "-inf"},
        {"no number", ChooseValueFormat(std::nan(""), 4), std::nan(""), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.format, c.value), c.text) << c.what;
    // The time is printed six wide with one decimal, so 12.5 gets two leading blanks and 1234.56
    // fills the field as 1234.6.
    EXPECT_EQ(simulationTimeText(12.5), "Simulation Time =  12.5 , hr");

    // A plot point beyond the 6-byte real's range or no number reads as
    // such, never as the largest 6-byte real.
    const struct {
        double value;
        const char* text;
    } points[] = {{std::nan(""), "not a number"}, {1e300, "out of range"}, {-1e39, "out of range"},
                  {1.7e38, "1.7000E+38"}, {1234.567, "1235"}};
    // -1e39 and 1e300 read as out of range while 1.7e38 still prints as a number.
    for (const auto& c : points)
        EXPECT_EQ(readoutText(plotReal(c.value)), c.text) << c.value;
    EXPECT_EQ(simulationTimeText(1234.56), "Simulation Time =1234.6 , hr");
}

// valueY maps min to the plot's bottom and max to its top, truncating: 33.3 of 0..100 is 66.6 of
// 200 pixels, cut to 66 above the bottom at 310. A value far below is held to a million pixels
// under the bottom, and an empty, no-number or infinite range gives no pixel.
TEST(OnlineMapping, ValuesAndPointsToPixels)
{
    const PxRect plot{100, 110, 600, 310};   // 500 x 200
    EXPECT_EQ(valueY(plot, 0, 0, 100), 310);
    EXPECT_EQ(valueY(plot, 100, 0, 100), 110);
    EXPECT_EQ(valueY(plot, 33.3, 0, 100), 310 - 66);   // truncated
    EXPECT_EQ(valueY(plot, -1e300, 0, 100), 310 + 1000000);
    EXPECT_EQ(valueY(plot, 5, 5, 5), std::nullopt);
    EXPECT_EQ(valueY(plot, std::nan(""), 0, 1), std::nullopt);
    EXPECT_EQ(valueY(plot, 1, 0, std::numeric_limits<double>::infinity()), std::nullopt);

    // pointX puts point k at left + (k - 1) * width / PointsPerPage: point 2 of 3 is 500 / 3 = 166
    // pixels in, and point 1000 of 999 lands on the right edge at 600.
    EXPECT_EQ(pointX(plot, 1, 999), 100);
    EXPECT_EQ(pointX(plot, 1000, 999), 600);   // point PointsPerPage + 1 at the right edge
    EXPECT_EQ(pointX(plot, 2, 3), 100 + 166);

    // For an 800 x 600 client the plot leaves 85 pixels at each side, 110 at the top and 40 at the
    // bottom.
    EXPECT_EQ(plotRectOf({0, 0, 800, 600}), (PxRect{85, 110, 715, 560}));
    // Axis titles sit beside the labels, and inside the window when the
    // labels are wide (a left axis to 5E+04, a right axis to 1E+06).
    const PxRect client{0, 0, 800, 600}, wide = plotRectOf(client);
    // The left title goes 30 pixels left of labels 25 wide, at 30; with labels 62 wide, 85 - 62 -
    // 30 is -7 and is held to 0.
    EXPECT_EQ(leftTitleX(wide, client, 25), 85 - 25 - 30);
    EXPECT_EQ(leftTitleX(wide, client, 62), 0);
    // The right title goes 10 pixels right of labels 25 wide, at 750; with labels 62 wide, 787 is
    // held back to 800 - 17.
    EXPECT_EQ(rightTitleX(wide, client, 25, 17), 715 + 25 + 10);
    EXPECT_EQ(rightTitleX(wide, client, 62, 17), 800 - 17);
    // The hot zones lie around the plot's corners, 1 at the top left, 2 past the bottom left, 3
    // past the top right and 4 at the bottom right; a point well inside the plot is in none.
    const auto hot = hotRectsOf(plot);
    EXPECT_EQ(hotZoneAt(hot, 100, 110), 1);
    EXPECT_EQ(hotZoneAt(hot, 81, 329), 2);
    EXPECT_EQ(hotZoneAt(hot, 619, 90), 3);
    EXPECT_EQ(hotZoneAt(hot, 600, 310), 4);
    EXPECT_EQ(hotZoneAt(hot, 300, 200), 0);
}

// Each grow moves the chosen end out by one division, 100 / 5 = 20 here, and adds a division, and
// each shrink takes one back; after YMin goes to -20, five shrinks of the bottom bring the axis
// down to a single division.
TEST(OnlineAxis, ClicksOnTheAxisEnds)
{
    TPlotAxis axis;
    axis.YMin = 0;
    axis.YMax = 100;
    axis.Divisions = 5;
    ASSERT_TRUE(growAxis(axis, true));
    EXPECT_DOUBLE_EQ(axis.YMax, 120);
    EXPECT_EQ(axis.Divisions, 6);
    ASSERT_TRUE(growAxis(axis, true));
    EXPECT_DOUBLE_EQ(axis.YMax, 140);
    EXPECT_EQ(axis.Divisions, 7);
    ASSERT_TRUE(shrinkAxis(axis, true));
    ASSERT_TRUE(shrinkAxis(axis, true));
    EXPECT_DOUBLE_EQ(axis.YMax, 100);
    EXPECT_EQ(axis.Divisions, 5);
    ASSERT_TRUE(growAxis(axis, false));
    EXPECT_DOUBLE_EQ(axis.YMin, -20);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(shrinkAxis(axis, false));
    EXPECT_EQ(axis.Divisions, 1);
    EXPECT_FALSE(shrinkAxis(axis, true));   // the last division stays
    EXPECT_EQ(axis.Divisions, 1);
}

namespace {

// A page of 100 points per page with 51 points so far over a plot of
// 500 x 200 pixels: point k at x = 100 + 5 (k - 1).
PlotState pageOf51()
{
    PlotState s;
    // 101 steps over times 0 to 100 on one page give 100 points a page, so pointX spaces them 500
    // / 100 = 5 pixels apart.
    s.paging = pagingOf(101, 1, 0, 100);
    s.timeStep = 1;
    s.PlotTimeStart = 0;
    s.PageNo = 2;   // times 100 to 200
    s.PointCount = 51;
    // XPos is indexed from 1, so it gets one slot more than the page capacity, 103 in all.
    s.XPos.assign(std::size_t(s.paging.capacity() + 1), 0);
    const PxRect plot{100, 110, 600, 310};
    for (int k = 1; k <= 51; ++k)
        s.XPos[std::size_t(k)] = pointX(plot, k, s.paging.PointsPerPage);
    s.Axes[0].YMin = 0;
    s.Axes[0].YMax = 100;
    s.Axes[1].YMin = -1;
    s.Axes[1].YMax = 1;
    return s;
}

} // namespace

// A band keeps the points whose x lies inside it and needs at least four: 202 to 216 catches
// points 22 to 24 at x 205, 210 and 215 and is too small, while 221 reaches point 25 at 220. A
// band dragged up or left, only 10 pixels wide or high, or with a drawn width of 10 gives nothing.
TEST(OnlineZoom, RubberBandToZoomRange)
{
    const PlotState s = pageOf51();
    const PxRect plot{100, 110, 600, 310};
    const struct {
        const char* what;
        PxPoint press, release;
        int drawnWidth;
        BandResult result;
        int first, last;
    } cases[] = {
        {"dragged up", {200, 300}, {300, 200}, 250, BandResult::Nothing, 0, 0},
        {"dragged left", {300, 200}, {200, 300}, 250, BandResult::Nothing, 0, 0},
        {"10 pixels wide", {200, 200}, {210, 300}, 250, BandResult::Nothing, 0, 0},
        {"10 pixels high", {200, 200}, {300, 210}, 250, BandResult::Nothing, 0, 0},
        {"nothing drawn yet", {200, 200}, {300, 300}, 10, BandResult::Nothing, 0, 0},
        {"three points", {202, 150}, {216, 250}, 250, BandResult::TooSmall, 22, 24},
        {"four points", {202, 150}, {221, 250}, 250, BandResult::Zoom, 22, 25},
        {"beyond the last point", {300, 150}, {580, 250}, 250, BandResult::Zoom, 41, 51},
    };
    for (const auto& c : cases) {
        const BandZoom z = bandZoom(s, plot, c.press, c.release, c.drawnWidth);
        EXPECT_EQ(z.result, c.result) << c.what;
        // Only bands that gave a result have a point range to check.
        if (c.result == BandResult::Nothing)
            continue;
        EXPECT_EQ(z.range.first, c.first) << c.what;
        EXPECT_EQ(z.range.last, c.last) << c.what;
    }

    // Times and values of a band from point 21 to 41, rows 50 to 150 above
    // the bottom.
    const BandZoom z = bandZoom(s, plot, {200, 160}, {300, 260}, 250);
    // Points 21 and 41 sit at x 200 and 300, times 100 + 20 and 100 + 40 on page 2; rows 260 and
    // 160 lie 50 and 150 pixels above the bottom of a 200-pixel plot, a quarter to three quarters
    // of each axis: 25..75 and -0.5..0.5.
    ASSERT_EQ(z.result, BandResult::Zoom);
    EXPECT_EQ(z.range.first, 21);
    EXPECT_EQ(z.range.last, 41);
    EXPECT_NEAR(z.range.xmin, 120, 1e-9);
    EXPECT_NEAR(z.range.xmax, 140, 1e-9);
    EXPECT_NEAR(z.range.ymin[0], 25, 1e-9);
    EXPECT_NEAR(z.range.ymax[0], 75, 1e-9);
    EXPECT_NEAR(z.range.ymin[1], -0.5, 1e-9);
    EXPECT_NEAR(z.range.ymax[1], 0.5, 1e-9);

    // A band past the plot's edges is held to its height.
    const BandZoom edge = bandZoom(s, plot, {200, 50}, {300, 400}, 250);
    // Row 50 is held to the top at 110 and row 400 to the bottom at 310, so the whole left axis
    // 0..100 comes back.
    EXPECT_NEAR(edge.range.ymin[0], 0, 1e-9);
    EXPECT_NEAR(edge.range.ymax[0], 100, 1e-9);
}

// The readout takes the first point at or right of the mouse: x 101 and 105 both give point 2 at
// 105, and any x right of point 51 at 350 gives point 51.
TEST(OnlineReadout, PointUnderTheMouse)
{
    const PlotState s = pageOf51();
    const PxRect plot{100, 110, 600, 310};
    EXPECT_EQ(readoutIndex(s.XPos, s.PointCount, plot, 100), 1);
    EXPECT_EQ(readoutIndex(s.XPos, s.PointCount, plot, 101), 2);
    EXPECT_EQ(readoutIndex(s.XPos, s.PointCount, plot, 105), 2);
    EXPECT_EQ(readoutIndex(s.XPos, s.PointCount, plot, 450), 51);   // right of the last point
    EXPECT_EQ(readoutIndex(s.XPos, s.PointCount, plot, 600), 51);
}

// The online window drawn at 300 x 200 and at a working size: the legend's
// entries, the titles and the value labels never overlap; at the working
// size the legend stands where it always did.
TEST(OnlineLayout, SmallWindowsDropOrShrinkWhatDoesNotFit)
{
    // Both axes get 10 visible curves, long titles and labels up to 5E+04, so the legend and
    // titles have the most to fit.
    PlotState s;
    s.LeftTitle = "Temperatures in the tank and the pipes, C";
    s.RightTitle = "Heat flows of the pumps and losses, kW";
    s.XDivisions = 10;
    s.PlotTimeStop = 24;
    for (int a = 0; a < 2; ++a) {
        TPlotAxis& axis = s.Axes[std::size_t(a)];
        axis.CurveCount = 10;
        axis.Divisions = 10;
        axis.YMax = 50000;
        for (int c = 0; c < 10; ++c) {
            axis.Names[std::size_t(c)] = "CURVE" + std::to_string(a * 10 + c);
            axis.Visible[std::size_t(c)] = true;
            axis.Color[std::size_t(c)] = a * 10 + c + 1;
            axis.Data[std::size_t(c)] = {0, 1};
        }
    }
    for (const QSize size : {QSize(300, 200), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        DrawState draw;
        draw.client = PxRect{0, 0, size.width(), size.height()};
        PlotState state = s;
        OnlineRenderer renderer(state, draw);
        QImage image(size, QImage::Format_RGB32);
        renderer.fullRepaint(image, 0);
        std::vector<PxRect> entries;
        // An entry that was dropped keeps an empty rectangle and is not collected.
        for (const TPlotAxis& axis : state.Axes)
            for (int c = 0; c < axis.CurveCount; ++c)
                if (axis.LegendRects[std::size_t(c)] != PxRect{})
                    entries.push_back(axis.LegendRects[std::size_t(c)]);
        ASSERT_FALSE(entries.empty());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const PxRect& e = entries[i];
            EXPECT_TRUE(e.left >= 0 && e.right <= size.width()) << e.left << ".." << e.right;
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                const PxRect& f = entries[j];
                // Entries of one column follow each other 16 pixels apart;
                // the trailing blanks of an entry may run under the next
                // column, its name and that column's never meet.
                const bool apart = e.left == f.left || e.left + 70 <= f.left || f.left + 70 <= e.left;
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
        // At 800 x 600 the four columns stand at the plot's left, 100 right of it, and 200 and 100
        // left of its right edge, and all 20 entries are shown.
        const std::array<int, 4> columns = renderer.legendColumns(QFontMetrics(labelFont()));
        const PxRect& r = draw.PlotRect;
        if (size.width() == 800) {
            EXPECT_EQ(columns, (std::array<int, 4>{r.left, r.left + 100, r.right - 200, r.right - 100}));
            EXPECT_EQ(entries.size(), 20u);
        } else {
            // Each column starts past the one before it, inside the window.
            int last = INT_MIN;
            for (int x : columns)
                if (x != OnlineRenderer::NoColumn) {
                    // Dropped columns report NoColumn and are passed over; the others must be at
                    // least 70 pixels apart, the same distance the entries are checked for above.
                    EXPECT_GE(x, last + 70);
                    last = x;
                }
            EXPECT_LT(entries.size(), 20u);
        }
    }
}
