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

// The bits of `mask` up to and including bit `bit`.
inline std::uint64_t bitsThrough(std::uint64_t mask, unsigned bit)
{
    return bit >= 63 ? mask : mask & ((std::uint64_t(2) << bit) - 1);
}

// Whether two neighbouring bits of `mask` lie more than `gap` apart: a
// line of the piece longer than `gap` bytes.
inline bool hasGapOver(std::uint64_t mask, std::uint64_t gap)
{
    if (gap >= 63)
        return false;
    // Bit b of `near` is set when a bit of mask lies 1 to `gap` below b.
    std::uint64_t near = mask << 1;
    for (std::uint64_t span = 1; span < gap;) {
        const std::uint64_t step = std::min(span, gap - span);
        near |= near << step;
        span += step;
    }
    const std::uint64_t lowest = mask & (~mask + 1);
    return (mask & ~near & ~lowest) != 0;
}

// Bit position of the k-th (1-based) set bit of `mask`, which has at least k.
#if defined(__x86_64__)
__attribute__((target("bmi2"))) unsigned nthBitBmi2(std::uint64_t mask, unsigned k)
{
    return static_cast<unsigned>(std::countr_zero(_pdep_u64(std::uint64_t(1) << (k - 1), mask)));
}
const bool kHasBmi2 = __builtin_cpu_supports("bmi2");
#endif

inline unsigned nthBit(std::uint64_t mask, unsigned k)
{
#if defined(__x86_64__)
    if (kHasBmi2)
        return nthBitBmi2(mask, k);
#endif
    for (unsigned j = 1; j < k; ++j)
        mask &= mask - 1;
    return static_cast<unsigned>(std::countr_zero(mask));
}

} // namespace

// Inlined into each scanner, so that the vector one counts bits with the
// processor's own instructions; the state is the caller's local, so that
// it stays in registers while the bytes are read.  Two pieces, 128 bytes,
// at a time (`hi` none for a piece alone).
__attribute__((always_inline)) inline void LineIndex::takePieces(Run& r, std::uint64_t base, std::uint64_t lo,
                                                                 std::uint64_t hi)
{
    // The lines of the pieces are taken together, not one by one, and
    // without a branch their line ends could make hard to foresee: a file
    // of any lines then costs about what counting its line ends costs.
    const auto countLo = static_cast<std::uint64_t>(std::popcount(lo));
    const auto countHi = static_cast<std::uint64_t>(std::popcount(hi));
    const bool anyLo = lo != 0, anyHi = hi != 0, any = anyLo | anyHi;
    const auto firstBit = anyLo ? static_cast<unsigned>(std::countr_zero(lo)) : 64 + static_cast<unsigned>(std::countr_zero(hi));
    const std::uint64_t first = base + firstBit + 1;
    // (| 1: no test for a piece without line ends, whose last is not used.)
    const std::uint64_t lastLo = base + 64 - static_cast<unsigned>(std::countl_zero(lo | 1));
    const std::uint64_t lastHi = base + 128 - static_cast<unsigned>(std::countl_zero(hi | 1));
    const std::uint64_t last = anyHi ? lastHi : lastLo;
    const std::uint64_t longest = std::max(r.longest, any ? first - r.lineStart : 0);
    const bool due = (r.lineEnds + countLo + countHi >= r.markLines) | (any & (last >= r.markOffset));
    // With n line ends among 64 bytes, no line between them is longer than
    // 65 - n bytes; the line from the one piece into the other is measured.
    const bool gapsLo = longest < 63 && 65 - countLo > longest && hasGapOver(lo, longest);
    const bool gapsHi = longest < 63 && 65 - countHi > longest && hasGapOver(hi, longest);
    const std::uint64_t across = base + 65 + static_cast<unsigned>(std::countr_zero(hi)) - lastLo;
    const bool gapAcross = anyLo & anyHi & (across > longest);
    if (__builtin_expect(due || gapsLo || gapsHi || gapAcross, 0)) {
        // Through a member: the caller's state never has its address taken.
        slow_ = r;
        takeSlowly(base, lo);
        takeSlowly(base + 64, hi);
        r = slow_;
        return;
    }
    r.longest = longest;
    r.lineEnds += countLo + countHi;
    r.lineStart = any ? last : r.lineStart;
}

// A piece in which a mark falls due, or a line longer than all before.
__attribute__((noinline)) void LineIndex::takeSlowly(std::uint64_t base, std::uint64_t mask)
{
    Run& r = slow_;
    while (mask != 0) {
        std::uint64_t take = mask;
        const auto count = static_cast<std::uint64_t>(std::popcount(mask));
        const std::uint64_t last = base + 64 - static_cast<unsigned>(std::countl_zero(mask));
        const bool markHere = r.lineEnds + count >= r.markLines || last >= r.markOffset;
        if (markHere) {
            // The line end after which the next mark starts: the first one
            // that reaches the mark's spacing of lines or bytes.
            unsigned bit = 63;
            if (r.lineEnds + count >= r.markLines)
                bit = nthBit(mask, static_cast<unsigned>(r.markLines - r.lineEnds));
            if (r.markOffset <= last) {
                // A line start at or past markOffset: a line end at or past markOffset - 1.
                const std::uint64_t from = r.markOffset - 1 > base ? r.markOffset - 1 - base : 0;
                const std::uint64_t after = from >= 64 ? 0 : mask & ~((std::uint64_t(1) << from) - 1);
                if (after != 0)
                    bit = std::min(bit, static_cast<unsigned>(std::countr_zero(after)));
            }
            take = bitsThrough(mask, bit);
        }
        const std::uint64_t first = base + static_cast<unsigned>(std::countr_zero(take)) + 1;
        r.longest = std::max(r.longest, first - r.lineStart);
        if (hasGapOver(take, r.longest)) {
            for (std::uint64_t m = take & (take - 1), prev = first; m != 0; m &= m - 1) {
                const std::uint64_t next = base + static_cast<unsigned>(std::countr_zero(m)) + 1;
                r.longest = std::max(r.longest, next - prev);
                prev = next;
            }
        }
        r.lineEnds += static_cast<std::uint64_t>(std::popcount(take));
        r.lineStart = base + 64 - static_cast<unsigned>(std::countl_zero(take));
        if (markHere) {
            marks_.push_back({r.lineEnds, r.lineStart});
            r.markLines = r.lineEnds + spacing_.lines;
            r.markOffset = r.lineStart + spacing_.bytes;
        }
        mask &= ~take;
    }
}

namespace {

// Hands the line ends of whole 64-byte pieces of `data` to `handler`, two
// at a time (offset of the first, a bit for each LF of each, none too),
// and returns the bytes scanned.
// The scan works on a copy of the handler, so that its state stays in
// registers.
#if defined(__x86_64__)
// A bit for each LF of the 64 bytes at p.
__attribute__((target("avx2"), always_inline)) inline std::uint64_t LineEndsAvx2(const char* p, __m256i lf)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)));
    const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)));
    return lo | static_cast<std::uint64_t>(hi) << 32;
}

// Every processor with AVX2 has the bit instructions too.
template <class OnPiece>
__attribute__((target("avx2,popcnt,bmi,bmi2"))) std::size_t ScanLineEndsAvx2(const char* data, std::size_t size, OnPiece& handler)
{
    OnPiece onPiece = handler;
    const __m256i lf = _mm256_set1_epi8('\n');
    std::size_t i = 0;
    for (; i + 128 <= size; i += 128)
        onPiece(i, LineEndsAvx2(data + i, lf), LineEndsAvx2(data + i + 64, lf));
    if (i + 64 <= size) {
        onPiece(i, LineEndsAvx2(data + i, lf), 0);
        i += 64;
    }
    handler = onPiece;
    return i;
}

template <class OnPiece>
std::size_t ScanLineEndsSse2(const char* data, std::size_t size, OnPiece& handler)
{
    OnPiece onPiece = handler;
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * k));
            const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
            mask |= static_cast<std::uint64_t>(bits) << (16 * k);
        }
        onPiece(i, mask, 0);
    }
    handler = onPiece;
    return i;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#endif

template <class OnPiece>
std::size_t ScanLineEnds(const char* data, std::size_t size, OnPiece& handler)
{
#if defined(__x86_64__)
    return kHasAvx2 ? ScanLineEndsAvx2(data, size, handler) : ScanLineEndsSse2(data, size, handler);
#else
    (void)data;
    (void)size;
    (void)handler;
    return 0;
#endif
}

struct CountPieces {
    std::uint64_t count = 0;
    __attribute__((always_inline)) void operator()(std::size_t, std::uint64_t lo, std::uint64_t hi)
    {
        count += static_cast<unsigned>(std::popcount(lo)) + static_cast<unsigned>(std::popcount(hi));
    }
};

} // namespace

std::uint64_t countLineEnds(const char* data, std::size_t size)
{
    CountPieces counter;
    std::size_t i = ScanLineEnds(data, size, counter);
    for (; i < size; ++i)
        counter.count += data[i] == '\n';
    return counter.count;
}

struct LineIndex::PieceTaker {
    LineIndex* index;
    Run run;
    std::uint64_t base;
    __attribute__((always_inline)) void operator()(std::size_t at, std::uint64_t lo, std::uint64_t hi)
    {
        index->takePieces(run, base + at, lo, hi);
    }
};

void LineIndex::append(const char* data, std::size_t size)
{
    if (finished_)
        return;
    PieceTaker taker{this, {lineEnds_, lineStart_, longest_, lastMark_.line + spacing_.lines, lastMark_.offset + spacing_.bytes},
                     size_};
    std::size_t i = ScanLineEnds(data, size, taker);
    const Run& r = taker.run;
    lineEnds_ = r.lineEnds;
    lineStart_ = r.lineStart;
    longest_ = r.longest;
    lastMark_ = marks_.back();
    while (i < size) {
        const void* nl = std::memchr(data + i, '\n', size - i);
        if (!nl)
            break;
        i = static_cast<std::size_t>(static_cast<const char*>(nl) - data);
        lineEnd(size_ + i + 1);
        ++i;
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
// A walk over a long line's columns keeps a tab stop every so many bytes.
constexpr std::size_t kColumnMarkBytes = 64 * 1024;

// The bytes before the first tab, CR or LF among the first `most`.
std::size_t PlainRun(const char* p, std::size_t most)
{
    std::size_t r = 0;
#if defined(__x86_64__)
    const __m128i tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; r + 16 <= most; r += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, lf));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0)
            return r + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    while (r < most && p[r] != '\t' && p[r] != '\r' && p[r] != '\n')
        ++r;
    return r;
}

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
    columnMarks_ = {};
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
                           ColumnCursor& cursor, const ColumnCursor& other) const
{
    const std::size_t tab = static_cast<std::size_t>(std::max(tabSize, 1));
    LinePlace at, stop;
    auto before = [&](LinePlace p) { return p.byte <= toByte && p.column <= toColumn; };
    // Where a cursor stopped, or else its last tab stop, is a place whose
    // column is known; the other cursor's may be nearer (the caret put
    // where the window shows a long line).
    for (const ColumnCursor* c : {static_cast<const ColumnCursor*>(&cursor), &other}) {
        if (c->line != i || c->tabSize != tabSize)
            continue;
        if (before(c->at) && c->at.byte >= at.byte) {
            at = c->at;
            stop = c->stop;
        } else if (before(c->stop) && c->stop.byte >= at.byte) {
            at = stop = c->stop;
        }
    }
    // Or a tab stop that an earlier walk passed, wherever both cursors are
    // (a click, then a paint further left).
    ColumnMarks* marks = nullptr;
    for (ColumnMarks& m : columnMarks_)
        if (m.line == i && m.tabSize == tabSize)
            marks = &m;
    if (marks) {
        marks->used = ++columnMarksClock_;
        const auto it = std::partition_point(marks->places.begin(), marks->places.end(), before);
        if (it != marks->places.begin() && std::prev(it)->byte > at.byte)
            at = stop = *std::prev(it);
    }
    // The next tab stop to keep, once the walk has passed it.
    auto keep = [&] {
        if (!marks) {
            marks = &*std::min_element(columnMarks_.begin(), columnMarks_.end(),
                                       [](const ColumnMarks& a, const ColumnMarks& b) { return a.used < b.used; });
            *marks = {i, tabSize, {}, ++columnMarksClock_};
        }
        marks->places.push_back(stop);
    };
    auto nextMark = [&] { return marks && !marks->places.empty() ? marks->places.back().byte + kColumnMarkBytes : kColumnMarkBytes; };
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
            if (stop.byte >= nextMark())
                keep();
            const char c = buf[k];
            if (c != '\t' && c != '\r' && c != '\n') {
                // A run of bytes of one column each, up to the next special one.
                const std::size_t most = std::min({n - k, toByte - at.byte, toColumn - at.column + 1});
                const std::size_t run = 1 + PlainRun(buf + k + 1, most - 1);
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
    walkColumns(i, pos, static_cast<std::size_t>(-1) - 1, tabSize, byteColumns_, tabStops_);
    return byteColumns_.at.column;
}

LineFile::LinePlace LineFile::tabStopAtOrBefore(std::size_t i, std::size_t col, int tabSize) const
{
    walkColumns(i, static_cast<std::size_t>(-1), col, tabSize, tabStops_, byteColumns_);
    return tabStops_.stop;
}

std::size_t LineFile::lineLength(std::size_t i) const
{
    if (i >= lineCount())
        return 0;
    const std::uint64_t from = lineStart(i);
    // The next line's start is found from a mark near it, even after a line
    // of gigabytes, so only the line's end is read.
    const std::uint64_t to = lineStart(i + 1);
    if (to > from) {
        char end[2];
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(2, to - from));
        if (readAt(to - want, end, want) == want) {
            std::uint64_t length = to - from;
            if (end[want - 1] == '\n') {
                --length;
                if (want == 2 && end[0] == '\r')
                    --length;
            }
            return static_cast<std::size_t>(length);
        }
    }
    // The file got shorter: its line ends where reading stops.
    bool found = false;
    const std::uint64_t end = lineEndFrom(from, found);
    if (!found)
        return static_cast<std::size_t>(end - from);
    char before = 0;
    if (end > from)
        readAt(end - 1, &before, 1);
    return static_cast<std::size_t>(end - from) - (before == '\r' ? 1 : 0);
}

std::uint64_t LineFile::offsetOf(std::size_t i, std::size_t col) const
{
    if (i >= lineCount())
        return size();
    const std::size_t length = lineLength(i);
    return lineStart(i) + std::min(col, length);
}

std::size_t LineFile::runEnd(std::size_t i, std::size_t from, const ByteClass& kind, std::size_t blockBytes) const
{
    if (i >= lineCount())
        return from;
    const std::uint64_t start = lineStart(i) + from;
    std::uint64_t at = start;
    bool afterCr = false;   // the last byte read was a CR of the kind
    forEachBlock(start, size(), [&](std::string_view block) {
        for (const char ch : block) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '\n') {
                // The CR of a CR LF ends the line; any other is a character.
                at -= afterCr ? 1 : 0;
                return false;
            }
            if (!kind[c])
                return false;
            afterCr = c == '\r';
            ++at;
        }
        return true;
    }, blockBytes);
    return from + static_cast<std::size_t>(at - start);
}

std::size_t LineFile::runStart(std::size_t i, std::size_t to, const ByteClass& kind, std::size_t blockBytes) const
{
    if (i >= lineCount())
        return to;
    const std::uint64_t start = lineStart(i);
    std::string buf(std::max<std::size_t>(blockBytes, 1), '\0');
    std::uint64_t at = start + to;
    while (at > start) {
        const std::uint64_t lo = at - std::min<std::uint64_t>(buf.size(), at - start);
        const std::size_t want = static_cast<std::size_t>(at - lo);
        if (readAt(lo, buf.data(), want) < want)
            break;   // the file got shorter
        for (std::size_t k = want; k-- > 0;)
            if (!kind[static_cast<unsigned char>(buf[k])])
                return static_cast<std::size_t>(lo + k + 1 - start);
        at = lo;
    }
    return static_cast<std::size_t>(at - start);
}

void LineFile::forEachBlock(std::uint64_t from, std::uint64_t to, const BlockVisitor& visit,
                            std::size_t blockBytes) const
{
    to = std::min(to, size());
    if (from >= to)
        return;
    std::string buf(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::size_t>(blockBytes, 1), to - from)),
                    '\0');
    while (from < to) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), to - from));
        const std::size_t n = readAt(from, buf.data(), want);
        if (n == 0)
            return;
        if (!visit(std::string_view(buf.data(), n)))
            return;
        from += n;
    }
}

FileMatch LineFile::find(const std::string& text, const SearchOptions& options, std::size_t line, std::size_t col,
                         const SearchProgress& progress, std::size_t blockBytes) const
{
    FileMatch result;
    const std::uint64_t n = text.size();
    const std::uint64_t total = size();
    // A line's text never holds its LF.
    if (n == 0 || line >= lineCount() || text.find('\n') != std::string::npos)
        return result;
    blockBytes = std::max<std::size_t>(blockBytes, 1);
    LineMatcher matcher(text, options);
    const std::uint64_t from = offsetOf(line, col);
    // Match starts are tried a block of them at a time; the bytes read go
    // one past them on either side, so that the word and line-end checks
    // see the neighbours.  The line ends passed on the way give the line.
    std::string window;
    auto read = [&](std::uint64_t lo, std::uint64_t hi) -> std::uint64_t {
        const std::uint64_t base = lo > 0 ? lo - 1 : 0;
        const std::uint64_t end = std::min(total, hi + n);
        window.resize(static_cast<std::size_t>(end - base));
        window.resize(readAt(base, window.data(), window.size()));
        return base;
    };
    auto linesIn = [&](std::uint64_t base, std::uint64_t a, std::uint64_t b) {
        a = std::min<std::uint64_t>(a - base, window.size());
        b = std::min<std::uint64_t>(b - base, window.size());
        return b > a ? countLineEnds(window.data() + a, static_cast<std::size_t>(b - a)) : 0;
    };
    std::uint64_t passed = 0;   // line ends between `from` and the match
    if (options.down) {
        if (total < n)
            return result;
        const std::uint64_t lastStart = total - n;   // the last start a match can have
        for (std::uint64_t lo = from; lo <= lastStart;) {
            const std::uint64_t hi = std::min<std::uint64_t>(lastStart + 1, lo + blockBytes);
            const std::uint64_t base = read(lo, hi);
            if (window.size() < std::min(total, hi + n) - base)
                return result;   // the file got shorter
            const std::size_t p = matcher.find(window, static_cast<std::size_t>(lo - base));
            if (p != std::string_view::npos && base + p < hi) {
                passed += linesIn(base, lo, base + p);
                result.outcome = FileMatch::Outcome::Found;
                result.line = line + static_cast<std::size_t>(passed);
                result.col = static_cast<std::size_t>(base + p - lineStart(result.line));
                return result;
            }
            passed += linesIn(base, lo, hi);
            lo = hi;
            if (progress && lo <= lastStart && !progress(lo - from, total - from)) {
                result.outcome = FileMatch::Outcome::Stopped;
                return result;
            }
        }
        return result;
    }
    if (from < n)
        return result;
    // Backward: starts [lo, hi), from the last one a match ending at `from` can have.
    std::uint64_t hi = from - n + 1;
    bool first = true;
    while (hi > 0) {
        const std::uint64_t lo = hi - std::min<std::uint64_t>(hi, blockBytes);
        const std::uint64_t base = read(lo, hi);
        if (window.size() < std::min(total, hi + n) - base)
            return result;   // the file got shorter
        if (first) {
            passed += linesIn(base, hi, from);
            first = false;
        }
        const std::size_t p = matcher.findBackward(window, static_cast<std::size_t>(hi - 1 + n - base));
        if (p != std::string_view::npos && base + p >= lo) {
            passed += linesIn(base, base + p, hi);
            result.outcome = FileMatch::Outcome::Found;
            result.line = line - static_cast<std::size_t>(passed);
            result.col = static_cast<std::size_t>(base + p - lineStart(result.line));
            return result;
        }
        passed += linesIn(base, lo, hi);
        hi = lo;
        if (progress && hi > 0 && !progress(from - hi, from)) {
            result.outcome = FileMatch::Outcome::Stopped;
            return result;
        }
    }
    return result;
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
                           std::size_t blockBytes, std::size_t maxBytes) const
{
    const std::size_t count = lineCount();
    if (first >= count)
        return true;
    const auto head = [maxBytes](std::string_view text) { return text.substr(0, std::min(text.size(), maxBytes)); };
    if (backward)
        return forEachLineBackward(first, [&](std::size_t i, std::string_view text) { return visit(i, head(text)); });
    // A line end's CR is told apart only with one byte past the limit.
    const std::size_t held = maxBytes == static_cast<std::size_t>(-1) ? maxBytes : maxBytes + 1;
    const auto hold = [&](std::string& carry, const char* from, std::size_t n) {
        if (carry.size() < held)
            carry.append(from, std::min(n, held - carry.size()));
    };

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
                hold(carry, text.data(), text.size());
                text = carry;
            }
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            if (!visit(k, head(text)))
                return false;
            carry.clear();
            ++k;
            p = q + 1;
        }
        if (k < count)
            hold(carry, p, static_cast<std::size_t>(end - p));
    }
    // The last line without a line end; lines past the end of a file that
    // got shorter read empty.
    for (; k < count; ++k) {
        if (!visit(k, head(carry)))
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

bool LineMatcher::accepts(std::string_view line, std::size_t pos) const
{
    const std::size_t end = pos + text_.size();
    // Over a file's bytes, the CR of a CR LF belongs to the line end.
    if (text_.back() == '\r' && end < line.size() && line[end] == '\n')
        return false;
    if (!options_.wholeWord)
        return true;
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
        if (accepts(line, p))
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
        if (accepts(line, p))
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
