// MVXSHELL.FNL: the names read are the last 8 of the file's non-empty
// lines, whole; the list kept from them saves and loads back unchanged,
// and a shell's session merged into it keeps at most 8 names, its own newest.
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "shell/recentfiles.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::vector<std::string> names = RecentFilesFromBytes(bytes);

    std::vector<std::string> expected;
    for (std::string& line : mvx::splitLines(bytes))
        if (!line.empty())
            expected.push_back(std::move(line));
    if (expected.size() > MaxRecentFiles)
        expected.erase(expected.begin(), expected.end() - MaxRecentFiles);
    FUZZ_CHECK(names == expected);

    std::vector<std::string> kept;
    for (const std::string& n : names)
        AddRecentFile(kept, n);
    FUZZ_CHECK(kept.size() <= MaxRecentFiles);
    for (const std::string& n : kept)
        FUZZ_CHECK(n.size() > 3);
    for (std::size_t i = 0; i < kept.size(); ++i)
        RecentEntryCaption(static_cast<int>(i) + 1, kept[i]);

    FUZZ_CHECK(RecentFilesFromBytes(RecentFilesBytes(kept)) == kept);

    // The names read, opened and dropped in turns by another shell.
    RecentFilesSession session;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (data[i % size] & 1)
            session.open(names[i]);
        else
            session.drop(names[i]);
    }
    const std::vector<std::string> merged = session.merge(kept);
    FUZZ_CHECK(merged.size() <= MaxRecentFiles);
    if (!session.opened.empty() && session.opened.back().size() > 3)
        FUZZ_CHECK(!merged.empty() && merged.back() == session.opened.back());
    for (const std::string& gone : session.dropped)
        for (const std::string& n : merged)
            FUZZ_CHECK(UpperStr(n) != UpperStr(gone));
    return 0;
}
