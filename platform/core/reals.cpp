#include "platform/core/reals.h"

#include <bit>
#include <cmath>
#include <limits>

namespace mvx {

namespace {

constexpr int kReal10Bias = 16383;
constexpr int kReal10MaxExp = 0x7FFF;
// Exponent of the lowest significand bit of a Real10 denormal: 2^(1 - 16383 - 63).
constexpr int kReal10DenormShift = kReal10Bias - 1 + 63;

constexpr int kReal6Bias = 129;
constexpr int kReal6FracBits = 39;

// Rounds x (0 <= x < 2^64) to an integer, half to even.  `carry` is set
// when the result is 2^64, which does not fit.  Works in 32-bit steps, each
// of which is exact in any binary floating type.
std::uint64_t roundToU64(long double x, bool& carry)
{
    const long double hiPart = std::floor(std::ldexp(x, -32));
    const long double rest = x - std::ldexp(hiPart, 32);
    const long double loPart = std::floor(rest);
    const long double frac = rest - loPart;
    std::uint64_t r = (static_cast<std::uint64_t>(hiPart) << 32) + static_cast<std::uint64_t>(loPart);
    carry = false;
    if (frac > 0.5L || (frac == 0.5L && (r & 1u))) {
        ++r;
        carry = (r == 0);
    }
    return r;
}

void putU64(Real10Bytes& b, std::uint64_t sig)
{
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(sig >> (8 * i));
}

void putSignExp(Real10Bytes& b, bool negative, int exp)
{
    const unsigned se = (negative ? 0x8000u : 0u) | static_cast<unsigned>(exp);
    b[8] = static_cast<std::uint8_t>(se);
    b[9] = static_cast<std::uint8_t>(se >> 8);
}

Real6Bytes real6Max(bool negative)
{
    Real6Bytes b{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    if (negative)
        b[5] |= 0x80;
    return b;
}

} // namespace

Real10Bytes encodeReal10(long double v)
{
    Real10Bytes b{};
    const bool negative = std::signbit(v);
    if (std::isnan(v)) {
        putU64(b, 0xC000000000000000ull);  // the quiet NaN
        putSignExp(b, negative, kReal10MaxExp);
        return b;
    }
    if (std::isinf(v)) {
        putU64(b, 0x8000000000000000ull);
        putSignExp(b, negative, kReal10MaxExp);
        return b;
    }
    if (v == 0) {
        putSignExp(b, negative, 0);
        return b;
    }

    const long double a = std::fabs(v);
    int e2 = 0;
    const long double m = std::frexp(a, &e2);  // a = m * 2^e2, m in [0.5, 1)
    int exp = e2 - 1 + kReal10Bias;
    std::uint64_t sig = 0;
    bool carry = false;
    if (exp >= 1) {
        sig = roundToU64(std::ldexp(m, 64), carry);
        if (carry) {
            sig = 0x8000000000000000ull;
            ++exp;
        }
        if (exp >= kReal10MaxExp) {  // only a wider long double gets here
            sig = 0x8000000000000000ull;
            exp = kReal10MaxExp;
        }
    } else {
        // Denormal: the significand counts units of 2^-16445.
        sig = roundToU64(std::ldexp(a, kReal10DenormShift), carry);
        exp = (sig >> 63) ? 1 : 0;  // rounded up to the smallest normal
    }
    putU64(b, sig);
    putSignExp(b, negative, exp);
    return b;
}

long double decodeReal10(const Real10Bytes& b)
{
    std::uint64_t sig = 0;
    for (int i = 7; i >= 0; --i)
        sig = (sig << 8) | b[i];
    const unsigned se = b[8] | (static_cast<unsigned>(b[9]) << 8);
    const bool negative = (se & 0x8000u) != 0;
    const int exp = static_cast<int>(se & 0x7FFFu);

    long double a = 0;
    if (exp == kReal10MaxExp) {
        if ((sig & 0x7FFFFFFFFFFFFFFFull) == 0)
            a = std::numeric_limits<long double>::infinity();
        else
            a = std::numeric_limits<long double>::quiet_NaN();
    } else {
        // A denormal has the exponent of the smallest normal, without the
        // integer bit; the same formula covers both.
        const int scale = (exp == 0 ? 1 : exp) - kReal10Bias - 63;
        const long double hi = static_cast<long double>(sig >> 32);
        const long double lo = static_cast<long double>(sig & 0xFFFFFFFFu);
        a = std::ldexp(hi * 4294967296.0L + lo, scale);
    }
    return negative ? -a : a;
}

Real6Result encodeReal6(double v)
{
    // Worked on the bits of the IEEE double: plot data are encoded by the
    // million, and every Real6 value is a normal double.
    Real6Result r;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int ieeeExp = static_cast<int>((bits >> 52) & 0x7FF);
    if (ieeeExp == 0x7FF) {  // NaN or infinity
        r.bytes = real6Max(negative);
        r.range = Real6Range::Overflow;
        return r;
    }
    if (v == 0)
        return r;
    if (ieeeExp == 0) {  // a double denormal lies far below the Real6 range
        r.range = Real6Range::Underflow;
        return r;
    }
    // The 52-bit fraction rounded to 39 bits, half to even.
    constexpr int dropped = 52 - kReal6FracBits;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t fracBits = fraction >> dropped;
    const std::uint64_t rest = fraction & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (fracBits & 1u)))
        ++fracBits;
    int exp = ieeeExp - 1023 + kReal6Bias;
    if (fracBits >> kReal6FracBits) {  // rounded up to the next power of two
        fracBits = 0;
        ++exp;
    }
    if (exp > 255) {
        r.bytes = real6Max(negative);
        r.range = Real6Range::Overflow;
        return r;
    }
    if (exp < 1) {
        r.range = Real6Range::Underflow;
        return r;
    }
    r.bytes[0] = static_cast<std::uint8_t>(exp);
    for (int i = 0; i < 5; ++i)
        r.bytes[1 + i] = static_cast<std::uint8_t>(fracBits >> (8 * i));
    if (negative)
        r.bytes[5] |= 0x80;
    return r;
}

std::array<std::uint8_t, 4> encodeRealFmt(TRealFmt f)
{
    const auto d = static_cast<std::uint16_t>(f.Digits);
    return {f.Kind, 0, static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(d >> 8)};
}

TRealFmt decodeRealFmt(const std::array<std::uint8_t, 4>& b)
{
    TRealFmt f;
    f.Kind = b[0];
    f.Digits = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[2] | (b[3] << 8)));
    return f;
}

} // namespace mvx
