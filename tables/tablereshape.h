// What the table's dialogs do to it, apart from their widgets: filling a
// column over a run range, inserting and deleting runs, and rebuilding
// the column set from chosen constants while keeping the values of the
// columns that stay.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tables/tablefile.h"

namespace mvx::tables {

// A whole number in decimal, the whole text converted; none otherwise.
std::optional<int> WholeNumber(const std::string& text);

// ---- Alter values --------------------------------------------------------

// The meaning of the second value of a series.
enum TStepKind { skLastValue = 0, skIncrement = 1, skMultiplier = 2 };

struct TRunRange {
    int First = 1, Last = 1;
};
// The range as the dialog keeps it: the first run within 1 and the number
// of runs, the last at most the number of runs and never below the first.
TRunRange LimitRunRange(int first, int last, int runs);

// Every run of the range back to the no-value mark.  `column` is 1-based.
// True when a value changed.
bool ClearRange(TTable& t, int column, const TRunRange& range);
// The series: `first`, then grown by the step, the multiplier, or evenly
// towards `second` (a last value).  Each value comes from the one before.
// False when the table has no such column.
bool FillRange(TTable& t, int column, const TRunRange& range, long double first, long double second,
               TStepKind kind);

// ---- Insert and delete runs ----------------------------------------------

enum class TRunsChange {
    Done,         // the table has its new runs
    NoRunLeft,    // the deletion would take every run: a table keeps one
    BadPosition,  // the run after which to work lies outside 0 to the runs
    TooMany,      // the table would pass the most runs a table holds
};
// Inserts `count` empty runs after run `after`, or deletes -count runs
// there (the last ones of the table when fewer follow).  Nothing changes
// unless the answer is Done.
TRunsChange InsertDeleteRuns(TTable& t, int count, int after);

// ---- The column set ------------------------------------------------------

// The columns become `names`, in that order: a column whose name is one of
// them (exactly, the first such) keeps its values and format; the others
// are new, every cell without a value.  Names are cut to a column's
// capacity after matching, so a longer one never matches.
void RebuildColumns(TTable& t, const std::vector<std::string>& names);

// A run count for a new table: a whole number from 1 to the most runs.
std::optional<int> ParseRunCount(const std::string& text);

} // namespace mvx::tables
