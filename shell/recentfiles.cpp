#include "shell/recentfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/filenames.h"
#include "platform/core/lineindex.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace {

// The last `limit` bytes of a regular file, from the start of the first
// line that begins within them.
std::optional<std::string> ReadTail(const std::string& fileName, std::size_t limit)
{
    // One byte before the tail as well: when it ends a line, the line that
    // starts the tail is whole.
    std::optional<FilePart> tail = ReadFilePart(fileName, limit + 1, true);
    if (!tail)
        return std::nullopt;
    std::string& bytes = tail->bytes;
    if (bytes.size() > limit) {
        // A line cut by the start of the tail is no name.
        const std::size_t nl = bytes.find('\n');
        bytes.erase(0, nl == std::string::npos ? bytes.size() : nl + 1);
    }
    return std::move(bytes);
}

bool SameRecentName(const std::string& a, const std::string& b)
{
    return UpperStr(a) == UpperStr(b);
}

void EraseRecentName(std::vector<std::string>& names, const std::string& Name)
{
    std::erase_if(names, [&](const std::string& n) { return SameRecentName(n, Name); });
}

} // namespace

std::vector<std::string> LoadRecentFiles(const std::string& fileName)
{
    const auto bytes = ReadTail(fileName, RecentFilesTailBytes);
    return bytes ? RecentFilesFromBytes(*bytes) : std::vector<std::string>{};
}

std::vector<std::string> RecentFilesFromBytes(std::string_view bytes)
{
    // From the end: the newest names are last.
    std::vector<std::string> names;
    while (!bytes.empty() && names.size() < MaxRecentFiles) {
        // The line runs from the LF before its own line end.
        const std::size_t end = bytes.size() - (bytes.back() == '\n' ? 1 : 0);
        const std::size_t nl = end == 0 ? std::string_view::npos : bytes.rfind('\n', end - 1);
        const std::size_t from = nl == std::string_view::npos ? 0 : nl + 1;
        std::string line(mvx::withoutLineEnd(bytes.substr(from)));
        bytes = bytes.substr(0, from);
        if (!line.empty())
            names.push_back(std::move(line));
    }
    std::reverse(names.begin(), names.end());
    return names;
}

std::string RecentFilesBytes(const std::vector<std::string>& names)
{
    return mvx::joinLinesCrlf(names);
}

bool SaveRecentFiles(const std::string& fileName, const std::vector<std::string>& names,
                     std::string* error)
{
    return mvx::writeFileAtomic(fileName, RecentFilesBytes(names), error);
}

void AddRecentFile(std::vector<std::string>& names, const std::string& Name)
{
    EraseRecentName(names, Name);
    if (Name.size() > 3) {
        names.push_back(Name);
        while (names.size() > MaxRecentFiles)
            names.erase(names.begin());
    }
}

std::string RecentEntryCaption(int number, const std::string& name)
{
    return IntStr(number) + ". " + name;
}

std::string RecentEntryProblem(const std::string& name)
{
    if (mvx::isDirectory(name))
        return name + " is a folder, not a file";
    struct stat st;
    if (::stat(mvx::resolvePath(name).c_str(), &st) == 0)
        return name + " is not a regular file";
    return name + " no longer exists";
}

void RecentFilesSession::open(const std::string& Name)
{
    if (Name.size() <= 3) {
        drop(Name);
        return;
    }
    EraseRecentName(dropped, Name);
    AddRecentFile(opened, Name);
}

void RecentFilesSession::drop(const std::string& Name)
{
    EraseRecentName(opened, Name);
    EraseRecentName(dropped, Name);
    dropped.push_back(Name);
}

std::vector<std::string> RecentFilesSession::merge(std::vector<std::string> onDisk) const
{
    for (const std::string& name : dropped)
        EraseRecentName(onDisk, name);
    for (const std::string& name : opened)
        AddRecentFile(onDisk, name);
    while (onDisk.size() > MaxRecentFiles)
        onDisk.erase(onDisk.begin());
    return onDisk;
}
