// Windows bitmap files (.BMP) as the windows show them: the file's headers
// are checked against its bytes before Qt's reader decodes it, because that
// reader shows a file whose pixels start past its end, or stop short, as a
// picture that is partly black, without a word.
#pragma once

#include <QImage>
#include <QIODevice>
#include <cstdint>
#include <span>
#include <string>

namespace mvx::ui {

// What the headers of a bitmap file say, once they are found to fit it.
struct BitmapFileLayout {
    std::uint32_t pixelsAt = 0;       // where the pixels start in the file
    std::uint32_t headerSize = 0;     // the info header's own size
    std::int32_t width = 0, height = 0;   // a negative height: top row first
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;    // 0 none, 1 RLE8, 2 RLE4, 3 and 6 bit fields
};

// Checks the file header, the info header and that the pixels lie inside
// the file: all of them for an uncompressed file, up to the end-of-bitmap
// mark for a run-length-encoded one.  False with the reason in `error`.
bool checkBitmapFile(std::span<const std::uint8_t> bytes, BitmapFileLayout& layout, std::string& error);

// The checks, then Qt's reader on the bytes.  False with the reason; a
// picture Qt refuses for its allocation limit is called too large.
bool readBitmapFile(std::span<const std::uint8_t> bytes, QImage& out, std::string& error);

// A picture of any format Qt reads, told by its content (a preview).
// False, with no picture and the reason, when it cannot be read.
bool readAnyPicture(std::span<const std::uint8_t> bytes, QImage& out, std::string& error);
bool readAnyPicture(std::span<const std::uint8_t> bytes, QImage& out);

// A picture of any format Qt reads from an open device (a file Qt reads
// only as far as the picture needs).
bool readPicture(QIODevice& device, QImage& out, std::string& error);

// The picture file `path` (the file system's name), of any format Qt reads.
bool readPictureFile(const std::string& path, QImage& out, std::string& error);

} // namespace mvx::ui
