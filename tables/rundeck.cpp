#include "tables/rundeck.h"

#include <cmath>
#include <optional>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::tables {

namespace {

constexpr std::size_t MatchNameLength = 20;
constexpr std::size_t DeckLineCut = 255;

std::string upperBase(const std::string& deck)
{
    const std::string base = baseName(deck);
    const std::size_t start = fileNameStart(base);
    return base.substr(0, start) + UpperStr(base.substr(start));
}

// The folder-free, upper-cased base that ASSIGN statements name.
std::string shortNameOf(const std::string& deck)
{
    std::string s = UpperStr(fileNamePart(baseName(deck)));
    if (s.size() >= 2 && s[1] == ':')
        s.erase(0, 2);
    return s;
}

std::string undefinedText(int col, int run)
{
    return "Parameter in the col #" + IntStr(col) + ", run #" + IntStr(run) + " isn't defined";
}

} // namespace

std::string RunSuffix(int run)
{
    return run <= 1 ? std::string() : IntStr(run - 1);
}

std::string RunDeckName(const std::string& deck, int run)
{
    return upperBase(deck) + RunSuffix(run) + ".TMP";
}

bool IsDefinedValue(long double v)
{
    return std::isfinite(v) && std::fabs(v) <= 1e20L;
}

std::string ValueText(TRealFmt fmt, long double v)
{
    if (fmt.Kind != 2)
        return RealToStr(fmt, v);
    std::string text;
    for (std::int16_t digits = 1; digits <= 17; ++digits) {
        text = RealToStr(TRealFmt{0, digits}, v);
        long double back = 0;
        if (StrToReal(text, back) && back == v)
            break;
    }
    return text;
}

std::string RunDeckLine(const std::string& line, const std::string& shortName, const std::string& suffix,
                        const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string out = line;
    std::string upper = UpperStr(out);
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
        std::string left = upper.substr(0, eq);
        TrimBlanks(left);
        if (left == UpperStr(name)) {
            out = name + "=" + value;
            upper = UpperStr(out);
        }
    }
    return out;
}

TRunDecks WriteTableDeck(TTable& table, const TRunDeckIO& io)
{
    TRunDecks res;
    const int runs = table.Runs();
    if (runs <= 0)
        return res;
    const std::string shortName = shortNameOf(table.DeckName);
    std::optional<std::vector<std::string>> lines;
    for (int i = 1; i <= runs; ++i) {
        std::vector<std::pair<std::string, std::string>> values;
        for (std::size_t k = 0; k < table.Columns.size(); ++k) {
            const TColumnRec& col = table.Columns[k];
            std::string name = col.Name.substr(0, MatchNameLength);
            TrimBlanks(name);
            const long double v = col.Values[static_cast<std::size_t>(i)];
            if (!IsDefinedValue(v)) {
                io.Error(undefinedText(static_cast<int>(k + 1), i));
                res.Failed = true;
                return res;
            }
            values.push_back({name, ValueText(col.Fmt, v)});
        }

        if (!lines)  // once, when the first run deck is written
            lines = readTextLines(table.DeckName, DeckLineCut);
        if (!lines) {
            io.Error("The deck " + displayName(table.DeckName) + " could not be read.");
            res.Failed = true;
            return res;
        }
        const std::string name = RunDeckName(table.DeckName, i);
        table.RunDeckNames[static_cast<std::size_t>(i - 1)] = name;
        if (isReadableFile(name) && !io.MayReplace(name)) {
            res.Failed = true;
            return res;
        }
        std::vector<std::string> out;
        out.reserve(lines->size());
        for (const std::string& line : *lines)
            out.push_back(RunDeckLine(line, shortName, RunSuffix(i), values));
        if (!writeTextLinesAtomic(name, out)) {
            io.Error("Error writing table file " + displayName(name));
            res.Failed = true;
            return res;
        }
        res.Written.push_back(name);
    }
    return res;
}

void DeleteRunDecks(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        removeFile(name);
}

} // namespace mvx::tables
