// Opening large files in the viewer window (an output listing of 100 MB,
// 100 MB and 1 GB of empty lines) against reading the file and counting
// its lines: both times and their ratio, Ctrl+End and a jump to the middle
// to the painted screen, and the viewer's peak memory; medians of several
// runs.  The viewers open in an MDI area, as in the shell.  Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise (xcb for a real
// display); --no-gigabyte leaves the 1 GB file out.  First, one line of
// 300 MB: word moves, double clicks, Find and Copy on it, and the peak
// memory of them (--one-line-only for that alone).
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <fcntl.h>
#include <unistd.h>

#include <immintrin.h>

#include <algorithm>
#include <bit>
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

// The reference: read the whole file in blocks and count its line ends a
// vector at a time (what the fastest line counters do), whatever the
// shape of its lines.
__attribute__((target("avx2"))) std::uint64_t CountLfs(const char* p, std::size_t n)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        count += static_cast<unsigned>(std::popcount(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)))));
    }
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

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
        count += CountLfs(buf.data(), static_cast<std::size_t>(n));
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

// A key as the user presses it, to the painted screen.
double Key(TViewForm& form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(form.Viewer, &press);
    form.Viewer->viewport()->repaint();
    QCoreApplication::processEvents();
    return Ms(t);
}

// Ctrl+End as the user presses it, to the painted screen.
double JumpToEnd(TViewForm& form)
{
    return Key(form, Qt::Key_End, Qt::ControlModifier);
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
    std::printf("  read and count line ends a vector at a time %.1f ms; open to first screen %.1f ms; ratio %.2f\n",
                f.readMs, f.openMs, f.openMs / f.readMs);
    std::printf("  the line index alone %.1f ms: ratio %.2f (target at most 1.5); the rest is the window and its first paint\n",
                f.indexMs, f.indexMs / f.readMs);
    std::printf("  Ctrl+End %.1f ms, middle %.1f ms (target under 200)\n", f.endMs, f.middleMs);
    if (f.peakMb >= 0)
        std::printf("  peak memory %.1f MB (target at most %.1f: a quarter of the file plus 16 MB)\n", f.peakMb,
                    mb / 4 + 16);
    else
        std::printf("  peak memory: not measurable here\n");
    std::fflush(stdout);
}

// One line of `size` bytes of words and numbers, then CR LF.
std::uint64_t WriteOneLine(const std::string& path, std::uint64_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const std::string unit = "TEMP=12.5 FLOW=3.25 ";
    std::string block;
    while (block.size() + unit.size() <= (std::size_t(1) << 20))
        block += unit;
    for (std::uint64_t done = 0; done < size; done += block.size())
        std::fwrite(block.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done)), f);
    std::fputs("\r\n", f);
    std::fclose(f);
    return static_cast<std::uint64_t>(std::filesystem::file_size(path));
}

// A double click in the middle of the window, to the painted screen.
double DoubleClick(TViewForm& form)
{
    QWidget* port = form.Viewer->viewport();
    const QPointF at(port->width() / 2.0, port->height() / 2.0);
    QElapsedTimer t;
    t.start();
    QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QMouseEvent dclick(QEvent::MouseButtonDblClick, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(port, &press);
    QCoreApplication::sendEvent(port, &release);
    QCoreApplication::sendEvent(port, &dclick);
    QCoreApplication::sendEvent(port, &release);
    port->repaint();
    QCoreApplication::processEvents();
    return Ms(t);
}

double Find(TViewForm& form, const char* text, bool down, bool* found)
{
    mvx::SearchOptions options;
    options.down = down;
    QElapsedTimer t;
    t.start();
    *found = form.Viewer->findNext(text, options);
    form.Viewer->viewport()->repaint();
    QCoreApplication::processEvents();
    return Ms(t);
}

double Copy(TViewForm& form)
{
    QElapsedTimer t;
    t.start();
    form.Copy();
    return Ms(t);
}

// The viewer on one huge line: each figure a median of `runs`, the peaks
// from the first run (the whole line copied apart, since the clipboard
// then holds the line).
void MeasureOneLine(const std::string& path, std::uint64_t size, int runs)
{
    enum { Open, Right, Left, Click, FarClick, FindNear, FindBack, FindNone, CopyWord, CopyAll, Count };
    std::vector<double> ms[Count];
    double peakMb = -1, copyPeakMb = -1;
    bool near = false, back = false, none = true;
    std::size_t word = 0, copied = 0;
    for (int run = 0; run < runs; ++run) {
        QApplication::clipboard()->clear();
        const long rssBefore = bench::statusKb("VmRSS:");
        const bool reset = bench::resetPeak();
        QElapsedTimer t;
        t.start();
        std::unique_ptr<OpenViewer> form = openViewer(path);
        ms[Open].push_back(Ms(t));
        TViewForm& f = **form;
        ms[Right].push_back(Key(f, Qt::Key_Right, Qt::ControlModifier));
        ms[Click].push_back(DoubleClick(f));
        ms[FindNear].push_back(Find(f, "FLOW", true, &near));
        ms[CopyWord].push_back(Copy(f));
        word = static_cast<std::size_t>(QApplication::clipboard()->text().size());
        Key(f, Qt::Key_End, Qt::ControlModifier);
        ms[Left].push_back(Key(f, Qt::Key_Left, Qt::ControlModifier));
        ms[FindBack].push_back(Find(f, "TEMP", false, &back));
        // The far middle of the line shown, and a double click there.
        QScrollBar* bar = f.Viewer->horizontalScrollBar();
        bar->setValue(bar->maximum() / 2);
        f.Viewer->viewport()->repaint();
        ms[FarClick].push_back(DoubleClick(f));
        f.Viewer->setSelection({}, {});
        ms[FindNone].push_back(Find(f, "NOT IN THE FILE", true, &none));
        if (run == 0 && reset)
            peakMb = static_cast<double>(bench::statusKb("VmHWM:") - rssBefore) / 1024.0;

        const bool resetCopy = bench::resetPeak();
        const long rssCopy = bench::statusKb("VmRSS:");
        Key(f, Qt::Key_A, Qt::ControlModifier);
        ms[CopyAll].push_back(Copy(f));
        copied = static_cast<std::size_t>(QApplication::clipboard()->text().size());
        QApplication::clipboard()->clear();
        if (run == 0 && resetCopy)
            copyPeakMb = static_cast<double>(bench::statusKb("VmHWM:") - rssCopy) / 1024.0;
    }
    const double mb = static_cast<double>(size) / 1e6;
    std::printf("one line: %.1f MB (median of %d)\n", mb, runs);
    std::printf("  open to first screen %.1f ms\n", bench::median(ms[Open]));
    std::printf("  Ctrl+Right at the start %.1f ms, Ctrl+Left at the end %.1f ms\n", bench::median(ms[Right]),
                bench::median(ms[Left]));
    std::printf("  double click at the start %.1f ms, in the middle of the line %.1f ms\n", bench::median(ms[Click]),
                bench::median(ms[FarClick]));
    std::printf("  Find the next word (found: %s) %.1f ms, backward from the end (found: %s) %.1f ms\n",
                near ? "yes" : "no", bench::median(ms[FindNear]), back ? "yes" : "no", bench::median(ms[FindBack]));
    std::printf("  Find over the whole line (not found: %s) %.1f ms\n", none ? "no" : "yes", bench::median(ms[FindNone]));
    std::printf("  Copy of a word (%zu characters) %.1f ms\n", word, bench::median(ms[CopyWord]));
    if (peakMb >= 0)
        std::printf("  peak memory of all these %.1f MB (target at most %.1f: a quarter of the file plus 16 MB)\n",
                    peakMb, mb / 4 + 16);
    std::printf("  Copy of the whole line (%zu characters) %.1f ms, peak %.1f MB (the clipboard's text, 2 bytes a character)\n",
                copied, bench::median(ms[CopyAll]), copyPeakMb);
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
    bool withGigabyte = true, withListings = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-gigabyte") == 0)
            withGigabyte = false;
        else if (std::strcmp(argv[i], "--one-line-only") == 0)
            withGigabyte = withListings = false;
    }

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
        const std::string path = dir + "/ONELINE.LST";
        const std::uint64_t size = WriteOneLine(path, 3 * kTargetBytes);
        MeasureOneLine(path, size, 3);
        std::filesystem::remove(path);
    }
    if (withListings) {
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
    if (withListings) {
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
