/*
 * Tests the index that records where lines start in a file, and the LineFile reader built on it,
 * against plain reference computations. The oracles live here: plainStarts finds line starts byte
 * by byte, plainMarks applies the marking rule one LF at a time, lineByLine searches a whole line
 * at a time, and columnOfByte works on a held line. Each feature runs under several mark spacings
 * and block sizes, down to one byte, so that CR LF pairs, matches, tabs and runs straddle block
 * boundaries. Walks and searches are checked both forward and backward.
 */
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

// Longer than every block size used below except 1 << 20, so a single line spans many blocks.
const std::string kLong(100000, 'x');

std::vector<LinesCase> linesCases()
{
    // Only LF ends a line. A CR directly before an LF is left out of the text, while a lone CR
    // elsewhere, even at the very end, stays in it. An empty file has no lines, and a final run
    // with no LF still counts as a line.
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
Lines walk(const mvx::LineFile& f, bool backward, std::size_t block,
           std::size_t maxBytes = static_cast<std::size_t>(-1))
{
    Lines out;
    if (f.lineCount() == 0)
        return out;
    // A backward walk starts at the last line. Each callback must receive the next index in order,
    // and returning true asks for more.
    const std::size_t first = backward ? f.lineCount() - 1 : 0;
    std::size_t expect = first;
    f.forEachLine(first, backward, [&](std::size_t k, std::string_view text) {
        EXPECT_EQ(k, expect);
        expect = backward ? expect - 1 : expect + 1;
        out.emplace_back(text);
        return true;
    }, block, maxBytes);
    // Reversing the backward result lets both directions compare against the same list.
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
    // A start follows each LF. The resize pads with the file size when the last line has no LF,
    // and adds the end offset, so starts[i + 1] - starts[i] is line i's length with its line end.
    // For example, "abc" with one line gives {0, 3}.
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
            // The three passes give 0, 1, 2, then 2, 1, 0, then steps of 7 from the middle modulo
            // the count. For three lines the last pass is 1, 2, 0.
            for (std::size_t i = c.lines.size(); i-- > 0;)
                order.push_back(i);
            for (std::size_t i = 0; i < c.lines.size(); ++i)
                order.push_back((i * 7 + c.lines.size() / 2) % c.lines.size());
            for (std::size_t i : order) {
                EXPECT_EQ(f.lineStart(i), starts[i]) << "line " << i;
                EXPECT_EQ(f.line(i), c.lines[i]) << "line " << i;
                EXPECT_EQ(f.lineLength(i), c.lines[i].size()) << "line " << i;
                // Both the first byte of a line and its last byte, the LF or the file's final
                // byte, must map back to that line.
                EXPECT_EQ(f.lineAt(starts[i]), i);
                EXPECT_EQ(f.lineAt(starts[i + 1] - 1), i);
                // Lengths include the line end, as longestLine counts them.
                longest = std::max(longest, starts[i + 1] - starts[i]);
            }
            // The start one past the last line is the file size.
            EXPECT_EQ(f.lineStart(c.lines.size()), c.bytes.size());
            EXPECT_EQ(whole.longestLine(), longest);
        }
        // splitLines on a held string must split exactly as the index does.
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
    // The shapes are 4 MiB each. Only every 97th line is checked, to bound run time. markForLine
    // must give the nearest mark at or before the line: its offset is that line's start, and both
    // distances stay strictly under the spacing.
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

// Lines of every length from none to a few pieces of 64 bytes, some ending
// in CR LF, in an order fixed by a simple generator.
std::string mixedLines(std::size_t size, unsigned seed)
{
    std::string s;
    std::uint32_t x = seed;
    // A linear congruential step. Unsigned arithmetic wraps modulo 2^32, so a seed always gives
    // the same text.
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    while (s.size() < size) {
        const std::uint32_t r = next();
        // When bits 8 to 10 are all zero, about one draw in eight, the line is 0 to 299 bytes
        // long; otherwise it is 0 to 5 bytes. Bits from 20 up pick the letter, and the low bit
        // picks CR LF or LF.
        const std::size_t len = (r >> 8) % 8 == 0 ? (r >> 12) % 300 : (r >> 12) % 6;
        s.append(len, static_cast<char>('a' + (r >> 20) % 26));
        s += (r & 1) ? "\r\n" : "\n";
    }
    return s;
}

// The marks as the rule says, a line end at a time.
std::vector<mvx::LineIndex::Mark> plainMarks(std::string_view bytes, mvx::LineIndex::Spacing sp)
{
    std::vector<mvx::LineIndex::Mark> marks{{}};
    std::uint64_t ends = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        ++ends;
        if (ends - marks.back().line >= sp.lines || i + 1 - marks.back().offset >= sp.bytes)
            marks.push_back({ends, i + 1});
    }
    return marks;
}

TEST(LineIndex, LineEndsTakenAPieceAtATimeGiveTheMarksOfTheRule)
{
    struct Shape {
        const char* name;
        std::string bytes;
    } shapes[] = {
        {"empty lines", std::string(5000, '\n')},
        {"mixed lines", mixedLines(20000, 7)},
        {"mixed lines, another draw", mixedLines(20000, 12345)},
        {"short lines, the longest within a piece", [] {
             std::string s;
             for (std::size_t i = 0; i < 1000; ++i)
                 s += std::string(i == 300 ? 20 : i == 500 ? 30 : i == 700 ? 40 : (i * 7) % 11, 's') + "\n";
             return s;
         }()},
        {"empty lines and one across two pieces", std::string(39, '\n') + std::string(50, 'z') + "\n" + std::string(300, '\n')},
        {"one line per piece", [] {
             std::string s;
             for (int i = 0; i < 200; ++i)
                 s += std::string(63, 'p') + "\n";
             return s;
         }()},
    };
    // The spacings include ones at and just past the 64-byte piece size, for lines as well as
    // bytes, and {} for the default.
    const mvx::LineIndex::Spacing spacings[] = {{1, 1}, {2, 3}, {7, 50}, {64, 1u << 20}, {65, 100}, {1000, 64}, {}};
    for (const Shape& shape : shapes) {
        for (const mvx::LineIndex::Spacing sp : spacings) {
            SCOPED_TRACE(std::string(shape.name) + " / " + std::to_string(sp.lines) + ", " + std::to_string(sp.bytes));
            // Fed whole and in odd blocks, so that pieces start anywhere.
            mvx::LineIndex blocks(sp);
            // Block lengths run 1, 400, 611, 690 and so on via len * 389 + 11 modulo 1000, and
            // substr clamps the last one at the end of the text.
            for (std::size_t at = 0, len = 1; at < shape.bytes.size(); at += len, len = (len * 389 + 11) % 1000)
                blocks.append(std::string_view(shape.bytes).substr(at, len));
            blocks.finish();
            const mvx::LineIndex whole = mvx::LineIndex::build(shape.bytes, sp);
            const std::vector<mvx::LineIndex::Mark> want = plainMarks(shape.bytes, sp);
            const std::vector<std::uint64_t> starts = plainStarts(shape.bytes, whole.lineCount());
            std::uint64_t longest = 0;
            for (std::size_t i = 0; i + 1 < starts.size(); ++i)
                longest = std::max(longest, starts[i + 1] - starts[i]);
            // The whole-buffer index and the block-fed index must both match the oracle, mark by
            // mark.
            for (const mvx::LineIndex* index : {&whole, static_cast<const mvx::LineIndex*>(&blocks)}) {
                ASSERT_EQ(index->lineCount(), starts.size() - 1);
                EXPECT_EQ(index->longestLine(), longest);
                ASSERT_EQ(index->markCount(), want.size());
                for (const mvx::LineIndex::Mark& m : want) {
                    const mvx::LineIndex::Mark got = index->markForLine(m.line);
                    EXPECT_EQ(got.line, m.line);
                    EXPECT_EQ(got.offset, m.offset);
                }
            }
        }
    }
}

TEST(LineIndex, CountsLineEndsOfAnyBlock)
{
    const std::string bytes = mixedLines(5000, 3);
    // Starts of 1 and 63 break alignment, and sizes of 0, 64, 65 and 130 sit at and around whole
    // pieces. std::count of LF is the reference.
    for (std::size_t from : {0u, 1u, 63u, 64u, 100u})
        for (std::size_t size : {0u, 1u, 64u, 65u, 130u, 4000u}) {
            const std::string_view part = std::string_view(bytes).substr(from, size);
            EXPECT_EQ(mvx::countLineEnds(part.data(), part.size()),
                      static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n')));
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
            // Asking for more lines than exist returns only those there are.
            EXPECT_EQ(f.lines(0, 1000), c.lines);
            for (std::size_t block : {1u, 3u, 7u, 1u << 20}) {
                SCOPED_TRACE(block);
                EXPECT_EQ(walk(f, false, block), c.lines);
                EXPECT_EQ(walk(f, true, block), c.lines);
                // With a limit, each line's first bytes, a CR LF's CR never among them.
                for (std::size_t limit : {0u, 1u, 2u, 5u}) {
                    Lines heads;
                    for (const std::string& l : c.lines)
                        heads.push_back(l.substr(0, limit));
                    EXPECT_EQ(walk(f, false, block, limit), heads) << "limit " << limit;
                    EXPECT_EQ(walk(f, true, block, limit), heads) << "limit " << limit;
                }
            }
            EXPECT_EQ(f.line(c.lines.size()), "");   // past the end
        }
    }
}

TEST(LineFile, WalkStartsAtTheGivenLineAndStopsWhenAsked)
{
    TempDir dir;
    // The spacing {2, 1000} places a mark every second line.
    mvx::LineFile f({2, 1000});
    ASSERT_TRUE(f.open(dir.write("T.LST", "0\n1\n2\n3\n4\n")));
    Lines seen;
    const bool completed = f.forEachLine(3, true, [&](std::size_t, std::string_view t) {
        seen.emplace_back(t);
        return t != "1";
    }, 2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(seen, (Lines{"3", "2", "1"}));
    // lines takes a first line and a count.
    EXPECT_EQ(f.lines(2, 2), (Lines{"2", "3"}));
}

TEST(LineFile, LinePrefixNeverIncludesTheLineEnd)
{
    TempDir dir;
    mvx::LineFile f({1, 1});
    ASSERT_TRUE(f.open(dir.write("T.LST", "abcdef\r\nxy")));
    // Limits of 7 and 8 reach into the CR LF but still yield only the line's text.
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
    // A tab every 97 bytes and a lone CR every 1013, on a line of about 40000 bytes.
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
        // Reference columns for every byte of the line, its end included, computed on the held
        // string.
        std::vector<std::size_t> col(l.size() + 1);
        for (std::size_t b = 0; b <= l.size(); ++b)
            col[b] = mvx::columnOfByte(l, b, 8);
        // The byte of the last tab stop at or before column c, meaning the last byte whose column
        // is a multiple of 8. Byte 0, at column 0, is always a candidate.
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
        // Steps back of 4001 make each look-up lie behind the previous one.
        for (std::size_t b = l.size(); b > 0; b = b > 4001 ? b - 4001 : 0)
            ASSERT_EQ(f.columnOfByte(k, b, 8), col[b]) << "byte " << b;
        for (std::size_t c = 0; c <= col.back() + 9; c += c < 64 ? 1 : 41) {
            const mvx::LineFile::LinePlace stop = f.tabStopAtOrBefore(k, c, 8);
            ASSERT_EQ(stop.byte, stopAt(c)) << "column " << c;
            ASSERT_EQ(stop.column, col[stop.byte]) << "column " << c;
        }
        // A part of the line from a byte on stops at the line's end.
        EXPECT_EQ(f.line(k, 10, l.size() / 2), l.substr(l.size() / 2, 10));
        // A length of size_t max taken from the line's end gives nothing.
        EXPECT_EQ(f.line(k, static_cast<std::size_t>(-1), l.size()), "");
    }
}

TEST(LineFile, ColumnsFarAlongALongLineAreRightInAnyOrderOfLookUps)
{
    // Several hundred kilobytes with tabs and lone CRs: walks keep tab
    // stops along the way and later ones start from them.
    std::string l;
    for (std::size_t i = 0; l.size() < 300000; ++i)
        l += i % 89 == 0 ? '\t' : i % 2003 == 0 ? '\r' : 'y';
    TempDir dir;
    mvx::LineFile f;
    ASSERT_TRUE(f.open(dir.write("T.LST", "top\n" + l + "\r\nend\n")));
    std::vector<std::size_t> col(l.size() + 1), stopByte(l.size() + 1);
    for (std::size_t b = 0; b <= l.size(); ++b) {
        // A tab moves the column to the next multiple of 8, and any other byte, a lone CR
        // included, adds one. For example, "a\t" gives columns 0, 1 and 8. stopByte carries
        // forward the latest byte whose column is a tab stop.
        col[b] = b == 0 ? 0 : l[b - 1] == '\t' ? (col[b - 1] / 8 + 1) * 8 : col[b - 1] + 1;
        stopByte[b] = col[b] % 8 == 0 ? b : stopByte[b - 1];
    }
    // The byte of the last tab stop at or before column c.
    auto stopAt = [&](std::size_t c) {
        // Columns never decrease, so upper_bound finds the first byte past column c. The byte
        // before it is the last one at or below c, and its stopByte is the answer.
        const std::size_t b = static_cast<std::size_t>(std::upper_bound(col.begin(), col.end(), c) - col.begin()) - 1;
        return stopByte[b];
    };
    // The caret far along, the window's left edge behind it, both going
    // back: neither cursor is before what the next look-up wants.
    for (std::size_t b = l.size(); b > 8000; b -= 7919) {
        SCOPED_TRACE(b);
        ASSERT_EQ(f.columnOfByte(1, b, 8), col[b]);
        // A column 700 to the left stands for the window's left edge. The later look-up 500 bytes
        // back falls between that edge and the caret.
        const std::size_t c = col[b] - 700;
        const mvx::LineFile::LinePlace stop = f.tabStopAtOrBefore(1, c, 8);
        ASSERT_EQ(stop.byte, stopAt(c));
        ASSERT_EQ(stop.column, col[stop.byte]);
        ASSERT_EQ(f.columnOfByte(1, b - 500, 8), col[b - 500]);
    }
    // Other lines between do not lose the long line's stops.
    EXPECT_EQ(f.columnOfByte(0, 2, 8), 2u);
    EXPECT_EQ(f.columnOfByte(2, 3, 8), 3u);
    EXPECT_EQ(f.columnOfByte(1, 123457, 8), col[123457]);
    EXPECT_EQ(f.tabStopAtOrBefore(1, col[54321], 8).byte, stopAt(col[54321]));
}

TEST(LineFile, FindsTheFileWhateverTheCaseOfItsName)
{
    TempDir dir;
    dir.write("run/Deck.lst", "one\n");
    mvx::LineFile f;
    // open resolves the backslashed, upper-cased name to the file's real spelling.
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
    // A failed open leaves the file closed and empty.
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
    // find gives the first match at or after from. findBackward gives the last match that ends at
    // or before limit, so with limit 3 the match at 0, which ends at 4, is not found. An
    // underscore counts as part of a word, and so does the accented letter. An empty text finds
    // nothing.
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

// The search as it was done a whole line at a time: the oracle of the
// search that reads blocks.
mvx::FileMatch lineByLine(const mvx::LineFile& f, const std::string& text, const mvx::SearchOptions& o,
                          std::size_t line, std::size_t col)
{
    mvx::FileMatch r;
    mvx::LineMatcher m(text, o);
    f.forEachLine(line, !o.down, [&](std::size_t k, std::string_view t) {
        // On the start line a forward search begins at col and a backward one ends at col. Every
        // other line is searched whole.
        const std::size_t p = o.down ? m.find(t, k == line ? col : 0) : m.findBackward(t, k == line ? col : no);
        if (p == no)
            return true;
        r = {mvx::FileMatch::Outcome::Found, k, p};
        return false;
    });
    // With no match, r keeps its default outcome.
    return r;
}

TEST(LineFile, FindReadingBlocksFindsWhatTheLinesHoldFromEveryPlace)
{
    // Matches across every block boundary, at the ends of lines, next to
    // CR LF and a lone CR, in words and not.
    const std::string bytes = "flow Flow\r\noverflow\nflow\r\r\n\r\nFLOWflow\n\nxflow flow_ flow\r";
    struct Search {
        const char* text;
        mvx::SearchOptions options;
    } searches[] = {
        {"flow", {true, false, false}}, {"flow", {false, false, false}}, {"Flow", {true, true, false}},
        {"Flow", {false, true, false}}, {"flow", {true, false, true}},   {"flow", {false, false, true}},
        {"w\r", {true, false, false}},  {"w\r", {false, false, false}}, {"\r", {true, false, false}},
        {"\r", {false, false, false}},  {"FLOWF", {true, false, false}}, {"flow\r\nover", {true, false, false}},
        {"x", {true, false, false}},
    };
    TempDir dir;
    // With marks every 2 lines or 5 bytes, most searches start after a mark.
    mvx::LineFile f({2, 5});
    ASSERT_TRUE(f.open(dir.write("T.LST", bytes)));
    for (const Search& s : searches) {
        for (std::size_t block : {1u, 2u, 3u, 5u, 8u, 1u << 20}) {
            for (std::size_t line = 0; line < f.lineCount(); ++line) {
                // Every column is tried, including the line's end.
                for (std::size_t col = 0; col <= f.lineLength(line); ++col) {
                    SCOPED_TRACE(std::string(s.text) + (s.options.down ? " down" : " up") + " block " +
                                 std::to_string(block) + " from " + std::to_string(line) + ":" + std::to_string(col));
                    const mvx::FileMatch want = lineByLine(f, s.text, s.options, line, col);
                    // The empty braces pass no progress callback, and the last argument is the
                    // block size.
                    const mvx::FileMatch got = f.find(s.text, s.options, line, col, {}, block);
                    ASSERT_EQ(got.outcome, want.outcome);
                    if (want.outcome == mvx::FileMatch::Outcome::Found) {
                        EXPECT_EQ(got.line, want.line);
                        EXPECT_EQ(got.col, want.col);
                    }
                }
            }
        }
    }
}

TEST(LineFile, FindReportsItsProgressAndStopsWhenAsked)
{
    TempDir dir;
    mvx::LineFile f;
    ASSERT_TRUE(f.open(dir.write("T.LST", "needle\n" + std::string(1000, 'a') + "\nneedle\n")));
    for (bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        mvx::SearchOptions o;
        o.down = down;
        // The search starts on the 1000-byte middle line, which holds no needle, so the match lies
        // on the far line.
        const std::size_t line = 1, col = down ? 0 : 1000;
        std::vector<std::uint64_t> done;
        std::uint64_t total = 0;
        // The callback receives the bytes done so far and the total, and returning true lets the
        // search go on.
        const mvx::FileMatch all = f.find("needle", o, line, col, [&](std::uint64_t d, std::uint64_t t) {
            done.push_back(d);
            total = t;
            return true;
        }, 100);
        EXPECT_EQ(all.outcome, mvx::FileMatch::Outcome::Found);
        EXPECT_EQ(all.line, down ? 2u : 0u);
        // 100-byte blocks over about 1000 bytes give at least five reports before the match.
        ASSERT_GE(done.size(), 5u);
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        EXPECT_LT(done.back(), total);

        int calls = 0;
        // "needle!" occurs nowhere, so only the callback can end this search. It answers true,
        // true and then false, after which the outcome is Stopped and no fourth call is made.
        const mvx::FileMatch stopped = f.find("needle!", o, line, col, [&](std::uint64_t, std::uint64_t) {
            return ++calls < 3;
        }, 100);
        EXPECT_EQ(stopped.outcome, mvx::FileMatch::Outcome::Stopped);
        EXPECT_EQ(calls, 3);
    }
}

TEST(LineFile, RunsOfAKindAreReadFromThePlaceOnInAnyBlockSize)
{
    // ByteClass is indexed by unsigned byte value, and true marks a byte of the kind.
    mvx::ByteClass letters{};
    for (int c = 'a'; c <= 'z'; ++c)
        letters[static_cast<std::size_t>(c)] = true;
    mvx::ByteClass notBlank{};
    notBlank.fill(true);
    notBlank[' '] = false;
    // A lone CR is a character of the line; the CR of CR LF is not.
    const std::string bytes = "abc def\rgh  \r\nxyz\nq";
    TempDir dir;
    mvx::LineFile f({1, 1});
    ASSERT_TRUE(f.open(dir.write("T.LST", bytes)));
    const Lines lines = {"abc def\rgh  ", "xyz", "q"};
    for (const mvx::ByteClass* kind : {&letters, &notBlank}) {
        for (std::size_t block : {1u, 2u, 3u, 1u << 14}) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string& l = lines[i];
                for (std::size_t at = 0; at <= l.size(); ++at) {
                    SCOPED_TRACE(std::to_string(block) + " / line " + std::to_string(i) + " at " + std::to_string(at));
                    // Reference runs: end moves forward over bytes of the kind and start moves
                    // back over them, so at a byte not of the kind end stays put.
                    std::size_t end = at, start = at;
                    while (end < l.size() && (*kind)[static_cast<unsigned char>(l[end])])
                        ++end;
                    while (start > 0 && (*kind)[static_cast<unsigned char>(l[start - 1])])
                        --start;
                    EXPECT_EQ(f.runEnd(i, at, *kind, block), end);
                    EXPECT_EQ(f.runStart(i, at, *kind, block), start);
                }
            }
        }
    }
}

TEST(DisplayText, TabsExpandToStopsAndColumnsMapBack)
{
    EXPECT_EQ(mvx::expandTabs("a\tb", 8), "a       b");
    EXPECT_EQ(mvx::expandTabs("\t\tx", 4), "        x");
    EXPECT_EQ(mvx::expandTabs("abcdefgh\tx", 8), "abcdefgh        x");
    // The third argument caps the output length: "a\tb" cut to 4 gives "a" and three spaces of the
    // tab.
    EXPECT_EQ(mvx::expandTabs("a\tb", 8, 4), "a   ");
    EXPECT_EQ(mvx::expandTabs(std::string(300, 'z'), 8, 255).size(), 255u);

    const std::string line = "a\tbc";
    EXPECT_EQ(mvx::columnOfByte(line, 0, 8), 0u);
    EXPECT_EQ(mvx::columnOfByte(line, 1, 8), 1u);
    EXPECT_EQ(mvx::columnOfByte(line, 2, 8), 8u);
    // Byte 4 is the line's end, at column 10.
    EXPECT_EQ(mvx::columnOfByte(line, 4, 8), 10u);
    EXPECT_EQ(mvx::byteOfColumn(line, 0, 8), 0u);
    EXPECT_EQ(mvx::byteOfColumn(line, 2, 8), 1u);    // early in the tab: before it
    EXPECT_EQ(mvx::byteOfColumn(line, 6, 8), 2u);    // late in the tab: after it
    EXPECT_EQ(mvx::byteOfColumn(line, 9, 8), 3u);
    // A column beyond the line gives the line's end.
    EXPECT_EQ(mvx::byteOfColumn(line, 50, 8), 4u);
}

} // namespace
