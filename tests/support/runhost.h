// Starts the program directory's run host on a deck, unattended.
#pragma once

#include <string>

// Runs `dist`/MORVEX32 on `deck` with /N in `workDir` on the offscreen
// platform.  Its exit code; -1 when it did not end normally within two
// minutes.  Any dialog it would show ends it (an empty dialog script).
int runHostUnattended(const std::string& dist, const std::string& deck, const std::string& workDir);
