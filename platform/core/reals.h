// The system's stored real formats: the 80-bit extended Real10, the legacy
// 6-byte Real6, and the display format TRealFmt.  Encoded bit by bit, so
// nothing depends on what `long double` is on this machine.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace mvx {

// Display format of a real: Kind 1 fixed point, anything else exponent form.
struct TRealFmt {
    std::uint8_t Kind = 0;
    std::int16_t Digits = 0;
    bool operator==(const TRealFmt&) const = default;
};

using Real10Bytes = std::array<std::uint8_t, 10>;
using Real6Bytes = std::array<std::uint8_t, 6>;

// Significand (with explicit integer bit) first, then sign and exponent.
// Values with more precision than 64 bits are rounded to nearest-even.
Real10Bytes encodeReal10(long double v);
long double decodeReal10(const Real10Bytes& b);

enum class Real6Range { InRange, Overflow, Underflow };

struct Real6Result {
    Real6Bytes bytes{};
    Real6Range range = Real6Range::InRange;
};

// Byte 0 exponent biased by 129 (0 means zero), bytes 1..5 the 39-bit
// fraction least significant first, sign in the top bit of byte 5.
// Rounds to nearest-even.  Out of range: Overflow gives the largest
// magnitude of the sign, Underflow gives 0; NaN counts as Overflow.
Real6Result encodeReal6(double v);
// Inline: plots decode their points by the million.
inline double decodeReal6(const Real6Bytes& b)
{
    // The six bytes as one number, byte 0 lowest (compilers make it loads).
    const std::uint64_t w = std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
                            std::uint64_t{b[3]} << 24 | std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40;
    const std::uint64_t exp = w & 0xFF;  // biased by 129; 0 means zero
    const std::uint64_t frac = (w >> 8) & ((std::uint64_t{1} << 39) - 1);
    const std::uint64_t sign = (w >> 47) << 63;
    // Every Real6 exponent is a normal double's: assembled bit for bit.
    const std::uint64_t bits = sign | ((exp + 1023 - 129) << 52) | (frac << (52 - 39));
    return exp == 0 ? 0.0 : std::bit_cast<double>(bits);
}

// encodeReal6 and decodeReal6 in one step, for values converted by the
// million: `bytes` := encodeReal6(v).bytes, and the value they decode to
// is returned.  Rounds on the double's bits alone: the 13 fraction bits a
// Real6 lacks are rounded off in place, a carry running into the exponent.
inline double roundReal6(double v, Real6Bytes& bytes)
{
    constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
    constexpr std::uint64_t lowBits = (std::uint64_t{1} << 13) - 1;
    // Double exponents of the smallest and largest Real6 (biased 1 and 255).
    constexpr std::uint64_t minExp = 1023 - 128;
    constexpr std::uint64_t maxExp = 1023 + 126;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t sign = bits & signBit;
    const std::uint64_t mag = bits ^ sign;
    // Half to even: below half never carries, a tie carries only from an odd bit.
    std::uint64_t r = (mag + (lowBits >> 1) + ((mag >> 13) & 1)) & ~lowBits;
    if ((r >> 52) < minExp) {  // zero, too small, or a double denormal
        bytes = Real6Bytes{};
        return 0.0;
    }
    if ((r >> 52) > maxExp)  // too large, infinite or NaN: the largest magnitude
        r = (maxExp << 52) | ((std::uint64_t{1} << 52) - 1 - lowBits);
    // Exponent biased by 129 in bits 0..7, the 39-bit fraction above it,
    // the sign on top: the six bytes least significant first.
    const std::uint64_t word = ((r >> 52) - minExp + 1) | (((r >> 13) & ((std::uint64_t{1} << 39) - 1)) << 8) |
                               (sign >> 16);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), &word, bytes.size());  // two stores, not six
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    return std::bit_cast<double>(sign | r);
}

// The TRealFmt file layout: Kind, one byte not significant, Digits.
std::array<std::uint8_t, 4> encodeRealFmt(TRealFmt f);
TRealFmt decodeRealFmt(const std::array<std::uint8_t, 4>& b);

} // namespace mvx
