/*
 * Checks the ASCII helpers for case change, letter and digit tests, and blank trimming, byte by
 * byte across all 256 char values, so that high bytes of Windows-1252 or UTF-8 text, NUL and
 * control bytes pass through unchanged.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

using namespace mvx;

namespace {

struct CaseRow {
    std::string in, upper, lower;
};

} // namespace

TEST(Text, CaseChangesAsciiLettersOnly)
{
    const CaseRow rows[] = {
        {"", "", ""},
        {"deck.Dck", "DECK.DCK", "deck.dck"},
        {"@[`{ 09_/\\", "@[`{ 09_/\\", "@[`{ 09_/\\"},
        // Windows-1252 letters and UTF-8 bytes of file names stay as they are.
        {"\xe9\xc9\xff\x9a", "\xe9\xc9\xff\x9a", "\xe9\xc9\xff\x9a"},
        {"caf\xc3\xa9", "CAF\xc3\xa9", "caf\xc3\xa9"},
        {std::string("a\0b", 3), std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const CaseRow& r : rows) {
        EXPECT_EQ(upperAscii(r.in), r.upper) << r.in;
        EXPECT_EQ(lowerAscii(r.in), r.lower) << r.in;
    }
    // Over every byte, only a-z and A-Z move, and by exactly 32; casting through char means bytes
    // from 0x80 up are covered where char is signed.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool small = c >= 'a' && c <= 'z', capital = c >= 'A' && c <= 'Z';
        EXPECT_EQ(upperAscii(ch), small ? static_cast<char>(c - 32) : ch) << c;
        EXPECT_EQ(lowerAscii(ch), capital ? static_cast<char>(c + 32) : ch) << c;
    }
}

// Whatever the locale: no byte of Windows-1252 or UTF-8 from 0x80 on counts.
TEST(Text, LettersAndDigitsAreAsciiOnly)
{
    const std::string digits = "0123456789";
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        // A letter is defined here as a byte whose upper and lower forms differ, which ties
        // isLetterAscii to the case helpers.
        EXPECT_EQ(isLetterAscii(ch), upperAscii(ch) != lowerAscii(ch)) << c;
        EXPECT_EQ(isDigitAscii(ch), c != 0 && digits.find(ch) != std::string::npos) << c;
    }
}

TEST(Text, TrimmingRemovesBlanksOnly)
{
    struct Row {
        std::string in, left, both;
    };
    const Row rows[] = {
        {"", "", ""},
        {"    ", "", ""},
        {"A = 1", "A = 1", "A = 1"},
        {"  A = 1  ", "A = 1  ", "A = 1"},
        // Tabs, line ends and other bytes are text, not blanks.
        {"\t A \t", "\t A \t", "\t A \t"},
        {" \r\n", "\r\n", "\r\n"},
        {" \xa0x\xa0 ", "\xa0x\xa0 ", "\xa0x\xa0"},
    };
    // Only the space byte counts as a blank: trimLeft strips leading spaces, trimBlanks strips
    // both ends, and a tab, CR, LF or 0xA0 stops the trimming.
    for (const Row& r : rows) {
        EXPECT_EQ(trimLeft(r.in), r.left) << '"' << r.in << '"';
        EXPECT_EQ(trimBlanks(r.in), r.both) << '"' << r.in << '"';
    }
}
