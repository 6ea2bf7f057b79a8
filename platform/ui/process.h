// Starting other programs, always with an argument list and never through a
// shell.  Program names are the system's (case-insensitive, "\" separators,
// ".exe" dropped) and are resolved here.
#pragma once

#include <string>
#include <vector>

namespace mvx::ui {

// Failure numbers of a start, as the system reports them.
inline constexpr int StartFileNotFound = 2;
inline constexpr int StartPathNotFound = 3;

// Splits a configured command line into words, quotes honoured.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// The native program file for a system program name.
std::string resolveProgram(const std::string& program);

// Starts argv[0] with the rest as arguments in `workDir` (empty: the
// current directory) and does not wait; the started program is reaped by
// the system, never left as a zombie.  False with `error` set when it could
// not be started.
bool startDetached(const std::vector<std::string>& argv, const std::string& workDir, int& error);

} // namespace mvx::ui
