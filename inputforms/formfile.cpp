/*
 * Parses the line grammar of input-form files into plain structs, with no state kept between
 * calls. RecognizeLine sorts a line, after StripHiddenPrefix, by its "*|" head and the characters
 * after it. ApplyCommand then changes a TFormStyle for font, tab, size, align, style and colour
 * lines, and ParsePageCommand reads page lines. The element parsers split "|"-separated fields and
 * return none when a required field is bad. List files become rows: GetListColumn cuts a row into
 * comma- or tab-separated columns, and LookupListRow finds a row by text or number. Positions
 * given to charAt and From are 1-based.
 */
#include "inputforms/formfile.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::forms {

namespace {

bool startsWith(std::string_view s, std::string_view head)
{
    return s.substr(0, head.size()) == head;
}

bool contains(std::string_view s, std::string_view part)
{
    return s.find(part) != std::string_view::npos;
}

// 1-based like From; for example charAt("*|<FONT1", 8) is '1', and position 0 or one past the end
// gives '\0'.
char charAt(std::string_view s, std::size_t pos)
{
    return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0';
}

// The class index of a font command, 1 to 3, or 0.
int classIndex(char c)
{
    return c >= '1' && c <= '3' ? c - '0' : 0;
}

// Always yields at least one part, so callers may read the first part unchecked: "a||b" gives "a",
// "", "b", and "a|" gives "a", "".
std::vector<std::string> splitBars(std::string_view s)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = s.find('|', start);
        parts.emplace_back(s.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            return parts;
        start = bar + 1;
    }
}

// The text after the first `n` bars of s, or none when it has fewer.
std::optional<std::string> afterBars(std::string_view s, std::size_t n)
{
    std::size_t pos = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t bar = s.find('|', pos);
        if (bar == std::string_view::npos)
            return std::nullopt;
        pos = bar + 1;
    }
    return std::string(s.substr(pos));
}

std::string cut(std::string_view s, std::size_t n)
{
    return std::string(s.substr(0, n));
}

// An empty field is help number 0 unless the field is required, in which case it is none; any
// other text must parse whole as an integer.
std::optional<int> helpNumber(std::string_view field, bool required)
{
    const std::string t = trimBlanks(field);
    if (t.empty())
        return required ? std::nullopt : std::optional<int>(0);
    return ParseInt(t);
}

} // namespace

std::string From(std::string_view s, std::size_t pos)
{
    return pos >= 1 && pos <= s.size() ? std::string(s.substr(pos - 1)) : std::string();
}

// A nonzero code from ValReal is taken as a rejection of the text.
std::optional<long double> ParseReal(std::string_view s)
{
    long double x = 0;
    int code = 0;
    ValReal(std::string(s), x, code);
    if (code != 0)
        return std::nullopt;
    return x;
}

std::optional<int> ParseInt(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // An empty text, or blanks or a lone sign, is no number; trailing blanks are not allowed
    // either, so callers trim first.
    if (i == s.size())
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!isDigitAscii(s[i]))
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
        // v stops at INT_MAX + 1, so a long digit string cannot overflow the long long; that one
        // extra value lets "-2147483648" through, and the later range check rejects "+2147483648".
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(v);
}

// ---- recognition ------------------------------------------------------------

bool StripHiddenPrefix(std::string& line)
{
    if (!startsWith(line, HiddenPrefix))
        return false;
    line.erase(0, HiddenPrefix.size());
    return true;
}

TLineKind RecognizeLine(std::string_view line)
{
    // Any line not starting with "*|" is an ordinary deck statement.
    if (line.size() < 2 || !startsWith(line, "*|"))
        return TLineKind::Deck;
    // Group openers are found anywhere in the line, but a close must stand at its start; the order
    // of these tests decides which kind wins when a line holds several markers.
    if (contains(line, "*|{"))
        return TLineKind::CheckGroupOpen;
    if (contains(line, "*|("))
        return TLineKind::RadioGroupOpen;
    if (contains(line, "*|["))
        return TLineKind::GroupOpen;
    if (startsWith(line, "*|]"))
        return TLineKind::GroupClose;
    const std::string u = upperAscii(line);
    static constexpr std::pair<std::string_view, TLineKind> commands[] = {
        {"*|<FONT", TLineKind::FontCmd},   {"*|<TAB", TLineKind::TabCmd},
        {"*|<ALIGN", TLineKind::AlignCmd}, {"*|<SIZE", TLineKind::SizeCmd},
        {"*|<STYLE", TLineKind::StyleCmd}, {"*|<COLOR", TLineKind::ColorCmd},
    };
    for (const auto& [word, kind] : commands)
        if (contains(u, word))
            return kind;
    if (startsWith(u, "*|<APPLINK"))
        return TLineKind::AppLinkPicture;
    if (startsWith(u, "*|<PICTURE>"))
        return TLineKind::Picture;
    const char third = charAt(u, 3);
    if (third == '*')
        return TLineKind::TextLine;
    const std::string_view rest = std::string_view(u).substr(2);
    // Page commands are tested before the '<' case, since "<BACKGROUND>" would otherwise be taken
    // as a list element.
    if (startsWith(rest, "<BACKGROUND>") || startsWith(rest, "<BEFORE>") || startsWith(rest, "<AFTER>"))
        return TLineKind::PageCmd;
    if (third == '?')
        return TLineKind::FileElement;
    if (third == '<')
        return TLineKind::ListElement;
    // Anything left, e.g. "*|Length|m|ft|0|3.28|0|100|0", is a number element.
    return TLineKind::NumberElement;
}

// ---- commands ---------------------------------------------------------------

std::optional<TRgb> FindColor(std::string_view upperText)
{
    // Table order decides ties: a text holding both "RED" and "BLUE" gives red.
    for (std::size_t k = 0; k < ColorNames.size(); ++k)
        if (contains(upperText, ColorNames[k]))
            return ColorValues[k];
    return std::nullopt;
}

namespace {

// Beyond these a form's positions and font sizes would overflow the
// layout's arithmetic: a tab of more than a 16-bit pixel coordinate, a
// font of more points than the platform's fonts take.
constexpr long double kMaxTabPixels = 32767;
constexpr int kMaxFontSize = 1638;

TCommandResult applyFont(std::string_view line, TFormStyle& style)
{
    // For "*|<FONT1 Arial 10" the class digit is at position 8 and the value "ARIAL 10" starts at
    // position 10.
    const int c = classIndex(charAt(line, 8));
    if (c == 0)
        return TCommandResult::InputError;
    TFontClass& font = style.Fonts[static_cast<std::size_t>(c - 1)];
    const std::string value = trimLeft(upperAscii(From(line, 10)));
    std::size_t digit = 0;
    while (digit < value.size() && !isDigitAscii(value[digit]))
        ++digit;
    // Without digits the whole value is the font name and the size stays as it was; names are kept
    // upper-cased and cut at 30.
    if (digit == value.size()) {
        font.Name = cut(value, 30);
        return TCommandResult::Ok;
    }
    // A digit not preceded by a blank (for example "COURIER10") leaves the font unchanged, yet is
    // still reported as Ok.
    if (digit == 0 || value[digit - 1] != ' ')
        return TCommandResult::Ok;
    const std::optional<int> size = ParseInt(trimBlanks(value.substr(digit)));
    if (!size || *size <= 0 || *size > kMaxFontSize)
        return TCommandResult::InputError;
    font.Name = cut(value.substr(0, digit - 1), 30);
    font.Size = *size;
    return TCommandResult::Ok;
}

TCommandResult applyTab(std::string_view line, TFormStyle& style)
{
    const char j = charAt(line, 7);
    if (j < '0' || j > '3')
        return TCommandResult::InputError;
    const std::string value = trimLeft(upperAscii(From(line, 9)));
    // The number is the leading run of sign, digit and dot characters, and the rest is the unit;
    // "DEF" as the unit skips parsing and leaves -1.
    const std::size_t split = value.find_first_not_of("-0123456789.");
    const std::string number = value.substr(0, split);
    const std::string unit = split == std::string::npos ? std::string() : value.substr(split);
    long double n = -1;
    if (!startsWith(unit, "DEF")) {
        const std::optional<long double> v = ParseReal(number);
        if (!v)
            return TCommandResult::InputError;
        n = *v;
    }
    // Centimetres and inches become pixels at 96 per inch: "2.5 CM" is 2.5 * 96 * 0.3937 = 94.49,
    // rounded to 94. A number without a unit is already pixels.
    if (contains(unit, "CM"))
        n = n * 96 * 0.3937007874015748L;
    else if (contains(unit, "IN"))
        n = n * 96;
    const long double r = std::nearbyint(n);
    // The test is written as a negated range so that a NaN result also fails.
    if (!(r >= -kMaxTabPixels && r <= kMaxTabPixels))
        return TCommandResult::InputError;
    style.Tabs[static_cast<std::size_t>(j - '0')] = static_cast<int>(r);
    // Only the first tab is clamped at 0, so a DEF first tab becomes 0 while tabs 1 to 3 can hold
    // -1.
    if (style.Tabs[0] < 0)
        style.Tabs[0] = 0;
    return TCommandResult::Ok;
}

// Commands whose class index is at `indexPos` and whose value, trimmed and
// upper-cased, starts at `valuePos`.
TFontClass* commandClass(std::string_view line, std::size_t indexPos, TFormStyle& style)
{
    const int c = classIndex(charAt(line, indexPos));
    return c == 0 ? nullptr : &style.Fonts[static_cast<std::size_t>(c - 1)];
}

} // namespace

TCommandResult ApplyCommand(TLineKind kind, std::string_view line, TFormStyle& style)
{
    switch (kind) {
    case TLineKind::FontCmd:
        return applyFont(line, style);
    case TLineKind::TabCmd:
        return applyTab(line, style);
    // "*|<SIZE2 12": class digit at position 8, size text from position 10; the same limits as
    // FONT apply.
    case TLineKind::SizeCmd: {
        TFontClass* f = commandClass(line, 8, style);
        const std::optional<int> size = ParseInt(trimBlanks(From(line, 10)));
        if (!f || !size || *size <= 0 || *size > kMaxFontSize)
            return TCommandResult::InputError;
        f->Size = *size;
        return TCommandResult::Ok;
    }
    case TLineKind::AlignCmd:
    case TLineKind::StyleCmd:
    case TLineKind::ColorCmd:
        break;
    default:
        return TCommandResult::InputError;
    }
    // "*|<ALIGN1", "*|<STYLE1" and "*|<COLOR1" are the same length, so all three take their class
    // digit at position 9 and their value from position 11.
    TFontClass* f = commandClass(line, 9, style);
    if (!f)
        return TCommandResult::InputError;
    const std::string value = trimBlanks(upperAscii(From(line, 11)));
    if (kind == TLineKind::AlignCmd) {
        // Later tests win: "LEFT RIGHT" aligns right, CENTER overrides both, and a value with none
        // of the words leaves Align unchanged.
        if (contains(value, "LEFT"))
            f->Align = alLeft;
        if (contains(value, "RIGHT"))
            f->Align = alRight;
        if (contains(value, "CENTER"))
            f->Align = alCenter;
    } else if (kind == TLineKind::StyleCmd) {
        // The style is rebuilt from the words each time, and NONE clears it even when other words
        // are present.
        f->Style = 0;
        if (contains(value, "BOLD"))
            f->Style |= fsBold;
        if (contains(value, "ITALIC"))
            f->Style |= fsItalic;
        if (contains(value, "UNDERLINE"))
            f->Style |= fsUnderline;
        if (contains(value, "NONE"))
            f->Style = 0;
    } else {
        const std::optional<TRgb> color = FindColor(value);
        // An unknown colour name leaves the colour unchanged and reports its own result, not an
        // input error.
        if (!color)
            return TCommandResult::UnknownColor;
        f->Color = *color;
    }
    return TCommandResult::Ok;
}

TPageCommand ParsePageCommand(std::string_view line)
{
    const std::string u = upperAscii(line);
    const std::string_view rest = std::string_view(u).substr(std::min<std::size_t>(2, u.size()));
    TPageCommand cmd;
    if (startsWith(rest, "<BACKGROUND>")) {
        cmd.Which = TPageCommand::Background;
        // The colour name is searched in the text after the 12 characters of "<BACKGROUND>"; Color
        // stays none when no name is found.
        cmd.Color = FindColor(rest.substr(12));
        return cmd;
    }
    if (startsWith(rest, "<BEFORE>"))
        cmd.Which = TPageCommand::Before;
    else if (startsWith(rest, "<AFTER>"))
        cmd.Which = TPageCommand::After;
    else
        return cmd;
    // Commands keep the case the form gave them: they name programs and
    // their arguments.
    cmd.Command = trimBlanks(line.substr(u.find('>') + 1));
    return cmd;
}

// ---- element lines ----------------------------------------------------------

TLinkTail ParseLinkTail(std::string_view tail)
{
    TLinkTail link;
    // LinkNo comes from the first character 1 to 4 anywhere in the tail, and the argument is
    // everything after the first bar, cut at 128; for example "2|calc.exe" gives link 2 with
    // "calc.exe".
    const std::size_t k = tail.find_first_of("1234");
    if (k == std::string_view::npos)
        return link;
    link.LinkNo = tail[k] - '0';
    const std::size_t bar = tail.find('|');
    if (bar != std::string_view::npos)
        link.Argument = cut(tail.substr(bar + 1), 128);
    return link;
}

std::optional<TNumberLine> ParseNumberLine(std::string_view line)
{
    // The body after "*|" is label|unit1|unit2|add|mult|min|max|help, optionally followed by link
    // fields.
    const std::string body = From(line, 3);
    const std::vector<std::string> f = splitBars(body);
    if (f.size() < 8)
        return std::nullopt;
    TNumberLine n;
    n.Label = f[0];
    n.Unit1 = cut(f[1], 25);
    n.Unit2 = cut(f[2], 25);
    const auto add = ParseReal(trimBlanks(f[3]));
    const auto mult = ParseReal(trimBlanks(f[4]));
    const auto lo = ParseReal(trimBlanks(f[5]));
    const auto hi = ParseReal(trimBlanks(f[6]));
    const auto help = helpNumber(f[7], false);
    // A multiplier of 0 could not convert back to primary units.
    if (!add || !mult || !lo || !hi || !help || *mult == 0 || *lo > *hi)
        return std::nullopt;
    n.Add = *add;
    n.Mult = *mult;
    n.Min = *lo;
    n.Max = *hi;
    n.HelpNo = *help;
    // The display format follows how Max is written: any "E" gives {0, 4}; otherwise the digits
    // after the dot count, so "100.25" gives {1, 2} and "100" or "100." gives {1, 0}.
    const std::string maxText = upperAscii(trimBlanks(f[6]));
    if (contains(maxText, "E")) {
        n.Fmt = TRealFmt{0, 4};
    } else {
        const std::size_t dot = maxText.find('.');
        n.Fmt = TRealFmt{1, static_cast<std::int16_t>(dot == std::string::npos ? 0 : maxText.size() - dot - 1)};
    }
    if (const auto tail = afterBars(body, 8))
        n.Link = ParseLinkTail(*tail);
    return n;
}

std::optional<TListLine> ParseListLine(std::string_view line)
{
    // The body after "*|<" is label|list file|show column|value column|help. Here help is
    // required, ValueCol must be at least 1, and ShowCol may be any integer.
    const std::string body = From(line, 4);
    const std::vector<std::string> f = splitBars(body);
    if (f.size() < 5)
        return std::nullopt;
    TListLine l;
    l.Label = f[0];
    l.ListFile = trimBlanks(f[1]);
    const auto show = ParseInt(trimBlanks(f[2]));
    const auto value = ParseInt(trimBlanks(f[3]));
    const auto help = helpNumber(f[4], true);
    if (!show || !value || *value < 1 || !help)
        return std::nullopt;
    l.ShowCol = *show;
    l.ValueCol = *value;
    l.HelpNo = *help;
    if (const auto tail = afterBars(body, 5))
        l.Link = ParseLinkTail(*tail);
    return l;
}

std::optional<TFileLine> ParseFileLine(std::string_view line)
{
    // The body after "*|?" is label|help; an empty help is 0.
    const std::vector<std::string> f = splitBars(From(line, 4));
    if (f.size() < 2)
        return std::nullopt;
    const auto help = helpNumber(f[1], false);
    if (!help)
        return std::nullopt;
    return TFileLine{f[0], *help};
}

std::optional<TTextLine> ParseTextLine(std::string_view line)
{
    TTextLine t;
    // Never none. Whole is everything after "*|*"; without a bar the line is only a label and
    // hasField stays false.
    t.Whole = From(line, 4);
    const std::size_t p = t.Whole.find('|');
    if (p == std::string::npos) {
        t.Label = t.Whole;
        return t;
    }
    t.Label = t.Whole.substr(0, p);
    t.hasField = true;
    t.widthText = t.Whole.substr(p + 1);
    const std::size_t q = t.widthText.find('|');
    t.fieldText = t.widthText.substr(0, q);
    if (q != std::string::npos)
        t.HelpNo = helpNumber(t.widthText.substr(q + 1), false).value_or(0);
    return t;
}

std::optional<std::pair<std::string, std::string>> ParseNameValue(std::string_view deckLine)
{
    const std::size_t p = deckLine.find('=');
    if (p == std::string_view::npos)
        return std::nullopt;
    // The name is kept untrimmed, so "A =1" gives the name "A ".
    return std::pair{std::string(deckLine.substr(0, p)), trimBlanks(deckLine.substr(p + 1))};
}

std::optional<TAssignLine> ParseAssignLine(std::string_view deckLine)
{
    // "ASSIGN a.dat 12" gives VarName "ASSIGN" (the first word, cut at 10), FileName "a.dat" and
    // UnitNo 12. Only blanks separate the words, and any extra word after the unit makes the unit
    // text fail ParseInt.
    if (upperAscii(deckLine.substr(0, 6)) != "ASSIGN")
        return std::nullopt;
    const std::size_t blank = deckLine.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    TAssignLine a;
    a.VarName = cut(deckLine.substr(0, blank), 10);
    const std::string rest = trimBlanks(deckLine.substr(blank + 1));
    const std::size_t b = rest.find(' ');
    if (b == std::string::npos)
        return std::nullopt;
    a.FileName = rest.substr(0, b);
    const auto unit = ParseInt(trimBlanks(rest.substr(b + 1)));
    if (!unit)
        return std::nullopt;
    a.UnitNo = *unit;
    return a;
}

TPictureLine ParsePictureLine(std::string_view line, bool linked)
{
    TPictureLine p;
    p.linked = linked;
    std::string text;
    if (linked) {
        // In a linked picture, position 11 follows the 10 characters of "*|<APPLINK"; a digit 1 to
        // 4 there is the link number, and anything else means link 1.
        const std::size_t k = std::string_view("1234").find(charAt(line, 11));
        p.LinkNo = k == std::string_view::npos || charAt(line, 11) == '\0' ? 1 : static_cast<int>(k) + 1;
        const std::size_t blank = line.find(' ', std::min<std::size_t>(10, line.size()));
        text = blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1));
    } else {
        // In an unlinked picture the text starts after the 11 characters of "*|<PICTURE>".
        text = From(line, 12);
    }
    text = trimLeft(text);
    std::string tail;
    if (!text.empty() && text[0] == '"') {
        const std::size_t close = text.find('"', 1);
        // Without a closing quote the rest of the line is kept as Text and parsing stops, so Align
        // stays paCenter.
        if (close == std::string::npos) {
            p.missingQuote = true;
            p.Text = text;
            return p;
        }
        p.quoted = true;
        p.Text = text.substr(1, close - 1);
        // After a quoted text the tail keeps its case: only the keywords
        // are compared upper-cased, so the link argument stays as written.
        tail = text.substr(close + 1);
    } else {
        text.erase(text.find_last_not_of(' ') + 1);
        const std::size_t blank = text.find(' ');
        // An unquoted text's first word is the file name; the words after it are upper-cased.
        p.Text = text.substr(0, blank);
        tail = blank == std::string::npos ? std::string() : upperAscii(text.substr(blank + 1));
    }
    tail = trimLeft(tail);
    // Trace of `*|<APPLINK2 "Chart" calc RIGHT`: link 2, Text "Chart", and the tail "calc RIGHT"
    // has no leading alignment, so Argument is "calc" and "RIGHT" becomes the rule, giving
    // paRight.
    if (linked) {
        static constexpr std::pair<std::string_view, std::uint8_t> heads[] = {
            {"LEFT ", paLeft}, {"CENTER ", paCenter}, {"RIGHT ", paRight}};
        for (const auto& [head, align] : heads)
            if (startsWith(upperAscii(tail), head)) {
                p.Align = align;
                tail = trimLeft(tail.substr(head.size()));
                break;
            }
        const std::size_t end = tail.find(' ');
        p.Argument = tail.substr(0, end);
        std::string further =
            end == std::string::npos ? std::string() : upperAscii(trimLeft(tail.substr(end + 1)));
        // Further words that contain no alignment keyword join the argument, so a multi-word
        // argument survives.
        if (!further.empty() && !contains(further, "LEFT") && !contains(further, "CENTER") && !contains(further, "RIGHT")) {
            p.Argument += " " + further;
            further.clear();
        }
        p.Argument = cut(p.Argument, 255);
        tail = further;
    }
    const std::string rule = upperAscii(trimBlanks(tail));
    // Only an exact LEFT or RIGHT sets the alignment here; an unlinked picture otherwise centres,
    // and a linked one keeps any alignment taken from its head.
    if (rule == "LEFT")
        p.Align = paLeft;
    else if (rule == "RIGHT")
        p.Align = paRight;
    else if (!linked)
        p.Align = paCenter;
    return p;
}

TGroupHead ParseGroupHead(std::string_view line)
{
    // Skips the three-character opener; the name is trimmed, and the caption after the first bar
    // is kept as written.
    const std::string head = From(line, 4);
    const std::size_t bar = head.find('|');
    if (bar == std::string::npos)
        return {trimBlanks(head), {}};
    return {trimBlanks(head.substr(0, bar)), head.substr(bar + 1)};
}

std::optional<TGroupItem> ParseItemLine(std::string_view line)
{
    const std::vector<std::string> f = splitBars(From(line, 3));
    TGroupItem item;
    item.Caption = f[0];
    for (std::size_t k = 1; k < f.size(); ++k) {
        std::string name = trimBlanks(f[k]);
        // A leading '_' inverts the name, so "Pump|A|_B" gives groups A and B with ShowWhenOn true
        // and false.
        const bool inverted = !name.empty() && name[0] == '_';
        if (inverted)
            name.erase(0, 1);
        // Empty fields (a trailing bar, a lone "_") name no group.
        if (name.empty())
            continue;
        // More than MaxItemGroups names, or a name longer than MaxItemGroupName, rejects the whole
        // line.
        if (name.size() > MaxItemGroupName || item.GroupNames.size() == MaxItemGroups)
            return std::nullopt;
        item.GroupNames.push_back(name);
        item.ShowWhenOn.push_back(!inverted);
    }
    return item;
}

// ---- list files -----------------------------------------------------------------

std::optional<std::string> GetListColumn(std::string_view row, int col)
{
    // A view of the rest of the row, and only up to the comma searched for
    // a tab: a column costs what it holds, not the row after it.
    std::string_view rest = row;
    bool more = true;
    // A column count of 0 or less runs no step and gives none. Each step trims blanks, and a
    // column ends at the comma or at a tab before it. In "1, Water\t4.18, x" column 2 is "Water"
    // and column 3 is "4.18".
    for (int k = 1; k <= col; ++k) {
        if (!more)
            return std::nullopt;
        const std::size_t first = rest.find_first_not_of(' ');
        rest = first == std::string_view::npos ? std::string_view() : rest.substr(first);
        rest = rest.substr(0, rest.find_last_not_of(' ') + 1);
        const std::size_t comma = rest.find(',');
        // With no comma left the trimmed rest is the last column, so "a," has an empty column 2
        // and no column 3.
        if (comma == std::string_view::npos) {
            more = false;
            if (k == col)
                return std::string(rest);
            continue;
        }
        const std::size_t tab = rest.substr(0, comma).find('\t');
        const std::size_t sep = tab < comma ? tab : comma;
        if (k == col)
            return std::string(rest.substr(0, sep));
        rest.remove_prefix(sep + 1);
    }
    return std::nullopt;
}

std::optional<TListFile> ParseListFile(std::string_view bytes)
{
    // A line at a time, each row made once: no list of every line first.
    std::size_t pos = 0;
    std::string_view first;
    if (!nextLine(bytes, pos, first, kShortStrMax))
        return std::nullopt;
    std::size_t i = first.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    std::size_t end = i;
    if (end < first.size() && (first[end] == '-' || first[end] == '+'))
        ++end;
    while (end < first.size() && isDigitAscii(first[end]))
        ++end;
    const bool negative = first[i] == '-';
    // Counts beyond the file are cut at its end anyway, and no file holds
    // more lines than bytes.
    std::size_t count = 0;
    bool digits = false;
    for (std::size_t k = i; k < end; ++k)
        if (isDigitAscii(first[k])) {
            digits = true;
            count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(first[k] - '0'), bytes.size());
        }
    // A negative count is no count of rows.
    if (!digits || (negative && count != 0))
        return std::nullopt;
    TListFile file;
    if (negative)
        return file;
    // A file shorter than its count gives fewer rows, without an error.
    for (std::string_view line; file.Rows.size() < count && nextLine(bytes, pos, line, kShortStrMax);)
        file.Rows.emplace_back(line);
    file.Rows.shrink_to_fit();
    return file;
}

TListMatch LookupListRow(const TListFile& file, int keyCol, int resultCol,
                         std::string_view keyText, long double keyNumber)
{
    // A deck's number matches its row however either is written
    // (2.8000E+0001 is 28).
    const std::optional<long double> textAsNumber = ParseReal(keyText);
    const std::string keyUpper = upperAscii(keyText);
    for (std::size_t r = 0; r < file.Rows.size(); ++r) {
        const std::optional<std::string> key = GetListColumn(file.Rows[r], keyCol);
        if (!key)
            continue;
        // A row's text is read as a number only where a number decides.
        const bool match = keyText.empty() ? ParseReal(*key) == std::optional<long double>(keyNumber)
                                           : upperAscii(*key) == keyUpper ||
                                                 (textAsNumber && ParseReal(*key) == textAsNumber);
        if (match)
            return {true, GetListColumn(file.Rows[r], resultCol).value_or(std::string()), static_cast<int>(r)};
    }
    return {};
}

} // namespace mvx::forms
