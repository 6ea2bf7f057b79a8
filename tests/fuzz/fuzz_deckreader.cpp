// The kernel on a deck's bytes, written as a deck file: status 0 reads it
// through the export, as the run host calls it, and when the deck is good
// one status 1 step follows.
// The status is one the run host knows, and it agrees with the deck errors.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/deck.h"
#include "kernel/errors.h"
#include "kernel/kernel.h"
#include "kernel/model.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::kernel;

namespace {

// A file name that stays in the deck's folder, whatever its case.
bool bareName(const std::string& name)
{
    return name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    fuzz::clearScratch();

    // The run writes files where the deck names them; this one may write
    // only into the scratch folder.  Any other deck is only read and built.
    const DeckPlace place{fuzz::scratchDir() + "/FUZZ.DCK", fuzz::scratchDir(), "FUZZ"};
    const Deck deck = readDeck(bytes);
    for (const Assignment& a : deck.assignments)
        if (!bareName(a.file)) {
            buildModel(deck, place);
            return 0;
        }

    const std::string file = fuzz::writeScratch("FUZZ.DCK", bytes);
    FUZZ_CHECK(file == place.deckFile && file.size() < kDeckBufSize);
    char deckBuf[kDeckBufSize] = {};
    std::memcpy(deckBuf, file.data(), file.size());
    double info[kInfoCount], values[kValueCount];
    char names[kValueCount * kNameWidth], titles[kTitlesSize];
    Kernel kernel;
    std::int32_t status = 0;
    kernel.call(&status, info, values, names, titles, deckBuf);
    // The reader's own errors are deck errors of the run.
    if (!deck.errors.empty())
        FUZZ_CHECK(status >= kDeckErrorBase + static_cast<std::int32_t>(deck.errors.size()));
    if (status > kDeckErrorBase)
        return 0;
    FUZZ_CHECK(status == 0 || status == kErrOutputFile || status == kErrNotFinite || status == kErrWrite);
    if (status != 0)
        return 0;

    FUZZ_CHECK(std::isfinite(info[kInfoStart]) && std::isfinite(info[kInfoStop]) && info[kInfoStep] > 0);
    FUZZ_CHECK(info[kInfoStop] >= info[kInfoStart]);
    if (info[kInfoOnline] == 0) {
        const double curves = info[kInfoLeftCount] + info[kInfoRightCount];
        FUZZ_CHECK(info[kInfoLeftCount] >= 0 && info[kInfoRightCount] >= 0 && curves >= 1 && curves <= kValueCount);
    }

    status = 1;
    kernel.call(&status, info, values, names, titles, nullptr);
    FUZZ_CHECK(status == 0 || status == kErrNotFinite || status == kErrWrite);
    return 0;
}
