/*
 * Reads project index files, resolves the names they give, and loads help files as reflowed text
 * that fits the help viewer's buffer. ReadProjectIndex reads the lines and hands them to
 * ParseProjectIndex, which turns each pair of lines into an entry, using ParseSpecLine for the
 * second line. LoadHelpFile reads at most one byte past the buffer and sorts the file into a kind.
 * For plain text it passes the lines to ReflowHelpLines, which sends each one through
 * AppendHelpLine and AppendCapped.
 */
#include "shell/projectindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace {

// Everything up to the first blank is taken out of S, the blank too; the
// whole of S when it has none.
std::string TakeWord(std::string& S)
{
    const std::size_t blank = S.find(' ');
    std::string word = S.substr(0, blank);
    S.erase(0, blank == std::string::npos ? S.size() : blank + 1);
    return word;
}

void AppendCapped(std::string& Text, const std::string& More)
{
    // One place is kept for the NUL, and the min keeps room at 0 rather than wrapping when Text is
    // already full; with Text at 59990 bytes, room is 9.
    const std::size_t room = HelpBufferSize - 1 - std::min(Text.size(), HelpBufferSize - 1);
    Text.append(More, 0, std::min(room, More.size()));
}

// Up to `limit` bytes of an open file; false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& out)
{
    char buf[8192];
    while (out.size() < limit) {
        // Each read asks only for what is left under limit, so out never grows past it.
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

myObject ParseSpecLine(std::string Line)
{
    myObject o;
    Line = mvx::trimLeft(Line);
    // Commas separate like blanks, so "A.PRJ,B.PIC HELP.TXT" yields three names; the help name is
    // the trimmed rest and may hold blanks.
    std::replace(Line.begin(), Line.end(), ',', ' ');
    o.ProjectFile = TakeWord(Line);
    Line = mvx::trimLeft(Line);
    o.PictureFile = TakeWord(Line);
    TrimBlanks(Line);
    o.HelpFile = Line;
    return o;
}

TProjectIndex ParseProjectIndex(const std::vector<std::string>& Lines)
{
    auto line = [&](std::size_t i) { return i < Lines.size() ? Lines[i] : std::string(); };
    TProjectIndex index;
    for (std::size_t i = 0; i < 3; ++i)
        index.Title[i] = line(i);
    // A pair is read before the end is tested, so there is always one.
    std::size_t i = 3;
    do {
        TIndexEntry e;
        e.Display = line(i);
        e.Files = ParseSpecLine(line(i + 1));
        index.Entries.push_back(std::move(e));
        i += 2;
    } while (i < Lines.size());
    return index;
}

std::optional<TProjectIndex> ReadProjectIndex(const std::string& IndexFile)
{
    if (!mvx::isReadableFile(IndexFile))
        return std::nullopt;
    const auto lines = mvx::readTextLines(IndexFile, mvx::kShortStrMax);
    if (!lines)
        return std::nullopt;
    return ParseProjectIndex(*lines);
}

std::string IndexRelativeName(const std::string& IndexFile, const std::string& Name)
{
    // A colon marks a drive, so such a name is returned unchanged.
    if (Name.empty() || Name.find(':') != std::string::npos || mvx::isRootedName(Name))
        return Name;
    return mvx::joinName(mvx::folderPart(IndexFile), Name);
}

void AppendHelpLine(std::string& Text, const std::string& Line)
{
    if (Line.empty()) {
        // Two line ends finish the paragraph and leave a blank line after it.
        AppendCapped(Text, "\r\n\r\n");
        return;
    }
    if (Line.front() == ' ')
        AppendCapped(Text, "\r\n");
    AppendCapped(Text, Line);
}

std::string ReflowHelpLines(const std::vector<std::string>& Lines)
{
    std::string text;
    for (const std::string& line : Lines) {
        // Lines run on, so a plain line gets one trailing blank and a line ending in "." gets two;
        // a line that already ends in a blank is left as it is.
        if (line.empty())
            AppendHelpLine(text, line);
        else if (line.back() == ' ')
            AppendHelpLine(text, line);
        else if (line.back() == '.')
            AppendHelpLine(text, line + "  ");
        else
            AppendHelpLine(text, line + " ");
    }
    return text;
}

THelpLoad LoadHelpFile(const std::string& HelpFileName)
{
    THelpLoad result;
    if (HelpFileName.empty())
        return result;
    const std::string path = mvx::resolvePath(HelpFileName);
    // Non-blocking, so a FIFO cannot hang us before fstat turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return result;
    struct stat st;
    std::string bytes;
    // Reading one byte past the buffer shows an oversized file without reading all of it.
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadUpTo(fd, HelpBufferSize + 1, bytes);
    ::close(fd);
    if (!ok)
        return result;

    // This signature is tested before the size, so such a file is always WinHelp, never TooLarge.
    if (bytes.compare(0, 2, "?_") == 0) {
        result.kind = THelpLoad::WinHelp;
        return result;
    }
    // The size as the file says, or as much as was read when it grew since.
    const std::uint64_t size = std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), bytes.size());
    if (size > HelpBufferSize) {
        result.kind = THelpLoad::TooLarge;
        result.size = size;
        return result;
    }
    result.kind = THelpLoad::Text;
    result.text = ReflowHelpLines(mvx::splitLines(bytes, mvx::kShortStrMax));
    return result;
}
