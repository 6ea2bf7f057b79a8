// The online plot against a batch run of the same deck: 20 equations, and
// in the online deck an online plotter of all 20 on one page; 0.01 h steps
// from 0 to 1000 h are 100 001 steps.  Both run through MORVEX32 /N on the
// offscreen platform, each as a process of its own; prints both times and
// their ratio.
//
//   online_bench [program directory]
#include "bench/benchprocess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRepeats = 5;

std::string equations()
{
    std::string s = "EQUATIONS 20\r\n";
    char line[100];
    for (int i = 1; i <= 10; ++i) {
        std::snprintf(line, sizeof line, "W%d = %d*10 + 8*SIN(2*PI*(TIME - %g)/24)\r\n", i, i, 1.5 * (i - 1));
        s += line;
    }
    for (int i = 1; i <= 10; ++i) {
        std::snprintf(line, sizeof line, "T%d = MIN(100, %d*0.02*TIME)\r\n", i, i);
        s += line;
    }
    return s;
}

const char* const kOnlineUnit =
    "UNIT 1 TYPE 5 ONLINE\r\n"
    "PARAMETERS 8\r\n"
    "10 0 120 0 100 1 8 0\r\n"
    "INPUTS 20\r\n"
    "W1 W2 W3 W4 W5 W6 W7 W8 W9 W10\r\n"
    "T1 T2 T3 T4 T5 T6 T7 T8 T9 T10\r\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
    "TITLES Wave value | Tank level, %\r\n";

const char* const kSimulation = "SIMULATION 0 1000 0.01\r\nEND\r\n";

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const std::string dist = argc > 1 ? argv[1] : MVX_DIST_DIR_PATH;
    char folderTemplate[] = "/tmp/online-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    const std::string batchDeck = folder + "/BATCH.DCK", onlineDeck = folder + "/ONLINE.DCK";
    std::ofstream(batchDeck, std::ios::binary) << equations() << kSimulation;
    std::ofstream(onlineDeck, std::ios::binary) << equations() << kOnlineUnit << kSimulation;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string host = dist + "/MORVEX32";
    std::vector<double> batch, online;
    for (int i = 0; i < kRepeats; ++i) {
        batch.push_back(bench::timeRun({host, batchDeck, "/N"}));
        online.push_back(bench::timeRun({host, onlineDeck, "/N"}));
        if (batch.back() < 0 || online.back() < 0) {
            std::fprintf(stderr, "a run failed (batch %.3f s, online %.3f s)\n", batch.back(), online.back());
            fs::remove_all(folder);
            return 1;
        }
    }
    fs::remove_all(folder);

    const double b = bench::median(batch), o = bench::median(online);
    std::printf("deck: 20 equations, 100001 steps; online: 20 curves on one page; median of %d runs\n", kRepeats);
    std::printf("batch  (MORVEX32 /N) %8.3f s\n", b);
    std::printf("online (MORVEX32 /N) %8.3f s\n", o);
    std::printf("online to batch ratio %7.3f\n", o / b);
    return 0;
}
