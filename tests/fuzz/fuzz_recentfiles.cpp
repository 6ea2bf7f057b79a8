// MVXSHELL.FNL: the names read are the last 8 of the file's non-empty
// lines, whole; the list kept from them saves and loads back unchanged,
// and a shell's session merged into it keeps at most 8 names, its own newest.
// The file the shell loads, read from its last 64 KB: the bytes before a
// name as long as puts the start of those 64 KB where the first byte says;
// the names are the lines that begin within them.
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "shell/recentfiles.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// The last 8 non-empty lines that begin at or after `from`.
std::vector<std::string> namesFrom(std::string_view file, std::size_t from)
{
    std::vector<std::string> names;
    for (std::size_t start = 0; start < file.size();) {
        std::size_t end = file.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? file.size() : end + 1;
        if (end == std::string_view::npos)
            end = file.size();
        else if (end > start && file[end - 1] == '\r')
            --end;
        if (start >= from && end > start)
            names.emplace_back(file.substr(start, end - start));
        start = next;
    }
    if (names.size() > MaxRecentFiles)
        names.erase(names.begin(), names.end() - MaxRecentFiles);
    return names;
}

void checkTailRead(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::size_t into = size == 0 ? 0 : data[0] % (size + 1);
    // A name after the bytes, as long as puts the start of the last 64 KB
    // at `into` (empty lines would name nothing, but cost a loop each).
    // One buffer for every input, as a fresh 64 KB string costs more.
    static std::string file;
    file.assign(bytes);
    if (size - into < RecentFilesTailBytes) {
        file += '\n';
        file.append(RecentFilesTailBytes - (size - into) - 1, 'x');
    }
    const std::size_t from = file.size() > RecentFilesTailBytes ? file.size() - RecentFilesTailBytes : 0;
    FUZZ_CHECK(LoadRecentFiles(fuzz::writeScratch("MVXSHELL.FNL", file)) == namesFrom(file, from));
}

} // namespace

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

    checkTailRead(data, size);
    return 0;
}
