#include "platform/core/lineindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/core/filenames.h"

namespace mvx {

// ---------------------------------------------------------------- LineIndex

void LineIndex::append(const char* data, std::size_t size)
{
    if (finished_)
        return;
    const char* p = data;
    const char* const end = data + size;
    while (p < end) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!nl)
            break;
        const char* q = static_cast<const char*>(nl) + 1;
        const std::uint64_t start = size_ + static_cast<std::uint64_t>(q - data);
        longest_ = std::max(longest_, start - starts_.back());
        starts_.push_back(start);
        p = q;
    }
    size_ += size;
}

void LineIndex::finish()
{
    if (finished_)
        return;
    if (size_ > starts_.back()) {
        longest_ = std::max(longest_, size_ - starts_.back());
        starts_.push_back(size_);
    }
    finished_ = true;
}

void LineIndex::clear()
{
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    size_ = 0;
    longest_ = 0;
    finished_ = false;
}

LineIndex LineIndex::build(std::string_view bytes)
{
    LineIndex index;
    index.append(bytes);
    index.finish();
    return index;
}

std::size_t LineIndex::lineAt(std::uint64_t offset) const
{
    const std::size_t count = lineCount();
    if (count == 0)
        return 0;
    const auto it = std::upper_bound(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(count), offset);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

std::string_view withoutLineEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
    }
    return line;
}

// ----------------------------------------------------------------- LineFile

LineFile::~LineFile()
{
    close();
}

bool LineFile::open(std::string_view name)
{
    close();
    const std::string path = resolvePath(name);
    // Non-blocking so that a FIFO given by name cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    constexpr std::size_t blockSize = std::size_t(1) << 20;
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    for (;;) {
        const ssize_t n = ::read(fd, block.get(), blockSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            index_.clear();
            return false;
        }
        if (n == 0)
            break;
        index_.append(block.get(), static_cast<std::size_t>(n));
    }
    index_.finish();
    fd_ = fd;
    return true;
}

void LineFile::openBytes(std::string bytes)
{
    close();
    bytes_ = std::move(bytes);
    inMemory_ = true;
    index_.append(bytes_);
    index_.finish();
}

void LineFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    inMemory_ = false;
    bytes_.clear();
    bytes_.shrink_to_fit();
    index_.clear();
}

std::string LineFile::readRange(std::uint64_t from, std::uint64_t to) const
{
    std::string out;
    if (inMemory_) {
        if (from < to && from < bytes_.size())
            out = bytes_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        return out;
    }
    if (fd_ < 0 || to <= from)
        return out;
    out.resize(static_cast<std::size_t>(to - from));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

std::string LineFile::line(std::size_t i, std::size_t maxBytes) const
{
    if (i >= lineCount())
        return {};
    const std::uint64_t from = index_.lineStart(i);
    const std::uint64_t to = index_.lineStart(i + 1);
    // Past maxBytes + 2 the cut lies before any line end.
    if (maxBytes < to - from && to - from - maxBytes > 2)
        return readRange(from, from + maxBytes);
    std::string bytes = readRange(from, to);
    bytes.resize(std::min(withoutLineEnd(bytes).size(), maxBytes));
    return bytes;
}

std::vector<std::string> LineFile::lines(std::size_t first, std::size_t count) const
{
    std::vector<std::string> out;
    const std::size_t total = lineCount();
    if (first >= total)
        return out;
    count = std::min(count, total - first);
    out.reserve(count);
    forEachLine(first, false, [&](std::size_t i, std::string_view text) {
        if (i >= first + count)
            return false;
        out.emplace_back(text);
        return true;
    });
    return out;
}

bool LineFile::forEachLine(std::size_t first, bool backward, const LineVisitor& visit,
                           std::size_t blockBytes) const
{
    const std::size_t count = lineCount();
    if (first >= count)
        return true;
    blockBytes = std::max<std::size_t>(blockBytes, 1);
    auto startOf = [&](std::size_t k) { return index_.lineStart(k); };

    // Visits lines [lo, hi) of one block read from the file.
    auto visitBlock = [&](std::size_t lo, std::size_t hi) {
        const std::uint64_t base = startOf(lo);
        const std::string bytes = readRange(base, startOf(hi));
        auto text = [&](std::size_t k) {
            const std::uint64_t a = startOf(k) - base;
            const std::uint64_t b = startOf(k + 1) - base;
            if (a >= bytes.size())
                return std::string_view{};   // the file got shorter
            const std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(b, bytes.size()) - a);
            return withoutLineEnd(std::string_view(bytes).substr(static_cast<std::size_t>(a), len));
        };
        if (!backward) {
            for (std::size_t k = lo; k < hi; ++k)
                if (!visit(k, text(k)))
                    return false;
        } else {
            for (std::size_t k = hi; k-- > lo;)
                if (!visit(k, text(k)))
                    return false;
        }
        return true;
    };

    if (!backward) {
        std::size_t i = first;
        while (i < count) {
            // The lines that end within the block; at least one.
            const std::uint64_t blockEnd = startOf(i) + blockBytes;
            std::size_t j = blockEnd >= index_.size() ? count : index_.lineAt(blockEnd);
            j = std::max(j, i + 1);
            if (!visitBlock(i, j))
                return false;
            i = j;
        }
    } else {
        std::size_t hi = first + 1;
        while (hi > 0) {
            // The lines that start within the block; at least one.
            const std::uint64_t end = startOf(hi);
            std::size_t lo = 0;
            if (end > blockBytes) {
                const std::uint64_t blockStart = end - blockBytes;
                lo = index_.lineAt(blockStart);
                if (startOf(lo) < blockStart)
                    ++lo;
            }
            lo = std::min(lo, hi - 1);
            if (!visitBlock(lo, hi))
                return false;
            hi = lo;
        }
    }
    return true;
}

// ----------------------------------------------------------------- Matching

namespace {

constexpr std::array<unsigned char, 256> makeUpperTable()
{
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<unsigned char>(c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7)
            t[c] = static_cast<unsigned char>(c - 32);
    t[0x9A] = 0x8A;
    t[0x9C] = 0x8C;
    t[0x9E] = 0x8E;
    t[0xFF] = 0x9F;
    return t;
}

constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

} // namespace

unsigned char upperCp1252(unsigned char c)
{
    return kUpper[c];
}

bool isWordByte(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return true;
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

LineMatcher::LineMatcher(LineSearch s) : s_(std::move(s))
{
    if (!s_.matchCase)
        for (char& c : s_.text)
            c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
}

std::string_view LineMatcher::prepare(std::string_view line)
{
    if (s_.matchCase)
        return line;
    folded_.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
        folded_[i] = static_cast<char>(kUpper[static_cast<unsigned char>(line[i])]);
    return folded_;
}

bool LineMatcher::wordAt(std::string_view line, std::size_t pos) const
{
    const std::size_t end = pos + s_.text.size();
    const bool startOk = pos == 0 || !isWordByte(static_cast<unsigned char>(line[pos - 1]));
    const bool endOk = end >= line.size() || !isWordByte(static_cast<unsigned char>(line[end]));
    return startOk && endOk;
}

std::size_t LineMatcher::find(std::string_view line, std::size_t from)
{
    const std::size_t n = s_.text.size();
    if (n == 0 || from > line.size() || line.size() - from < n)
        return std::string_view::npos;
    const std::string_view v = prepare(line);
    for (std::size_t p = v.find(s_.text, from); p != std::string_view::npos; p = v.find(s_.text, p + 1))
        if (!s_.wholeWord || wordAt(line, p))
            return p;
    return std::string_view::npos;
}

std::size_t LineMatcher::findBackward(std::string_view line, std::size_t limit)
{
    const std::size_t n = s_.text.size();
    limit = std::min(limit, line.size());
    if (n == 0 || n > limit)
        return std::string_view::npos;
    const std::string_view v = prepare(line);
    for (std::size_t p = v.rfind(s_.text, limit - n); p != std::string_view::npos;
         p = p == 0 ? std::string_view::npos : v.rfind(s_.text, p - 1))
        if (!s_.wholeWord || wordAt(line, p))
            return p;
    return std::string_view::npos;
}

// ------------------------------------------------------------- Display text

std::string expandTabs(std::string_view line, int tabSize, std::size_t maxColumns)
{
    const std::size_t tab = static_cast<std::size_t>(std::max(tabSize, 1));
    std::string out;
    out.reserve(std::min(line.size(), maxColumns));
    for (char c : line) {
        if (out.size() >= maxColumns)
            break;
        if (c == '\t')
            out.append(tab - out.size() % tab, ' ');
        else
            out += c;
    }
    if (out.size() > maxColumns)
        out.resize(maxColumns);
    return out;
}

std::size_t columnOfByte(std::string_view line, std::size_t pos, int tabSize)
{
    const std::size_t tab = static_cast<std::size_t>(std::max(tabSize, 1));
    std::size_t col = 0;
    const std::size_t n = std::min(pos, line.size());
    for (std::size_t i = 0; i < n; ++i)
        col = line[i] == '\t' ? (col / tab + 1) * tab : col + 1;
    return col + (pos - n);
}

std::size_t byteOfColumn(std::string_view line, std::size_t col, int tabSize)
{
    const std::size_t tab = static_cast<std::size_t>(std::max(tabSize, 1));
    std::size_t c = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::size_t next = line[i] == '\t' ? (c / tab + 1) * tab : c + 1;
        if (col < next)
            return (col - c) * 2 < next - c ? i : i + 1;
        c = next;
    }
    return line.size();
}

} // namespace mvx
