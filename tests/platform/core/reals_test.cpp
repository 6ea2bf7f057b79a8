/*
 * Checks the byte codecs for three stored number layouts: a 10-byte extended real, a 6-byte real
 * whose encoder also reports whether the value fit, and a 4-byte pair. Expected bytes are hex
 * strings in the form the local hex helper prints, so a mismatch shows both layouts. The 6-byte
 * codec is also checked against real6Reference, plain arithmetic rounding to 40 significant bits,
 * over seeded random doubles. roundReal6 must agree bit for bit with encoding then decoding. Tests
 * tied to the width of long double skip themselves where it doesn't apply.
 */
#include "platform/core/reals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace mvx;

namespace {

// Prints the bytes in stored order, index 0 first, as two uppercase hex digits each with one space
// between, e.g. {0x0A, 0xFF} gives "0A FF".
template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& b)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < N; ++i) {
        if (i)
            s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

// True only where long double has a 64-bit significand and a maximum exponent of 16384, as the x87
// extended type has; LDBL_MAX, LDBL_MIN and the denormal cases have the listed bytes only there.
constexpr bool kX87LongDouble = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384;

struct Real10Case {
    const char* what;
    long double value;
    const char* bytes;
};

} // namespace

TEST(Real10, EncodesAndDecodesByteExact)
{
    const std::vector<Real10Case> cases = {
        {"one", 1.0L, "00 00 00 00 00 00 00 80 FF 3F"},
        {"minus one", -1.0L, "00 00 00 00 00 00 00 80 FF BF"},
        {"two", 2.0L, "00 00 00 00 00 00 00 80 00 40"},
        {"half", 0.5L, "00 00 00 00 00 00 00 80 FE 3F"},
        {"three", 3.0L, "00 00 00 00 00 00 00 C0 00 40"},
        {"-2.5", -2.5L, "00 00 00 00 00 00 00 A0 00 C0"},
        {"zero", 0.0L, "00 00 00 00 00 00 00 00 00 00"},
        {"negative zero", -0.0L, "00 00 00 00 00 00 00 00 00 80"},
        {"infinity", std::numeric_limits<long double>::infinity(), "00 00 00 00 00 00 00 80 FF 7F"},
        {"minus infinity", -std::numeric_limits<long double>::infinity(), "00 00 00 00 00 00 00 80 FF FF"},
        {"double 1e99", static_cast<long double>(1e99), "00 70 F9 3C 14 75 15 EA 47 41"},
        {"2^-1000", std::ldexp(1.0L, -1000), "00 00 00 00 00 00 00 80 17 3C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Real10Bytes b = encodeReal10(c.value);
        EXPECT_EQ(hex(b), c.bytes);
        const long double back = decodeReal10(b);
        EXPECT_EQ(back, c.value);
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared on its own to catch
        // a sign lost on negative zero.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

TEST(Real10, BlankMarkIsTheExtendedNearestTo1e99)
{
    // 10^99 rounded to a 64-bit significand, worked out with exact integers.
    const char* nearest = "27 72 F9 3C 14 75 15 EA 47 41";
    Real10Bytes b{0x27, 0x72, 0xF9, 0x3C, 0x14, 0x75, 0x15, 0xEA, 0x47, 0x41};
    const long double blank = decodeReal10(b);
    EXPECT_EQ(encodeReal10(blank), b);
    // Only with at least 64 significand bits does the literal 1e99L round to exactly these bytes.
    if (LDBL_MANT_DIG >= 64) {
        EXPECT_EQ(blank, 1e99L);
        EXPECT_EQ(hex(encodeReal10(1e99L)), nearest);
    }
    // Where long double is wider than double, 1e99L keeps low bits that rounding 1e99 to double
    // first discards, so both the values and their encodings must differ.
    if (LDBL_MANT_DIG > DBL_MANT_DIG) {
        EXPECT_NE(1e99L, static_cast<long double>(1e99));
        EXPECT_NE(encodeReal10(1e99L), encodeReal10(static_cast<long double>(1e99)));
    }
}

TEST(Real10, ExtremesOfTheX87Range)
{
    if (!kX87LongDouble)
        GTEST_SKIP() << "long double is not the 80-bit extended type here";
    // With 64 significand bits and no hidden bit, the smallest normal is 2^-16382 and the denormal
    // step is 2^(-16382-63) = 2^-16445; the largest denormal is one step under LDBL_MIN, and 2 -
    // 2^-63 has all 64 bits set.
    const std::vector<Real10Case> cases = {
        {"largest", LDBL_MAX, "FF FF FF FF FF FF FF FF FE 7F"},
        {"smallest normal", LDBL_MIN, "00 00 00 00 00 00 00 80 01 00"},
        {"smallest denormal", std::ldexp(1.0L, -16445), "01 00 00 00 00 00 00 00 00 00"},
        {"largest denormal", LDBL_MIN - std::ldexp(1.0L, -16445), "FF FF FF FF FF FF FF 7F 00 00"},
        {"negative denormal", -std::ldexp(3.0L, -16445), "03 00 00 00 00 00 00 00 00 80"},
        {"all significand bits", 1.0L + (1.0L - std::ldexp(1.0L, -63)), "FF FF FF FF FF FF FF FF FF 3F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Real10Bytes b = encodeReal10(c.value);
        EXPECT_EQ(hex(b), c.bytes);
        EXPECT_EQ(decodeReal10(b), c.value);
    }
}

TEST(Real10, RoundsAWiderLongDoubleToNearestEven)
{
    if (LDBL_MANT_DIG <= 64)
        GTEST_SKIP() << "long double has no bits beyond a 64-bit significand here";
    // In [1, 2) the last of 64 significand bits weighs 2^-63. 1 + ulp/2 ties between 1 (even) and
    // 1 + ulp, so it goes down; 1 + 3ulp/2 ties between 1 + ulp (odd) and 1 + 2ulp, so it goes up;
    // 2 - ulp/4 is nearest 2, so the carry moves into the exponent.
    const long double ulp = std::ldexp(1.0L, -63);
    EXPECT_EQ(hex(encodeReal10(1.0L + ulp / 2)), "00 00 00 00 00 00 00 80 FF 3F");  // tie, to even
    EXPECT_EQ(hex(encodeReal10(1.0L + 3 * ulp / 2)), "02 00 00 00 00 00 00 80 FF 3F");
    EXPECT_EQ(hex(encodeReal10(2.0L - ulp / 4)), "00 00 00 00 00 00 00 80 00 40");  // carries
}

TEST(Real10, NaNs)
{
    // The exponent bytes must be all ones whatever the top bit of byte 9, and byte 7 must have the
    // bit below its top bit set.
    const Real10Bytes b = encodeReal10(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_EQ(b[8], 0xFF);
    EXPECT_EQ(b[9] & 0x7F, 0x7F);
    EXPECT_TRUE(b[7] & 0x40) << "a NaN must not be written as infinity: " << hex(b);
    EXPECT_TRUE(std::isnan(decodeReal10(b)));

    // Any significand other than the bare integer bit under the top exponent.
    const std::vector<Real10Bytes> nans = {
        {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F},
        {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF},
        {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x7F},
    };
    for (const auto& n : nans)
        EXPECT_TRUE(std::isnan(decodeReal10(n))) << hex(n);
}

// decoded is compared with decodeReal6 of the produced bytes, so it differs from value where
// rounding, clamping to ±max or flushing to zero happened.
struct Real6Case {
    const char* what;
    double value;
    const char* bytes;
    Real6Range range;
    double decoded;  // what the bytes stand for
};

TEST(Real6, EncodesAndDecodesByteExact)
{
    // max is the largest 40-bit significand, 2 - 2^-39, times 2^126, and min = 2^-128 is the
    // smallest nonzero value. The cases show the layout: exponent byte first, then the fraction
    // from its lowest byte up, with the sign in the top bit of the last byte; negative zero is
    // stored as plain zero, and NaN is reported as overflow to +max.
    const double max = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
    const double min = std::ldexp(1.0, -128);
    const double inf = std::numeric_limits<double>::infinity();
    const auto in = Real6Range::InRange;
    const auto over = Real6Range::Overflow;
    const auto under = Real6Range::Underflow;
    // Near 1 the lowest stored bit weighs 2^-39, so 1 + 2^-40 ties between 1 (even) and 1 + 2^-39
    // and goes down, while 1 + 3·2^-40 ties between 1 + 2^-39 (odd) and 1 + 2^-38 and goes up. At
    // the top the step is 2^87: max + 2^86 ties with 2^127, rounds to even and overflows, but a
    // value 2^74 lower rounds down to max.
    const std::vector<Real6Case> cases = {
        {"one", 1.0, "81 00 00 00 00 00", in, 1.0},
        {"-2.5", -2.5, "82 00 00 00 00 A0", in, -2.5},
        {"half", 0.5, "80 00 00 00 00 00", in, 0.5},
        {"0.1 rounded up", 0.1, "7D CD CC CC CC 4C", in, 0x1.999999999ap-4},
        {"zero", 0.0, "00 00 00 00 00 00", in, 0.0},
        {"negative zero", -0.0, "00 00 00 00 00 00", in, 0.0},
        {"lowest fraction bit", 1.0 + std::ldexp(1.0, -39), "81 01 00 00 00 00", in, 1.0 + std::ldexp(1.0, -39)},
        {"highest fraction bit", 1.5, "81 00 00 00 00 40", in, 1.5},
        {"fraction byte order", 1.0 + std::ldexp(0x0102030405, -39), "81 05 04 03 02 01", in,
         1.0 + std::ldexp(0x0102030405, -39)},
        {"below half an ulp", 1.0 + std::ldexp(1.0, -41), "81 00 00 00 00 00", in, 1.0},
        {"tie to even, down", 1.0 + std::ldexp(1.0, -40), "81 00 00 00 00 00", in, 1.0},
        {"tie to even, up", 1.0 + std::ldexp(3.0, -40), "81 02 00 00 00 00", in, 1.0 + std::ldexp(1.0, -38)},
        {"above the tie", 1.0 + std::ldexp(1.0, -40) + std::ldexp(1.0, -52), "81 01 00 00 00 00", in,
         1.0 + std::ldexp(1.0, -39)},
        {"rounds into the next exponent", 2.0 - std::ldexp(1.0, -41), "82 00 00 00 00 00", in, 2.0},
        {"largest", max, "FF FF FF FF FF 7F", in, max},
        {"largest, negative", -max, "FF FF FF FF FF FF", in, -max},
        {"just below the overflow tie", max + std::ldexp(1.0, 86) - std::ldexp(1.0, 74), "FF FF FF FF FF 7F", in,
         max},
        {"overflow tie rounds up", max + std::ldexp(1.0, 86), "FF FF FF FF FF 7F", over, max},
        {"2^127", std::ldexp(1.0, 127), "FF FF FF FF FF 7F", over, max},
        {"-1e300", -1e300, "FF FF FF FF FF FF", over, -max},
        {"infinity", inf, "FF FF FF FF FF 7F", over, max},
        {"minus infinity", -inf, "FF FF FF FF FF FF", over, -max},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "FF FF FF FF FF 7F", over, max},
        {"smallest", min, "01 00 00 00 00 00", in, min},
        {"rounds up to the smallest", min * (1.0 - std::ldexp(1.0, -41)), "01 00 00 00 00 00", in, min},
        {"2^-129", std::ldexp(1.0, -129), "00 00 00 00 00 00", under, 0.0},
        {"-2^-129", -std::ldexp(1.0, -129), "00 00 00 00 00 00", under, 0.0},
        {"double denormal", std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00", under, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Real6Result r = encodeReal6(c.value);
        EXPECT_EQ(hex(r.bytes), c.bytes);
        EXPECT_EQ(r.range, c.range);
        EXPECT_EQ(decodeReal6(r.bytes), c.decoded);
    }
}

TEST(Real6, ZeroExponentMeansZeroWhateverTheFraction)
{
    // An exponent byte of zero decodes as zero although the fraction and sign bytes are set.
    EXPECT_EQ(decodeReal6({0x00, 0x12, 0x34, 0x56, 0x78, 0xFF}), 0.0);
}

TEST(Real6, ValuesWithFortySignificantBitsRoundTrip)
{
    std::mt19937_64 gen(20240611);
    // Significands 2^39 to 2^40 - 1 have exactly 40 significant bits, and exponents -167 to 87
    // scale them from 2^39·2^-167 = min up to (2^40 - 1)·2^87 = max, so every value must be in
    // range and come back unchanged.
    std::uniform_int_distribution<std::uint64_t> sig(std::uint64_t{1} << 39, (std::uint64_t{1} << 40) - 1);
    std::uniform_int_distribution<int> exp(-128 - 39, 126 - 39);
    for (int i = 0; i < 20000; ++i) {
        double v = std::ldexp(static_cast<double>(sig(gen)), exp(gen));
        if (i & 1)
            v = -v;
        const Real6Result r = encodeReal6(v);
        ASSERT_EQ(r.range, Real6Range::InRange) << v;
        ASSERT_EQ(decodeReal6(r.bytes), v) << hex(r.bytes);
    }
}

// The value a Real6 holds for v, by arithmetic: v rounded to 40
// significant bits, half to even, within the exponent range.
double real6Reference(double v)
{
    if (v == 0)
        return 0;
    int e2 = 0;
    // frexp gives |v| = m·2^e2 with m in [0.5, 1), so m·2^40 puts the 40 kept bits in whole and
    // the dropped ones in frac.
    const long double m = std::frexp(static_cast<long double>(std::fabs(v)), &e2);
    const long double scaled = std::ldexp(m, 40);
    long double whole = std::floor(scaled);
    const long double frac = scaled - whole;
    // Half to even: a fraction of exactly 0.5 rounds up only from an odd whole, e.g. 5.5 gives 6
    // and 6.5 stays 6.
    if (frac > 0.5L || (frac == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    const long double a = std::ldexp(whole, e2 - 40);
    // The limits are tested after rounding. Overflow comes back as ±DBL_MAX, which the caller
    // reads as an overflow mark rather than as a value.
    if (a >= 0x1p127L)
        return std::copysign(std::numeric_limits<double>::max(), v);
    if (a < 0x1p-128L)
        return 0;
    return static_cast<double>(std::copysign(a, static_cast<long double>(v)));
}

TEST(Real6, RoundsEveryDoubleAsTheArithmeticDefinitionDoes)
{
    std::mt19937_64 gen(7);
    std::uniform_int_distribution<std::uint64_t> any;
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns, kept to the Real6 range and its edges.
        double v = std::bit_cast<double>(any(gen));
        if (!std::isfinite(v))
            continue;
        int e = 0;
        std::frexp(v, &e);
        // Patterns with a frexp exponent beyond ±130 would only test clamping, so each keeps its
        // significand and gets an exponent from -131 to 130, just past both ends of the range.
        if (e > 130 || e < -130)
            v = std::ldexp(std::frexp(v, &e), static_cast<int>(any(gen) % 262) - 131);
        const double want = real6Reference(v);
        const double got = decodeReal6(encodeReal6(v).bytes);
        // On overflow only the reported range is checked, as the bytes hold ±max rather than the
        // DBL_MAX mark.
        if (want == std::numeric_limits<double>::max() || -want == std::numeric_limits<double>::max()) {
            EXPECT_EQ(encodeReal6(v).range, Real6Range::Overflow) << v;
            continue;
        }
        ASSERT_EQ(got, want) << std::hexfloat << v;
    }
    // Ties go to the even neighbour.
    EXPECT_EQ(decodeReal6(encodeReal6(1 + 0x1p-40).bytes), 1.0);
    EXPECT_EQ(decodeReal6(encodeReal6(1 + 3 * 0x1p-40).bytes), 1 + 0x1p-38);
}

TEST(Real6, RoundingOnTheBitsMatchesEncodeThenDecode)
{
    // Every double the codec can meet: random bit patterns (NaN, infinity
    // and denormals among them), the Real6 range and its edges, and values
    // a few units of the last place off the ties and the range limits.
    std::vector<double> values = {0.0, -0.0, 1.0, 0.1, std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min()};
    std::mt19937_64 gen(61);
    std::uniform_int_distribution<std::uint64_t> any;
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t bits = any(gen);
        values.push_back(std::bit_cast<double>(bits));
        // Exponents of the Real6 range and a little beyond.
        const std::uint64_t exp = 1023 - 131 + any(gen) % 262;
        const std::uint64_t near = (bits & 0x800FFFFFFFFFFFFFull) | (exp << 52);
        values.push_back(std::bit_cast<double>(near));
        // The 13 bits a Real6 drops at a tie, or one off it.
        const std::uint64_t tie = (near & ~0x1FFFull) | 0x1000;
        for (int d = -1; d <= 1; ++d)
            values.push_back(std::bit_cast<double>(tie + static_cast<std::uint64_t>(d)));
    }
    for (double edge : {std::ldexp(1.0, -128), std::ldexp(1.0, -129), std::ldexp(2.0 - std::ldexp(1.0, -39), 126),
                        std::ldexp(1.0, 127), 2.0 - std::ldexp(1.0, -41)})
        for (int d = -3; d <= 3; ++d)
            for (double sign : {1.0, -1.0})
                values.push_back(
                    sign * std::bit_cast<double>(std::bit_cast<std::uint64_t>(edge) + static_cast<std::uint64_t>(d)));
    for (double v : values) {
        Real6Bytes got{};
        const double widened = roundReal6(v, got);
        const Real6Bytes want = encodeReal6(v).bytes;
        ASSERT_EQ(hex(got), hex(want)) << std::hexfloat << v;
        // Comparing bit patterns also makes the sign of zero agree between roundReal6 and
        // decodeReal6.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(widened), std::bit_cast<std::uint64_t>(decodeReal6(want)))
            << std::hexfloat << v;
    }
}

TEST(RealFmt, FileLayout)
{
    struct Case {
        TRealFmt fmt;
        const char* bytes;
    };
    // The first field fills byte 0, byte 1 is written as zero, and the second field is a 16-bit
    // two's-complement value, low byte first: {0xFE, 0x1234} gives FE 00 34 12, and -1 gives FF
    // FF.
    const std::vector<Case> cases = {
        {{1, 2}, "01 00 02 00"},
        {{2, -1}, "02 00 FF FF"},
        {{0xFE, 0x1234}, "FE 00 34 12"},
        {{0, -32768}, "00 00 00 80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(encodeRealFmt(c.fmt)), c.bytes);
        EXPECT_EQ(decodeRealFmt(encodeRealFmt(c.fmt)), c.fmt);
    }
    // The second byte carries nothing.
    EXPECT_EQ(decodeRealFmt({1, 0x77, 2, 0}), (TRealFmt{1, 2}));
}
