// Opening a large input form: forms of 8 000 and 16 000 number fields,
// each read into its laid-out document (the reading, no window) and
// opened in the shell as the user opens it (File/Open) up to its first
// painted screen on an X display: the reading, the window's construction
// and the painting.  Painting costs more than building can, so the figure
// is taken on a real platform: the display in DISPLAY, or an Xvfb of its
// own when there is none.  Every run is a process of its own, so each
// open finds the heap as a shell just started finds it: a heap that an
// earlier open has grown hides the cost of growing it.  Prints the median
// of three runs of each and the window's share, the opening less the
// reading; wall-clock and, beside it, the process's CPU time (the machine
// may be shared).  Then a form of one list field naming a list file of a
// million rows (27 MB) against the same form naming one of twelve: CPU time
// and peak memory to the first painted screen (target: at most 1 s of CPU
// above the short list, and a peak at most 4 x the file + 64 MB above it).
//
//   form_bench [program directory [fields ...]]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollArea>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/mainwindow.h"
#include "inputforms/formload.h"
#include "inputforms/formmetrics.h"
#include "inputforms/qeldarform.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "shell/shellstate.h"

extern char** environ;

namespace {

// A form of one list field naming `listFile` (in its folder).
std::string ListFormText(const std::string& listFile)
{
    return "*QELDAR\r\nMONTH = 744\r\n*|<Month of the simulation|" + listFile + "|1|2|0\r\n";
}

// A list file of `rows` rows of 27 bytes each with its count line.
std::string ListFileText(int rows)
{
    std::string text = std::to_string(rows) + "\r\n";
    text.reserve(text.size() + std::size_t(rows) * 27);
    char row[32];
    for (int i = 1; i <= rows; ++i) {
        std::snprintf(row, sizeof row, "Entry number %07d,%04d\r\n", i, i % 10000);
        text += row;
    }
    return text;
}

// The peak resident memory of this process so far, in MB.
double PeakMb()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    if (f)
        std::fclose(f);
    return double(kb) / 1024.0;
}

std::string FormText(int fields)
{
    std::string text = "*QELDAR\r\n";
    for (int i = 1; i <= fields; ++i) {
        const std::string n = std::to_string(i);
        text += "X" + n + " = " + n + ".5\r\n";
        text += "*|Field " + n + "|m|ft|0|3.28084|0|1.0000E+06|0\r\n";
    }
    return text;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double CpuSeconds(std::clock_t since)
{
    return double(std::clock() - since) / CLOCKS_PER_SEC;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// An Xvfb of the benchmark's own, on the first free display; stopped with
// the benchmark.
class TOwnDisplay {
public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid_ = 0;
            return false;
        }
        // The server writes its display number once it takes clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~TOwnDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = 0;
};

// Sees the first paint of the first field of the open form.
class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(TShellState& state) : state_(state) {}
    bool painted = false;
    TQELDARForm* form() const { return qobject_cast<TQELDARForm*>(state_.QELDARForm.data()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TQELDARForm* f = event->type() == QEvent::Paint ? form() : nullptr;
        if (f && !f->Controls.empty()) {
            auto* w = qobject_cast<QWidget*>(watched);
            const auto& first = f->Controls.front();
            if (w && (w == first.Edit || w == first.ListField))
                painted = true;
        }
        return false;
    }

private:
    TShellState& state_;
};

// One run, in this process, on the form given: "read" reads it into a
// document, "open" opens it in the shell up to its first painted screen.
// Prints the wall-clock and CPU seconds; false when it failed.
bool RunOnce(const std::string& what, const std::string& form, int fields, const std::string& dist)
{
    const std::string dir = mvx::folderPart(form);
    if (what == "read") {
        mvx::forms::TFormDocument doc;
        mvx::forms::TDiskFormFiles files(dir, dist);
        mvx::forms::TQtFormMetrics metrics;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        const auto r = mvx::forms::ReadForm(form, doc, files, metrics, 1);
        std::printf("%.6f %.6f %.1f\n", Seconds(t0), CpuSeconds(c0), PeakMb());
        return r.Status == mvx::forms::TReadStatus::Ok && doc.Elements.size() == std::size_t(fields);
    }
    TShellState start;
    start.ProgramDir = UpperStr(dist);
    TMVXSHELLFORM w(start);
    if (!w.FormCreate()) {
        std::fprintf(stderr, "form_bench: the shell did not start from %s\n", dist.c_str());
        return false;
    }
    w.resize(1200, 900);
    w.show();
    TFirstPaint firstPaint(w.state());
    QApplication::instance()->installEventFilter(&firstPaint);
    // The frame is on the screen before the clock starts.
    const auto shown = std::chrono::steady_clock::now();
    while (Seconds(shown) < 0.5)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    w.ReadaFile(form);
    // Up to the end of the paint that drew the first field: the window's
    // backing store is flushed to the display by then.
    while (!firstPaint.painted && Seconds(t0) < 600)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    std::printf("%.6f %.6f %.1f\n", Seconds(t0), CpuSeconds(c0), PeakMb());
    return firstPaint.painted && firstPaint.form() && firstPaint.form()->Controls.size() == std::size_t(fields);
}

// Runs this program again for one run and reads the two figures it prints.
bool RunChild(const std::string& what, const std::string& form, int fields, const std::string& dist, double& wall,
              double& cpu, double* peak = nullptr)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {"form_bench", "--run", what, form, std::to_string(fields), dist};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; spawned == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    double peakMb = -1;
    if (std::sscanf(out.c_str(), "%lf %lf %lf", &wall, &cpu, &peakMb) != 3)
        return false;
    if (peak)
        *peak = peakMb;
    return true;
}

// The list-file form against the short list, three runs each, medians.
int ListCases(const std::string& dir, const std::string& dist)
{
    const struct {
        const char* name;
        int rows;
    } lists[] = {{"SHORT.DAT", 12}, {"LONG.DAT", 1000000}};
    std::printf("\n%-28s %10s %10s %10s %10s\n", "form of one list field", "list MB", "painted s", "cpu s",
                "peak MB");
    double shortCpu = 0, shortPeak = 0;
    for (const auto& l : lists) {
        const std::string list = dir + "/" + l.name;
        const std::string text = ListFileText(l.rows);
        mvx::writeFileAtomic(list, text);
        const std::string form = dir + "/LIST" + std::to_string(l.rows) + ".QLD";
        mvx::writeFileAtomic(form, ListFormText(l.name));
        std::vector<double> walls, cpus, peaks;
        for (int run = 0; run < 3; ++run) {
            double wall = 0, cpu = 0, peak = 0;
            if (!RunChild("open", form, 1, dist, wall, cpu, &peak)) {
                std::fprintf(stderr, "form_bench: the form naming %s did not open and paint\n", l.name);
                return 1;
            }
            walls.push_back(wall);
            cpus.push_back(cpu);
            peaks.push_back(peak);
        }
        mvx::removeFile(form);
        mvx::removeFile(list);
        const double mb = double(text.size()) / 1048576.0;
        const double cpu = Median(cpus), peak = Median(peaks);
        std::printf("%-28s %10.1f %10.3f %10.3f %10.1f", (std::to_string(l.rows) + " rows").c_str(), mb,
                    Median(walls), cpu, peak);
        if (l.rows == lists[0].rows) {
            shortCpu = cpu;
            shortPeak = peak;
            std::printf("\n");
        } else {
            std::printf("   %+.3f s cpu (target at most 1), %+.1f MB peak (target at most %.1f)\n", cpu - shortCpu,
                        peak - shortPeak, 4 * mb + 64);
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A run of its own, never a benchmark again.
    if (argc > 1 && std::string(argv[1]) == "--run") {
        if (argc != 6)
            return 1;
        QApplication app(argc, argv);
        const bool ok = RunOnce(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
        std::fflush(stdout);
        // Tearing down thousands of controls is no part of the figure.
        _exit(ok ? 0 : 1);
    }
    TOwnDisplay own;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !own.start()) {
        std::fprintf(stderr, "form_bench: no DISPLAY, and no Xvfb could be started\n");
        return 1;
    }
    // A real platform: the offscreen one never paints to a screen.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const std::string dist = argc > 1 ? argv[1] : MVX_DIST_DIR_PATH;
    char pattern[] = "/tmp/form_bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::fprintf(stderr, "form_bench: no temporary folder\n");
        return 1;
    }
    const std::string dir = made;

    std::printf("display %s\n", std::getenv("DISPLAY"));
    std::printf("%8s %12s %12s %12s %12s %12s\n", "fields", "reading s", "painted s", "window s", "reading cpu",
                "painted cpu");
    std::vector<int> sizes = {8000, 16000};
    if (argc > 2) {
        sizes.clear();
        for (int i = 2; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
    }
    int failed = 0;
    for (const int fields : sizes) {
        const std::string form = dir + "/LARGE" + std::to_string(fields) + ".QLD";
        mvx::writeFileAtomic(form, FormText(fields));
        std::vector<double> reading, opening, readingCpu, openingCpu;
        struct {
            const char* what;
            const char* failure;
            std::vector<double>&wall, &cpu;
        } steps[] = {{"read", "read", reading, readingCpu}, {"open", "open and paint", opening, openingCpu}};
        for (int run = 0; run < 3 && !failed; ++run)
            for (auto& step : steps) {
                double wall = 0, cpu = 0;
                if (!RunChild(step.what, form, fields, dist, wall, cpu)) {
                    std::fprintf(stderr, "form_bench: the form of %d fields did not %s\n", fields, step.failure);
                    failed = 1;
                    break;
                }
                step.wall.push_back(wall);
                step.cpu.push_back(cpu);
            }
        mvx::removeFile(form);
        if (opening.size() < 3)
            break;
        const double read = Median(reading), open = Median(opening);
        std::printf("%8d %12.3f %12.3f %12.3f %12.3f %12.3f\n", fields, read, open, open - read, Median(readingCpu),
                    Median(openingCpu));
        std::fflush(stdout);
    }
    if (!failed)
        failed = ListCases(dir, dist);
    ::rmdir(dir.c_str());
    return failed;
}
