/*
 * Bitmap bytes are checked against their own headers before Qt decodes them, and pictures of any
 * format are read through Qt. checkBitmapFile reads the 14-byte file header, hands the info header
 * to readBmpInfoHeader and checkPixelFormat, then makes sure the pixel data lies inside the bytes:
 * rleLength scans run-length data, while a row-stride product covers the rest. All four readers
 * end in readWith, which takes the header's size before reading so that tooLargeReason can explain
 * a refusal.
 */
#include "platform/ui/bitmapfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>

#include "platform/core/binary.h"
#include "platform/ui/dialogs.h"

namespace mvx::ui {

namespace {

// These are the sizes of the fields read in order: 2 mark + 4 size + 4 reserved + 4 offset is 14,
// and 4 size + 2 width + 2 height + 2 planes + 2 bits is 12.
constexpr std::uint32_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpCoreHeaderSize = 12;

std::string bmpNum(std::uint64_t n) { return std::to_string(n); }

// Qt's reader takes other depths and codings its own way (a picture of
// another size, or of pixels the checks below never measured), so only the
// ones a bitmap can have pass.
bool checkPixelFormat(std::uint16_t planes, const BitmapFileLayout& l, std::string& error)
{
    static constexpr std::uint16_t depths[] = {1, 4, 8, 16, 24, 32};
    if (planes != 1 || std::find(std::begin(depths), std::end(depths), l.bitsPerPixel) == std::end(depths)) {
        error = "it gives " + bmpNum(planes) + " planes of " + bmpNum(l.bitsPerPixel) +
                " bits a pixel, which no bitmap has";
        return false;
    }
    const std::uint16_t bits = l.bitsPerPixel;
    const std::uint32_t c = l.compression;
    // Each coding is tied to a depth: RLE8 only at 8 bits, RLE4 only at 4, bit fields only at 16
    // or 32; a 24-bit picture with coding 3 is refused.
    const bool fits = c == 0 || (c == 1 && bits == 8) || (c == 2 && bits == 4) ||
                      ((c == 3 || c == 6) && (bits == 16 || bits == 32));
    if (!fits) {
        error = "its pixels are coded in a way (" + bmpNum(c) + ") that a bitmap of " + bmpNum(bits) +
                " bits a pixel cannot have";
        return false;
    }
    return true;
}

bool readBmpInfoHeader(std::span<const std::uint8_t> bytes, BitmapFileLayout& l, std::string& error)
{
    // The caller has already read 14 bytes, so this subspan and the subtraction below cannot
    // underflow.
    ByteReader r(bytes.subspan(kBmpFileHeaderSize));
    r.u32(l.headerSize);
    if (!r.ok()) {
        error = "its header is cut short";
        return false;
    }
    // Example: a 50-byte file leaves 36 bytes after the file header, so a 40-byte info header is
    // refused.
    if (l.headerSize < kBmpCoreHeaderSize || l.headerSize > bytes.size() - kBmpFileHeaderSize) {
        error = "its header of " + bmpNum(l.headerSize) + " bytes does not fit the file of " + bmpNum(bytes.size()) +
                " bytes";
        return false;
    }
    std::uint16_t planes = 0;
    // The core header has unsigned 16-bit sizes and no coding field, so compression keeps the 0 it
    // was reset to.
    if (l.headerSize == kBmpCoreHeaderSize) {
        std::uint16_t w = 0, h = 0;
        r.u16(w);
        r.u16(h);
        r.u16(planes);
        r.u16(l.bitsPerPixel);
        l.width = w;
        l.height = h;
    } else {
        // The header versions, each the one before with fields added.
        static constexpr std::uint32_t known[] = {40, 52, 56, 64, 108, 124};
        if (std::find(std::begin(known), std::end(known), l.headerSize) == std::end(known)) {
            error = "its header of " + bmpNum(l.headerSize) + " bytes is not one of a bitmap";
            return false;
        }
        // headerSize is at least 40 here and fits the bytes, so these reads stay inside them.
        r.i32(l.width);
        r.i32(l.height);
        r.u16(planes);
        r.u16(l.bitsPerPixel);
        r.u32(l.compression);
    }
    // A negative height is allowed (top row first); zero sizes, a negative width and the most
    // negative height are refused.
    if (l.width <= 0 || l.height == 0 || l.height == INT32_MIN) {
        error = "it gives a picture of " + std::to_string(l.width) + " x " + std::to_string(l.height) + " pixels";
        return false;
    }
    return checkPixelFormat(planes, l, error);
}

// The bytes a run-length-encoded picture takes, to its end-of-bitmap
// mark; 0 when the data ends before the mark.
std::uint64_t rleLength(std::span<const std::uint8_t> data, bool fourBits)
{
    // The data is read as pairs of (count, code). A nonzero count is an encoded run; a zero count
    // is an escape: 1 ends the bitmap, 0 ends a line, 2 is a move with two more bytes, and
    // anything else is a literal run.
    std::size_t i = 0;
    while (i + 2 <= data.size()) {
        const std::uint8_t count = data[i], code = data[i + 1];
        i += 2;
        if (count != 0)
            continue;
        if (code == 1)
            return i;
        if (code == 0)
            continue;
        if (code == 2) {
            i += 2;
            continue;
        }
        const std::size_t n = fourBits ? (code + 1u) / 2u : code;
        // Literal runs are padded to an even length; with four bits, code 5 takes 3 bytes, padded
        // to 4. An i past the end leaves the loop and returns 0.
        i += n + (n & 1u);
    }
    return 0;
}

} // namespace

bool checkBitmapFile(std::span<const std::uint8_t> bytes, BitmapFileLayout& l, std::string& error)
{
    // The reset keeps a failed check from leaving fields of an earlier call behind.
    l = BitmapFileLayout{};
    ByteReader r(bytes);
    std::uint8_t b = 0, m = 0;
    std::uint32_t fileSize = 0, reserved = 0;
    r.u8(b);
    r.u8(m);
    r.u32(fileSize);
    r.u32(reserved);
    r.u32(l.pixelsAt);
    if (!r.ok()) {
        error = "it is too short for a bitmap (" + bmpNum(bytes.size()) + " bytes)";
        return false;
    }
    if (b != 'B' || m != 'M') {
        error = "it does not begin with the mark of a bitmap";
        return false;
    }
    if (!readBmpInfoHeader(bytes, l, error))
        return false;
    // The pixels start inside the file, so the span below is never empty.
    if (l.pixelsAt >= bytes.size()) {
        error = "its pixels would start at byte " + bmpNum(l.pixelsAt) + ", past the end of the file (" +
                bmpNum(bytes.size()) + " bytes)";
        return false;
    }
    const std::span<const std::uint8_t> pixels = bytes.subspan(l.pixelsAt);
    // For run-length data, only the reach of the end mark is checked, not a size from width and
    // height.
    if (l.compression == 1 || l.compression == 2) {
        if (rleLength(pixels, l.compression == 2) == 0) {
            error = "its pixels are cut short (the " + bmpNum(pixels.size()) + " bytes after byte " + bmpNum(l.pixelsAt) +
                    " end before the end-of-bitmap mark)";
            return false;
        }
        return true;
    }
    const std::uint64_t rows = l.height < 0 ? std::uint64_t(-std::int64_t{l.height}) : std::uint64_t(l.height);
    // Rows are padded to whole 4-byte words: a width of 3 at 24 bits gives (72+31)/32*4 = 12
    // bytes. In 64 bits this cannot overflow.
    const std::uint64_t stride = (std::uint64_t(l.width) * l.bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t need = stride * rows;
    if (need > pixels.size()) {
        error = "its pixels are cut short (" + bmpNum(pixels.size()) + " of " + bmpNum(need) + " bytes)";
        return false;
    }
    return true;
}

namespace {

std::string tooLargeReason(QSize size)
{
    // Qt decodes most pictures to 32 bits a pixel, whatever the file's depth.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    // The limit is in megabytes. With 256, a picture of 10000 x 10000 needs 400000000 bytes, more
    // than 268435456, so it is called too large.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // An empty size (the header gave none) or a limit of 0 or less makes no claim, and the
    // reader's own error is used instead.
    if (size.isEmpty() || limit <= 0 || bytes <= limit)
        return {};
    return "it is too large (" + bmpNum(std::uint64_t(size.width())) + " x " + bmpNum(std::uint64_t(size.height())) +
           " pixels, more than the " + bmpNum(std::uint64_t(QImageReader::allocationLimit())) +
           " MB a picture may take)";
}

// Qt's reader; a picture it refuses is called too large when the size its
// header gives passes the allocation limit.
bool readWith(QImageReader& reader, QImage& out, std::string& error, const char* kind)
{
    // The size first: once a read has failed the reader gives none.
    const QSize size = reader.size();
    out = reader.read();
    if (!out.isNull())
        return true;
    error = tooLargeReason(size);
    if (error.empty())
        error = std::string("the file is not a ") + kind + " that can be read (" + fromQt(reader.errorString()) + ")";
    return false;
}

// The bytes in `format`, or in the one their content tells when it is empty.
bool readBytes(std::span<const std::uint8_t> bytes, const QByteArray& format, QImage& out, std::string& error,
               const char* kind)
{
    // fromRawData does not copy the bytes, and they outlive the buffer and reader, both of which
    // end with this call.
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    // An empty format lets Qt choose by content.
    QImageReader reader(&buffer, format);
    return readWith(reader, out, error, kind);
}

} // namespace

bool readBitmapFile(std::span<const std::uint8_t> bytes, QImage& out, std::string& error)
{
    // Cleared first, so any failure leaves a null picture.
    out = QImage();
    BitmapFileLayout layout;
    if (!checkBitmapFile(bytes, layout, error))
        return false;
    // "BMP" is forced so that bytes that passed the checks are decoded as a bitmap and not as
    // another format.
    return readBytes(bytes, "BMP", out, error, "bitmap");
}

bool readAnyPicture(std::span<const std::uint8_t> bytes, QImage& out, std::string& error)
{
    return readBytes(bytes, {}, out, error, "picture");
}

bool readAnyPicture(std::span<const std::uint8_t> bytes, QImage& out)
{
    std::string error;
    return readAnyPicture(bytes, out, error);
}

bool readPicture(QIODevice& device, QImage& out, std::string& error)
{
    QImageReader reader(&device);
    return readWith(reader, out, error, "picture");
}

bool readPictureFile(const std::string& path, QImage& out, std::string& error)
{
    QImageReader reader(nameToQt(path));
    return readWith(reader, out, error, "picture");
}

} // namespace mvx::ui
