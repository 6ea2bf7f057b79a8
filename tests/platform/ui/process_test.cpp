// Waiting for a started program ends when the program ends, and tells
// how it ended.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/process.h"

TEST(ProcessWait, EndsWhenTheProgramEnds)
{
    // Five runs in a row, each held under half a second, so an end that is noticed only late, for
    // instance by a slow poll, shows up as a slow run.
    for (int k = 0; k < 5; ++k) {
        int error = 0;
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(mvx::ui::TProgramWaiter().runAndWait({"/bin/true"}, error), mvx::ui::WaitResult::Ended);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(seconds, 0.5) << "run " << k;
    }
}

TEST(ProcessWait, AMissingProgramIsNotStarted)
{
    int error = 0;
    EXPECT_EQ(mvx::ui::TProgramWaiter().runAndWait({"/no/such/program"}, error), mvx::ui::WaitResult::NotStarted);
    // A program that cannot be started must leave a nonzero error, which tells it apart from a
    // program that ran and failed.
    EXPECT_NE(error, 0);
}

TEST(ProcessWait, TellsHowTheProgramEnded)
{
    const struct {
        std::vector<std::string> argv;
        int code;
    } cases[] = {
        {{"/bin/sh", "-c", "exit 0"}, 0},
        {{"/bin/sh", "-c", "exit 1"}, 1},
        {{"sh", "-c", "sleep 0.2; exit 3"}, 3},   // found on the PATH, and waited for
        {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + 15},
    };
    for (const auto& c : cases) {
        // code starts at -1 so a call that never writes it fails the check; the shell that kills
        // itself with signal 15 is expected to report 128 + 15.
        int error = 0, code = -1;
        ASSERT_EQ(mvx::ui::TProgramWaiter().runAndWait(c.argv, error, &code), mvx::ui::WaitResult::Ended) << c.argv.back();
        EXPECT_EQ(code, c.code) << c.argv.back();
    }
}

// One wait at a time for each waiter: a second run is refused while one
// waits, and another waiter's run is not.
TEST(ProcessWait, ASecondRunOfTheSameWaiterIsRefusedWhileOneWaits)
{
    mvx::ui::TProgramWaiter waiter, other;
    bool waited = false;
    auto second = mvx::ui::WaitResult::Ended, elsewhere = mvx::ui::WaitResult::Refused;
    // The single-shot fires only once the event loop runs, and here that happens inside the outer
    // runAndWait, so the lambda sees the waiter in the middle of its wait, tries a second run on
    // it, and makes a run on the other waiter.
    QTimer::singleShot(0, [&] {
        waited = waiter.waiting();
        int e = 0;
        second = waiter.runAndWait({"/bin/true"}, e);
        elsewhere = other.runAndWait({"/bin/true"}, e);
    });
    int error = 0;
    // The 0.3 second sleep keeps the outer wait open long enough for the timer's runs to happen
    // within it.
    EXPECT_EQ(waiter.runAndWait({"/bin/sh", "-c", "sleep 0.3"}, error), mvx::ui::WaitResult::Ended);
    EXPECT_TRUE(waited);
    EXPECT_EQ(second, mvx::ui::WaitResult::Refused);
    EXPECT_EQ(elsewhere, mvx::ui::WaitResult::Ended);
    EXPECT_FALSE(waiter.waiting());
}

TEST(ProcessWait, AnAbandonedWaitEndsWithoutTheProgram)
{
    mvx::ui::TProgramWaiter waiter;
    // abandon is called from inside the wait, through the event loop; the wait is expected to
    // return well before the two-second sleep would end.
    QTimer::singleShot(0, [&] { waiter.abandon(); });
    int error = 0;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.runAndWait({"/bin/sh", "-c", "sleep 2"}, error), mvx::ui::WaitResult::Abandoned);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(seconds, 1.5);
    EXPECT_FALSE(waiter.waiting());
}
