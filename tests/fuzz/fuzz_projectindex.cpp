// Project index files and project help files: the index has its titles
// and at least one entry, the help text stays inside the viewer's buffer.
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "shell/projectindex.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// Two indexes match when they hold as many entries, the same three titles, and per entry the same
// display text and three file names.
bool sameIndex(const TProjectIndex& a, const TProjectIndex& b)
{
    if (a.Entries.size() != b.Entries.size())
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.Title[i] != b.Title[i])
            return false;
    for (std::size_t i = 0; i < a.Entries.size(); ++i) {
        const TIndexEntry& x = a.Entries[i];
        const TIndexEntry& y = b.Entries[i];
        if (x.Display != y.Display || x.Files.ProjectFile != y.Files.ProjectFile ||
            x.Files.PictureFile != y.Files.PictureFile || x.Files.HelpFile != y.Files.HelpFile)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::vector<std::string> lines = mvx::splitLines(bytes, mvx::kShortStrMax);

    const TProjectIndex index = ParseProjectIndex(lines);
    FUZZ_CHECK(!index.Entries.empty());
    // Lines after the first three pair into entries, an odd last line making one more, and fewer
    // than four lines still give one: 8 lines give (8 - 3 + 1) / 2 = 3, 4 lines give 1.
    const std::size_t pairs = lines.size() > 3 ? (lines.size() - 3 + 1) / 2 : 1;
    FUZZ_CHECK(index.Entries.size() == pairs);
    // One scratch file serves as the index read back below and later as the help file.
    const std::string file = fuzz::writeScratch("PROJECTS.IDX", bytes);
    for (const TIndexEntry& e : index.Entries) {
        FUZZ_CHECK(e.Files.ProjectFile.find(' ') == std::string::npos);
        FUZZ_CHECK(e.Files.PictureFile.find(' ') == std::string::npos);
        IndexRelativeName(file, e.Files.ProjectFile);
        IndexRelativeName(file, e.Files.PictureFile);
        IndexRelativeName(file, e.Files.HelpFile);
    }
    // Reading the index from disk must give what parsing the same lines gave.
    const auto fromFile = ReadProjectIndex(file);
    FUZZ_CHECK(fromFile.has_value());
    FUZZ_CHECK(sameIndex(*fromFile, index));

    // Reflowing all lines at once and appending them one at a time must both stay below the help
    // buffer's size.
    const std::string text = ReflowHelpLines(lines);
    FUZZ_CHECK(text.size() < HelpBufferSize);
    std::string appended;
    for (const std::string& line : lines) {
        AppendHelpLine(appended, line);
        FUZZ_CHECK(appended.size() < HelpBufferSize);
    }

    // The same bytes as a help file: the file written above.
    const THelpLoad help = LoadHelpFile(file);
    // A leading "?_" marks a WinHelp file whatever the size; only other files over the buffer size
    // are refused as too large, with their size reported, and the rest must load as the reflowed
    // text.
    if (bytes.substr(0, 2) == "?_") {
        FUZZ_CHECK(help.kind == THelpLoad::WinHelp);
    } else if (size > HelpBufferSize) {
        FUZZ_CHECK(help.kind == THelpLoad::TooLarge && help.size == size);
    } else {
        FUZZ_CHECK(help.kind == THelpLoad::Text);
        FUZZ_CHECK(help.text == text);
    }
    return 0;
}
