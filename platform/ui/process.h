// Starting other programs, always with an argument list and never through a
// shell.  Program names are the system's (case-insensitive, "\" separators,
// ".exe" dropped) and are resolved here.
#pragma once

#include <string>
#include <vector>

class QEventLoop;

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

namespace mvx::ui {

enum class WaitResult {
    Ended,        // the program ran and has ended
    NotStarted,   // it could not be started; `error` says why
    Refused,      // another program is still being waited for
    Abandoned,    // the wait was given up (the shell is closing)
};

// Starts programs and waits for each one's end, one at a time: whoever
// starts programs owns one and refuses a second run while it waits.
class TProgramWaiter {
public:
    TProgramWaiter() = default;
    TProgramWaiter(const TProgramWaiter&) = delete;
    TProgramWaiter& operator=(const TProgramWaiter&) = delete;

    // Starts argv[0] with the rest as arguments in the current directory
    // and waits for its end while the user interface keeps processing its
    // events (the program is polled several times a second).  When it
    // ended, `exitCode` (if given) has its exit code, or 128 plus the
    // signal that ended it.
    WaitResult runAndWait(const std::vector<std::string>& argv, int& error, int* exitCode = nullptr);
    bool waiting() const { return running_ != nullptr; }
    // Ends a running wait without waiting for the program, which goes on.
    void abandon();

private:
    QEventLoop* running_ = nullptr;   // the loop of the wait under way
};

} // namespace mvx::ui
