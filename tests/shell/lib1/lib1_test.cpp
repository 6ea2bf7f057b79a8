/*
 * Tests lib1's number and string helpers. They cover RealToStr and ChooseRealFmt formatting, Log10
 * at and outside its domain, and the StrToReal, ValReal and ReadReal parsers, which share one
 * table of cases. They also cover the short string helpers, PowerInt, RoundInt and TruncInt
 * saturation, and FileExist. Most tests loop over a table of cases, with SCOPED_TRACE naming the
 * row that fails. A fixture switches the global C++ and C locales to a comma decimal point and
 * restores both after each test, so the conversions are shown to use a point whatever the locale.
 */
#include "shell/lib1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <span>
#include <string>
#include <sys/stat.h>

#include "tests/support/tempdir.h"

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr std::int64_t I64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t I64Min = std::numeric_limits<std::int64_t>::min();

// Renders a format as text so that EXPECT_EQ and SCOPED_TRACE show both fields of a mismatch.
std::string fmtName(TRealFmt f)
{
    return "{Kind " + std::to_string(f.Kind) + ", Digits " + std::to_string(f.Digits) + "}";
}

// ---------------------------------------------------------------- RealToStr

struct RealToStrCase {
    // Kind 1 asks for fixed point; any other Kind gives exponent form.
    std::uint8_t kind;
    // Decimals in fixed form, digits after the point in exponent form.
    std::int16_t digits;
    long double x;
    const char* text;
};

TEST(lib1RealToStr, FormatsByKindAndDigits)
{
    // The next long double toward zero from BlankMark, to show that only the exact mark prints as
    // "inf".
    const long double belowBlankMark = std::nextafter(BlankMark, 0.0L);
    const RealToStrCase cases[] = {
        {1, 2, 3.14159L, "3.14"},
        {1, 0, 19000, "19000"},
        {1, 3, -0.5L, "-0.500"},
        {1, 1, 0, "0.0"},
        // Halves go to even on the exact binary value.
        {1, 2, 0.125L, "0.12"},
        {1, 2, 0.375L, "0.38"},
        {1, 0, 2.5L, "2"},
        {1, 0, 3.5L, "4"},
        {1, 2, 2.675L, "2.67"},  // just below the half in binary
        {1, -2, 7.6L, "8"},      // negative decimals count as none
        {0, 3, 12345.678L, "1.235E+04"},
        {2, 3, 12345.678L, "1.235E+04"},  // any Kind but 1 is exponent form
        {0, 4, -1234.56L, "-1.2346E+03"},
        {0, 2, 1.5e-100L, "1.50E-100"},
        {0, 2, 1.5e-1000L, "1.50E-1000"},
        {0, 3, 1, "1.000E+00"},
        {0, 0, 12345, "1E+04"},
        {0, 0, 19000, "2E+04"},  // rounded, not cut
        {0, 0, 95, "1E+02"},     // rounding carries into the exponent
        {0, -3, 12345, "1.2E+04"},  // at least two significant digits
        {0, 30, 1.0L / 3, "3.33333333333333333E-01"},  // at most eighteen
        {0, 3, 1e98L, "1.000E+98"},
        {0, 2, EnterValueMark, "9.99E+99"},
        {1, 2, BlankMark, "inf"},
        {0, 5, BlankMark, "inf"},
        {0, 0, -BlankMark, "-inf"},
        {1, 0, -BlankMark, "-inf"},
        // Only the exact mark is "inf".
        {0, 3, belowBlankMark, "1.000E+99"},
        {0, 3, -belowBlankMark, "-1.000E+99"},
        {1, 2, Inf, "inf"},
        {0, 2, -Inf, "-inf"},
        {0, 2, NaN, "nan"},
        {1, 2, NaN, "nan"},
    };
    for (const auto& c : cases) {
        // Names the format and expected text, so a failing row in the loop can be found.
        SCOPED_TRACE(fmtName({c.kind, c.digits}) + " " + c.text);
        EXPECT_EQ(RealToStr({c.kind, c.digits}, c.x), c.text);
    }
}

// Fixed point of huge values: the text cut at 255 characters is the exact
// text's start, found without writing all its thousands of digits.
TEST(lib1RealToStr, HugeFixedPointValuesKeepTheirExactLeadingDigits)
{
    // Static keeps the 6000-byte buffer out of the stack frame. If a value's text did not fit,
    // to_chars would report value_too_large and the ASSERT would stop the test.
    static char full[6000];
    for (long double x : {1e300L, -1e300L, 1e4900L, -9.87654321e4000L, 0.5L * std::numeric_limits<long double>::max(),
                          std::numeric_limits<long double>::max(), 123456789e1000L, std::ldexp(1.0L, 2000)}) {
        // to_chars in fixed form with precision 2 writes the exact decimal value of the binary
        // number, which serves as the reference.
        const auto r = std::to_chars(full, full + sizeof full, x, std::chars_format::fixed, 2);
        ASSERT_EQ(r.ec, std::errc());
        const std::string exact(full, std::min<std::size_t>(255, static_cast<std::size_t>(r.ptr - full)));
        EXPECT_EQ(RealToStr({1, 2}, x), exact);
        // Even 1e300 has 301 integer digits, more than 255, so asking for 300 decimals cuts to the
        // same text as asking for 2.
        EXPECT_EQ(RealToStr({1, 300}, x), exact);
    }
}

// 1e300 has 301 digits before the point, cut to 255. 0.5 with 300 decimals is "0." plus 300
// digits, 302 characters, also cut to 255.
TEST(lib1RealToStr, LongFixedTextIsCutAt255)
{
    const std::string s = RealToStr({1, 2}, 1e300L);
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(s.substr(0, 4), "1000");
    EXPECT_EQ(RealToStr({1, 300}, 0.5L).size(), 255u);
}

// A numpunct with "," as the decimal point, so the test does not depend on
// which system locales are installed.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Both locales are saved and restored. A test that changed either one would otherwise leak its
// decimal point into every later test.
class lib1Locale : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::locale();
        // setlocale returns text it may overwrite on the next call, so it is copied into a string
        // at once.
        savedC_ = std::setlocale(LC_ALL, nullptr);
        // The locale takes over the facet made by new and deletes it when the last locale using it
        // goes.
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, savedC_.c_str());
        std::locale::global(saved_);
    }
    std::locale saved_;
    std::string savedC_;
};

// If neither de_DE locale is installed, only the C++ global locale has a comma and the test still
// runs.
TEST_F(lib1Locale, ConversionsUseAPointWhateverTheLocale)
{
    // The C library's locale too, where one with a comma is installed.
    const bool cComma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr
                        || std::setlocale(LC_ALL, "de_DE") != nullptr;
    SCOPED_TRACE(cComma ? "C locale de_DE" : "C locale unchanged");
    EXPECT_EQ(RealToStr({1, 2}, 3.14159L), "3.14");
    EXPECT_EQ(RealToStr({0, 2}, -0.0125L), "-1.25E-02");
    long double x = 0;
    EXPECT_TRUE(StrToReal("2.5", x));
    EXPECT_EQ(x, 2.5L);
    // The comma is rejected even when both locales use it as the decimal point.
    EXPECT_FALSE(StrToReal("2,5", x));
}

// ------------------------------------------------------------ ChooseRealFmt

struct ChooseCase {
    int sig;
    long double x;
    TRealFmt fmt;
};

// Zero gives fixed form with one decimal. Nonzero magnitudes up to 0.1 and values that are not
// finite take exponent form with Sig - 1 digits. From 0.5 up, fixed form keeps fewer decimals as
// the magnitude grows, none from 1234.5 on.
TEST(lib1ChooseRealFmt, PicksFormatForMagnitude)
{
    const ChooseCase cases[] = {
        {4, 0, {1, 1}},
        {4, -0.0L, {1, 1}},
        {4, 0.000001L, {0, 3}},
        {4, 1e-5L, {0, 3}},
        {4, 0.05L, {0, 3}},
        {4, 0.1L, {0, 3}},
        {4, 0.5L, {1, 4}},
        {4, 1, {1, 4}},
        {4, 5, {1, 3}},
        {4, 12.5L, {1, 2}},
        {4, -12.5L, {1, 2}},
        {4, 9.9995L, {1, 2}},  // ln 10 as divisor would give 3
        {4, 1234.5L, {1, 0}},
        {4, 123456, {1, 0}},
        {4, -1e300L, {1, 0}},
        {6, 0.05L, {0, 5}},
        // Just above 10^(Sig-1) with Sig 0: fixed with Sig decimals.
        {0, 0.1000001L, {1, 0}},
        {4, Inf, {0, 3}},
        {4, -Inf, {0, 3}},
        {4, NaN, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Sig " + std::to_string(c.sig) + " X " + std::to_string(static_cast<double>(c.x)));
        // The starting {9, 99} is no expected result, so a row passes only if ChooseRealFmt writes
        // both fields.
        TRealFmt f{9, 99};
        ChooseRealFmt(f, c.sig, c.x);
        EXPECT_EQ(fmtName(f), fmtName(c.fmt));
    }
}

// -------------------------------------------------------------------- Log10

TEST(lib1Log10, PowersOfTenTruncateOneNearerToZero)
{
    // PowerInt builds 10^k by repeated multiplying or dividing, and Log10 of the result lands just
    // short of k in magnitude. So TruncInt gives one nearer zero: for k = 3, 2, and for k = -3,
    // -2.
    const int powers[] = {1, 2, 3, 6, 12, -1, -3, -12};
    for (int k : powers) {
        SCOPED_TRACE(k);
        const long double x = PowerInt(k, 10);
        // The tolerance grows with |k|, since larger powers gather more rounding.
        EXPECT_NEAR(static_cast<double>(Log10(x)), k, 1e-8 * std::abs(k));
        EXPECT_EQ(TruncInt(Log10(x)), k > 0 ? k - 1 : k + 1);
    }
    EXPECT_EQ(Log10(1), 0);
}

// Log10 returns an IEEE value for every input instead of failing: minus infinity at 0, infinity at
// infinity, and NaN for negatives and NaN.
TEST(lib1Log10, DefinedOutsideItsDomain)
{
    EXPECT_EQ(Log10(0), -Inf);
    EXPECT_EQ(Log10(Inf), Inf);
    EXPECT_TRUE(std::isnan(Log10(-1)));
    EXPECT_TRUE(std::isnan(Log10(NaN)));
}

// ------------------------------------------------------- number conversions

struct NumberCase {
    // In these cases the code is the 1-based position of the first character that breaks the
    // syntax. Text that ends too soon gives one past its end, as "1e" gives 3. Overflow gives the
    // position where the number starts after leading blanks, as "  -1e5000" gives 3.
    const char* text;
    int code;  // 0: converts
    long double value;
};

// Shared by StrToReal and ValReal, so none ends in "." (ValReal appends a
// 0 to those).
const NumberCase numberCases[] = {
    {"1.5", 0, 1.5L},
    {"  -2.5e3", 0, -2500},
    {"+7", 0, 7},
    {".5", 0, 0.5L},
    {"5.E1", 0, 50},
    {"1E-3", 0, 1e-3L},
    {"1e+2", 0, 100},
    {"007", 0, 7},
    {"1e-5000", 0, 0},  // underflow is zero, not an error
    {"", 1, 0},
    {" ", 2, 0},
    {"-", 2, 0},
    {"e5", 1, 0},
    {"1e", 3, 0},
    {"1e+", 4, 0},
    {"1e+x", 4, 0},
    {"2 ", 2, 0},
    {"7.5x", 4, 0},
    {"1,5", 2, 0},
    {"1.2.3", 4, 0},
    {"--1", 2, 0},
    {"\t1", 1, 0},
    {"INF", 1, 0},
    {"nan", 1, 0},
    {"0x10", 2, 0},
    {"1e5000", 1, 0},  // too large for the extended real
    {"  -1e5000", 3, 0},
};

using Cases = std::span<const NumberCase>;

// Where the two differ: StrToReal takes digits ending in a bare point but
// not a point alone (only whether the code is 0 counts for it); ValReal
// appends a 0 to a trailing point.
const NumberCase strToRealPointCases[] = {
    {"5.", 0, 5},
    {".", 1, 0},
    {"+.", 1, 0},
    {". ", 1, 0},
};
// ValReal appends a 0 to a trailing point, so "." reads as ".0" and converts, while StrToReal
// refuses it.
const NumberCase valRealPointCases[] = {
    {"7.", 0, 7},
    {"-7.", 0, -7},
    {".", 0, 0},  // becomes ".0"
    {"+.", 0, 0},
    {"7.5x", 4, 0},
    {"x.", 1, 0},
};

// x starts at 42, so a failed conversion is shown to leave it untouched.
TEST(lib1StrToReal, AcceptsTheNumberSyntaxOnly)
{
    for (Cases table : {Cases(numberCases), Cases(strToRealPointCases)})
        for (const auto& c : table) {
            SCOPED_TRACE(std::string("\"") + c.text + "\"");
            long double x = 42;
            EXPECT_EQ(StrToReal(c.text, x), c.code == 0);
            EXPECT_EQ(x, c.code == 0 ? c.value : 42);  // untouched on failure
        }
}

TEST(lib1ValReal, ReportsPositionOfFirstBadCharacter)
{
    for (Cases table : {Cases(numberCases), Cases(valRealPointCases)})
        for (const auto& c : table) {
            SCOPED_TRACE(std::string("\"") + c.text + "\"");
            long double x = 42;
            // code starts at -1, so every row checks that ValReal sets it. The value is checked
            // only on success, since these tests fix nothing for it after a failure.
            int code = -1;
            ValReal(c.text, x, code);
            EXPECT_EQ(code, c.code);
            if (c.code == 0) {
                EXPECT_EQ(x, c.value);
            }
        }
}

// "inf" in any case, with at most a minus sign, maps to plus or minus BlankMark. Any blank or plus
// around it is refused, while ordinary numbers may have leading blanks.
TEST(lib1ReadReal, InfInAnyCaseElseNumber)
{
    const NumberCase cases[] = {
        {"INF", 0, BlankMark},
        {"inf", 0, BlankMark},
        {"iNf", 0, BlankMark},
        {"-INF", 0, -BlankMark},
        {"-Inf", 0, -BlankMark},
        {"12.5", 0, 12.5L},
        {"1e2", 0, 100},
        {" 3", 0, 3},
        {" INF", 1, 0},
        {"+INF", 1, 0},
        {"INF ", 1, 0},
        {"INFX", 1, 0},
        {"", 1, 0},
        {"abc", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // ok starts opposite to the expected result, so ReadReal must set it on every row.
        bool ok = c.code != 0;
        const long double x = ReadReal(c.text, ok);
        EXPECT_EQ(ok, c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(x, c.value);
        }
    }
}

// ---------------------------------------------------------- short strings

TEST(lib1UpperStr, UpperCasesAToZOnly)
{
    // Only a to z change; the characters just outside that range and the high bytes stay as they
    // are.
    EXPECT_EQ(UpperStr("abc-xyz 09"), "ABC-XYZ 09");
    // Neighbours of a..z, and Windows-1252 letters with accents.
    EXPECT_EQ(UpperStr("`{@[\xE9\xE4\xFF"), "`{@[\xE9\xE4\xFF");
    EXPECT_EQ(UpperStr("MiXeD"), "MIXED");
    EXPECT_EQ(UpperStr(""), "");
}

// Only code 32 counts as a blank: a tab at either end stops the trimming.
TEST(lib1TrimBlanks, RemovesCode32AtBothEnds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"},
        {"    ", ""},
        {"", ""},
        {"\ta\t", "\ta\t"},
        {" \tx ", "\tx"},
        {"x", "x"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE("\"" + in + "\"");
        std::string s = in;
        TrimBlanks(s);
        EXPECT_EQ(s, out);
    }
}

// Both int64 extremes print exactly, the minimum included.
TEST(lib1IntStr, DecimalTextAndErrorNumber)
{
    EXPECT_EQ(IntStr(0), "0");
    EXPECT_EQ(IntStr(-42), "-42");
    EXPECT_EQ(IntStr(I64Max), "9223372036854775807");
    EXPECT_EQ(IntStr(I64Min), "-9223372036854775808");
    EXPECT_EQ(ErrorNumStr(105), "Error #105");
    EXPECT_EQ(ErrorNumStr(-3), "Error #-3");
}

// With no capacity given, CutStr cuts to 255.
TEST(lib1CutStr, CutsToCapacity)
{
    EXPECT_EQ(CutStr(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(CutStr("abcdef", 3), "abc");
    EXPECT_EQ(CutStr("ab", 3), "ab");
}

// ----------------------------------------------------------------- integers

TEST(lib1PowerInt, RepeatedProductOrQuotient)
{
    // The first argument is the exponent and the second the base. A zero exponent gives 1 even for
    // a NaN base, and a negative one divides 1 by the base that many times.
    EXPECT_EQ(PowerInt(0, 10), 1);
    EXPECT_EQ(PowerInt(0, 0), 1);
    EXPECT_EQ(PowerInt(0, NaN), 1);
    EXPECT_EQ(PowerInt(3, 10), 1000);
    EXPECT_EQ(PowerInt(3, -2), -8);
    EXPECT_EQ(PowerInt(-1, 4), 0.25L);
    // Divided twice, as the callers compute it.
    EXPECT_EQ(PowerInt(-2, 10), 1.0L / 10 / 10);
    EXPECT_NEAR(static_cast<double>(PowerInt(-2, 10)), 0.01, 1e-18);
}

struct IntCase {
    long double x;
    std::int64_t rounded;
    std::int64_t truncated;
};

// RoundInt rounds halves to even and TruncInt cuts toward zero. Both clamp to the int64 limits,
// send infinities to those limits and NaN to 0.
TEST(lib1RoundInt, HalvesToEvenAndSaturates)
{
    const IntCase cases[] = {
        {0.5L, 0, 0},
        {1.5L, 2, 1},
        {2.5L, 2, 2},
        {-0.5L, 0, 0},
        {-1.5L, -2, -1},
        {-2.5L, -2, -2},
        {2.4999L, 2, 2},
        {2.5001L, 3, 2},
        {-2.7L, -3, -2},
        // Beyond a double's precision: needs the extended real.
        {9007199254740993.5L, 9007199254740994, 9007199254740993},
        {4611686018427387904.5L, 4611686018427387904, 4611686018427387904},
        {9223372036854775807.0L, I64Max, I64Max},
        {9223372036854775807.5L, I64Max, I64Max},
        {-9223372036854775808.0L, I64Min, I64Min},
        {1e30L, I64Max, I64Max},
        {-1e30L, I64Min, I64Min},
        {Inf, I64Max, I64Max},
        {-Inf, I64Min, I64Min},
        {NaN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.x)));
        EXPECT_EQ(RoundInt(c.x), c.rounded);
        EXPECT_EQ(TruncInt(c.x), c.truncated);
    }
}

// ---------------------------------------------------------------- FileExist

TEST(lib1FileExist, OnlyReadableRegularFiles)
{
    // FileExist is true only for a regular file that can be read. A directory, a named pipe, a
    // missing name and an empty name are all false.
    TempDir dir;
    const std::string file = dir.write("data.txt", "x\r\n");
    dir.mkdir("folder");
    const std::string fifo = dir.file("pipe");
    // mkfifo makes a named pipe, which exists but is not a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_TRUE(FileExist(file));
    EXPECT_TRUE(FileExist(dir.file("DATA.TXT")));  // found without regard to case
    EXPECT_FALSE(FileExist(dir.file("missing.txt")));
    EXPECT_FALSE(FileExist(dir.file("folder")));
    EXPECT_FALSE(FileExist(fifo));
    EXPECT_FALSE(FileExist(""));
}

} // namespace
