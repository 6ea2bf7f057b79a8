// Curve names and axis titles that the test kernels hand to the run host:
// CURVE1 to CURVE20, "Left" and "Right", blank-padded as the kernel does.
#pragma once

#include <cstdio>
#include <cstring>

inline void fakeNamesAndTitles(char* names, char* titles)
{
    for (int i = 0; i < 20; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "CURVE%-3d", i + 1);
        std::memcpy(names + i * 8, name, 8);
    }
    std::memset(titles, ' ', 100);
    std::memcpy(titles, "Left", 4);
    std::memcpy(titles + 50, "Right", 5);
}
