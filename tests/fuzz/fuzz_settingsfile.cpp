// MVXSHELL.DFT: whatever the decoder makes of the bytes, the writer takes
// it, and the written file reads back whole, to the same settings field by
// field, and writes back the same bytes.
#include <cstddef>
#include <cstdint>

#include "shell/settingsfile.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// Every field the file keeps (the link count is always written as 5).
void checkSameSettings(const TSettings& a, const TSettings& b)
{
    const TSetupOptions &x = a.SetupOptions, &y = b.SetupOptions;
    FUZZ_CHECK(x.UnitSystem == y.UnitSystem);
    FUZZ_CHECK(x.IncludeHeader == y.IncludeHeader);
    FUZZ_CHECK(x.IncludeSimCard == y.IncludeSimCard);
    FUZZ_CHECK(x.Use32Bit == y.Use32Bit);
    FUZZ_CHECK(a.ToolCommands == b.ToolCommands);
    FUZZ_CHECK(a.SetupPaths.ToolDirs == b.SetupPaths.ToolDirs);
    FUZZ_CHECK(b.SetupPaths.LinkCount == kDftLinkSlots);
    FUZZ_CHECK(a.SetupPaths.LinkApps == b.SetupPaths.LinkApps);
    FUZZ_CHECK(a.SetupPaths.reservedInts == b.SetupPaths.reservedInts);
    FUZZ_CHECK(a.SetupPaths.reservedBytes == b.SetupPaths.reservedBytes);
    FUZZ_CHECK(a.LinkBitmaps == b.LinkBitmaps);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TDftContents first = DecodeDFT(std::span(data, size));
    std::string refused;
    const auto bytes = EncodeDFT(first.Settings, &refused);
    FUZZ_CHECK(bytes.has_value());
    FUZZ_CHECK(bytes->size() == kDftSize);

    const TDftContents second = DecodeDFT(*bytes);
    FUZZ_CHECK(!second.damaged);
    checkSameSettings(first.Settings, second.Settings);
    const auto again = EncodeDFT(second.Settings);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *bytes);
    return 0;
}
