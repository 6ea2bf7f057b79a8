// The table window's logic: cell texts, typing, the clipboard text both
// ways, clearing, snapping to whole cells and the print blocks.
#include <gtest/gtest.h>

#include "shell/lib1.h"
#include "tables/tablemodel.h"

using namespace mvx::tables;

namespace {

// Builds a table of the given run count over the deck name "D.DCK", with columns named C1, C2 and
// so on; the tests below expect fresh cells to show "Enter value", as at column 2, run 2.
TTable Table(int runs, int columns)
{
    std::vector<std::string> names;
    for (int c = 1; c <= columns; ++c)
        names.push_back("C" + std::to_string(c));
    return NewTable("D.DCK", runs, names);
}

// The column is counted from 1, like the grid's columns, but the run indexes Values directly,
// because run r is stored at index r and index 0 is not a run.
long double At(const TTable& t, int c, int r)
{
    return t.Columns[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)];
}

} // namespace

TEST(TableCells, Texts)
{
    TTable t = Table(2, 2);
    t.Columns[0].Values[1] = 1234.5678L;
    t.Columns[0].Values[2] = BlankMark;
    // Kind 1 with 2 digits is a fixed format with two decimals: 3.14159 shows as "3.14".
    t.Columns[1].Fmt = {1, 2};
    t.Columns[1].Values[1] = 3.14159L;
    // Row 0 holds the column names and column 0 holds nothing, so the corner is empty and cell (1,
    // 0) is "C1".
    EXPECT_EQ(CellText(t, 0, 1), "");
    EXPECT_EQ(CellText(t, 1, 0), "C1");
    EXPECT_EQ(CellText(t, 1, 1), "1235");   // four significant digits, chosen per value
    // The blank mark shows as a single space, which keeps it apart from a cell that has no value.
    EXPECT_EQ(CellText(t, 1, 2), " ");
    EXPECT_EQ(CellText(t, 2, 1), "3.14");
    EXPECT_EQ(CellText(t, 2, 2), "Enter value");
    // A column or run past the table's edge gives an empty text rather than failing.
    EXPECT_EQ(CellText(t, 3, 1), "");
    EXPECT_EQ(CellText(t, 1, 3), "");
}

TEST(TableCells, TypingStoresEachTextThatConverts)
{
    TTable t = Table(2, 1);
    // SetEditText reports true only when the text converts and the stored value changes.
    EXPECT_TRUE(SetEditText(t, 1, 1, "1"));
    EXPECT_TRUE(SetEditText(t, 1, 1, "12"));
    EXPECT_FALSE(SetEditText(t, 1, 1, "12x"));   // the last number stays
    EXPECT_EQ(At(t, 1, 1), 12);
    EXPECT_FALSE(SetEditText(t, 1, 1, " 12 "));  // the same value changes nothing
    EXPECT_TRUE(SetEditText(t, 1, 1, "   "));
    EXPECT_EQ(At(t, 1, 1), BlankMark);
    EXPECT_EQ(CellText(t, 1, 1), " ");
    EXPECT_FALSE(SetEditText(t, 2, 1, "5"));     // no such column
    EXPECT_FALSE(SetEditText(t, 1, 3, "5"));     // no such run
}

TEST(TableClipboard, CopyIsTabsAndCrLf)
{
    TTable t = Table(3, 3);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r)
            t.Columns[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)] = c * 10 + r;
    // The rectangle is {left, top, right, bottom}, here columns 2 to 3 and runs 1 to 2. Cells are
    // joined by tabs and rows by CR LF, and the last row gets no line end.
    EXPECT_EQ(CopyText(t, {2, 1, 3, 2}), "21.00\t31.00\r\n22.00\t32.00");
    EXPECT_EQ(CopyText(t, {1, 3, 1, 3}), "13.00");
}

TEST(TableClipboard, PasteFillsFromTheCurrentCell)
{
    const struct {
        const char* what;
        int runs, column, row;
        std::string text;
        std::vector<std::tuple<int, int, long double>> expect;   // column, run, value
    } cases[] = {
        {"two lines of three at column 2 of 3", 3, 2, 1, "1\t2\t3\n4\t5\t6\n",
         {{2, 1, 1}, {3, 1, 2}, {2, 2, 4}, {3, 2, 5}, {1, 1, EnterValueMark}, {2, 3, EnterValueMark}}},
        {"more lines than runs", 2, 1, 2, "7\n8\n9", {{1, 2, 7}, {1, 1, EnterValueMark}}},
        {"CR LF is a line end", 3, 1, 1, "1\t2\r\n3\t4\r\n", {{1, 1, 1}, {2, 1, 2}, {1, 2, 3}, {2, 2, 4}}},
        {"no line end at the end", 3, 1, 1, "5\t6", {{1, 1, 5}, {2, 1, 6}, {1, 2, EnterValueMark}}},
        {"inf is the blank mark", 3, 3, 3, "inf", {{3, 3, BlankMark}}},
    };
    // Pasted text that falls past the last column or run is dropped. In the first case the 3s and
    // 6s would land in a fourth column, and in the second case 8 and 9 would go past run 2. A
    // final line end adds no empty row, so run 3 keeps its mark.
    for (const auto& c : cases) {
        TTable t = Table(c.runs, 3);
        const TPasteResult res = PasteText(t, c.column, c.row, c.text);
        EXPECT_FALSE(res.Bad) << c.what;
        EXPECT_TRUE(res.Changed) << c.what;
        for (const auto& [col, run, v] : c.expect)
            EXPECT_EQ(At(t, col, run), v) << c.what << " col " << col << " run " << run;
    }
}

TEST(TableClipboard, CopiedCellsWithoutValuesDoNotPasteBack)
{
    TTable t = Table(3, 2);
    t.Columns[0].Values[1] = 1;
    t.Columns[1].Values[1] = 2;
    t.Columns[0].Values[2] = 3;
    // The copied block holds the text "Enter value" from column 2, run 2. Pasted from run 2, that
    // cell lands at run 3, column 2, where it fails to convert.
    const std::string text = CopyText(t, {1, 1, 2, 2});   // row 2, column 2: "Enter value"
    TTable u = Table(3, 2);
    const TPasteResult res = PasteText(u, 1, 2, text);
    EXPECT_TRUE(res.Bad);
    EXPECT_EQ(res.badRow, 3);
    EXPECT_EQ(res.badColumn, 2);
    // The cells before it keep their new values.
    EXPECT_EQ(At(u, 1, 2), 1);
    EXPECT_EQ(At(u, 2, 2), 2);
    EXPECT_EQ(At(u, 1, 3), 3);
}

TEST(TableClipboard, AnyTableFitsBothWays)
{
    // 9999 runs gives a copy text above 32760 characters. Pasting it and copying it again must
    // give the same text, so the copy format reads back to the same shown values.
    TTable t = Table(9999, 3);
    for (int r = 1; r <= 9999; ++r)
        for (int c = 1; c <= 3; ++c)
            t.Columns[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)] = r * 1000.5L + c;
    const std::string text = CopyText(t, {1, 1, 3, 9999});
    EXPECT_GT(text.size(), 32760u);
    TTable u = Table(9999, 3);
    EXPECT_FALSE(PasteText(u, 1, 1, text).Bad);
    EXPECT_EQ(CopyText(u, {1, 1, 3, 9999}), text);
}

TEST(TableClipboard, NothingWithoutTextOrColumn)
{
    TTable t = Table(2, 1);
    // An empty text, or a start column past the table's one column, changes nothing.
    EXPECT_FALSE(PasteText(t, 1, 1, "").Changed);
    EXPECT_FALSE(PasteText(t, 2, 1, "5").Changed);
}

TEST(TableCells, ClearSetsTheNoValueMark)
{
    TTable t = Table(3, 2);
    // Index 0 is not a run, so each run r holds the value r.
    for (auto& col : t.Columns)
        col.Values = {0, 1, 2, 3};
    EXPECT_TRUE(ClearCells(t, {2, 2, 3, 3}));   // column 3 has no record: it stops there
    EXPECT_EQ(At(t, 2, 2), EnterValueMark);
    EXPECT_EQ(At(t, 2, 3), EnterValueMark);
    EXPECT_EQ(At(t, 2, 1), 1);
    EXPECT_EQ(At(t, 1, 2), 2);
    // These cells already hold the mark, so nothing changes and the call reports false.
    EXPECT_FALSE(ClearCells(t, {2, 2, 2, 3}));
}

TEST(TableSnap, WholeRowsAndColumns)
{
    // As the expected sizes show, the whole grid is 46 plus 91 per column wide and 31 plus 21 per
    // run high, and a bar adds 16. A client area of 46 + 2 × 91 + 10 is cut back to two whole
    // columns, and the vertical bar's width is added.
    TGridMetrics m;
    m.Columns = 3;
    m.Runs = 5;
    m.HBarHeight = m.VBarWidth = 16;
    // Room for everything: the whole table, no bars.
    TSnap s = SnapClient(m, 1000, 1000);
    EXPECT_EQ(s.Width, 46 + 3 * 91);
    EXPECT_EQ(s.Height, 31 + 5 * 21);
    EXPECT_FALSE(s.HBar || s.VBar);
    // Two columns and three rows fit: both bars.
    s = SnapClient(m, 46 + 2 * 91 + 10, 31 + 3 * 21);
    EXPECT_EQ(s.Width, 46 + 2 * 91 + 16);
    EXPECT_EQ(s.Height, 31 + 3 * 21 + 16);
    EXPECT_TRUE(s.HBar && s.VBar);
    // All columns, fewer rows: a vertical bar only.
    s = SnapClient(m, 46 + 3 * 91, 31 + 2 * 21);
    EXPECT_EQ(s.Width, 46 + 3 * 91 + 16);
    EXPECT_TRUE(s.VBar);
    EXPECT_FALSE(s.HBar);
}

TEST(TablePrint, ColumnBlocksFitThePage)
{
    // 2 x 50 + 400 x 5/4 = 600 per column: one per page of 1000, three of 100 on it.
    EXPECT_EQ(ColumnBlocks({400, 400, 400}, 50, 1000),
              (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
    // The margins are counted once per page: 100 + 3 × 125 = 475 fits in 500, but a fourth column
    // would make 600.
    EXPECT_EQ(ColumnBlocks({100, 100, 100, 100}, 50, 500),
              (std::vector<std::pair<int, int>>{{1, 3}, {4, 4}}));
    // A column wider than the page is a block of its own.
    EXPECT_EQ(ColumnBlocks({2000, 10}, 50, 1000), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
    // No columns give no blocks.
    EXPECT_TRUE(ColumnBlocks({}, 50, 1000).empty());
}
