/*
 * Turns a deck's lines into a Deck, recording every problem in deck.errors with its line number
 * instead of stopping. A Reader pulls lines from the DeckSource through a one-line lookahead
 * (peek, then take), passes over blank and comment lines, and dispatches each statement by its
 * upper-cased first word. Counted statements read their values through Words, which goes on to
 * following lines until the count is met or a line begins with a keyword. unit_ names the unit
 * that PARAMETERS, INPUTS, DERIVATIVES and TITLES attach to; UNIT sets it and the other block
 * statements clear it.
 */
#include "kernel/deck.h"

#include "kernel/numbers.h"
#include "platform/core/textlines.h"

#include <optional>

namespace mvx::kernel {

namespace {

// Matched only whole and in upper case; peek upper-cases the first word before isKeyword sees it.
constexpr std::string_view kKeywords[] = {"CONSTANTS", "EQUATIONS",   "UNIT",  "PARAMETERS", "INPUTS",
                                          "DERIVATIVES", "TRACE",     "TITLES", "ASSIGN",    "SIMULATION",
                                          "END"};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    // A CR at the end is dropped too, so a name or title never keeps a line end written as CR LF.
    while (e > b && (isBlank(s[e - 1]) || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

// A CR counts as a blank, so a trailing CR never becomes a word or part of the last word.
std::vector<std::string> splitWords(std::string_view s)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (isBlank(s[i]) || s[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !isBlank(s[i]) && s[i] != '\r')
            ++i;
        if (i > start)
            words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

// The longest keyword has 11 letters: a longer word is none.
constexpr std::size_t kKeywordMax = 11;

// One statement or value line; no counts every line read from 1, blank and comment lines included.
struct Line {
    int no = 0;
    DeckLine where;
    std::string text; // the head: the line from its first word, perhaps cut
    std::vector<std::string> words;
    std::string keyword; // first word upper-cased, when it may be a keyword
    bool cut() const { return where.cut(); }
};

class Reader {
public:
    Reader(Deck& deck, DeckSource& source) : deck_(deck), source_(source) {}

    void run()
    {
        while (peek()) {
            const Line line = take();
            const std::string& kw = line.keyword;
            // Lines after END are never read, so nothing in them is reported.
            if (kw == "END") {
                deck_.lastLine = line.no;
                return;
            }
            if (kw == "CONSTANTS" || kw == "EQUATIONS") {
                // A block of definitions ends the current unit, so a later PARAMETERS is reported
                // as outside a UNIT rather than joined to the earlier unit.
                unit_ = -1;
                readDefinitions(line, kw == "EQUATIONS");
            } else if (kw == "UNIT") {
                readUnit(line);
            } else if (kw == "PARAMETERS" || kw == "INPUTS" || kw == "DERIVATIVES" || kw == "TITLES") {
                if (unit_ < 0) {
                    error(line.no, kw + " outside a UNIT");
                    // Its value lines are taken here, so they are not each reported again as
                    // unknown statements.
                    skipValues(line);
                    continue;
                }
                // unit_ is an index into deck_.units, which only grows, so it stays valid until
                // cleared.
                UnitDef& u = deck_.units[static_cast<std::size_t>(unit_)];
                if (kw == "PARAMETERS")
                    readValueList(line, "PARAMETERS", 1, u.parameters);
                else if (kw == "INPUTS")
                    readInputs(line, u);
                else if (kw == "DERIVATIVES")
                    readValueList(line, "DERIVATIVES", 1, u.derivatives);
                else
                    readTitles(line, u);
            } else if (kw == "TRACE") {
                // Accepted for decks written for other kernels; this one
                // has no trace output.
            } else if (kw == "ASSIGN") {
                unit_ = -1;
                readAssign(line);
            } else if (kw == "SIMULATION") {
                unit_ = -1;
                readSimulation(line);
            } else {
                // peek only offers lines with at least one word, so front() exists.
                error(line.no, "unknown statement " + quoted(line.words.front()));
            }
        }
        // Without END, lastLine is the count of all lines read, trailing blank and comment lines
        // included.
        deck_.lastLine = no_;
    }

private:
    void error(int line, std::string reason) { deck_.errors.push_back({line, std::move(reason)}); }

    // The next line that holds a statement or values, read when first
    // asked for; blank lines and comments are passed over.
    const Line* peek()
    {
        // Loops until a line is held or the source has ended; a read error also ends the deck
        // here, as next returns false for both.
        while (!peeked_ && !ended_) {
            DeckLine where;
            if (!source_.next(where)) {
                ended_ = true;
                break;
            }
            ++no_;
            // The head starts at the first character that is not a blank or tab, so an indented
            // '*' also marks a comment.
            if (where.head.empty() || where.head.front() == '*')
                continue; // blank or comment
            Line line{no_, std::move(where), {}, {}, {}};
            line.text = line.where.head;
            line.words = splitWords(line.text);
            if (line.words.empty())
                readWhole(line); // blanks beyond the head: a word may follow
            // Checked again after readWhole: a first word that starts with '*' makes the line a
            // comment.
            if (line.words.empty() || line.words.front().front() == '*')
                continue;
            const std::string_view first = line.words.front();
            // At most 12 characters are upper-cased, one more than the longest keyword, so a long
            // word cannot shrink into one: "DERIVATIVESX" stays 12 letters and is no keyword,
            // where 11 would give "DERIVATIVES".
            line.keyword = upperAscii(first.substr(0, std::min(first.size(), kKeywordMax + 1)));
            peeked_ = std::move(line);
        }
        return peeked_ ? &*peeked_ : nullptr;
    }

    // Every caller first sees peek return a line, so peeked_ holds one here.
    Line take()
    {
        peek();
        Line line = std::move(*peeked_);
        peeked_.reset();
        return line;
    }

    // A line held only in part, read whole where every word of it counts.
    void readWhole(Line& line)
    {
        if (!line.cut())
            return;
        // whole reads the line again from its offset, lead blanks included.
        line.text = source_.whole(line.where);
        line.words = splitWords(line.text);
        // With the head cleared and lead set to the length, cut() is false, so a second readWhole
        // on the same line does nothing.
        line.where.head.clear();
        line.where.lead = line.where.length;
    }

    // True at the end of the source too, so every value loop stops there.
    bool atStatement() { return !peek() || isKeyword(peek()->keyword); }

    // After a statement whose count could not be read: its values are
    // everything up to the next statement.
    void skipValues(const Line&)
    {
        while (!atStatement())
            take();
    }

    // The current unit's counts are then not worth checking against its type.
    void unitIncomplete()
    {
        // unit_ is -1 for CONSTANTS and EQUATIONS, as run clears it first, so their short counts
        // mark no unit.
        if (unit_ >= 0)
            deck_.units[static_cast<std::size_t>(unit_)].complete = false;
    }

    // The count is the statement's second word; on any problem the error is recorded, the unit
    // marked incomplete and nothing returned, and the caller then skips the values.
    std::optional<std::size_t> readCount(const Line& line, const std::string& what)
    {
        if (line.words.size() < 2) {
            error(line.no, what + " without a count");
            unitIncomplete();
            return std::nullopt;
        }
        if (const auto fault = wholeNumberFault(line.words[1], 0)) {
            error(line.no, what + " count " + quoted(line.words[1]) + " " + *fault);
            unitIncomplete();
            return std::nullopt;
        }
        return static_cast<std::size_t>(*parseWholeNumber(line.words[1]));
    }

    // Each following line, up to the count, is one NAME=expression, read whole because an
    // expression may be longer than the head.
    void readDefinitions(const Line& stmt, bool equations)
    {
        const std::string what = equations ? "EQUATIONS" : "CONSTANTS";
        const auto count = readCount(stmt, what);
        if (!count) {
            skipValues(stmt);
            return;
        }
        if (stmt.words.size() > 2)
            error(stmt.no, "unexpected text after " + what + " " + quoted(stmt.words[1]));
        std::size_t found = 0;
        // A keyword line ends the block early, so a count that is too large does not swallow the
        // next statement.
        while (found < *count && !atStatement()) {
            Line line = take();
            // A malformed line still uses up one of the count.
            ++found;
            readWhole(line);
            // Split at the first '=', so "X = A==B ? 1 : 0" gives the name "X" and the expression
            // "A==B ? 1 : 0".
            const std::size_t eq = line.text.find('=');
            if (eq == std::string::npos) {
                error(line.no, "expected NAME=expression");
                continue;
            }
            // The name is trimmed and upper-cased but not checked here.
            Definition def{upperAscii(trimmed(std::string_view(line.text).substr(0, eq))),
                           trimmed(std::string_view(line.text).substr(eq + 1)), line.no};
            if (def.expression.empty()) {
                error(line.no, "no expression after " + quoted(def.name) + "=");
                continue;
            }
            if (equations) {
                // The index is taken before push_back, so it names the equation about to be added.
                deck_.order.push_back({ItemKind::Equation, deck_.equations.size()});
                deck_.equations.push_back(std::move(def));
            } else {
                deck_.constants.push_back(std::move(def));
            }
        }
        // Lines beyond a count that is met are left to run, which reports such lines as unknown
        // statements.
        if (found < *count)
            error(stmt.no, what + " " + std::to_string(*count) + ": only " + std::to_string(found) +
                               " definitions follow");
    }

    void readUnit(const Line& line)
    {
        // Cleared first so that a UNIT that fails leaves no unit for the statements after it.
        unit_ = -1;
        const auto number = line.words.size() > 1 ? parseWholeNumber(line.words[1]) : std::nullopt;
        if (!number || *number < 1) {
            // Only a message starting with "is too large" is passed on; any other problem gets the
            // general message.
            const auto fault = line.words.size() > 1 ? wholeNumberFault(line.words[1], 1) : std::nullopt;
            if (fault && fault->starts_with("is too large"))
                error(line.no, "UNIT number " + quoted(line.words[1]) + " " + *fault);
            else
                error(line.no, "UNIT needs a unit number of 1 or more");
            skipUnit();
            return;
        }
        if (line.words.size() < 4 || upperAscii(line.words[2]) != "TYPE") {
            error(line.no, "expected UNIT n TYPE t");
            skipUnit();
            return;
        }
        // Any whole number is taken as the type; it is not compared with the known types here.
        const auto type = parseWholeNumber(line.words[3]);
        if (!type) {
            error(line.no, "type " + quoted(line.words[3]) + " " + *wholeNumberFault(line.words[3], -2147483647));
            skipUnit();
            return;
        }
        // Words after the type are a label, as the input-form builder writes.
        UnitDef u;
        u.number = static_cast<int>(*number);
        u.type = static_cast<int>(*type);
        u.line = line.no;
        // Set before push_back, so it is the new unit's index.
        unit_ = static_cast<int>(deck_.units.size());
        deck_.order.push_back({ItemKind::Unit, deck_.units.size()});
        deck_.units.push_back(std::move(u));
    }

    // A unit that could not be read takes its statements with it, so that
    // they do not count as statements outside a unit.
    void skipUnit()
    {
        // Takes the unit's own statements and any value lines (first word no keyword), stopping at
        // any other keyword or at the end.
        while (const Line* next = peek()) {
            const std::string& kw = next->keyword;
            if (isKeyword(kw) && kw != "PARAMETERS" && kw != "INPUTS" && kw != "DERIVATIVES" &&
                kw != "TRACE" && kw != "TITLES")
                return;
            take();
        }
    }

    // Words of a statement's values: from the statement line after its
    // count, then from following lines until the count is met.  A line that
    // begins with a statement keyword ends the list.
    class Words {
    public:
        // line_ is a copy of the statement, read whole, and first is the index of its first value
        // word: 2 after a keyword and count, 1 for SIMULATION.
        Words(Reader& r, const Line& stmt, std::size_t first) : r_(r), line_(stmt), word_(first)
        {
            r_.readWhole(line_);
        }
        std::optional<Token> next()
        {
            // Moves on until a line with an unused word turns up; a next line is taken only if it
            // does not begin with a keyword.
            while (word_ >= line_.words.size()) {
                if (r_.atStatement())
                    return std::nullopt;
                line_ = r_.take();
                r_.readWhole(line_);
                word_ = 0;
            }
            // The word is moved out, and its token carries the line it stood on, which may differ
            // from the statement's.
            return Token{std::move(line_.words[word_++]), line_.no};
        }
        // Words left on the last line read are more than the count.
        void finish()
        {
            // Only the line last read is checked: "PARAMETERS 2 1.0 2.0 3.0" reports "3.0". Whole
            // lines beyond the count are left to run.
            if (word_ < line_.words.size()) {
                r_.error(line_.no, "more values than announced: " + quoted(line_.words[word_]));
            }
        }

    private:
        Reader& r_;
        Line line_;
        std::size_t word_;
    };

    // Reads count times perItem values into out; on a short list the unit is marked incomplete and
    // surplus words are not checked.
    void readValueList(const Line& stmt, const std::string& what, std::size_t perItem, std::vector<Token>& out)
    {
        const auto count = readCount(stmt, what);
        if (!count) {
            skipValues(stmt);
            return;
        }
        Words words(*this, stmt, 2);
        std::size_t found = 0;
        for (; found < *count * perItem; ++found) {
            auto t = words.next();
            if (!t)
                break;
            out.push_back(std::move(*t));
        }
        if (found < *count * perItem) {
            error(stmt.no, what + " " + std::to_string(*count) + ": only " + std::to_string(found) +
                               " values follow");
            unitIncomplete();
            return;
        }
        words.finish();
    }

    // One count covers two lists: count connections, then count initial values. "INPUTS 2 0,0 3, 2
    // 0.0 1.5" gives connections "0,0" and "3,2" and initial values "0.0" and "1.5".
    void readInputs(const Line& stmt, UnitDef& u)
    {
        const auto count = readCount(stmt, "INPUTS");
        if (!count) {
            skipValues(stmt);
            return;
        }
        Words words(*this, stmt, 2);
        std::size_t found = 0;
        for (; found < *count; ++found) {
            auto t = words.next();
            if (!t)
                break;
            // "3, 2": a connection written with a blank after its comma.
            const std::size_t comma = t->text.find(',');
            // Only a comma at the very end of a word joins the next word; "3 ,2" stays two words.
            if (comma != std::string::npos && comma + 1 == t->text.size()) {
                if (auto more = words.next())
                    t->text += more->text;
            }
            // Connections are upper-cased to match the upper-cased names of definitions; initial
            // values keep their text.
            t->text = upperAscii(t->text);
            u.connections.push_back(std::move(*t));
        }
        if (found < *count) {
            error(stmt.no, "INPUTS " + std::to_string(*count) + ": only " + std::to_string(found) +
                               " connections follow");
            unitIncomplete();
            return;
        }
        for (found = 0; found < *count; ++found) {
            auto t = words.next();
            if (!t)
                break;
            u.initialValues.push_back(std::move(*t));
        }
        if (found < *count) {
            error(stmt.no, "INPUTS " + std::to_string(*count) + ": only " + std::to_string(found) +
                               " initial values follow");
            unitIncomplete();
            return;
        }
        words.finish();
    }

    void readTitles(const Line& line, UnitDef& u)
    {
        // The raw text is taken from the head alone, so a cut line cannot be used.
        if (line.cut()) {
            error(line.no, "the TITLES line is longer than " + std::to_string(kLineHeadMax) + " characters");
            return;
        }
        // The titles keep their case: take the raw text after the keyword.
        const std::size_t at = line.text.find(line.words.front()) + line.words.front().size();
        const std::string rest = line.text.substr(at);
        // Split at the first '|': "TITLES Speed m/s | Load" gives left "Speed m/s" and right
        // "Load"; with no bar all of it is the left title. A later TITLES for the same unit
        // replaces these.
        const std::size_t bar = rest.find('|');
        u.hasTitles = true;
        u.titlesLine = line.no;
        u.leftTitle = trimmed(std::string_view(rest).substr(0, bar));
        u.rightTitle = bar == std::string::npos ? std::string() : trimmed(std::string_view(rest).substr(bar + 1));
    }

    void readAssign(const Line& line)
    {
        // The keyword, at least one word of file name and the unit.
        if (line.words.size() < 3) {
            error(line.no, "expected ASSIGN file unit");
            return;
        }
        if (line.cut()) {
            error(line.no, "the ASSIGN line is longer than " + std::to_string(kLineHeadMax) + " characters");
            return;
        }
        const auto lu = parseWholeNumber(line.words.back());
        if (!lu || *lu < 1) {
            const auto fault = wholeNumberFault(line.words.back(), 1);
            error(line.no, "logical unit " + quoted(line.words.back()) +
                               (fault && fault->starts_with("is too large") ? " " + *fault
                                                                            : " is not a whole number of 1 or more"));
            return;
        }
        // The file name is everything between the keyword and the unit, so
        // it may hold blanks.
        const std::size_t from = line.text.find(line.words.front()) + line.words.front().size();
        // The last word's last occurrence is where it stands: "ASSIGN my results.out 7" gives file
        // "my results.out" and unit 7.
        const std::size_t to = line.text.rfind(line.words.back());
        const std::string file = trimmed(std::string_view(line.text).substr(from, to - from));
        // A logical unit may be assigned once and the first assignment is kept; the same file
        // under two units is not checked.
        for (const Assignment& a : deck_.assignments)
            if (a.logicalUnit == *lu) {
                error(line.no, "logical unit " + std::to_string(*lu) + " is already assigned on line " +
                                   std::to_string(a.line));
                return;
            }
        deck_.assignments.push_back({static_cast<int>(*lu), file, line.no});
    }

    // SIMULATION has no count word: exactly three values follow, start, stop and step, from word 1
    // on.
    void readSimulation(const Line& stmt)
    {
        if (deck_.hasSimulation) {
            error(stmt.no, "second SIMULATION statement (first on line " + std::to_string(deck_.simulationLine) +
                               ")");
            skipValues(stmt);
            return;
        }
        Words words(*this, stmt, 1);
        std::size_t found = 0;
        for (; found < 3; ++found) {
            auto t = words.next();
            if (!t)
                break;
            deck_.simulation[found] = std::move(*t);
        }
        // A short list leaves hasSimulation false, so a later SIMULATION is still read; slots
        // already filled stay in deck_.simulation.
        if (found < 3) {
            error(stmt.no, "SIMULATION needs start, stop and step");
            return;
        }
        words.finish();
        deck_.hasSimulation = true;
        deck_.simulationLine = stmt.no;
    }

    Deck& deck_;
    DeckSource& source_;
    // The one-line lookahead; ended_ stops asking the source once next has returned false.
    std::optional<Line> peeked_;
    bool ended_ = false;
    int no_ = 0; // lines read so far, blank ones and comments too
    int unit_ = -1; // the unit that PARAMETERS, INPUTS, ... belong to
};

} // namespace

// Exact comparison; the caller upper-cases the word.
bool isKeyword(std::string_view upperWord)
{
    for (const std::string_view k : kKeywords)
        if (k == upperWord)
            return true;
    return false;
}

// Errors are left in deck.errors; whether the source failed is not looked at here.
Deck readDeck(DeckSource& source)
{
    Deck deck;
    Reader reader(deck, source);
    reader.run();
    return deck;
}

Deck readDeck(std::string_view bytes)
{
    TextDeckSource source(bytes);
    return readDeck(source);
}

} // namespace mvx::kernel
