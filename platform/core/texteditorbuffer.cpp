/*
 * Keeps an editor's text in a byte gap buffer and a gap buffer of line starts, both built by
 * assign with their gap at the end. Each edit moves the line gap to the edited line while size_
 * still has its old value, then moves the byte gap to the edit's offset, grows either gap if it is
 * short, and writes or drops entries. Entries past the line gap count from the end, so they stay
 * valid as size_ changes. Reads turn either form into an offset through lineStart.
 */
#include "platform/core/texteditorbuffer.h"

#include <algorithm>
#include <cstring>

namespace mvx {

namespace {

constexpr std::size_t kMinGap = 4096;

// Spare room added when a buffer grows: an eighth of its size, at least 4096; 80000 bytes get
// 10000.
std::size_t growthFor(std::size_t size)
{
    return std::max(kMinGap, size / 8);
}

} // namespace

TextBuffer::TextBuffer()
{
    assign(std::string());
}

void TextBuffer::assign(std::string bytes)
{
    const std::size_t total = bytes.size();
    std::size_t lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (total > 0 && bytes.back() == '\n')
        --lineEnds;   // a trailing line end adds no line
    // Filled as the lines are found, so each entry is written once.
    const std::size_t lineGap = std::min<std::size_t>(lineEnds / 16 + 64, 1 << 16);
    // Room for every entry plus the spare line gap, so push_back never reallocates; 10000 line
    // ends give 10000 / 16 + 64 = 689 spare entries, at most 65536.
    starts_ = {};
    starts_.reserve(lineEnds + lineGap);
    std::size_t entry = 0;

    // Each line's bytes move down over the line ends before them, in one
    // pass over the bytes.
    std::size_t w = 0;
    std::size_t lineStart = 0;
    longest_ = 0;
    char* d = bytes.data();
    for (std::size_t r = 0; r < total; ++r) {
        const char c = d[r];
        if (c != '\n') {
            d[w++] = c;
            continue;
        }
        // w > lineStart keeps a CR that ended the previous line: in "a\r\r\n\n" the first line
        // stays "a\r", and the empty second line must not take that CR.
        if (w > lineStart && d[w - 1] == '\r')
            --w;   // the CR of a CR LF
        longest_ = std::max(longest_, w - lineStart);
        if (r + 1 < total) {
            starts_.push_back(w);
            ++entry;
        }
        lineStart = w;
    }
    longest_ = std::max(longest_, w - lineStart);
    // The gap is the bytes the line ends freed, at least 4096 and at most growthFor(w) + 4096:
    // 100000 bytes with 2000 CR LF give w = 96000 and a gap of max(4000, 4096) = 4096.
    const std::size_t gap = std::min(std::max(total - w, kMinGap), growthFor(w) + kMinGap);
    if (w + gap > bytes.capacity()) {
        // Growing in place would double the capacity: copy once instead.
        std::string exact;
        exact.reserve(w + gap);
        exact.assign(bytes, 0, w);
        bytes = std::move(exact);
    }
    bytes.resize(w + gap);
    if (bytes.capacity() > 2 * bytes.size() + kMinGap)
        bytes.shrink_to_fit();
    // The spare entries after the last one found form the line gap, so no entry lies after it yet
    // and none needs the from-end form.
    starts_.resize(entry + lineGap);
    text_ = std::move(bytes);
    gapStart_ = w;
    gapEnd_ = text_.size();
    size_ = w;
    lineGapStart_ = entry;
    lineGapEnd_ = starts_.size();
    lineTotal_ = entry + 1;
}

std::size_t TextBuffer::lineStart(std::size_t i) const
{
    if (i == 0)
        return 0;
    if (i >= lineTotal_)
        return size_;
    const std::size_t j = i - 1;
    if (j < lineGapStart_)
        return static_cast<std::size_t>(starts_[j]);
    // An entry past the gap holds a distance from the end: with size_ 1000, a stored 40 gives a
    // start of 960.
    return size_ - static_cast<std::size_t>(starts_[j + (lineGapEnd_ - lineGapStart_)]);
}

void TextBuffer::lineInto(std::size_t i, std::string& out) const
{
    out.clear();
    if (i >= lineTotal_)
        return;
    const std::size_t a = lineStart(i);
    const std::size_t b = lineStart(i + 1);
    const std::size_t gapLen = gapEnd_ - gapStart_;
    // The line lies wholly before the gap, wholly after it (read shifted by the gap's length), or
    // is split by the gap into two pieces.
    if (b <= gapStart_) {
        out.assign(text_.data() + a, b - a);
    } else if (a >= gapStart_) {
        out.assign(text_.data() + a + gapLen, b - a);
    } else {
        out.assign(text_.data() + a, gapStart_ - a);
        out.append(text_.data() + gapEnd_, b - gapStart_);
    }
}

std::string TextBuffer::line(std::size_t i) const
{
    std::string out;
    lineInto(i, out);
    return out;
}

TextPos TextBuffer::clamp(TextPos p) const
{
    p.line = std::min(p.line, lineCount() - 1);
    p.col = std::min(p.col, lineLength(p.line));
    return p;
}

std::string TextBuffer::text(TextPos a, TextPos b, std::string_view lineEnd) const
{
    a = clamp(a);
    b = clamp(b);
    if (b < a)
        std::swap(a, b);
    std::string out;
    std::string l;
    for (std::size_t k = a.line; k <= b.line; ++k) {
        lineInto(k, l);
        const std::size_t from = k == a.line ? a.col : 0;
        const std::size_t to = k == b.line ? b.col : l.size();
        out.append(l, from, to - from);
        if (k != b.line)
            out.append(lineEnd);
    }
    return out;
}

void TextBuffer::moveGap(std::size_t at)
{
    char* d = text_.data();
    if (at < gapStart_) {
        const std::size_t n = gapStart_ - at;
        std::memmove(d + gapEnd_ - n, d + at, n);
        gapStart_ -= n;
        gapEnd_ -= n;
    } else if (at > gapStart_) {
        const std::size_t n = at - gapStart_;
        std::memmove(d + gapStart_, d + gapEnd_, n);
        gapStart_ += n;
        gapEnd_ += n;
    }
}

void TextBuffer::reserveGap(std::size_t need)
{
    if (gapEnd_ - gapStart_ >= need)
        return;
    const std::size_t after = text_.size() - gapEnd_;
    std::string grown(size_ + need + growthFor(size_ + need), '\0');
    std::memcpy(grown.data(), text_.data(), gapStart_);
    std::memcpy(grown.data() + grown.size() - after, text_.data() + gapEnd_, after);
    gapEnd_ = grown.size() - after;
    text_ = std::move(grown);
}

void TextBuffer::moveLineGap(std::size_t at)
{
    const std::size_t gapLen = lineGapEnd_ - lineGapStart_;
    while (lineGapStart_ > at) {
        --lineGapStart_;
        --lineGapEnd_;
        // Each entry crossing the gap switches between absolute start and distance from the end,
        // both taken against size_, so this has to run before size_ changes.
        starts_[lineGapEnd_] = size_ - starts_[lineGapStart_];
    }
    while (lineGapStart_ < at) {
        starts_[lineGapStart_] = size_ - starts_[lineGapEnd_];
        ++lineGapStart_;
        ++lineGapEnd_;
    }
    (void)gapLen;
}

void TextBuffer::reserveLineGap(std::size_t need)
{
    if (lineGapEnd_ - lineGapStart_ >= need)
        return;
    const std::size_t used = lineTotal_ - 1;
    const std::size_t after = starts_.size() - lineGapEnd_;
    std::vector<std::uint64_t> grown(used + need + std::max<std::size_t>(64, (used + need) / 8));
    std::copy(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(lineGapStart_), grown.begin());
    std::copy(starts_.end() - static_cast<std::ptrdiff_t>(after), starts_.end(),
              grown.end() - static_cast<std::ptrdiff_t>(after));
    lineGapEnd_ = grown.size() - after;
    starts_ = std::move(grown);
}

TextPos TextBuffer::insert(TextPos at, std::string_view text)
{
    at = clamp(at);
    const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t bytes = text.size() - breaks;
    const std::size_t off = offsetOf(at);

    // Both gaps are moved while size_ still has its old value, which the line-gap conversion
    // needs; the new line entries then land right after the start of line at.line.
    moveLineGap(at.line);
    reserveLineGap(breaks);
    moveGap(off);
    reserveGap(bytes);

    std::size_t w = off;
    std::size_t lastPiece = 0;
    for (const char c : text) {
        if (c == '\n') {
            starts_[lineGapStart_++] = w;
            lastPiece = 0;
            continue;
        }
        text_[gapStart_++] = c;
        ++w;
        ++lastPiece;
    }
    size_ += bytes;
    lineTotal_ += breaks;
    // "ab\ncd" at (3, 5): one break and four bytes give (4, 2); "xy" at (3, 5) gives (3, 7).
    return breaks == 0 ? TextPos{at.line, at.col + bytes} : TextPos{at.line + breaks, lastPiece};
}

void TextBuffer::remove(TextPos a, TextPos b)
{
    a = clamp(a);
    b = clamp(b);
    if (b < a)
        std::swap(a, b);
    if (a == b)
        return;
    const std::size_t offA = offsetOf(a);
    const std::size_t offB = offsetOf(b);
    moveLineGap(a.line);
    // With the line gap at a.line, the first b.line - a.line entries after it are the starts of
    // the removed lines; widening the gap drops them, and the later entries, counted from the end,
    // need no change.
    lineGapEnd_ += b.line - a.line;
    lineTotal_ -= b.line - a.line;
    moveGap(offA);
    gapEnd_ += offB - offA;
    size_ -= offB - offA;
}

std::size_t TextBuffer::heldBytes() const
{
    return text_.capacity() + starts_.capacity() * sizeof(std::uint64_t);
}

} // namespace mvx
