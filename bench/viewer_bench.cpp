// Opening large files in the viewer window (an output listing of 100 MB,
// 100 MB and 1 GB of empty lines) against reading the file and counting
// its lines: both times and their ratio, Ctrl+End and a jump to the middle
// to the painted screen, and the viewer's peak memory; medians of several
// runs.  The viewers open in an MDI area, as in the shell.  Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise (xcb for a real
// display); --no-gigabyte leaves the 1 GB file out.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhost.h"
#include "bench/benchprocess.h"
#include "platform/core/lineindex.h"
#include "platform/ui/textviewer.h"
#include "shell/viewform.h"

namespace {

constexpr std::uint64_t kTargetBytes = 100ull * 1000 * 1000;

// Output-like lines: a time column and five values, CR LF ends (68 bytes).
std::uint64_t WriteOutputFile(const std::string& path, std::uint64_t& lines)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::string block;
    std::uint64_t size = 0;
    lines = 0;
    char num[32];
    auto field = [&](double v) {
        auto [end, ec] = std::to_chars(num, num + sizeof num, v, std::chars_format::scientific, 4);
        (void)ec;
        const std::size_t n = static_cast<std::size_t>(end - num);
        block.append(n < 11 ? 11 - n : 1, ' ');
        block.append(num, n);
    };
    fputs("       TIME       TSUP       TRET      QLOAD      MFLOW       TAMB\r\n", f);
    while (size < kTargetBytes) {
        block.clear();
        for (int i = 0; i < 10000; ++i, ++lines) {
            const double t = static_cast<double>(lines) / 60.0;
            field(t);
            for (int c = 1; c <= 5; ++c)
                field((c * 13.7 + static_cast<double>(lines % 997) * 0.01) * (c % 2 ? 1 : -1));
            block += "\r\n";
        }
        std::fwrite(block.data(), 1, block.size(), f);
        size += block.size();
    }
    std::fclose(f);
    ++lines;   // the header
    return static_cast<std::uint64_t>(std::filesystem::file_size(path));
}

// The reference: read the whole file in blocks and count its line ends.
std::uint64_t ReadAndCount(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    std::vector<char> buf(std::size_t(1) << 20);
    std::uint64_t count = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n <= 0)
            break;
        const char* p = buf.data();
        const char* end = p + n;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
            ++count;
            ++p;
        }
    }
    ::close(fd);
    return count;
}

// A file of `size` bytes of empty lines (LF only: the most lines a size holds).
std::uint64_t WriteEmptyLines(const std::string& path, std::uint64_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const std::string block(std::size_t(1) << 20, '\n');
    for (std::uint64_t done = 0; done < size; done += block.size())
        std::fwrite(block.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done)), f);
    std::fclose(f);
    return static_cast<std::uint64_t>(std::filesystem::file_size(path));
}

double Ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The shell's frame stand-in: viewers open as its MDI children, as in the shell.
QMdiArea* Frame()
{
    return bench::Host().frame();
}

// A viewer window in the frame, freed with its frame window.
struct OpenViewer {
    TViewForm* form = nullptr;
    QMdiSubWindow* sub = nullptr;
    ~OpenViewer() { delete sub; }
    TViewForm* operator->() const { return form; }
    TViewForm& operator*() const { return *form; }
};

// Opens the file in a viewer window and waits until its first screen is painted.
std::unique_ptr<OpenViewer> openViewer(const std::string& path)
{
    auto v = std::make_unique<OpenViewer>();
    v->form = new TViewForm(bench::Host());
    v->form->Viewer->setFileName(path);
    v->form->Viewer->open();
    v->sub = Frame()->addSubWindow(v->form);
    v->sub->resize(800, 600);
    v->sub->show();
    v->form->Viewer->setFocus();
    v->form->Viewer->viewport()->repaint();
    QCoreApplication::processEvents();
    return v;
}

// Ctrl+End as the user presses it, to the painted screen.
double JumpToEnd(TViewForm& form)
{
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(form.Viewer, &press);
    form.Viewer->viewport()->repaint();
    QCoreApplication::processEvents();
    return Ms(t);
}

// The scroll bar's thumb dragged to the middle, to the painted screen.
double JumpToMiddle(TViewForm& form)
{
    QElapsedTimer t;
    t.start();
    QScrollBar* bar = form.Viewer->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    form.Viewer->viewport()->repaint();
    QCoreApplication::processEvents();
    return Ms(t);
}

struct Figures {
    double readMs, indexMs, openMs, endMs, middleMs;
    double peakMb;
    std::size_t lines;
    std::uint64_t counted;   // line ends the reference counted
};

// The median of `runs` of each figure; peak memory from the first run.
Figures Measure(const std::string& path, int runs)
{
    std::vector<double> read, index, open, end, middle;
    Figures f{};
    f.peakMb = -1;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        f.counted = ReadAndCount(path);
        read.push_back(Ms(t));

        t.start();
        {
            mvx::LineFile file;
            file.open(path);
            f.lines = file.lineCount();
        }
        index.push_back(Ms(t));

        const long rssBefore = bench::statusKb("VmRSS:");
        const bool reset = bench::resetPeak();
        t.start();
        std::unique_ptr<OpenViewer> form = openViewer(path);
        open.push_back(Ms(t));
        end.push_back(JumpToEnd(**form));
        middle.push_back(JumpToMiddle(**form));
        f.lines = (*form)->Viewer->lineCount();
        if (run == 0 && reset)
            f.peakMb = static_cast<double>(bench::statusKb("VmHWM:") - rssBefore) / 1024.0;
    }
    f.readMs = bench::median(read);
    f.indexMs = bench::median(index);
    f.openMs = bench::median(open);
    f.endMs = bench::median(end);
    f.middleMs = bench::median(middle);
    return f;
}

void Report(const char* what, std::uint64_t size, const Figures& f, int runs)
{
    const double mb = static_cast<double>(size) / 1e6;
    std::printf("%s: %.1f MB, %zu lines, %llu line ends (median of %d)\n", what, mb, f.lines,
                static_cast<unsigned long long>(f.counted), runs);
    std::printf("  read and count lines %.1f ms; open to first screen %.1f ms; ratio %.2f (target at most 1.3)\n",
                f.readMs, f.openMs, f.openMs / f.readMs);
    std::printf("  the line index alone %.1f ms (ratio %.2f); the rest is the window and its first paint\n",
                f.indexMs, f.indexMs / f.readMs);
    std::printf("  Ctrl+End %.1f ms, middle %.1f ms (target under 200)\n", f.endMs, f.middleMs);
    if (f.peakMb >= 0)
        std::printf("  peak memory %.1f MB (target at most %.1f: a quarter of the file plus 16 MB)\n", f.peakMb,
                    mb / 4 + 16);
    else
        std::printf("  peak memory: not measurable here\n");
    std::fflush(stdout);
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool withGigabyte = !(argc > 1 && std::strcmp(argv[1], "--no-gigabyte") == 0);

    char tmpl[] = "/tmp/viewer-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    std::printf("platform %s, load average %s\n", qPrintable(QGuiApplication::platformName()), LoadAverage().c_str());

    // Qt's one-time font set-up is not the viewer's cost.
    {
        const std::string small = dir + "/SMALL.LST";
        std::ofstream(small) << "warm up\r\n";
        openViewer(small);
    }

    {
        const std::string path = dir + "/BENCH.OUT";
        std::uint64_t lines = 0;
        const std::uint64_t size = WriteOutputFile(path, lines);
        Report("listing", size, Measure(path, 5), 5);
        {
            // A search that finds nothing reads the whole file.
            std::unique_ptr<OpenViewer> form = openViewer(path);
            QElapsedTimer t;
            t.start();
            const bool found = (*form)->Viewer->findNext("NOT IN THE FILE", {});
            std::printf("  find over the whole file (not found: %s): %.1f ms\n", found ? "no" : "yes", Ms(t));
        }
        std::filesystem::remove(path);
    }
    {
        const std::string path = dir + "/EMPTY100.LST";
        const std::uint64_t size = WriteEmptyLines(path, kTargetBytes);
        Report("empty lines", size, Measure(path, 5), 5);
        std::filesystem::remove(path);
    }
    if (withGigabyte) {
        const std::string path = dir + "/EMPTY1G.LST";
        const std::uint64_t size = WriteEmptyLines(path, 10 * kTargetBytes);
        Report("empty lines", size, Measure(path, 3), 3);
        std::filesystem::remove(path);
    }
    std::printf("load average at the end %s\n", LoadAverage().c_str());
    std::filesystem::remove_all(dir);
    return 0;
}
