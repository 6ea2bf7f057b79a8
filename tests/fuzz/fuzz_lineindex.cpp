// The viewer's line index: fed in pieces or whole, or opened as a text, it
// finds the same lines as splitLines; reading, walking, searching
// and the column arithmetic stay inside each line.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/core/lineindex.h"
#include "platform/core/textlines.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

bool sameIndex(const mvx::LineIndex& a, const mvx::LineIndex& b)
{
    if (a.lineCount() != b.lineCount() || a.size() != b.size() || a.longestLine() != b.longestLine() ||
        a.markCount() != b.markCount())
        return false;
    // The loop runs to lineCount inclusive, so the mark looked up for the position just past the
    // last line is compared as well as those for every real line.
    for (std::size_t i = 0; i <= a.lineCount(); ++i) {
        const mvx::LineIndex::Mark x = a.markForLine(i), y = b.markForLine(i);
        if (x.line != y.line || x.offset != y.offset)
            return false;
    }
    return true;
}

void checkColumns(std::string_view line, int tab)
{
    // At most 64 bytes are walked, so each line costs at most 65 round trips from a byte offset to
    // its column and back, and each must land on the same offset.
    const std::size_t n = std::min<std::size_t>(line.size(), 64);
    for (std::size_t p = 0; p <= n; ++p) {
        const std::size_t col = mvx::columnOfByte(line.substr(0, n), p, tab);
        FUZZ_CHECK(mvx::byteOfColumn(line.substr(0, n), col, tab) == p);
    }
    // The tab width comes from the caller as 1 to 9; whatever it is, the expanded text must fit
    // the width of 80 given here and keep no tab.
    const std::string shown = mvx::expandTabs(line, tab, 80);
    FUZZ_CHECK(shown.size() <= 80);
    FUZZ_CHECK(shown.find('\t') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::vector<std::string> lines = mvx::splitLines(bytes);
    // Marks close together, so that short inputs cross many of them.
    const mvx::LineIndex::Spacing spacing{1u + (size ? data[size - 1] % 5u : 0u), 1u + (size ? data[0] % 17u : 0u)};
    // The index built in one call is the reference that the file-opened and piecewise indexes are
    // compared against below.
    const mvx::LineIndex whole = mvx::LineIndex::build(bytes, spacing);
    FUZZ_CHECK(whole.lineCount() == lines.size());
    FUZZ_CHECK(whole.size() == size);
    mvx::LineFile lf(spacing);
    lf.openBytes(std::string(bytes));
    FUZZ_CHECK(lf.isOpen());
    // Line lineCount is one past the last line, so its start must be the end of the text.
    FUZZ_CHECK(lf.lineStart(whole.lineCount()) == size);
    // From the last line to the first, so no line is found from the one before.
    for (std::size_t i = whole.lineCount(); i-- > 0;) {
        const std::uint64_t from = lf.lineStart(i), to = lf.lineStart(i + 1);
        // A line's byte span includes its line end, so it is never empty, and it is never longer
        // than the longest line the index recorded.
        FUZZ_CHECK(from < to && to - from <= whole.longestLine());
        FUZZ_CHECK(mvx::withoutLineEnd(bytes.substr(from, to - from)) == lines[i]);
        FUZZ_CHECK(lf.lineAt(from) == i && lf.lineAt(to - 1) == i);
        FUZZ_CHECK(lf.lineLength(i) == lines[i].size());
        const mvx::LineIndex::Mark m = whole.markForLine(i);
        FUZZ_CHECK(m.line <= i && i - m.line < spacing.lines && from - m.offset < spacing.bytes);
    }

    // Pieces of sizes the bytes themselves choose.
    mvx::LineIndex pieces(spacing);
    for (std::size_t at = 0; at < size;) {
        // The byte at the start of each piece sets its length from 1 to 13: a byte of 20 gives 1 +
        // 7 = 8 bytes, cut short at the end of the input.
        const std::size_t n = std::min<std::size_t>(size - at, 1 + data[at] % 13);
        pieces.append(bytes.data() + at, n);
        at += n;
    }
    // The last line may lack a line end, so the index is compared only after finish.
    pieces.finish();
    FUZZ_CHECK(sameIndex(pieces, whole));

    FUZZ_CHECK(sameIndex(lf.index(), whole));
    // Asking for one line more than exist must return just the existing lines.
    FUZZ_CHECK(lf.lines(0, lines.size() + 1) == lines);
    // Walks read in blocks of 1 to 37 lines, from the first byte, so blocks end inside and between
    // lines.
    const std::size_t block = size ? 1 + data[0] % 37 : 1;
    std::vector<std::string> seen;
    lf.forEachLine(0, false, [&](std::size_t i, std::string_view t) {
        FUZZ_CHECK(i == seen.size());
        seen.emplace_back(t);
        return true;
    }, block);
    FUZZ_CHECK(seen == lines);
    if (!lines.empty()) {
        std::size_t expect = lines.size();
        // The backward walk starts at the last line and must visit every line in falling order, so
        // expect reaches 0 only if none is skipped.
        lf.forEachLine(lines.size() - 1, true, [&](std::size_t i, std::string_view t) {
            FUZZ_CHECK(i + 1 == expect && t == lines[i]);
            --expect;
            return true;
        }, block);
        FUZZ_CHECK(expect == 0);
    }
    for (std::size_t i = 0; i < lines.size() && i < 16; ++i) {
        // The cut runs from 0 to 7 bytes, so line(i, cut) must return that prefix, or the whole
        // line when it is shorter.
        const std::size_t cut = data[i % size] % 8;
        FUZZ_CHECK(lf.line(i) == lines[i]);
        FUZZ_CHECK(lf.line(i, cut) == lines[i].substr(0, cut));
    }
    // An index past the last line gives an empty text.
    FUZZ_CHECK(lf.line(lines.size()).empty());

    // A search for the start of the first line in every line.
    if (!lines.empty()) {
        // The needle is the first 1 to 4 bytes of the first line, so at least that line holds it.
        const std::string text = lines.front().substr(0, 1 + data[0] % 4);
        mvx::SearchOptions s;
        s.matchCase = data[0] & 0x10;
        s.wholeWord = data[0] & 0x20;
        mvx::LineMatcher m(text, s);
        for (std::size_t i = 0; i < lines.size() && i < 64; ++i) {
            const std::string& line = lines[i];
            const std::size_t p = m.find(line);
            FUZZ_CHECK(p == std::string_view::npos || p + text.size() <= line.size());
            const std::size_t q = m.findBackward(line);
            FUZZ_CHECK(q == std::string_view::npos || q + text.size() <= line.size());
            // Forward and backward searches must agree on whether a line matches, and the first
            // match found forward can never lie after the last found backward.
            FUZZ_CHECK((p == std::string_view::npos) == (q == std::string_view::npos));
            if (p != std::string_view::npos)
                FUZZ_CHECK(p <= q);
            if (i < 4)
                checkColumns(line, 1 + data[i % size] % 9);
        }
    }
    return 0;
}
