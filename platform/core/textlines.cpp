/*
 * Reads and writes text files through POSIX calls. Every read opens through openRegular, which
 * turns away anything but a regular file, then takes the whole file, its first line, or its lines
 * one at a time; lines end in LF or CR LF and may be cut to a byte count. A save follows links,
 * writes a hidden temporary beside the target, flushes it and renames it over; a file with other
 * hard links, or a folder taking no temporary, gets an in-place rewrite instead.
 */
#include "platform/core/textlines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/core/filenames.h"

namespace mvx {

namespace {

// Reads errno at once, so a message has to be built before any close or unlink that may change it.
std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Loops over short writes and retries on EINTR; any other error returns false with errno as write
// left it.
bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Mode for the new file: the old file's, or what a plain create would give.
mode_t modeForTarget(const std::string& target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    // The mask can only be read by setting it, so it is set to 0 and restored at once; a mask of
    // 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string& folder)
{
    // Flushing the folder makes the rename itself durable; a folder that cannot be opened is
    // passed over.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// The file a name finally stands for: symbolic links are followed, so a
// save rewrites the real file and keeps the link.
std::string followLinks(std::string path)
{
    // At most 40 links are followed, so a loop of links stops; a relative target is joined to the
    // folder part of the link's own path.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        // readlink adds no terminator, and a result that fills the buffer may be cut short, so on
        // such a result or a failure the link is left unfollowed.
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return path;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : joinName(folderPart(path), link);
    }
    return path;
}

bool writeAllAt(int fd, std::string_view bytes)
{
    return lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes);
}

// Rewrites an existing file through its own inode, for a folder where no
// temporary file can be made or a file with other hard links.  The space is
// reserved before the first byte changes, and the old content is put back
// should the write fail all the same.
bool rewriteInPlace(const std::string& target, std::string_view bytes, std::string* error)
{
    const std::optional<std::string> old = readFileBytes(target);
    if (!old) {
        setError(error, errnoText("cannot read the file"));
        return false;
    }
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText("cannot open the file for writing"));
        return false;
    }
    const off_t oldSize = static_cast<off_t>(old->size());
    if (bytes.size() > old->size()) {
        const int rc = posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        // EOPNOTSUPP and EINVAL mean the file system cannot reserve space, and the write goes on
        // without it; any other failure trims the size back to the old one and fails.
        if (rc != 0 && rc != EOPNOTSUPP && rc != EINVAL) {
            errno = rc;
            setError(error, errnoText("cannot write"));
            if (ftruncate(fd, oldSize) != 0) {
                // The old bytes are all still there; only the size grew.
            }
            close(fd);
            return false;
        }
    }
    // Writes, then cuts to the new length for a shorter text, then flushes; on a failure the
    // message is taken first, so errno is the first failure's, and then an attempt writes the old
    // bytes and size back.
    if (!writeAllAt(fd, bytes) || ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0) {
        setError(error, errnoText("cannot write"));
        if (writeAllAt(fd, *old) && ftruncate(fd, oldSize) == 0)
            fsync(fd);
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        setError(error, errnoText("cannot close"));
        return false;
    }
    return true;
}

} // namespace

namespace {

// The same, with the error number that stands for it.
std::optional<std::string> notRegularKind(std::string_view path, int& number)
{
    struct stat st;
    number = EINVAL;
    // stat follows links: a name that does not exist yields no kind but leaves its errno in
    // number, and a loop of links is the only stat failure reported as a kind. Every other kind
    // but a folder (EISDIR) reports EINVAL.
    if (stat(std::string(path).c_str(), &st) != 0) {
        number = errno;
        return number == ELOOP ? std::optional<std::string>("a loop of symbolic links") : std::nullopt;
    }
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISDIR(st.st_mode)) {
        number = EISDIR;
        return "a folder";
    }
    if (S_ISFIFO(st.st_mode))
        return "a FIFO (named pipe)";
    if (S_ISCHR(st.st_mode))
        return "a character device";
    if (S_ISBLK(st.st_mode))
        return "a block device";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "a special file";
}

} // namespace

std::optional<std::string> notRegularFileKind(std::string_view path)
{
    int number = 0;
    return notRegularKind(path, number);
}

std::string notRegularFileText(std::string_view path, const std::string& kind)
{
    return displayName(path) + " is " + kind + ", not a regular file";
}

std::optional<std::string> notRegularFileMessage(std::string_view name)
{
    const std::string path = resolvePath(name);
    if (const std::optional<std::string> kind = notRegularFileKind(path))
        return "File " + notRegularFileText(path, *kind) + ".";
    return std::nullopt;
}

std::optional<std::string> unreadableFileMessage(std::string_view name)
{
    // A file that is not regular is reported first; a name stat cannot find gives no message;
    // otherwise a trial open decides, and its errno fills the message.
    if (std::optional<std::string> notRegular = notRegularFileMessage(name))
        return notRegular;
    const std::string path = resolvePath(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        close(fd);
        return std::nullopt;
    }
    return "File " + displayName(path) + " cannot be read: " + std::strerror(errno) + ".";
}

bool nextLine(std::string_view bytes, std::size_t& pos, std::string_view& line, std::size_t cut)
{
    // Advances pos past the LF; a CR is dropped only right before an LF, and the cut shortens the
    // line but not the step: "ab\r\ncd" gives "ab", then "cd", then false, and a trailing LF adds
    // no empty line.
    if (pos >= bytes.size())
        return false;
    std::size_t end = bytes.find('\n', pos);
    const std::size_t next = (end == std::string_view::npos) ? bytes.size() : end + 1;
    if (end == std::string_view::npos)
        end = bytes.size();
    else if (end > pos && bytes[end - 1] == '\r')
        --end;
    line = bytes.substr(pos, std::min(end - pos, cut));
    pos = next;
    return true;
}

std::vector<std::string> splitLines(std::string_view bytes, std::size_t cut)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::string_view line; nextLine(bytes, pos, line, cut);)
        lines.emplace_back(line);
    return lines;
}

std::string joinLinesCrlf(const std::vector<std::string>& lines)
{
    std::string out;
    // Every line, the last included, ends in CR LF; an empty vector gives an empty text.
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

namespace {

// Opens a regular file for reading; -1 for anything else.  Non-blocking, so
// a FIFO cannot hang us before fstat turns it away.
int openRegular(std::string_view path, struct stat& st)
{
    if (path.empty())
        return -1;
    const std::string name = resolvePath(path);
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads up to `size` bytes; -1 on a read error.
ssize_t readSome(int fd, char* buf, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buf, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

// The size is fstat's at the open; the caller owns the descriptor and closes it.
int openRegularFile(std::string_view path, std::uint64_t* size)
{
    struct stat st;
    const int fd = openRegular(path, st);
    if (fd >= 0 && size)
        *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

std::size_t readFileAt(int fd, std::uint64_t offset, void* out, std::size_t n, bool* failed)
{
    std::size_t done = 0;
    while (done < n) {
        // pread leaves the file offset untouched; a count short of n means the end of the file or
        // an error, and failed is only ever set, never cleared.
        const ssize_t got = ::pread(fd, static_cast<char*>(out) + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && failed)
            *failed = true;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::optional<std::string> readFileBytes(std::string_view path)
{
    struct stat st;
    const int fd = openRegular(path, st);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    // The reservation follows st_size, but reading goes on to the end of the file whatever its
    // size has become.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = readSome(fd, buf, sizeof buf);
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

std::string_view firstLine(std::string_view bytes, std::size_t cut)
{
    std::string_view line;
    forEachLine(
        bytes,
        [&](std::string_view l) {
            line = l;
            return false;
        },
        cut);
    return line;
}

std::optional<std::string> readFirstLine(std::string_view path, std::size_t cut, std::size_t block)
{
    struct stat st;
    const int fd = openRegular(path, st);
    if (fd < 0)
        return std::nullopt;
    // A CR LF just past the cut still has to be seen as the line end.
    const std::size_t want = cut >= kNoCut - 2 ? kNoCut : cut + 2;
    std::string head;
    char buf[4096];
    block = std::clamp<std::size_t>(block, 1, sizeof buf);
    // Reads block bytes at a time, at most 4096, until want bytes are in or a read holds an LF;
    // with cut 80, want is 82.
    while (head.size() < want) {
        const ssize_t n = readSome(fd, buf, std::min(block, want - head.size()));
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        head.append(buf, static_cast<std::size_t>(n));
        if (std::memchr(buf, '\n', static_cast<std::size_t>(n)))
            break;
    }
    close(fd);
    return std::string(firstLine(head, cut));
}

void forEachLine(std::string_view bytes, const TextLineVisitor& visit, std::size_t cut)
{
    std::size_t pos = 0;
    for (std::string_view line; nextLine(bytes, pos, line, cut);)
        if (!visit(line))
            return;
}

bool forEachFileLine(std::string_view path, const TextLineVisitor& visit, std::size_t cut)
{
    struct stat st;
    const int fd = openRegular(path, st);
    if (fd < 0)
        return false;
    // `line` holds the current line up to cut + 1 bytes, so a CR just past
    // the cut is still known to end the line.
    const std::size_t keep = cut == kNoCut ? kNoCut : cut + 1;
    std::string line;
    bool pending = false;   // bytes of an unfinished line were read
    bool going = true;
    // A CR is stripped only before an LF, so a last line without LF keeps its CR; the cut comes
    // after the strip: with cut 3, "abc\r\n" keeps "abc\r" (keep = 4) and emits "abc".
    auto emit = [&](bool ended) {
        std::string_view l = line;
        // Only a CR before the LF belongs to the line end.
        if (ended && !l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        going = visit(l.substr(0, std::min(l.size(), cut)));
        line.clear();
        pending = false;
    };
    std::vector<char> buf(std::size_t(1) << 16);
    bool ok = true;
    while (going) {
        const ssize_t n = readSome(fd, buf.data(), buf.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        std::string_view block(buf.data(), static_cast<std::size_t>(n));
        while (going && !block.empty()) {
            const std::size_t end = block.find('\n');
            const std::string_view part = block.substr(0, end);
            // Bytes past keep are dropped, yet the block is still scanned for the LF that ends the
            // line.
            if (line.size() < keep)
                line.append(part.substr(0, std::min(part.size(), keep - line.size())));
            pending = true;
            // No LF in the rest of the block: the line goes on in the next read.
            if (end == std::string_view::npos)
                break;
            emit(true);
            block.remove_prefix(end + 1);
        }
    }
    close(fd);
    // A last line without LF is emitted only if bytes of it were read, so a file ending in LF gets
    // no extra empty line; a read error or a visitor that stopped skips it.
    if (ok && going && pending)
        emit(false);
    // False only for an open or read failure, not when the visitor stops.
    return ok;
}

std::optional<std::vector<std::string>> readTextLines(std::string_view path, std::size_t cut)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return splitLines(*bytes, cut);
}

bool writeFileAtomic(std::string_view path, std::string_view bytes, std::string* error)
{
    if (path.empty()) {
        setError(error, "no file name");
        return false;
    }
    const std::string target = followLinks(resolvePath(path));
    // A device, a FIFO or a folder is never replaced by a file, nor written
    // into: the save is refused and nothing changes.
    int number = 0;
    if (const std::optional<std::string> kind = notRegularKind(target, number)) {
        setError(error, notRegularFileText(target, *kind));
        // errno carries the kind's number: EISDIR for a folder, ELOOP for a loop of links, EINVAL
        // for the other kinds.
        errno = number;
        return false;
    }
    const std::string folder = folderPart(target);
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // A rename would split the file from its other names.
    if (exists && existing.st_nlink > 1)
        return rewriteInPlace(target, bytes, error);
    // Hidden, and short enough for any file system's name limit.
    const std::string stem = fileNamePart(target).substr(0, 200);
    // A folder part of "" means the current folder, and "/" gets no extra slash: /home/u/notes.txt
    // gets /home/u/.notes.txt.XXXXXX in the same folder, so the rename never crosses file systems.
    std::string temp = folder.empty() ? std::string(".") : folder == "/" ? std::string() : folder;
    temp += "/.";
    temp += stem;
    temp += ".XXXXXX";

    // mkstemp replaces the X's and creates the file readable and writable by its owner only, hence
    // the fchmod below.
    const int fd = mkstemp(temp.data());
    if (fd < 0 && exists)
        return rewriteInPlace(target, bytes, error);
    if (fd < 0) {
        setError(error, errnoText("cannot create a temporary file"));
        return false;
    }
    // The message comes first, as close and unlink can change errno; the temporary is removed, and
    // the target is not touched.
    auto fail = [&](const char* what) {
        setError(error, errnoText(what));
        close(fd);
        unlink(temp.c_str());
        return false;
    };
    if (!writeAll(fd, bytes))
        return fail("cannot write");
    if (fchmod(fd, modeForTarget(target)) != 0)
        return fail("cannot set permissions");
    // Flushed before the rename, so the new name never points at unwritten data.
    if (fsync(fd) != 0)
        return fail("cannot flush");
    if (close(fd) != 0) {
        setError(error, errnoText("cannot close"));
        unlink(temp.c_str());
        return false;
    }
    // The rename swaps in the whole file at once; on a failure the old file stays and the
    // temporary is removed.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        setError(error, errnoText("cannot replace the file"));
        unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

bool writeTextLinesAtomic(std::string_view path, const std::vector<std::string>& lines, std::string* error)
{
    return writeFileAtomic(path, joinLinesCrlf(lines), error);
}

} // namespace mvx
