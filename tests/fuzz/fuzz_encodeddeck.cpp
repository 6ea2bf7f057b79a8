// The kernel on an encoded form's bytes, run as the run host runs a .QLX:
// the file is decoded whole and run, and its run (status, exchange buffers,
// after the start and one step) is the run of the same lines decoded here
// and written as a plain deck.  The decoding kept here: lines end at CR LF
// only, and byte i of a line (from 1) was shifted up by i - 242.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "kernel/deck.h"
#include "kernel/kernel.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::kernel;

namespace {

std::string decoded(std::string_view bytes)
{
    std::string out;
    std::size_t i = 1;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') {
            out += "\r\n";
            ++k;
            i = 1;
            continue;
        }
        out += static_cast<char>((static_cast<unsigned char>(bytes[k]) + 242 - i++) & 0xFF);
    }
    if (!bytes.empty() && !(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n"))
        out += "\r\n";
    return out;
}

struct Run {
    std::int32_t start = 0, step = 0;
    double info[kInfoCount] = {}, values[kValueCount] = {};
    char names[kValueCount * kNameWidth] = {}, titles[kTitlesSize] = {};
};

void run(const std::string& file, Run& r)
{
    char deckBuf[kDeckBufSize] = {};
    FUZZ_CHECK(file.size() < kDeckBufSize);
    std::memcpy(deckBuf, file.data(), file.size());
    Kernel kernel;
    kernel.call(&r.start, r.info, r.values, r.names, r.titles, deckBuf);
    if (r.start != 0)
        return;
    r.step = 1;
    kernel.call(&r.step, r.info, r.values, r.names, r.titles, nullptr);
}

// A file name that stays in the deck's folder, whatever its case.
bool bareName(const std::string& name)
{
    return name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string plain = decoded(fuzz::text(data, size));
    // The run writes where the deck says; only into the scratch folder.
    for (const Assignment& a : readDeck(plain).assignments)
        if (!bareName(a.file))
            return 0;
    fuzz::clearScratch();

    static Run encodedRun, plainRun;
    encodedRun = Run{};
    plainRun = Run{};
    run(fuzz::writeScratch("FUZZ.QLX", fuzz::text(data, size)), encodedRun);
    run(fuzz::writeScratch("FUZZ.DCK", plain), plainRun);
    FUZZ_CHECK(encodedRun.start == plainRun.start && encodedRun.step == plainRun.step);
    FUZZ_CHECK(std::memcmp(encodedRun.info, plainRun.info, sizeof plainRun.info) == 0);
    FUZZ_CHECK(std::memcmp(encodedRun.values, plainRun.values, sizeof plainRun.values) == 0);
    FUZZ_CHECK(std::memcmp(encodedRun.names, plainRun.names, sizeof plainRun.names) == 0);
    FUZZ_CHECK(std::memcmp(encodedRun.titles, plainRun.titles, sizeof plainRun.titles) == 0);
    return 0;
}
