// Run Table against starting the run host directly: a table of 50 runs of
// the example deck, run by the shell's Run Table (run decks written, the
// run host started and waited for once per run with /N, the run decks
// removed), and the same 50 run decks run one after the other by a bare
// process start and wait.  Both in the same process, in alternating order,
// best of three each; each run's output of Run Table must be the one its
// run deck gives directly.  Prints both times and their ratio.
//
//   runtable_bench [program directory]
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/mainwindow.h"
#include "bench/benchprocess.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tables/rundeck.h"
#include "tables/tablewindow.h"

namespace {

constexpr int Runs = 50;

std::string Bytes(const std::vector<std::uint8_t>& b)
{
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string dist = argc > 1 ? argv[1] : MVX_DIST_DIR_PATH;
    char pattern[] = "/tmp/runtable_bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::fprintf(stderr, "runtable_bench: no temporary folder\n");
        return 1;
    }
    const std::string dir = made;
    const auto example = mvx::readFileBytes(dist + "/examples/EXAMPLE.DCK");
    if (!example) {
        std::fprintf(stderr, "runtable_bench: no %s/examples/EXAMPLE.DCK\n", dist.c_str());
        return 1;
    }
    const std::string deck = dir + "/EXAMPLE.DCK";
    mvx::writeFileAtomic(deck, *example);
    mvx::tables::TTable t = mvx::tables::NewTable(deck, Runs, {"POWER"});
    for (int r = 1; r <= Runs; ++r)
        t.Columns[0].Values[static_cast<std::size_t>(r)] = r;
    const std::string table = dir + "/EXAMPLE.TBL";
    mvx::writeFileAtomic(table, Bytes(mvx::tables::EncodeTable(t, {})));

    TShellState start;
    start.ProgramDir = UpperStr(dist);
    TMVXSHELLFORM w(start);
    if (!w.FormCreate()) {
        std::fprintf(stderr, "runtable_bench: the shell did not start from %s\n", dist.c_str());
        return 1;
    }
    w.state().SetupPaths.ToolDirs[tdMORVEX] = dist;
    w.ReadaFile(table);
    if (!w.tableForm()) {
        std::fprintf(stderr, "runtable_bench: the table did not open\n");
        return 1;
    }
    const std::string host = mvx::programFileName(mvx::joinName(dist, "MORVEX32.exe"));

    // Each run's printer file, as the last variant left them.
    auto outputs = [&] {
        std::vector<std::string> out;
        for (int r = 1; r <= Runs; ++r)
            out.push_back(mvx::readFileBytes(dir + "/EXAMPLE" + mvx::tables::RunSuffix(r) + ".OUT").value_or(""));
        return out;
    };
    auto removeOutputs = [&] {
        for (const std::string& f : mvx::findFiles(dir, "EXAMPLE*.OUT"))
            mvx::removeFile(dir + "/" + f);
    };
    double shell = 1e30, direct = 1e30, writing = 1e30;
    std::vector<std::string> shellOut, directOut;
    auto runDirect = [&] {
        removeOutputs();
        const auto w0 = std::chrono::steady_clock::now();
        const mvx::tables::TRunDecks decks = w.tableForm()->WriteTableDeck();
        writing = std::min(writing, std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
        if (decks.Failed || decks.written.size() != static_cast<std::size_t>(Runs)) {
            std::fprintf(stderr, "runtable_bench: the run decks were not written\n");
            return false;
        }
        const auto d0 = std::chrono::steady_clock::now();
        for (const std::string& name : decks.written)
            if (bench::timeRun({host, mvx::resolvePath(name), "/N"}) < 0) {
                std::fprintf(stderr, "runtable_bench: %s failed on %s\n", host.c_str(), name.c_str());
                return false;
            }
        direct = std::min(direct, std::chrono::duration<double>(std::chrono::steady_clock::now() - d0).count());
        mvx::tables::DeleteRunDecks(decks.written);
        directOut = outputs();
        return true;
    };
    auto runShell = [&] {
        removeOutputs();
        const auto s0 = std::chrono::steady_clock::now();
        w.RunTable1Click();
        shell = std::min(shell, std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count());
        shellOut = outputs();
        return true;
    };
    // The order alternates, so neither variant always runs on a warm cache.
    for (int round = 0; round < 3; ++round)
        if (!(round % 2 ? runShell() && runDirect() : runDirect() && runShell()))
            return 1;
    // Run Table ran every run itself: each printer file is the one its run
    // deck gives when started directly, and the runs differ.
    for (int r = 0; r < Runs; ++r)
        if (shellOut[r].empty() || shellOut[r] != directOut[r] || (r > 0 && shellOut[r] == shellOut[r - 1])) {
            std::fprintf(stderr, "runtable_bench: Run Table did not write run %d's own output\n", r + 1);
            return 1;
        }
    std::printf("Run Table, %d runs:          %.3f s\n", Runs, shell);
    std::printf("direct starts, %d run decks: %.3f s\n", Runs, direct);
    std::printf("ratio:                        %.3f\n", shell / direct);
    std::printf("of which writing the run decks: %.3f s\n", writing);
    for (const std::string& f : mvx::findFiles(dir, "*"))
        mvx::removeFile(dir + "/" + f);
    rmdir(dir.c_str());
    return 0;
}
