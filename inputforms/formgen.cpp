#include "inputforms/formgen.h"

#include <cstdio>
#include <map>
#include <unordered_map>

#include "inputforms/formwriter.h"
#include "platform/core/formlines.h"
#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"

namespace mvx::forms {

namespace {

// A value line gets a word more, or the line is written first when the word
// would take it past the 255 characters that readers keep of a line; the
// kernel reads a statement's values from as many lines as they take.
void AddWord(const TWordItem& word, std::string& line, std::vector<std::string>& out)
{
    constexpr std::size_t max = 255;
    if (!line.empty() && line.size() + word.Name.size() + SpaceStr.size() > max) {
        out.push_back(line);
        line.clear();
    }
    // A word that fills a line alone goes without its blank.
    if (line.empty() && word.Name.size() + SpaceStr.size() > max)
        line = word.Name;
    else
        word.Write(line);
}

// A statement word with its count right-aligned in a field of `width`.
std::string Statement(const char* word, std::int64_t count, int width)
{
    char n[32];
    std::snprintf(n, sizeof n, "%*lld", width, static_cast<long long>(count));
    return std::string(word) + n;
}

// The unit's comments of one statement, written once the values they
// followed are.
struct TCommentWriter {
    const std::vector<TUnitItem::TComment>& comments;
    std::vector<bool> done = std::vector<bool>(comments.size());

    void flush(char statement, std::size_t written, std::vector<std::string>& out)
    {
        for (std::size_t k = 0; k < comments.size(); ++k)
            if (!done[k] && comments[k].statement == statement && comments[k].At <= written) {
                out.push_back(comments[k].Line);
                done[k] = true;
            }
    }
    void flushAll(char statement, std::vector<std::string>& out) { flush(statement, static_cast<std::size_t>(-1), out); }
};

// A value list, ValuesPerLine to a line; the last line ends after the last
// value, so a multiple of ten is followed by one empty line.
void WriteValues(const std::vector<TWordItem>& values, std::vector<std::string>& out, TCommentWriter& comments,
                 char statement)
{
    std::string line;
    comments.flush(statement, 0, out);
    for (std::size_t i = 0; i < values.size(); ++i) {
        AddWord(values[i], line, out);
        if ((i + 1) % ValuesPerLine == 0) {
            out.push_back(line);
            line.clear();
            comments.flush(statement, i + 1, out);
        }
    }
    out.push_back(line);
    comments.flushAll(statement, out);
}

// Words from..to on one line (more only where one line cannot hold them).
void WriteWords(const std::vector<TWordItem>& words, std::size_t from, std::size_t to, std::vector<std::string>& out)
{
    std::string line;
    for (std::size_t i = from; i < to && i < words.size(); ++i)
        AddWord(words[i], line, out);
    out.push_back(line);
}

constexpr std::size_t MaxNameLength = 20;

// Base with the number n, cut so that the whole stays a name.
std::string Numbered(const std::string& base, std::int32_t n)
{
    const std::string num = std::to_string(n);
    return base.substr(0, MaxNameLength - std::min(num.size(), MaxNameLength)) + num;
}

void WriteConstBlock(const std::vector<TConstItem>& consts, std::int32_t first, std::int32_t end,
                     const char* heading, std::vector<std::string>& out)
{
    if (end <= first)
        return;
    out.push_back(heading);
    out.push_back(Statement("CONSTANTS", end - first, 3));
    for (std::int32_t i = first; i < end; ++i)
        consts[static_cast<std::size_t>(i)].Write(out);
    out.push_back("*|*");
}

// A name that no constant of the index has yet, at most MaxNameLength
// long, that the kernel takes for a constant: the description's name made
// a name, or it numbered (HEIGHT, HEIGHT1, HEIGHT2; TIME1 for TIME),
// passing over numbered names the deck already has.
struct TConstNamer {
    std::vector<TConstItem>& ConstList;
    TNameIndex& index;
    // The last number a reserved word took: it has no entry to count in.
    std::unordered_map<std::string, std::int32_t> reservedCounts;

    std::string Name(const std::string& wanted, std::int32_t& count)
    {
        std::string base = ConstNameFor(wanted).substr(0, MaxNameLength);
        // The reader refuses such names; a constant is never written nameless.
        if (base.empty())
            base = "C";
        count = 0;
        const std::size_t first = index.Find(base);
        const bool reserved = IsReservedWord(base);
        if (first == TNameIndex::npos && !reserved)
            return base;
        std::string name;
        do {
            count = first != TNameIndex::npos ? ++ConstList[first].Count : ++reservedCounts[base];
            name = Numbered(base, count);
        } while (index.has(name) || IsReservedWord(name));
        return name;
    }
};

// The chosen values of one list become constants; their places in the
// unit's lists hold the constants' names.
void ValuesToConstants(std::vector<TDescItem>& descs, std::vector<TWordItem>& places,
                       const std::vector<TWordItem>& values, TConstNamer& namer)
{
    std::vector<TConstItem>& ConstList = namer.ConstList;
    for (std::size_t i = 0; i < descs.size() && i < places.size() && i < values.size(); ++i) {
        TDescItem& d = descs[i];
        if (!places[i].editable)
            d.Selected = false;
        if (!d.Selected)
            continue;
        std::int32_t count = 0;
        const std::string name = namer.Name(d.Name, count);
        const std::string value = values[i].Name;
        places[i] = TWordItem::Init(name);
        ConstList.push_back(TConstItem::Init(name, d.Desc, d.Units, value, count));
        namer.index.Add(name, ConstList.size() - 1);
    }
}

void MakeConstants(TUnitItem& u, TConstNamer& namer)
{
    if (u.NoData)
        return;
    const auto size = [&namer] { return static_cast<std::int32_t>(namer.ConstList.size()); };
    if (!u.ParamDescs.empty()) {
        u.ParamConstFirst = size();
        const std::vector<TWordItem> values = u.ParamValues;
        ValuesToConstants(u.ParamDescs, u.ParamValues, values, namer);
        u.ParamConstEnd = size();
    }
    if (!u.InputDescs.empty()) {
        u.InputConstFirst = size();
        // The input is connected to the constant, which takes its initial
        // value; the initial value stays as well.
        ValuesToConstants(u.InputDescs, u.InputConnections, u.InitValues, namer);
        u.InputConstEnd = size();
    }
}

} // namespace

void TUnitItem::MakeConstants(std::vector<TConstItem>& ConstList)
{
    TNameIndex index(ConstList);
    TConstNamer namer{ConstList, index, {}};
    forms::MakeConstants(*this, namer);
}

void MakeAllConstants(TBuilderModel& M)
{
    TNameIndex index(M.ConstList);
    TConstNamer namer{M.ConstList, index, {}};
    for (TUnitItem& u : M.UnitList)
        MakeConstants(u, namer);
}

void TUnitItem::Write(const std::vector<TConstItem>& consts, std::vector<std::string>& out) const
{
    const TUnitItem& u = *this;
    out.push_back("");
    // The banner is a text line of the form: tabs would show as gaps.
    out.push_back("*|*     ***** " + TabsAsBlanks(u.UnitLine) + " *****");
    out.push_back("*|*");
    if (u.NoData) {
        // Written back as read.
        out.push_back(u.UnitLine);
        out.insert(out.end(), u.rawLines.begin(), u.rawLines.end());
        return;
    }
    WriteConstBlock(consts, u.ParamConstFirst, u.ParamConstEnd, "*|*           PARAMETERS       ", out);
    WriteConstBlock(consts, u.InputConstFirst, u.InputConstEnd, "*|*             INPUTS         ", out);
    out.push_back(u.UnitLine);
    TCommentWriter pending{u.comments};
    pending.flushAll('U', out);
    if (u.WriteParamCount != 0) {
        out.push_back(Statement("PARAMETERS ", u.WriteParamCount, 2));
        WriteValues(u.ParamValues, out, pending, 'P');
    }
    if (u.WriteInputCount != 0) {
        const std::size_t n = static_cast<std::size_t>(u.WriteInputCount);
        const std::size_t first = n > ValuesPerLine ? ValuesPerLine : n;
        out.push_back(Statement("INPUTS ", static_cast<std::int64_t>(first), 2));
        pending.flush('I', 0, out);
        WriteWords(u.InputConnections, 0, first, out);
        pending.flush('I', first, out);
        WriteWords(u.InitValues, 0, first, out);
        pending.flush('I', 2 * first, out);
        if (n > first) {
            out.push_back(Statement("INPUTS ", static_cast<std::int64_t>(n - first), 2));
            WriteWords(u.InputConnections, first, n, out);
            pending.flush('I', n + first, out);
            WriteWords(u.InitValues, first, u.InitValues.size(), out);
        }
    }
    pending.flushAll('I', out);
    if (u.DerivCount != 0) {
        out.push_back(Statement("DERIVATIVES ", u.DerivCount, 2));
        WriteValues(u.DerivValues, out, pending, 'D');
    }
    pending.flushAll('D', out);
    if (u.TraceLine)
        out.push_back(*u.TraceLine);
    pending.flushAll('T', out);
    if (u.titlesLine)
        out.push_back(*u.titlesLine);
    pending.flushAll('L', out);
    pending.flushAll('P', out);
}

const std::vector<std::string>& SimulationCard()
{
    // Constants, not equations: SIMULATION takes numbers and constants.
    static const std::vector<std::string> card = {
        "*|*",
        "*|*              ***** Simulation Parameters *****",
        "*|*",
        "CONSTANTS 8",
        "MONTH=0",
        "*|<Month of the simulation                   |\\MVXWIN\\Month1.dat|1|2|0",
        "DAY1=  1.0000E+0000",
        "*|Day of Month for Simulation Start          |||0|1|1|31|0",
        "DAY=MONTH/24+DAY1",
        "STEP=  1.0000E+0000",
        "*|Timestep for Simulation                    |h|h|0|1|0.01|1.00|0",
        "LENGTH=  2.8000E+0001",
        "*|<Length of Simulation                      |\\MVXWIN\\Length.dat|2|1|0",
        "START=24*(DAY-1)+1",
        "STOP=START+LENGTH*24-1",
        "PLOTS=INT(((STOP-START)/168.0)+0.5)",
        "*|*",
        "SIMULATION START STOP STEP",
    };
    return card;
}

std::vector<std::string> HeaderBlock(const std::vector<std::string>& HeaderLines)
{
    std::vector<std::string> out = {"*|*"};
    for (const std::string& l : HeaderLines)
        out.push_back("*|*" + l);
    out.push_back("*|*");
    return out;
}

namespace {

// A SIMULATION line whose values are all numbers may stand first; one that
// names the deck's constants must follow their definitions.
bool NamesValues(const std::string& simLine)
{
    const std::vector<TWordItem> w = SplitWords(simLine);
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string u = NormalName(w[i].Name);
        if (!IsNumberWord(w[i].Name) && u != "INF" && u != "-INF")
            return true;
    }
    return false;
}

} // namespace

namespace {

// Names in a line of the card replaced by their new names.
std::string RenameNames(const std::string& line, const std::map<std::string, std::string>& names)
{
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        if (!mvx::isLetterAscii(line[i])) {
            out += line[i++];
            continue;
        }
        std::size_t e = i;
        while (e < line.size() && (mvx::isLetterAscii(line[e]) || mvx::isDigitAscii(line[e]) || line[e] == '_'))
            ++e;
        const std::string word = line.substr(i, e - i);
        const auto it = names.find(word);
        out += it == names.end() ? word : it->second;
        i = e;
    }
    return out;
}

// The simulation card with every name the deck (or a generated constant)
// already defines replaced by a numbered name of its own.
std::vector<std::string> CardFor(const std::vector<TConstItem>& ConstList)
{
    static const char* const cardNames[] = {"MONTH", "DAY1", "DAY", "STEP", "LENGTH", "START", "STOP", "PLOTS"};
    const TNameIndex defined(ConstList);
    TNameIndex taken(ConstList);
    for (const char* n : cardNames)
        taken.Add(n, 0);
    std::map<std::string, std::string> renamed;
    for (const char* n : cardNames) {
        if (!defined.has(n))
            continue;
        std::string name;
        for (std::int32_t k = 1; name.empty() || taken.has(name); ++k)
            name = Numbered(n, k);
        taken.Add(name, 0);
        renamed[n] = name;
    }
    std::vector<std::string> card = SimulationCard();
    if (!renamed.empty())
        for (std::string& l : card)
            if (!l.starts_with("*"))
                l = RenameNames(l, renamed);
    return card;
}

} // namespace

std::vector<std::string> GenerateFormLines(const TBuilderModel& M, const TFormOptions& Options)
{
    std::vector<std::string> out = {"*QELDAR"};
    out.insert(out.end(), M.AssignLines.begin(), M.AssignLines.end());
    if (Options.Header) {
        const std::vector<std::string> h = HeaderBlock(*Options.Header);
        out.insert(out.end(), h.begin(), h.end());
    }
    const bool simLast = !Options.simulationCard && NamesValues(M.SimLine);
    if (Options.simulationCard) {
        const std::vector<std::string> card = CardFor(M.ConstList);
        out.insert(out.end(), card.begin(), card.end());
    } else if (!simLast) {
        out.push_back(M.SimLine);
    }
    // The kernel evaluates in deck order: other lines keep their places
    // among the units.
    std::size_t next = 0;
    for (const TUnitItem& u : M.UnitList) {
        const std::size_t to = std::min(std::max(u.linePos, next), M.OtherLines.size());
        out.insert(out.end(), M.OtherLines.begin() + static_cast<std::ptrdiff_t>(next),
                   M.OtherLines.begin() + static_cast<std::ptrdiff_t>(to));
        next = to;
        u.Write(M.ConstList, out);
    }
    out.insert(out.end(), M.OtherLines.begin() + static_cast<std::ptrdiff_t>(next), M.OtherLines.end());
    out.push_back("");
    if (simLast)
        out.push_back(M.SimLine);
    out.push_back("END");
    out.insert(out.end(), M.afterEnd.begin(), M.afterEnd.end());
    return out;
}

std::optional<std::vector<std::string>> ReadHeaderFile(const std::string& FileName, std::string& Message)
{
    int code = 0;
    auto lines = ReadBuilderFile(FileName, code);
    if (!lines)
        Message = "Error " + std::to_string(code) + " while reading file " + displayName(FileName);
    return lines;
}

bool WriteFormFile(const std::string& FileName, const std::vector<std::string>& Lines, std::string& Message,
                   const std::string& Deck)
{
    auto fail = [&](const std::string& why) {
        Message = "The file " + displayName(FileName) + " could not be written: " + why;
        return false;
    };
    const bool encoded = IsEncodedFormName(FileName);
    if (encoded)
        for (std::size_t k = 0; k < Lines.size(); ++k)
            if (!CanEncodeLine(Lines[k]))
                return fail("line " + std::to_string(k + 1) + " cannot be encoded");
    // A form built over a file keeps the old one, as a form saved over
    // itself does; the deck built from is never that backup.
    const std::string target = resolvePath(FileName);
    if (!KeepBackup(target, Message, Deck.empty() ? std::string() : resolvePath(Deck)))
        return false;
    std::string error;
    return writeFileAtomic(target, JoinFormLines(Lines, encoded), &error) || fail(error);
}

} // namespace mvx::forms
