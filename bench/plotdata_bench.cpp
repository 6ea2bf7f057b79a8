// Reading a plot-data file of 1 000 000 rows by 10 columns into the column
// store, against reading the same file and counting its lines; and the
// same reading with its rows read by one thread.
//   plotdata_bench [rows]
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

} // namespace

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "plotdata_bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "BENCH.PLT").string();
    if (!mvx::writeFileAtomic(path, makeFile(rows))) {
        std::fprintf(stderr, "plotdata_bench: cannot write %s\n", path.c_str());
        return 1;
    }
    const auto size = std::filesystem::file_size(path);

    // The two are timed in turn, so that whatever else the machine does
    // falls on both alike; the best of each counts.
    long lines = 0;
    mvx::plot::PlotColumns store;
    double count = 1e30;
    double read = 1e30;
    // The same reading with the rows read by one thread, for comparison.
    mvx::plot::PlotColumns single;
    double oneThread = 1e30;
    for (int i = 0; i < 5; ++i) {
        count = std::min(count, bestOf(1, [&] {
            const std::optional<std::string> bytes = mvx::readFileBytes(path);
            lines = 0;
            for (const char* p = bytes->data();
                 (p = static_cast<const char*>(std::memchr(p, '\n', bytes->data() + bytes->size() - p))); ++p)
                ++lines;
        }));
        store = {};  // the last run's columns are given back before the clock starts
        read = std::min(read, bestOf(1, [&] { mvx::plot::ReadPlt(path, store); }));
        single = {};
        oneThread = std::min(oneThread, bestOf(1, [&] {
            single = mvx::plot::ParsePlt(*mvx::readFileBytes(path), std::numeric_limits<std::size_t>::max());
        }));
    }
    std::filesystem::remove_all(dir);

    if (store.Rows != rows || store.Columns != 10 || lines != rows + 2 || single.Rows != rows) {
        std::fprintf(stderr, "plotdata_bench: read %d rows of %d columns, counted %ld lines\n", store.Rows,
                     store.Columns, lines);
        return 1;
    }
    std::printf("plot-data file: %ld rows x 10 columns, %.1f MB\n", rows, size / 1e6);
    std::printf("read and count lines: %8.3f s\n", count);
    std::printf("ReadPlt:              %8.3f s\n", read);
    std::printf("ratio:                %8.2f\n", read / count);
    std::printf("rows read by one thread: %5.3f s, ratio %.2f\n", oneThread, oneThread / count);
    return 0;
}
