// What OK of the plot setup dialog makes of its choices: the rows taken,
// the checks that refuse OK, and the plot lines built from the columns of
// a plot-data file, for a new plot or added to one (overlay).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/plotdata.h"
#include "plot/plotfile.h"

namespace mvx::plot {

// A whole number as the dialogs read one (leading blanks, a sign).
std::optional<std::int32_t> WholeNumber(const std::string& text);

struct RowRange {
    std::int32_t From = 1;
    std::int32_t To = 1;
};

// The row fields: From Row when it is a whole number of at least 1, else 1;
// To Row when it is at most Rows and beyond From Row, else Rows.  Nothing
// when To Row is not a whole number.
std::optional<RowRange> SetupRows(const std::string& fromText, const std::string& toText, std::int32_t rows);

// The choices of the dialog that the lines take.
struct LineChoice {
    int XColumn = -1;             // 0-based; -1 none
    std::vector<int> YColumns;    // 0-based, in list order
    std::int32_t LineType = 1;
    std::int32_t Symbol = 0;
    std::int32_t Color = 0;
    bool Smoothing = false;
    bool Legend = false;
};

// Why OK cannot make these lines, or empty: no X column of this file, no Y
// column, From Row beyond the rows read, more lines than a plot holds.
std::string LinesRefusal(const PlotColumns& store, const LineChoice& c, RowRange rows, std::int32_t linesBefore);

// Adds a line per Y column after the plot's lines (a new plot has none):
// names, units, rows, pen, symbol and colour counting up from the
// dialog's, the points copied; the first line of a plot gives the titles.
// The caller has checked LinesRefusal.
void AddPlotLines(TPlotRec& rec, const PlotColumns& store, const LineChoice& c, RowRange rows);

} // namespace mvx::plot
