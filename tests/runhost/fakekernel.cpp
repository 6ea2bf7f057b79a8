// A stand-in for the kernel library in run host process tests.  The deck is
// a list of "key value" lines that say what the kernel answers:
//   start 0 / stop 10 / step 1   the run period (TRunInfo 0, 1, 2)
//   online L R                   L and R online-plot curves (TRunInfo 5, 6, 18)
//   first N                      the status of the first call
//   fail K N                     status N from the K-th time step
//   nan K                        every curve is no number after the K-th step
// The curves are waves: left curve i around 20 + 10 i on 0..100, right
// curves around 0 on -1..1.
// Every call is appended to the file named by MVX_FAKE_KERNEL_LOG as
// "<status> <deck as received>".
#include "platform/core/textlines.h"
#include "tests/runhost/fakenames.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

struct Behaviour {
    double start = 0, stop = 0, step = 1;
    double left = 0, right = 0;
    std::int32_t first = 0;
    std::int32_t failAt = 0, failStatus = 0;
    std::int32_t nanAt = 0;
};

Behaviour behaviour;
std::int32_t steps = 0;

void logCall(std::int32_t status, const char* deck)
{
    const char* log = std::getenv("MVX_FAKE_KERNEL_LOG");
    if (!log)
        return;
    if (std::FILE* f = std::fopen(log, "ab")) {
        std::fprintf(f, "%d %s\n", int(status), deck);
        std::fclose(f);
    }
}

bool readDeck(const char* deck)
{
    const auto lines = mvx::readTextLines(deck);
    if (!lines)
        return false;
    behaviour = {};
    for (const std::string& line : *lines) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "start") in >> behaviour.start;
        else if (key == "stop") in >> behaviour.stop;
        else if (key == "step") in >> behaviour.step;
        else if (key == "online") in >> behaviour.left >> behaviour.right;
        else if (key == "first") in >> behaviour.first;
        else if (key == "fail") in >> behaviour.failAt >> behaviour.failStatus;
        else if (key == "nan") in >> behaviour.nanAt;
    }
    return true;
}

void fillValues(double* values)
{
    const int left = int(behaviour.left), all = int(behaviour.left + behaviour.right);
    for (int i = 0; i < all && i < 20; ++i) {
        const double wave = std::sin(steps / 10.0 + i);
        values[i] = steps == behaviour.nanAt ? std::nan("") : i < left ? 20 + 10 * i + 8 * wave : 0.8 * wave;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) void MORVEX(std::int32_t* status, double* info, double* values,
                                                              char* names, char* titles, char* deck)
{
    logCall(*status, deck);
    if (*status == 0) {
        if (!readDeck(deck)) {
            *status = 3;
            return;
        }
        steps = 0;
        info[0] = behaviour.start;
        info[1] = behaviour.stop;
        info[2] = behaviour.step;
        info[5] = behaviour.left;
        info[6] = behaviour.right;
        info[18] = behaviour.left + behaviour.right > 0 ? 0 : -1;
        info[7] = 0;
        info[8] = 100;
        info[9] = -1;
        info[10] = 1;
        info[14] = 1;
        info[15] = 5;
        fakeNamesAndTitles(names, titles);
        fillValues(values);
        *status = behaviour.first;
        return;
    }
    ++steps;
    fillValues(values);
    *status = steps == behaviour.failAt ? behaviour.failStatus : 0;
}
