// The kernel on a deck file: status 0 reads it as the run host would call
// it, and when the deck is good one status 1 step follows.  The status is
// one the run host knows, and it agrees with the deck errors.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/deck.h"
#include "kernel/errors.h"
#include "kernel/kernel.h"
#include "kernel/model.h"
#include "platform/core/filenames.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::kernel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    fuzz::clearScratch();
    const std::string deckFile = fuzz::writeScratch("FUZZ.DCK", bytes);

    // The run writes files where the deck names them; this one may write
    // only into the scratch folder.
    const DeckPlace place{deckFile, fuzz::scratchDir(), "FUZZ"};
    const Deck deck = readDeck(bytes);
    const auto model = buildModel(deck, place);
    for (const UnitModel& u : model->units)
        if (!u.file.empty() && mvx::folderPart(u.file) != fuzz::scratchDir())
            return 0;

    std::int32_t status = 0;
    double info[kInfoCount], values[kValueCount];
    char names[kValueCount * kNameWidth], titles[kTitlesSize], deckBuf[kDeckBufSize] = {};
    FUZZ_CHECK(deckFile.size() < kDeckBufSize);
    std::memcpy(deckBuf, deckFile.data(), deckFile.size());

    Kernel kernel;
    kernel.call(&status, info, values, names, titles, deckBuf);
    if (!model->errors.empty()) {
        FUZZ_CHECK(status == kDeckErrorBase + static_cast<std::int32_t>(model->errors.size()));
        return 0;
    }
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
    kernel.call(&status, info, values, names, titles, deckBuf);
    FUZZ_CHECK(status == 0 || status == kErrNotFinite || status == kErrWrite);
    return 0;
}
