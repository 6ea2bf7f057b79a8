/*
 * Tests ByteWriter and ByteReader, which write and read little-endian integers, length-prefixed
 * strings in fixed-capacity slots, and 10-byte, 6-byte and TRealFmt real slots. Writer output is
 * read back through a reader over the same bytes, checking the values and that the reader lands
 * exactly at the end. A reader read that lacks bytes fails without advancing. After that every
 * later read fails too, even when enough bytes remain. A string length above the slot capacity is
 * cut to the capacity and sets a sticky damaged flag, but the read still succeeds.
 */
#include "platform/core/binary.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mvx;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies each char as one byte, so string literals with embedded zero bytes can describe records.
Bytes bytesOf(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST(ByteWriter, IntegersAreLittleEndian)
{
    ByteWriter w;
    w.u8(0xAB);
    w.i16(-2);
    w.u16(0x1234);
    w.i32(-2);
    w.u32(0x12345678);
    w.zeros(2);
    const Bytes extra{9, 8};
    w.bytes(extra);
    // -2 is FE FF as i16 and FE FF FF FF as i32, and 0x1234 is stored low byte first as 34 12.
    EXPECT_EQ(w.data(), (Bytes{0xAB, 0xFE, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 9, 8}));

    const Bytes data = w.take();
    ByteReader r(data);
    std::uint8_t a = 0;
    std::int16_t b = 0;
    std::uint16_t c = 0;
    std::int32_t d = 0;
    std::uint32_t e = 0;
    std::uint8_t tail[4] = {};
    ASSERT_TRUE(r.u8(a) && r.i16(b) && r.u16(c) && r.i32(d) && r.u32(e) && r.bytes(tail));
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x1234);
    EXPECT_EQ(d, -2);
    EXPECT_EQ(e, 0x12345678u);
    // The four tail bytes are the two from zeros(2) followed by the two from extra.
    EXPECT_EQ(Bytes(tail, tail + 4), (Bytes{0, 0, 9, 8}));
    EXPECT_TRUE(r.atEnd());
    EXPECT_TRUE(r.ok());
}

TEST(ByteWriter, ShortStrSlots)
{
    struct Case {
        std::string text;
        int capacity;
        bool fits;
        Bytes bytes;
    };
    // A slot is one length byte plus capacity bytes, zero-padded, so "AB" in capacity 5 takes six
    // bytes. Text longer than the slot is cut to capacity, records capacity as its length, and
    // returns false. An embedded zero byte counts toward the length.
    const std::vector<Case> cases = {
        {"AB", 5, true, {2, 'A', 'B', 0, 0, 0}},
        {"ABC", 3, true, {3, 'A', 'B', 'C'}},
        {"ABCDEF", 3, false, {3, 'A', 'B', 'C'}},
        {"", 0, true, {0}},
        {"", 2, true, {0, 0, 0}},
        {std::string("\xE9\0x", 3), 3, true, {3, 0xE9, 0, 'x'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ByteWriter w;
        EXPECT_EQ(w.shortStr(c.text, c.capacity), c.fits);
        EXPECT_EQ(w.data(), c.bytes);
    }

    ByteWriter w;
    // 255 is the largest length one byte can record, giving 1 + 255 = 256 bytes.
    EXPECT_TRUE(w.shortStr(std::string(255, 'x'), 255));
    ASSERT_EQ(w.data().size(), 256u);
    EXPECT_EQ(w.data()[0], 255);
}

TEST(ByteReader, ShortStrSlots)
{
    struct Case {
        const char* what;
        Bytes data;
        int capacity;
        bool ok;
        std::string text;
        bool damaged;
        std::size_t pos;
    };
    // A whole slot of 1 + capacity bytes is consumed, so "AB" in capacity 5 ends at position 6. A
    // slot cut short fails, leaves the position at 0 and empties the string.
    const std::vector<Case> cases = {
        {"shorter than the slot", {2, 'A', 'B', 'z', 'z', 'z'}, 5, true, "AB", false, 6},
        {"full slot", {3, 'A', 'B', 'C'}, 3, true, "ABC", false, 4},
        {"length above capacity", {9, 'A', 'B', 'C', 'D'}, 3, true, "ABC", true, 4},
        {"empty", {0, 'q'}, 1, true, "", false, 2},
        {"slot cut short", {2, 'A', 'B', 0}, 4, false, "", false, 0},
        {"no data", {}, 0, false, "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteReader r(c.data);
        std::string s = "old";
        EXPECT_EQ(r.shortStr(s, c.capacity), c.ok);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(s, c.text);
        EXPECT_EQ(r.damaged(), c.damaged);
        EXPECT_EQ(r.pos(), c.pos);
    }
}

TEST(ByteReader, NeverReadsPastTheEndAndStaysFailed)
{
    const Bytes data{1, 2, 3};
    ByteReader r(data);
    std::uint32_t v = 77;
    // A u32 needs four bytes but only three exist, so the read fails, sets v to 0 and leaves the
    // position unchanged.
    EXPECT_FALSE(r.u32(v));
    EXPECT_EQ(v, 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.pos(), 0u);
    // Enough bytes remain for these, but the record is already broken.
    std::uint8_t b = 0;
    EXPECT_FALSE(r.u8(b));
    EXPECT_FALSE(r.skip(1));
    EXPECT_EQ(r.pos(), 0u);
}

TEST(ByteReader, EachReadFailsWhenShort)
{
    // Two bytes only: every field wider than that must fail cleanly.
    const Bytes data{0xFF, 0xFF};
    struct Case {
        const char* what;
        bool (*read)(ByteReader&);
    };
    const std::vector<Case> cases = {
        {"u32", [](ByteReader& r) { std::uint32_t v; return r.u32(v); }},
        {"i32", [](ByteReader& r) { std::int32_t v; return r.i32(v); }},
        {"bytes", [](ByteReader& r) { std::uint8_t v[3]; return r.bytes(v); }},
        {"skip", [](ByteReader& r) { return r.skip(3); }},
        {"real10", [](ByteReader& r) { long double v; return r.real10(v); }},
        {"real6", [](ByteReader& r) { double v; return r.real6(v); }},
        {"realFmt", [](ByteReader& r) { TRealFmt v; return r.realFmt(v); }},
        {"shortStr", [](ByteReader& r) { std::string v; return r.shortStr(v, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteReader r(data);
        EXPECT_FALSE(c.read(r));
        EXPECT_FALSE(r.ok());
        // remaining() stays 2, so a failed read consumes nothing.
        EXPECT_EQ(r.remaining(), 2u);
    }
}

TEST(ByteReader, ExactFitSucceedsAndTheNextReadFails)
{
    const Bytes data{0x34, 0x12};
    ByteReader r(data);
    std::int16_t v = 0;
    EXPECT_TRUE(r.i16(v));
    EXPECT_EQ(v, 0x1234);
    EXPECT_TRUE(r.atEnd());
    // skip(0) at the end succeeds because it needs no bytes.
    EXPECT_TRUE(r.skip(0));
    std::uint8_t b = 5;
    EXPECT_FALSE(r.u8(b));
    EXPECT_FALSE(r.ok());
}

TEST(ByteRecords, RealsRoundTripThroughTheStream)
{
    ByteWriter w;
    w.real10(-2.5L);
    EXPECT_TRUE(w.real6(1.0));
    // 1e300 exceeds the 6-byte real range, so real6 returns false but writes the largest value the
    // slot holds, FF FF FF FF FF 7F.
    EXPECT_FALSE(w.real6(1e300));  // still fills its slot
    w.realFmt({1, 3});
    ASSERT_EQ(w.data().size(), 10u + 6u + 6u + 4u);
    EXPECT_EQ(Bytes(w.data().begin() + 10, w.data().begin() + 16), (Bytes{0x81, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(w.data().begin() + 16, w.data().begin() + 22), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));

    ByteReader r(w.data());
    long double x = 0;
    double y = 0, z = 0;
    TRealFmt f;
    ASSERT_TRUE(r.real10(x) && r.real6(y) && r.real6(z) && r.realFmt(f));
    EXPECT_EQ(x, -2.5L);
    EXPECT_EQ(y, 1.0);
    // The clamped slot reads back as (2 - 2^-39) * 2^126.
    EXPECT_EQ(z, std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
    EXPECT_EQ(f, (TRealFmt{1, 3}));
    EXPECT_TRUE(r.atEnd());
}

TEST(ByteReader, DamagedIsKeptAcrossReads)
{
    // The first slot claims length 5 with capacity 2, so it is damaged, but the reader still moves
    // to the next slot at byte 3.
    const Bytes data = bytesOf(std::string("\x05" "AB" "\x01" "C", 5));
    ByteReader r(data);
    std::string a, b;
    EXPECT_TRUE(r.shortStr(a, 2));
    EXPECT_TRUE(r.damaged());
    EXPECT_TRUE(r.shortStr(b, 1));
    EXPECT_EQ(a, "AB");
    EXPECT_EQ(b, "C");
    // damaged stays set after the second, clean read.
    EXPECT_TRUE(r.damaged());
    EXPECT_TRUE(r.ok());
}
