// Builds small metafiles and bitmaps byte by byte for the tests.
#pragma once

#include <QPoint>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/wmfplayer.h"

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v little-endian, low byte first, and drops any higher bits, so -1
// writes FF FF and 0x12345 writes 45 23.
inline void put16(Bytes& b, int v)
{
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t((v >> 8) & 0xFF));
}

// Writes the low half and then the high half through put16, so the whole value is little-endian:
// 0x00CC0020 becomes 20 00 CC 00.
inline void put32(Bytes& b, std::uint32_t v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

// COLORREF values.
inline constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0, kWhite = 0xFFFFFF;

// Keeps the placeable header and the record body apart until bytes() joins them with the standard
// header and, unless eof(false) was called, a closing Eof record. Each builder returns *this so
// calls chain. Object indexes given to select and remove are whatever the test passes; nothing
// here tracks them.
class WmfWriter {
public:
    WmfWriter& placeable(int left, int top, int right, int bottom, int inch)
    {
        // Clearing makes a second call replace the placeable header rather than add another in
        // front.
        placeable_.clear();
        put32(placeable_, mvx::ui::wmf::PlaceableKey);
        for (int v : {0, left, top, right, bottom, inch})
            put16(placeable_, v);
        put32(placeable_, 0);
        put16(placeable_, 0);
        return *this;
    }
    // A record of 16-bit parameter words.
    WmfWriter& rec(std::uint16_t fn, std::initializer_list<int> words)
    {
        Bytes p;
        for (int w : words)
            put16(p, w);
        return raw(fn, p);
    }
    WmfWriter& raw(std::uint16_t fn, const Bytes& params)
    {
        // The size counts 16-bit words: two for the size, one for the function, and the parameters
        // rounded up to whole words. For example, 5 parameter bytes give 3 + 3 = 6.
        put32(records_, std::uint32_t(3 + (params.size() + 1) / 2));
        put16(records_, fn);
        records_.insert(records_.end(), params.begin(), params.end());
        // An odd parameter length gets a zero byte, so the next record starts on a word boundary
        // and matches the size written above.
        if (params.size() % 2)
            records_.push_back(0);
        return *this;
    }
    // Bytes appended as they are, for damaged records.
    WmfWriter& junk(const Bytes& b)
    {
        // No size and no padding are added, so the body can end at an odd length; bytes() then
        // rounds its word count down.
        records_.insert(records_.end(), b.begin(), b.end());
        return *this;
    }

    // Parameters go in reverse order, y before x, as rectangle below writes b, r, t, l.
    WmfWriter& windowOrg(int x, int y) { return rec(mvx::ui::wmf::SetWindowOrg, {y, x}); }
    WmfWriter& windowExt(int x, int y) { return rec(mvx::ui::wmf::SetWindowExt, {y, x}); }
    WmfWriter& brush(std::uint32_t color, int style = 0, int hatch = 0)
    {
        // The COLORREF is split into a low and a high word: kBlue 0xFF0000 gives 0x0000, then
        // 0x00FF.
        return rec(mvx::ui::wmf::CreateBrushIndirect, {style, int(color & 0xFFFF), int(color >> 16), hatch});
    }
    WmfWriter& pen(std::uint32_t color, int width = 1, int style = 0)
    {
        return rec(mvx::ui::wmf::CreatePenIndirect, {style, width, 0, int(color & 0xFFFF), int(color >> 16)});
    }
    WmfWriter& nullPen() { return pen(kBlack, 0, 5); }
    WmfWriter& font(int height, const std::string& face = "DejaVu Sans")
    {
        // Five words (height, three zeros, 400), then 8 zero bytes, then the face with a
        // terminating zero. "DejaVu Sans" gives 10 + 8 + 12 = 30 bytes, so the record is 3 + 15 =
        // 18 words.
        Bytes p;
        for (int v : {height, 0, 0, 0, 400})
            put16(p, v);
        for (int i = 0; i < 8; ++i)
            p.push_back(0);
        p.insert(p.end(), face.begin(), face.end());
        p.push_back(0);
        return raw(mvx::ui::wmf::CreateFontIndirect, p);
    }
    WmfWriter& select(int i) { return rec(mvx::ui::wmf::SelectObject, {i}); }
    WmfWriter& remove(int i) { return rec(mvx::ui::wmf::DeleteObject, {i}); }
    WmfWriter& rectangle(int l, int t, int r, int b) { return rec(mvx::ui::wmf::Rectangle, {b, r, t, l}); }
    WmfWriter& textOut(int x, int y, const std::string& s)
    {
        Bytes p;
        // The layout is the byte count, the characters padded to even length, then y and x: "abc"
        // takes 2 + 3 + 1 + 4 = 10 bytes.
        put16(p, int(s.size()));
        p.insert(p.end(), s.begin(), s.end());
        if (s.size() % 2)
            p.push_back(0);
        put16(p, y);
        put16(p, x);
        return raw(mvx::ui::wmf::TextOut, p);
    }
    // The caller picks the function, so one layout serves any record that takes a count followed
    // by x, y pairs, with x first here, unlike the other builders.
    WmfWriter& points(std::uint16_t fn, std::initializer_list<QPoint> pts)
    {
        Bytes p;
        put16(p, int(pts.size()));
        for (QPoint q : pts) {
            put16(p, q.x());
            put16(p, q.y());
        }
        return raw(fn, p);
    }
    WmfWriter& eof(bool on)
    {
        eof_ = on;
        return *this;
    }

    Bytes bytes() const
    {
        // A copy keeps bytes() const and repeatable; the 3-word Eof record goes only into the
        // copy.
        Bytes body = records_;
        if (eof_) {
            put32(body, 3);
            put16(body, mvx::ui::wmf::Eof);
        }
        Bytes out = placeable_;
        for (int v : {1, 9, 0x0300})
            put16(out, v);
        // The header written here is 1+1+1+2+1+2+1 = 9 words, and it is counted with the body's
        // words; the placeable header is not counted.
        put32(out, std::uint32_t(9 + body.size() / 2));
        put16(out, 16);   // objects
        put32(out, 0);    // largest record, not checked
        put16(out, 0);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    Bytes placeable_, records_;
    bool eof_ = true;
};

// A BITMAPINFOHEADER bitmap.  `pixels` are rows from the top, each value a
// palette index (bpp <= 8) or a COLORREF.
inline Bytes MakeDib(int bpp, const std::vector<std::vector<std::uint32_t>>& pixels,
                     const std::vector<std::uint32_t>& palette = {}, bool topDown = false, int colorsUsed = -1)
{
    // The rows must not be empty, since front() is read, and each row needs at least w values,
    // because row[x] reads that many.
    const int h = int(pixels.size());
    const int w = int(pixels.front().size());
    Bytes b;
    put32(b, 40);
    put32(b, std::uint32_t(w));
    // A negative height marks top-down rows. Those are written in the given order; otherwise the
    // last row goes first (see the row pick below).
    put32(b, std::uint32_t(topDown ? -h : h));
    put16(b, 1);
    put16(b, bpp);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // -1 takes the palette's size; any other count is written as given, even one that disagrees
    // with the palette.
    put32(b, std::uint32_t(colorsUsed < 0 ? int(palette.size()) : colorsUsed));
    put32(b, 0);
    for (std::uint32_t c : palette) {   // RGBQUAD: blue, green, red, 0
        b.push_back(std::uint8_t(c >> 16));
        b.push_back(std::uint8_t(c >> 8));
        b.push_back(std::uint8_t(c));
        b.push_back(0);
    }
    // Rows are padded to whole 4-byte units. At w=3 and 4 bpp, 12 bits give (12+31)/32*4 = 4
    // bytes; at 24 bpp, 72 bits give 12 bytes.
    const int stride = ((w * bpp + 31) / 32) * 4;
    for (int i = 0; i < h; ++i) {
        const auto& row = pixels[topDown ? i : h - 1 - i];
        Bytes line(stride, 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = row[x];
            switch (bpp) {
            // The leftmost pixel takes the highest bit at 1 bpp, and even x takes the high nibble
            // at 4 bpp.
            case 1: line[x / 8] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
            case 4: line[x / 2] |= std::uint8_t((v & 0xF) << (x % 2 ? 0 : 4)); break;
            case 8: line[x] = std::uint8_t(v); break;
            default: {
                // At 24 bpp each pixel takes three bytes in blue, green, red order; at 32 bpp the
                // fourth byte stays 0.
                const int n = bpp / 8;
                line[n * x] = std::uint8_t(v >> 16);
                line[n * x + 1] = std::uint8_t(v >> 8);
                line[n * x + 2] = std::uint8_t(v);
                break;
            }
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// StretchDIB parameters before its bitmap.
inline Bytes StretchDibParams(int xSrc, int ySrc, int wSrc, int hSrc, int xDst, int yDst, int wDst, int hDst,
                              int usage = 0)
{
    Bytes p;
    put32(p, 0x00CC0020);   // source copy
    put16(p, usage);
    // The eight geometry words go in reverse of the argument order: source before destination, and
    // within each, height, width, y, x.
    for (int v : {hSrc, wSrc, ySrc, xSrc, hDst, wDst, yDst, xDst})
        put16(p, v);
    return p;
}

// Taking a by value lets StretchDibParams(...) + MakeDib(...) join the two without changing either
// operand.
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
