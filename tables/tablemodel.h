// What the table window does to the table, apart from its widgets: the
// cell texts, typing into a cell, the clipboard text, clearing, and the
// arithmetic of snapping the window to whole cells and of printing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tables/tablefile.h"

namespace mvx::tables {

// A rectangle of cells, grid coordinates (column 1 and row 1 are the
// first column and run), inclusive.
struct TCellRange {
    int Left = 1, Top = 1, Right = 1, Bottom = 1;
};

// The text of a grid cell: empty for column 0 and outside the table, the
// column's name in row 0, "Enter value", a blank or the formatted value.
std::string CellText(const TTable& t, int c, int r);

// The in-place editor's text for a cell: an empty text is the blank mark,
// a number is stored, anything else leaves the cell as it was.  True when
// the stored value changed.
bool SetEditText(TTable& t, int c, int r, std::string text);
// The same, telling apart a number that no run can take (beyond MORVEX's
// range), which is refused and leaves the cell as it was.
struct TCellEdit {
    bool changed = false;
    bool refused = false;
};
TCellEdit EditCell(TTable& t, int c, int r, std::string text);

// The cells of the range as text: TAB between cells, CR LF between rows.
std::string CopyText(const TTable& t, const TCellRange& range);

struct TPasteResult {
    bool Changed = false;   // a stored value changed
    bool Bad = false;       // stopped at a cell that is no number
    bool outOfRange = false;   // ... or at a number no run can take
    int badRow = 0, badColumn = 0;
};
// Numbers from clipboard text into the cells from (column, row) on: TAB
// goes to the next column, a line end to the start column of the next row.
TPasteResult PasteText(TTable& t, int column, int row, const std::string& text);

// Sets the range's cells to the no-value mark.  True when one changed.
bool ClearCells(TTable& t, const TCellRange& range);

// Snapping the client area to whole rows and columns.
struct TGridMetrics {
    int Columns = 0, Runs = 0;       // table columns and runs
    int col0Width = 45, row0Height = 30;
    int defaultColWidth = 90, defaultRowHeight = 20;
    int HBarHeight = 0, VBarWidth = 0;
    bool hasVBar = false, hasHBar = false;   // what the grid shows now
};
struct TSnap {
    int Width = 0, Height = 0;
    bool HBar = false, VBar = false;
};
TSnap SnapClient(const TGridMetrics& m, int clientWidth, int clientHeight);

// Printing: the blocks of columns (first and last, 1-based) that fit the
// page side by side, given each column's widest text.
std::vector<std::pair<int, int>> ColumnBlocks(const std::vector<int>& widths, int leftMargin, int pageWidth);

} // namespace mvx::tables
