// The plot-data reader on small files, on the files the stand-in kernel
// writes, and the list of plot-data files of a folder.
#include "plot/plotdata.h"

#include "kernel/kernel.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <locale.h>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdlib.h>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using mvx::plot::PlotColumns;
using mvx::plot::ParsePlt;

std::vector<std::string> names(const PlotColumns& s)
{
    return {s.ColNames.begin(), s.ColNames.begin() + s.Columns};
}

std::vector<std::string> units(const PlotColumns& s)
{
    return {s.ColUnits.begin(), s.ColUnits.begin() + s.Columns};
}

std::vector<double> column(const PlotColumns& s, int c)
{
    std::vector<double> v;
    for (std::int32_t r = 0; r < s.Rows; ++r)
        v.push_back(s.value(c, r));
    return v;
}

// Both stores hold the same, bit for bit: rows, counts, extremes, values.
void expectSameStore(const PlotColumns& a, const PlotColumns& b, const std::string& what)
{
    ASSERT_EQ(a.Columns, b.Columns) << what;
    ASSERT_EQ(a.Rows, b.Rows) << what;
    EXPECT_EQ(a.HasHeader, b.HasHeader) << what;
    EXPECT_EQ(a.HasUnits, b.HasUnits) << what;
    EXPECT_EQ(a.badValues, b.badValues) << what;
    for (int c = 0; c < a.Columns; ++c) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.ColMin[c]), std::bit_cast<std::uint64_t>(b.ColMin[c])) << what;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.ColMax[c]), std::bit_cast<std::uint64_t>(b.ColMax[c])) << what;
        ASSERT_EQ(a.ColData[c].size(), b.ColData[c].size()) << what;
        for (std::size_t r = 0; r < a.ColData[c].size(); ++r)
            ASSERT_EQ(a.ColData[c][r], b.ColData[c][r]) << what << ": row " << r << ", column " << c;
    }
}

struct HeaderCase {
    const char* file;
    std::vector<std::string> names;
};

TEST(PlotDataHeader, SplitsAtCommasBlanksAndTabs)
{
    const std::vector<HeaderCase> cases = {
        {"TIME,T1,T2\r\n", {"TIME", "T1", "T2"}},
        {"TIME, T1, T2\r\n", {"TIME", "T1", "T2"}},
        {"TIME\tT1\tT2\r\n", {"TIME", "T1", "T2"}},
        {"TIME   T1    T2\r\n", {"TIME", "T1", "T2"}},
        {"  TIME T1 T2   \n", {"TIME", "T1", "T2"}},
        {"TIME ABCDEFGHIJKLMNOPQRSTUVWX\r\n", {"TIME", "ABCDEFGHIJKLMNOPQRST"}},
    };
    for (const HeaderCase& c : cases) {
        const PlotColumns s = ParsePlt(c.file);
        EXPECT_TRUE(s.HasHeader) << c.file;
        EXPECT_EQ(names(s), c.names) << c.file;
    }
}

TEST(PlotDataHeader, LeadingCommasMakeNoHeaderButTheFirstColumnIsTime)
{
    const PlotColumns s = ParsePlt(",,TIME T1 T2\r\n1 2 3\r\n");
    EXPECT_FALSE(s.HasHeader);
    EXPECT_EQ(names(s), (std::vector<std::string>{"TIME", "Col 2", "Col 3"}));
}

TEST(PlotDataHeader, TakesAtMost25Columns)
{
    std::string header;
    for (int i = 1; i <= 30; ++i)
        header += "C" + std::to_string(i) + " ";
    std::string row;
    for (int i = 1; i <= 30; ++i)
        row += std::to_string(i) + " ";
    const PlotColumns s = ParsePlt(header + "\r\nu\r\n" + row + "\r\n" + row + "\r\n");
    ASSERT_EQ(s.Columns, 25);
    EXPECT_EQ(s.ColNames[24], "C25");
    EXPECT_EQ(s.Rows, 2);
    // Values of the columns beyond the 25th are skipped with the rest of the line.
    EXPECT_EQ(column(s, 0), (std::vector<double>{1, 1}));
    EXPECT_EQ(column(s, 24), (std::vector<double>{25, 25}));
}

TEST(PlotDataHeader, FirstLineOfNumbersIsRowOne)
{
    const PlotColumns s = ParsePlt("0.0 1.5 2\r\n1 2.5 3\r\n");
    EXPECT_FALSE(s.HasHeader);
    EXPECT_FALSE(s.HasUnits);
    EXPECT_EQ(names(s), (std::vector<std::string>{"TIME", "Col 2", "Col 3"}));
    EXPECT_EQ(units(s), (std::vector<std::string>{"", "", ""}));
    ASSERT_EQ(s.Rows, 2);
    EXPECT_EQ(column(s, 1), (std::vector<double>{1.5, 2.5}));
}

TEST(PlotDataHeader, ASecondCharacterLetterMakesAHeader)
{
    EXPECT_TRUE(ParsePlt("-X Y\r\n").HasHeader);
    EXPECT_TRUE(ParsePlt("1E5 2\r\n").HasHeader);
    EXPECT_FALSE(ParsePlt("15 2\r\n").HasHeader);
}

struct UnitsCase {
    const char* line2;
    bool hasUnits;
    std::vector<std::string> units;
    std::int32_t rows;
};

TEST(PlotDataUnits, LineTwoIsUnitsUnlessItBeginsLikeANumber)
{
    const std::vector<UnitsCase> cases = {
        {"1 2 3", false, {"", "", ""}, 2},
        {"-1 2 3", false, {"", "", ""}, 2},
        {".5 2 3", false, {"", "", ""}, 2},
        {"s kJ/h C", true, {"s", "kJ/h", "C"}, 1},
        {"s", true, {"s", "", ""}, 1},
        {" 12 3", true, {"12", "3", ""}, 1},
        {"", true, {"", "", ""}, 1},
    };
    for (const UnitsCase& c : cases) {
        const PlotColumns s = ParsePlt(std::string("TIME A B\r\n") + c.line2 + "\r\n4 5 6\r\n");
        EXPECT_EQ(s.HasUnits, c.hasUnits) << c.line2;
        EXPECT_EQ(units(s), c.units) << c.line2;
        EXPECT_EQ(s.Rows, c.rows) << c.line2;
        EXPECT_EQ(s.value(0, s.Rows - 1), 4) << c.line2;
    }
}

struct RowsCase {
    std::string file;
    std::int32_t rows;
};

TEST(PlotDataRows, CountsEveryLineAfterTheHeaderLines)
{
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += std::to_string(i) + " " + std::to_string(i * 2) + "\r\n";
    const std::vector<RowsCase> cases = {
        {"T A\r\nh -\r\n" + ten, 10},
        {"T A\r\nh -\r\n" + ten.substr(0, ten.size() - 2), 10},
        {"T A\r\nh -\r\n", 1},
        {"T A\r\n", 1},
        {"T A", 1},
        {"1 2\r\n", 2},
        {"1 2", 2},
        {"T A\r\nh -\r\n1 2\r\n\r\n\r\n", 3},
        {"T A\r\nh -\r\n1 2\r3 4\n5 6\r\n\n", 4},
        {"T A\n\n\n", 1},
        {"T A\n\n\n\r", 2},
    };
    for (const RowsCase& c : cases)
        EXPECT_EQ(ParsePlt(c.file).Rows, c.rows) << c.file;
}

TEST(PlotDataRows, LinesOfOtherLengthsThanTheFirstKeepEveryRow)
{
    // The columns are sized from the first data line: a long one followed
    // by short ones makes them grow, an empty one followed by long ones
    // leaves room to give back.
    std::string shortLines;
    std::string longLines;
    for (int i = 0; i < 3000; ++i) {
        shortLines += std::to_string(i) + " " + std::to_string(-i) + "\r\n";
        longLines += std::to_string(i) + std::string(60, ' ') + std::to_string(-i) + "\r\n";
    }
    struct Case {
        std::string first;
        const std::string& rest;
        double firstValue;
    };
    const std::vector<Case> cases = {
        {"7" + std::string(500, ' ') + "8\r\n", shortLines, 7},
        {"\r\n", longLines, 0},
    };
    for (const Case& c : cases) {
        const PlotColumns s = ParsePlt("T A\r\nh -\r\n" + c.first + c.rest);
        ASSERT_EQ(s.Rows, 3001);
        // The empty line takes its values from the next line, which is then skipped.
        const int shift = c.firstValue == 0 ? 1 : 0;
        EXPECT_EQ(s.value(0, 0), c.firstValue == 0 ? 0 : 7);
        for (std::int32_t r = 1; r + shift < 3001; ++r)
            ASSERT_EQ(s.value(1, r), -(r - 1 + shift)) << r;
        EXPECT_EQ(s.ColData[1].size(), 3001u);
        EXPECT_LE(s.ColData[1].capacity(), 3001u + 3001u / 8 + 64);
    }
}

TEST(PlotDataRows, MissingValuesAtTheEndReadAsZero)
{
    const PlotColumns s = ParsePlt("T A\r\nh -\r\n");
    ASSERT_EQ(s.Rows, 1);
    EXPECT_EQ(column(s, 0), (std::vector<double>{0}));
    EXPECT_EQ(column(s, 1), (std::vector<double>{0}));
}

TEST(PlotDataRows, LfAloneEndsALineAsCrLfDoes)
{
    const std::string crlf = "TIME A\r\nh kW\r\n0 1.5\r\n1 2.5\r\n2 -3\r\n";
    std::string lf = crlf;
    std::erase(lf, '\r');
    const PlotColumns a = ParsePlt(crlf);
    const PlotColumns b = ParsePlt(lf);
    EXPECT_EQ(b.Rows, 3);
    EXPECT_EQ(units(b), (std::vector<std::string>{"h", "kW"}));
    EXPECT_EQ(column(a, 1), column(b, 1));
    EXPECT_EQ(column(b, 1), (std::vector<double>{1.5, 2.5, -3}));
}

TEST(PlotDataRows, ShortRowsTakeValuesFromTheNextLineAndLongRowsAreCut)
{
    const PlotColumns s = ParsePlt("T A B\r\nh - -\r\n1 2\r\n3 4 5 6\r\n7 8 9\r\n");
    ASSERT_EQ(s.Rows, 3);
    // Row 1 takes 3 from line 2, then skips the rest of line 2.
    EXPECT_EQ(column(s, 0), (std::vector<double>{1, 7, 0}));
    EXPECT_EQ(column(s, 2), (std::vector<double>{3, 9, 0}));
}

TEST(PlotDataValues, AValueJoinedByACommaIsOneBadValue)
{
    const PlotColumns s = ParsePlt("T A\r\nh -\r\n1,2 3\r\n");
    EXPECT_EQ(s.badValues, 1);
    EXPECT_EQ(s.value(0, 0), 0);
    EXPECT_EQ(s.value(1, 0), 3);
}

TEST(PlotDataValues, ValuesAreRoundedToReal6AndGiveTheColumnExtremes)
{
    const PlotColumns s = ParsePlt("T A B C\r\nh - - -\r\n3 0.1 1E35 1E40\r\n-7 0.1 2E35 -1E-45\r\n12 0.1 3E35 5.\r\n");
    EXPECT_EQ(s.ColMin[0], -7);
    EXPECT_EQ(s.ColMax[0], 12);
    // 0.1 is held as the nearest Real6, not the nearest double.
    const double tenth = mvx::decodeReal6(mvx::encodeReal6(0.1).bytes);
    EXPECT_NE(tenth, 0.1);
    EXPECT_EQ(s.ColMin[1], tenth);
    EXPECT_EQ(s.ColMax[1], tenth);
    // Above 9E30 the extremes are still the data's own.
    EXPECT_EQ(s.ColMin[2], mvx::decodeReal6(mvx::encodeReal6(1e35).bytes));
    EXPECT_EQ(s.ColMax[2], mvx::decodeReal6(mvx::encodeReal6(3e35).bytes));
    // Out of range: the largest Real6 magnitude; below it, 0.
    EXPECT_GT(s.value(3, 0), 1.7e38);
    EXPECT_EQ(s.value(3, 1), 0);
    EXPECT_EQ(s.value(3, 2), 5);
    EXPECT_EQ(s.badValues, 0);
}

// The number syntax of the files: an optional sign, digits with an
// optional "." and fraction digits (at least one digit in all), an optional
// exponent of "E" or "e", an optional sign and at least one digit; nothing
// after it.
bool isNumberText(const std::string& text)
{
    static const std::regex syntax(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    return std::regex_match(text, syntax);
}

// The platform's conversion of a decimal real in the C locale: the nearest
// double, infinite beyond the largest.
double nearestDouble(const std::string& text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text.c_str(), nullptr, c);
}

double asReal6(double v)
{
    return mvx::decodeReal6(mvx::encodeReal6(v).bytes);
}

TEST(PlotDataValues, EveryWrittenFormReadsAsTheNearestDouble)
{
    const std::vector<std::string> texts = {"1.2345678E+00", "-9.8765432E-03", "0.1",     "5.",
                                            ".25",           "+17",            "1e22",    "3E-22",
                                            "1E-30",         "1.5E+300",       "-0.0",    "123456789012345678",
                                            "0.000123456789012345678",         "12.5e-3", "7E0000000000000000001"};
    std::string file = "T\r\nu\r\n";
    for (const std::string& t : texts)
        file += t + "\r\n";
    const PlotColumns s = ParsePlt(file);
    ASSERT_EQ(s.Rows, static_cast<std::int32_t>(texts.size()));
    EXPECT_EQ(s.badValues, 0);
    for (std::size_t r = 0; r < texts.size(); ++r)
        EXPECT_EQ(s.value(0, static_cast<std::int32_t>(r)), asReal6(nearestDouble(texts[r]))) << texts[r];
}

// What a row of the token stores: its nearest double as a Real6, and 0 for
// a token that is no number.
double storedFor(const std::string& token)
{
    return isNumberText(token) ? asReal6(nearestDouble(token)) : 0.0;
}

// Each token is a number exactly when the syntax says so and reads as its
// nearest double; a file of these tokens stores each one's Real6 and counts
// the others as bad values.
void expectReadByTheSyntax(const std::vector<std::string>& tokens)
{
    std::string file = "T\r\nu\r\n";
    std::vector<std::string> rows;  // an empty line is no token: its row takes the next line's
    std::int64_t bad = 0;
    for (const std::string& t : tokens) {
        const bool number = isNumberText(t);
        double got = -1;
        ASSERT_EQ(mvx::plot::PltValue(t, got), number) << t;
        if (number) {
            const double want = nearestDouble(t);
            // Below the smallest double the sign of the zero is not kept.
            if (want != 0 || got != 0) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << t;
            }
        }
        if (t.empty())
            continue;
        bad += !number;
        file += t + "\r\n";
        rows.push_back(t);
    }
    const PlotColumns s = ParsePlt(file);
    ASSERT_EQ(s.Rows, static_cast<std::int32_t>(rows.size()));
    EXPECT_EQ(s.badValues, bad);
    for (std::size_t r = 0; r < rows.size(); ++r)
        ASSERT_EQ(s.value(0, static_cast<std::int32_t>(r)), storedFor(rows[r])) << rows[r];
}

TEST(PlotDataValues, TextsReadAsTheValuesTheyWrite)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } numbers[] = {
        {"1E5", 1e5},
        {"1e5", 1e5},
        {"1E+5", 1e5},
        {"1E-5", 1e-5},
        {"1.E5", 1e5},
        {".5E1", 5},
        {"5.", 5},
        {".5", 0.5},
        {"+.5", 0.5},
        {"-5.", -5},
        {"0", 0},
        {"-0", 0},
        {"+0.0", 0},
        {"00000001.5", 1.5},
        {"1.2345678E+00", 1.2345678},
        {"-9.8765432E-03", -9.8765432e-3},
        {"1.2345678E+38", 1.2345678e38},
        {"3.4028236E+38", 3.4028236e38},
        {"1.7014118E+38", 1.7014118e38},
        {"2.9387359E-39", 2.9387359e-39},
        {"1E22", 1e22},
        {"1E23", 1e23},
        {"9007199254740992", 9007199254740992.0},
        {"9007199254740993", 9007199254740993.0},
        {"9007199254740993E-5", 9007199254740993e-5},
        {"123456789012345678", 123456789012345678.0},
        {"12345678901234567890", 12345678901234567890.0},
        {"0.000123456789012345678", 0.000123456789012345678},
        {"7E0000000000000000001", 70},
        {"12345678.5", 12345678.5},
        {"1234567.8", 1234567.8},
        {"1.23456789", 1.23456789},
        {"0.00000001", 1e-8},
        {"1234567890123456789", 1234567890123456789.0},
        {"1E308", 1e308},
        {"4.9E-324", 4.9e-324},
        {"2.4703282292062328E-324", 2.4703282292062328e-324},
        {"1.8E308", inf},
        {"-1E400", -inf},
        {"1E-400", 0},
        {"1E99999999999", inf},
        {"1E-99999999999", 0},
    };
    std::vector<std::string> texts;
    for (const auto& n : numbers) {
        double v = -1;
        ASSERT_TRUE(mvx::plot::PltValue(n.text, v)) << n.text;
        EXPECT_EQ(v, n.value) << n.text;
        texts.emplace_back(n.text);
    }
    const char* const notNumbers[] = {
        "", ".", "-", "+", "E5", ".E5", "1E", "1E+", "1E-", "--5", "+-5", "1.5.3", "0x10", "inf", "nan", "-inf",
        "1,5", "1e5e5", "1.2345678E+0X", "12345678x", "1.2345678.", "1d5",
    };
    for (const char* t : notNumbers) {
        double v = -1;
        EXPECT_FALSE(mvx::plot::PltValue(t, v)) << t;
        texts.emplace_back(t);
    }
    // In a file, too, with the texts that are no number counted as bad.
    expectReadByTheSyntax(texts);
}

TEST(PlotDataValues, TheKernelsFormsReadAsTheirNearestDouble)
{
    std::mt19937_64 gen(1806);
    std::uniform_int_distribution<std::uint64_t> any;
    std::vector<std::string> tokens;
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        // Doubles of every magnitude, and values near those the kernel records.
        double v = std::bit_cast<double>(any(gen));
        if (!std::isfinite(v))
            continue;
        int e = 0;
        if (i & 1)
            v = std::ldexp(std::frexp(v, &e), static_cast<int>(any(gen) % 200) - 100);
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 7);
        std::string t(buf, r.ptr);
        for (char& c : t)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        tokens.push_back(t);
        r = std::to_chars(buf, buf + sizeof buf, v);
        tokens.emplace_back(buf, r.ptr);
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, static_cast<int>(any(gen) % 12));
        if (r.ec == std::errc() && r.ptr - buf < 40)
            tokens.emplace_back(buf, r.ptr);
    }
    expectReadByTheSyntax(tokens);
}

TEST(PlotDataValues, ASeededSweepOfTokensIsReadByTheSyntax)
{
    std::mt19937_64 gen(424242);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<std::uint64_t>(n)); };
    auto digits = [&](int n) {
        std::string d;
        for (int i = 0; i < n; ++i)
            d += static_cast<char>('0' + pick(10));
        return d;
    };
    const std::string junk = "+-.eE0x, ";
    std::vector<std::string> tokens;
    for (int i = 0; i < 60000; ++i) {
        std::string t;
        if (pick(3) == 0)
            t += pick(2) ? '-' : '+';
        t += digits(pick(4) == 0 ? pick(25) : pick(9));
        if (pick(4) != 0)
            t += '.' + digits(pick(4) == 0 ? pick(25) : pick(9));
        if (pick(2) == 0) {
            t += pick(2) ? 'E' : 'e';
            if (pick(2) == 0)
                t += pick(2) ? '-' : '+';
            t += digits(pick(4));
        }
        // Now and then a character out of place.
        if (pick(10) == 0)
            t.insert(static_cast<std::size_t>(pick(static_cast<int>(t.size()) + 1)), 1,
                     junk[static_cast<std::size_t>(pick(static_cast<int>(junk.size())))]);
        if (t.find_first_of(", ") != std::string::npos)
            continue;  // those split the line
        tokens.push_back(t);
    }
    expectReadByTheSyntax(tokens);
}

// The kernel's layout (values in 16-byte fields filled with blanks, the
// last unpadded) against the same rows begun by a tab and with tabs for the
// blanks, which only the general reading takes: both store the same.  Among
// the rows are some that leave the layout part way.
TEST(PlotDataRows, KernelLayoutRowsStoreWhatTheGeneralReadingStores)
{
    std::mt19937_64 gen(2026);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<std::uint64_t>(n)); };
    auto kernelToken = [&] {
        char buf[32];
        // Mostly magnitudes the kernel records; now and then beyond 1E+15,
        // below 1E-15 or with a three-digit exponent.
        const int spread = pick(8) == 0 ? 240 : 30;
        const double mantissa = std::ldexp(static_cast<double>(gen() >> 11), -53) * 9 + 1;
        double v = pick(20) == 0 ? 0 : mantissa * std::pow(10.0, pick(spread) - spread / 2);
        if (pick(2))
            v = -v;
        std::snprintf(buf, sizeof buf, "%.7E", v);
        return std::string(buf);
    };
    constexpr int columns = 4;
    std::string padded = "TIME A B C\r\nh - - -\r\n";
    std::string tabbed = padded;
    std::vector<std::string> regular;  // the tokens of the rows in the layout, in order
    for (int r = 0; r < 6000; ++r) {
        std::vector<std::string> tokens;
        const int variant = r % 40;
        const int count = variant == 31 ? columns - 1 : variant == 32 ? columns + 1 : columns;
        for (int c = 0; c < count; ++c)
            tokens.push_back(kernelToken());
        if (variant == 33)
            tokens[1][tokens[1].find('E')] = 'e';
        if (variant == 34)
            tokens[2] += "x";
        if (variant == 35)
            tokens[0] = " " + tokens[0];
        std::string p;
        std::string t = "\t";
        for (std::size_t c = 0; c < tokens.size(); ++c) {
            p += tokens[c];
            t += tokens[c];
            if (c + 1 < tokens.size()) {
                const std::size_t pad = tokens[c].size() < 16 ? 16 - tokens[c].size() : 1;
                p += std::string(pad, ' ');
                t += std::string(pad, '\t');
            }
        }
        const char* end = variant == 36 ? "\n" : "\r\n";
        padded += p + end;
        tabbed += t + end;
        if (r < 31)
            regular.insert(regular.end(), tokens.begin(), tokens.end());
    }
    const PlotColumns fast = ParsePlt(padded);
    ASSERT_EQ(fast.Columns, columns);
    ASSERT_EQ(fast.Rows, 6000);
    EXPECT_GT(fast.badValues, 0);
    expectSameStore(fast, ParsePlt(tabbed), "padded and tabbed");
    // The rows before the first that leaves the layout hold their tokens'
    // nearest doubles as Real6.
    for (std::size_t i = 0; i < regular.size(); ++i) {
        const double stored = fast.value(static_cast<int>(i % columns), static_cast<std::int32_t>(i / columns));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(stored), std::bit_cast<std::uint64_t>(storedFor(regular[i])))
            << regular[i];
    }
}

// Tokens of the kernel's layout whose nearest double lies within a few
// units in the last place of half a Real6 step, where a conversion that
// is not exact would round the other way.
TEST(PlotDataValues, KernelValuesNearHalfARealStepRoundAsTheirNearestDouble)
{
    std::mt19937_64 gen(77);
    std::vector<std::string> near;
    char buf[32];
    while (near.size() < 3000) {
        const auto m = static_cast<int>(gen() % 100000000);
        const int exponent = static_cast<int>(gen() % 38) - 15;
        std::snprintf(buf, sizeof buf, "%s%d.%07dE%+03d", gen() % 2 ? "-" : "", m / 10000000, m % 10000000, exponent);
        const std::uint64_t low = std::bit_cast<std::uint64_t>(nearestDouble(buf)) & 0x1FFF;
        if (low + 3 >= 0x1000 && low <= 0x1000 + 3)
            near.emplace_back(buf);
    }
    std::string file = "T A B\r\nh - -\r\n";
    for (std::size_t i = 0; i + 3 <= near.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c)
            file += near[i + c] + (c < 2 ? std::string(16 - near[i + c].size(), ' ') : "\r\n");
    }
    const PlotColumns s = ParsePlt(file);
    ASSERT_EQ(s.Rows, 1000);
    for (std::size_t i = 0; i < near.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(s.value(static_cast<int>(i % 3), static_cast<std::int32_t>(i / 3))),
                  std::bit_cast<std::uint64_t>(storedFor(near[i])))
            << near[i];
}

// Read by two threads, the second taking up the rows at the first line
// after the middle, a file stores what one reader stores: also where a row
// of the first half runs on into the second, or no line starts after the
// middle.
TEST(PlotDataRows, TwoThreadsStoreWhatOneStores)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor: the rows are read by one thread";
    std::string kernelRows;
    for (int i = 0; i < 400; ++i)
        kernelRows += "1.0000000E+00   " + std::string(i % 2 ? "-" : "") + "2.5000000E-01   3.0000000E+0" +
                      std::to_string(i % 10) + "\r\n";
    std::string shortInTheMiddle = "T A B\r\nh - -\r\n";
    for (int i = 0; i < 40; ++i)
        shortInTheMiddle += i == 20 ? "7 8\r\n" : std::to_string(i) + " 1 2\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"kernel rows", "TIME A B\r\nh - -\r\n" + kernelRows},
        {"kernel rows, LF alone", "TIME A B\nh - -\n" + kernelRows.substr(0, 2000) + "\n\n4 5 6\n"},
        {"a short row at the middle", shortInTheMiddle},
        {"a long row at the middle", "T A\r\nh -\r\n1 2\r\n3 4\r\n5 6 7 8 9\r\n10 11\r\n12 13\r\n"},
        {"a short last row", "T A B\r\nh - -\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n10\r\n"},
        {"no line end after the middle", "T A\r\nh -\r\n1 2\r\n3 4\r\n5 6 7 8 9 10 11 12 13 14 15 16"},
        {"lines ended by CR alone", "T A\rh -\r1 2\r3 4\r5 6\r7 8\r"},
        {"no units", "T A\r\n1 2\r\n3 4\r\n5 6\r\n7 8\r\n"},
        {"no header", "1 2\r\n3 4\r\n5 6\r\n7 8\r\n\r\n"},
        {"bad values", "T A\r\nh -\r\n1 x\r\n2,3 4\r\ny 5\r\n6 7\r\n"},
        {"empty lines at the middle", "T A\r\nh -\r\n1 2\r\n\r\n\r\n\r\n\r\n3 4\r\n"},
    };
    for (const auto& [what, file] : cases)
        expectSameStore(ParsePlt(file, 0), ParsePlt(file, std::numeric_limits<std::size_t>::max()), what);
}

TEST(PlotDataValues, TinyValuesWrittenWithoutExponentAreZero)
{
    // Too small for a double, and no negative exponent to tell: still 0, not
    // the largest magnitude.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    double v = -1;
    ASSERT_TRUE(mvx::plot::PltValue(tiny, v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(mvx::plot::PltValue(tiny + "E+5", v));
    EXPECT_EQ(v, 0);
    const std::string huge = "1" + std::string(400, '0');
    ASSERT_TRUE(mvx::plot::PltValue(huge, v));
    EXPECT_TRUE(std::isinf(v));
    ASSERT_TRUE(mvx::plot::PltValue("0." + std::string(400, '0') + "1E+800", v));
    EXPECT_TRUE(std::isinf(v));
    const PlotColumns s = ParsePlt("T\r\nu\r\n" + tiny + "\r\n-" + huge + "\r\n");
    EXPECT_EQ(s.value(0, 0), 0);
    EXPECT_LT(s.value(0, 1), -1.7e38);
}

TEST(PlotDataFile, AFileThatCannotBeReadGivesNothing)
{
    TempDir dir;
    PlotColumns s = ParsePlt("T A\r\n1 2\r\n");
    EXPECT_FALSE(mvx::plot::ReadPlt(dir.file("NONE.PLT"), s));
    EXPECT_EQ(s.Columns, 0);
    EXPECT_EQ(s.Rows, 0);
}

// A deck of the example's shape whose plot-data writer records a ramp and a
// sine every 0.5 h over 10 h.
std::string plotDeck()
{
    return "CONSTANTS 1\r\nRATE = 2.5\r\n"
           "EQUATIONS 1\r\nWAVE = SIN(TIME)\r\n"
           "UNIT 1 TYPE 1 RAMP\r\nINPUTS 1\r\nRATE\r\n0\r\nDERIVATIVES 1\r\n0\r\n"
           "UNIT 3 TYPE 3 PLOT\r\nPARAMETERS 2\r\n0.5 0\r\nINPUTS 2\r\n1,1 WAVE\r\n0 0\r\n"
           "SIMULATION 0 10 0.1\r\nEND\r\n";
}

void runDeck(const std::string& deckPath)
{
    mvx::kernel::Kernel kernel;
    double info[20] = {};
    double values[20] = {};
    char names[160] = {};
    char titles[100] = {};
    char deck[80] = {};
    ASSERT_LT(deckPath.size(), sizeof deck);
    std::memcpy(deck, deckPath.data(), deckPath.size());
    std::int32_t status = 0;
    kernel.call(&status, info, values, names, titles, deck);
    ASSERT_EQ(status, 0);
    const int steps = static_cast<int>(std::nearbyint((info[1] - info[0]) / info[2])) + 1;
    for (int k = 1; k < steps; ++k) {
        status = 1;
        kernel.call(&status, info, values, names, titles, deck);
        ASSERT_EQ(status, 0) << "step " << k;
    }
}

TEST(PlotDataFile, ReadsWhatTheKernelWrites)
{
    TempDir dir;
    const std::string deck = dir.write("RAMP.DCK", plotDeck());
    runDeck(deck);

    const mvx::plot::PlotFileList list = mvx::plot::FillPlotFileList(deck);
    ASSERT_EQ(list.names, (std::vector<std::string>{"RAMP.PLT"}));
    ASSERT_EQ(list.selected, 0);
    PlotColumns s;
    ASSERT_TRUE(mvx::plot::ReadPlt(list.path(list.selected), s));
    EXPECT_TRUE(s.HasHeader);
    EXPECT_TRUE(s.HasUnits);
    EXPECT_EQ(names(s), (std::vector<std::string>{"TIME", "U1.1", "WAVE"}));
    EXPECT_EQ(units(s), (std::vector<std::string>{"h", "-", "-"}));
    ASSERT_EQ(s.Rows, 21);
    EXPECT_EQ(s.badValues, 0);
    for (std::int32_t r = 0; r < s.Rows; ++r) {
        const double t = 0.5 * r;
        EXPECT_NEAR(s.value(0, r), t, 1e-9);
        EXPECT_NEAR(s.value(1, r), 2.5 * t, 1e-6);
        EXPECT_NEAR(s.value(2, r), std::sin(t), 1e-6);
    }
    EXPECT_NEAR(s.ColMax[1], 25, 1e-6);
    EXPECT_NEAR(s.ColMin[2], std::sin(4.5), 1e-6);
}

TEST(PlotDataList, ListsPltFilesFirstWithoutMorvexOut)
{
    TempDir dir;
    dir.write("B.OUT", "T\r\n");
    dir.write("A.PLT", "T\r\n");
    dir.write("C.O2", "T\r\n");
    dir.write("notes.txt", "x\r\n");
    dir.write(".HIDDEN.PLT", "T\r\n");
    dir.mkdir("SUB.PLT");
    dir.write("MORVEX.OUT", "T\r\n");
    const std::string deck = dir.write("DECK.DCK", "END\r\n");

    const mvx::plot::PlotFileList list = mvx::plot::FillPlotFileList(deck);
    ASSERT_EQ(list.names.size(), 3u);
    EXPECT_EQ(list.names[0], "A.PLT");
    EXPECT_NE(std::find(list.names.begin(), list.names.end(), "B.OUT"), list.names.end());
    EXPECT_NE(std::find(list.names.begin(), list.names.end(), "C.O2"), list.names.end());
    EXPECT_EQ(list.selected, 0);
    EXPECT_TRUE(mvx::plot::PlotFilesExist(deck));

    // The entry named like the given file (in any case) is selected.
    const mvx::plot::PlotFileList overlay = mvx::plot::FillPlotFileList(dir.file("c.o2"));
    ASSERT_GE(overlay.selected, 0);
    EXPECT_EQ(overlay.names[static_cast<std::size_t>(overlay.selected)], "C.O2");
}

TEST(PlotDataList, MorvexOutAloneIsPlotData)
{
    TempDir dir;
    dir.write("MORVEX.OUT", "T\r\n");
    const std::string deck = dir.write("DECK.DCK", "END\r\n");
    EXPECT_TRUE(mvx::plot::PlotFilesExist(deck));
    EXPECT_TRUE(mvx::plot::FillPlotFileList(deck).names.empty());
    EXPECT_EQ(mvx::plot::FillPlotFileList(deck).selected, -1);
}

TEST(PlotDataList, NoInputFileOrNoDataMeansNoPlotData)
{
    TempDir dir;
    const std::string deck = dir.write("DECK.DCK", "END\r\n");
    EXPECT_FALSE(mvx::plot::PlotFilesExist(deck));
    EXPECT_FALSE(mvx::plot::PlotFilesExist(""));
}

} // namespace
