// Little-endian binary records, read and written field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reals.h"

namespace mvx {

// Appends fields to a byte buffer.
class ByteWriter {
public:
    void u8(std::uint8_t v);
    void i16(std::int16_t v);
    void u16(std::uint16_t v);
    void i32(std::int32_t v);
    void u32(std::uint32_t v);
    void bytes(std::span<const std::uint8_t> b);
    void zeros(std::size_t n);
    // A ShortStr(capacity) slot: length byte, then `capacity` bytes (unused ones 0).
    // Returns false (and writes the text cut at capacity) when it does not fit;
    // callers refuse such values before they get here.
    bool shortStr(std::string_view s, int capacity);
    void real10(long double v);
    // Returns false when the value is out of Real6 range (see encodeReal6).
    bool real6(double v);
    void realFmt(TRealFmt f);

    const std::vector<std::uint8_t>& data() const { return buf_; }
    std::vector<std::uint8_t> take() { return std::move(buf_); }

private:
    std::vector<std::uint8_t> buf_;
};

// Reads fields from a byte span; never reads past its end.  Every read
// returns false once the data ran short, and `ok()` stays false after that.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool u8(std::uint8_t& v);
    bool i16(std::int16_t& v);
    bool u16(std::uint16_t& v);
    bool i32(std::int32_t& v);
    bool u32(std::uint32_t& v);
    bool bytes(std::span<std::uint8_t> out);
    bool skip(std::size_t n);
    // Reads a ShortStr(capacity) slot of capacity + 1 bytes.  A length byte
    // above the capacity is clamped to it and sets `damaged()`.
    bool shortStr(std::string& out, int capacity);
    bool real10(long double& v);
    bool real6(double& v);
    bool realFmt(TRealFmt& f);

    bool ok() const { return ok_; }
    bool damaged() const { return damaged_; }
    std::size_t pos() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }

private:
    bool take(std::size_t n, const std::uint8_t*& p);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    bool damaged_ = false;
};

} // namespace mvx
