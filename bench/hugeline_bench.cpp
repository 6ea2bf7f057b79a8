// The run host on decks of one huge line, each run as `MORVEX32 deck /N`
// on the offscreen platform (the error report goes to standard error):
//   nul:     1 GB of NUL bytes without a line end
//   comment: one comment line of 200 MB
//   small:   a deck of one line, the peak every run has anyway
// Prints, as medians of the runs: the time, the peak resident memory of
// the process and what it is above the small deck's, and the size of the
// listing.  Target: at most 64 MB above the small deck, a listing that
// grows with the deck (not with the square of its line).
// Then a deck whose run fails at its fourth step, from a copy of the
// program directory whose message catalogue err.txt is the shipped one, or
// 1 GB with the entry at its head, or 1 GB with the entry at its end.
// Target: the same peak whatever the catalogue's size.
//
//   hugeline_bench [program directory] [runs]
#include "bench/benchprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Figures {
    double seconds = -1;
    double peakMb = -1;
    int code = -1;
};

// Runs the run host to its end; its time, peak memory and exit code.
Figures runHost(const std::string& program, const std::string& deck)
{
    std::vector<std::string> args = {program, deck, "/N"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
            f.code = WEXITSTATUS(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return f;
}

bool makeNulDeck(const std::string& path, off_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A sparse file reads as NUL bytes.
    const bool ok = fd >= 0 && ftruncate(fd, size) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

bool makeCommentDeck(const std::string& path, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "* ";
    const std::string block(1 << 20, 'c');
    for (std::size_t done = 2; done < size; done += block.size())
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
    out << "\r\n";
    return static_cast<bool>(out);
}

// A copy of the program directory, its files linked, with the catalogue
// `err.txt`: `before` bytes of lines that hold no entry, the shipped
// catalogue, then `after` bytes of them.
bool makeProgramDir(const std::string& dist, const std::string& copy, std::uint64_t before, std::uint64_t after)
{
    std::error_code ec;
    std::filesystem::remove_all(copy, ec);
    using std::filesystem::copy_options;
    std::filesystem::copy(dist, copy, copy_options::recursive | copy_options::create_hard_links, ec);
    if (ec) {   // another file system: copied
        std::filesystem::remove_all(copy, ec);
        std::filesystem::copy(dist, copy, copy_options::recursive, ec);
    }
    if (ec)
        return false;
    std::ifstream shippedIn(dist + "/err.txt", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(shippedIn)), std::istreambuf_iterator<char>());
    std::filesystem::remove(copy + "/err.txt", ec);
    std::ofstream out(copy + "/err.txt", std::ios::binary | std::ios::trunc);
    std::string block;
    while (block.size() < (1u << 20))
        block += "Not an entry: a line of the catalogue that no lookup wants to see.\r\n";
    const auto filler = [&](std::uint64_t bytes) {
        for (std::uint64_t done = 0; done < bytes; done += block.size())
            out.write(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), bytes - done)));
    };
    filler(before);
    out << shipped;
    filler(after);
    return static_cast<bool>(out);
}

void catalogueCases(const std::string& dist, const std::string& dir, int runs)
{
    const std::string deck = dir + "/DIV.DCK";
    std::ofstream(deck, std::ios::binary) << "EQUATIONS 1\r\nX = 1/(TIME-3)\r\nSIMULATION 0 10 1\r\nEND\r\n";
    const std::uint64_t gb = std::uint64_t(1) << 30;
    const struct {
        const char* name;
        std::uint64_t before, after;
    } cases[] = {{"shipped", 0, 0}, {"entry at the head of 1 GB", 0, gb}, {"entry at the end of 1 GB", gb, 0}};
    std::printf("run-time error 6, by the catalogue of the program directory:\n");
    double shippedPeak = -1;
    for (const auto& c : cases) {
        const std::string copy = dir + "/dist";
        if (!makeProgramDir(dist, copy, c.before, c.after)) {
            std::printf("  %-26s the program directory cannot be copied\n", c.name);
            continue;
        }
        std::vector<double> seconds, peaks;
        int code = -1;
        for (int k = 0; k < runs; ++k) {
            const Figures f = runHost(copy + "/MORVEX32", deck);
            seconds.push_back(f.seconds);
            peaks.push_back(f.peakMb);
            code = f.code;
        }
        const double peak = bench::median(peaks);
        if (shippedPeak < 0)
            shippedPeak = peak;
        std::printf("  %-26s exit %d  time %7.2f s  peak %7.1f MB (%+7.1f MB over the shipped one)\n", c.name, code,
                    bench::median(seconds), peak, peak - shippedPeak);
        std::filesystem::remove_all(copy);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dist = argc > 1 ? argv[1] : MVX_DIST_DIR_PATH;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string program = dist + "/MORVEX32";
    const char* base = std::getenv("HUGELINE_BENCH_DIR");
    const std::string dir = std::string(base ? base : "/tmp") + "/hugeline-bench";
    std::filesystem::create_directories(dir);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("MVX_DIALOG_SCRIPT");

    struct Case {
        const char* name;
        std::string deck;
        bool made;
    };
    std::vector<Case> cases = {
        {"small", dir + "/SMALL.DCK", false},
        {"nul", dir + "/NUL.DCK", false},
        {"comment", dir + "/COMMENT.DCK", false},
    };
    {
        std::ofstream(cases[0].deck, std::ios::binary) << "SIMULATION 0 1 1\r\n";
        cases[0].made = true;
    }
    cases[1].made = makeNulDeck(cases[1].deck, off_t(1) << 30);
    cases[2].made = makeCommentDeck(cases[2].deck, std::size_t(200) << 20);

    std::printf("hugeline_bench: %s, %d runs each, medians\n", program.c_str(), runs);
    double smallPeak = -1;
    for (const Case& c : cases) {
        if (!c.made) {
            std::printf("%-8s cannot be written\n", c.name);
            continue;
        }
        std::vector<double> seconds, peaks;
        int code = -1;
        for (int k = 0; k < runs; ++k) {
            const Figures f = runHost(program, c.deck);
            seconds.push_back(f.seconds);
            peaks.push_back(f.peakMb);
            code = f.code;
        }
        const std::string listing = c.deck.substr(0, c.deck.size() - 4) + ".LST";
        std::error_code ec;
        const auto listed = std::filesystem::file_size(listing, ec);
        const double deckMb = static_cast<double>(std::filesystem::file_size(c.deck, ec)) / 1048576.0;
        const double peak = bench::median(peaks);
        if (smallPeak < 0)
            smallPeak = peak;
        std::printf("%-8s deck %8.1f MB  exit %d  time %7.2f s  peak %7.1f MB (%+7.1f MB over small)  listing %8.1f MB\n",
                    c.name, deckMb, code, bench::median(seconds), peak, peak - smallPeak,
                    ec ? -1.0 : static_cast<double>(listed) / 1048576.0);
    }
    catalogueCases(dist, dir, runs);
    std::filesystem::remove_all(dir);
    return 0;
}
