// Reading a deck's constants: the tables' constants reader and the
// builder's deck reader on decks of tens of thousands of constants.
// Prints the median of several runs for each size.
//
//     deckconstants_bench [runs] [constants...]   (default 5 20000 40000 80000)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "inputforms/builderdeck.h"
#include "inputforms/deckconstants.h"

namespace {

struct Times {
    double wall = 0, cpu = 0;
};

// Medians of the wall-clock and the processor time: on a shared machine
// the second shows the cost apart from waiting for a processor.
template <typename F>
Times medianOf(int runs, F f)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        f();
        cpu.push_back(double(std::clock() - c0) / CLOCKS_PER_SEC);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// A deck of n constants in one block, a unit-less equation and its period.
std::string Deck(int n)
{
    std::string d = "CONSTANTS " + std::to_string(n) + "\r\n";
    for (int i = 0; i < n; ++i)
        d += "CONST_" + std::to_string(i) + " = " + std::to_string(i % 97) + ".5\r\n";
    d += "EQUATIONS 1\r\nY = CONST_0*TIME\r\nSIMULATION 0 1 1\r\nEND\r\n";
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {20000, 40000, 80000};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "deckconstants_bench";
    std::filesystem::create_directories(dir);
    for (const int n : sizes) {
        const std::string file = (dir / "BIG.DCK").string();
        std::ofstream(file, std::ios::binary) << Deck(n);
        std::size_t read = 0;
        const Times tables = medianOf(runs, [&] {
            const auto constants = mvx::forms::ReadDeckConstants(file);
            read = constants ? constants->size() : 0;
        });
        std::size_t kept = 0;
        const Times builder = medianOf(runs, [&] {
            mvx::forms::TBuilderModel m;
            mvx::forms::MakeDeck(file, m);
            kept = m.ConstList.size();
        });
        std::printf("%6d constants: constants reader %.3f s (cpu %.3f s, %zu read), builder's deck reader %.3f s "
                    "(cpu %.3f s, %zu read); medians of %d\n",
                    n, tables.wall, tables.cpu, read, builder.wall, builder.cpu, kept, runs);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
