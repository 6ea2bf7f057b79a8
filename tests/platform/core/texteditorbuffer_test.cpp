/*
 * Checks TextBuffer, an editable store of lines, against the shared line utilities. Loading file
 * bytes must give the lines splitLines gives. Random inserts and removals must match the same
 * edits on a plain vector of lines. The bytes held must stay within a bound set by the file's size
 * and line count. ModelInsert and ModelRemove are that vector model, taking and returning TextPos
 * line/column pairs as TextBuffer does.
 */
#include "platform/core/texteditorbuffer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/core/textlines.h"

using mvx::TextBuffer;
using mvx::TextPos;

namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const TextBuffer& b)
{
    Lines out;
    for (std::size_t i = 0; i < b.lineCount(); ++i)
        out.push_back(b.line(i));
    return out;
}

// The model edits: lines as separate strings.
TextPos ModelInsert(Lines& m, TextPos at, const std::string& text)
{
    // The model splits only at '\n', so CR, tab and high bytes are ordinary text. E.g. line
    // "abcd", col 2 and text "X\nY" give "abX" and "Ycd" and return {line + 1, 1}, the position
    // just after the insert, which TextBuffer::insert must also return.
    const std::string tail = m[at.line].substr(at.col);
    m[at.line].resize(at.col);
    const Lines pieces = [&] {
        Lines p{""};
        for (const char c : text)
            if (c == '\n')
                p.emplace_back();
            else
                p.back().push_back(c);
        return p;
    }();
    m[at.line] += pieces[0];
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(at.line) + 1, pieces.begin() + 1, pieces.end());
    const std::size_t last = at.line + pieces.size() - 1;
    const TextPos end{last, m[last].size()};
    m[last] += tail;
    return end;
}

void ModelRemove(Lines& m, TextPos a, TextPos b)
{
    // a must not be after b; the head of a's line joins the tail of b's line, and lines a+1
    // through b are dropped.
    m[a.line] = m[a.line].substr(0, a.col) + m[b.line].substr(b.col);
    m.erase(m.begin() + static_cast<std::ptrdiff_t>(a.line) + 1, m.begin() + static_cast<std::ptrdiff_t>(b.line) + 1);
}

} // namespace

TEST(TextBuffer, TakesAFileAsSplitLinesReadsIt)
{
    for (const std::string& bytes : std::vector<std::string>{"", "a", "\r\n", "a\r\nb\r\n", "a\nb\r\nc", "a\rb\n", "a\r", "\n\r\n\n",
                                    "x\r\r\n", std::string(5000, 'w') + "\n" + std::string(9000, 'v')}) {
        SCOPED_TRACE(bytes.substr(0, 20));
        TextBuffer b;
        b.assign(bytes);
        Lines expected = mvx::splitLines(bytes);
        if (expected.empty())
            expected.push_back("");   // the buffer always has a line
        EXPECT_EQ(LinesOf(b), expected);
        // text with a "\r\n" separator puts none after the last line, while joinLinesCrlf ends
        // every line, hence the added CR LF.
        EXPECT_EQ(b.text({}, b.end(), "\r\n") + "\r\n", mvx::joinLinesCrlf(expected));
    }
}

// Edits at random places, across line ends and around both gaps, against
// a model of separate lines.
TEST(TextBuffer, EditsGiveWhatTheSameEditsOfSeparateLinesGive)
{
    std::mt19937 rng(20261216);
    // pick(n) gives 0 to n inclusive, so a column can be the very end of its line.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n + 1)); };
    TextBuffer b;
    b.assign("first\r\nsecond\r\n\r\nfourth line\r\n");
    Lines m = {"first", "second", "", "fourth line"};
    const std::string alphabet = "ab\n\t\r\xE9";
    for (int step = 0; step < 3000; ++step) {
        const std::size_t line = pick(m.size() - 1);
        const TextPos at{line, pick(m[line].size())};
        if (rng() % 3 != 0) {
            std::string text;
            // One insert in eight is up to 5000 bytes long, so large inserts are mixed in among
            // inserts of up to 6 bytes.
            for (std::size_t n = pick(rng() % 8 == 0 ? 5000 : 6); n > 0; --n)
                text += alphabet[rng() % alphabet.size()];
            ASSERT_EQ(b.insert(at, text), ModelInsert(m, at, text)) << "step " << step;
        } else {
            const std::size_t line2 = std::min(m.size() - 1, line + pick(2));
            TextPos to{line2, pick(m[line2].size())};
            // A removal never runs backwards: an end before at is moved to at, which gives an
            // empty removal.
            if (to < at)
                to = at;
            ModelRemove(m, at, to);
            b.remove(at, to);
        }
        ASSERT_EQ(b.lineCount(), m.size()) << "step " << step;
        const std::size_t probe = pick(m.size() - 1);
        ASSERT_EQ(b.line(probe), m[probe]) << "step " << step;
    }
    EXPECT_EQ(LinesOf(b), m);
}

// Whatever the file's shape, the text is held in at most four times its
// size plus 16 bytes a line.
TEST(TextBuffer, HoldsAFileInASmallMultipleOfItsSize)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty lines, LF", std::string(200000, '\n')},
        {"empty lines, CR LF", [] { std::string s; for (int i = 0; i < 100000; ++i) s += "\r\n"; return s; }()},
        {"one long line", std::string(1 << 20, 'x')},
        {"short lines", [] { std::string s; for (int i = 0; i < 50000; ++i) s += "UNIT 1 TYPE 2\r\n"; return s; }()},
        {"tiny file", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t lines = mvx::splitLines(c.bytes).size();
        TextBuffer b;
        b.assign(c.bytes);
        // The 64 KiB floor allows a fixed overhead for small files such as "A".
        EXPECT_LE(b.heldBytes(), std::max<std::size_t>(4 * c.bytes.size() + 16 * lines, 64 * 1024));
    }
}
