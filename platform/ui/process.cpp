#include "platform/ui/process.h"

#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

#include "platform/core/filenames.h"

namespace mvx::ui {

std::vector<std::string> splitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    for (const QString& w : QProcess::splitCommand(QString::fromLocal8Bit(commandLine)))
        words.push_back(w.toLocal8Bit().toStdString());
    return words;
}

std::string resolveProgram(const std::string& program)
{
    return resolvePath(programFileName(program));
}

namespace {

// Why a program cannot be started, before trying: the numbers the system
// reports for a missing file or folder.
int startError(const std::string& program)
{
    const std::string folder = folderPart(program);
    if (!folder.empty() && !isDirectory(folder))
        return StartPathNotFound;
    if (::access(program.c_str(), X_OK) != 0)
        return errno == ENOENT ? StartFileNotFound : errno;
    return 0;
}

} // namespace

namespace {

bool startProcess(const std::vector<std::string>& argv, const std::string& workDir, int& error,
                  qint64* pid)
{
    error = 0;
    if (argv.empty() || argv[0].empty()) {
        error = StartFileNotFound;
        return false;
    }
    std::string program = argv[0];
    // A bare name is looked up on the PATH; a name with a folder is ours.
    if (program.find_first_of("/\\") != std::string::npos) {
        program = resolveProgram(program);
        if ((error = startError(program)) != 0)
            return false;
    }
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString dir = workDir.empty() ? QString() : QString::fromLocal8Bit(resolvePath(workDir));
    if (!QProcess::startDetached(QString::fromLocal8Bit(program), args, dir, pid)) {
        error = StartFileNotFound;
        return false;
    }
    return true;
}

// A descriptor that becomes readable when the process ends, so the wait
// ends at once; -1 where the system has none (the poll still ends it).
int processEndDescriptor(qint64 pid)
{
#ifdef SYS_pidfd_open
    if (pid > 0)
        return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#endif
    return -1;
}

} // namespace

bool startDetached(const std::vector<std::string>& argv, const std::string& workDir, int& error)
{
    return startProcess(argv, workDir, error, nullptr);
}

void TProgramWaiter::abandon()
{
    if (running_)
        running_->exit(1);
}

namespace {

// Started as a child of the shell, so that its exit code can be had.
bool startChild(const std::vector<std::string>& argv, int& error, pid_t& pid)
{
    error = 0;
    if (argv.empty() || argv[0].empty()) {
        error = StartFileNotFound;
        return false;
    }
    std::string program = argv[0];
    const bool bare = program.find_first_of("/\\") == std::string::npos;
    // A bare name is looked up on the PATH; a name with a folder is ours.
    if (!bare) {
        program = resolveProgram(program);
        if ((error = startError(program)) != 0)
            return false;
    }
    std::vector<std::string> args = argv;
    args[0] = program;
    std::vector<char*> list;
    for (std::string& a : args)
        list.push_back(a.data());
    list.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipe);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int rc = bare ? posix_spawnp(&pid, program.c_str(), nullptr, &attr, list.data(), environ)
                        : posix_spawn(&pid, program.c_str(), nullptr, &attr, list.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = rc == ENOENT ? StartFileNotFound : rc;
        return false;
    }
    return true;
}

// The child's end, collected; nothing while it runs.
std::optional<int> childEnded(pid_t pid)
{
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got == 0)
        return std::nullopt;
    if (got < 0)
        return -1;   // collected elsewhere: its code is lost
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

WaitResult TProgramWaiter::runAndWait(const std::vector<std::string>& argv, int& error, int* exitCode)
{
    error = 0;
    if (waiting())
        return WaitResult::Refused;
    pid_t pid = 0;
    if (!startChild(argv, error, pid))
        return WaitResult::NotStarted;

    QEventLoop loop;
    running_ = &loop;
    std::optional<int> code;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Collected once: the timer and the descriptor may both report it.
        if (!code && (code = childEnded(pid)))
            loop.exit(0);
    });
    poll.start(50);
    const int endFd = processEndDescriptor(pid);
    std::unique_ptr<QSocketNotifier> end;
    if (endFd >= 0) {
        end = std::make_unique<QSocketNotifier>(endFd, QSocketNotifier::Read);
        QObject::connect(end.get(), &QSocketNotifier::activated, &loop, [&] {
            if (!code && (code = childEnded(pid)))
                loop.exit(0);
        });
    }
    const int rc = (code = childEnded(pid)) ? 0 : loop.exec();
    end.reset();
    if (endFd >= 0)
        ::close(endFd);
    running_ = nullptr;
    // An abandoned program goes on; the shell is closing, and the system
    // collects it once the shell has gone.
    if (rc == 0 && exitCode)
        *exitCode = code.value_or(-1);
    return rc == 0 ? WaitResult::Ended : WaitResult::Abandoned;
}

} // namespace mvx::ui
