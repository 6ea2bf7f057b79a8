// Run decks of a table: one copy of the table's deck per run, in which each
// column's constant carries the run's value and the files the deck assigns
// get the run's number.  Plain C++: questions and messages go through the
// caller's functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tables/tablefile.h"

namespace mvx::tables {

// The run's number in the names it writes: empty for run 1, then 1, 2, ...
std::string RunSuffix(int run);
// The deck's folder, its base upper-cased, the suffix and ".TMP".
std::string RunDeckName(const std::string& deck, int run);

// The value as a run deck writes it.  A column whose format is chosen per
// value (Kind 2) gets the fewest exponent digits that read back the same
// number.
std::string ValueText(TRealFmt fmt, long double v);
// Only finite numbers of magnitude at most 1E20 are run.
bool IsDefinedValue(long double v);

// One line of the run deck: matched on an upper-cased copy, written in its
// own case.  `values` holds the match name and the value text per column.
std::string RunDeckLine(const std::string& line, const std::string& shortName, const std::string& suffix,
                        const std::vector<std::pair<std::string, std::string>>& values);

struct TRunDeckIO {
    // Shows an error message.
    std::function<void(const std::string& text)> Error;
    // A run deck of that name exists already: may it be replaced?
    std::function<bool(const std::string& name)> MayReplace;
};

struct TRunDecks {
    bool Failed = false;
    // The run decks written, run by run, under their whole names.
    std::vector<std::string> Written;
};

// Writes the run decks of every run in order; stops at an undefined value,
// a deck that cannot be read or a run deck that cannot be written.  Run
// decks written before a stop stay on disk and are listed.  The table's
// RunDeckNames are set as far as it came.
TRunDecks WriteTableDeck(TTable& table, const TRunDeckIO& io);

// Deletes the run decks by their whole names.
void DeleteRunDecks(const std::vector<std::string>& names);

} // namespace mvx::tables
