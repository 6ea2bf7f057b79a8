// Pictures Qt's readers refuse for their allocation limit are called too
// large, with their size; others keep the reason Qt gives.
#include "platform/ui/bitmapfile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <string>
#include <algorithm>


namespace {

std::span<const std::uint8_t> span(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void put32(std::string& s, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        s += static_cast<char>((v >> (8 * k)) & 0xFF);
}
void put16(std::string& s, std::uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// A run-length-encoded 8-bit bitmap of `side` x `side` pixels, all of
// colour 0: a valid file of a megabyte for 12 000 pixels a side.
std::string bigRleBitmap(std::uint32_t side)
{
    std::string pixels;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t left = side; left > 0;) {
            const std::uint32_t run = std::min<std::uint32_t>(left, 255);
            pixels += static_cast<char>(run);
            pixels += '\0';
            left -= run;
        }
        pixels += std::string("\0\0", 2);  // end of line
    }
    pixels += std::string("\0\1", 2);  // end of bitmap
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::string f = "BM";
    put32(f, offset + static_cast<std::uint32_t>(pixels.size()));
    put32(f, 0);
    put32(f, offset);
    put32(f, 40);
    put32(f, side);
    put32(f, side);
    put16(f, 1);
    put16(f, 8);
    put32(f, 1);  // RLE8
    put32(f, static_cast<std::uint32_t>(pixels.size()));
    put32(f, 2835);
    put32(f, 2835);
    put32(f, 256);
    put32(f, 0);
    f += std::string(256 * 4, '\0');
    return f + pixels;
}

std::string png(int side)
{
    QImage image(side, side, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

TEST(BitmapFile, PicturesPastTheAllocationLimitAreCalledTooLarge)
{
    QImage image;
    std::string why;

    const std::string bitmap = bigRleBitmap(12000);
    EXPECT_FALSE(mvx::ui::readBitmapFile(span(bitmap), image, why));
    EXPECT_EQ(why, "it is too large (12000 x 12000 pixels, more than the 128 MB a picture may take)");
    EXPECT_TRUE(image.isNull());

    why.clear();
    EXPECT_FALSE(mvx::ui::readAnyPicture(span(png(7000)), image, why));
    EXPECT_EQ(why, "it is too large (7000 x 7000 pixels, more than the 128 MB a picture may take)");

    // Within the limit both read; a file that is no picture keeps Qt's reason.
    const std::string small = bigRleBitmap(300);
    EXPECT_TRUE(mvx::ui::readBitmapFile(span(small), image, why));
    EXPECT_EQ(image.size(), QSize(300, 300));
    EXPECT_TRUE(mvx::ui::readAnyPicture(span(png(300)), image, why));
    why.clear();
    EXPECT_FALSE(mvx::ui::readAnyPicture(span("not a picture"), image, why));
    EXPECT_EQ(why.rfind("the file is not a picture that can be read (", 0), 0u) << why;
}
