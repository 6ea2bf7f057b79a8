// The online window in-process, with a kernel function of the test's own:
// the paged run loop, its questions and ends, the backing image's pixels,
// the legend, the axis ends and the zoom.
#include "platform/core/filenames.h"
#include "platform/core/reals.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "runhost/aboutbox.h"
#include "runhost/onlinewindow.h"
#include "runhost/zoomwindow.h"
#include "tests/runhost/inprocesskernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace runhost;
namespace script = mvx::ui::script;

namespace {

using inprocess::fake;

class OnlineRun : public inprocess::KernelTest {
protected:

    // A run from runStart to stop in steps of 1 with left and right curves
    // on axes 0..100 and -1..1.
    void describe(double stop, int left, int right, double pages = 1, bool pause = false)
    {
        fake.info[0] = runStart;
        fake.info[1] = stop;
        fake.info[2] = 1;
        fake.info[5] = left;
        fake.info[6] = right;
        fake.info[7] = 0;
        fake.info[8] = 100;
        fake.info[9] = -1;
        fake.info[10] = 1;
        fake.info[14] = pages;
        fake.info[15] = 5;
        fake.info[16] = pause ? 1 : 0;
        const InitResult r = InitKernel(kernel);
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(kernel.run.OnlinePlot);
        window = std::make_unique<TOnlineWindow>(kernel, zoom, about);
        window->resize(800, 600 + 30);
        window->InitMorvex();
        window->show();
        window->pumpIntervalMs = 0;
    }

    // Runs to the end and answers No to the end question: the window stays.
    void runAndStay()
    {
        script::push(script::Answer::message(mvx::ui::mrNo));
        window->Start1Click();
        ASSERT_FALSE(window->quitCode());
        ASSERT_TRUE(kernel.run.FinishedFlag);
    }

    QRgb pixel(int x, int y) const { return window->image().pixel(x, y); }
    const PxRect& plotRect() const { return window->drawing().PlotRect; }
    int yOf(double v) const { return *valueY(plotRect(), v, 0, 100); }

    double runStart = 0;
    TZoomWindow zoom;
    TAboutBox about;
    std::unique_ptr<TOnlineWindow> window;
};

int countColor(const QImage& image, const QRect& area, const QColor& color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.rect().contains(x, y) && QColor(image.pixel(x, y)) == color;
    return n;
}

const std::string onlineEndQuestion = "Calculations completed!   Exit Online Printer?";

} // namespace

TEST_F(OnlineRun, UnattendedRunEndsAfterTheLastStep)
{
    kernel.run.AskUser = false;
    describe(9, 1, 0);
    window->Start1Click();
    EXPECT_EQ(fake.steps, 10);
    EXPECT_EQ(window->quitCode(), 0);
    EXPECT_TRUE(script::shown().empty());
    EXPECT_TRUE(kernel.run.FinishedFlag);
}

TEST_F(OnlineRun, EndQuestionAnswers)
{
    const struct {
        int answer;
        std::optional<int> code;
    } cases[] = {{mvx::ui::mrYes, 0}, {mvx::ui::mrNo, std::nullopt}};
    for (const auto& c : cases) {
        script::begin();
        reset();
        describe(9, 1, 0);
        script::push(script::Answer::message(c.answer));
        window->Start1Click();
        EXPECT_EQ(fake.steps, 10);
        ASSERT_EQ(script::shown().size(), 1u);
        EXPECT_EQ(script::shown()[0].caption, "MORVEX");
        EXPECT_EQ(script::shown()[0].text, onlineEndQuestion);
        EXPECT_EQ(window->quitCode(), c.code);
    }
    // After No the window stays finished; Resume runs no step and only asks
    // again.
    script::push(script::Answer::message(mvx::ui::mrYes));
    window->Start1Click();
    EXPECT_EQ(fake.steps, 10);
    EXPECT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(window->quitCode(), 0);
}

TEST_F(OnlineRun, PageEndQuestionStopsAndResumeTurnsThePage)
{
    // 21 steps on 2 pages of 10: the question comes after step 10.
    describe(20, 1, 0, 2, true);
    ASSERT_EQ(window->plot().paging.StepsPerPage, 10);
    script::push(script::Answer::message(mvx::ui::mrNo));
    window->Start1Click();
    EXPECT_EQ(fake.steps, 10);
    EXPECT_TRUE(kernel.run.StopFlag);
    EXPECT_FALSE(window->quitCode());
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "Continue calculations?");
    EXPECT_EQ(script::shown()[0].caption, "MORVEX");
    // The full page stays on the screen.
    EXPECT_EQ(window->plot().PageNo, 1);
    EXPECT_EQ(window->plot().PointCount, 11);

    // Resume turns the page before the next step; the last page takes the
    // step left over, so no further question comes before the end one.
    script::push(script::Answer::message(mvx::ui::mrYes));
    window->Start1Click();
    EXPECT_EQ(fake.steps, 21);
    EXPECT_EQ(window->plot().PageNo, 2);
    EXPECT_EQ(window->plot().PointCount, 12);
    EXPECT_EQ(script::shown().back().text, onlineEndQuestion);
    EXPECT_EQ(window->quitCode(), 0);
}

TEST_F(OnlineRun, StopAndResumeLoseNoStep)
{
    describe(99, 1, 0);
    fake.left = [](int step) { return step; };
    fake.onStep = [&](int step) {
        if (step == 37)
            QMetaObject::invokeMethod(window->Stop1, "trigger", Qt::QueuedConnection);
    };
    window->Start1Click();
    EXPECT_EQ(fake.steps, 37);
    EXPECT_FALSE(window->running());
    EXPECT_EQ(window->plot().NextStep, 39);
    fake.onStep = {};
    script::push(script::Answer::message(mvx::ui::mrYes));
    window->Start1Click();
    EXPECT_EQ(fake.steps, 100);
    EXPECT_EQ(window->plot().PointCount, 101);
    // Point k holds the value after step k - 1.
    EXPECT_DOUBLE_EQ(window->plot().Axes[0].Data[0][38], 37.0);
    EXPECT_DOUBLE_EQ(window->plot().Axes[0].Data[0][39], 38.0);
}

TEST_F(OnlineRun, ResumeDuringTheRunIsRefused)
{
    kernel.run.AskUser = false;
    describe(49, 1, 0);
    fake.onStep = [&](int step) {
        if (step == 5)
            QMetaObject::invokeMethod(window->Start1, "trigger", Qt::QueuedConnection);
    };
    window->Start1Click();
    // A second loop inside the first would call the kernel past the end.
    EXPECT_EQ(fake.steps, 50);
    EXPECT_EQ(window->quitCode(), 0);
}

TEST_F(OnlineRun, FiveThousandStepsFitTheirPage)
{
    kernel.run.AskUser = false;
    describe(4999, 2, 1);
    fake.left = [](int step) { return step % 100; };
    window->Start1Click();
    EXPECT_EQ(fake.steps, 5000);
    const PlotState& s = window->plot();
    EXPECT_EQ(s.paging.Decimation, 5);
    // Points at loop counters 4, 9, ... 4999 after the first one.
    EXPECT_EQ(s.PointCount, 1001);
    EXPECT_DOUBLE_EQ(s.Axes[0].Data[0][2], 4);
    EXPECT_DOUBLE_EQ(s.Axes[0].Data[1][1001], 4999 % 100 + 1);
}

TEST_F(OnlineRun, KernelErrorEndsWithCodeOne)
{
    describe(20, 1, 0);
    fake.failAt = 7;
    script::push(script::Answer::message(mvx::ui::mrOk));
    window->Start1Click();
    EXPECT_EQ(fake.steps, 7);
    EXPECT_EQ(window->quitCode(), 1);
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].caption, "MORVEX ERROR # 6");
}

TEST_F(OnlineRun, ClosingTheWindowDuringTheRunIsExit)
{
    describe(99, 1, 0);
    fake.onStep = [&](int step) {
        if (step == 3)
            QMetaObject::invokeMethod(window.get(), "close", Qt::QueuedConnection);
    };
    window->Start1Click();
    EXPECT_EQ(fake.steps, 3);
    EXPECT_EQ(window->quitCode(), 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(OnlineRun, CurvePixelsOnBothBackgrounds)
{
    // Left curve 1 at 50 (red), curve 2 at 51 (blue); right curve at 0.5
    // on -1..1 (the third colour, magenta).
    describe(9, 2, 1);
    fake.right = [](int) { return 0.5; };
    runAndStay();
    const PxRect& r = plotRect();
    const int x = (r.left + r.right) / 2;
    EXPECT_EQ(QColor(pixel(x, yOf(50))), QColor(255, 0, 0));
    EXPECT_EQ(QColor(pixel(x, *valueY(r, 0.5, -1, 1))), QColor(255, 0, 255));
    EXPECT_EQ(QColor(pixel(x, yOf(50) + 3)), QColor(Qt::black));
    // Outside the plot: the grey of the window and of the label background.
    EXPECT_EQ(QColor(pixel(r.left - 3, r.bottom - 40)), QColor(192, 192, 192));

    window->White1Click();
    EXPECT_TRUE(window->White1->isChecked());
    EXPECT_FALSE(window->Black1->isChecked());
    EXPECT_EQ(QColor(pixel(x, yOf(50) + 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(pixel(x, yOf(50))), QColor(255, 0, 0));
}

TEST_F(OnlineRun, TwentyCurvesAtRunTimeLookAsTheirFullRepaint)
{
    // New points are drawn at once and the rest once a frame: after the run
    // and after each page the picture is the one a full repaint draws.
    describe(299, 10, 10, 3, true);
    fake.left = [](int step) { return 40 + 30 * std::sin(step / 7.0); };
    fake.right = [](int step) { return 0.9 * std::cos(step / 5.0); };
    window->pumpIntervalMs = 1000000;
    script::push(script::Answer::message(mvx::ui::mrNo));
    window->Start1Click();
    ASSERT_EQ(window->plot().PageNo, 1);
    const auto repainted = [&] {
        const QImage atRun = window->image().copy();
        window->Black1Click();
        return atRun == window->image();
    };
    EXPECT_TRUE(repainted());
    script::push(script::Answer::message(mvx::ui::mrYes));   // the second page end
    runAndStay();
    EXPECT_EQ(window->plot().PageNo, 3);
    EXPECT_TRUE(repainted());
}

TEST_F(OnlineRun, PointsThatAreNoNumberOrBeyondRangeBreakTheCurve)
{
    // Point 5 (after step 4) is the odd one; the curve around it lies at 50.
    const double odd[] = {std::nan(""), 1e300, -1e300, 1e39};
    for (const double v : odd) {
        SCOPED_TRACE(v);
        script::begin();
        reset();
        kernel.run.AskUser = false;
        describe(9, 1, 0);
        fake.left = [v](int step) { return step == 4 ? v : 50.0; };
        window->Start1Click();
        const double kept = window->plot().Axes[0].Data[0][5];
        EXPECT_FALSE(drawnPoint(kept));
        EXPECT_EQ(std::isnan(kept), std::isnan(v));

        // The run and a full repaint draw the same picture: no spike to an
        // edge, a gap from point 4 to point 6.
        const QImage atRun = window->image().copy();
        window->Black1Click();
        EXPECT_EQ(atRun, window->image());
        const PxRect& r = plotRect();
        const int x4 = pointX(r, 4, 9), x6 = pointX(r, 6, 9);
        const QColor red(255, 0, 0);
        EXPECT_EQ(countColor(atRun, QRect(x4 + 1, r.top, x6 - x4 - 1, r.height()), red), 0);
        EXPECT_GT(countColor(atRun, QRect(pointX(r, 2, 9), r.top, 2, r.height()), red), 0);
        EXPECT_GT(countColor(atRun, QRect(x6 + 1, r.top, 2, r.height()), red), 0);
    }
}

TEST_F(OnlineRun, LegendClickHidesAndShowsTheCurve)
{
    describe(9, 2, 0);
    runAndStay();
    const PxRect entry = window->plot().Axes[0].LegendRects[0];
    ASSERT_GT(entry.width(), 20);
    const int x = (plotRect().left + plotRect().right) / 2;
    ASSERT_EQ(QColor(pixel(x, yOf(50))), QColor(255, 0, 0));

    window->leftDown(entry.left + 2, entry.top + 8);
    EXPECT_FALSE(window->plot().Axes[0].Visible[0]);
    EXPECT_EQ(QColor(pixel(x, yOf(50))), QColor(Qt::black));
    // The entry stays, in grey.
    bool grey = false;
    for (int px = entry.left + 20; px < entry.right && !grey; ++px)
        for (int py = entry.top; py < entry.top + 15 && !grey; ++py)
            grey = QColor(pixel(px, py)) == QColor(127, 127, 127);
    EXPECT_TRUE(grey);

    window->leftDown(entry.left + 2, entry.top + 8);
    EXPECT_TRUE(window->plot().Axes[0].Visible[0]);
    EXPECT_EQ(QColor(pixel(x, yOf(50))), QColor(255, 0, 0));
}

TEST_F(OnlineRun, AxisEndClicksRescale)
{
    describe(9, 1, 0);
    runAndStay();
    const PxRect r = plotRect();
    window->mouseMove(r.left, r.top, false);
    ASSERT_EQ(window->activeZone(), 1);
    window->leftDown(r.left, r.top);
    EXPECT_DOUBLE_EQ(window->plot().Axes[0].YMax, 120);
    EXPECT_EQ(window->plot().Axes[0].Divisions, 6);
    // The curve at 50 moves down with the new scale.
    EXPECT_EQ(QColor(pixel((r.left + r.right) / 2, *valueY(r, 50, 0, 120))), QColor(255, 0, 0));
    window->rightDown();
    EXPECT_DOUBLE_EQ(window->plot().Axes[0].YMax, 100);
    EXPECT_EQ(window->plot().Axes[0].Divisions, 5);
}

TEST_F(OnlineRun, RubberBandOpensTheZoomWindow)
{
    describe(100, 1, 1);
    fake.left = [](int step) { return step; };
    runAndStay();
    const PxRect r = plotRect();

    // Too few points: the message, no zoom.
    script::push(script::Answer::message(mvx::ui::mrOk));
    window->leftDown(r.left + 100, r.top + 50);
    EXPECT_TRUE(window->banding());
    window->leftUp(r.left + 112, r.top + 100);
    EXPECT_FALSE(window->banding());
    EXPECT_EQ(script::shown().back().text, "Can't zoom, Please choose a larger area!");
    EXPECT_EQ(script::shown().back().caption, "Information");
    EXPECT_FALSE(zoom.isVisible());

    // Points 21 to 61 (x of point k: left + (k - 1) x width / 100), the
    // left values 20 to 60 over a value band of 0 to 100.
    const int w = r.width();
    window->leftDown(r.left + w / 5, r.top + 1);
    window->mouseMove(r.left + w * 3 / 5, r.bottom - 1, false);
    window->leftUp(r.left + w * 3 / 5, r.bottom + 5);
    ASSERT_TRUE(zoom.isVisible());
    const ZoomRange& z = zoom.range();
    EXPECT_EQ(z.first, 21);
    EXPECT_EQ(z.last, 61);
    EXPECT_NEAR(z.xmin, 20, 1e-6);
    EXPECT_NEAR(z.xmax, 60, 1e-6);
    const TPlotAxis& left = window->plot().Axes[0];

    // The curve runs corner to corner of the zoom window's plot area.
    const PxRect zr = zoomRectOf({0, 0, zoom.image().width(), zoom.image().height()});
    const int mid = (zr.left + zr.right) / 2;
    const int y = *valueY(zr, 40, left.ZoomMin, left.ZoomMax);
    bool red = false;
    for (int dy = -2; dy <= 2 && !red; ++dy)
        red = QColor(zoom.image().pixel(mid, y + dy)) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    const QRect legend(0, 0, zr.left - 60, zr.bottom);
    ASSERT_GT(countColor(zoom.image(), legend, QColor(255, 0, 0)), 0);

    // The open zoom window follows the plot: a hidden curve is neither
    // drawn nor listed, and the background changes with the online one's.
    window->leftDown(left.LegendRects[0].left + 1, left.LegendRects[0].top + 1);
    ASSERT_FALSE(left.Visible[0]);
    EXPECT_EQ(countColor(zoom.image(), zoom.image().rect(), QColor(255, 0, 0)), 0);
    EXPECT_EQ(QColor(zoom.image().pixel(mid, zr.top + 5)), QColor(Qt::black));
    window->White1Click();
    EXPECT_EQ(QColor(zoom.image().pixel(mid, zr.top + 5)), QColor(Qt::white));
}

TEST_F(OnlineRun, ShiftReadoutShowsThePointUnderTheMouse)
{
    describe(99, 1, 0);
    fake.left = [](int step) { return step; };
    runAndStay();
    const PxRect r = plotRect();
    // Point 100 of 99 a page lies at the right edge.
    window->mouseMove(r.right - 1, r.top + 50, true);
    EXPECT_TRUE(window->readoutActive());
    EXPECT_EQ(window->drawing().LegendIndex, 100);
    EXPECT_FALSE(window->drawing().NamesShown);
    // Mouse buttons are ignored while the line shows.
    window->leftDown(r.left + 50, r.top + 50);
    EXPECT_FALSE(window->banding());
    window->mouseMove(r.left + 50, r.top + 50, false);
    EXPECT_FALSE(window->readoutActive());
    EXPECT_TRUE(window->drawing().NamesShown);
}

TEST_F(OnlineRun, AShorterTimeTextLeavesNothingOfTheLongerOneBeforeIt)
{
    kernel.run.AskUser = false;
    describe(9, 1, 0);
    window->Start1Click();
    PlotState state = window->plot();
    DrawState draw = window->drawing();
    OnlineRenderer renderer(state, draw);
    QImage once = window->image().copy(), twice = once;
    renderer.DrawTime(twice, 0, 1000.0);
    renderer.DrawTime(twice, 0, 9.0);
    renderer.DrawTime(once, 0, 9.0);
    EXPECT_EQ(once, twice);
}

TEST_F(OnlineRun, TimeTextShowsTheLastStepOfTheRun)
{
    const struct {
        const char* what;
        double start, stop;
        int failAt;      // 0: the run ends
        double shown;
    } cases[] = {
        {"to the stop", 0, 3, 0, 3.0},
        {"start is stop", 5, 5, 0, 5.0},
        {"stopped by an error", 0, 20, 7, 6.0},
    };
    for (const auto& c : cases) {
        script::begin();
        reset();
        kernel.run.AskUser = false;
        runStart = c.start;
        describe(c.stop, 1, 0);
        fake.failAt = c.failAt;
        if (c.failAt)
            script::push(script::Answer::message(mvx::ui::mrOk));
        window->Start1Click();
        // Drawing the expected text over the window's changes nothing.
        PlotState state = window->plot();
        DrawState draw = window->drawing();
        OnlineRenderer renderer(state, draw);
        QImage expected = window->image().copy();
        renderer.DrawTime(expected, 0, c.shown);
        EXPECT_EQ(window->image(), expected) << c.what;
    }
}

TEST_F(OnlineRun, ZoomLegendOfTwentyCurvesFitsTheWindow)
{
    describe(100, 10, 10);
    fake.left = [](int step) { return step; };
    runAndStay();
    const PxRect r = plotRect();
    const int w = r.width();
    window->leftDown(r.left + w / 5, r.top + 1);
    window->leftUp(r.left + w * 3 / 5, r.bottom - 1);
    ASSERT_TRUE(zoom.isVisible());
    const std::vector<ZoomLegendLine> lines = zoomLegendLines(window->plot());
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines.back().text, window->plot().Axes[1].Names[9]);
    EXPECT_LE(zoomLegendBottom(window->plot()), zoom.image().height());
    // The last name is drawn, in its curve's colour.
    const QColor last = toQColor(curveColor(20));
    EXPECT_GT(countColor(zoom.image(), QRect(0, lines.back().y, 60, 15), last), 0);
}
