/*
 * Converts a plot record and its lines to and from the bytes of the plot description file: a
 * 255-character caption field, then the record image with its fifty line slots, then, for each
 * line, its fields followed by its X points and then its Y points. A single template per layout
 * section walks the fields in order over either a ByteWriter or a ByteReader, so writing and
 * reading share one field order. EncodePlotFile checks the record's limits before writing
 * anything. decode reads the head, then each line record and its points from a PlotSource, and
 * stops at the first damaged line while keeping the lines before it. ReadPlotFile and
 * WritePlotFile wrap these around a file descriptor and writeFileAtomic.
 */
#include "plot/plotfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include <unistd.h>

#include "platform/core/binary.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

namespace mvx::plot {

namespace {

constexpr int NameField = 20;
constexpr int TitleField = 30;
constexpr int CaptionField = 255;
// Reserved bytes after LineCount in the record head: written as zeros and skipped when read.
constexpr std::size_t ReservedHead = 256;
// Trailing bytes after the fifty line slots of the record image.
constexpr std::size_t UnusedTail = 28;

// The fields of the layout in order, for the writer and the reader alike;
// gaps are the pointer slots, padding and reserved bytes.
void gap(ByteWriter& w, std::size_t n)
{
    w.zeros(n);
}

void gap(ByteReader& r, std::size_t n)
{
    r.skip(n);
}

// Line is a template parameter so that the writer can pass a const line and the reader a mutable
// one. This field order is the line record both in the record image's slots and ahead of each
// line's points.
template <typename IO, typename Line>
void lineFields(IO& io, Line& l)
{
    io.i32(l.PointCount);
    io.i32(l.SourceRows);
    io.i32(l.RowsEditable);
    io.i32(l.LineNo);
    io.i32(l.XColumn);
    io.i32(l.YColumn);
    io.shortStr(l.XName, NameField);
    io.shortStr(l.YName, NameField);
    io.shortStr(l.XUnits, NameField);
    io.shortStr(l.YUnits, NameField);
    gap(io, 8);  // the XData and YData pointer slots
    io.i32(l.FromRow);
    io.i32(l.ToRow);
    io.i32(l.LineType);
    io.i32(l.Symbol);
    io.i32(l.Color);
    io.u8(l.Smoothing);
    gap(io, 1 + 2 + 16);  // spare, padding, reserved words
}

// Used by both encodeRec and decodeRec, so a field added or moved here changes the layout for
// writing and reading at once.
template <typename IO, typename Rec>
void recordHead(IO& io, Rec& rec)
{
    io.i32(rec.LineCount);
    gap(io, ReservedHead);
    io.shortStr(rec.XTitle, TitleField);
    io.shortStr(rec.YTitle, TitleField);
    io.real10(rec.XMin);
    io.real10(rec.YMin);
    io.real10(rec.XMax);
    io.real10(rec.YMax);
    io.u8(rec.XGridLines);
    io.u8(rec.YGridLines);
    io.i32(rec.XMinorCount);
    io.i32(rec.YMinorCount);
    io.i32(rec.XTickCount);
    io.i32(rec.YTickCount);
    io.u8(rec.XLog);
    io.u8(rec.YLog);
    io.realFmt(rec.XFormat);
    io.realFmt(rec.YFormat);
    io.u8(rec.Legend);
    gap(io, 1);
}

void encodeRec(ByteWriter& w, const TPlotRec& rec)
{
    recordHead(w, rec);
    // Slots above LineCount carry nothing: written empty.
    const TPlotLine empty;
    // Every one of the MaxPlotLines slots is written, whatever LineCount is, so the record image
    // keeps its fixed size.
    for (int k = 0; k < MaxPlotLines; ++k)
        lineFields(w, k < rec.LineCount ? rec.Lines[static_cast<std::size_t>(k)] : empty);
    w.zeros(UnusedTail);
}

bool decodeRec(ByteReader& r, TPlotRec& rec)
{
    recordHead(r, rec);
    // The line slots of the record image are read again ahead of their
    // points, and that copy is kept.
    return r.skip(MaxPlotLines * PlotLineSize + UnusedTail);
}

bool decodeLine(ByteReader& r, TPlotLine& l)
{
    lineFields(r, l);
    // ok() reports a short read; decode also checks damaged() for a text that overran its field.
    return r.ok();
}

bool fits(const std::string& s, int field)
{
    return s.size() <= static_cast<std::size_t>(field);
}

bool refuse(std::string* error, const std::string& why)
{
    // error may be null when the caller wants only the yes or no.
    if (error)
        *error = why;
    return false;
}

// The first fault found is the one reported: a line count beyond the
// limit explains the lines missing after it.
void fault(PlotFileContents& c, const std::string& what)
{
    if (c.problem.empty())
        c.problem = what;
}

} // namespace

bool EncodePlotFile(const std::string& caption, const TPlotRec& rec, std::vector<std::uint8_t>& out,
                    std::string* error)
{
    // All limits are checked before the writer starts, and out is assigned only at the end, so a
    // refused record leaves out untouched.
    if (rec.LineCount < 0 || rec.LineCount > MaxPlotLines)
        return refuse(error, "the plot has more lines than a plot can hold");
    if (!fits(rec.XTitle, TitleField) || !fits(rec.YTitle, TitleField))
        return refuse(error, "an axis title is longer than 30 characters");
    for (int k = 0; k < rec.LineCount; ++k) {
        const TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        // The file carries only the count, so both arrays must match it exactly: a line counting 3
        // points but holding 2 Y values would let its points run into the next line's record.
        if (l.PointCount < 0 || l.XData.size() != static_cast<std::size_t>(l.PointCount) ||
            l.YData.size() != static_cast<std::size_t>(l.PointCount))
            return refuse(error, "a line does not hold the points it counts");
        if (!fits(l.XName, NameField) || !fits(l.YName, NameField) || !fits(l.XUnits, NameField) ||
            !fits(l.YUnits, NameField))
            return refuse(error, "a column name or unit is longer than 20 characters");
    }
    ByteWriter w;
    // The caption is cut to its field, as the system does.
    w.shortStr(caption.substr(0, CaptionField), CaptionField);
    encodeRec(w, rec);
    // After the record image, each line repeats its fields and then its points. For 100 points
    // that is 156 + 600 + 600 bytes.
    for (int k = 0; k < rec.LineCount; ++k) {
        const TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        lineFields(w, l);
        for (const Real6Bytes& b : l.XData)
            w.bytes(b);
        for (const Real6Bytes& b : l.YData)
            w.bytes(b);
    }
    out = w.take();
    return true;
}

namespace {

// The bytes the decoder asks for, from memory or from an open file: a file
// is read as far as its counts go and no further, and points go straight
// into their arrays.
class PlotSource {
public:
    explicit PlotSource(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}
    PlotSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t size() const { return size_; }
    // Up to n bytes at `offset`; the count read.
    std::size_t read(std::uint64_t offset, void* out, std::size_t n) const
    {
        if (fd_ < 0) {
            if (offset >= bytes_.size())
                return 0;
            // Clamped so that a read past the end returns only the bytes that exist, as a short
            // file read would.
            n = std::min<std::size_t>(n, bytes_.size() - static_cast<std::size_t>(offset));
            std::memcpy(out, bytes_.data() + offset, n);
            return n;
        }
        return readFileAt(fd_, offset, out, n);
    }

private:
    std::string_view bytes_;
    // -1 marks a memory source; read() branches on it.
    int fd_ = -1;
    std::uint64_t size_;
};

// A line's record with its PointCount X values and as many Y values.
constexpr std::uint64_t LineBytes(std::int64_t points)
{
    // For example, 100 points take 156 + 12 * 100 = 1356 bytes, at 6 bytes per Real6 value and an
    // X and a Y per point. The product is taken in 64 bits, so even the largest int32 count cannot
    // overflow.
    return PlotLineSize + 12 * static_cast<std::uint64_t>(points);
}

bool readPoints(const PlotSource& src, std::uint64_t& at, std::int32_t count, std::vector<Real6Bytes>& out)
{
    // Resized before reading so the bytes land directly in the vector's storage; this allocation
    // is the one that can throw bad_alloc.
    out.resize(static_cast<std::size_t>(count));
    const std::size_t n = out.size() * sizeof(Real6Bytes);
    static_assert(sizeof(Real6Bytes) == 6);
    const bool whole = src.read(at, out.data(), n) == n;
    // at advances by the full length even on a short read; the false result is what decode
    // reports.
    at += n;
    return whole;
}

PlotFileContents decode(const PlotSource& src)
{
    PlotFileContents c;
    c.opened = true;
    TPlotRec& rec = c.rec;
    // The head is read in one piece and trimmed to the bytes actually there, so a short file shows
    // up as the reader running out.
    std::vector<std::uint8_t> head(PlotFileHeaderSize);
    head.resize(src.read(0, head.data(), head.size()));
    ByteReader r(head);
    r.shortStr(c.caption, CaptionField);
    if (!decodeRec(r, rec) || r.damaged()) {
        // If ok() is still true, every byte was present, so the damage is a text longer than its
        // field.
        c.problem = r.ok() ? "a text of the plot record is longer than its field" : "the file is shorter than a plot record";
        // The partly read record is dropped; opened stays true and complete stays false.
        rec = TPlotRec{};
        return c;
    }
    const std::int32_t count = rec.LineCount;
    // LineCount is rebuilt below so that it counts only lines read in full, points included.
    rec.LineCount = 0;
    // An out-of-range count is noted, but reading goes on with the clamped count: a count of 60
    // reads 50 lines and reports the count, and a negative count reads none.
    if (count < 0 || count > MaxPlotLines)
        c.problem = "its line count " + std::to_string(count) + " is not within 0 to 50";
    const int wanted = std::clamp<std::int32_t>(count, 0, MaxPlotLines);
    std::uint64_t at = PlotFileHeaderSize;
    for (int k = 0; k < wanted; ++k) {
        std::array<std::uint8_t, PlotLineSize> lineBytes{};
        const std::size_t got = src.read(at, lineBytes.data(), lineBytes.size());
        // A partial record gives the reader fewer bytes than it asks for, which decodeLine then
        // reports.
        ByteReader lr(std::span<const std::uint8_t>(lineBytes.data(), got));
        TPlotLine l;
        if (!decodeLine(lr, l) || lr.damaged()) {
            fault(c, "line " + std::to_string(k + 1) + " is damaged or missing");
            return c;
        }
        // Checked against what the file still holds before anything is
        // allocated for it.
        if (l.PointCount <= 0 || LineBytes(l.PointCount) > src.size() - at) {
            fault(c, "line " + std::to_string(k + 1) + " counts " + std::to_string(l.PointCount) +
                         " points the file does not hold");
            return c;
        }
        at += PlotLineSize;
        bool read = false;
        try {
            read = readPoints(src, at, l.PointCount, l.XData) && readPoints(src, at, l.PointCount, l.YData);
        } catch (const std::bad_alloc&) {
            c.outOfMemory = true;
            c.problem = "Insufficient memory available for opening the plot";
            return c;
        }
        // The size check makes a memory read whole, so this fails only when the file read returns
        // fewer bytes than were asked for.
        if (!read) {
            fault(c, "line " + std::to_string(k + 1) + " is cut short");
            return c;
        }
        rec.Lines[static_cast<std::size_t>(k)] = std::move(l);
        rec.LineCount = k + 1;
    }
    // complete is set only when no problem was noted, including an out-of-range count that still
    // let lines be read.
    c.complete = c.problem.empty();
    return c;
}

} // namespace

std::uint64_t MaxPlotFileSize()
{
    // 8476 bytes of head plus fifty lines, each of 156 + 12 * 2147483647 bytes, which fits in 64
    // bits.
    return PlotFileHeaderSize + MaxPlotLines * LineBytes(std::numeric_limits<std::int32_t>::max());
}

PlotFileContents DecodePlotFile(std::string_view bytes)
{
    return decode(PlotSource(bytes));
}

PlotFileContents ReadPlotFile(const std::string& path)
{
    PlotFileContents c;
    std::uint64_t size = 0;
    const int fd = openRegularFile(path, &size);
    if (fd < 0) {
        c.problem = "it cannot be read";
        return c;
    }
    // A file larger than fifty lines of the maximal count cannot be a plot, so it is refused
    // unread and opened stays false.
    if (size > MaxPlotFileSize())
        c.problem = "it is larger than any plot";
    else
        c = decode(PlotSource(fd, size));
    ::close(fd);
    return c;
}

bool WritePlotFile(const std::string& path, const std::string& caption, const TPlotRec& rec, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    // When encoding is refused, the file is not touched and error already holds the reason.
    if (!EncodePlotFile(caption, rec, bytes, error))
        return false;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return writeFileAtomic(resolvePath(path), view, error);
}

} // namespace mvx::plot
