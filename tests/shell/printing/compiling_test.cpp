// The progress box: its texts and its 100 ms repaint throttle.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <climits>

#include "shell/compiling.h"

namespace {

// Each test gets a fresh box whose clock reads now_, so the tests move time by hand instead of
// waiting.
class CompilingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any Update, so every throttle decision depends only on now_ and never on a
        // real clock.
        box_.TickCount = [this] { return now_; };
    }
    // Joins both labels with "|" so one comparison checks the kind of progress and the number
    // together.
    std::string Shown() const
    {
        return box_.label1->text().toStdString() + "|" + box_.LineL->text().toStdString();
    }
    // Starts far above 100 so the first Update, measured against a last paint at 0, is already
    // past the throttle window.
    std::int64_t now_ = 1'000'000;
    TCompiling box_;
};

// Counts the mouse presses that reach a widget.
class PressCounter : public QObject {
public:
    int presses = 0;
    // Returning false only counts the press and never consumes it, so a count of zero means the
    // press never reached the label.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

// Positive numbers are line counts; zero and negatives show the run text with the magnitude, and
// INT32_MIN shows 2147483648, which does not fit in int32.
TEST_F(CompilingTest, ShowsTheKindOfProgressAndTheNumber)
{
    struct Case {
        std::int32_t n;
        const char* shown;
    } cases[] = {
        {12, "Reading line |12"},
        {1, "Reading line |1"},
        {0, "MORVEX Run |0"},
        {-7, "MORVEX Run |7"},
        {INT32_MIN, "MORVEX Run |2147483648"},
    };
    for (const Case& c : cases) {
        // A full second between cases keeps the throttle from skipping any row.
        now_ += 1000;
        box_.Update(c.n);
        EXPECT_EQ(Shown(), c.shown) << c.n;
    }
}

// Trace: paint at 1,000,000; +50 and +50 make 100 since that paint, not more than 100, so both are
// skipped; +1 makes 101 and paints -7; +100 is skipped; +101 paints 15.
TEST_F(CompilingTest, PaintsAtMostOncePer100Milliseconds)
{
    struct Step {
        std::int64_t after;   // milliseconds after the previous call
        std::int32_t n;
        const char* shown;
    } steps[] = {
        {0, 12, "Reading line |12"},   // first call: last paint at 0
        {50, -7, "Reading line |12"},
        {50, 13, "Reading line |12"},   // 100 since the last paint: still too soon
        {1, -7, "MORVEX Run |7"},
        {100, 14, "MORVEX Run |7"},
        {101, 15, "Reading line |15"},
    };
    for (const Step& s : steps) {
        now_ += s.after;
        box_.Update(s.n);
        EXPECT_EQ(Shown(), s.shown) << "at +" << s.after << " Update(" << s.n << ")";
    }
    // LastUpdateTick holds the time of the last real paint, and the last step painted.
    EXPECT_EQ(box_.LastUpdateTick, now_);
}

TEST_F(CompilingTest, FirstCallAfterActivationPaints)
{
    box_.Update(5);
    now_ += 10;
    box_.Update(6);
    EXPECT_EQ(Shown(), "Reading line |5");
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&box_, &activate);
    // Activation sets the last paint tick to 0, so the next Update paints although only 10 ms have
    // passed.
    EXPECT_EQ(box_.LastUpdateTick, 0);
    now_ += 10;
    box_.Update(7);
    EXPECT_EQ(Shown(), "Reading line |7");
}

TEST_F(CompilingTest, HidesWhenItLosesActivation)
{
    box_.show();
    ASSERT_TRUE(box_.isVisible());
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&box_, &deactivate);
    EXPECT_FALSE(box_.isVisible());
}

// A painting Update drains input queued for the box, so the posted press never reaches the label.
TEST_F(CompilingTest, PendingInputToTheBoxIsDropped)
{
    PressCounter counter;
    box_.LineL->installEventFilter(&counter);
    auto press = [&] {
        return new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
    };
    QCoreApplication::postEvent(box_.LineL, press());
    box_.Update(3);
    QCoreApplication::sendPostedEvents(box_.LineL);
    EXPECT_EQ(counter.presses, 0);

    // A throttled call leaves the queue alone.
    QCoreApplication::postEvent(box_.LineL, press());
    // now_ has not moved since Update(3), so this call is throttled and the press stays queued.
    box_.Update(4);
    QCoreApplication::sendPostedEvents(box_.LineL);
    EXPECT_EQ(counter.presses, 1);
}
