// The input-form file format, one grammar for the reader, the writer and
// the builder: how a line is recognised, the fields of every command and
// element line, the line encoding of encoded files, and list files.
// Everything works on the file's bytes (Windows-1252).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/formlines.h"
#include "platform/core/text.h"
#include "inputforms/formmodel.h"

namespace mvx::forms {

// ---- small text rules of the format -------------------------------------

// A real as the format writes it: "." decimal point, leading blanks
// allowed, a trailing "." allowed; nothing else around it.
std::optional<long double> ParseReal(std::string_view s);
// A decimal integer that fits 32 bits, leading blanks allowed.
std::optional<int> ParseInt(std::string_view s);
// Characters from the 1-based position `pos` on (empty past the end).
std::string From(std::string_view s, std::size_t pos);

// ---- recognition ----------------------------------------------------------

enum class TLineKind {
    Deck,
    CheckGroupOpen,
    RadioGroupOpen,
    GroupOpen,
    GroupClose,
    FontCmd,
    TabCmd,
    AlignCmd,
    SizeCmd,
    StyleCmd,
    ColorCmd,
    AppLinkPicture,
    Picture,
    TextLine,
    PageCmd,
    FileElement,
    ListElement,
    NumberElement,
};

inline constexpr std::string_view HiddenPrefix = "*|#";

// Removes the hidden-line prefix; true when the line had it.
bool StripHiddenPrefix(std::string& line);
// The kind of a line whose hidden-line prefix has been removed.
TLineKind RecognizeLine(std::string_view line);

// ---- commands -------------------------------------------------------------

inline constexpr std::array<std::string_view, 14> ColorNames{
    "BLACK", "RED", "BLUE", "GREEN", "GRAY", "PURPLE", "AQUA",
    "YELLOW", "SILVER", "NAVY", "FUCHSIA", "LIME", "WHITE", "DEF"};
inline constexpr std::array<TRgb, 14> ColorValues{
    TRgb{0, 0, 0}, TRgb{255, 0, 0}, TRgb{0, 0, 255}, TRgb{0, 128, 0}, TRgb{128, 128, 128},
    TRgb{128, 0, 128}, TRgb{0, 255, 255}, TRgb{255, 255, 0}, TRgb{192, 192, 192},
    TRgb{0, 0, 128}, TRgb{255, 0, 255}, TRgb{0, 255, 0}, TRgb{255, 255, 255},
    TRgb{255, 255, 255}};

// The first colour (in table order) whose name the text contains.
std::optional<TRgb> FindColor(std::string_view upperText);

enum class TCommandResult { Ok, InputError, UnknownColor };

// Applies a font, tab, alignment, size, style or colour command.
TCommandResult ApplyCommand(TLineKind kind, std::string_view line, TFormStyle& style);

struct TPageCommand {
    enum Kind { Background, Before, After, None } Which = None;
    std::optional<TRgb> Color;  // Background: none when no name was found
    std::string Command;        // Before, After
};
TPageCommand ParsePageCommand(std::string_view line);

// ---- element lines ----------------------------------------------------------

struct TLinkTail {
    int LinkNo = 0;  // 0: no link
    std::string Argument;
};
TLinkTail ParseLinkTail(std::string_view tail);

struct TNumberLine {
    std::string Label, Unit1, Unit2;
    long double Add = 0, Mult = 1, Min = 0, Max = 0;
    TRealFmt Fmt;
    int HelpNo = 0;
    TLinkTail Link;
};
std::optional<TNumberLine> ParseNumberLine(std::string_view line);

struct TListLine {
    std::string Label, ListFile;
    int ShowCol = 0, ValueCol = 0, HelpNo = 0;
    TLinkTail Link;
};
std::optional<TListLine> ParseListLine(std::string_view line);

struct TFileLine {
    std::string Label;
    int HelpNo = 0;
};
std::optional<TFileLine> ParseFileLine(std::string_view line);

struct TTextLine {
    std::string Label;
    std::string Whole;  // the text after "*|*"
    bool hasField = false;
    std::string widthText;  // the field's text before its help part is split off
    std::string fieldText;
    int HelpNo = 0;
};
std::optional<TTextLine> ParseTextLine(std::string_view line);

// Deck lines of value elements.
struct TAssignLine {
    std::string VarName, FileName;
    int UnitNo = 0;
};
// NAME=value: the name (whole, as written) and the value, trimmed; none
// without "=".
std::optional<std::pair<std::string, std::string>> ParseNameValue(std::string_view deckLine);
// ASSIGN file unit.
std::optional<TAssignLine> ParseAssignLine(std::string_view deckLine);

struct TPictureLine {
    bool linked = false;
    int LinkNo = 0;
    bool quoted = false;
    bool missingQuote = false;
    std::string Text;  // the quoted text or the file name
    std::string Argument;
    std::uint8_t Align = paCenter;
};
TPictureLine ParsePictureLine(std::string_view line, bool linked);

// Head of a group, check-box group or radio group: name [| caption].
struct TGroupHead {
    std::string Name, Caption;
};
TGroupHead ParseGroupHead(std::string_view line);

inline constexpr std::size_t MaxItemGroups = 10;
inline constexpr std::size_t MaxItemGroupName = 60;
// An item line "*|" caption | names...; none when it has too many names or
// a name over 60 characters.
std::optional<TGroupItem> ParseItemLine(std::string_view line);

// ---- list files ---------------------------------------------------------------

// Column `col` (from 1) of a row; none when the row has fewer columns.
std::optional<std::string> GetListColumn(std::string_view row, int col);

struct TListFile {
    std::vector<std::string> Rows;
};
// Line 1 gives the number of rows; reading stops at the end of the file.
// None when line 1 holds no count, or a negative one.
std::optional<TListFile> ParseListFile(std::string_view bytes);

struct TListMatch {
    bool found = false;
    std::string result = "not found";
    int rowIndex = 0;
};
// The first row whose key column equals the key text without regard to
// case, or holds the same number; an empty key text matches the column's
// number against keyNumber.
TListMatch LookupListRow(const TListFile& file, int keyCol, int resultCol,
                         std::string_view keyText, long double keyNumber);

} // namespace mvx::forms
