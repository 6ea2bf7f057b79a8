#include "platform/core/lineindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/textlines.h"
#include "tests/support/tempdir.h"

namespace {

using Lines = std::vector<std::string>;

struct LinesCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

const std::string kLong(100000, 'x');

std::vector<LinesCase> linesCases()
{
    return {
        {"empty", "", {}},
        {"no final line end", "abc", {"abc"}},
        {"lf", "a\nbb\n", {"a", "bb"}},
        {"crlf", "a\r\nbb\r\n", {"a", "bb"}},
        {"mixed ends, last unterminated", "a\r\nb\nc", {"a", "b", "c"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"lone cr stays in the line", "a\rb\nc\r", {"a\rb", "c\r"}},
        {"very long line between short ones", "s\n" + kLong + "\r\nt\n", {"s", kLong, "t"}},
        {"very long last line", kLong, {kLong}},
    };
}

// Reads every line through the file, in blocks of `block` bytes.
Lines walk(const mvx::LineFile& f, bool backward, std::size_t block)
{
    Lines out;
    if (f.lineCount() == 0)
        return out;
    const std::size_t first = backward ? f.lineCount() - 1 : 0;
    std::size_t expect = first;
    f.forEachLine(first, backward, [&](std::size_t k, std::string_view text) {
        EXPECT_EQ(k, expect);
        expect = backward ? expect - 1 : expect + 1;
        out.emplace_back(text);
        return true;
    }, block);
    if (backward)
        std::reverse(out.begin(), out.end());
    return out;
}

TEST(LineIndex, IndexMatchesTheSplitOfTheSystemsTextReader)
{
    for (const LinesCase& c : linesCases()) {
        SCOPED_TRACE(c.name);
        // Fed in one go and byte by byte: a block boundary inside CR LF
        // must not matter.
        const mvx::LineIndex whole = mvx::LineIndex::build(c.bytes);
        mvx::LineIndex bytewise;
        for (char ch : c.bytes)
            bytewise.append(&ch, 1);
        bytewise.finish();
        for (const mvx::LineIndex* index : std::initializer_list<const mvx::LineIndex*>{&whole, &bytewise}) {
            ASSERT_EQ(index->lineCount(), c.lines.size());
            for (std::size_t i = 0; i < c.lines.size(); ++i) {
                const std::string_view raw = std::string_view(c.bytes).substr(
                    index->lineStart(i), index->lineStart(i + 1) - index->lineStart(i));
                EXPECT_EQ(mvx::withoutLineEnd(raw), c.lines[i]) << "line " << i;
            }
        }
        EXPECT_EQ(mvx::splitLines(c.bytes), c.lines);
    }
}

TEST(LineIndex, LineAtFindsTheLineHoldingAnOffset)
{
    const mvx::LineIndex index = mvx::LineIndex::build("ab\r\ncd\nef");
    EXPECT_EQ(index.lineAt(0), 0u);
    EXPECT_EQ(index.lineAt(3), 0u);   // the LF of line 0
    EXPECT_EQ(index.lineAt(4), 1u);
    EXPECT_EQ(index.lineAt(8), 2u);
    EXPECT_EQ(index.lineAt(100), 2u);
    EXPECT_EQ(mvx::LineIndex::build("").lineAt(5), 0u);
}

TEST(LineFile, ReadsEveryLineInAnyBlockSizeBothWays)
{
    TempDir dir;
    for (const LinesCase& c : linesCases()) {
        SCOPED_TRACE(c.name);
        mvx::LineFile f;
        ASSERT_TRUE(f.open(dir.write("T.LST", c.bytes)));
        ASSERT_EQ(f.lineCount(), c.lines.size());
        EXPECT_EQ(f.size(), c.bytes.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(f.line(i), c.lines[i]) << "line " << i;
        EXPECT_EQ(f.lines(0, 1000), c.lines);
        for (std::size_t block : {1u, 3u, 7u, 1u << 20}) {
            SCOPED_TRACE(block);
            EXPECT_EQ(walk(f, false, block), c.lines);
            EXPECT_EQ(walk(f, true, block), c.lines);
        }
        EXPECT_EQ(f.line(c.lines.size()), "");   // past the end
    }
}

TEST(LineFile, WalkStartsAtTheGivenLineAndStopsWhenAsked)
{
    TempDir dir;
    mvx::LineFile f;
    ASSERT_TRUE(f.open(dir.write("T.LST", "0\n1\n2\n3\n4\n")));
    Lines seen;
    const bool completed = f.forEachLine(3, true, [&](std::size_t, std::string_view t) {
        seen.emplace_back(t);
        return t != "1";
    }, 2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(seen, (Lines{"3", "2", "1"}));
    EXPECT_EQ(f.lines(2, 2), (Lines{"2", "3"}));
}

TEST(LineFile, LinePrefixNeverIncludesTheLineEnd)
{
    TempDir dir;
    mvx::LineFile f;
    ASSERT_TRUE(f.open(dir.write("T.LST", "abcdef\r\nxy")));
    struct { std::size_t line, max; const char* want; } cases[] = {
        {0, 3, "abc"}, {0, 6, "abcdef"}, {0, 7, "abcdef"}, {0, 8, "abcdef"}, {0, 0, ""}, {1, 1, "x"}, {1, 5, "xy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.line(c.line, c.max), c.want) << c.line << "/" << c.max;
}

TEST(LineFile, FindsTheFileWhateverTheCaseOfItsName)
{
    TempDir dir;
    dir.write("run/Deck.lst", "one\n");
    mvx::LineFile f;
    ASSERT_TRUE(f.open(dir.path() + "\\RUN\\DECK.LST"));
    EXPECT_EQ(f.line(0), "one");
}

TEST(LineFile, RefusesWhatIsNoReadableFile)
{
    TempDir dir;
    dir.mkdir("FOLDER");
    mvx::LineFile f;
    EXPECT_FALSE(f.open(dir.file("MISSING.LST")));
    EXPECT_FALSE(f.open(dir.file("FOLDER")));
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.lineCount(), 0u);
}

TEST(LineFile, AFileCutShortAfterOpeningReadsShortInsteadOfFailing)
{
    TempDir dir;
    const std::string path = dir.write("T.OUT", "first line\nsecond line\n");
    mvx::LineFile f;
    ASSERT_TRUE(f.open(path));
    dir.write("T.OUT", "fir");   // rewritten in place by another run
    EXPECT_EQ(f.line(0), "fir");
    EXPECT_EQ(f.line(1), "");
    EXPECT_EQ(walk(f, false, 4), (Lines{"fir", ""}));
}

struct MatchCase {
    const char* line;
    const char* text;
    bool matchCase;
    bool wholeWord;
    std::size_t from;        // forward start
    std::size_t forward;     // expected position, npos for none
    std::size_t limit;       // backward limit
    std::size_t backward;
};

constexpr std::size_t no = std::string_view::npos;

TEST(LineMatcher, FindsWithCaseAndWholeWordOptionsBothWays)
{
    const MatchCase cases[] = {
        {"Flow FLOW flow", "flow", false, false, 0, 0, no, 10},
        {"Flow FLOW flow", "flow", true, false, 0, 10, no, 10},
        {"Flow FLOW flow", "FLOW", true, false, 0, 5, 9, 5},
        {"Flow FLOW flow", "flow", false, false, 1, 5, 9, 5},
        {"Flow FLOW flow", "flow", false, false, 11, no, 3, no},
        {"overflow flow", "flow", false, true, 0, 9, 8, no},
        {"flow_rate flow", "flow", false, true, 0, 10, no, 10},
        {"ab", "abc", false, false, 0, no, no, no},
        {"ab", "", false, false, 0, no, no, no},
        // Letters of the code page fold too: \xE9 is e acute, \xC9 its capital.
        {"Caf\xC9 caf\xE9", "caf\xE9", false, false, 0, 0, no, 5},
        {"Caf\xC9 caf\xE9", "caf\xE9", true, false, 0, 5, 8, no},
        {"caf\xE9s", "caf", false, true, 0, no, no, no},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.text);
        mvx::LineMatcher m({c.text, c.matchCase, c.wholeWord});
        EXPECT_EQ(m.find(c.line, c.from), c.forward);
        EXPECT_EQ(m.findBackward(c.line, c.limit), c.backward);
    }
}

TEST(DisplayText, TabsExpandToStopsAndColumnsMapBack)
{
    EXPECT_EQ(mvx::expandTabs("a\tb", 8), "a       b");
    EXPECT_EQ(mvx::expandTabs("\t\tx", 4), "        x");
    EXPECT_EQ(mvx::expandTabs("abcdefgh\tx", 8), "abcdefgh        x");
    EXPECT_EQ(mvx::expandTabs("a\tb", 8, 4), "a   ");
    EXPECT_EQ(mvx::expandTabs(std::string(300, 'z'), 8, 255).size(), 255u);

    const std::string line = "a\tbc";
    EXPECT_EQ(mvx::columnOfByte(line, 0, 8), 0u);
    EXPECT_EQ(mvx::columnOfByte(line, 1, 8), 1u);
    EXPECT_EQ(mvx::columnOfByte(line, 2, 8), 8u);
    EXPECT_EQ(mvx::columnOfByte(line, 4, 8), 10u);
    EXPECT_EQ(mvx::byteOfColumn(line, 0, 8), 0u);
    EXPECT_EQ(mvx::byteOfColumn(line, 2, 8), 1u);    // early in the tab: before it
    EXPECT_EQ(mvx::byteOfColumn(line, 6, 8), 2u);    // late in the tab: after it
    EXPECT_EQ(mvx::byteOfColumn(line, 9, 8), 3u);
    EXPECT_EQ(mvx::byteOfColumn(line, 50, 8), 4u);
}

} // namespace
