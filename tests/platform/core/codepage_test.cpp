/*
 * Checks the conversions between code page 1252 bytes and UTF-8 against tables. Byte strings must
 * convert to UTF-8 and back unchanged, and all 256 byte values must survive a round trip. UTF-8
 * that has no byte in the code page, or is not well-formed, becomes question marks in the lossy
 * conversion and an empty optional in the exact one. isUtf8 must accept only well-formed
 * sequences.
 */
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

using namespace mvx;

TEST(Codepage, Cp1252ToUtf8)
{
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // Bytes 0x80 to 0x9F map to the code page's own characters, except the undefined ones tested
    // here (0x81, 0x8D, 0x8F, 0x90, 0x9D), which map to the C1 control of the same value so that
    // they still round-trip. The NUL case needs the length-taking constructor, because a C string
    // would end before its byte.
    const std::vector<Case> cases = {
        {"Deck 1", "Deck 1"},
        {"\x80", "\xE2\x82\xAC"},   // euro sign
        {"\x82", "\xE2\x80\x9A"},   // low quotation mark
        {"\x83", "\xC6\x92"},       // f with hook
        {"\x8A", "\xC5\xA0"},       // S caron
        {"\x99", "\xE2\x84\xA2"},   // trade mark
        {"\x9F", "\xC5\xB8"},       // Y diaeresis
        {"\x81", "\xC2\x81"},       // undefined: its C1 control
        {"\x8D\x8F\x90\x9D", "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\xA0", "\xC2\xA0"},
        {"\xB0" "C", "\xC2\xB0" "C"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
        {std::string("\0", 1), std::string("\0", 1)},
    };
    for (const auto& c : cases) {
        // Each table row is checked in both directions, so a row fails if either conversion alters
        // a byte.
        EXPECT_EQ(cp1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.bytes);
    }
}

TEST(Codepage, EveryByteSurvivesARoundTrip)
{
    // All byte values in order, NUL included, so any byte whose mapping does not invert makes the
    // whole string differ.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Codepage, UnmappableAndMalformedBecomeQuestionMarks)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::string bytes;
    };
    // The lossy form gives one question mark for each unit it cannot use. A valid character with
    // no byte gives one mark, even a four-byte one. A malformed sequence gives one mark per byte:
    // two for the cut-short and overlong cases, three for the surrogate, four beyond U+10FFFF. A
    // C1 control whose byte the code page spends on a character of its own also gives a mark, so
    // the C1 mapping of the first table applies only to the undefined bytes.
    const std::vector<Case> cases = {
        {"A with macron", "\xC4\x80", "?"},
        {"CJK", "x\xE4\xB8\xAD" "y", "x?y"},
        {"outside the BMP", "\xF0\x9F\x98\x80", "?"},
        {"C1 control defined in the code page", "\xC2\x80", "?"},
        {"stray continuation byte", "a\x80" "b", "a?b"},
        {"invalid lead byte", "\xFF", "?"},
        {"cut short", "a\xE2\x82", "a??"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.bytes);
        // The exact form refuses the whole string when any one such unit occurs, instead of
        // marking the spot.
        EXPECT_EQ(utf8ToCp1252Exact(c.utf8), std::nullopt);
    }
    // A name wholly inside the code page converts exactly, with each multi-byte sequence becoming
    // one byte.
    EXPECT_EQ(utf8ToCp1252Exact("Stoffe \xC3\xB6 \xE2\x82\xAC.DAT"), "Stoffe \xF6 \x80.DAT");
}

TEST(Codepage, RecognisesWellFormedUtf8)
{
    const struct {
        const char* bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9", true},   // Ünïcödé
        {"\xd0\xb4\xd0\xb5\xd0\xba\xd0\xb0.dck", true},       // дека.dck
        {"\xf0\x9f\x98\x80", true},                            // U+1F600
        {"caf\xe9", false},                                    // Windows-1252 é
        {"\xc3", false},                                       // cut short
        {"\xc0\xaf", false},                                   // overlong
        {"\xed\xa0\x80", false},                               // surrogate
        {"\xf4\x90\x80\x80", false},                           // beyond U+10FFFF
    };
    // isUtf8 checks form only. The empty string counts as well-formed, while a lead byte with no
    // continuation bytes after it, as in the code page e acute, does not.
    for (const auto& c : cases)
        EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes;
}
