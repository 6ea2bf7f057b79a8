/*
 * Carries out the table grid's cell operations on a TTable: it shows a cell as text, takes a typed
 * or pasted value, and copies and clears ranges. It also works out the geometry that snaps the
 * window to whole cells and splits the columns into printed page blocks. Column c and run r
 * address Columns[c - 1].Values[r], and row 0 holds the column names. Every change goes through
 * store, whose bitwise comparison decides the changed flags the callers return.
 */
#include "tables/tablemodel.h"

#include <algorithm>
#include <cmath>

#include "shell/lib1.h"
#include "tables/rundeck.h"

namespace mvx::tables {

namespace {

bool isColumn(const TTable& t, int c)
{
    return c >= 1 && c <= static_cast<int>(t.Columns.size());
}

bool isRun(const TTable& t, int r)
{
    return r >= 1 && r <= t.Runs();
}

// Has no bounds check: every caller passes c and r through isColumn and isRun, or loop limits
// equal to them, first.
long double& cell(TTable& t, int c, int r)
{
    return t.Columns[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)];
}

// Values are compared bit for bit, so a NaN read from a file is one value.
bool store(long double& slot, long double v)
{
    const bool changed = encodeReal10(slot) != encodeReal10(v);
    slot = v;
    return changed;
}

// One clipboard cell: up to a TAB or a line feed; a CR cuts it.
struct TClipToken {
    std::string text;
    bool endsLine = false;
    bool last = false;   // nothing follows
};

// Returns the text up to the next TAB or LF and moves pos past that separator. For "1\t2\r\n3" it
// gives "1" (the line goes on), then "2" with the CR cut and endsLine set, then "3" with last set.
// A text ending in a line break yields no empty token after it.
TClipToken nextClipToken(const std::string& text, std::size_t& pos)
{
    TClipToken tok;
    const std::size_t end = text.find_first_of("\t\n", pos);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    tok.text = text.substr(pos, stop - pos);
    if (const std::size_t cr = tok.text.find('\r'); cr != std::string::npos)
        tok.text.resize(cr);
    // Running out of text also counts as the end of a line.
    tok.endsLine = end == std::string::npos || text[end] == '\n';
    pos = end == std::string::npos ? text.size() : end + 1;
    tok.last = pos >= text.size();
    return tok;
}

} // namespace

std::string CellText(const TTable& t, int c, int r)
{
    // Column 0 is the row header column and gets no text here; row 0 gives the column's name.
    if (c == 0 || !isColumn(t, c))
        return {};
    const TColumnRec& col = t.Columns[static_cast<std::size_t>(c - 1)];
    if (r == 0)
        return col.Name;
    if (!isRun(t, r))
        return {};
    const long double v = col.Values[static_cast<std::size_t>(r)];
    if (v == EnterValueMark)
        return "Enter value";
    if (v == BlankMark)
        return " ";
    TRealFmt fmt = col.Fmt;
    if (fmt.Kind == 2) {
        // A column formatted per value gets a format chosen for this value with 4 digits.
        ChooseRealFmt(fmt, 4, v);
        // Exactly 1 would get a digit more than every other value.
        if (fmt.Kind == 1 && std::fabs(v) == 1)
            fmt.Digits = 3;
    }
    return RealToStr(fmt, v);
}

TCellEdit EditCell(TTable& t, int c, int r, std::string text)
{
    if (!isColumn(t, c) || !isRun(t, r))
        return {};
    TrimBlanks(text);
    // An empty entry stores BlankMark rather than being refused. Text that does not parse gives an
    // edit with neither flag set.
    long double v = BlankMark;
    if (!text.empty() && !StrToReal(text, v))
        return {};
    // A parsed value that no run can take leaves the cell as it was and sets the second flag.
    if (!RunCanTake(v))
        return {false, true};
    return {store(cell(t, c, r), v), false};
}

bool SetEditText(TTable& t, int c, int r, std::string text)
{
    return EditCell(t, c, r, std::move(text)).changed;
}

std::string CopyText(const TTable& t, const TCellRange& range)
{
    std::string out;
    // Rows are joined with CR LF and cells with TAB, the separators nextClipToken reads back.
    for (int r = range.Top; r <= range.Bottom; ++r) {
        if (r > range.Top)
            out += "\r\n";
        for (int c = range.Left; c <= range.Right; ++c) {
            if (c > range.Left)
                out += '\t';
            out += CellText(t, c, r);
        }
    }
    return out;
}

TPasteResult PasteText(TTable& t, int column, int row, const std::string& text)
{
    TPasteResult res;
    // Indices below 1 move to the first column and run, so a paste on a header starts in the first
    // cell.
    column = std::max(column, 1);
    row = std::max(row, 1);
    if (text.empty() || !isColumn(t, column))
        return res;
    const int lastColumn = static_cast<int>(t.Columns.size());
    std::size_t pos = 0;
    int c = column, r = row;
    // Rows past the last run are dropped without a message.
    while (r <= t.Runs()) {
        const TClipToken tok = nextClipToken(text, pos);
        bool ok = false;
        const long double v = ReadReal(tok.text, ok);
        // The first bad token stops the paste. Cells stored before it stay changed, and Changed
        // reports them. outOfRange tells a number the run cannot take apart from text that is no
        // number.
        if (!ok || !RunCanTake(v)) {
            res.Bad = true;
            res.outOfRange = ok;
            res.badRow = r;
            res.badColumn = c;
            return res;
        }
        res.Changed = store(cell(t, c, r), v) || res.Changed;
        if (tok.last)
            break;
        bool nextRow = tok.endsLine;
        // When a line has more cells than columns to its right, the rest of the line is skipped.
        // For example, "1\t2\n3" pasted at column 2 of 2 puts 1 in column 2, drops the 2 and puts
        // 3 in column 2 of the next run.
        if (!nextRow && ++c > lastColumn) {
            // The rest of this line has no column to go to.
            const std::size_t lf = text.find('\n', pos);
            if (lf == std::string::npos || lf + 1 >= text.size())
                break;
            pos = lf + 1;
            nextRow = true;
        }
        if (nextRow) {
            c = column;
            ++r;
        }
    }
    return res;
}

bool ClearCells(TTable& t, const TCellRange& range)
{
    bool changed = false;
    for (int c = range.Left; c <= range.Right; ++c) {
        // The range stops at the last column. Rows are clamped to 1..Runs, so a range over the
        // headers clears only values.
        if (!isColumn(t, c))
            break;
        for (int r = std::max(range.Top, 1); r <= std::min(range.Bottom, t.Runs()); ++r)
            changed = store(cell(t, c, r), EnterValueMark) || changed;
    }
    return changed;
}

TSnap SnapClient(const TGridMetrics& m, int clientWidth, int clientHeight)
{
    // SW and SH are the whole grid's size, each cell counted with its 1-pixel line: col0Width 50,
    // defaultColWidth 80 and 5 columns give SW = 51 + 5 * 81 = 456.
    const int SW = (m.col0Width + 1) + m.Columns * (m.defaultColWidth + 1);
    const int SH = (m.row0Height + 1) + m.Runs * (m.defaultRowHeight + 1);
    const int w = clientWidth - (m.hasVBar ? m.VBarWidth : 0);
    const int h = clientHeight - (m.hasHBar ? m.HBarHeight : 0);

    // Counts the columns that fit, where a column counts once half of it shows. With those sizes,
    // 300 pixels give (300 - 50 + 40) / 81 = 3 columns and a width of 51 + 243 = 294.
    int nc = w >= SW ? m.Columns : (w - m.col0Width + m.defaultColWidth / 2) / (m.defaultColWidth + 1);
    nc = std::clamp(nc, 0, m.Columns);
    TSnap s;
    s.Width = std::min(m.col0Width + 1 + (m.defaultColWidth + 1) * nc, SW);
    // Rows use a bias of defaultRowHeight - 4 rather than half a row. With row0Height 20 and
    // defaultRowHeight 18, 100 pixels give (100 - 20 + 14) / 19 = 4 rows.
    int nr = h >= SH ? m.Runs : (h - m.row0Height + m.defaultRowHeight - 4) / (m.defaultRowHeight + 1);
    nr = std::clamp(nr, 0, m.Runs);
    s.Height = m.row0Height + 1 + (m.defaultRowHeight + 1) * nr;

    // A grid cut on the right gets a horizontal bar under it. A vertical bar then widens the
    // client, so HBar is decided again from the widened width.
    if (s.Width < SW) {
        s.HBar = true;
        s.Height += m.HBarHeight;
    }
    if (s.Height < SH) {
        s.Width += m.VBarWidth;
        s.VBar = true;
        s.HBar = s.Width < SW;
    }
    return s;
}

std::vector<std::pair<int, int>> ColumnBlocks(const std::vector<int>& widths, int leftMargin, int pageWidth)
{
    std::vector<std::pair<int, int>> blocks;
    const int n = static_cast<int>(widths.size());
    int first = 1;
    while (first <= n) {
        // Each width counts at 5/4 and the margin twice. Columns are added while the sum is below
        // the page, and the one that overshoots is put back unless it is alone. With widths {40,
        // 40, 40}, margin 10 and page 120, the sum goes 70, then exactly 120, which is kept, so
        // the blocks are (1, 2) and (3, 3).
        long long S = 2LL * leftMargin + widths[static_cast<std::size_t>(first - 1)] * 5LL / 4;
        int last = first;
        while (S < pageWidth && last < n) {
            ++last;
            S += widths[static_cast<std::size_t>(last - 1)] * 5LL / 4;
        }
        if (S > pageWidth && last > first)
            --last;
        blocks.push_back({first, last});
        first = last + 1;
    }
    return blocks;
}

} // namespace mvx::tables
