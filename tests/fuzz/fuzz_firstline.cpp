// The dispatcher's first-line read: the bytes as a file, read by
// `readFirstLine`'s own loop in reads of 1 to 64 bytes or the program's
// 4096, to a cut of 255 or one the first byte chooses.  The line is the
// first of the lines the whole-text reader gives, cut, and the *QELDAR test
// of what the program reads is the test of that line.
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "shell/filedispatch.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::string file = fuzz::writeScratch("FIRST.DCK", bytes);
    const std::uint8_t pick = size ? data[0] : 0;
    const std::size_t block = pick & 0x40 ? 4096 : 1 + (pick & 0x3F);
    const std::size_t cut = pick & 0x80 ? mvx::kShortStrMax : pick & 0x3F;

    const auto lines = mvx::splitLines(bytes);
    std::string expected = lines.empty() ? std::string() : lines.front();
    if (expected.size() > cut)
        expected.resize(cut);
    const std::optional<std::string> line = mvx::readFirstLine(file, cut, block);
    FUZZ_CHECK(line.has_value());
    FUZZ_CHECK(*line == expected);
    FUZZ_CHECK(mvx::firstLine(bytes, cut) == expected);

    // What the program reads to choose a window.
    const std::optional<std::string> shown = mvx::readFirstLine(file);
    FUZZ_CHECK(shown && IsQeldarFirstLine(*shown) ==
                            IsQeldarFirstLine(lines.empty() ? std::string() : lines.front().substr(0, mvx::kShortStrMax)));
    return 0;
}
