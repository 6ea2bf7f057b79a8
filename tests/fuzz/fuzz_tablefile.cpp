// Table files (.TBL): whatever the bytes, a table read keeps its limits,
// every column holds a value per row, every cell shows its value (read
// back in the C locale, to its last digit), what was read writes back the same
// bytes (but for the places not significant) and reads back the same
// table, field by field, and copying, pasting and clearing its cells do
// what a model of those edits does.
#include <cstddef>
#include <cmath>
#include <cstdint>

#include "tables/tablefile.h"
#include "shell/lib1.h"
#include "tables/tablemodel.h"
#include "tables/rundeck.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/fuzz/numbertext.h"

using namespace mvx::tables;

namespace {

// Every cell holds the same value (NaN as NaN); the names stay.
bool sameValue(long double x, long double y)
{
    return x == y || (std::isnan(x) && std::isnan(y));
}

bool sameCells(const TTable& a, const TTable& b)
{
    if (a.Columns.size() != b.Columns.size())
        return false;
    for (std::size_t c = 0; c < a.Columns.size(); ++c) {
        if (a.Columns[c].Name != b.Columns[c].Name || a.Columns[c].Values.size() != b.Columns[c].Values.size())
            return false;
        for (std::size_t r = 1; r < a.Columns[c].Values.size(); ++r) {
            if (!sameValue(a.Columns[c].Values[r], b.Columns[c].Values[r]))
                return false;
        }
    }
    return true;
}

// What the file keeps of a table read from it and written again: every
// field, the unused value of each column too; the window's place as the
// 16-bit numbers the file holds.
void checkSameTable(const TTableContents& a, const TTableContents& b)
{
    FUZZ_CHECK(a.table.DeckName == b.table.DeckName);
    FUZZ_CHECK(a.table.RunDeckNames == b.table.RunDeckNames);
    FUZZ_CHECK(a.table.Columns.size() == b.table.Columns.size());
    for (std::size_t c = 0; c < a.table.Columns.size(); ++c) {
        const TColumnRec& x = a.table.Columns[c];
        const TColumnRec& y = b.table.Columns[c];
        FUZZ_CHECK(x.Name == y.Name && x.Fmt == y.Fmt);
        FUZZ_CHECK(x.Values.size() == y.Values.size());
        for (std::size_t r = 0; r < x.Values.size(); ++r)
            FUZZ_CHECK(sameValue(x.Values[r], y.Values[r]));
    }
    const auto low16 = [](std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); };
    FUZZ_CHECK(low16(a.geometry.originX) == low16(b.geometry.originX));
    FUZZ_CHECK(low16(a.geometry.originY) == low16(b.geometry.originY));
    FUZZ_CHECK(low16(a.geometry.Width) == low16(b.geometry.Width));
    FUZZ_CHECK(low16(a.geometry.Height) == low16(b.geometry.Height));
}

// What a cell shows, checked against the number syntax and the value: a
// column's own format, or one chosen per value of at least 4 significant
// digits.
void checkCellText(const TColumnRec& col, long double v, const std::string& text)
{
    if (v == EnterValueMark) {
        FUZZ_CHECK(text == "Enter value");
        return;
    }
    if (v == BlankMark) {
        FUZZ_CHECK(text == " ");
        return;
    }
    if (col.Fmt.Kind != 2 || !std::isfinite(v) || std::fabs(v) == BlankMark) {
        fuzz::checkRealText(col.Fmt, v, text, BlankMark);
        return;
    }
    if (text.find('E') != std::string::npos) {
        fuzz::checkRealText({0, 3}, v, text, BlankMark);
        return;
    }
    const std::size_t dot = text.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    FUZZ_CHECK(decimals <= 4);
    fuzz::checkRealText({1, static_cast<std::int16_t>(decimals)}, v, text, BlankMark);
    if (v != 0 && text.size() < 255)
        FUZZ_CHECK(fuzz::numbertext::powerOfTen(-decimals) <= std::fabs(v) * 1.0001e-3L);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto c = DecodeTable({data, size});
    if (!c)
        return 0;
    const TTable& t = c->table;
    FUZZ_CHECK(t.Runs() >= 1 && t.Runs() <= MaxRuns);
    FUZZ_CHECK(t.Columns.size() <= static_cast<std::size_t>(MaxColumns));
    FUZZ_CHECK(size == TableFileSize(t.Runs() + 1, static_cast<std::int64_t>(t.Columns.size()) + 1));
    for (const TColumnRec& col : t.Columns) {
        FUZZ_CHECK(col.Values.size() == t.RunDeckNames.size());
        FUZZ_CHECK(col.Name.size() <= static_cast<std::size_t>(ColumnNameCapacity));
    }

    const std::vector<std::uint8_t> bytes = EncodeTable(t, c->geometry);
    FUZZ_CHECK(bytes.size() == size);
    const auto back = DecodeTable(bytes);
    FUZZ_CHECK(back.has_value());
    checkSameTable(*c, *back);
    FUZZ_CHECK(EncodeTable(back->table, back->geometry) == bytes);

    // Copy every cell and paste it back at the first: the paste reads the
    // cells row by row and stops at the first text that is no number, or a
    // number no run can take; the cells before it take the value their
    // text reads as.
    TTable copy = t;
    const int columns = static_cast<int>(t.Columns.size()), runs = t.Runs();
    const TCellRange all{1, 1, columns, runs};
    TTable model = t;
    bool bad = false;
    int badRow = 0, badColumn = 0;
    for (int r = 1; r <= runs; ++r)
        for (int k = 1; k <= columns; ++k) {
            const TColumnRec& col = t.Columns[static_cast<std::size_t>(k - 1)];
            const std::string text = CellText(t, k, r);
            checkCellText(col, col.Values[static_cast<std::size_t>(r)], text);
            if (bad)
                continue;
            bool ok = false;
            const long double v = ReadReal(text, ok);
            // A number's text reads as the C locale reads it.
            if (fuzz::numbertext::Shape shape; fuzz::numbertext::split(text, shape))
                FUZZ_CHECK(ok && v == fuzz::numbertext::readC(text));
            if (ok && RunCanTake(v))
                model.Columns[static_cast<std::size_t>(k - 1)].Values[static_cast<std::size_t>(r)] = v;
            else
                bad = true, badRow = r, badColumn = k;
        }
    const TPasteResult pasted = PasteText(copy, 1, 1, CopyText(copy, all));
    FUZZ_CHECK(pasted.Bad == bad);
    FUZZ_CHECK(!bad || (pasted.badRow == badRow && pasted.badColumn == badColumn));
    FUZZ_CHECK(sameCells(copy, model));

    // Clear a block that the bytes of the window's place choose: its cells
    // and no others get the no-value mark.
    if (columns == 0)
        return 0;
    const auto pick = [](std::int32_t g, int n) { return static_cast<int>(static_cast<std::uint32_t>(g) % n); };
    TCellRange block;
    block.Left = 1 + pick(c->geometry.originX, columns);
    block.Right = block.Left + pick(c->geometry.originY, columns - block.Left + 1);
    block.Top = 1 + pick(c->geometry.Width, runs);
    block.Bottom = block.Top + pick(c->geometry.Height, runs - block.Top + 1);
    bool changes = false;
    for (int col = block.Left; col <= block.Right; ++col)
        for (int r = block.Top; r <= block.Bottom; ++r) {
            long double& v = model.Columns[static_cast<std::size_t>(col - 1)].Values[static_cast<std::size_t>(r)];
            changes = changes || !(v == EnterValueMark);
            v = EnterValueMark;
        }
    FUZZ_CHECK(ClearCells(copy, block) == changes);
    FUZZ_CHECK(sameCells(copy, model));
    return 0;
}
