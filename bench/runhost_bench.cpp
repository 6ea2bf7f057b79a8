// The run host against a bare driver: both run the same deck, of 100 000
// and of 1 000 000 steps, through the same kernel, each as a process of its
// own; the bare driver makes the same calls with no window.  Prints both
// times and their ratio: of the whole process, and of the span from the
// first kernel call to the end of the last, which leaves out the fixed
// cost of starting Qt.
//
//   runhost_bench [program directory]
//
// Built a second time with RUNHOST_BENCH_PROBE, this file is the probe: a
// library in the kernel's place that passes each call on to the kernel
// named by MVX_BENCH_KERNEL and, when it is unloaded, writes the number of
// calls and their span to MVX_BENCH_PROBE_OUT.
#ifdef RUNHOST_BENCH_PROBE

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using MorvexProc = void (*)(std::int32_t*, double*, double*, char*, char*, char*);

MorvexProc kernel = nullptr;
long calls = 0;
std::chrono::steady_clock::time_point first, firstStep, last;

MorvexProc loadKernel()
{
    const char* path = std::getenv("MVX_BENCH_KERNEL");
    void* handle = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    return handle ? reinterpret_cast<MorvexProc>(dlsym(handle, "MORVEX")) : nullptr;
}

__attribute__((destructor)) void report()
{
    const char* out = std::getenv("MVX_BENCH_PROBE_OUT");
    if (!out || calls == 0)
        return;
    if (std::FILE* f = std::fopen(out, "w")) {
        using seconds = std::chrono::duration<double>;
        std::fprintf(f, "%ld %.9f %.9f\n", calls, seconds(last - first).count(), seconds(last - firstStep).count());
        std::fclose(f);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) void MORVEX(std::int32_t* status, double* info, double* values,
                                                              char* names, char* titles, char* deck)
{
    if (calls == 0) {
        kernel = loadKernel();
        first = std::chrono::steady_clock::now();
    } else if (calls == 1) {
        firstStep = std::chrono::steady_clock::now();
    }
    ++calls;
    if (!kernel) {
        *status = 10;
        return;
    }
    kernel(status, info, values, names, titles, deck);
    last = std::chrono::steady_clock::now();
}

#else

#include "bench/benchprocess.h"
#include "runhost/kernel.h"
#include "runhost/runarith.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Two tanks warmed and cooled in turn: a few equations, two integrators and
// a printer every 0.1 h, in 0.01 h steps; the SIMULATION line follows.
const char* const kDeck =
    "CONSTANTS 3\r\n"
    "UA = 0.1\r\n"
    "TAMB = 10\r\n"
    "POWER = 8\r\n"
    "EQUATIONS 4\r\n"
    "QHEAT = POWER*(1+SIN(2*PI*TIME/24))/2\r\n"
    "QLOSS = UA*([1,1]-TAMB)\r\n"
    "QLINK = 0.05*([1,1]-[1,2])\r\n"
    "DT1 = (QHEAT-QLOSS-QLINK)*3600/(500*4.19)\r\n"
    "UNIT 1 TYPE 1 TANKS\r\n"
    "INPUTS 2\r\n"
    "DT1 QLINK\r\n"
    "0 0\r\n"
    "DERIVATIVES 2\r\n"
    "15 15\r\n"
    "UNIT 2 TYPE 2 PRINTER\r\n"
    "PARAMETERS 2\r\n"
    "0.1 0\r\n"
    "INPUTS 4\r\n"
    "1,1 1,2 QHEAT QLOSS\r\n"
    "0 0 0 0\r\n";

struct DeckRun {
    const char* steps;        // as printed
    const char* simulation;   // its SIMULATION line
    int repeats;
};

// 0 to 999.99 h and 0 to 9999.99 h.
const DeckRun kRuns[] = {
    {"100000", "SIMULATION 0 999.99 0.01\r\n", 9},
    {"1000000", "SIMULATION 0 9999.99 0.01\r\n", 3},
};

// The bare driver: the calls the run host makes, and nothing else.
int bareDriver(const char* library, const char* deck)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "cannot load %s\n", library);
        return 2;
    }
    auto entry = reinterpret_cast<runhost::MorvexProc>(dlsym(handle, "MORVEX"));
    if (!entry)
        return 2;
    runhost::Kernel kernel;
    kernel.entry = entry;
    if (!runhost::setDeck(kernel.run, deck))
        return 2;
    const runhost::InitResult init = runhost::InitKernel(kernel);
    if (init.status != 0 || !init.descriptionError.empty())
        return 1;
    for (std::int32_t step = 1; step <= kernel.run.NumSteps; ++step)
        if (kernel.call(1) != 0)
            return 1;
    dlclose(handle);
    return 0;
}

struct Timing {
    double wall = -1;    // the whole process
    double calls = -1;   // first kernel call to the end of the last
    double steps = -1;   // first time step to the end of the last
    long count = 0;
};

// Runs a process to its end and reads what the probe wrote.
Timing timeProcess(std::vector<std::string> args, const std::string& probeOut)
{
    std::filesystem::remove(probeOut);
    Timing t;
    t.wall = bench::timeRun(std::move(args));
    std::ifstream in(probeOut);
    if (t.wall >= 0 && !(in >> t.count >> t.calls >> t.steps))
        t.wall = -1;
    return t;
}

std::string selfPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return bareDriver(argv[2], argv[3]);

    namespace fs = std::filesystem;
    const std::string dist = argc > 1 ? argv[1] : MVX_DIST_DIR_PATH;
    char folderTemplate[] = "/tmp/runhost-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    // The run host loads whatever library sits beside it: here the probe.
    const std::string host = folder + "/MORVEX32";
    const std::string probe = folder + "/libMVXLIB32.so";
    const std::string deck = folder + "/BENCH.DCK";
    const std::string probeOut = folder + "/probe.txt";
    std::error_code ec;
    fs::copy_file(dist + "/MORVEX32", host, ec);
    if (!ec)
        fs::copy_file(RUNHOST_BENCH_PROBE_PATH, probe, ec);
    if (ec) {
        std::fprintf(stderr, "cannot set up %s: %s\n", folder.c_str(), ec.message().c_str());
        fs::remove_all(folder);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("MVX_BENCH_KERNEL", (dist + "/libMVXLIB32.so").c_str(), 1);
    setenv("MVX_BENCH_PROBE_OUT", probeOut.c_str(), 1);

    for (const DeckRun& run : kRuns) {
        std::ofstream(deck, std::ios::binary | std::ios::trunc) << kDeck << run.simulation << "END\r\n";
        std::vector<double> bareWall, bareCalls, bareSteps, hostWall, hostCalls, hostSteps;
        long bareCount = 0, hostCount = 0;
        for (int i = 0; i < run.repeats; ++i) {
            const Timing bare = timeProcess({selfPath(), "--bare", probe, deck}, probeOut);
            const Timing withHost = timeProcess({host, deck, "/N"}, probeOut);
            if (bare.wall < 0 || withHost.wall < 0) {
                std::fprintf(stderr, "a run failed (bare driver %.3f s, run host %.3f s)\n", bare.wall, withHost.wall);
                fs::remove_all(folder);
                return 1;
            }
            bareWall.push_back(bare.wall);
            bareCalls.push_back(bare.calls);
            hostWall.push_back(withHost.wall);
            hostCalls.push_back(withHost.calls);
            bareSteps.push_back(bare.steps);
            hostSteps.push_back(withHost.steps);
            bareCount = bare.count;
            hostCount = withHost.count;
        }
        using bench::median;
        std::printf("deck: 4 equations, 2 integrated states, a printer every 10 steps, %s steps\n", run.steps);
        std::printf("kernel calls: bare driver %ld, run host %ld; median of %d runs\n", bareCount, hostCount,
                    run.repeats);
        std::printf("%-30s %12s %12s %8s\n", "", "bare driver", "MORVEX32 /N", "ratio");
        const double bw = median(bareWall), hw = median(hostWall), bc = median(bareCalls), hc = median(hostCalls);
        std::printf("%-30s %10.3f s %10.3f s %8.3f\n", "whole process", bw, hw, hw / bw);
        std::printf("%-30s %10.3f s %10.3f s %8.3f\n", "first to last kernel call", bc, hc, hc / bc);
        const double bs = median(bareSteps), hs = median(hostSteps);
        std::printf("%-30s %10.3f s %10.3f s %8.3f\n\n", "first to last time step", bs, hs, hs / bs);
    }
    fs::remove_all(folder);
    return 0;
}
#endif
