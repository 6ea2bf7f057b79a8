// Run decks of a table: one copy of the table's deck per run, in which each
// column's constant carries the run's value and the files the deck assigns
// get the run's number.  Plain C++: messages and progress go through the
// caller's functions.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tables/tablefile.h"

namespace mvx::tables {

// The longest deck path the run host takes.
inline constexpr std::size_t RunDeckPathMax = 79;

// The run's number in the names it writes: empty for run 1, then 1, 2, ...
std::string RunSuffix(int run);
// The deck's folder, its base upper-cased, the suffix and ".TMP".
std::string RunDeckName(const std::string& deck, int run);

// The value as a run deck writes it.  A column whose format is chosen per
// value (Kind 2) gets the fewest exponent digits that MORVEX, which reads
// doubles, reads back as the number the value runs as.
std::string ValueText(TRealFmt fmt, long double v);
// Numbers up to 1E20 are run; the marks lie above it.  NaN is no number.
bool IsDefinedValue(long double v);
// Whether a cell may hold the value: MORVEX reads numbers as doubles, so a
// number beyond their range (or NaN), or one so near 0 that its double is
// 0, can never be run as itself.  The marks and other undefined values
// above 1E20 may stand in a cell.
bool RunCanTake(long double v);
// Whether MORVEX reads a value text as a finite number ("-inf" is -1E99).
bool KernelTakesText(const std::string& text);
// The message for a value a run cannot take, in the style of the one for
// an undefined value.
std::string OutOfRangeText(int col, int run);

using TColumnValues = std::vector<std::pair<std::string, std::string>>;

// One line of the run deck: matched on an upper-cased copy, written in its
// own case.  `values` holds the match name and the value text per column.
std::string RunDeckLine(const std::string& line, const std::string& shortName, const std::string& suffix,
                        const TColumnValues& values);

// The match names and value texts of a run; the 1-based column of the
// first undefined value in `undefinedColumn` (0 when all are defined).
TColumnValues RunValues(const TTable& table, int run, int* undefinedColumn);

// The whole text of a run deck: every deck line, whole, with CR LF.
std::string RunDeckText(const std::vector<std::string>& deckLines, const std::string& shortName, int run,
                        const TColumnValues& values);

// The columns (1-based) whose constant no line of the deck defines, matched
// as the run decks match them: their values would reach no run.
std::vector<int> ColumnsNotInDeck(const TTable& table, const std::vector<std::string>& deckLines);
// Names those columns and the deck: "Column #2 (B) matches no constant of
// the deck ...".
std::string ColumnsNotInDeckText(const TTable& table, const std::vector<int>& columns, const std::string& deck);

// The folder-free, upper-cased base that ASSIGN statements name.
std::string ShortDeckName(const std::string& deck);

// Names for the run decks of `runs` runs in the deck's folder.  `taken`
// holds the upper-cased names that folder has already (and those the
// table names); no run deck takes one of them or passes RunDeckPathMax.
// The deck's own pattern comes first; where it is taken or too long a
// short name "~<n>.TMP" (or "~<n>" where even that is too long) stands in.
// A run that cannot be named gets an empty name.
class TRunDeckNamer {
public:
    TRunDeckNamer(const std::string& deck, std::set<std::string> taken);
    std::string Name(int run);

private:
    std::string fallback();
    std::string folder_;   // the deck's folder with its separator, as given
    std::string deck_;
    std::set<std::string> taken_;
    long long next_ = 0;   // the next short name to try
};

struct TRunDeckIO {
    // Shows an error message.
    std::function<void(const std::string& text)> Error;
    // Called after each run deck written, with its run and the runs.
    std::function<void(int run, int runs)> Progress;
    // Files the table names besides its deck (its table file): no run deck
    // takes their names.
    std::vector<std::string> Keep;
};

struct TRunDecks {
    bool Failed = false;
    // The run decks written, run by run, under their whole names.
    std::vector<std::string> written;
    // Run by run, the run deck the run would have had when it took another
    // name (its outputs belong under that one's names); empty otherwise.
    std::vector<std::string> intended;
};

// Checks every run's values and names every run deck before it writes
// one; then writes them in order.  Nothing is written when a value is
// undefined, the deck cannot be read or a run deck cannot be named; a
// write error stops it, and the run decks written before stay on disk and
// are listed.  The table's RunDeckNames are set as far as it came.
TRunDecks WriteTableDeck(TTable& table, const TRunDeckIO& io);

// The outputs the kernel names after a run deck: its listing, and the
// files its printer and plot-data writer write on logical unit 0.
inline constexpr const char* RunOutputExtensions[] = {".LST", ".OUT", ".PLT"};

// After the run of a run deck that took a fallback name, moves the
// outputs it left to the names of the run deck it would have had,
// replacing those as the run would have.  The deck and the files in
// `keep` are never replaced.  The outputs that stay where the run left
// them are returned, so the user can be told.
std::vector<std::string> KeepRunOutputs(const std::string& runDeck, const std::string& intended,
                                        const std::vector<std::string>& keep);

// What Run Table says when it ends: the runs MORVEX reported failed
// (1-based, in order) and the outputs that kept a run deck's fallback
// name; empty when there is nothing to say.
std::string TableRunReport(const std::vector<int>& failedRuns, int runs, const std::vector<std::string>& strayOutputs);

// Deletes the run decks by their whole names.
void DeleteRunDecks(const std::vector<std::string>& names);

} // namespace mvx::tables
