#include "platform/ui/process.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <csignal>

#include <cerrno>
#include <fstream>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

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

QPointer<QEventLoop> runningWait;

// A detached program has ended once it is gone or only waits to be
// collected: the reaper of orphans may take its time over that.
bool processEnded(qint64 pid)
{
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'Z';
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

bool waitingForProgram()
{
    return !runningWait.isNull();
}

void abandonWait()
{
    if (runningWait)
        runningWait->exit(1);
}

WaitResult runAndWait(const std::vector<std::string>& argv, int& error)
{
    error = 0;
    if (waitingForProgram())
        return WaitResult::Refused;
    qint64 pid = 0;
    if (!startProcess(argv, "", error, &pid))
        return WaitResult::NotStarted;

    // The program is started detached (the system reaps it), so its end
    // is seen by polling whether the process still exists.
    QEventLoop loop;
    runningWait = &loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (processEnded(pid))
            loop.exit(0);
    });
    poll.start(50);
    const int endFd = processEndDescriptor(pid);
    std::unique_ptr<QSocketNotifier> end;
    if (endFd >= 0) {
        end = std::make_unique<QSocketNotifier>(endFd, QSocketNotifier::Read);
        QObject::connect(end.get(), &QSocketNotifier::activated, &loop, [&] { loop.exit(0); });
    }
    const int rc = processEnded(pid) ? 0 : loop.exec();
    end.reset();
    if (endFd >= 0)
        ::close(endFd);
    runningWait = nullptr;
    return rc == 0 ? WaitResult::Ended : WaitResult::Abandoned;
}

} // namespace mvx::ui
