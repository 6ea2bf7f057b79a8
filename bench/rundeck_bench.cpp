// Writing the run decks of 9 999-run tables of the example deck: one of two
// columns, and one of the most columns a table has (100: the example's six
// constants and 94 more the deck defines).  For each, the time per run
// deck over the first and over the last thousand runs, and the whole, each
// the median of five rounds.  A cost that grows with the runs shows as a
// last thousand slower than the first; the whole of the 100-column table
// is the wait before its first run starts.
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
constexpr int ManyColumns = 100;

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The example deck with its six constants and as many more as make
// `columns` in all; the names of all of them.
std::string WithConstants(const std::string& example, int columns, std::vector<std::string>& names)
{
    names = {"MASS", "CP", "UA", "TAMB", "POWER", "TSTART"};
    std::string extra;
    for (int k = static_cast<int>(names.size()) + 1; k <= columns; ++k) {
        names.push_back("EXTRA" + std::to_string(k));
        extra += names.back() + " = " + std::to_string(k) + "\r\n";
    }
    std::string deck = example;
    const std::size_t at = deck.find("CONSTANTS 6");
    const std::size_t line = deck.find('\n', at);
    if (at == std::string::npos || line == std::string::npos)
        return {};
    deck.replace(at, line - at, "CONSTANTS " + std::to_string(columns) + "\r");
    const std::size_t after = deck.find("TSTART = ", line);
    const std::size_t end = deck.find('\n', after);
    if (after == std::string::npos || end == std::string::npos)
        return {};
    deck.insert(end + 1, extra);
    return deck;
}

bool Measure(const std::string& dir, const std::string& name, const std::string& text,
             const std::vector<std::string>& columns)
{
    const std::string deck = dir + "/" + name;
    mvx::writeFileAtomic(deck, text);
    mvx::tables::TTable t = mvx::tables::NewTable(deck, Runs, columns);
    for (std::size_t k = 0; k < t.Columns.size(); ++k)
        for (int r = 1; r <= Runs; ++r)
            t.Columns[k].Values[static_cast<std::size_t>(r)] = (0.1L + static_cast<long double>(k)) * r;

    std::vector<double> first, last, whole;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<Clock::time_point> at(Runs + 1);
        mvx::tables::TRunDeckIO io;
        io.Error = [](const std::string& e) { std::fprintf(stderr, "rundeck_bench: %s\n", e.c_str()); };
        io.Progress = [&at](int run, int) { at[static_cast<std::size_t>(run)] = Clock::now(); };
        at[0] = Clock::now();
        const mvx::tables::TRunDecks decks = mvx::tables::WriteTableDeck(t, io);
        if (decks.Failed || decks.written.size() != static_cast<std::size_t>(Runs))
            return false;
        auto span = [&](int from, int to) { return std::chrono::duration<double>(at[to] - at[from]).count(); };
        first.push_back(span(0, 1000) / 1000);
        last.push_back(span(Runs - 1000, Runs) / 1000);
        whole.push_back(span(0, Runs));
        mvx::tables::DeleteRunDecks(decks.written);
    }
    std::printf("%zu columns, %d runs, median of %d rounds\n", columns.size(), Runs, Rounds);
    std::printf("  first thousand: %.1f us per run deck\n", median(first) * 1e6);
    std::printf("  last thousand:  %.1f us per run deck\n", median(last) * 1e6);
    std::printf("  last / first:   %.2f\n", median(last) / median(first));
    std::printf("  whole:          %.3f s\n", median(whole));
    mvx::removeFile(deck);
    return true;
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
    std::vector<std::string> many;
    const std::string wide = WithConstants(*example, ManyColumns, many);
    const bool ok = !wide.empty() && Measure(dir, "EXAMPLE.DCK", *example, {"POWER", "UA"}) &&
                    Measure(dir, "WIDE.DCK", wide, many);
    rmdir(dir.c_str());
    return ok ? 0 : 1;
}
