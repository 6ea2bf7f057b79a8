/*
 * ByteWriter appends little-endian fields to a growing byte vector, and ByteReader walks a span
 * with a cursor. Every read goes through take, which checks the bytes left and latches ok_ to
 * false once any read runs short, so each later read fails and zeroes its output. A caller can
 * therefore check ok() once after a run of reads. Short strings are fixed-width slots: a length
 * byte, then capacity bytes, with the capacity clamped to what one byte can count. The real
 * formats pass through the encode and decode functions of reals.h.
 */
#include "platform/core/binary.h"

#include <algorithm>
#include <cstring>

namespace mvx {

namespace {

constexpr int kShortStrLimit = 255;

} // namespace

void ByteWriter::u8(std::uint8_t v)
{
    buf_.push_back(v);
}

void ByteWriter::u16(std::uint16_t v)
{
    // Low byte first: 0x1234 is written as 0x34, then 0x12.
    buf_.push_back(static_cast<std::uint8_t>(v));
    buf_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::i16(std::int16_t v)
{
    // The unsigned cast keeps the two's-complement bits, so -2 is written as 0xFE 0xFF.
    u16(static_cast<std::uint16_t>(v));
}

void ByteWriter::u32(std::uint32_t v)
{
    // Byte i holds bits 8i to 8i+7, least significant first.
    for (int i = 0; i < 4; ++i)
        buf_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::i32(std::int32_t v)
{
    u32(static_cast<std::uint32_t>(v));
}

void ByteWriter::bytes(std::span<const std::uint8_t> b)
{
    buf_.insert(buf_.end(), b.begin(), b.end());
}

void ByteWriter::zeros(std::size_t n)
{
    buf_.insert(buf_.end(), n, 0);
}

bool ByteWriter::shortStr(std::string_view s, int capacity)
{
    // A slot can never be wider than a length byte can count.
    const bool validCapacity = capacity >= 0 && capacity <= kShortStrLimit;
    // A capacity out of range still writes a slot of the clamped width, so the layout after it
    // stays fixed; only the return value reports it.
    const auto cap = static_cast<std::size_t>(std::clamp(capacity, 0, kShortStrLimit));
    const std::size_t n = std::min(s.size(), cap);
    buf_.push_back(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        buf_.push_back(static_cast<std::uint8_t>(s[i]));
    // Pads the slot to its full width: "abc" in a capacity of 5 gives 3, 'a', 'b', 'c', 0, 0, six
    // bytes in all.
    zeros(cap - n);
    return validCapacity && n == s.size();
}

void ByteWriter::real10(long double v)
{
    const Real10Bytes b = encodeReal10(v);
    bytes(b);
}

bool ByteWriter::real6(double v)
{
    const Real6Result r = encodeReal6(v);
    bytes(r.bytes);
    // The six bytes are written even when the value is out of range; the result only reports it.
    return r.range == Real6Range::InRange;
}

void ByteWriter::realFmt(TRealFmt f)
{
    const auto b = encodeRealFmt(f);
    bytes(b);
}

bool ByteReader::take(std::size_t n, const std::uint8_t*& p)
{
    // Once ok_ is false, every later take fails even if bytes remain, and a failed take leaves
    // pos_ where it was.
    if (!ok_ || n > remaining()) {
        ok_ = false;
        return false;
    }
    // Points into the span's own storage, so it is valid only while that data lives.
    p = data_.data() + pos_;
    pos_ += n;
    return true;
}

bool ByteReader::u8(std::uint8_t& v)
{
    const std::uint8_t* p = nullptr;
    // Zeroed first so that a failed read leaves 0 rather than the caller's old value.
    v = 0;
    if (!take(1, p))
        return false;
    v = p[0];
    return true;
}

bool ByteReader::u16(std::uint16_t& v)
{
    const std::uint8_t* p = nullptr;
    v = 0;
    if (!take(2, p))
        return false;
    v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool ByteReader::i16(std::int16_t& v)
{
    std::uint16_t u = 0;
    const bool r = u16(u);
    v = static_cast<std::int16_t>(u);
    return r;
}

bool ByteReader::u32(std::uint32_t& v)
{
    const std::uint8_t* p = nullptr;
    v = 0;
    if (!take(4, p))
        return false;
    // Built from the highest byte down: the bytes 0x78 0x56 0x34 0x12 give 0x12345678.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return true;
}

bool ByteReader::i32(std::int32_t& v)
{
    std::uint32_t u = 0;
    const bool r = u32(u);
    v = static_cast<std::int32_t>(u);
    return r;
}

bool ByteReader::bytes(std::span<std::uint8_t> out)
{
    const std::uint8_t* p = nullptr;
    if (!take(out.size(), p)) {
        // On failure the whole output is zero-filled and no bytes are consumed.
        std::fill(out.begin(), out.end(), 0);
        return false;
    }
    // An empty span may have a null data pointer, which memcpy must not get.
    if (!out.empty())
        std::memcpy(out.data(), p, out.size());
    return true;
}

bool ByteReader::skip(std::size_t n)
{
    const std::uint8_t* p = nullptr;
    return take(n, p);
}

bool ByteReader::shortStr(std::string& out, int capacity)
{
    out.clear();
    const auto cap = static_cast<std::size_t>(std::clamp(capacity, 0, kShortStrLimit));
    const std::uint8_t* p = nullptr;
    // The whole slot is consumed whatever the length byte says, so the next field starts in the
    // right place.
    if (!take(cap + 1, p))
        return false;
    std::size_t n = p[0];
    // An oversized length is clamped and only damaged_ is set; ok_ stays true and reading goes on.
    if (n > cap) {
        n = cap;
        damaged_ = true;
    }
    out.assign(reinterpret_cast<const char*>(p + 1), n);
    return true;
}

bool ByteReader::real10(long double& v)
{
    Real10Bytes b{};
    v = 0;
    if (!bytes(b))
        return false;
    v = decodeReal10(b);
    return true;
}

bool ByteReader::real6(double& v)
{
    Real6Bytes b{};
    v = 0;
    if (!bytes(b))
        return false;
    v = decodeReal6(b);
    return true;
}

bool ByteReader::realFmt(TRealFmt& f)
{
    std::array<std::uint8_t, 4> b{};
    f = TRealFmt{};
    if (!bytes(b))
        return false;
    f = decodeRealFmt(b);
    return true;
}

} // namespace mvx
