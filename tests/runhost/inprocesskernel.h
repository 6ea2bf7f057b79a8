// A kernel function of the test's own for the run loops in-process, and the
// fixture around it: a fresh answer set and a working directory of its own
// (the message catalogue is looked up there) for every test.
#pragma once

#include "platform/core/filenames.h"
#include "runhost/kernel.h"
#include "tests/runhost/fakenames.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace inprocess {

// What the kernel answers.  Curve 1 of the left axis is `left(step)` (the
// other left curves add their number less one), every right curve is
// `right(step)`; the step of the first call is 0.
struct Fake {
    double info[20] = {};
    int steps = 0;
    int failAt = 0;
    std::int32_t failStatus = 6;
    bool buffersWereZero = false;
    std::function<double(int)> left = [](int) { return 50.0; };
    std::function<double(int)> right = [](int) { return 0.0; };
    std::function<void(int step)> onStep;
};
inline Fake fake;

inline void fillValues(double* values, int step)
{
    const int leftCount = std::clamp(int(fake.info[5]), 0, 20);
    for (int i = 0; i < 20; ++i)
        values[i] = i < leftCount ? fake.left(step) + i : fake.right(step);
}

inline void fakeMorvex(std::int32_t* status, double* info, double* values, char* names, char* titles, char*)
{
    if (*status == 0) {
        bool zero = true;
        for (int i = 0; i < 20; ++i)
            zero = zero && info[i] == 0 && values[i] == 0;
        for (int i = 0; i < 160; ++i)
            zero = zero && names[i] == 0;
        for (int i = 0; i < 100; ++i)
            zero = zero && titles[i] == 0;
        fake.buffersWereZero = zero;
        std::copy(std::begin(fake.info), std::end(fake.info), info);
        fakeNamesAndTitles(names, titles);
        fillValues(values, 0);
        return;
    }
    ++fake.steps;
    fillValues(values, fake.steps);
    if (fake.onStep)
        fake.onStep(fake.steps);
    *status = fake.steps == fake.failAt ? fake.failStatus : 0;
}

class KernelTest : public testing::Test {
protected:
    void SetUp() override
    {
        fake = Fake{};
        kernel.entry = fakeMorvex;
        previousDir = mvx::currentDir();
        mvx::setCurrentDir(dir.path());
    }
    void TearDown() override { mvx::setCurrentDir(previousDir); }

    // Starts again from no answers and a fresh kernel, for a table of cases.
    void reset()
    {
        fake = Fake{};
        kernel = runhost::Kernel{};
        kernel.entry = fakeMorvex;
    }

    TempDir dir;
    std::string previousDir;
    runhost::Kernel kernel;
};

} // namespace inprocess
