/*
 * Makes Windows-style names, with either separator and any case, work on POSIX. resolvePath is the
 * core: it splits a name into components and first tries the exact joined path. If that path does
 * not exist, resolveFrom walks the components depth first, trying the case variants that readdir
 * lists, under a shared budget of directory reads. The functions that touch the disk resolve the
 * name first, such as isReadableFile, findFiles, sameFile, setCurrentDir and removeFile. Helpers
 * such as fileNameStart, folderPart, baseName and fileExtension only split strings and treat '/'
 * and '\' alike.
 */
#include "platform/core/filenames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/core/text.h"

namespace mvx {

namespace {

bool isSep(char c)
{
    return c == '/' || c == '\\';
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

bool endsWithIgnoreCase(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && equalsIgnoreCase(s.substr(s.size() - tail.size()), tail);
}

// Runs of separators and trailing ones yield no empty parts: "a//b\" gives "a" and "b". A leading
// root is lost here, so resolvePath and absoluteName add "/" back.
std::vector<std::string_view> splitComponents(std::string_view name)
{
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < name.size()) {
        while (i < name.size() && isSep(name[i]))
            ++i;
        const std::size_t start = i;
        while (i < name.size() && !isSep(name[i]))
            ++i;
        if (i > start)
            parts.push_back(name.substr(start, i - start));
    }
    return parts;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool entryExists(const std::string& path)
{
    struct stat st;
    // lstat, so a dangling symbolic link still counts as an existing entry.
    return lstat(path.c_str(), &st) == 0;
}

std::string joinPath(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    // Avoids a doubled separator after the root "/".
    if (folder.back() == '/')
        return folder + std::string(name);
    return folder + "/" + std::string(name);
}

bool statResolved(std::string_view name, struct stat& st)
{
    if (name.empty())
        return false;
    const std::string path = resolvePath(name);
    return stat(path.c_str(), &st) == 0;
}

} // namespace

namespace {

// Directory reads one resolution may spend on trying other spellings, so a
// tree full of case twins cannot make it slow.
constexpr int kSpellingBudget = 64;

struct Resolution {
    std::string path;
    std::size_t matched = 0; // leading components found on disk
};

// Resolves parts[i..] below `out`.  At each component the exact spelling is
// tried first, then every other spelling of it in directory order; the first
// way that finds the whole name wins, else the one that found the most.
Resolution resolveFrom(const std::vector<std::string_view>& parts, std::size_t i, std::string out, int& budget)
{
    // The fallback path: the components not yet found, joined as given.
    auto rest = [&](std::string base, std::size_t from) {
        for (std::size_t k = from; k < parts.size(); ++k)
            base = joinPath(base, parts[k]);
        return base;
    };
    if (i == parts.size())
        return {out, i};
    const std::string_view comp = parts[i];
    // "." and ".." are passed through literally and count as matched.
    if (comp == "." || comp == "..")
        return resolveFrom(parts, i + 1, joinPath(out, comp), budget);

    // The starting best is the path with components from i on kept as given, which counts i
    // components matched.
    Resolution best{rest(out, i), i};
    auto tryEntry = [&](const std::string& entry) {
        Resolution r = resolveFrom(parts, i + 1, entry, budget);
        if (r.matched > best.matched)
            best = std::move(r);
        // Returns true to stop the search once the whole name has been resolved.
        return best.matched == parts.size();
    };
    const std::string exact = joinPath(out, comp);
    const bool exactExists = entryExists(exact);
    // The exact spelling goes first. The directory is read only when it is missing or cannot
    // resolve the rest, as with an empty RUNS/ beside a full runs/.
    if (exactExists && tryEntry(exact))
        return best;
    // The budget is shared by reference across the recursion; each directory read costs one, so a
    // single resolvePath reads at most 64 directories.
    if (budget <= 0)
        return best;
    --budget;
    DirHandle d(opendir(out.empty() ? "." : out.c_str()));
    if (!d)
        return best;
    std::vector<std::string> others;
    while (const dirent* e = readdir(d.get())) {
        const std::string_view entry = e->d_name;
        // The exact spelling is skipped, since it was already tried above.
        if (entry != comp && equalsIgnoreCase(entry, comp))
            others.emplace_back(entry);
    }
    // Closed before the recursion, so a deep name does not keep a directory handle open at each
    // level.
    d.reset();
    for (const std::string& other : others)
        if (tryEntry(joinPath(out, other)))
            break;
    return best;
}

} // namespace

std::string resolvePath(std::string_view name)
{
    if (name.empty())
        return {};
    const std::vector<std::string_view> parts = splitComponents(name);
    std::string exact = isSep(name.front()) ? "/" : "";
    for (const std::string_view comp : parts)
        exact = joinPath(exact, comp);
    // A name that exists as spelt is what the walk below would find, one
    // component at a time; one look-up settles it.
    if (entryExists(exact))
        return exact;
    int budget = kSpellingBudget;
    return resolveFrom(parts, 0, isSep(name.front()) ? "/" : "", budget).path;
}

bool isRootedName(std::string_view name)
{
    return !name.empty() && (isSep(name.front()) || (name.size() >= 2 && name[1] == ':'));
}

std::string absoluteName(std::string_view name, std::string_view base)
{
    if (name.empty())
        return {};
    const bool rooted = isRootedName(name);
    // A relative name starts from base. A drive-rooted name starts empty and keeps "C:" as its
    // first component: absoluteName("a/./b", "/home") gives "/home/a/b".
    std::string out = !rooted ? std::string(base) : isSep(name.front()) ? "/" : "";
    for (const std::string_view comp : splitComponents(name)) {
        // "." adds nothing; ".." stays, as a folder may be a link.
        if (comp != ".")
            out = joinPath(out, comp);
    }
    // When nothing was built (an empty base and a name of only "."), base is returned as is.
    return out.empty() ? std::string(base) : out;
}

std::string joinName(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    if (isSep(folder.back()))
        return std::string(folder) + std::string(name);
    return std::string(folder) + "/" + std::string(name);
}

bool sameFile(std::string_view a, std::string_view b)
{
    const std::string ra = resolvePath(a), rb = resolvePath(b);
    struct stat sa, sb;
    // The same device and inode means the same file even under different names or links. If either
    // stat fails, the two resolved strings are compared instead.
    if (stat(ra.c_str(), &sa) == 0 && stat(rb.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return ra == rb;
}

std::string displayName(std::string_view name)
{
    if (name.empty())
        return {};
    return absoluteName(resolvePath(name), currentDir());
}

std::string rootedUnderProgramDir(std::string_view name, std::string_view programDir)
{
    // The name is returned unchanged unless it is root-relative and nothing exists at the root
    // under it.
    if (name.empty() || !isSep(name.front()) || programDir.empty() || entryExists(resolvePath(name)))
        return std::string(name);
    std::size_t start = 0;
    while (start < name.size() && isSep(name[start]))
        ++start;
    // All leading separators are stripped first, so "\MVXWIN\Month1.dat" under "/opt/p" becomes
    // "/opt/p/MVXWIN\Month1.dat", which resolvePath then splits.
    const std::string under = joinPath(std::string(programDir), name.substr(start));
    return entryExists(resolvePath(under)) ? under : std::string(name);
}

std::string programFileName(std::string_view name)
{
    const std::size_t start = fileNameStart(name);
    for (const std::string_view ext : {".exe", ".dll"}) {
        // The file name must be longer than the extension, so a bare ".exe" is kept whole.
        if (name.size() - start > ext.size() && endsWithIgnoreCase(name, ext))
            return std::string(name.substr(0, name.size() - ext.size()));
    }
    return std::string(name);
}

std::string libraryFileName(std::string_view name)
{
    const std::size_t start = fileNameStart(name);
    std::string_view base = name.substr(start);
    if (base.size() > 4 && endsWithIgnoreCase(base, ".dll"))
        base.remove_suffix(4);
    // The folder part is kept with its separators: "dir\MVXLIB32.DLL" gives "dir\libMVXLIB32.so".
    return std::string(name.substr(0, start)) + "lib" + std::string(base) + ".so";
}

std::size_t fileNameStart(std::string_view name)
{
    for (std::size_t i = name.size(); i > 0; --i)
        if (isSep(name[i - 1]))
            return i;
    return 0;
}

std::string fileNamePart(std::string_view name)
{
    return std::string(name.substr(fileNameStart(name)));
}

std::string folderPart(std::string_view name)
{
    std::size_t end = fileNameStart(name);
    // Trailing separators are trimmed: "a//b" gives "a". For "/b" the end reaches 0, but a
    // separator was found, so "/" is returned.
    while (end > 0 && isSep(name[end - 1]))
        --end;
    if (end == 0)
        return fileNameStart(name) > 0 ? "/" : "";
    return std::string(name.substr(0, end));
}

std::string baseName(std::string_view name)
{
    const std::size_t start = fileNameStart(name);
    // The first dot of the last component; with no dot, npos keeps the whole name: "dir/a.b.c"
    // gives "dir/a".
    const std::size_t dot = name.find('.', start);
    return std::string(name.substr(0, dot));
}

std::string fileExtension(std::string_view name)
{
    const std::size_t start = fileNameStart(name);
    const std::size_t dot = name.rfind('.');
    // A dot that lies only in a folder, as in "a.d/b", does not count as an extension.
    if (dot == std::string_view::npos || dot < start)
        return {};
    return std::string(name.substr(dot));
}

std::string upperExtension(std::string_view name)
{
    return upperAscii(fileExtension(name).substr(0, 4));
}

bool isReadableFile(std::string_view name)
{
    // stat first, so a FIFO or a device is never opened at all.
    struct stat st;
    if (!statResolved(name, st) || !S_ISREG(st.st_mode))
        return false;
    const std::string path = resolvePath(name);
    // O_NONBLOCK keeps the open from waiting if the entry was swapped for a FIFO after the stat.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // It may have been replaced between the two looks.
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

bool isDirectory(std::string_view name)
{
    struct stat st;
    return statResolved(name, st) && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> fileSize(std::string_view name)
{
    struct stat st;
    if (!statResolved(name, st) || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::vector<std::string> findFiles(std::string_view folder, std::string_view pattern)
{
    std::vector<std::string> names;
    const std::string dir = folder.empty() ? std::string(".") : resolvePath(folder);
    DirHandle d(opendir(dir.c_str()));
    if (!d)
        return names;
    while (const dirent* e = readdir(d.get())) {
        const std::string_view entry = e->d_name;
        if (entry == "." || entry == ".." || !wildcardMatch(pattern, entry))
            continue;
        struct stat st;
        // stat follows links, so a link to a regular file is listed. Folders and other types are
        // dropped.
        if (stat(joinPath(dir, entry).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(entry);
    }
    return names;
}

bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    // Greedy match with backtracking to the last "*": linear in practice,
    // never exponential.
    std::size_t p = 0, n = 0;
    // starP is the position of the last '*' seen, and starN is where in the name that star began
    // absorbing characters.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // A mismatch after a star lets the star take one more character: "*.DCK" against
            // "a.b.dck" fails at "b", then retries from the second dot and matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty remainder, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool setCurrentDir(std::string_view name)
{
    if (name.empty())
        return false;
    return chdir(resolvePath(name).c_str()) == 0;
}

std::string currentDir()
{
    std::string buf(PATH_MAX, '\0');
    // Starts at PATH_MAX and doubles while getcwd reports ERANGE; any other error gives an empty
    // string.
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return {};
        buf.resize(buf.size() * 2);
    }
    // Cut at the terminating NUL that getcwd wrote.
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

bool removeFile(std::string_view name)
{
    if (name.empty())
        return false;
    return unlink(resolvePath(name).c_str()) == 0;
}

} // namespace mvx
