#include "platform/core/lineindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"

namespace mvx {

// ---------------------------------------------------------------- LineIndex

LineIndex::LineIndex(Spacing spacing) : spacing_(spacing)
{
    spacing_.lines = std::max<std::uint32_t>(spacing_.lines, 1);
    spacing_.bytes = std::max<std::uint32_t>(spacing_.bytes, 1);
}

inline void LineIndex::lineEnd(std::uint64_t next)
{
    longest_ = std::max(longest_, next - lineStart_);
    lineStart_ = next;
    ++lineEnds_;
    if (lineEnds_ - lastMark_.line >= spacing_.lines || next - lastMark_.offset >= spacing_.bytes) {
        lastMark_ = {lineEnds_, next};
        marks_.push_back(lastMark_);
    }
}

namespace {

// The line ends of whole 64-byte pieces of `data`, a bit for each LF, each
// handed to `onLf` with its offset; returns the bytes scanned.  A file of
// empty lines so costs no more than a call for every line would.
#if defined(__x86_64__)
template <class OnLf>
__attribute__((target("avx2"))) std::size_t ScanLineEndsAvx2(const char* data, std::size_t size, OnLf&& onLf)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
        const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)));
        const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)));
        for (std::uint64_t mask = lo | static_cast<std::uint64_t>(hi) << 32; mask != 0; mask &= mask - 1)
            onLf(i + static_cast<std::size_t>(std::countr_zero(mask)));
    }
    return i;
}

template <class OnLf>
std::size_t ScanLineEndsSse2(const char* data, std::size_t size, OnLf&& onLf)
{
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * k));
            const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
            mask |= static_cast<std::uint64_t>(bits) << (16 * k);
        }
        for (; mask != 0; mask &= mask - 1)
            onLf(i + static_cast<std::size_t>(std::countr_zero(mask)));
    }
    return i;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

void LineIndex::append(const char* data, std::size_t size)
{
    if (finished_)
        return;
    const auto onLf = [this, base = size_](std::size_t at) { lineEnd(base + at + 1); };
    std::size_t i = 0;
#if defined(__x86_64__)
    i = kHasAvx2 ? ScanLineEndsAvx2(data, size, onLf) : ScanLineEndsSse2(data, size, onLf);
#endif
    while (i < size) {
        const void* nl = std::memchr(data + i, '\n', size - i);
        if (!nl)
            break;
        i = static_cast<std::size_t>(static_cast<const char*>(nl) - data);
        onLf(i++);
    }
    size_ += size;
}

void LineIndex::finish()
{
    if (finished_)
        return;
    lineCount_ = lineEnds_;
    if (size_ > lineStart_) {
        longest_ = std::max(longest_, size_ - lineStart_);
        ++lineCount_;
    }
    finished_ = true;
}

void LineIndex::clear()
{
    *this = LineIndex(spacing_);
}

LineIndex LineIndex::build(std::string_view bytes, Spacing spacing)
{
    LineIndex index(spacing);
    index.append(bytes);
    index.finish();
    return index;
}

LineIndex::Mark LineIndex::markForLine(std::uint64_t i) const
{
    const auto it = std::upper_bound(marks_.begin(), marks_.end(), i,
                                     [](std::uint64_t v, const Mark& m) { return v < m.line; });
    return *std::prev(it);
}

LineIndex::Mark LineIndex::markForOffset(std::uint64_t offset) const
{
    const auto it = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                     [](std::uint64_t v, const Mark& m) { return v < m.offset; });
    return *std::prev(it);
}

std::size_t LineIndex::memoryBytes() const
{
    // libstdc++ keeps a deque in blocks of 512 bytes, with a map of one
    // pointer a block.
    constexpr std::size_t block = 512;
    const std::size_t blocks = marks_.size() * sizeof(Mark) / block + 1;
    return blocks * (block + sizeof(void*));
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

namespace {

// What a look-up reads at a time: a mark's spacing of bytes fits in a few.
constexpr std::size_t kScanBytes = 16 * 1024;

} // namespace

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

    // The descriptor is closed on every way out, a failure to allocate too.
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    constexpr std::size_t blockSize = std::size_t(1) << 20;
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    try {
        for (;;) {
            const ssize_t n = ::read(fd, block.get(), blockSize);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                index_.clear();
                return false;
            }
            if (n == 0)
                break;
            index_.append(block.get(), static_cast<std::size_t>(n));
        }
    } catch (...) {
        index_.clear();
        throw;
    }
    index_.finish();
    fd_ = fd;
    closer.fd = -1;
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
    cursor_ = {};
    byteColumns_ = tabStops_ = {};
}

std::size_t LineFile::readAt(std::uint64_t offset, char* out, std::size_t n) const
{
    const std::uint64_t end = index_.size();
    if (offset >= end)
        return 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, end - offset));
    if (inMemory_) {
        const std::size_t have = offset < bytes_.size() ? bytes_.size() - static_cast<std::size_t>(offset) : 0;
        n = std::min(n, have);
        std::memcpy(out, bytes_.data() + offset, n);
        return n;
    }
    if (fd_ < 0)
        return 0;
    return readFileAt(fd_, offset, out, n);
}

std::string LineFile::readRange(std::uint64_t from, std::uint64_t to) const
{
    std::string out;
    if (to <= from || from >= index_.size())
        return out;
    to = std::min(to, index_.size());
    out.resize(static_cast<std::size_t>(to - from));
    out.resize(readAt(from, out.data(), out.size()));
    return out;
}

std::uint64_t LineFile::lineStart(std::size_t i) const
{
    if (i >= lineCount())
        return size();
    LineIndex::Mark at = index_.markForLine(i);
    if (cursor_.line <= i && cursor_.line >= at.line)
        at = cursor_;
    char buf[kScanBytes];
    while (at.line < i) {
        const std::size_t n = readAt(at.offset, buf, sizeof buf);
        if (n == 0)
            return at.offset;   // the file got shorter
        const char* p = buf;
        const char* const end = buf + n;
        while (at.line < i) {
            const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (!nl)
                break;
            p = static_cast<const char*>(nl) + 1;
            ++at.line;
        }
        at.offset += static_cast<std::uint64_t>(at.line < i ? n : static_cast<std::size_t>(p - buf));
    }
    cursor_ = at;
    return at.offset;
}

std::size_t LineFile::lineAt(std::uint64_t offset) const
{
    const std::size_t count = lineCount();
    if (count == 0)
        return 0;
    if (offset >= size())
        return count - 1;
    LineIndex::Mark at = index_.markForOffset(offset);
    char buf[kScanBytes];
    // Counts the line ends before `offset`.
    while (at.offset <= offset) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, offset - at.offset + 1));
        const std::size_t n = readAt(at.offset, buf, want);
        if (n == 0)
            break;
        const char* p = buf;
        const char* const end = buf + n;
        while (const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            p = static_cast<const char*>(nl) + 1;
            if (at.offset + static_cast<std::uint64_t>(p - buf) > offset)
                break;
            ++at.line;
        }
        at.offset += n;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(at.line, count - 1));
}

std::uint64_t LineFile::lineEndFrom(std::uint64_t from, bool& found) const
{
    found = false;
    char buf[kScanBytes];
    for (;;) {
        const std::size_t n = readAt(from, buf, sizeof buf);
        if (n == 0)
            return from;
        if (const void* nl = std::memchr(buf, '\n', n)) {
            found = true;
            return from + static_cast<std::uint64_t>(static_cast<const char*>(nl) - buf);
        }
        from += n;
    }
}

std::string LineFile::line(std::size_t i, std::size_t maxBytes, std::size_t from) const
{
    std::string out;
    if (i >= lineCount())
        return out;
    std::uint64_t at = lineStart(i) + from;
    bool found = false;
    // One byte past maxBytes tells whether a CR just before it ends the line.
    const std::size_t enough = maxBytes == static_cast<std::size_t>(-1) ? maxBytes : maxBytes + 1;
    char buf[kScanBytes];
    while (out.size() < enough) {
        const std::size_t want = std::min(sizeof buf, std::max<std::size_t>(enough - out.size(), 256));
        const std::size_t n = readAt(at, buf, want);
        if (n == 0)
            break;
        const void* nl = std::memchr(buf, '\n', n);
        const std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - buf) : n;
        out.append(buf, take);
        at += take;
        if (nl) {
            found = true;
            break;
        }
    }
    if (found) {
        cursor_ = {i + 1, at + 1};
        if (!out.empty() && out.back() == '\r')
            out.pop_back();
    }
    if (out.size() > maxBytes)
        out.resize(maxBytes);
    return out;
}

void LineFile::walkColumns(std::size_t i, std::size_t toByte, std::size_t toColumn, int tabSize,
                           ColumnCursor& cursor) const
{
    const std::size_t tab = static_cast<std::size_t>(std::max(tabSize, 1));
    LinePlace at, stop;
    auto before = [&](LinePlace p) { return p.byte <= toByte && p.column <= toColumn; };
    if (cursor.line == i && cursor.tabSize == tabSize) {
        // Where the cursor stopped, or else its last tab stop, is a place
        // whose column is known.
        if (before(cursor.at)) {
            at = cursor.at;
            stop = cursor.stop;
        } else if (before(cursor.stop)) {
            at = stop = cursor.stop;
        }
    }
    cursor = {i, tabSize, at, stop};
    if (i >= lineCount())
        return;
    const std::uint64_t start = lineStart(i);
    char buf[kScanBytes];
    bool ended = false;
    while (!ended && at.byte < toByte && at.column <= toColumn) {
        const std::size_t n = readAt(start + at.byte, buf, sizeof buf);
        if (n == 0)
            break;
        std::size_t k = 0;
        while (k < n && at.byte < toByte && at.column <= toColumn) {
            if (at.column % tab == 0)
                stop = at;
            const char c = buf[k];
            if (c != '\t' && c != '\r' && c != '\n') {
                // A run of bytes of one column each, up to the next special one.
                std::size_t run = 1;
                const std::size_t most = std::min({n - k, toByte - at.byte, toColumn - at.column + 1});
                while (run < most && buf[k + run] != '\t' && buf[k + run] != '\r' && buf[k + run] != '\n')
                    ++run;
                const std::size_t last = (at.column + run - 1) / tab * tab;
                if (last > at.column)
                    stop = {at.byte + (last - at.column), last};
                at.byte += run;
                at.column += run;
                k += run;
                continue;
            }
            if (c == '\n') {
                ended = true;
                break;
            }
            if (c == '\r') {
                // A CR before the LF ends the line; any other is a character.
                char next = 0;
                if (k + 1 < n)
                    next = buf[k + 1];
                else
                    readAt(start + at.byte + 1, &next, 1);
                if (next == '\n') {
                    ended = true;
                    break;
                }
            }
            at.column = c == '\t' ? (at.column / tab + 1) * tab : at.column + 1;
            ++at.byte;
            ++k;
        }
    }
    if (at.column % tab == 0 && at.column <= toColumn)
        stop = at;
    cursor = {i, tabSize, at, stop};
}

std::size_t LineFile::columnOfByte(std::size_t i, std::size_t pos, int tabSize) const
{
    walkColumns(i, pos, static_cast<std::size_t>(-1) - 1, tabSize, byteColumns_);
    return byteColumns_.at.column;
}

LineFile::LinePlace LineFile::tabStopAtOrBefore(std::size_t i, std::size_t col, int tabSize) const
{
    walkColumns(i, static_cast<std::size_t>(-1), col, tabSize, tabStops_);
    return tabStops_.stop;
}

std::size_t LineFile::lineLength(std::size_t i) const
{
    if (i >= lineCount())
        return 0;
    const std::uint64_t from = lineStart(i);
    bool found = false;
    const std::uint64_t end = lineEndFrom(from, found);
    if (!found)
        return static_cast<std::size_t>(end - from);
    cursor_ = {i + 1, end + 1};
    char before = 0;
    if (end > from)
        readAt(end - 1, &before, 1);
    return static_cast<std::size_t>(end - from) - (before == '\r' ? 1 : 0);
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
    if (backward)
        return forEachLineBackward(first, visit);

    blockBytes = std::max<std::size_t>(blockBytes, 1);
    std::string block(std::min<std::uint64_t>(blockBytes, size()), '\0');
    std::string carry;   // the start of a line that runs past the block
    std::size_t k = first;
    std::uint64_t at = lineStart(first);
    while (k < count) {
        const std::size_t n = readAt(at, block.data(), block.size());
        if (n == 0)
            break;
        at += n;
        const char* p = block.data();
        const char* const end = p + n;
        while (k < count) {
            const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (!nl)
                break;
            const char* q = static_cast<const char*>(nl);
            std::string_view text(p, static_cast<std::size_t>(q - p));
            if (!carry.empty()) {
                carry.append(text);
                text = carry;
            }
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            if (!visit(k, text))
                return false;
            carry.clear();
            ++k;
            p = q + 1;
        }
        if (k < count)
            carry.append(p, static_cast<std::size_t>(end - p));
    }
    // The last line without a line end; lines past the end of a file that
    // got shorter read empty.
    for (; k < count; ++k) {
        if (!visit(k, carry))
            return false;
        carry.clear();
    }
    return true;
}

bool LineFile::forEachLineBackward(std::size_t first, const LineVisitor& visit) const
{
    // Mark by mark: the lines from a mark to the line before the one visited
    // last, read forward in one go and visited last first.
    std::vector<std::string_view> segment;
    std::size_t hi = first + 1;
    while (hi > 0) {
        const LineIndex::Mark m = index_.markForLine(hi - 1);
        const std::size_t lo = static_cast<std::size_t>(m.line);
        const std::string bytes = readRange(m.offset, lineStart(hi));
        segment.assign(hi - lo, std::string_view{});
        std::string_view rest(bytes);
        for (std::size_t k = 0; k < segment.size() && !rest.empty(); ++k) {
            const std::size_t nl = rest.find('\n');
            const std::size_t len = nl == std::string_view::npos ? rest.size() : nl + 1;
            segment[k] = withoutLineEnd(rest.substr(0, len));
            rest.remove_prefix(len);
        }
        for (std::size_t k = hi; k-- > lo;)
            if (!visit(k, segment[k - lo]))
                return false;
        hi = lo;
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
    if (isDigitAscii(static_cast<char>(c)) || isLetterAscii(static_cast<char>(c)) || c == '_')
        return true;
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

LineMatcher::LineMatcher(std::string text, const SearchOptions& options)
    : text_(std::move(text)), options_(options)
{
    if (!options_.matchCase)
        for (char& c : text_)
            c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
}

std::string_view LineMatcher::prepare(std::string_view line)
{
    if (options_.matchCase)
        return line;
    folded_.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
        folded_[i] = static_cast<char>(kUpper[static_cast<unsigned char>(line[i])]);
    return folded_;
}

bool LineMatcher::wordAt(std::string_view line, std::size_t pos) const
{
    const std::size_t end = pos + text_.size();
    const bool startOk = pos == 0 || !isWordByte(static_cast<unsigned char>(line[pos - 1]));
    const bool endOk = end >= line.size() || !isWordByte(static_cast<unsigned char>(line[end]));
    return startOk && endOk;
}

std::size_t LineMatcher::find(std::string_view line, std::size_t from)
{
    const std::size_t n = text_.size();
    if (n == 0 || from > line.size() || line.size() - from < n)
        return std::string_view::npos;
    const std::string_view v = prepare(line);
    for (std::size_t p = v.find(text_, from); p != std::string_view::npos; p = v.find(text_, p + 1))
        if (!options_.wholeWord || wordAt(line, p))
            return p;
    return std::string_view::npos;
}

std::size_t LineMatcher::findBackward(std::string_view line, std::size_t limit)
{
    const std::size_t n = text_.size();
    limit = std::min(limit, line.size());
    if (n == 0 || n > limit)
        return std::string_view::npos;
    const std::string_view v = prepare(line);
    for (std::size_t p = v.rfind(text_, limit - n); p != std::string_view::npos;
         p = p == 0 ? std::string_view::npos : v.rfind(text_, p - 1))
        if (!options_.wholeWord || wordAt(line, p))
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
