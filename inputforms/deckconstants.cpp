#include "inputforms/deckconstants.h"

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::forms {

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);
constexpr std::string_view Banner = "*|*     ***** UNIT";

struct TConstantsReader {
    const std::vector<std::string>& lines;
    std::vector<TConstItem>& list;
    std::string label = " ";
    // The names read so far, so that a repeat is found at once.
    TNameIndex names;

    // The next line that is no comment (a description line is none), or
    // None at the end of the file.
    std::size_t NextDeckLine(std::size_t i) const
    {
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const std::string t = TrimDeckLeft(lines[j]);
            if (t.empty())
                continue;   // blank lines are no statements of a deck
            if (t[0] != '*' || IsFormValueLine(t))
                return j;
        }
        return None;
    }

    void banner(const std::string& t)
    {
        const std::vector<TWordItem> w = SplitWords(t.size() > 14 ? t.substr(14) : std::string());
        auto word = [&](std::size_t n) { return n <= w.size() ? w[n - 1].Name : std::string(); };
        label = "UNIT " + word(2);
        // A unit without a label has the banner's stars in their place.
        if (!word(5).empty() && word(5)[0] != '*')
            label += " " + word(5);
        if (!word(6).empty() && word(6)[0] != '*')
            label += " " + word(6);
    }

    void add(const std::string& name, const std::string& desc, const std::string& units, const std::string& value)
    {
        AddNumberedConst(list, names, name, desc, units, value);
    }

    // One CONSTANTS block; returns the line after it.
    std::size_t ReadFormConstants(std::size_t i)
    {
        const std::int32_t n = WordAsInt(trimmedLine(i), 2);
        std::size_t j = NextDeckLine(i);
        // The block ends after the last line it took, so a banner right
        // after it is still seen.
        std::size_t after = i + 1;
        for (std::int32_t k = 0; k < n && j != None; ++k) {
            const std::string line = TrimDeckLeft(lines[j]);
            const std::size_t eq = line.find('=');
            const std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq);
            const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
            const std::size_t d = NextDeckLine(j);
            if (d != None && IsFormValueLine(TrimDeckLeft(lines[d]))) {
                const std::string text = TrimDeckLeft(lines[d]).substr(2);
                std::string desc = text, units;
                const std::size_t bar = text.find('|');
                if (bar != std::string::npos) {
                    desc = text.substr(0, bar);
                    const std::string fields = text.substr(bar + 1);
                    const std::size_t next = fields.find('|');
                    // Values are primary: the first field names their unit.
                    if (next != std::string::npos)
                        units = "[" + fields.substr(0, next) + "]";
                }
                TrimBlanks(desc);
                add(name, desc, units, value);
                after = d + 1;
                j = NextDeckLine(d);
            } else {
                add(name, "No description available", label, value);
                after = j + 1;
                j = d;
            }
        }
        return after;
    }

    std::string trimmedLine(std::size_t i) const
    {
        // Words of a deck are separated by blanks or tabs.
        return TrimDeck(lines[i]);
    }
};

} // namespace

bool IsFormValueLine(const std::string& Line)
{
    return Line.size() >= 3 && Line.compare(0, 2, "*|") == 0 &&
           std::string_view("*<[{(]})").find(Line[2]) == std::string_view::npos;
}

std::optional<std::vector<TConstItem>> ReadConstantLines(const std::vector<std::string>& Lines)
{
    std::optional<std::vector<TConstItem>> result;
    std::vector<TConstItem> list;
    TConstantsReader r{Lines, list, " ", {}};
    // The last line is never a statement that starts a block.
    std::size_t i = 0;
    while (i + 1 < Lines.size()) {
        const std::string t = r.trimmedLine(i);
        if (t.find(Banner) != std::string::npos) {
            r.banner(t);
            ++i;
        } else if (UpperStr(t.substr(0, 3)) == "CON") {
            if (!result)
                result.emplace();
            i = r.ReadFormConstants(i);
        } else {
            ++i;
        }
    }
    if (result)
        *result = std::move(list);
    return result;
}

std::optional<std::vector<TConstItem>> ReadConstantBytes(std::string_view Bytes)
{
    return ReadConstantLines(splitLines(Bytes, kShortStrMax));
}

std::optional<std::vector<TConstItem>> ReadDeckConstants(const std::string& FileName)
{
    if (const auto bytes = readFileBytes(resolvePath(FileName)))
        return ReadConstantBytes(*bytes);
    return std::nullopt;
}

} // namespace mvx::forms
