// The batch run loop in-process, with a kernel function of the test's own.
#include "platform/core/filenames.h"
#include "platform/core/reals.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "runhost/backdrop.h"
#include "runhost/prog32.h"
#include "tests/runhost/inprocesskernel.h"

#include <QFontMetrics>
#include <QDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

using namespace runhost;
namespace script = mvx::ui::script;

namespace {

using inprocess::fake;

class BatchRun : public inprocess::KernelTest {
protected:

    // A run from start to stop in steps of 1.
    void describe(double start, double stop, double step = 1)
    {
        fake.info[0] = start;
        fake.info[1] = stop;
        fake.info[2] = step;
        fake.info[18] = -1;
        const InitResult r = InitKernel(kernel);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.descriptionError, "");
    }
};

TEST_F(BatchRun, CompletedRunWaitsForContinue)
{
    describe(0, 9);
    ASSERT_EQ(kernel.run.NumSteps, 10);
    TProg32 dialog(kernel);
    dialog.show();
    dialog.StartRun();

    EXPECT_EQ(fake.steps, 10);
    EXPECT_TRUE(kernel.run.FinishedFlag);
    EXPECT_TRUE(kernel.run.StopFlag);
    EXPECT_EQ(dialog.Label1->text(), "Calculations completed.");
    EXPECT_EQ(dialog.Button1->text(), "Continue");
    EXPECT_EQ(dialog.Gauge1->value(), 100);
    EXPECT_FALSE(dialog.quitCode().has_value());
    EXPECT_TRUE(dialog.isVisible());

    dialog.Button1->click();
    EXPECT_EQ(dialog.quitCode(), 0);
    EXPECT_EQ(fake.steps, 10);
}

TEST_F(BatchRun, EnterPressesTheButtonOfTheMoment)
{
    describe(0, 9);
    TProg32 dialog(kernel);
    dialog.pumpIntervalMs = 0;
    dialog.show();
    // Enter during the run is Abort.
    fake.onStep = [&](int step) {
        if (step == 1)
            QCoreApplication::postEvent(&dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    };
    dialog.StartRun();
    EXPECT_EQ(fake.steps, 1);
    EXPECT_EQ(dialog.quitCode(), 0);

    // After the run it is Continue.
    reset();
    describe(0, 2);
    TProg32 finished(kernel);
    finished.show();
    finished.StartRun();
    ASSERT_EQ(finished.Button1->text(), "Continue");
    ASSERT_FALSE(finished.quitCode().has_value());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&finished, &enter);
    EXPECT_EQ(finished.quitCode(), 0);
}

TEST_F(BatchRun, UnattendedRunEndsByItself)
{
    describe(0, 0);
    ASSERT_EQ(kernel.run.NumSteps, 1);
    kernel.run.AskUser = false;
    TProg32 dialog(kernel);
    dialog.show();
    dialog.StartRun();
    EXPECT_EQ(fake.steps, 1);
    EXPECT_EQ(dialog.quitCode(), 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BatchRun, AbortStopsBeforeTheNextStep)
{
    describe(0, 99);
    TProg32 dialog(kernel);
    // A pass of the message loop before every step.
    dialog.pumpIntervalMs = 0;
    fake.onStep = [&](int step) {
        if (step == 5)
            QMetaObject::invokeMethod(dialog.Button1, "click", Qt::QueuedConnection);
    };
    dialog.show();
    dialog.StartRun();
    EXPECT_EQ(fake.steps, 5);
    EXPECT_EQ(dialog.quitCode(), 0);
    EXPECT_FALSE(kernel.run.FinishedFlag);
    EXPECT_EQ(dialog.Button1->text(), "Abort");
    // The gauge held for painting during the run is let go.
    EXPECT_GT(dialog.Gauge1->value(), 0);
    EXPECT_TRUE(dialog.Gauge1->updatesEnabled());
}

TEST_F(BatchRun, AbortIsHeardWithinMillisecondsOfSmallSteps)
{
    describe(0, 999999);
    TProg32 dialog(kernel);
    fake.onStep = [&](int step) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (step == 3)
            QMetaObject::invokeMethod(dialog.Button1, "click", Qt::QueuedConnection);
    };
    dialog.show();
    dialog.StartRun();
    EXPECT_EQ(dialog.quitCode(), 0);
    // Messages pass at least every 10 ms, that is every 100 such steps; the
    // bound leaves room for a slow machine.  On a loaded one the 10 ms may
    // already be over right after the click, so the run may stop at once.
    EXPECT_GE(fake.steps, 3);
    EXPECT_LT(fake.steps, 3 + 2000);
}

TEST_F(BatchRun, StepErrorEndsWithCodeOne)
{
    describe(0, 9);
    fake.failAt = 4;
    fake.failStatus = 7;
    script::push(script::Answer::message(mvx::ui::mrOk));
    TProg32 dialog(kernel);
    dialog.show();
    dialog.StartRun();
    EXPECT_EQ(fake.steps, 4);
    EXPECT_EQ(dialog.quitCode(), 1);
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].caption, "MORVEX ERROR # 7");
    // No err.txt in the working directory.
    EXPECT_EQ(script::shown()[0].text, "error 7.\nCheck the listing file for more information!");
    EXPECT_EQ(script::shown()[0].msgType, int(mvx::ui::MsgType::Error));
}

TEST_F(BatchRun, StepErrorTextFromTheHostsCatalogue)
{
    dir.write("err.txt", "{:error-3} Text of the working directory\r\n\r\n");
    dir.write("host/err.txt", "{:error-3} Below zero\r\n\r\n");
    kernel.run.catalogue = dir.file("host/err.txt");
    describe(0, 9);
    fake.failAt = 1;
    fake.failStatus = -3;
    script::push(script::Answer::message(mvx::ui::mrOk));
    TProg32 dialog(kernel);
    dialog.show();
    dialog.StartRun();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].caption, "MORVEX ERROR # -3");
    EXPECT_EQ(script::shown()[0].text, "Below zero.\nCheck the listing file for more information!");
}

// What the dialog shows before each step (and at the end), when each step
// takes `msPerStep` of the dialog's clock.
TEST_F(BatchRun, ElapsedTimeAndGaugeMoveTogether)
{
    const struct {
        double stop;
        int msPerStep;
        bool withEnd;
        std::vector<std::string> elapsed;
        std::vector<int> gauge;
    } cases[] = {
        {3, 600, true, {"0 sec", "0 sec", "1 sec", "1 sec", "2 sec"}, {0, 49, 74, 99, 100}},
        // One long step: the percent jumps to 199, shown as 100.
        {0, 2500, true, {"0 sec", "2 sec"}, {0, 100}},
        // The percent stays below 1 for the first steps: nothing moves although
        // seconds pass.
        {999, 1500, false, {"0 sec", "0 sec", "0 sec"}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        fake = inprocess::Fake{};
        describe(0, c.stop);
        TProg32 dialog(kernel);
        std::int64_t clock = 1000000;
        dialog.TickCount = [&clock] { return clock; };
        std::vector<std::string> elapsed;
        std::vector<int> gauge;
        const std::size_t before = c.elapsed.size() - (c.withEnd ? 1 : 0);
        auto record = [&] {
            elapsed.push_back(dialog.Elapsed->text().toStdString());
            gauge.push_back(dialog.Gauge1->value());
        };
        fake.onStep = [&](int) {
            if (elapsed.size() < before)
                record();
            clock += c.msPerStep;
        };
        dialog.show();
        dialog.StartRun();
        if (c.withEnd)
            record();
        EXPECT_EQ(elapsed, c.elapsed) << c.stop;
        EXPECT_EQ(gauge, c.gauge) << c.stop;
        dialog.Button1->click();
    }
}

// The gauge's paints during the run, each with the value it showed.
class PaintLog : public QObject {
public:
    explicit PaintLog(QProgressBar* gauge) : gauge_(gauge) { gauge->installEventFilter(this); }
    std::vector<int> values;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            values.push_back(gauge_->value());
        return false;
    }

private:
    QProgressBar* gauge_;
};

// A percent's growth does not paint the gauge by itself: a pass of the
// event loop does, at most once a frame, so a run of small steps pays for a
// few paints, not for one a percent, and the bar still moves with the run.
TEST_F(BatchRun, GaugeIsPaintedByTheEventPassesOnly)
{
    constexpr std::int64_t never = std::int64_t(1) << 40;
    const struct {
        std::int64_t pumpIntervalMs;
        std::int64_t frameMs;
        bool eachPercent;         // else `painted`, after the first step
        std::vector<int> painted;
    } cases[] = {
        // Only the pass before the first step: nothing paints after it.
        {never, 0, false, {}},
        // A pass before every step paints what the step before it set.
        {0, 0, true, {}},
        // A pass before every step, but a frame longer than the run: only
        // the first growth is painted.
        {0, never, false, {1}},
    };
    for (const auto& c : cases) {
        fake = inprocess::Fake{};
        describe(0, 999);
        TProg32 dialog(kernel);
        dialog.pumpIntervalMs = c.pumpIntervalMs;
        dialog.gaugeFrameMs = c.frameMs;
        PaintLog log(dialog.Gauge1);
        std::vector<int> duringRun;
        fake.onStep = [&](int step) {
            if (step == 1)
                log.values.clear();
            if (step == 1000)
                duringRun = log.values;
        };
        dialog.show();
        dialog.StartRun();
        std::vector<int> expected = c.painted;
        if (c.eachPercent) {
            // 1 to 99, the last one painted by the pass before the last step.
            expected.resize(99);
            std::iota(expected.begin(), expected.end(), 1);
        }
        EXPECT_EQ(duringRun, expected) << c.pumpIntervalMs << " " << c.frameMs;
        EXPECT_EQ(dialog.Gauge1->value(), 100);
        dialog.Button1->click();
    }
}

TEST_F(BatchRun, KernelErrorsOfTheFirstCallLeaveTheRunUnset)
{
    fake.info[2] = 1;
    kernel.entry = [](std::int32_t* status, double*, double*, char*, char*, char*) { *status = 1002; };
    const InitResult r = InitKernel(kernel);
    EXPECT_EQ(r.status, 1002);
    EXPECT_EQ(kernel.run.FirstError, 1002);
    EXPECT_EQ(kernel.run.NumSteps, 0);
}

TEST_F(BatchRun, RunDescriptionOfTheFirstCall)
{
    fake.info[0] = 2;
    fake.info[1] = 4;
    fake.info[2] = 0.5;
    fake.info[5] = 0;
    fake.info[6] = 1;
    fake.info[18] = 0;
    const InitResult r = InitKernel(kernel);
    EXPECT_TRUE(fake.buffersWereZero);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(kernel.run.NumSteps, 5);
    EXPECT_EQ(mvx::decodeReal6(kernel.run.SimStart), 2.0);
    EXPECT_EQ(mvx::decodeReal6(kernel.run.SimStep), 0.5);
    EXPECT_EQ(mvx::decodeReal6(kernel.run.SimTime), 2.0);
    EXPECT_TRUE(kernel.run.OnlinePlot);
    EXPECT_FALSE(kernel.run.FinishedFlag);
}

TEST_F(BatchRun, OnlinePlotOnlyWithCurvesAndWithoutTheBatchMark)
{
    const struct {
        double left, right, mark;
        bool online;
    } cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {2, 3, -1, false}, {0.5, 0.5, 0, true}};
    for (const auto& c : cases) {
        fake = inprocess::Fake{};
        fake.info[2] = 1;
        fake.info[5] = c.left;
        fake.info[6] = c.right;
        fake.info[18] = c.mark;
        ASSERT_EQ(InitKernel(kernel).status, 0);
        EXPECT_EQ(kernel.run.OnlinePlot, c.online) << c.left << " " << c.right << " " << c.mark;
    }
}

TEST_F(BatchRun, TimeStepNotAboveZeroIsRefused)
{
    fake.info[1] = 10;
    fake.info[2] = 0;
    const InitResult r = InitKernel(kernel);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.descriptionError, "");
}

} // namespace

TEST_F(BatchRun, ElapsedSecondsStandABlankAfterTheirLabel)
{
    describe(0, 1);
    TProg32 dialog(kernel);
    const QFontMetrics m(dialog.Label2->font());
    // The label shows its whole text, and the seconds begin after its
    // closing blank, not on the "=".
    EXPECT_GE(dialog.Label2->width(), m.horizontalAdvance(dialog.Label2->text()));
    EXPECT_GE(dialog.Elapsed->x(),
              dialog.Label2->x() + m.horizontalAdvance(QStringLiteral("Elapsed time =")) + m.horizontalAdvance(' '));
    EXPECT_LE(dialog.Elapsed->geometry().right(), dialog.width());
}

TEST(StartUpBackdrop, HidesWhenAnotherWindowShowsWithoutActivatingIt)
{
    // No events are processed, so no activation reaches either window, as
    // under a window manager that never activates the backdrop.
    TForm1 backdrop;
    backdrop.show();
    ASSERT_TRUE(backdrop.isVisible());
    QWidget child(&backdrop);   // not a window of its own
    child.show();
    EXPECT_TRUE(backdrop.isVisible());
    QDialog box;
    box.show();
    EXPECT_FALSE(backdrop.isVisible());
}
