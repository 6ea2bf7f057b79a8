// The dispatcher's first-line read: the line is the first of the lines the
// whole-text reader gives, cut to 255 characters, and the *QELDAR test of
// it is the test of that line.
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "shell/filedispatch.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::string_view line = mvx::firstLine(bytes, mvx::kShortStrMax);
    FUZZ_CHECK(line.size() <= mvx::kShortStrMax);
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    FUZZ_CHECK(line.data() == bytes.data() || line.empty());

    const auto lines = mvx::splitLines(bytes, mvx::kShortStrMax);
    const std::string expected = lines.empty() ? std::string() : lines.front();
    FUZZ_CHECK(line == expected);
    FUZZ_CHECK(IsQeldarFirstLine(std::string(line)) == IsQeldarFirstLine(expected));
    return 0;
}
