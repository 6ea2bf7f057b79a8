// Reading plot-data files of 1 000 000 rows by 10 columns into the column
// store, against reading the same file and counting its lines: one in the
// kernel's column layout, one in another the reader takes (fields of their
// own widths between tabs, no units line); and the first read with its
// rows read by one thread, for each.  The files live in a folder of the benchmark's
// own, removed at the end.
//   plotdata_bench [rows]
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/core/textlines.h"
#include "bench/besttime.h"
#include "plot/plotdata.h"

namespace {


// The kernel's layout: 16-character columns, 8 significant digits.
std::string makeFile(long rows)
{
    std::string s = "TIME            U1.1            U1.2            U1.3            U1.4            "
                    "U1.5            U1.6            U1.7            U1.8            U1.9\r\n"
                    "h               -               -               -               -               "
                    "-               -               -               -               -\r\n";
    s.reserve(static_cast<std::size_t>(rows) * 160 + s.size());
    char cell[32];
    for (long r = 0; r < rows; ++r) {
        for (int c = 0; c < 10; ++c) {
            const double v = c == 0 ? r * 0.1 : (r % 977) * 1.2345678 - c * 31.5;
            std::snprintf(cell, sizeof cell, "%.7E", v);
            s += cell;
            if (c < 9)
                s.append(16 - std::strlen(cell), ' ');
        }
        s += "\r\n";
    }
    return s;
}

// Tabs between fields as short as their values, a header without units.
std::string makeTabbedFile(long rows)
{
    std::string s = "TIME\tU1.1\tU1.2\tU1.3\tU1.4\tU1.5\tU1.6\tU1.7\tU1.8\tU1.9\r\n";
    s.reserve(static_cast<std::size_t>(rows) * 100 + s.size());
    char cell[32];
    for (long r = 0; r < rows; ++r) {
        for (int c = 0; c < 10; ++c) {
            const double v = c == 0 ? r * 0.1 : (r % 977) * 1.2345678 - c * 31.5;
            std::snprintf(cell, sizeof cell, c % 3 ? "%.6g" : "%.9g", v);
            s += cell;
            if (c < 9)
                s += '\t';
        }
        s += "\r\n";
    }
    return s;
}

struct Figures {
    double count = 1e30;      // reading the file and counting its lines
    double read = 1e30;       // ReadPlt
    double oneThread = 1e30;  // the rows read by one thread
    long lines = 0;
    mvx::plot::PlotColumns store, single;
};

// The two are timed in turn, so that whatever else the machine does falls
// on both alike; the best of each counts.
void measure(const std::string& path, Figures& f, bool withOneThread)
{
    f.count = std::min(f.count, bestOf(1, [&] {
        const std::optional<std::string> bytes = mvx::readFileBytes(path);
        f.lines = 0;
        for (const char* p = bytes->data();
             (p = static_cast<const char*>(std::memchr(p, '\n', bytes->data() + bytes->size() - p))); ++p)
            ++f.lines;
    }));
    f.store = {};  // the last run's columns are given back before the clock starts
    f.read = std::min(f.read, bestOf(1, [&] { mvx::plot::ReadPlt(path, f.store); }));
    if (!withOneThread)
        return;
    f.single = {};
    f.oneThread = std::min(f.oneThread, bestOf(1, [&] {
        f.single = mvx::plot::ParsePlt(*mvx::readFileBytes(path), std::numeric_limits<std::size_t>::max());
    }));
}

bool holds(const Figures& f, long rows, long lines, const char* name)
{
    if (f.store.Rows == rows && f.store.Columns == 10 && f.lines == lines)
        return true;
    std::fprintf(stderr, "plotdata_bench: %s: read %d rows of %d columns, counted %ld lines\n", name, f.store.Rows,
                 f.store.Columns, f.lines);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string folder = (std::filesystem::temp_directory_path() / "plotdata_bench.XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "plotdata_bench: cannot make a folder in %s\n",
                     std::filesystem::temp_directory_path().c_str());
        return 1;
    }
    const std::filesystem::path dir = folder;
    const std::string kernelPath = (dir / "BENCH.PLT").string();
    const std::string tabbedPath = (dir / "TABBED.PLT").string();
    if (!mvx::writeFileAtomic(kernelPath, makeFile(rows)) || !mvx::writeFileAtomic(tabbedPath, makeTabbedFile(rows))) {
        std::fprintf(stderr, "plotdata_bench: cannot write the files in %s\n", folder.c_str());
        std::filesystem::remove_all(dir);
        return 1;
    }
    const auto kernelSize = std::filesystem::file_size(kernelPath);
    const auto tabbedSize = std::filesystem::file_size(tabbedPath);

    Figures kernel, tabbed;
    for (int i = 0; i < 5; ++i) {
        measure(kernelPath, kernel, true);
        measure(tabbedPath, tabbed, true);
    }
    std::filesystem::remove_all(dir);

    if (!holds(kernel, rows, rows + 2, "kernel layout") || kernel.single.Rows != rows ||
        !holds(tabbed, rows, rows + 1, "tabbed layout") || tabbed.single.Rows != rows)
        return 1;
    std::printf("kernel's layout: %ld rows x 10 columns, %.1f MB\n", rows, kernelSize / 1e6);
    std::printf("read and count lines: %8.3f s\n", kernel.count);
    std::printf("ReadPlt:              %8.3f s\n", kernel.read);
    std::printf("ratio:                %8.2f\n", kernel.read / kernel.count);
    std::printf("rows read by one thread: %5.3f s, ratio %.2f\n", kernel.oneThread, kernel.oneThread / kernel.count);
    std::printf("tabs, own widths, no units: %ld rows x 10 columns, %.1f MB\n", rows, tabbedSize / 1e6);
    std::printf("read and count lines: %8.3f s\n", tabbed.count);
    std::printf("ReadPlt:              %8.3f s\n", tabbed.read);
    std::printf("ratio:                %8.2f\n", tabbed.read / tabbed.count);
    std::printf("rows read by one thread: %5.3f s, ratio %.2f\n", tabbed.oneThread, tabbed.oneThread / tabbed.count);
    return 0;
}
