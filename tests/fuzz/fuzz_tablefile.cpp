// Table files (.TBL): whatever the bytes, a table read keeps its limits,
// every column holds a value per row, what was read writes back the same
// bytes (but for the places not significant), and copying, pasting and
// clearing its cells do what a model of those edits does.
#include <cstddef>
#include <cmath>
#include <cstdint>

#include "tables/tablefile.h"
#include "shell/lib1.h"
#include "tables/tablemodel.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::tables;

namespace {

// Every cell holds the same value (NaN as NaN); the names stay.
bool sameCells(const TTable& a, const TTable& b)
{
    if (a.Columns.size() != b.Columns.size())
        return false;
    for (std::size_t c = 0; c < a.Columns.size(); ++c) {
        if (a.Columns[c].Name != b.Columns[c].Name || a.Columns[c].Values.size() != b.Columns[c].Values.size())
            return false;
        for (std::size_t r = 1; r < a.Columns[c].Values.size(); ++r) {
            const long double x = a.Columns[c].Values[r], y = b.Columns[c].Values[r];
            if (!(x == y || (std::isnan(x) && std::isnan(y))))
                return false;
        }
    }
    return true;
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
    FUZZ_CHECK(EncodeTable(back->table, back->geometry) == bytes);

    // Copy every cell and paste it back at the first: the paste reads the
    // cells row by row and stops at the first text that is no number; the
    // cells before it take the value their text reads as.
    TTable copy = t;
    const int columns = static_cast<int>(t.Columns.size()), runs = t.Runs();
    const TCellRange all{1, 1, columns, runs};
    TTable model = t;
    bool bad = false;
    int badRow = 0, badColumn = 0;
    for (int r = 1; r <= runs && !bad; ++r)
        for (int k = 1; k <= columns && !bad; ++k) {
            bool ok = false;
            const long double v = ReadReal(CellText(t, k, r), ok);
            if (ok)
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
