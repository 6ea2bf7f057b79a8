/*
 * Parses a Windows metafile into a WmfPicture and plays it onto a QPainter. parseWmf walks the
 * records once, checking each through decodeRecord and the sorted table of known functions, and
 * keeps only the offsets of known records plus a count of unknown ones; WmfPicture::record decodes
 * a record again on demand, with its bitmap only when asked. Bitmaps are checked by readDibLayout
 * for header, colour table and data length before decodeDib builds a QImage. Player replays the
 * records, keeping a graphics state (pen, brush, font, colours, modes, current point and an object
 * table) and a transform from the window's origin and extent to the target rectangle.
 */
#include "platform/ui/wmfplayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>

#include "platform/core/binary.h"
#include "platform/core/codepage.h"

namespace mvx::ui {

namespace {

// A bitmap beyond this many pixels is refused rather than allocated.
constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 25;

std::string num(std::uint64_t n) { return std::to_string(n); }

// --- Bitmaps ---------------------------------------------------------------

} // namespace

namespace {

// What the header and colour table of a bitmap say, checked against the data.
struct DibLayout {
    // height keeps its sign, which decides the row order; rows is its absolute value.
    std::int32_t width = 0, height = 0;
    std::int64_t rows = 0;
    std::uint16_t bpp = 0;
    std::vector<QRgb> palette;
    // stride is the bytes of one stored row, padded to a multiple of four; bitsAt is the offset in
    // the data where the rows start.
    std::uint64_t stride = 0;
    std::size_t bitsAt = 0;
};

// 4-bit bitmaps are unpacked to one byte per pixel as Indexed8, and 32-bit ones become RGB32;
// 1-bit ones keep their packing as Mono.
QImage::Format formatFor(std::uint16_t bpp)
{
    switch (bpp) {
    case 1: return QImage::Format_Mono;
    case 4:
    case 8: return QImage::Format_Indexed8;
    case 24: return QImage::Format_RGB888;
    default: return QImage::Format_RGB32;
    }
}

std::uint64_t imageBytesFor(std::int64_t width, std::int64_t rows, std::uint16_t bpp)
{
    // Counts what the decoded QImage takes, with rows padded to 32 bits; a 4-bit bitmap counts at
    // 8 bits because it is stored unpacked. Example: width 10 at 24 bits gives (240 + 31) / 32 = 8
    // words, 32 bytes a row.
    const int depth = bpp == 4 ? 8 : bpp;
    return ((std::uint64_t(width) * std::uint64_t(depth) + 31) / 32) * 4 * std::uint64_t(rows);
}

bool readDibLayout(std::span<const std::uint8_t> data, DibLayout& out, std::string& error)
{
    ByteReader r(data);
    std::uint32_t headerSize = 0, compression = 0, sizeImage = 0, colorsUsed = 0, colorsImportant = 0;
    std::int32_t width = 0, height = 0, xPpm = 0, yPpm = 0;
    std::uint16_t planes = 0, bpp = 0;
    // The fields are read without a check each; the single ok() after them catches a header cut
    // short anywhere.
    r.u32(headerSize);
    r.i32(width);
    r.i32(height);
    r.u16(planes);
    r.u16(bpp);
    r.u32(compression);
    r.u32(sizeImage);
    r.i32(xPpm);
    r.i32(yPpm);
    r.u32(colorsUsed);
    r.u32(colorsImportant);
    if (!r.ok()) {
        error = "bitmap header is cut short";
        return false;
    }
    // 40 bytes is the size of the fields just read.
    if (headerSize < 40) {
        error = "bitmap header of " + num(headerSize) + " bytes is not supported";
        return false;
    }
    // Later header versions only add fields after the first 40 bytes.
    if (!r.skip(headerSize - 40)) {
        error = "bitmap header of " + num(headerSize) + " bytes is longer than its record";
        return false;
    }
    if (compression != 0) {
        error = "compressed bitmaps (method " + num(compression) + ") are not supported";
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        error = "bitmaps of " + num(bpp) + " bits per pixel are not supported";
        return false;
    }
    // A negative height means rows are stored top first. The value is widened before llabs, so the
    // most negative int32 has a magnitude too.
    const std::int64_t rows = std::llabs(static_cast<long long>(height));
    if (width <= 0 || rows == 0) {
        error = "bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    // Checked before any allocation; with width positive and rows at most 2^31 the 64-bit product
    // cannot overflow.
    if (std::int64_t{width} * rows > kMaxDibPixels) {
        error = "bitmap of " + std::to_string(width) + " x " + std::to_string(rows) + " pixels is too large";
        return false;
    }

    // A colorsUsed of zero means a full table for 8 bits or fewer: 4 bits reads 16 entries. For 24
    // and 32 bits the entries are skipped over without going into the palette.
    std::uint64_t tableSize = colorsUsed;
    if (bpp <= 8) {
        const std::uint64_t full = std::uint64_t{1} << bpp;
        if (tableSize > full) {
            error = "colour table of " + num(tableSize) + " entries for " + num(bpp) + " bits per pixel";
            return false;
        }
        if (tableSize == 0)
            tableSize = full;
    }
    // tableSize is at most 2^32 here, so tableSize * 4 cannot overflow.
    if (tableSize * 4 > r.remaining()) {
        error = "colour table of " + num(tableSize) + " entries is cut short";
        return false;
    }
    out.palette.clear();
    for (std::uint64_t i = 0; i < tableSize; ++i) {
        // Each entry is stored blue, green, red, then a byte not used.
        std::uint8_t b = 0, g = 0, red = 0, reserved = 0;
        r.u8(b);
        r.u8(g);
        r.u8(red);
        r.u8(reserved);
        if (bpp <= 8)
            out.palette.push_back(qRgb(red, g, b));
    }
    // Indices past the table show black, as before.
    if (bpp <= 8)
        out.palette.resize(std::size_t{1} << bpp, qRgb(0, 0, 0));

    // Example: width 10 at 4 bits gives (40 + 31) / 32 = 2 words, a stride of 8 bytes.
    out.stride = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
    // With the pixel cap, stride times rows stays far below overflow; comparing it with what is
    // left makes every row read in decodeDib lie within the data.
    const std::uint64_t need = out.stride * std::uint64_t(rows);
    if (need > r.remaining()) {
        error = "bitmap bits are cut short (" + num(r.remaining()) + " of " + num(need) + " bytes)";
        return false;
    }
    out.width = width;
    out.height = height;
    out.rows = rows;
    out.bpp = bpp;
    // The rows are taken to start right after the colour table.
    out.bitsAt = r.pos();
    return true;
}

} // namespace

// Checks without decoding; the size and decoded byte count let a caller refuse a picture whose
// bitmaps are too large before any is built.
bool checkDib(std::span<const std::uint8_t> data, QSize& size, std::uint64_t& imageBytes, std::string& error)
{
    DibLayout l;
    if (!readDibLayout(data, l, error))
        return false;
    size = QSize(l.width, static_cast<int>(l.rows));
    imageBytes = imageBytesFor(l.width, l.rows, l.bpp);
    return true;
}

bool decodeDib(std::span<const std::uint8_t> data, QImage& out, std::string& error)
{
    // Cleared first, so a failure leaves no earlier image in out.
    out = QImage();
    DibLayout l;
    if (!readDibLayout(data, l, error))
        return false;
    QImage img(l.width, static_cast<int>(l.rows), formatFor(l.bpp));
    // A null image here means the allocation failed.
    if (img.isNull()) {
        error = "no memory for a bitmap of " + std::to_string(l.width) + " x " + std::to_string(l.rows) + " pixels";
        return false;
    }
    if (l.bpp <= 8)
        img.setColorTable(QList<QRgb>(l.palette.begin(), l.palette.end()));
    const std::uint8_t* bits = data.data() + l.bitsAt;
    const int width = l.width;
    for (int y = 0; y < img.height(); ++y) {
        // Positive heights are stored bottom row first.
        const std::uint64_t srcRow = l.height > 0 ? std::uint64_t(l.rows - 1 - y) : std::uint64_t(y);
        const std::uint8_t* s = bits + srcRow * l.stride;
        std::uint8_t* d = img.scanLine(y);
        switch (l.bpp) {
        case 1:   // the same bit order: most significant bit first
            std::memcpy(d, s, std::size_t((width + 7) / 8));
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                d[x] = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0Fu;
            break;
        case 8: std::memcpy(d, s, std::size_t(width)); break;
        case 24:
            for (int x = 0; x < width; ++x) {
                // Stored order is blue, green, red; RGB888 wants red first.
                d[3 * x] = s[3 * x + 2];
                d[3 * x + 1] = s[3 * x + 1];
                d[3 * x + 2] = s[3 * x];
            }
            break;
        default: {
            // 32-bit pixels are blue, green, red and a fourth byte that is dropped; qRgb makes
            // them opaque.
            auto* q = reinterpret_cast<QRgb*>(d);
            for (int x = 0; x < width; ++x)
                q[x] = qRgb(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
            break;
        }
        }
    }
    out = std::move(img);
    return true;
}

namespace {

// --- Records ---------------------------------------------------------------

enum class Decoded { Known, Unknown, Bad };

// Reads 16-bit words in record order.
struct Params {
    explicit Params(std::span<const std::uint8_t> d) : data(d), r(d) {}
    // data keeps the whole parameter span, so handlers can slice it at the reader's position for
    // texts, faces and bitmaps.
    std::span<const std::uint8_t> data;
    ByteReader r;
    // Reads are not checked here: decodeRecord tests the reader's ok() once after the handler.
    int s16()
    {
        std::int16_t v = 0;
        r.i16(v);
        return v;
    }
    unsigned u16()
    {
        std::uint16_t v = 0;
        r.u16(v);
        return v;
    }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        r.u32(v);
        return v;
    }
    // Both coordinates of a point stored y first, as most records do.
    QPoint yx()
    {
        const int y = s16();
        const int x = s16();
        return {x, y};
    }
    // The box is stored bottom, right, top, left.
    WmfBox bottomRightTopLeft()
    {
        WmfBox b;
        b.bottom = s16();
        b.right = s16();
        b.top = s16();
        b.left = s16();
        return b;
    }
};

Decoded shortParams(std::string& why)
{
    why = "has fewer parameters than its kind needs";
    return Decoded::Bad;
}

Decoded decodePoints(Params& p, int count, QPolygon& out, std::string& why)
{
    // Points here are stored x first, unlike yx(). The count is checked against the bytes left
    // before the resize, so a count from the file cannot make more points than the record holds.
    if (count < 0) {
        why = "gives a negative point count";
        return Decoded::Bad;
    }
    if (std::uint64_t(count) * 4 > p.r.remaining()) {
        why = "gives " + std::to_string(count) + " points but holds " + std::to_string(p.r.remaining() / 4);
        return Decoded::Bad;
    }
    out.resize(count);
    for (int i = 0; i < count; ++i) {
        const int x = p.s16();
        const int y = p.s16();
        out[i] = QPoint(x, y);
    }
    return Decoded::Known;
}

// The source part of a blit's bitmap, cut to the bitmap; without
// `withImage` the bitmap is only checked.
Decoded decodeBlitImage(Params& p, QRect source, bool bottomUpOrigin, bool withImage, WmfRecord& rec,
                        std::string& why)
{
    // The bitmap runs from the reader's position to the end of the record's parameters.
    const auto dibData = p.data.subspan(p.r.pos());
    std::string dibError;
    QSize size;
    // checkDib also fills rec.bitmapBytes, which parseInto adds up over the file.
    if (!checkDib(dibData, size, rec.bitmapBytes, dibError)) {
        why = "holds a bad bitmap: " + dibError;
        return Decoded::Bad;
    }
    if (!withImage)
        return Decoded::Known;
    QImage dib;
    if (!decodeDib(dibData, dib, dibError)) {
        why = "holds a bad bitmap: " + dibError;
        return Decoded::Bad;
    }
    source = source.normalized();
    // Here the source y counts from the bitmap's bottom and is turned into the QImage's top-down
    // rows. Example: height 100, source top 10 and height 20 gives top 70.
    if (bottomUpOrigin)
        source.moveTop(dib.height() - source.top() - source.height());
    // The source is cut to the bitmap, so an out-of-range source keeps only what exists; when it
    // covers the whole bitmap, the image is moved rather than copied.
    source &= dib.rect();
    rec.image = source.isEmpty() ? QImage() : source == dib.rect() ? std::move(dib) : dib.copy(source);
    return Decoded::Known;
}

// One record being decoded: its parameters, what they become, and why
// they are bad when they are.
struct Decoding {
    Params p;
    WmfRecord& rec;
    bool withImage;
    std::string& why;
};

// One handler per record kind; kinds that store the same parameters share
// one.  Each reads its parameters into the record; a read past the end is
// caught once, by decodeRecord.
Decoded decodeColor(Decoding& d)
{
    d.rec.value = d.p.u32();
    return Decoded::Known;
}

Decoded decodeWord(Decoding& d)
{
    d.rec.value = d.p.u16();
    return Decoded::Known;
}

Decoded decodePoint(Decoding& d)
{
    d.rec.p1 = d.p.yx();
    return Decoded::Known;
}

Decoded decodeBox(Decoding& d)
{
    d.rec.box = d.p.bottomRightTopLeft();
    return Decoded::Known;
}

Decoded decodeRoundRect(Decoding& d)
{
    // Stored height then width of the corner ellipse; p1 holds them as (width, height).
    const int h = d.p.s16();
    const int w = d.p.s16();
    d.rec.p1 = QPoint(w, h);
    d.rec.box = d.p.bottomRightTopLeft();
    return Decoded::Known;
}

Decoded decodeArc(Decoding& d)
{
    d.rec.p2 = d.p.yx();   // end radial
    d.rec.p1 = d.p.yx();   // start radial
    d.rec.box = d.p.bottomRightTopLeft();
    return Decoded::Known;
}

Decoded decodePolygon(Decoding& d)
{
    // The count is read and checked first, so a record too short for it is Bad before any point is
    // read.
    const int count = d.p.s16();
    if (!d.p.r.ok())
        return shortParams(d.why);
    d.rec.polygons.emplace_back();
    return decodePoints(d.p, count, d.rec.polygons.back(), d.why);
}

Decoded decodePolyPolygon(Decoding& d)
{
    Params& p = d.p;
    const unsigned n = p.u16();
    if (!p.r.ok())
        return shortParams(d.why);
    // Each count is a 16-bit word, checked against the bytes left before a vector of n is made.
    if (std::uint64_t(n) * 2 > p.r.remaining()) {
        d.why = "gives " + num(n) + " polygons but holds " + num(p.r.remaining() / 2) + " counts";
        return Decoded::Bad;
    }
    std::vector<int> counts(n);
    std::uint64_t total = 0;
    for (unsigned i = 0; i < n; ++i) {
        counts[i] = static_cast<int>(p.u16());
        total += counts[i];
    }
    // Each count is at most 65535, so total cannot overflow; once it fits, every decodePoints call
    // below has its bytes.
    if (total * 4 > p.r.remaining()) {
        d.why = "gives " + num(total) + " points but holds " + num(p.r.remaining() / 4);
        return Decoded::Bad;
    }
    d.rec.polygons.resize(n);
    for (unsigned i = 0; i < n; ++i)
        decodePoints(p, counts[i], d.rec.polygons[i], d.why);
    return Decoded::Known;
}

Decoded textOfLength(Decoding& d, int len, std::uint64_t held)
{
    // held is what must remain, which may be more than len (padding, a trailing point). The text
    // starts at the reader's position, which this does not move.
    if (len < 0 || held > d.p.r.remaining()) {
        d.why = "gives a text of " + std::to_string(len) + " bytes that it does not hold";
        return Decoded::Bad;
    }
    d.rec.text = QByteArray(reinterpret_cast<const char*>(d.p.data.data() + d.p.r.pos()), len);
    return Decoded::Known;
}

Decoded decodeTextOut(Decoding& d)
{
    const int len = d.p.s16();
    if (!d.p.r.ok())
        return shortParams(d.why);
    // The text is padded to whole words and followed by its point.
    const std::uint64_t padded = std::uint64_t(std::max(len, 0)) + (len & 1);
    if (textOfLength(d, len, padded + 4) == Decoded::Bad)
        return Decoded::Bad;
    d.p.r.skip(padded);
    d.rec.p1 = d.p.yx();
    return Decoded::Known;
}

Decoded decodeExtTextOut(Decoding& d)
{
    Params& p = d.p;
    d.rec.p1 = p.yx();
    const int len = p.s16();
    d.rec.value = p.u16();
    if (d.rec.value & 0x0006) {   // opaque or clipped: a rectangle follows
        d.rec.box.left = p.s16();
        d.rec.box.top = p.s16();
        d.rec.box.right = p.s16();
        d.rec.box.bottom = p.s16();
    }
    if (!p.r.ok())
        return shortParams(d.why);
    // Bytes after the text are left unread.
    return textOfLength(d, len, std::uint64_t(std::max(len, 0)));
}

Decoded decodePen(Decoding& d)
{
    d.rec.pen.style = static_cast<std::uint16_t>(d.p.u16());
    d.rec.pen.width = d.p.s16();
    d.p.s16();   // the y of the width is not used
    d.rec.pen.color = d.p.u32();
    return Decoded::Known;
}

Decoded decodeBrush(Decoding& d)
{
    d.rec.brush.style = static_cast<std::uint16_t>(d.p.u16());
    d.rec.brush.color = d.p.u32();
    d.rec.brush.hatch = static_cast<std::uint16_t>(d.p.u16());
    return Decoded::Known;
}

Decoded decodeFont(Decoding& d)
{
    Params& p = d.p;
    WmfFont& font = d.rec.font;
    font.height = p.s16();
    p.s16();   // width: the face's own
    font.escapement = p.s16();
    p.s16();   // orientation
    font.weight = p.s16();
    // The eight bytes after the weight: italic, underline and strike-out come first; the other
    // five are not used.
    std::uint8_t flags[8] = {};
    p.r.bytes(flags);
    font.italic = flags[0] != 0;
    font.underline = flags[1] != 0;
    font.strikeOut = flags[2] != 0;
    if (!p.r.ok())
        return shortParams(d.why);
    // The face is at most 32 bytes and ends at the first NUL or at the record's end.
    const auto face = p.data.subspan(p.r.pos(), std::min<std::size_t>(32, p.r.remaining()));
    const auto end = std::find(face.begin(), face.end(), std::uint8_t{0});
    font.face.assign(face.begin(), end);
    return Decoded::Known;
}

// An object the player does not draw with: only its table slot counts.
Decoded decodeOtherObject(Decoding&)
{
    return Decoded::Known;
}

Decoded decodeStretchDib(Decoding& d)
{
    Params& p = d.p;
    d.rec.value = p.u32();
    const unsigned usage = p.u16();
    const int srcH = p.s16(), srcW = p.s16(), ySrc = p.s16(), xSrc = p.s16();
    const int dstH = p.s16(), dstW = p.s16(), yDst = p.s16(), xDst = p.s16();
    if (!p.r.ok())
        return shortParams(d.why);
    if (usage != 0)   // colours as palette indices: no palette to look them up in
        return Decoded::Unknown;
    d.rec.box = {xDst, yDst, xDst + dstW, yDst + dstH};
    return decodeBlitImage(p, QRect(xSrc, ySrc, srcW, srcH), true, d.withImage, d.rec, d.why);
}

// A blit whose parameters are as many words as the high byte of its
// function says is a pattern fill: it has no bitmap.
bool isPatternFill(const Decoding& d)
{
    // The test is that the parameter bytes equal twice the high byte of the function number.
    return d.p.data.size() == std::size_t(d.rec.function >> 8) * 2;
}

Decoded decodeDibStretchBlt(Decoding& d)
{
    if (isPatternFill(d))
        return Decoded::Unknown;
    Params& p = d.p;
    d.rec.value = p.u32();
    const int srcH = p.s16(), srcW = p.s16(), ySrc = p.s16(), xSrc = p.s16();
    const int dstH = p.s16(), dstW = p.s16(), yDst = p.s16(), xDst = p.s16();
    if (!p.r.ok())
        return shortParams(d.why);
    d.rec.box = {xDst, yDst, xDst + dstW, yDst + dstH};
    return decodeBlitImage(p, QRect(xSrc, ySrc, srcW, srcH), false, d.withImage, d.rec, d.why);
}

Decoded decodeDibBitBlt(Decoding& d)
{
    if (isPatternFill(d))
        return Decoded::Unknown;
    Params& p = d.p;
    d.rec.value = p.u32();
    const int ySrc = p.s16(), xSrc = p.s16(), h = p.s16(), w = p.s16(), yDst = p.s16(), xDst = p.s16();
    if (!p.r.ok())
        return shortParams(d.why);
    d.rec.box = {xDst, yDst, xDst + w, yDst + h};
    return decodeBlitImage(p, QRect(xSrc, ySrc, w, h), false, d.withImage, d.rec, d.why);
}

struct RecordKind {
    std::uint16_t function;
    Decoded (*decode)(Decoding&);
};

// The records the player knows, by function number (kept in order for the
// lookup).
constexpr RecordKind kRecordKinds[] = {
    {wmf::CreatePalette, decodeOtherObject},
    {wmf::SetBkMode, decodeWord},
    {wmf::SetPolyFillMode, decodeWord},
    {wmf::SelectObject, decodeWord},
    {wmf::SetTextAlign, decodeWord},
    {wmf::DibCreatePatternBrush, decodeOtherObject},
    {wmf::DeleteObject, decodeWord},
    {wmf::CreatePatternBrush, decodeOtherObject},
    {wmf::SetBkColor, decodeColor},
    {wmf::SetTextColor, decodeColor},
    {wmf::SetWindowOrg, decodePoint},
    {wmf::SetWindowExt, decodePoint},
    {wmf::LineTo, decodePoint},
    {wmf::MoveTo, decodePoint},
    {wmf::CreatePenIndirect, decodePen},
    {wmf::CreateFontIndirect, decodeFont},
    {wmf::CreateBrushIndirect, decodeBrush},
    {wmf::Polygon, decodePolygon},
    {wmf::Polyline, decodePolygon},
    {wmf::Ellipse, decodeBox},
    {wmf::Rectangle, decodeBox},
    {wmf::TextOut, decodeTextOut},
    {wmf::PolyPolygon, decodePolyPolygon},
    {wmf::RoundRect, decodeRoundRect},
    {wmf::CreateRegion, decodeOtherObject},
    {wmf::Arc, decodeArc},
    {wmf::Pie, decodeArc},
    {wmf::Chord, decodeArc},
    {wmf::DibBitBlt, decodeDibBitBlt},
    {wmf::ExtTextOut, decodeExtTextOut},
    {wmf::DibStretchBlt, decodeDibStretchBlt},
    {wmf::StretchDib, decodeStretchDib},
};
// Checked at compile time, so the binary search in decodeRecord finds every entry.
static_assert(std::ranges::is_sorted(kRecordKinds, std::ranges::less{}, &RecordKind::function));

Decoded decodeRecord(std::uint16_t fn, std::span<const std::uint8_t> params, bool withImage, WmfRecord& rec,
                     std::string& why)
{
    rec.function = fn;
    // A function not in the table is Unknown: parseInto counts it and does not keep it.
    const auto kind = std::ranges::lower_bound(kRecordKinds, fn, std::ranges::less{}, &RecordKind::function);
    if (kind == std::end(kRecordKinds) || kind->function != fn)
        return Decoded::Unknown;
    Decoding d{Params(params), rec, withImage, why};
    const Decoded result = kind->decode(d);
    // A handler that said Known but read past the end becomes Bad here, once for all handlers.
    return result == Decoded::Known && !d.p.r.ok() ? shortParams(why) : result;
}

// --- Playing ---------------------------------------------------------------

QColor fromColorRef(std::uint32_t c)
{
    // The low byte is red, then green, then blue; the top byte is not used.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRectF boxRect(const WmfBox& b)
{
    return QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)).normalized();
}

// Angle of a radial point as Qt's arc functions count it (degrees,
// counter-clockwise from 3 o'clock, on the ellipse's own circle).
qreal radialAngle(const QRectF& r, QPoint radial)
{
    const QPointF c = r.center();
    // Offsets are divided by the box's width and height so the ellipse becomes a circle, and y is
    // negated because device y grows downward. Example: box 200 by 100 at (0,0), radial (200,50):
    // ux = 0.5, uy = 0, angle 0. A radial at the centre gives 0.
    const qreal ux = r.width() > 0 ? (radial.x() - c.x()) / r.width() : 0;
    const qreal uy = r.height() > 0 ? (radial.y() - c.y()) / r.height() : 0;
    if (ux == 0 && uy == 0)
        return 0;
    return std::atan2(-uy, ux) * 180.0 / std::numbers::pi;
}

class Player {
public:
    Player(const WmfPicture& pic, QPainter& painter, const QRectF& target)
        : pic_(pic), p_(painter), target_(target), base_(painter.transform())
    {
        // A placeable header fixes the window's origin and extent. Otherwise the first
        // SetWindowExt record is looked up in advance with the origin at (0,0), and without one
        // the target's size is taken.
        if (pic.placeable) {
            const WmfPlaceable& b = *pic.placeable;
            org_ = QPointF(b.left, b.top);
            ext_ = QPointF(b.right - b.left, b.bottom - b.top);
        } else {
            ext_ = QPointF(target.width(), target.height());
            for (std::size_t i = 0; i < pic.recordCount(); ++i) {
                const WmfRecord r = pic.record(i, false);
                if (r.function == wmf::SetWindowExt) {
                    ext_ = QPointF(r.p1);
                    break;
                }
            }
        }
        // A zero extent would divide by zero in updateMap.
        if (ext_.x() == 0 || ext_.y() == 0)
            ext_ = QPointF(target.width(), target.height());
    }

    void play()
    {
        p_.save();
        // The clip stays inside the target and inside any clip the caller already set; save and
        // restore give the caller its state back.
        p_.setClipRect(target_, p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        updateMap();
        applyPen();
        applyBrush();
        // The records are decoded again here, this time with their images.
        for (std::size_t i = 0; i < pic_.recordCount(); ++i)
            step(pic_.record(i));
        p_.restore();
    }

private:
    struct Object {
        // One slot of the object table; Empty marks a free or deleted slot.
        enum Kind { Empty, Pen, Brush, Font, Other } kind = Empty;
        WmfPen pen;
        WmfBrush brush;
        WmfFont font;
    };

    void updateMap()
    {
        const qreal sx = target_.width() / ext_.x();
        const qreal sy = target_.height() / ext_.y();
        // Window to target: x' = target.left + (x - org.x) * sx. Example: origin 0, extent 1000,
        // target 500 wide at left 10: x = 200 goes to 110. The caller's transform base_ is applied
        // after map_.
        map_ = QTransform(sx, 0, 0, sy, target_.left() - org_.x() * sx, target_.top() - org_.y() * sy);
        p_.setTransform(map_ * base_);
    }

    // Pens keep their width in logical units along x, as the original
    // device does, and never get thinner than one device pixel.
    void applyPen()
    {
        const unsigned style = pen_.style & 0x0F;
        // Style 5 draws no line.
        if (style == 5) {
            p_.setPen(Qt::NoPen);
            return;
        }
        // Logical x units to device pixels: map_'s x scale times the square root of base_'s area
        // scale. The pen is cosmetic, so its width is in device pixels; that is why a SetWindowExt
        // applies the pen again.
        const qreal scale = std::abs(map_.m11()) * std::sqrt(std::abs(base_.determinant()));
        QPen pen(fromColorRef(pen_.color));
        pen.setCosmetic(true);
        pen.setWidthF(std::max<qreal>(1.0, pen_.width * scale));
        switch (style) {
        case 1: pen.setStyle(Qt::DashLine); break;
        case 2: pen.setStyle(Qt::DotLine); break;
        case 3: pen.setStyle(Qt::DashDotLine); break;
        case 4: pen.setStyle(Qt::DashDotDotLine); break;
        default: pen.setStyle(Qt::SolidLine); break;
        }
        // Bits 8 to 11 choose the end cap and bits 12 to 15 the join; round is the default for
        // both.
        switch (pen_.style & 0x0F00) {
        case 0x0100: pen.setCapStyle(Qt::SquareCap); break;
        case 0x0200: pen.setCapStyle(Qt::FlatCap); break;
        default: pen.setCapStyle(Qt::RoundCap); break;
        }
        switch (pen_.style & 0xF000) {
        case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
        case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
        default: pen.setJoinStyle(Qt::RoundJoin); break;
        }
        p_.setPen(pen);
    }

    void applyBrush()
    {
        const QColor c = fromColorRef(brush_.color);
        // Style 1 is hollow; 2 is hatched, with the hatch index choosing one of six patterns and
        // solid beyond them; anything else is solid.
        switch (brush_.style) {
        case 1: p_.setBrush(Qt::NoBrush); break;
        case 2: {
            static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,  Qt::FDiagPattern,
                                                         Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            p_.setBrush(QBrush(c, brush_.hatch < 6 ? hatches[brush_.hatch] : Qt::SolidPattern));
            break;
        }
        default: p_.setBrush(c); break;
        }
    }

    // Fills with the current brush (hatches over the background colour when
    // the background is opaque) and outlines with the current pen.
    void fillAndStroke(const QPainterPath& path) { fillAndStroke(path, path); }
    void fillAndStroke(const QPainterPath& fill, const QPainterPath& outline)
    {
        // A hatched brush in opaque background mode first fills the gaps with the background
        // colour.
        if (brush_.style == 2 && bkMode_ == 2)
            p_.fillPath(fill, bkColor_);
        if (p_.brush().style() != Qt::NoBrush)
            p_.fillPath(fill, p_.brush());
        if (p_.pen().style() != Qt::NoPen)
            p_.strokePath(outline, p_.pen());
    }

    // A shape in its box: filled over the whole box, outlined on the box
    // as the original device outlines it (shapeRect).
    template <class Shape>
    void boxShape(const WmfBox& box, Shape shape)
    {
        const QRectF whole = boxRect(box);
        if (whole.isEmpty())
            return;
        // The fill covers the whole box; the outline follows shapeRect, one device pixel in at the
        // right and bottom.
        fillAndStroke(shape(whole), shape(shapeRect(box)));
    }

    QPainterPath polygonsPath(const std::vector<QPolygon>& polys) const
    {
        QPainterPath path;
        // Mode 2 fills by winding, any other mode by alternation.
        path.setFillRule(polyFill_ == 2 ? Qt::WindingFill : Qt::OddEvenFill);
        for (const QPolygon& poly : polys) {
            path.addPolygon(QPolygonF(poly));
            path.closeSubpath();
        }
        return path;
    }

    // A shape's box as the original device fills and outlines it: its
    // right and bottom edges, in device pixels, are outside it.  Drawn
    // over the box itself, a frame around the whole picture would lose
    // those two sides to the picture's clip.
    QRectF shapeRect(const WmfBox& box) const
    {
        const QRectF rect = boxRect(box);
        bool invertible = false;
        const QTransform device = p_.deviceTransform();
        const QTransform back = device.inverted(&invertible);
        QRectF pixels = device.mapRect(rect);
        // A box one device pixel wide or high or less, or a transform that cannot be inverted,
        // keeps the box as given.
        if (!invertible || pixels.width() <= 1 || pixels.height() <= 1)
            return rect;
        pixels.adjust(0, 0, -1, -1);
        return back.mapRect(pixels);
    }

    void arcShape(const WmfRecord& r)
    {
        const auto arc = [&r](const QRectF& rect) {
            const qreal start = radialAngle(rect, r.p1);
            // The arc runs counter-clockwise from the start radial to the end one; equal angles
            // make a full turn.
            qreal span = radialAngle(rect, r.p2) - start;
            if (span <= 0)
                span += 360;
            QPainterPath path;
            // A pie starts at the centre, so closing it draws both radii; a chord closes with the
            // line between the ends; an arc stays open.
            if (r.function == wmf::Pie)
                path.moveTo(rect.center());
            else
                path.arcMoveTo(rect, start);
            path.arcTo(rect, start, span);
            if (r.function != wmf::Arc)
                path.closeSubpath();
            return path;
        };
        // An arc is only stroked, never filled.
        if (r.function == wmf::Arc) {
            if (!boxRect(r.box).isEmpty())
                p_.strokePath(arc(shapeRect(r.box)), p_.pen());
            return;
        }
        boxShape(r.box, arc);
    }

    QFont makeFont(qreal& pixels) const
    {
        QFont f;
        if (!font_.face.empty())
            f.setFamily(QString::fromStdString(cp1252ToUtf8(font_.face)));
        const qreal sy = std::abs(map_.m22());
        // A height of 0 takes 12 logical units; otherwise the absolute height is scaled by the y
        // scale.
        pixels = font_.height == 0 ? 12 * sy : std::abs(font_.height) * sy;
        // Beyond any page: larger sizes only cost time.
        pixels = std::min<qreal>(pixels, 20000);
        f.setPixelSize(std::max(1, int(std::lround(pixels))));
        if (font_.height > 0) {
            // A positive height is the whole cell; Qt sizes the character.
            const qreal cell = QFontMetricsF(f, p_.device()).height();
            if (cell > 0)
                f.setPixelSize(std::max(1, int(std::lround(pixels * pixels / cell))));
        }
        // A weight of 0 means the default of 400.
        f.setWeight(static_cast<QFont::Weight>(std::clamp(font_.weight == 0 ? 400 : font_.weight, 1, 1000)));
        f.setItalic(font_.italic);
        f.setUnderline(font_.underline);
        f.setStrikeOut(font_.strikeOut);
        return f;
    }

    // Text stays upright whatever the direction of the axes: only its
    // reference point is mapped.
    void text(const WmfRecord& r, bool extended)
    {
        const QString s = QString::fromStdString(cp1252ToUtf8(std::string_view(r.text.constData(), r.text.size())));
        const bool updateCp = textAlign_ & 1;
        // With bit 0 of the alignment set, text starts at the current point and moves it
        // afterwards.
        const QPointF ref = updateCp ? cp_ : QPointF(r.p1);
        qreal pixels = 0;
        const QFont f = makeFont(pixels);
        p_.save();
        p_.setTransform(base_);
        if (extended && (r.value & 0x0006)) {
            const QRectF clip = map_.mapRect(boxRect(r.box));
            if (r.value & 0x0002)
                p_.fillRect(clip, bkColor_);
            if (r.value & 0x0004)
                p_.setClipRect(clip, Qt::IntersectClip);
        }
        p_.translate(map_.map(ref));
        // Escapement is in tenths of a degree counter-clockwise; Qt's rotate turns clockwise,
        // hence the minus.
        p_.rotate(-font_.escapement / 10.0);
        const QFontMetricsF fm(f, p_.device());
        const qreal width = fm.horizontalAdvance(s);
        qreal x = 0, y = 0;
        // Bits 1 and 2: 6 centres the text, 2 ends it at the point, 0 starts it there. Bits 3 and
        // 4: 24 puts the baseline at the point, 8 the bottom, 0 the top.
        switch (textAlign_ & 6) {
        case 6: x = -width / 2; break;
        case 2: x = -width; break;
        default: break;
        }
        switch (textAlign_ & 24) {
        case 24: break;
        case 8: y = -fm.descent(); break;
        default: y = fm.ascent(); break;
        }
        if (bkMode_ == 2)
            p_.fillRect(QRectF(x, y - fm.ascent(), width, fm.ascent() + fm.descent()), bkColor_);
        p_.setFont(f);
        p_.setPen(textColor_);
        p_.drawText(QPointF(x, y), s);
        p_.restore();
        if (updateCp && map_.m11() != 0)
            cp_.rx() += (textAlign_ & 6) == 2 ? -width / map_.m11() : width / map_.m11();
    }

    void blit(const WmfRecord& r)
    {
        if (r.image.isNull())
            return;
        const bool flipX = r.box.right < r.box.left, flipY = r.box.bottom < r.box.top;
        const QRectF dest = boxRect(r.box);
        if (dest.isEmpty())
            return;
        // Only the part on screen is converted for drawing, so a large
        // bitmap costs what the window shows of it.  The system clip is in
        // the device's pixels (a child widget's are its top-level window's),
        // so it is mapped back through the whole device transform.
        QRectF visible = dest & p_.clipBoundingRect();
        if (const QPaintEngine* e = p_.paintEngine(); e && !e->systemClip().isEmpty()) {
            bool invertible = false;
            const QTransform back = p_.deviceTransform().inverted(&invertible);
            if (invertible)
                visible &= back.mapRect(QRectF(e->systemClip().boundingRect()));
        }
        if (visible.isEmpty())
            return;
        // sx and sy are image pixels per logical unit. Example: an image 100 wide in a box 50
        // wide, visible from 10 units in for 20 units: the source is x 20, width 40.
        const qreal sx = r.image.width() / dest.width(), sy = r.image.height() / dest.height();
        QRectF src((visible.left() - dest.left()) * sx, (visible.top() - dest.top()) * sy, visible.width() * sx,
                   visible.height() * sy);
        // A mirrored image takes its visible part from the other side.
        if (flipX)
            src.moveLeft(r.image.width() - src.right());
        if (flipY)
            src.moveTop(r.image.height() - src.bottom());
        const QRect part = src.toAlignedRect() & r.image.rect();
        if (part.isEmpty())
            return;
        QImage img = part == r.image.rect() ? r.image : r.image.copy(part);
        if (flipX || flipY)
            img = img.mirrored(flipX, flipY);
        // left and top put the copied part back in the box in the unmirrored frame.
        const qreal left = flipX ? r.image.width() - part.x() - part.width() : part.x();
        const qreal top = flipY ? r.image.height() - part.y() - part.height() : part.y();
        p_.drawImage(QRectF(dest.left() + left / sx, dest.top() + top / sy, part.width() / sx, part.height() / sy), img);
    }

    Object* objectAt(std::uint32_t index)
    {
        // An index out of range or on an empty slot gives no object, so selecting or deleting it
        // does nothing.
        return index < objects_.size() && objects_[index].kind != Object::Empty ? &objects_[index] : nullptr;
    }

    void create(Object o)
    {
        // A new object takes the lowest free slot.
        auto free = std::find_if(objects_.begin(), objects_.end(), [](const Object& x) { return x.kind == Object::Empty; });
        if (free == objects_.end())
            objects_.push_back(std::move(o));
        else
            *free = std::move(o);
    }

    void select(std::uint32_t index)
    {
        const Object* o = objectAt(index);
        if (!o)
            return;
        switch (o->kind) {
        case Object::Pen: pen_ = o->pen; applyPen(); break;
        case Object::Brush: brush_ = o->brush; applyBrush(); break;
        // A font is only stored; makeFont reads it when text is drawn.
        case Object::Font: font_ = o->font; break;
        default: break;
        }
    }

    void step(const WmfRecord& r)
    {
        using namespace wmf;
        switch (r.function) {
        case SetBkColor: bkColor_ = fromColorRef(r.value); break;
        case SetTextColor: textColor_ = fromColorRef(r.value); break;
        case SetBkMode: bkMode_ = r.value; break;
        case SetPolyFillMode: polyFill_ = r.value; break;
        case SetTextAlign: textAlign_ = r.value; break;
        case SetWindowOrg:
            org_ = QPointF(r.p1);
            updateMap();
            break;
        case SetWindowExt:
            // A zero extent is ignored.
            if (r.p1.x() != 0 && r.p1.y() != 0) {
                ext_ = QPointF(r.p1);
                updateMap();
                applyPen();
            }
            break;
        case MoveTo: cp_ = QPointF(r.p1); break;
        case LineTo:
            // Drawn with the current pen; the current point then moves to the end.
            p_.drawLine(cp_, QPointF(r.p1));
            cp_ = QPointF(r.p1);
            break;
        case Rectangle:
            boxShape(r.box, [](const QRectF& rect) {
                QPainterPath path;
                path.addRect(rect);
                return path;
            });
            break;
        case RoundRect:
            boxShape(r.box, [&r](const QRectF& rect) {
                QPainterPath path;
                path.addRoundedRect(rect, std::abs(r.p1.x()) / 2.0, std::abs(r.p1.y()) / 2.0);
                return path;
            });
            break;
        case Ellipse:
            boxShape(r.box, [](const QRectF& rect) {
                QPainterPath path;
                path.addEllipse(rect);
                return path;
            });
            break;
        case Arc:
        case Pie:
        case Chord: arcShape(r); break;
        case Polygon:
        case PolyPolygon: fillAndStroke(polygonsPath(r.polygons)); break;
        case Polyline:
            // Only the first polygon is drawn, open and unfilled.
            if (!r.polygons.empty())
                p_.drawPolyline(r.polygons.front());
            break;
        case TextOut: text(r, false); break;
        case ExtTextOut: text(r, true); break;
        case CreatePenIndirect: create({Object::Pen, r.pen, {}, {}}); break;
        case CreateBrushIndirect: create({Object::Brush, {}, r.brush, {}}); break;
        case CreateFontIndirect: create({Object::Font, {}, {}, r.font}); break;
        case CreatePalette:
        case CreatePatternBrush:
        case DibCreatePatternBrush:
        // Objects not drawn with still take a slot, so later indices in the file find their
        // objects.
        case CreateRegion: create({Object::Other, {}, {}, {}}); break;
        case SelectObject: select(r.value); break;
        case DeleteObject:
            if (Object* o = objectAt(r.value))
                *o = Object{};
            break;
        case StretchDib:
        case DibStretchBlt:
        case DibBitBlt: blit(r); break;
        default: break;
        }
    }

    const WmfPicture& pic_;
    QPainter& p_;
    QRectF target_;
    QTransform base_;
    QTransform map_;
    QPointF org_, ext_;
    QPointF cp_;
    std::vector<Object> objects_;
    // Initial state: a solid black pen of width 0, which applyPen makes one device pixel, a solid
    // white brush, an opaque background and alternate filling.
    WmfPen pen_{0, 0, 0x000000};
    WmfBrush brush_{0, 0xFFFFFF, 0};
    WmfFont font_;
    QColor textColor_ = Qt::black;
    QColor bkColor_ = Qt::white;
    std::uint32_t bkMode_ = 2;     // opaque
    std::uint32_t polyFill_ = 1;   // alternate
    std::uint32_t textAlign_ = 0;
};

} // namespace

namespace {

bool parseInto(std::span<const std::uint8_t> data, WmfPicture& out, std::string& error)
{
    ByteReader r(data);
    // The first word is read without moving r, so a file without the placeable header is read from
    // its start.
    std::uint32_t key = 0;
    if (data.size() >= 4) {
        ByteReader peek(data);
        peek.u32(key);
    }
    if (key == wmf::PlaceableKey) {
        WmfPlaceable b;
        std::int16_t handle = 0;
        std::uint32_t reserved = 0;
        std::uint16_t checksum = 0;
        r.u32(key);
        r.i16(handle);
        r.i16(b.left);
        r.i16(b.top);
        r.i16(b.right);
        r.i16(b.bottom);
        r.u16(b.inch);
        r.u32(reserved);
        r.u16(checksum);
        if (!r.ok()) {
            error = "the file is too short for its placeable header";
            return false;
        }
        // Units per inch divides in wmfNaturalSize.
        if (b.inch == 0) {
            error = "the placeable header gives 0 units per inch";
            return false;
        }
        out.placeable = b;
    }

    std::uint16_t type = 0, headerWords = 0, version = 0, objects = 0, members = 0;
    std::uint32_t fileWords = 0, maxRecord = 0;
    r.u16(type);
    r.u16(headerWords);
    r.u16(version);
    r.u32(fileWords);
    r.u16(objects);
    r.u32(maxRecord);
    r.u16(members);
    if (!r.ok()) {
        error = "the file is too short for a metafile header";
        return false;
    }
    // The header must be 9 words long and of type 1 or 2.
    if ((type != 1 && type != 2) || headerWords != 9) {
        error = "the file is not a Windows metafile";
        return false;
    }

    // n numbers the records from 1 for messages; at is the offset kept for each known record.
    for (std::size_t n = 1; !r.atEnd(); ++n) {
        const std::size_t at = r.pos();
        const auto where = [&] { return "record " + num(n) + " at byte " + num(at); };
        std::uint32_t words = 0;
        std::uint16_t fn = 0;
        r.u32(words);
        r.u16(fn);
        if (!r.ok()) {
            error = where() + " is cut short";
            return false;
        }
        if (words < 3) {
            error = where() + " gives a size of " + num(words) + " words";
            return false;
        }
        // The size in words includes the 6 bytes of size and function, and sizes below 3 were
        // refused, so this cannot underflow. Example: 5 words leave 4 parameter bytes.
        const std::uint64_t paramBytes = std::uint64_t(words) * 2 - 6;
        if (paramBytes > r.remaining()) {
            error = where() + " runs past the end of the file";
            return false;
        }
        const auto params = data.subspan(r.pos(), paramBytes);
        r.skip(paramBytes);
        // The Eof record ends the records; bytes after it are not read.
        if (fn == wmf::Eof)
            break;
        WmfRecord rec;
        std::string why;
        // Decoded without images: bitmaps are only checked, so parsing builds none.
        switch (decodeRecord(fn, params, false, rec, why)) {
        case Decoded::Known:
            out.recordAt.push_back(static_cast<std::uint32_t>(at));
            out.bitmapBytes += rec.bitmapBytes;
            break;
        case Decoded::Unknown: ++out.unknownRecords; break;
        case Decoded::Bad:
            error = where() + " " + why;
            return false;
        }
    }
    return true;
}

} // namespace

bool parseWmf(std::span<const std::uint8_t> data, WmfPicture& out, std::string& error)
{
    // A damaged file leaves no half-read picture behind.
    WmfPicture pic;
    out = WmfPicture{};
    // recordAt holds offsets as 32-bit values.
    if (data.size() > UINT32_MAX) {
        error = "the file is too large for a metafile";
        return false;
    }
    if (!parseInto(data, pic, error))
        return false;
    // Compared after parsing, which added up every bitmap's decoded size.
    if (pic.bitmapBytes > kMaxBitmapBytesPerFileByte * data.size()) {
        error = "its bitmaps would take " + num(pic.bitmapBytes / 1048576) + " MB decoded, more than " +
                num(kMaxBitmapBytesPerFileByte) + " times the file's size";
        return false;
    }
    pic.data.assign(data.begin(), data.end());
    pic.recordAt.shrink_to_fit();
    out = std::move(pic);
    return true;
}

WmfRecord WmfPicture::record(std::size_t i, bool withImage) const
{
    WmfRecord rec;
    if (i >= recordAt.size())
        return rec;
    const std::span<const std::uint8_t> all(data);
    ByteReader r(all.subspan(recordAt[i]));
    std::uint32_t words = 0;
    std::uint16_t fn = 0;
    r.u32(words);
    r.u16(fn);
    // The record was checked when parsed, so its size word stays inside the data.
    const auto params = all.subspan(recordAt[i] + 6, std::size_t(words) * 2 - 6);
    std::string why;
    decodeRecord(fn, params, withImage, rec, why);
    return rec;
}

QSize wmfNaturalSize(const WmfPicture& picture, double screenPpi)
{
    // Placeable size: logical units over units per inch times the screen's density. Example: 1440
    // units per inch, width 2880, 96 ppi gives 192 pixels. Otherwise the first SetWindowExt gives
    // the size in logical units, or an empty size when there is none.
    if (picture.placeable) {
        const WmfPlaceable& b = *picture.placeable;
        const double scale = screenPpi / b.inch;
        return QSize(int(std::nearbyint(std::abs(b.right - b.left) * scale)),
                     int(std::nearbyint(std::abs(b.bottom - b.top) * scale)));
    }
    for (std::size_t i = 0; i < picture.recordCount(); ++i) {
        const WmfRecord r = picture.record(i, false);
        if (r.function == wmf::SetWindowExt)
            return QSize(std::abs(r.p1.x()), std::abs(r.p1.y()));
    }
    return {};
}

void playWmf(const WmfPicture& picture, QPainter& painter, const QRectF& target)
{
    // An empty target would make a zero scale in updateMap.
    if (target.isEmpty())
        return;
    Player(picture, painter, target).play();
}

} // namespace mvx::ui
