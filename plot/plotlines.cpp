/*
 * Turns the texts and choices of the plot setup dialog into plot lines. WholeNumber parses the row
 * fields, SetupRows settles the row range, LinesRefusal says why a choice cannot be made, and
 * AddPlotLines appends one line per chosen Y column, copying its rows from the PlotColumns store.
 * AddPlotLines relies on LinesRefusal having returned empty for the same choice and rows.
 */
#include "plot/plotlines.h"

#include <charconv>

#include "shell/lib1.h"

namespace mvx::plot {

std::optional<std::int32_t> WholeNumber(const std::string& text)
{
    // Only leading blanks are skipped. A trailing blank fails the whole text, because from_chars
    // must reach the end: "  -7" gives -7, while "12 " gives nothing.
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos)
        return std::nullopt;
    // from_chars accepts a minus sign but not a plus sign, so a plus is stepped over here.
    if (text[at] == '+')
        ++at;
    std::int32_t v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data() + at, end, v);
    // Covers texts with no digits, trailing characters, and values outside int32, which from_chars
    // reports as out of range.
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return v;
}

std::optional<RowRange> SetupRows(const std::string& fromText, const std::string& toText, std::int32_t rows)
{
    const std::optional<std::int32_t> to = WholeNumber(toText);
    if (!to)
        return std::nullopt;
    RowRange r;
    const std::optional<std::int32_t> from = WholeNumber(fromText);
    r.From = from && *from >= 1 ? *from : 1;
    // With 100 rows: From 5 and To 3 gives To 100, and so do To 150 and To 5; From 0 gives From 1.
    // From is not capped here; LinesRefusal rejects a From beyond the rows.
    r.To = *to <= rows && *to > r.From ? *to : rows;
    return r;
}

std::string LinesRefusal(const PlotColumns& store, const LineChoice& c, RowRange rows, std::int32_t linesBefore)
{
    // The checks run in this order, and the first one that fails gives the message.
    if (c.XColumn < 0 || c.XColumn >= store.Columns)
        return "The X column of the plot is not among the columns of this file.";
    if (c.YColumns.empty())
        return "No Y column is chosen.";
    for (int y : c.YColumns)
        if (y < 0 || y >= store.Columns)
            return "A Y column is not among the columns of this file.";
    if (rows.From > store.Rows)
        return "From Row " + IntStr(rows.From) + " is beyond the " + IntStr(store.Rows) + " rows of the file.";
    if (rows.To < rows.From)
        return "The file has no rows to plot.";
    // Summed in long long so that a very long Y list cannot overflow before it is compared with
    // the 50-line limit.
    const long long total = static_cast<long long>(linesBefore) + static_cast<long long>(c.YColumns.size());
    if (total > MaxPlotLines)
        return "A plot holds at most 50 lines; it has " + IntStr(linesBefore) + " and " +
               IntStr(static_cast<long long>(c.YColumns.size())) + " more are chosen.";
    return {};
}

void AddPlotLines(TPlotRec& rec, const PlotColumns& store, const LineChoice& c, RowRange rows)
{
    // LineNo is 1-based and continues from the plot's count: a plot with 2 lines gets new lines
    // numbered from 3.
    const int first = rec.LineCount + 1;
    const int x = c.XColumn;
    int k = first;
    for (int y : c.YColumns) {
        TPlotLine& l = rec.Lines[static_cast<std::size_t>(k - 1)];
        // The slot is reset first, so nothing of an earlier line survives in it.
        l = TPlotLine{};
        l.LineNo = k;
        l.SourceRows = store.Rows;
        l.XColumn = x;
        l.YColumn = y;
        l.XName = store.ColNames[x];
        l.XUnits = store.ColUnits[x];
        l.YName = store.ColNames[y];
        l.YUnits = store.ColUnits[y];
        // Only the first line of a new plot sets the titles; an overlay keeps the existing ones.
        if (k == 1) {
            rec.XTitle = CutStr(l.XName + " " + l.XUnits, 30);
            rec.YTitle = CutStr(l.YName + " " + l.YUnits, 30);
        }
        l.FromRow = rows.From;
        l.ToRow = rows.To;
        l.LineType = c.LineType;
        // Symbols and colours count up per added line: Symbol 3 and Color 2 with three Y columns
        // give symbols 3, 4, 5 and colours 2, 3, 4. Symbol 0 leaves every added line without
        // symbols.
        l.Symbol = c.Symbol == 0 ? 0 : c.Symbol + (k - first);
        l.Color = c.Color + (k - first);
        l.Smoothing = c.Smoothing ? 1 : 0;
        // Rows are 1-based and inclusive: From 5 and To 10 give 6 points, copied from indices 4 to
        // 9 of each column.
        l.PointCount = rows.To - rows.From + 1;
        const auto begin = static_cast<std::size_t>(rows.From - 1);
        const auto end = static_cast<std::size_t>(rows.To);
        l.XData.assign(store.ColData[x].begin() + begin, store.ColData[x].begin() + end);
        l.YData.assign(store.ColData[y].begin() + begin, store.ColData[y].begin() + end);
        ++k;
    }
    rec.LineCount = k - 1;
    rec.Legend = c.Legend ? 1 : 0;
}

} // namespace mvx::plot
