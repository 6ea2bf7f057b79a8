// Rows of plain values in layouts other than the kernel's, which the reader
// takes a word at a time: every value stores what the general number
// syntax gives it, and rows that leave that form part way keep their
// values.
#include "plot/plotdata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace mvx::plot;

// The Real6 the general number syntax makes of `token`.
double generalValue(const std::string& token)
{
    double v = 0;
    EXPECT_TRUE(PltValue(token, v)) << token;
    return mvx::decodeReal6(mvx::encodeReal6(v).bytes);
}

// A number of `whole` digits before the point and `fraction` after it
// (no point for -1, a point and no digits for 0).
std::string plainToken(std::mt19937& rng, int whole, int fraction, bool negative)
{
    std::string t = negative ? "-" : "";
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < whole; ++i)
        t += static_cast<char>('0' + digit(rng));
    if (fraction >= 0) {
        t += '.';
        for (int i = 0; i < fraction; ++i)
            t += static_cast<char>('0' + digit(rng));
    }
    return t;
}

TEST(PlotDataPlainRows, EveryValueStoresWhatTheGeneralSyntaxGives)
{
    std::mt19937 rng(1234);
    // Beside the plain form (1..7 digits, then up to 7 more after a
    // point), forms just outside it that the general reading takes.
    const std::vector<std::string> others = {"12345678.5", "1.23456789", "1E5", "-2.5e-3", "+4.25", ".5",
                                             "00000000000000000001.5", "123456789012"};
    std::uniform_int_distribution<int> whole(1, 8), fraction(-1, 8), pick(0, 15);
    std::string file = "TIME A B C\r\n";
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 3000; ++r) {
        std::vector<std::string> row;
        std::string line;
        for (int c = 0; c < 4; ++c) {
            const int k = pick(rng);
            row.push_back(k < static_cast<int>(others.size()) && pick(rng) == 0
                              ? others[static_cast<std::size_t>(k)]
                              : plainToken(rng, whole(rng), fraction(rng), pick(rng) < 6));
            line += row.back();
            // Mostly one tab; now and then blanks or a blank after the last.
            line += c < 3 ? (pick(rng) == 0 ? "  " : "\t") : (pick(rng) == 0 ? " \r\n" : r % 2 ? "\n" : "\r\n");
        }
        file += line;
        rows.push_back(row);
    }
    const PlotColumns s = ParsePlt(file);
    ASSERT_EQ(s.Rows, 3000);
    ASSERT_EQ(s.Columns, 4);
    EXPECT_EQ(s.badValues, 0);
    for (std::int32_t r = 0; r < s.Rows; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(s.value(c, r), generalValue(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]))
                << "row " << r << " column " << c << ": " << rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

TEST(PlotDataPlainRows, RowsThatLeaveThePlainFormKeepTheirValues)
{
    // Each row starts plain; then a bad token, a short row that takes the
    // next line's values, a long row that is cut, a value too near the
    // file's end for a word to be read.
    const PlotColumns s = ParsePlt("T A B\r\nh - -\r\n"
                                   "1.5\t2.5\t3x\r\n"
                                   "4.5\t5.5\r\n"
                                   "6.5\r\n"
                                   "7.5\t8.5\t9.5\t10.5\r\n"
                                   "11.5\t-12.5\t13");
    ASSERT_EQ(s.Rows, 5);
    EXPECT_EQ(s.badValues, 1);
    const double want[5][3] = {{1.5, 2.5, 0}, {4.5, 5.5, 6.5}, {7.5, 8.5, 9.5}, {11.5, -12.5, 13}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(s.value(c, r), want[r][c]) << r << " " << c;
}

TEST(PlotDataPlainRows, AFileOfNoColumnsCountsItsLines)
{
    // An empty first line names no column; the plain rows after it are
    // counted and read as nothing, by one reader and by two.
    const std::string file = "\r\n1.5\t2.5\t3.5\t4.5\t5.5\t6.5\r\n1.5\t2.5\t3.5\t4.5\t5.5\t6.5\r\n"
                             "1.5\t2.5\t3.5\t4.5\t5.5\t6.5\r\n";
    for (const PlotColumns& s : {ParsePlt(file), ParsePlt(file, 0, PltSecondReader::CallingThread)}) {
        EXPECT_EQ(s.Columns, 0);
        EXPECT_EQ(s.Rows, 4);
    }
}

} // namespace
