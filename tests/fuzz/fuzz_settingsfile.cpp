// MVXSHELL.DFT: whatever the decoder makes of the bytes, the writer takes
// it, and the written file reads back whole and writes back the same bytes.
#include <cstddef>
#include <cstdint>

#include "shell/settingsfile.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TDftContents first = DecodeDFT(std::span(data, size));
    std::string refused;
    const auto bytes = EncodeDFT(first.Settings, &refused);
    FUZZ_CHECK(bytes.has_value());
    FUZZ_CHECK(bytes->size() == kDftSize);

    const TDftContents second = DecodeDFT(*bytes);
    FUZZ_CHECK(!second.damaged);
    const auto again = EncodeDFT(second.Settings);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *bytes);
    return 0;
}
