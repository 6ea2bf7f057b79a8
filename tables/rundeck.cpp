/*
 * Writes one run deck per table run: a copy of the table's deck in which each line defining a
 * column's constant takes that run's value, and each line starting with "ASS" that names the deck
 * gets the run's suffix. WriteTableDeck first names every run deck through TRunDeckNamer, avoiding
 * names already in the folder. It then reads the deck once, plans each line, checks each run's
 * values and creates each file only under a new name. KeepRunOutputs later moves outputs to the
 * preferred names, TableRunReport words the results and DeleteRunDecks removes the decks.
 */
#include "tables/rundeck.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::tables {

namespace {

// Only the first 20 characters of a column name take part in matching a deck line.
constexpr std::size_t MatchNameLength = 20;

std::string upperBase(const std::string& deck)
{
    // The part before fileNameStart keeps its case; only the file name is upper-cased.
    const std::string base = baseName(deck);
    const std::size_t start = fileNameStart(base);
    return base.substr(0, start) + UpperStr(base.substr(start));
}

std::string undefinedText(int col, int run)
{
    return "Parameter in the col #" + IntStr(col) + ", run #" + IntStr(run) + " isn't defined";
}

std::string base36(long long n)
{
    static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    // The do-while gives "0" for 0; for example, 71 becomes "1Z" (remainder 35 is Z, then 1).
    do {
        s.insert(s.begin(), digits[n % 36]);
        n /= 36;
    } while (n > 0);
    return s;
}

// The folder's native path, resolved once for all the run decks.
std::string nativeFolder(const std::string& deck)
{
    const std::string folder = folderPart(deck);
    // An empty folder part means the current directory.
    return folder.empty() ? std::string(".") : resolvePath(folder);
}

// Upper-cased names of everything in the folder, listed once.
std::set<std::string> namesIn(const std::string& native)
{
    std::set<std::string> names;
    std::error_code ec;
    // The error_code overload does not throw; a listing that fails stops early and leaves a
    // partial set.
    for (std::filesystem::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec))
        names.insert(UpperStr(it->path().filename().string()));
    return names;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // An interrupted write is retried; a zero-byte write counts as failure, so the loop cannot
        // spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

enum class TCreate { Written, Exists, Failed };

// A new file only: a name that exists, whatever it is, is left alone.
// Run decks live for one table run, so they are not synced.
TCreate createNew(const std::string& path, std::string_view bytes)
{
    // O_EXCL makes the open fail when the name exists, so no file is overwritten, and EEXIST is
    // told apart so the caller can try another name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? TCreate::Exists : TCreate::Failed;
    const bool ok = writeAll(fd, bytes);
    // A deck that was only partly written is removed, so no short file stays under the run's name.
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        return TCreate::Failed;
    }
    return TCreate::Written;
}

// A name as the kernel takes it from before a "=": without the blanks and
// tabs around it.
std::string MatchName(std::string_view text)
{
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos)
        return {};
    // Example: "  X1 \t" gives "X1"; the length is one past the last non-blank character minus the
    // first.
    return std::string(text.substr(from, text.find_last_not_of(" \t") + 1 - from));
}

} // namespace

std::vector<int> ColumnsNotInDeck(const TTable& table, const std::vector<std::string>& deckLines)
{
    // Every name a line defines, once: the text before its first "=".
    std::set<std::string> defined;
    for (const std::string& line : deckLines) {
        const std::size_t eq = line.find('=');
        // A "=" in column 0 defines nothing; the left part is upper-cased, then trimmed.
        if (eq != std::string::npos && eq != 0)
            defined.insert(MatchName(UpperStr(line.substr(0, eq))));
    }
    std::vector<int> missing;
    // Column names are cut to MatchNameLength, trimmed and upper-cased in the same way; missing
    // columns are returned as 1-based numbers.
    for (std::size_t k = 0; k < table.Columns.size(); ++k)
        if (!defined.count(UpperStr(MatchName(table.Columns[k].Name.substr(0, MatchNameLength)))))
            missing.push_back(static_cast<int>(k + 1));
    return missing;
}

std::string ColumnsNotInDeckText(const TTable& table, const std::vector<int>& columns, const std::string& deck)
{
    std::string list;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Example: columns 2, 5 and 7 read "#2 (A), #5 (B) and #7 (C)".
        if (i > 0)
            list += i + 1 == columns.size() ? " and " : ", ";
        const int c = columns[i];
        list += "#" + IntStr(c) + " (" + table.Columns[static_cast<std::size_t>(c - 1)].Name + ")";
    }
    return (columns.size() == 1 ? "Column " : "Columns ") + list +
           (columns.size() == 1 ? " matches" : " match") + " no constant of the deck " + displayName(deck);
}

std::string ShortDeckName(const std::string& deck)
{
    std::string s = UpperStr(fileNamePart(baseName(deck)));
    // A drive prefix such as "C:" is dropped, so only the name itself is looked for in ASS lines.
    if (s.size() >= 2 && s[1] == ':')
        s.erase(0, 2);
    return s;
}

std::string RunSuffix(int run)
{
    // Run 1 has no suffix; run 3 gets "2".
    return run <= 1 ? std::string() : IntStr(run - 1);
}

std::string RunDeckName(const std::string& deck, int run)
{
    return upperBase(deck) + RunSuffix(run) + ".TMP";
}

bool IsDefinedValue(long double v)
{
    // NaN and any value above 1e20 count as undefined; negative values of any size pass here.
    return !std::isnan(v) && v <= 1e20L;
}

bool RunCanTake(long double v)
{
    // A number too small for a double runs as 0; the subnormal doubles
    // are read back by MORVEX as the numbers they are.
    const double d = static_cast<double>(v);
    // Example: 1e-400L becomes 0.0 as a double and is refused, while an exact 0 is taken.
    return std::isfinite(d) && (d != 0 || v == 0);
}

bool KernelTakesText(const std::string& text)
{
    // The infinity spellings pass as they are; any other text must parse entirely and stay finite
    // as a double.
    if (text == "-inf" || text == "inf")
        return true;
    long double x = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(static_cast<double>(x));
}

std::string OutOfRangeText(int col, int run)
{
    return "Parameter in the col #" + IntStr(col) + ", run #" + IntStr(run) + " is out of MORVEX's range";
}

std::string ValueText(TRealFmt fmt, long double v)
{
    // Only format kind 2 gets the shortest text; other formats, infinities, NaN and the blank mark
    // go to RealToStr unchanged.
    if (fmt.Kind != 2 || !std::isfinite(v) || std::fabs(v) == BlankMark)
        return RealToStr(fmt, v);
    // MORVEX reads a number as a double: the shortest text that reads back
    // as the value's double is the fewest digits that run the same number.
    const double d = static_cast<double>(v);
    if (!std::isfinite(d))
        return RealToStr(TRealFmt{0, 17}, v);   // no run takes it
    char buf[64];
    // to_chars without a precision gives the shortest scientific text that reads back as d, such
    // as "1.5e-07".
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const std::string_view raw(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = raw.find('e');
    int significant = 0;
    for (const char c : raw.substr(0, e))
        significant += c >= '0' && c <= '9';
    if (e == std::string_view::npos)
        return RealToStr(TRealFmt{0, 17}, v);
    std::string text(raw.substr(0, e));
    // A single digit gets ".0", so 1e5 prints as "1.0E+05".
    if (significant == 1)
        text += ".0";
    text += 'E';
    text += raw[e + 1] == '-' ? '-' : '+';
    // At least two exponent digits, as the exponent form keeps them.
    std::string_view digits = raw.substr(e + 2);
    // Leading zeros of the exponent are trimmed down to two digits, and one is padded below two,
    // so 1e300 ends in "E+300".
    while (digits.size() > 2 && digits.front() == '0')
        digits.remove_prefix(1);
    if (digits.size() < 2)
        text += '0';
    text += digits;
    return text;
}

std::string RunDeckLine(const std::string& line, const std::string& shortName, const std::string& suffix,
                        const TColumnValues& values)
{
    std::string out = line;
    std::string upper = UpperStr(out);
    // Example: with short name DECK and suffix "2", "ASSIGN 7 DECK.OUT" becomes "ASSIGN 7
    // DECK2.OUT"; the name must start at position 4 or later, and only its first occurrence
    // changes.
    if (upper.rfind("ASS", 0) == 0 && !shortName.empty()) {
        const std::size_t at = upper.find(shortName + ".");
        if (at != std::string::npos && at >= 4) {
            out.insert(at + shortName.size(), suffix);
            upper = UpperStr(out);
        }
    }
    for (const auto& [name, value] : values) {
        const std::size_t eq = upper.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        const std::string left = MatchName(upper.substr(0, eq));
        if (left == UpperStr(name)) {
            // A match replaces the whole line with name=value, dropping its spacing and anything
            // after the value; later columns are compared against this new line.
            out = name + "=" + value;
            upper = UpperStr(out);
        }
    }
    return out;
}

TColumnValues RunValues(const TTable& table, int run, int* undefinedColumn)
{
    TColumnValues values;
    values.reserve(table.Columns.size());
    *undefinedColumn = 0;
    // run is used directly as the index into each column's Values; the loop stops at the first
    // undefined value and returns what it has, with that 1-based column.
    for (std::size_t k = 0; k < table.Columns.size(); ++k) {
        const TColumnRec& col = table.Columns[k];
        const long double v = col.Values[static_cast<std::size_t>(run)];
        if (!IsDefinedValue(v)) {
            *undefinedColumn = static_cast<int>(k + 1);
            return values;
        }
        values.emplace_back(MatchName(col.Name.substr(0, MatchNameLength)), ValueText(col.Fmt, v));
    }
    return values;
}

std::string RunDeckText(const std::vector<std::string>& deckLines, const std::string& shortName, int run,
                        const TColumnValues& values)
{
    const std::string suffix = RunSuffix(run);
    std::string text;
    for (const std::string& line : deckLines) {
        text += RunDeckLine(line, shortName, suffix, values);
        // Each line ends with CR LF.
        text += "\r\n";
    }
    return text;
}

// folder_ is the deck path up to its file name; taken holds upper-cased file names already in use.
TRunDeckNamer::TRunDeckNamer(const std::string& deck, std::set<std::string> taken)
    : folder_(deck.substr(0, fileNameStart(deck))), deck_(deck), taken_(std::move(taken))
{
}

std::string TRunDeckNamer::Name(int run)
{
    const std::string preferred = RunDeckName(deck_, run);
    // A successful insert reserves the name, so two runs never get the same one; a name that is
    // too long or already taken falls back.
    if (preferred.size() <= RunDeckPathMax && taken_.insert(UpperStr(preferred.substr(folder_.size()))).second)
        return preferred;
    return fallback();
}

std::string TRunDeckNamer::fallback()
{
    if (folder_.size() >= RunDeckPathMax)
        return {};
    // room is how many characters the file name may have after the folder.
    const std::size_t room = RunDeckPathMax - folder_.size();
    for (;;) {
        const std::string stem = "~" + base36(next_);
        if (stem.size() > room)
            return {};  // every later name is as long or longer
        // The counter advances even for a rejected stem, so each stem is tried at most once.
        ++next_;
        // ".TMP" is added only when it fits; otherwise the bare stem is the name.
        const std::string name = stem.size() + 4 <= room ? stem + ".TMP" : stem;
        // Its run's outputs are named after it: none may replace a file there.
        const bool outputsFree = std::none_of(std::begin(RunOutputExtensions), std::end(RunOutputExtensions),
                                              [&](const char* ext) { return taken_.count(stem + ext) > 0; });
        if (outputsFree && taken_.insert(name).second)
            return folder_ + name;
    }
}

namespace {

// What a deck line becomes in every run deck, worked out once for the
// deck: the same line, one column's definition, or (an ASSIGN that takes
// the run's number) a line made run by run.  The value texts hold no
// "=", so which column a line takes does not depend on them.
struct TLinePlan {
    int column = -1;
    bool perRun = false;
};

// Mirrors RunDeckLine: a line starting with "ASS" that names the deck is made per run; otherwise
// each column in turn is tried against the line's left side.
std::vector<TLinePlan> planLines(const std::vector<std::string>& lines, const std::string& shortName,
                                 const std::vector<std::string>& names)
{
    std::vector<std::string> upperNames;
    upperNames.reserve(names.size());
    for (const std::string& n : names)
        upperNames.push_back(UpperStr(n));
    std::vector<TLinePlan> plan(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string upper = UpperStr(lines[i]);
        if (upper.rfind("ASS", 0) == 0 && !shortName.empty()) {
            const std::size_t at = upper.find(shortName + ".");
            if (at != std::string::npos && at >= 4) {
                plan[i].perRun = true;
                continue;
            }
        }
        for (std::size_t k = 0; k < upperNames.size(); ++k) {
            const std::size_t eq = upper.find('=');
            if (eq == std::string::npos || eq == 0)
                continue;
            if (MatchName(upper.substr(0, eq)) == upperNames[k]) {
                plan[i].column = static_cast<int>(k);
                // The line is rewritten as RunDeckLine would write it, with "0" for the value, so
                // later columns are compared against the same text and the last match wins, as it
                // does there.
                upper = upperNames[k] + "=0";
            }
        }
    }
    return plan;
}

struct TRunCheck {
    int column = 0;           // 1-based column of the first value refused, 0 when none
    bool outOfRange = false;  // refused as beyond MORVEX's range, not as undefined
};

// The run's values: the texts of the columns the deck uses, every value
// checked.
TRunCheck runValueTexts(const TTable& table, int run, const std::vector<bool>& used, TColumnValues& values)
{
    // values is indexed like table.Columns; a column that no line uses gets no text but is still
    // checked to be defined and within a double's range.
    for (std::size_t k = 0; k < table.Columns.size(); ++k) {
        const TColumnRec& col = table.Columns[k];
        const long double v = col.Values[static_cast<std::size_t>(run)];
        const int column = static_cast<int>(k + 1);
        if (!IsDefinedValue(v))
            return {column, false};
        if (!used[k]) {
            if (!RunCanTake(v))
                return {column, true};
            continue;
        }
        values[k].second = ValueText(col.Fmt, v);
        // Only near the end of the doubles can the text round past them.
        if (!RunCanTake(v) || (std::fabs(v) >= 1.5e308L && !KernelTakesText(values[k].second)))
            return {column, true};
    }
    return {};
}

} // namespace

TRunDecks WriteTableDeck(TTable& table, const TRunDeckIO& io)
{
    TRunDecks res;
    const int runs = table.Runs();
    // A table without runs writes nothing and does not fail.
    if (runs <= 0)
        return res;
    // fail reports the text, marks the result as failed and returns it with any decks already
    // written listed.
    const auto fail = [&](const std::string& text) {
        io.Error(text);
        res.Failed = true;
        return res;
    };

    const std::string native = nativeFolder(table.DeckName);
    // Names already in the folder, the deck itself and any kept file in the same folder are all
    // off limits.
    std::set<std::string> taken = namesIn(native);
    taken.insert(UpperStr(fileNamePart(table.DeckName)));
    for (const std::string& keep : io.Keep)
        if (!keep.empty() && nativeFolder(keep) == native)
            taken.insert(UpperStr(fileNamePart(keep)));
    TRunDeckNamer namer(table.DeckName, std::move(taken));
    std::vector<std::string> names(static_cast<std::size_t>(runs));
    // Every run is named before any file is written, so a shortage of names stops the whole table
    // with nothing on disk.
    for (int i = 1; i <= runs; ++i)
        names[static_cast<std::size_t>(i - 1)] = namer.Name(i);
    const auto unnamed = std::count(names.begin(), names.end(), std::string());
    if (unnamed > 0) {
        const auto first = std::find(names.begin(), names.end(), std::string()) - names.begin() + 1;
        return fail("Runs without a run deck: " + IntStr(unnamed) + " of " + IntStr(runs) + ", the first run " +
                    IntStr(first) + ".  No free name in the folder of " + displayName(table.DeckName) +
                    " fits in " + IntStr(static_cast<long long>(RunDeckPathMax)) +
                    " characters, the longest deck path MORVEX takes.  Nothing was run.");
    }

    const std::string shortName = ShortDeckName(table.DeckName);
    TColumnValues values;
    values.reserve(table.Columns.size());
    for (const TColumnRec& col : table.Columns) {
        // The matching names are made once; each run only fills in the value texts.
        values.emplace_back(MatchName(col.Name.substr(0, MatchNameLength)), std::string());
    }
    std::optional<std::vector<std::string>> lines;
    std::vector<TLinePlan> plan;
    std::vector<bool> used(table.Columns.size(), false);
    std::string text;
    for (int i = 1; i <= runs; ++i) {
        if (!lines) {  // once, when the first run deck is written
            lines = readTextLines(table.DeckName);
            if (lines) {
                std::vector<std::string> matchNames;
                for (const auto& v : values)
                    matchNames.push_back(v.first);
                // The deck is read only once, at the first run; a column that no line defines
                // stops everything.
                const std::vector<int> missing = ColumnsNotInDeck(table, *lines);
                if (!missing.empty())
                    return fail(ColumnsNotInDeckText(table, missing, table.DeckName) + ": " +
                                (missing.size() == 1 ? "its" : "their") +
                                " values would reach no run.  Nothing was run.");
                plan = planLines(*lines, shortName, matchNames);
                // A per-run line is rewritten by RunDeckLine against every column, so each column
                // then needs its text.
                for (const TLinePlan& p : plan) {
                    if (p.perRun)
                        used.assign(used.size(), true);
                    else if (p.column >= 0)
                        used[static_cast<std::size_t>(p.column)] = true;
                }
            }
        }
        // An undefined value is reported before a deck that cannot be read.
        const TRunCheck check = runValueTexts(table, i, used, values);
        if (check.column)
            return fail(check.outOfRange ? OutOfRangeText(check.column, i) : undefinedText(check.column, i));
        if (!lines)
            return fail("The deck " + displayName(table.DeckName) + " could not be read.");

        const std::string suffix = RunSuffix(i);
        text.clear();
        // Each line follows its plan: per-run lines go through RunDeckLine, column lines become
        // name=value and other lines are copied.
        for (std::size_t l = 0; l < lines->size(); ++l) {
            const TLinePlan& p = plan[l];
            if (p.perRun) {
                text += RunDeckLine((*lines)[l], shortName, suffix, values);
            } else if (p.column >= 0) {
                const auto& [name, value] = values[static_cast<std::size_t>(p.column)];
                text += name;
                text += '=';
                text += value;
            } else {
                text += (*lines)[l];
            }
            text += "\r\n";
        }
        std::string name = names[static_cast<std::size_t>(i - 1)];
        // A file that appears between the listing and the open makes the namer give another name;
        // an empty name leaves made as Failed.
        TCreate made = TCreate::Failed;
        // A file that has come since the folder was listed keeps its name.
        while (!name.empty() &&
               (made = createNew(joinName(native, name.substr(fileNameStart(name))), text)) == TCreate::Exists)
            name = namer.Name(i);
        if (made != TCreate::Written)
            return fail("Error writing table file " + displayName(name.empty() ? RunDeckName(table.DeckName, i) : name));
        table.RunDeckNames[static_cast<std::size_t>(i - 1)] = name;
        res.written.push_back(name);
        const std::string preferred = RunDeckName(table.DeckName, i);
        // intended is empty when the preferred name was used, and otherwise holds that name so
        // KeepRunOutputs can rename outputs to it.
        res.intended.push_back(name == preferred ? std::string() : preferred);
        if (io.Progress)
            io.Progress(i, runs);
    }
    return res;
}

std::vector<std::string> KeepRunOutputs(const std::string& runDeck, const std::string& intended,
                                        const std::vector<std::string>& keep)
{
    std::vector<std::string> stay;
    // A run deck under its preferred name has nothing to rename.
    if (intended.empty())
        return stay;
    const std::string from = baseName(runDeck), to = baseName(intended);
    for (const char* ext : RunOutputExtensions) {
        const std::string source = resolvePath(from + ext);
        if (!isReadableFile(source))
            continue;
        const std::string target = resolvePath(to + ext);
        // An output whose target is one of the kept files, or that cannot be renamed, stays where
        // it is and is returned.
        const bool kept = std::any_of(keep.begin(), keep.end(),
                                      [&](const std::string& k) { return !k.empty() && sameFile(k, target); });
        if (kept || std::rename(source.c_str(), target.c_str()) != 0)
            stay.push_back(source);
    }
    return stay;
}

namespace {

// Run numbers as ranges: "2", "2 and 5", "1 to 3, 7 and 9".
std::string runList(const std::vector<int>& runs)
{
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < runs.size();) {
        std::size_t j = i;
        // Example: runs 1, 2, 3, 7, 8 give "1 to 3, 7 and 8", and a pair is listed as two numbers;
        // ranges form only from ascending neighbours in the order given.
        while (j + 1 < runs.size() && runs[j + 1] == runs[j] + 1)
            ++j;
        if (j == i)
            parts.push_back(IntStr(runs[i]));
        else if (j == i + 1) {
            parts.push_back(IntStr(runs[i]));
            parts.push_back(IntStr(runs[j]));
        } else
            parts.push_back(IntStr(runs[i]) + " to " + IntStr(runs[j]));
        i = j + 1;
    }
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out += k + 1 == parts.size() ? " and " : ", ";
        out += parts[k];
    }
    return out;
}

} // namespace

std::string TableRunReport(const std::vector<int>& failedRuns, int runs, const std::vector<std::string>& strayOutputs)
{
    // An empty text means there is nothing to report.
    std::string text;
    if (!failedRuns.empty()) {
        text = failedRuns.size() == 1
                   ? "MORVEX reported an error in run " + runList(failedRuns) + " of " + IntStr(runs) + "."
                   : "MORVEX reported errors in " + IntStr(static_cast<long long>(failedRuns.size())) + " of " +
                         IntStr(runs) + " runs: " + runList(failedRuns) + ".";
    }
    if (!strayOutputs.empty()) {
        if (!text.empty())
            text += "\n\n";
        text += "These outputs could not take their run's names and were left as they are: ";
        for (std::size_t k = 0; k < strayOutputs.size(); ++k)
            text += (k ? ", " : "") + displayName(strayOutputs[k]);
        text += ".";
    }
    return text;
}

void DeleteRunDecks(const std::vector<std::string>& names)
{
    // Each name is removed in turn, and no result is returned.
    for (const std::string& name : names)
        removeFile(name);
}

} // namespace mvx::tables
