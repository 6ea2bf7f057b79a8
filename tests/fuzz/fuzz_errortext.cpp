// The message catalogue err.txt: a lookup of any number gives at most 255
// characters, none without its key, and the error box text stays within
// its 100.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "runhost/errortext.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// The numbers to look up: the kernel's own, the edges, and the first one
// the catalogue names itself, so that the fuzzer can steer the key.
std::vector<std::int32_t> numbersToTry(std::string_view bytes)
{
    std::vector<std::int32_t> numbers{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 100, 999, 1000, 1001, 1002,
                                      -1, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()};
    const std::size_t at = bytes.find("error");
    if (at != std::string_view::npos) {
        std::int32_t n = 0;
        const char* first = bytes.data() + at + 5;
        const auto [end, ec] = std::from_chars(first, bytes.data() + bytes.size(), n);
        if (ec == std::errc() && end != first)
            numbers.push_back(n);
    }
    return numbers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    for (const std::int32_t n : numbersToTry(bytes)) {
        const std::string text = runhost::catalogueText(n, bytes);
        FUZZ_CHECK(text.size() <= runhost::kCatalogueTextMax);
        FUZZ_CHECK(text.empty() || bytes.find(runhost::errorKey(n)) != std::string_view::npos);
        const runhost::ErrorBox box = runhost::composeErrorBox(n, text);
        FUZZ_CHECK(!box.caption.empty());
        FUZZ_CHECK(box.text.size() <= runhost::kBoxTextMax);
    }
    return 0;
}
