/*
 * Implements the shared items and text helpers of the builder. Deck words are split on blanks and
 * tabs, and names are compared in one upper-cased, trimmed form. TNameIndex maps that form to a
 * first list position, so AddNumberedConst can number a repeated name by raising the first item's
 * Count. Names, units and descriptions are cut to fixed lengths when items are made, while values
 * and whole lines are kept uncut. File reading resolves the path, reads its bytes and splits them
 * into lines, or reports a result code when no bytes come back.
 */
#include "inputforms/builderitems.h"

#include <algorithm>
#include <limits>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::forms {

namespace {

constexpr std::size_t MaxText = 255;
// With DescWidth 43 this is 40, so an Init-made description leaves at least three blanks before
// the units in a written line.
constexpr std::size_t DescCut = static_cast<std::size_t>(DescWidth - 3);

// Drops the tail beyond n characters; shorter strings come back unchanged.
std::string Cut(std::string s, std::size_t n = MaxText)
{
    if (s.size() > n)
        s.resize(n);
    return s;
}

} // namespace

void TWordItem::Write(std::string& line) const
{
    line += Name;
    line += SpaceStr;
}

TDescItem TDescItem::Init(std::string_view Name, std::string_view Desc, std::string_view Units)
{
    TDescItem d;
    // Trailing blanks go as well: "A =1" names A, and a repeat of it is A1.
    d.Name = Cut(NormalName(Name));
    // The description loses its leading blanks before the cut, while the units are cut first, so
    // their leading blanks count toward the 255.
    d.Desc = Cut(trimLeft(Desc), DescCut);
    d.Units = trimLeft(Cut(std::string(Units)));
    return d;
}

TConstItem TConstItem::Init(std::string_view Name, std::string_view Desc, std::string_view Units,
                            std::string_view Value, std::int32_t Count)
{
    TConstItem c;
    // Selected comes over from the base item, where it keeps its default of true.
    static_cast<TDescItem&>(c) = TDescItem::Init(Name, Desc, Units);
    // Values are kept whole, as the kernel reads them.
    c.Value = Value.empty() ? std::string("?") : std::string(Value);
    c.Count = Count;
    return c;
}

void TConstItem::Write(std::vector<std::string>& out) const
{
    out.push_back(Name + "=" + Value);
    if (!Selected)
        return;
    // Pads the description to column DescWidth so units line up: a 10-character description gets
    // 33 blanks, and a 43-character or longer one gets none.
    const std::size_t pad = Desc.size() < static_cast<std::size_t>(DescWidth) ? DescWidth - Desc.size() : 0;
    out.push_back(std::string(FormLinePrefix) + Desc + std::string(pad, ' ') + Units);
}

std::string SubstIntArgs(std::string_view Format, const std::array<std::int32_t, 10>& Args)
{
    std::string s(Format);
    std::size_t from = 0;
    // Arguments after the last "%d" go unused: "Input %d for type %d" with 3 and 14 gives "Input 3
    // for type 14".
    for (const std::int32_t a : Args) {
        const std::size_t p = s.find("%d", from);
        if (p == std::string::npos)
            break;
        const std::string n = std::to_string(a);
        s.replace(p, 2, n);
        // A number never holds "%d": go on after it.
        from = p + n.size();
    }
    return Cut(s);
}

std::string SubstIntArgs(std::string_view Format, std::int32_t A, std::int32_t B)
{
    // The eight zeros are only reached by a format holding more than two "%d".
    return SubstIntArgs(Format, {A, B, 0, 0, 0, 0, 0, 0, 0, 0});
}

std::string NormalName(std::string_view Name)
{
    return UpperStr(TrimDeck(Name));
}

bool IsDeckBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string TrimDeckLeft(std::string_view Text)
{
    std::size_t b = 0;
    while (b < Text.size() && IsDeckBlank(Text[b]))
        ++b;
    return std::string(Text.substr(b));
}

std::string TrimDeck(std::string_view Text)
{
    std::size_t b = 0, e = Text.size();
    while (b < e && IsDeckBlank(Text[b]))
        ++b;
    while (e > b && IsDeckBlank(Text[e - 1]))
        --e;
    return std::string(Text.substr(b, e - b));
}

std::string TabsAsBlanks(std::string_view Text)
{
    std::string s(Text);
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s;
}

std::string ConstNameFor(std::string_view Name)
{
    // Runs on the upper-cased copy, so lower-case letters count as name characters too.
    auto nameChar = [](char c) { return (c >= 'A' && c <= 'Z') || isDigitAscii(c) || c == '_'; };
    const std::string upper = UpperStr(std::string(Name));
    std::string s;
    bool gap = false;
    for (const char c : upper) {
        if (!nameChar(c)) {
            gap = true;
            continue;
        }
        // A gap becomes one "_" only between kept characters: " max flow " gives "MAX_FLOW", since
        // the leading gap meets an empty result and the trailing one is never followed.
        if (gap && !s.empty())
            s += '_';
        gap = false;
        s += c;
    }
    // An empty result, or one of underscores alone, names nothing; "2nd" goes on to become "C2ND".
    if (s.find_first_not_of('_') == std::string::npos)
        return {};
    return s[0] >= 'A' && s[0] <= 'Z' ? s : "C" + s;
}

bool IsReservedWord(std::string_view UpperName)
{
    static const std::string_view reserved[] = {
        "TIME",  "INF",       "PI",         "INT",    "ABS",         "MIN",   "MAX",
        "SQRT",  "EXP",       "LN",         "LOG",    "SIN",         "COS",   "TAN",
        "ASIN",  "ACOS",      "ATAN",       "SIGN",   "CONSTANTS",   "EQUATIONS", "UNIT",
        "PARAMETERS", "INPUTS", "DERIVATIVES", "TRACE", "TITLES",    "ASSIGN", "SIMULATION",
        "END"};
    // Compared exactly, so a lower-case name never matches.
    return std::find(std::begin(reserved), std::end(reserved), UpperName) != std::end(reserved);
}

namespace {

// The next word at or after `from`: its start and end, or an empty view
// at the text's end when there is none.
std::string_view NextDeckWord(std::string_view Text, std::size_t& from)
{
    // Moves `from` past the word, so repeated calls walk the text word by word.
    while (from < Text.size() && IsDeckBlank(Text[from]))
        ++from;
    const std::size_t start = from;
    while (from < Text.size() && !IsDeckBlank(Text[from]))
        ++from;
    return Text.substr(start, from - start);
}

} // namespace

std::vector<TWordItem> SplitWords(std::string_view Text)
{
    std::vector<TWordItem> words;
    std::size_t i = 0;
    // A view is only empty at the text's end, since every word holds a non-blank character.
    for (std::string_view w = NextDeckWord(Text, i); !w.empty(); w = NextDeckWord(Text, i))
        words.push_back(TWordItem::Init(w));
    return words;
}

std::string NthWord(std::string_view Text, int N)
{
    // The words as SplitWords finds them, without making the others.
    std::size_t i = 0;
    // For N below 1 the loop never runs and the result is empty.
    for (int k = 1; k <= N; ++k) {
        const std::string_view w = NextDeckWord(Text, i);
        if (w.empty())
            break;
        if (k == N)
            return std::string(w);
    }
    return std::string();
}

std::int32_t WordAsInt(std::string_view Text, int N)
{
    const std::string w = NthWord(Text, N);
    std::size_t i = 0;
    bool negative = false;
    // One sign is allowed; reading stops at the first non-digit, so "12ab" gives 12 and "-x" gives
    // 0.
    if (i < w.size() && (w[i] == '+' || w[i] == '-'))
        negative = w[i++] == '-';
    long long v = 0;
    constexpr long long limit = std::numeric_limits<std::int32_t>::max();
    for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i)
        v = std::min(limit + 1, v * 10 + (w[i] - '0'));
    v = negative ? -v : v;
    return static_cast<std::int32_t>(std::clamp<long long>(v, -limit - 1, limit));
}

bool IsNumberWord(std::string_view Word)
{
    // The empty word is refused before ValReal sees it.
    if (Word.empty())
        return false;
    long double x = 0;
    int code = 0;
    ValReal(std::string(Word), x, code);
    return code == 0;
}

std::size_t TNameIndex::Find(std::string_view Name) const
{
    const auto it = pos_.find(NormalName(Name));
    return it == pos_.end() ? npos : it->second;
}

void TNameIndex::Add(std::string_view Name, std::size_t Pos)
{
    pos_.emplace(NormalName(Name), Pos);
}

void AddNumberedConst(std::vector<TConstItem>& List, TNameIndex& Index, std::string Name, std::string_view Desc,
                      std::string_view Units, std::string_view Value)
{
    std::int32_t count = 0;
    if (const std::size_t first = Index.Find(Name); first != TNameIndex::npos) {
        // The first item counts its repeats, and the new item is named from that count: the third
        // A makes the count 2 and is named A2.
        count = ++List[first].Count;
        Name = NormalName(Name) + std::to_string(count);
    }
    List.push_back(TConstItem::Init(Name, Desc, Units, Value, count));
    // The stored, normalized name is indexed, so later lookups find the repeat as well.
    Index.Add(List.back().Name, List.size() - 1);
}

std::optional<std::vector<std::string>> ReadBuilderFile(const std::string& FileName, int& Code, std::size_t cut)
{
    const std::string path = resolvePath(FileName);
    const std::optional<std::string> bytes = readFileBytes(path);
    // The I/O result of the open: file not found, or access denied.
    Code = bytes ? 0 : isReadableFile(path) || isDirectory(path) ? 5 : 2;
    if (!bytes)
        return std::nullopt;
    return BuilderLines(*bytes, cut);
}

std::vector<std::string> BuilderLines(std::string_view Bytes, std::size_t cut)
{
    return splitLines(Bytes, cut);
}

void AddLine(std::vector<std::string>& List, std::string_view Line)
{
    // Lines are copied whole: the kernel reads any length.
    List.push_back(Line.empty() ? std::string(SpaceStr) : std::string(Line));
}

} // namespace mvx::forms
