// The best of several timed runs, in seconds: the figure least disturbed
// by other work on the machine.
#pragma once

#include <algorithm>
#include <chrono>

template <typename F>
double bestOf(int runs, F f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}
