#include "inputforms/compinfo.h"

#include <cerrno>
#include <cmath>

#include "platform/core/filenames.h"
#include "platform/core/reals.h"
#include "shell/lib1.h"

namespace mvx::forms {

namespace {

constexpr std::string_view ParamError = "Parameter %d for type %d isn't defined correctly";
constexpr std::string_view InputError = "Input %d for type %d isn't defined correctly";

bool Contains(std::string_view upperLine, std::string_view word)
{
    return upperLine.find(word) != std::string_view::npos;
}

// The file's lines, read forward; false at the end.
class TInfoLines {
public:
    explicit TInfoLines(const std::vector<std::string>& lines) : lines_(lines) {}
    bool next(std::string& line)
    {
        if (pos_ >= lines_.size())
            return false;
        line = lines_[pos_++];
        return true;
    }
    // Index of the line read last.
    std::size_t current() const { return pos_ - 1; }
    void seek(std::size_t next) { pos_ = next; }
    std::size_t size() const { return lines_.size(); }
    const std::string& at(std::size_t i) const { return lines_[i]; }

private:
    const std::vector<std::string>& lines_;
    std::size_t pos_ = 0;
};

// A value as the rules compare it: read as a real, kept as a Real6,
// truncated toward zero by the caller where it needs a whole number.
long double AsReal6(long double v)
{
    const Real6Result r = encodeReal6(static_cast<double>(v));
    return r.range == Real6Range::Overflow ? v : decodeReal6(r.bytes);
}

// A deck value text as a real; 0 when it is none.
long double ValueOf(const std::string& text, bool& ok)
{
    long double x = 0;
    int code = 0;
    ValReal(text, x, code);
    ok = code == 0 && !text.empty();
    return ok ? AsReal6(x) : 0;
}

struct TDescriber {
    TUnitItem& u;
    TInfoLines in;
    const std::vector<TConstItem>& consts;
    std::vector<TBuildMessage>& msgs;

    void fail(std::string text)
    {
        msgs.push_back({std::move(text), false});
        u.NoData = true;
    }

    // A name, description and units line; false (with the message) when
    // the file ends first, the units are not well formed or the name holds
    // nothing a constant could be named by.
    bool triple(TDescItem& d, std::string_view error, std::int32_t number)
    {
        std::string name, desc, units;
        if (!in.next(name) || !in.next(desc) || !in.next(units) || !BuildUnitsField(units) ||
            ConstNameFor(name).empty()) {
            fail(SubstIntArgs(error, number, u.TypeNo));
            return false;
        }
        d = TDescItem::Init(name, desc, units);
        return true;
    }

    // The value of parameter k for a PARMOD rule: the deck's number, or the
    // value of the constant it names.
    std::optional<long double> parameterValue(std::int32_t k)
    {
        if (k < 1 || static_cast<std::size_t>(k) > u.ParamValues.size())
            return std::nullopt;
        const std::string& text = u.ParamValues[static_cast<std::size_t>(k - 1)].Name;
        bool ok = false;
        long double v = ValueOf(text, ok);
        if (!ok) {
            if (const TConstItem* c = FindItem(text, consts)) {
                v = ValueOf(TrimDeck(c->Value), ok);
            }
        }
        return v;
    }

    bool FindTypeSection()
    {
        std::string line;
        bool found = false;
        while (!found && in.next(line)) {
            const std::string up = UpperStr(line);
            found = Contains(up, "TYPE") && !NthWord(up, 2).empty() && WordAsInt(up, 2) == u.TypeNo &&
                    NthWord(up, 2).find_first_of("0123456789") != std::string::npos;
        }
        if (!found) {
            fail("Type " + std::to_string(u.TypeNo) + " can not be found");
            return false;
        }
        if (!in.next(line))
            return true;   // nothing follows: the reading below reports it
        while (Contains(UpperStr(line), "PARMOD")) {
            const std::string up = UpperStr(line);
            const std::string kText = NthWord(up, 2);
            const std::int32_t k = WordAsInt(up, 2);
            const auto value = parameterValue(k);
            if (!value) {
                // A rule on a parameter the unit does not have.
                fail(SubstIntArgs(ParamError, k, u.TypeNo));
                return false;
            }
            const long long v = TruncInt(*value);
            const std::string key = Contains(up, "ZERO") ? "MODE " + kText + (v > 0 ? " POS" : " NEG")
                                                          : "MODE " + kText + "-" + std::to_string(v);
            bool hit = false;
            for (std::size_t i = in.current(); i < in.size() && !hit; ++i)
                if (Contains(UpperStr(in.at(i)), key)) {
                    in.seek(i + 1);
                    hit = true;
                }
            if (!hit) {
                fail("  Error in Type " + std::to_string(u.TypeNo) + " ! " + key + " can not be found");
                return false;
            }
            if (!in.next(line))
                return true;
        }
        return true;   // `line` is the header line, not used
    }

    // Triples of the list, with the "REP" rule; "INP" among parameter names
    // is an error.
    bool readList(std::vector<TDescItem>& list, std::int32_t count, std::string_view error, bool inpTest)
    {
        for (std::int32_t i = 1; i <= count; ++i) {
            std::string name;
            if (!in.next(name)) {
                fail(SubstIntArgs(error, i, u.TypeNo));
                return false;
            }
            const std::string up = UpperStr(name);
            if (inpTest && Contains(up, "INP")) {
                fail(SubstIntArgs(error, i, u.TypeNo));
                return false;
            }
            TDescItem d;
            if (Contains(up, "REP")) {
                if (!triple(d, error, i))
                    return false;
                list.insert(list.end(), static_cast<std::size_t>(count - i + 1), d);
                return true;
            }
            in.seek(in.current());   // the name line is the triple's first
            if (!triple(d, error, i))
                return false;
            list.push_back(d);
        }
        return true;
    }

    bool skipToInputs()
    {
        std::string line;
        while (in.next(line))
            if (Contains(UpperStr(line), "INP"))
                return true;
        // No inputs section before the end of the file.
        fail(SubstIntArgs(InputError, 1, u.TypeNo));
        return false;
    }

    void ReadDescriptions()
    {
        if (u.ParamCount != 0 && !readList(u.ParamDescs, u.ParamCount, ParamError, true))
            return;
        if (u.InputCount != 0 && skipToInputs())
            readList(u.InputDescs, u.InputCount, InputError, false);
    }

    long double param(std::size_t i)
    {
        bool ok = false;
        return i < u.ParamValues.size() ? ValueOf(u.ParamValues[i].Name, ok) : 0;
    }

    void ReadType4Descriptions()
    {
        const std::size_t derivs = u.DerivCount;
        if (u.ParamCount != 0) {
            // Six triples, fourteen more, then the 15th, 16th and 17th of
            // that second run; messages number them within their run.
            TDescItem t[23];
            for (std::int32_t i = 0; i < 23; ++i)
                if (!triple(t[i], ParamError, i < 6 ? i + 1 : i < 20 ? i - 5 : 15))
                    return;
            std::vector<TDescItem>& p = u.ParamDescs;
            p.insert(p.end(), t, t + 6);
            if (param(5) > 0 && derivs > 1)
                p.insert(p.end(), derivs - 1, t[5]);
            p.insert(p.end(), t + 6, t + 20);
            if (param(0) == 3) {
                p.push_back(t[20]);
                p.push_back(t[21]);
            }
            if (param(4) < 0 && derivs > 1)
                p.insert(p.end(), derivs, t[22]);
        }
        if (u.InputCount != 0 && skipToInputs())
            for (std::int32_t j = 1; j <= u.InputCount; ++j) {
                TDescItem d;
                if (!triple(d, "", j)) {
                    msgs.back().Text = "Input " + std::to_string(j) + " for Type " + std::to_string(u.TypeNo) +
                                       " isn't defined correctly ";
                    return;
                }
                u.InputDescs.push_back(d);
            }
        // The dialog and the constants pair descriptions with values.
        if (!u.NoData && u.ParamDescs.size() != static_cast<std::size_t>(u.ParamCount))
            fail(SubstIntArgs(ParamError, u.ParamCount, u.TypeNo));
    }
};

} // namespace

std::string InfoFileName(std::string_view InfoDir, std::int32_t TypeNo)
{
    return joinName(InfoDir, "TYPE" + std::to_string(TypeNo) + ".INF");
}

bool BuildUnitsField(std::string& Line)
{
    const std::vector<TWordItem> w = SplitWords(Line);
    if (w.empty())
        return false;
    const std::string first = w[0].Name;
    const bool none = first == "none" || first == "None" || first == "NONE";
    const std::size_t needed = none ? 3 : 6;
    if (w.size() < needed)
        return false;
    // Add, factor, minimum and maximum become numbers of the form.
    for (std::size_t i = none ? 1 : 2; i < needed; ++i)
        if (!IsNumberWord(w[i].Name))
            return false;
    // The bar separates the fields: a unit name holding one would read back
    // as fields of its own.
    if (!none && (w[0].Name.find('|') != std::string::npos || w[1].Name.find('|') != std::string::npos))
        return false;
    std::string field;
    if (none) {
        field = "|||0|1|" + w[1].Name + "|" + w[2].Name + "|";
    } else {
        field = "|";
        for (std::size_t i = 0; i < needed; ++i)
            field += w[i].Name + "|";
    }
    Line = field;
    return true;
}

} // namespace mvx::forms

namespace mvx::forms {

void DescribeUnit(TUnitItem& Unit, const std::vector<std::string>& FileLines,
                  const std::vector<TConstItem>& ConstList, std::vector<TBuildMessage>& Messages)
{
    TDescriber d{Unit, TInfoLines(FileLines), ConstList, Messages};
    if (!d.FindTypeSection() || Unit.NoData)
        return;
    if (Unit.TypeNo == 4)
        d.ReadType4Descriptions();
    else
        d.ReadDescriptions();
}

namespace {

// The I/O result of opening a name the file system cannot hold as written.
constexpr int InvalidNameCode = 123;

// A NUL would cut the name short, and a blank at the start or end of a
// part names another file here than where the system's names come from.
bool UsableFileName(std::string_view name)
{
    if (name.find('\0') != std::string_view::npos)
        return false;
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t to = std::min(name.find_first_of("/\\", from), name.size());
        const std::string_view part = name.substr(from, to - from);
        if (!part.empty() && (part.front() == ' ' || part.back() == ' '))
            return false;
        from = to + 1;
    }
    return true;
}

} // namespace

bool ReadUnitInfo(TUnitItem& Unit, std::string_view InfoDir, const std::vector<TConstItem>& ConstList,
                  std::vector<TBuildMessage>& Messages, TInfoFiles* Files)
{
    // A unit already without data is written back as read: its file would
    // only add messages about a unit that is not described anyway.
    if (Unit.NoData)
        return true;
    const std::string name = InfoFileName(InfoDir, Unit.TypeNo);
    TInfoFiles own;
    TInfoFiles& files = Files ? *Files : own;
    auto kept = files.byType.find(Unit.TypeNo);
    if (kept == files.byType.end()) {
        TInfoFiles::Read r;
        if (UsableFileName(name))
            r.Lines = ReadBuilderFile(name, r.Code);
        else
            r.Code = InvalidNameCode;
        kept = files.byType.emplace(Unit.TypeNo, std::move(r)).first;
    }
    const std::optional<std::vector<std::string>>& lines = kept->second.Lines;
    if (!lines) {
        Messages.push_back({"Error " + std::to_string(kept->second.Code) +
                                " was encountered while trying to open file " + displayName(name),
                            true});
        Unit.NoData = true;
        return false;
    }
    DescribeUnit(Unit, *lines, ConstList, Messages);
    return true;
}

} // namespace mvx::forms
