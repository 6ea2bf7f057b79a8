// Windows metafiles (.WMF) on QPainter.  Qt has no reader for them, so the
// diagram window parses the file into a checked record list here and plays
// it onto any painter.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPolygon>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QPainter;

namespace mvx::ui {

// Record functions the player knows.
namespace wmf {
inline constexpr std::uint16_t Eof = 0x0000;
inline constexpr std::uint16_t SetBkColor = 0x0201;
inline constexpr std::uint16_t SetBkMode = 0x0102;
inline constexpr std::uint16_t SetPolyFillMode = 0x0106;
inline constexpr std::uint16_t SetTextAlign = 0x012E;
inline constexpr std::uint16_t SetTextColor = 0x0209;
inline constexpr std::uint16_t SetWindowOrg = 0x020B;
inline constexpr std::uint16_t SetWindowExt = 0x020C;
inline constexpr std::uint16_t LineTo = 0x0213;
inline constexpr std::uint16_t MoveTo = 0x0214;
inline constexpr std::uint16_t Arc = 0x0817;
inline constexpr std::uint16_t Ellipse = 0x0418;
inline constexpr std::uint16_t Pie = 0x081A;
inline constexpr std::uint16_t Chord = 0x0830;
inline constexpr std::uint16_t Rectangle = 0x041B;
inline constexpr std::uint16_t RoundRect = 0x061C;
inline constexpr std::uint16_t TextOut = 0x0521;
inline constexpr std::uint16_t ExtTextOut = 0x0A32;
inline constexpr std::uint16_t Polygon = 0x0324;
inline constexpr std::uint16_t Polyline = 0x0325;
inline constexpr std::uint16_t PolyPolygon = 0x0538;
inline constexpr std::uint16_t SelectObject = 0x012D;
inline constexpr std::uint16_t DeleteObject = 0x01F0;
inline constexpr std::uint16_t CreatePenIndirect = 0x02FA;
inline constexpr std::uint16_t CreateBrushIndirect = 0x02FC;
inline constexpr std::uint16_t CreateFontIndirect = 0x02FB;
// Objects the player does not draw with; they still take a table slot.
inline constexpr std::uint16_t CreatePalette = 0x00F7;
inline constexpr std::uint16_t CreatePatternBrush = 0x01F9;
inline constexpr std::uint16_t DibCreatePatternBrush = 0x0142;
inline constexpr std::uint16_t CreateRegion = 0x06FF;
inline constexpr std::uint16_t StretchDib = 0x0F43;
inline constexpr std::uint16_t DibStretchBlt = 0x0B41;
inline constexpr std::uint16_t DibBitBlt = 0x0940;

inline constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
} // namespace wmf

struct WmfPlaceable {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t inch = 0;   // logical units per inch
};

// Left, top, right, bottom in logical units, as the record gives them.
struct WmfBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct WmfPen {
    std::uint16_t style = 0;
    int width = 0;            // logical units; 0 draws one device pixel
    std::uint32_t color = 0;  // COLORREF: 0x00BBGGRR
};

struct WmfBrush {
    std::uint16_t style = 0;
    std::uint32_t color = 0;
    std::uint16_t hatch = 0;
};

struct WmfFont {
    int height = 0;           // < 0: character height, > 0: cell height
    int escapement = 0;       // tenths of a degree, counter-clockwise
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    std::string face;         // Windows-1252 bytes
};

// One decoded record; which fields are used depends on `function`.
struct WmfRecord {
    std::uint16_t function = 0;
    WmfBox box;               // shapes, text clip rectangle, blit destination
    QPoint p1, p2;            // points; arc radials; round corner size
    std::uint32_t value = 0;  // mode, colour, object index, text options
    std::vector<QPolygon> polygons;
    QByteArray text;          // Windows-1252 bytes
    QImage image;             // blits, while played: the source part of the bitmap, in its own depth
    std::uint64_t bitmapBytes = 0;   // blits: what their bitmap takes decoded
    WmfPen pen;
    WmfBrush brush;
    WmfFont font;
};

// A checked metafile: its bytes and where its known records start.  The
// records, bitmaps included, are decoded again each time it is played, so
// the picture holds little more than the file.
struct WmfPicture {
    std::optional<WmfPlaceable> placeable;
    std::vector<std::uint8_t> data;
    std::vector<std::uint32_t> recordAt;   // known records, in file order
    std::size_t unknownRecords = 0;        // skipped when read
    std::uint64_t bitmapBytes = 0;         // the blits' bitmaps in their own depth

    std::size_t recordCount() const { return recordAt.size(); }
    // Record i decoded; a blit's image only when `withImage`.
    WmfRecord record(std::size_t i, bool withImage = true) const;
    // Memory the picture takes.
    std::size_t heldBytes() const { return data.capacity() + recordAt.capacity() * sizeof(std::uint32_t); }
};

// The blits' bitmaps of one file may take at most this many times the
// file's size once decoded; beyond it the file is refused.
inline constexpr std::uint64_t kMaxBitmapBytesPerFileByte = 4;

// Reads a metafile with or without a placeable header.  A damaged file
// (a count, size or length that the data do not hold, a bitmap that cannot
// be decoded) returns false with the reason in `error`.
bool parseWmf(std::span<const std::uint8_t> data, WmfPicture& out, std::string& error);

// Size in screen pixels: the placeable bounds at `screenPpi`, otherwise the
// first window extent taken as pixels; empty when the file gives neither.
QSize wmfNaturalSize(const WmfPicture& picture, double screenPpi);

// Plays the picture so that its window fills `target` (in the painter's
// current coordinates).  Drawing is clipped to `target`.  Records that
// refer to missing objects are skipped.
void playWmf(const WmfPicture& picture, QPainter& painter, const QRectF& target);

// A device-independent bitmap (BITMAPINFOHEADER, colour table, bits) as
// an image in its own depth (1 bit: mono, 4 and 8 bits: indexed, 24 and 32
// bits: RGB); 1, 4, 8, 24 and 32 bits per pixel, uncompressed.
bool decodeDib(std::span<const std::uint8_t> data, QImage& out, std::string& error);
// Checks a bitmap as decodeDib reads it, without decoding it: its size in
// pixels and the bytes its image takes.
bool checkDib(std::span<const std::uint8_t> data, QSize& size, std::uint64_t& imageBytes, std::string& error);

} // namespace mvx::ui
