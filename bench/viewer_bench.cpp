// Opening a large output file in the viewer window, against reading the
// file and counting its lines: both times, their ratio, and the viewer's
// peak memory.  Runs on the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>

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

#include "bench/benchprocess.h"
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

double Ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Opens the file in a viewer window and waits until its first screen is painted.
std::unique_ptr<TViewForm> openViewer(const std::string& path)
{
    auto form = std::make_unique<TViewForm>();
    form->resize(800, 600);
    form->Viewer->setFileName(path);
    form->Viewer->open();
    form->show();
    form->Viewer->viewport()->repaint();
    QCoreApplication::processEvents();
    return form;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    char tmpl[] = "/tmp/viewer-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    const std::string path = dir + "/BENCH.OUT";
    std::uint64_t lines = 0;
    const std::uint64_t size = WriteOutputFile(path, lines);
    std::printf("file: %.1f MB, %llu lines\n", static_cast<double>(size) / 1e6,
                static_cast<unsigned long long>(lines));

    // Qt's one-time font set-up is not the viewer's cost.
    {
        const std::string small = dir + "/SMALL.LST";
        std::ofstream(small) << "warm up\r\n";
        openViewer(small);
    }

    // Best of three for both, the file in the page cache for both.
    double readMs = 1e30, openMs = 1e30;
    std::uint64_t counted = 0;
    std::size_t viewerLines = 0;
    long peakKb = -1;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        counted = ReadAndCount(path);
        readMs = std::min(readMs, Ms(t));

        const long rssBefore = bench::statusKb("VmRSS:");
        const bool reset = bench::resetPeak();
        t.start();
        std::unique_ptr<TViewForm> form = openViewer(path);
        openMs = std::min(openMs, Ms(t));
        viewerLines = form->Viewer->lineCount();
        if (run == 0 && reset)
            peakKb = bench::statusKb("VmHWM:") - rssBefore;

        if (run == 0) {
            // A search that finds nothing reads the whole file.
            t.start();
            const bool found = form->Viewer->findNext("NOT IN THE FILE", {});
            std::printf("find over the whole file (not found: %s): %.1f ms\n", found ? "no" : "yes", Ms(t));
        }
    }

    std::printf("read and count lines: %.1f ms (%llu line ends)\n", readMs,
                static_cast<unsigned long long>(counted));
    std::printf("open in the viewer to first screen: %.1f ms (%zu lines)\n", openMs, viewerLines);
    std::printf("ratio: %.2f (target at most 3)\n", openMs / readMs);
    if (peakKb >= 0)
        std::printf("viewer peak memory: %.1f MB = %.2f x file size (target under 2)\n", peakKb / 1024.0,
                    peakKb * 1024.0 / static_cast<double>(size));
    else
        std::printf("viewer peak memory: not measurable here\n");

    std::filesystem::remove_all(dir);
    return 0;
}
