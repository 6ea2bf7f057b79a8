// Waiting for a started program ends when the program ends, even while
// the system has not yet collected the orphaned process.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/ui/process.h"

TEST(ProcessWait, EndsWhenTheProgramEnds)
{
    for (int k = 0; k < 5; ++k) {
        int error = 0;
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(mvx::ui::runAndWait({"/bin/true"}, error), mvx::ui::WaitResult::Ended);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(seconds, 0.5) << "run " << k;
    }
}

TEST(ProcessWait, AMissingProgramIsNotStarted)
{
    int error = 0;
    EXPECT_EQ(mvx::ui::runAndWait({"/no/such/program"}, error), mvx::ui::WaitResult::NotStarted);
    EXPECT_NE(error, 0);
}
