#include "inputforms/formgen.h"

#include <cstdio>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

namespace mvx::forms {

namespace {

// A value line gets a word more, or the line is written first when the word
// would take it past the 255 characters that readers keep of a line; the
// kernel reads a statement's values from as many lines as they take.
void AddWord(const TWordItem& word, std::string& line, std::vector<std::string>& out)
{
    if (!line.empty() && line.size() + word.Name.size() + SpaceStr.size() > 255) {
        out.push_back(line);
        line.clear();
    }
    word.Write(line);
}

// A value list, ValuesPerLine to a line; the last line ends after the last
// value, so a multiple of ten is followed by one empty line.
void WriteValues(const std::vector<TWordItem>& values, std::vector<std::string>& out)
{
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        AddWord(values[i], line, out);
        if ((i + 1) % ValuesPerLine == 0) {
            out.push_back(line);
            line.clear();
        }
    }
    out.push_back(line);
}

// Words from..to on one line (more only where one line cannot hold them).
void WriteWords(const std::vector<TWordItem>& words, std::size_t from, std::size_t to, std::vector<std::string>& out)
{
    std::string line;
    for (std::size_t i = from; i < to && i < words.size(); ++i)
        AddWord(words[i], line, out);
    out.push_back(line);
}

void WriteConstBlock(const std::vector<TConstItem>& consts, std::int32_t first, std::int32_t end,
                     const char* heading, std::vector<std::string>& out)
{
    if (end <= first)
        return;
    out.push_back(heading);
    char count[16];
    std::snprintf(count, sizeof count, "%3d", end - first);
    out.push_back(std::string("CONSTANTS") + count);
    for (std::int32_t i = first; i < end; ++i)
        consts[static_cast<std::size_t>(i)].Write(out);
    out.push_back("*|*");
}

// The chosen values of one list become constants; their places in the
// unit's lists hold the constants' names.
void ValuesToConstants(std::vector<TDescItem>& descs, std::vector<TWordItem>& places,
                       const std::vector<TWordItem>& values, std::vector<TConstItem>& ConstList)
{
    for (std::size_t i = 0; i < descs.size() && i < places.size() && i < values.size(); ++i) {
        TDescItem& d = descs[i];
        if (!places[i].Editable)
            d.Selected = false;
        if (!d.Selected)
            continue;
        std::string name = d.Name;
        std::int32_t count = 0;
        if (TConstItem* c = FindItem(name, ConstList)) {
            // HEIGHT, HEIGHT1, HEIGHT2; a numbered name the deck already
            // has is passed over.
            do {
                count = ++c->Count;
                name = d.Name + std::to_string(count);
            } while (FindItem(name, ConstList));
        }
        const std::string value = values[i].Name;
        places[i] = TWordItem::Init(name);
        ConstList.push_back(TConstItem::Init(name, d.Desc, d.Units, value, count));
    }
}

} // namespace

void TUnitItem::MakeConstants(std::vector<TConstItem>& ConstList)
{
    if (NoData)
        return;
    if (!ParamDescs.empty()) {
        ParamConstFirst = static_cast<std::int32_t>(ConstList.size());
        const std::vector<TWordItem> values = ParamValues;
        ValuesToConstants(ParamDescs, ParamValues, values, ConstList);
        ParamConstEnd = static_cast<std::int32_t>(ConstList.size());
    }
    if (!InputDescs.empty()) {
        InputConstFirst = static_cast<std::int32_t>(ConstList.size());
        // The input is connected to the constant, which takes its initial
        // value; the initial value stays as well.
        ValuesToConstants(InputDescs, InputConnections, InitValues, ConstList);
        InputConstEnd = static_cast<std::int32_t>(ConstList.size());
    }
}

void MakeAllConstants(TBuilderModel& M)
{
    for (TUnitItem& u : M.UnitList)
        u.MakeConstants(M.ConstList);
}

void TUnitItem::Write(const std::vector<TConstItem>& consts, std::vector<std::string>& out) const
{
    const TUnitItem& u = *this;
    out.push_back("");
    out.push_back("*|*     ***** " + u.UnitLine + " *****");
    out.push_back("*|*");
    if (!u.NoData) {
        WriteConstBlock(consts, u.ParamConstFirst, u.ParamConstEnd, "*|*           PARAMETERS       ", out);
        WriteConstBlock(consts, u.InputConstFirst, u.InputConstEnd, "*|*             INPUTS         ", out);
    }
    out.push_back(u.UnitLine);
    if (u.WriteParamCount != 0) {
        out.push_back("PARAMETERS " + std::to_string(u.WriteParamCount));
        if (u.NoData)
            out.insert(out.end(), u.ParamLines.begin(), u.ParamLines.end());
        else
            WriteValues(u.ParamValues, out);
    }
    if (u.WriteInputCount != 0) {
        if (u.NoData) {
            out.push_back("INPUTS " + std::to_string(u.WriteInputCount));
            out.insert(out.end(), u.InputLines.begin(), u.InputLines.end());
            out.insert(out.end(), u.InitLines.begin(), u.InitLines.end());
        } else {
            const std::size_t n = static_cast<std::size_t>(u.WriteInputCount);
            const std::size_t first = n > ValuesPerLine ? ValuesPerLine : n;
            out.push_back("INPUTS " + std::to_string(first));
            WriteWords(u.InputConnections, 0, first, out);
            WriteWords(u.InitValues, 0, first, out);
            if (n > first) {
                out.push_back("INPUTS " + std::to_string(n - first));
                WriteWords(u.InputConnections, first, n, out);
                WriteWords(u.InitValues, first, u.InitValues.size(), out);
            }
        }
    }
    if (u.DerivCount != 0) {
        out.push_back("DERIVATIVES " + std::to_string(u.DerivCount));
        if (u.NoData)
            out.insert(out.end(), u.DerivLines.begin(), u.DerivLines.end());
        else
            WriteValues(u.DerivValues, out);
    }
    if (u.TraceLine)
        out.push_back(*u.TraceLine);
    if (u.TitlesLine)
        out.push_back(*u.TitlesLine);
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

std::vector<std::string> GenerateFormLines(const TBuilderModel& M, const TFormOptions& Options)
{
    std::vector<std::string> out = {"*QELDAR"};
    out.insert(out.end(), M.AssignLines.begin(), M.AssignLines.end());
    if (Options.Header) {
        const std::vector<std::string> h = HeaderBlock(*Options.Header);
        out.insert(out.end(), h.begin(), h.end());
    }
    const bool simLast = !Options.SimulationCard && NamesValues(M.SimLine);
    if (Options.SimulationCard)
        out.insert(out.end(), SimulationCard().begin(), SimulationCard().end());
    else if (!simLast)
        out.push_back(M.SimLine);
    out.insert(out.end(), M.OtherLines.begin(), M.OtherLines.end());
    for (const TUnitItem& u : M.UnitList)
        u.Write(M.ConstList, out);
    out.push_back("");
    if (simLast)
        out.push_back(M.SimLine);
    out.push_back("END");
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

bool WriteFormFile(const std::string& FileName, const std::vector<std::string>& Lines, std::string& Error)
{
    return writeTextLinesAtomic(resolvePath(FileName), Lines, &Error);
}

} // namespace mvx::forms
