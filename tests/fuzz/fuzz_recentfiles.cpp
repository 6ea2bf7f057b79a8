// MVXSHELL.FNL: the names read are the file's non-empty lines, cut to 255;
// the list kept from them saves and loads back unchanged.
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "shell/recentfiles.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::vector<std::string> names = RecentFilesFromBytes(bytes);

    std::vector<std::string> expected;
    for (std::string& line : mvx::splitLines(bytes, mvx::kShortStrMax))
        if (!line.empty())
            expected.push_back(std::move(line));
    FUZZ_CHECK(names == expected);

    std::vector<std::string> kept;
    for (const std::string& n : names)
        AddRecentFile(kept, n);
    FUZZ_CHECK(kept.size() <= MaxRecentFiles);
    for (const std::string& n : kept)
        FUZZ_CHECK(n.size() > 3 && n.size() <= mvx::kShortStrMax);
    for (std::size_t i = 0; i < kept.size(); ++i)
        RecentEntryCaption(static_cast<int>(i) + 1, kept[i]);

    FUZZ_CHECK(RecentFilesFromBytes(RecentFilesBytes(kept)) == kept);
    return 0;
}
