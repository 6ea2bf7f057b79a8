#include "inputforms/builderdeck.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "inputforms/compinfo.h"
#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::forms {

namespace {

using TLines = std::vector<std::string>;

// Lines are trimmed of blanks and tabs, as the kernel reads them.
std::string Trim(const std::string& s)
{
    return TrimDeck(s);
}

std::string Key(const std::string& trimmed)
{
    return UpperStr(trimmed.substr(0, 3));
}

bool IsCommentOrBlank(const std::string& line)
{
    const std::string t = TrimDeckLeft(line);
    return t.empty() || t[0] == '*';
}

// A line that starts a statement of the deck language: it ends the values
// of the statement before it.
bool IsStatementLine(const std::string& upperLine)
{
    static const char* const keywords[] = {"UNIT",   "PARAMETERS", "INPUTS",    "DERIVATIVES",
                                           "TRACE",  "TITLES",     "SIMULATION", "ASSIGN",
                                           "END",    "CONSTANTS",  "EQUATIONS"};
    const std::string w = NthWord(upperLine, 1);
    return std::any_of(std::begin(keywords), std::end(keywords), [&](const char* k) { return w == k; });
}

std::int32_t AddCount(std::int32_t a, std::int32_t b)
{
    const long long s = static_cast<long long>(a) + b;
    return static_cast<std::int32_t>(std::min<long long>(s, std::numeric_limits<std::int32_t>::max()));
}

struct TUnitReader {
    const TLines& lines;
    TUnitItem& u;
    std::vector<TBuildMessage>& msgs;
    // The statement read last, and how many of its values were read: where
    // the comments that follow are kept.
    char statement = 'U';
    std::function<std::size_t()> valuesRead = [] { return std::size_t(0); };

    // The next line that is neither empty nor a comment, from after `from`.
    std::size_t ReadDataLine(std::size_t from) const
    {
        std::size_t j = from + 1;
        while (j < lines.size() && IsCommentOrBlank(lines[j]))
            ++j;
        return j;
    }
    std::string dataLine(std::size_t j) const { return UpperStr(Trim(lines[j])); }

    // Moves on from `from` to the data line `to`, keeping the comments
    // between in their place.
    std::size_t take(std::size_t from, std::size_t to)
    {
        for (std::size_t k = from + 1; k < to; ++k)
            u.comments.push_back({statement, valuesRead(), lines[k]});
        return to;
    }

    void fail(const char* what)
    {
        // One message a unit: the rest of its lines are kept as read.
        if (u.NoData)
            return;
        msgs.push_back({std::string(" The ") + what + " number for unit " + std::to_string(u.TypeNo) +
                            " is not defined correctly",
                        false});
        u.NoData = true;
    }

    // The words of a statement's values as the kernel takes them: from the
    // statement line after its count, then from the data lines after it
    // until the statement has its values; a statement line or the deck's
    // end ends them early.
    struct TValueWords {
        TUnitReader& r;
        std::size_t line;
        std::vector<TWordItem> words;
        std::size_t next = 2;

        std::optional<std::string> get()
        {
            while (next >= words.size()) {
                const std::size_t j = r.ReadDataLine(line);
                if (j >= r.lines.size() || IsStatementLine(r.dataLine(j)))
                    return std::nullopt;
                line = r.take(line, j);
                words = SplitWords(r.dataLine(j));
                next = 0;
            }
            return words[next++].Name;
        }
        // Words left on the last line read are more values than announced.
        bool leftOver() const { return next < words.size(); }
    };
    TValueWords valueWords(std::size_t statementLine)
    {
        return TValueWords{*this, statementLine, SplitWords(dataLine(statementLine))};
    }

    // n values of a statement into `list`, numbers editable (a constant's
    // name stays fixed).  Returns the last line they take.
    std::size_t readValues(std::size_t j, std::int32_t n, std::vector<TWordItem>& list, const char* what)
    {
        TValueWords words = valueWords(j);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::optional<std::string> w = words.get();
            if (!w) {
                fail(what);
                return words.line;
            }
            TWordItem item = TWordItem::Init(*w);
            item.editable = IsNumberWord(item.Name);
            list.push_back(std::move(item));
        }
        if (words.leftOver())
            fail(what);
        return words.line;
    }

    // A statement's count; a negative one is a deck error, and the lines up
    // to the next statement are its values, as the kernel takes them.
    bool count(std::size_t j, const char* what, std::int32_t& n)
    {
        n = WordAsInt(dataLine(j), 2);
        if (n >= 0)
            return true;
        fail(what);
        n = 0;
        return false;
    }
    std::size_t skipValues(std::size_t j)
    {
        for (std::size_t next = ReadDataLine(j); next < lines.size() && !IsStatementLine(dataLine(next));
             next = ReadDataLine(j))
            j = take(j, next);
        return j;
    }

    std::size_t parameters(std::size_t j)
    {
        std::int32_t n = 0;
        if (!count(j, "parameters", n))
            return skipValues(j);
        u.ParamCount = AddCount(u.ParamCount, n);
        return readValues(j, n, u.ParamValues, "parameters");
    }

    // n connections ("3, 2" is one: a blank after its comma), then n
    // initial values.
    std::size_t inputs(std::size_t j)
    {
        std::int32_t n = 0;
        if (!count(j, "inputs", n))
            return skipValues(j);
        u.InputCount = AddCount(u.InputCount, n);
        TValueWords words = valueWords(j);
        for (std::int32_t k = 0; k < n; ++k) {
            std::optional<std::string> w = words.get();
            if (!w) {
                fail("inputs");
                return words.line;
            }
            const std::size_t comma = w->find(',');
            if (comma != std::string::npos && comma + 1 == w->size())
                if (const std::optional<std::string> more = words.get())
                    *w += *more;
            u.InputConnections.push_back(TWordItem::Init(*w));
        }
        for (std::int32_t k = 0; k < n; ++k) {
            const std::optional<std::string> w = words.get();
            if (!w) {
                fail("inputs");
                return words.line;
            }
            u.InitValues.push_back(TWordItem::Init(*w));
        }
        if (words.leftOver())
            fail("inputs");
        return words.line;
    }

    std::size_t derivatives(std::size_t j)
    {
        std::int32_t n = 0;
        if (!count(j, "derivatives", n))
            return skipValues(j);
        const auto before = u.DerivCount;
        u.DerivCount = static_cast<std::uint16_t>(std::min<std::int32_t>(AddCount(u.DerivCount, n), 65535));
        return readValues(j, u.DerivCount - before, u.DerivValues, "derivatives");
    }

    void markInputs()
    {
        for (std::size_t i = 0; i < u.InputConnections.size(); ++i) {
            TWordItem& c = u.InputConnections[i];
            const std::string& t = c.Name;
            c.editable = t.size() >= 2 && t.compare(t.size() - 2, 2, ",0") == 0 && t != "-1,0" &&
                         i < u.InitValues.size() && IsNumberWord(u.InitValues[i].Name);
        }
    }

    // The unit's statements, in any order; returns the last line they take.
    std::size_t parse(std::size_t unitPos)
    {
        u.UnitLine = UpperStr(Trim(lines[unitPos]));
        u.TypeNo = WordAsInt(u.UnitLine, 4);
        std::size_t last = unitPos;
        bool hadInputs = false;
        for (std::size_t j = ReadDataLine(last); j < lines.size(); j = ReadDataLine(last)) {
            const std::string line = dataLine(j);
            const std::string key = line.substr(0, 3);
            if (key != "PAR" && key != "INP" && key != "DER" && key != "TRA" && key != "TIT")
                break;
            take(last, j);
            statement = key == "TIT" ? 'L' : key[0];
            if (key == "PAR") {
                valuesRead = [this] { return u.ParamValues.size(); };
                last = parameters(j);
            } else if (key == "INP") {
                valuesRead = [this] { return u.InputConnections.size() + u.InitValues.size(); };
                last = inputs(j);
                hadInputs = true;
            } else if (key == "DER") {
                valuesRead = [this] { return u.DerivValues.size(); };
                last = derivatives(j);
            } else if (key == "TRA") {
                valuesRead = [] { return std::size_t(0); };
                u.TraceLine = line;
                last = j;
            } else {
                // Axis titles are shown as written.
                valuesRead = [] { return std::size_t(0); };
                u.titlesLine = Trim(lines[j]);
                last = j;
            }
        }
        if (hadInputs)
            markInputs();
        u.rawLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(unitPos) + 1,
                          lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        return last;
    }
};

void FinishUnit(TUnitItem& u)
{
    u.WriteParamCount = u.ParamCount;
    u.WriteInputCount = u.InputCount;
    if (!u.NoData) {
        u.Title = TabsAsBlanks(u.UnitLine);
        return;
    }
    u.ParamCount = 0;
    u.InputCount = 0;
    u.ParamDescs.clear();
    u.InputDescs.clear();
    u.Title = NthWord(u.UnitLine, 1) + " " + NthWord(u.UnitLine, 2) + " - NO DATA AVAILABLE";
}

struct TDeckReader {
    const TLines& lines;
    TBuilderModel& m;
    const TUnitDescriber& describe;
    TNameIndex names;

    std::size_t ReadEquations(std::size_t pos)
    {
        const std::string statement = Trim(lines[pos]);
        AddLine(m.OtherLines, statement);
        std::int32_t n = WordAsInt(statement, 2);
        if (n < 0) {
            m.Messages.push_back({"The count of " + statement + " is not defined correctly", false});
            n = 0;
        }
        std::size_t j = pos + 1;
        for (std::int32_t k = 0; k < n && j < lines.size(); ++k) {
            // Comments, then the definition, all kept as read.
            while (j < lines.size() && IsCommentOrBlank(lines[j]))
                AddLine(m.OtherLines, lines[j++]);
            if (j >= lines.size())
                break;
            const std::string& line = lines[j++];
            AddLine(m.OtherLines, line);
            const std::size_t eq = line.find('=');
            std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq);
            const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
            AddNumberedConst(m.ConstList, names, name, "0", "0", value);
        }
        while (j < lines.size() && !lines[j].empty() && Trim(lines[j]).starts_with("*"))
            AddLine(m.OtherLines, lines[j++]);
        AddLine(m.OtherLines, "*|*");
        return j;
    }

    std::size_t readUnit(std::size_t pos)
    {
        TUnitItem u;
        u.linePos = m.OtherLines.size();
        TUnitReader r{lines, u, m.Messages};
        // Comments after the unit's statements stay other lines after it.
        const std::size_t next = r.parse(pos) + 1;
        if (IsCopiedType(u.TypeNo))
            u.NoData = true;
        else if (!describe(u, m.ConstList, m.Messages))
            m.infoOpenFailed = true;
        FinishUnit(u);
        m.UnitList.push_back(std::move(u));
        return next;
    }

    void run()
    {
        std::size_t i = 0;
        while (i < lines.size()) {
            const std::string t = Trim(lines[i]);
            const std::string key = Key(t);
            const std::string word = UpperStr(t.substr(0, t.find_first_of(" \t\r")));
            if (key == "UNI") {
                if (IsCopiedType(WordAsInt(t, 4))) {
                    AddLine(m.OtherLines, "  ");
                    AddLine(m.OtherLines, t);
                    ++i;
                } else {
                    i = readUnit(i);
                }
            } else if (key == "EQU" || key == "EQN" || key == "CON") {
                i = ReadEquations(i);
            } else if (word == "END") {
                // Lines after END are not read by the kernel, but kept.  The
                // kernel's words end at tabs too: "END<tab>x" ends the deck.
                m.afterEnd.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end());
                break;
            } else {
                // Statements are known by their first word, so a comment
                // or a name that merely holds SIM or ASS stays where it is.
                if (word.starts_with("SIM"))
                    m.SimLine = t;
                else if (word.starts_with("ASS"))
                    AddLine(m.AssignLines, t);
                else
                    AddLine(m.OtherLines, t);
                ++i;
            }
        }
    }
};

} // namespace

bool IsCopiedType(std::int32_t TypeNo)
{
    return std::find(CopiedTypes.begin(), CopiedTypes.end(), TypeNo) != CopiedTypes.end();
}

void MakeDeckFromLines(const std::vector<std::string>& DeckLines, TBuilderModel& M, const TUnitDescriber& describe)
{
    M.OtherLines.clear();
    M.AssignLines.clear();
    M.UnitList.clear();
    M.ConstList.clear();
    M.afterEnd.clear();
    TDeckReader{DeckLines, M, describe, {}}.run();
}

bool MakeDeck(const std::string& FileName, TBuilderModel& M)
{
    // Lines are read whole: the kernel reads any length.
    const auto lines = readTextLines(resolvePath(FileName));
    if (!lines)
        return false;
    const std::string infoDir = M.InfoDir;
    TInfoFiles files;
    MakeDeckFromLines(*lines, M, [&infoDir, &files](TUnitItem& u, const std::vector<TConstItem>& c,
                                                    std::vector<TBuildMessage>& msgs) {
        return ReadUnitInfo(u, infoDir, c, msgs, &files);
    });
    return true;
}

} // namespace mvx::forms
