#include "platform/core/lineindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// Mark spacings from every line and byte to the default: a line found from
// any mark reads the same.
const mvx::LineIndex::Spacing kSpacings[] = {{1, 1}, {2, 3}, {3, 1000}, {1000, 5}, {}};

// Byte offsets of the line starts, counted the plain way.
std::vector<std::uint64_t> plainStarts(std::string_view bytes, std::size_t lines)
{
    std::vector<std::uint64_t> starts{0};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n')
            starts.push_back(i + 1);
    starts.resize(lines + 1, bytes.size());
    return starts;
}

TEST(LineIndex, IndexMatchesTheSplitOfTheSystemsTextReader)
{
    for (const LinesCase& c : linesCases()) {
        for (const mvx::LineIndex::Spacing spacing : kSpacings) {
            SCOPED_TRACE(std::string(c.name) + " / marks every " + std::to_string(spacing.lines) + " lines, " +
                         std::to_string(spacing.bytes) + " bytes");
            // Fed in one go and byte by byte: a block boundary inside CR LF
            // must not matter.
            const mvx::LineIndex whole = mvx::LineIndex::build(c.bytes, spacing);
            mvx::LineIndex bytewise(spacing);
            for (char ch : c.bytes)
                bytewise.append(&ch, 1);
            bytewise.finish();
            ASSERT_EQ(whole.lineCount(), c.lines.size());
            ASSERT_EQ(bytewise.lineCount(), c.lines.size());
            EXPECT_EQ(bytewise.markCount(), whole.markCount());
            EXPECT_EQ(bytewise.longestLine(), whole.longestLine());

            mvx::LineFile f(spacing);
            f.openBytes(c.bytes);
            const std::vector<std::uint64_t> starts = plainStarts(c.bytes, c.lines.size());
            std::uint64_t longest = 0;
            // In order, backward and from the middle out: the remembered
            // position must not lead a look-up astray.
            std::vector<std::size_t> order;
            for (std::size_t i = 0; i < c.lines.size(); ++i)
                order.push_back(i);
            for (std::size_t i = c.lines.size(); i-- > 0;)
                order.push_back(i);
            for (std::size_t i = 0; i < c.lines.size(); ++i)
                order.push_back((i * 7 + c.lines.size() / 2) % c.lines.size());
            for (std::size_t i : order) {
                EXPECT_EQ(f.lineStart(i), starts[i]) << "line " << i;
                EXPECT_EQ(f.line(i), c.lines[i]) << "line " << i;
                EXPECT_EQ(f.lineLength(i), c.lines[i].size()) << "line " << i;
                EXPECT_EQ(f.lineAt(starts[i]), i);
                EXPECT_EQ(f.lineAt(starts[i + 1] - 1), i);
                longest = std::max(longest, starts[i + 1] - starts[i]);
            }
            EXPECT_EQ(f.lineStart(c.lines.size()), c.bytes.size());
            EXPECT_EQ(whole.longestLine(), longest);
        }
        EXPECT_EQ(mvx::splitLines(c.bytes), c.lines);
    }
}

TEST(LineIndex, LineAtFindsTheLineHoldingAnOffset)
{
    mvx::LineFile f;
    f.openBytes("ab\r\ncd\nef");
    EXPECT_EQ(f.lineAt(0), 0u);
    EXPECT_EQ(f.lineAt(3), 0u);   // the LF of line 0
    EXPECT_EQ(f.lineAt(4), 1u);
    EXPECT_EQ(f.lineAt(8), 2u);
    EXPECT_EQ(f.lineAt(100), 2u);
    mvx::LineFile empty;
    empty.openBytes("");
    EXPECT_EQ(empty.lineAt(5), 0u);
}

// The index of any file stays within a quarter of its size, whatever the
// shape of its lines, and a line is never more than a mark's spacing of
// lines and bytes past the mark before it.
TEST(LineIndex, HoldsAFractionOfTheFileWhateverItsLines)
{
    const std::size_t size = 4u << 20;
    struct Shape {
        const char* name;
        std::string bytes;
    } shapes[] = {
        {"empty lines", std::string(size, '\n')},
        {"empty CR LF lines", [] {
             std::string s;
             for (std::size_t i = 0; i < size / 2; ++i)
                 s += "\r\n";
             return s;
         }()},
        {"one long line", std::string(size, 'x')},
        {"long lines", [] {
             std::string s;
             while (s.size() < size)
                 s += std::string(100000, 'y') + "\n";
             return s;
         }()},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const mvx::LineIndex index = mvx::LineIndex::build(shape.bytes);
        EXPECT_LE(index.memoryBytes(), shape.bytes.size() / 4);
        const mvx::LineIndex::Spacing sp = index.spacing();
        const std::vector<std::uint64_t> starts = plainStarts(shape.bytes, index.lineCount());
        for (std::size_t i = 0; i < index.lineCount(); i += 97) {
            const mvx::LineIndex::Mark m = index.markForLine(i);
            ASSERT_LE(m.line, i);
            ASSERT_EQ(m.offset, starts[m.line]);
            ASSERT_LT(i - m.line, sp.lines);
            ASSERT_LT(starts[i] - m.offset, sp.bytes) << i;
        }
    }
}

TEST(LineFile, ReadsEveryLineInAnyBlockSizeBothWays)
{
    TempDir dir;
    for (const LinesCase& c : linesCases()) {
        for (const mvx::LineIndex::Spacing spacing : kSpacings) {
            SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(spacing.lines) + ", " +
                         std::to_string(spacing.bytes));
            mvx::LineFile f(spacing);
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
}

TEST(LineFile, WalkStartsAtTheGivenLineAndStopsWhenAsked)
{
    TempDir dir;
    mvx::LineFile f({2, 1000});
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
    mvx::LineFile f({1, 1});
    ASSERT_TRUE(f.open(dir.write("T.LST", "abcdef\r\nxy")));
    struct { std::size_t line, max; const char* want; } cases[] = {
        {0, 3, "abc"}, {0, 6, "abcdef"}, {0, 7, "abcdef"}, {0, 8, "abcdef"}, {0, 0, ""}, {1, 1, "x"}, {1, 5, "xy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.line(c.line, c.max), c.want) << c.line << "/" << c.max;
}

TEST(LineFile, ColumnsAndTabStopsOfALineAreCountedWithoutHoldingIt)
{
    // Tabs on both sides of the 16 KB blocks a walk reads, a lone CR, and
    // lines ending in CR LF, LF and nothing.
    std::string longLine;
    for (std::size_t i = 0; longLine.size() < 40000; ++i)
        longLine += i % 97 == 0 ? '\t' : i % 1013 == 0 ? '\r' : 'x';
    const Lines lines = {"a\tbc", longLine, "\t\t", "end\r"};
    const std::string bytes = lines[0] + "\r\n" + lines[1] + "\n" + lines[2] + "\r\n" + lines[3];
    TempDir dir;
    mvx::LineFile f;
    ASSERT_TRUE(f.open(dir.write("T.LST", bytes)));
    ASSERT_EQ(f.lineCount(), lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string& l = lines[k];
        std::vector<std::size_t> col(l.size() + 1);
        for (std::size_t b = 0; b <= l.size(); ++b)
            col[b] = mvx::columnOfByte(l, b, 8);
        auto stopAt = [&](std::size_t c) {
            std::size_t b = 0;
            for (std::size_t i = 0; i <= l.size() && col[i] <= c; ++i)
                if (col[i] % 8 == 0)
                    b = i;
            return b;
        };
        // Forward, as painting and moving go, and back in steps.
        for (std::size_t b = 0; b <= l.size() + 2; b += b < 64 ? 1 : 37)
            ASSERT_EQ(f.columnOfByte(k, b, 8), col[std::min(b, l.size())]) << "byte " << b;
        for (std::size_t b = l.size(); b > 0; b = b > 4001 ? b - 4001 : 0)
            ASSERT_EQ(f.columnOfByte(k, b, 8), col[b]) << "byte " << b;
        for (std::size_t c = 0; c <= col.back() + 9; c += c < 64 ? 1 : 41) {
            const mvx::LineFile::LinePlace stop = f.tabStopAtOrBefore(k, c, 8);
            ASSERT_EQ(stop.byte, stopAt(c)) << "column " << c;
            ASSERT_EQ(stop.column, col[stop.byte]) << "column " << c;
        }
        // A part of the line from a byte on stops at the line's end.
        EXPECT_EQ(f.line(k, 10, l.size() / 2), l.substr(l.size() / 2, 10));
        EXPECT_EQ(f.line(k, static_cast<std::size_t>(-1), l.size()), "");
    }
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
    EXPECT_EQ(f.lineLength(1), 0u);
    EXPECT_EQ(walk(f, false, 4), (Lines{"fir", ""}));
    EXPECT_EQ(walk(f, true, 4), (Lines{"fir", ""}));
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
        mvx::LineMatcher m(c.text, {true, c.matchCase, c.wholeWord});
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
