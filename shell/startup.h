// The shell's program entry.
#pragma once

#include <string>

struct ProgramLocation {
    bool QeldarMode = false;
    std::string ProgramDir;   // upper case, no trailing separator
};

// From the program's own path: upper-cased, QELDAR anywhere in it, and its
// folder without the trailing separator (a root folder stays "/").
ProgramLocation LocateProgram(const std::string& programPath);

// Runs the shell: start-up, splash, then the message loop.  Returns the
// process exit code.
int RunShell(int argc, char** argv);
