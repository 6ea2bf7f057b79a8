// The system's stored real formats: the 80-bit extended Real10, the legacy
// 6-byte Real6, and the display format TRealFmt.  Encoded bit by bit, so
// nothing depends on what `long double` is on this machine.
#pragma once

#include <array>
#include <cstdint>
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
double decodeReal6(const Real6Bytes& b);

// The TRealFmt file layout: Kind, one byte not significant, Digits.
std::array<std::uint8_t, 4> encodeRealFmt(TRealFmt f);
TRealFmt decodeRealFmt(const std::array<std::uint8_t, 4>& b);

} // namespace mvx
