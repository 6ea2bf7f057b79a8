// Writing the run decks of a 9 999-run table of the example deck, two
// columns: the time per run deck over the first and over the last
// thousand runs, and the whole, each the median of five rounds.  A cost
// that grows with the runs shows as a last thousand slower than the first.
//
//   rundeck_bench [program directory]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "tables/rundeck.h"

namespace {

constexpr int Runs = 9999;
constexpr int Rounds = 5;

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dist = argc > 1 ? argv[1] : MVX_DIST_DIR_PATH;
    char pattern[] = "/tmp/rundeck_bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    const auto example = mvx::readFileBytes(dist + "/examples/EXAMPLE.DCK");
    if (!made || !example) {
        std::fprintf(stderr, "rundeck_bench: no temporary folder or no %s/examples/EXAMPLE.DCK\n", dist.c_str());
        return 1;
    }
    const std::string dir = made;
    const std::string deck = dir + "/EXAMPLE.DCK";
    mvx::writeFileAtomic(deck, *example);
    mvx::tables::TTable t = mvx::tables::NewTable(deck, Runs, {"POWER", "UA"});
    for (int r = 1; r <= Runs; ++r) {
        t.Columns[0].Values[static_cast<std::size_t>(r)] = r;
        t.Columns[1].Values[static_cast<std::size_t>(r)] = 0.1L * r;
    }

    std::vector<double> first, last, whole;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<Clock::time_point> at(Runs + 1);
        mvx::tables::TRunDeckIO io;
        io.Error = [](const std::string& text) { std::fprintf(stderr, "rundeck_bench: %s\n", text.c_str()); };
        io.Progress = [&at](int run, int) { at[static_cast<std::size_t>(run)] = Clock::now(); };
        at[0] = Clock::now();
        const mvx::tables::TRunDecks decks = mvx::tables::WriteTableDeck(t, io);
        if (decks.Failed || decks.written.size() != static_cast<std::size_t>(Runs))
            return 1;
        auto span = [&](int from, int to) { return std::chrono::duration<double>(at[to] - at[from]).count(); };
        first.push_back(span(0, 1000) / 1000);
        last.push_back(span(Runs - 1000, Runs) / 1000);
        whole.push_back(span(0, Runs));
        mvx::tables::DeleteRunDecks(decks.written);
    }
    std::printf("run decks of %d runs, median of %d rounds\n", Runs, Rounds);
    std::printf("first thousand: %.1f us per run deck\n", median(first) * 1e6);
    std::printf("last thousand:  %.1f us per run deck\n", median(last) * 1e6);
    std::printf("last / first:   %.2f\n", median(last) / median(first));
    std::printf("whole:          %.3f s\n", median(whole));
    mvx::removeFile(deck);
    rmdir(dir.c_str());
    return 0;
}
