// Plot description files laid out by hand, byte by byte, at the offsets
// the format gives: for the reader's tests and the plot window's.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mvx::plot::msp {

// A file image filled field by field at absolute offsets.
struct Image {
    // The whole file image is zero-filled on construction, so any field not set reads as zero.
    std::vector<std::uint8_t> b;
    explicit Image(std::size_t size) : b(size, 0) {}
    // at() throws std::out_of_range past the end, so an offset beyond the image fails the test
    // instead of growing it.
    void u8(std::size_t at, std::uint8_t v) { b.at(at) = v; }
    void i16(std::size_t at, std::int16_t v)
    {
        u8(at, static_cast<std::uint8_t>(v));
        // The high byte comes through an unsigned cast, so -8 is written as F8 FF.
        u8(at + 1, static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    }
    void i32(std::size_t at, std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(at + i, static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    void str(std::size_t at, const std::string& s)
    {
        // One length byte, then the characters with no terminator: "TIME" takes 5 bytes.
        u8(at, static_cast<std::uint8_t>(s.size()));
        std::memcpy(b.data() + at + 1, s.data(), s.size());
    }
    void raw(std::size_t at, std::initializer_list<std::uint8_t> v)
    {
        std::size_t i = at;
        for (std::uint8_t x : v)
            u8(i++, x);
    }
    // The view borrows b without copying and is valid only while the Image lives and b keeps its
    // size.
    std::string_view view() const { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
};

// Real10 1.0, 10.0, 1000.0 and -2.5; Real6 1.0, 2.0, 3.0, 0.5.
inline const std::initializer_list<std::uint8_t> r10one{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
inline const std::initializer_list<std::uint8_t> r10ten{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x02, 0x40};
inline const std::initializer_list<std::uint8_t> r10thousand{0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40};
inline const std::initializer_list<std::uint8_t> r10minus{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0};
inline constexpr std::array<std::uint8_t, 6> r6one{0x81, 0, 0, 0, 0, 0};
inline constexpr std::array<std::uint8_t, 6> r6two{0x82, 0, 0, 0, 0, 0};
inline constexpr std::array<std::uint8_t, 6> r6three{0x82, 0, 0, 0, 0, 0x40};
inline constexpr std::array<std::uint8_t, 6> r6half{0x80, 0, 0, 0, 0, 0};

// One 156-byte line record at `at` with `points` points.
inline void putLine(Image& f, std::size_t at, std::int32_t points, int lineNo, const std::string& yName)
{
    // Points are written at +0 and +120 and lineNo at +12 and +20. The four strings sit 21 bytes
    // apart (24, 45, 66, 87); the other fields are fixed.
    f.i32(at + 0, points);
    f.i32(at + 4, 40);
    f.i32(at + 12, lineNo);
    f.i32(at + 16, 0);
    f.i32(at + 20, lineNo);
    f.str(at + 24, "TIME");
    f.str(at + 45, yName);
    f.str(at + 66, "h");
    f.str(at + 87, "kW");
    f.i32(at + 116, 1);
    f.i32(at + 120, points);
    f.i32(at + 124, 2);
    f.i32(at + 128, 9);
    f.i32(at + 132, 3);
    f.u8(at + 136, 1);
}

// Two lines: "Q" of 3 points and "T" of 1 point.
inline Image twoLineFile()
{
    // 8476 bytes come before the first line record; each line then takes 156 bytes plus 12 per
    // point, that is, two 6-byte reals: 8476 + 192 + 168 = 8836.
    const std::size_t size = 8476 + (156 + 12 * 3) + (156 + 12 * 1);
    Image f(size);
    f.str(0, "Tank temperatures");
    f.i32(256, 2);
    f.str(256 + 260, "Time");
    f.str(256 + 291, "Power");
    // 578 is 256 + 322, written as an absolute offset.
    f.raw(578, r10one);
    f.raw(256 + 332, r10minus);
    f.raw(256 + 342, r10thousand);
    f.raw(256 + 352, r10ten);
    f.u8(256 + 362, 1);
    f.i32(256 + 364, 4);
    f.i32(256 + 368, 1);
    f.i32(256 + 372, 5);
    f.i32(256 + 376, -8);
    f.u8(256 + 380, 1);
    f.u8(256 + 382, 1);
    f.i16(256 + 384, 2);
    f.u8(256 + 386, 0);
    f.i16(256 + 388, 3);
    f.u8(256 + 390, 1);
    // The record image's own line slots, as the system writes them.
    putLine(f, 648, 3, 1, "Q");
    putLine(f, 648 + 156, 1, 2, "T");
    // The data section repeats each line record, followed by its point reals; the second record
    // starts at 8476 + 156 + 36 = 8668.
    std::size_t at = 8476;
    putLine(f, at, 3, 1, "Q");
    at += 156;
    for (const auto& v : {r6one, r6two, r6three, r6half, r6one, r6two})
        for (std::uint8_t x : v)
            f.u8(at++, x);
    putLine(f, at, 1, 2, "T");
    at += 156;
    for (const auto& v : {r6two, r6three})
        for (std::uint8_t x : v)
            f.u8(at++, x);
    return f;
}

} // namespace mvx::plot::msp
