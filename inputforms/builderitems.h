// The items the input-form builder and the deck constants reader keep what
// they read in: words and whole lines, descriptions of a component type's
// parameters and inputs, named constants, and the units of a deck; and the
// short-string text helpers they share.  No widgets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mvx::forms {

// Width of the description column of a written description line;
// descriptions are cut to DescWidth - 3 characters.
inline constexpr std::int32_t DescWidth = 43;
inline constexpr std::string_view SpaceStr = " ";
inline constexpr std::uint16_t ValuesPerLine = 10;
inline constexpr std::string_view FormLinePrefix = "*|";
inline constexpr std::string_view FieldSeparator = "|";

// One word of a line, one value of a statement, or one whole line.  A value
// of a unit is editable when it may become a field of the form.
struct TWordItem {
    std::string Name;
    bool editable = false;

    static TWordItem Init(std::string_view Text) { return TWordItem{std::string(Text), false}; }
    // The word and one blank, without ending the line.
    void Write(std::string& line) const;
};

// One description of a parameter or an input, or the base of a constant.
struct TDescItem {
    std::string Name;
    std::string Units;
    std::string Desc;
    bool Selected = true;

    // Blanks around the name go, the name is upper-cased; leading blanks
    // of description and units go; the description is cut to 40.
    static TDescItem Init(std::string_view Name, std::string_view Desc, std::string_view Units);
    const std::string& GetDesc() const { return Desc; }
};

// One named constant: of a deck (ReadDeckConstants), or of the builder's ConstList.
struct TConstItem : TDescItem {
    std::string Value;     // "?" when made from an empty text
    std::int32_t Count = 0;  // repeat number of the name

    static TConstItem Init(std::string_view Name, std::string_view Desc, std::string_view Units,
                           std::string_view Value, std::int32_t Count);
    // NAME=VALUE, and when selected its description line.
    void Write(std::vector<std::string>& out) const;
};

// One UNIT statement of a deck with everything the builder keeps of it.
struct TUnitItem {
    std::string UnitLine;  // upper-cased
    std::string Title;     // the row of the dialog's unit list
    bool NoData = false;   // written back as read, without descriptions
    std::int32_t ParamCount = 0;
    std::int32_t InputCount = 0;
    std::int32_t TypeNo = 0;
    std::int32_t WriteParamCount = 0;
    std::int32_t WriteInputCount = 0;
    std::int32_t ParamConstFirst = 0, ParamConstEnd = 0;
    std::int32_t InputConstFirst = 0, InputConstEnd = 0;
    std::vector<TWordItem> ParamValues;
    std::vector<TWordItem> InputConnections;
    std::vector<TWordItem> DerivValues;
    std::optional<std::string> TraceLine;
    // The online plotter's axis titles, kept with their unit.
    std::optional<std::string> titlesLine;
    std::uint16_t DerivCount = 0;
    // The unit's lines after its UNIT line, as read: a unit without data is
    // written back from them.
    std::vector<std::string> rawLines;
    // Comment and blank lines among the unit's statements, each kept after
    // the statement (or the UNIT line) it followed, at the value it
    // followed.
    struct TComment {
        char statement = 'U';   // U(NIT), P(ARAMETERS), I(NPUTS), D(ERIVATIVES), T(RACE), L (TITLES)
        std::size_t At = 0;     // values of that statement read before it
        std::string Line;
    };
    std::vector<TComment> comments;
    // How many of the builder's other lines stand before the unit.
    std::size_t linePos = 0;
    std::vector<TWordItem> InitValues;
    std::vector<TDescItem> InputDescs;
    std::vector<TDescItem> ParamDescs;

    // Turns the chosen values into constants appended to ConstList.
    void MakeConstants(std::vector<TConstItem>& ConstList);
    // The unit's lines of the generated form; its constants are those of
    // ConstList that MakeConstants made.
    void Write(const std::vector<TConstItem>& ConstList, std::vector<std::string>& out) const;
};

// A message of the build, shown as an error with an OK button in the order
// the build gave it.
struct TBuildMessage {
    std::string Text;
    bool Beep = false;
    bool operator==(const TBuildMessage&) const = default;
};

// ---- text helpers ---------------------------------------------------------------

// Format with its "%d" replaced in turn by the arguments; cut to 255.
std::string SubstIntArgs(std::string_view Format, const std::array<std::int32_t, 10>& Args);
std::string SubstIntArgs(std::string_view Format, std::int32_t A, std::int32_t B);
// The one form names are compared in: upper case, blanks and tabs around
// removed.
std::string NormalName(std::string_view Name);
// Words of a deck are separated by blanks or tabs.
bool IsDeckBlank(char c);
// Without its leading (and trailing) blanks and tabs.
std::string TrimDeckLeft(std::string_view Text);
std::string TrimDeck(std::string_view Text);
// A deck line as the user reads it: its tabs shown as blanks.
std::string TabsAsBlanks(std::string_view Text);
// A name the kernel defines a constant by (a letter, then letters, digits
// and "_") made from a name of a component-information file: upper case,
// every run of other characters one "_" (none at either end), "C" before
// one that would begin with a digit or "_".  Empty when the name holds no
// letter or digit.  Not cut, and it may be a reserved word.
std::string ConstNameFor(std::string_view Name);
// A word of the deck language no constant may be named: TIME, INF, PI,
// the function names and the statement keywords (upper case).
bool IsReservedWord(std::string_view UpperName);
// The names of a list in NormalName form, indexed once: a lookup costs
// the same however long the list.
class TNameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    TNameIndex() = default;
    template <class List>
    explicit TNameIndex(const List& Items)
    {
        for (std::size_t i = 0; i < Items.size(); ++i)
            Add(Items[i].Name, i);
    }
    // Position of the first item of that name, or npos.
    std::size_t Find(std::string_view Name) const;
    bool has(std::string_view Name) const { return Find(Name) != npos; }
    // A name already indexed keeps its first position.
    void Add(std::string_view Name, std::size_t Pos);

private:
    std::unordered_map<std::string, std::size_t> pos_;
};
// Appends a constant to List, a repeated name numbered in decimal (the
// second A is A1, the third A2; the first A counts its repeats).
void AddNumberedConst(std::vector<TConstItem>& List, TNameIndex& Index, std::string Name, std::string_view Desc,
                      std::string_view Units, std::string_view Value);
// The first item whose name matches Name (compared in NormalName form).
template <class List>
auto FindItem(std::string_view Name, List& Items) -> decltype(&*Items.begin())
{
    const std::string key = NormalName(Name);
    for (auto& i : Items)
        if (NormalName(i.Name) == key)
            return &i;
    return nullptr;
}
// Words separated by blanks or tabs, as the kernel reads them.
std::vector<TWordItem> SplitWords(std::string_view Text);
// The leading integer of word N (from 1) of Text; 0 when the word is
// missing or starts with no digit.  Values beyond 32 bits saturate.
std::int32_t WordAsInt(std::string_view Text, int N);
// Word N (from 1) of Text, empty when missing.
std::string NthWord(std::string_view Text, int N);
// A word that parses completely as a real number.
bool IsNumberWord(std::string_view Word);
// The lines of a text file the builder reads (cut at `cut`); none when it
// cannot be read, with the I/O result code of the open.
std::optional<std::vector<std::string>> ReadBuilderFile(const std::string& FileName, int& Code,
                                                        std::size_t cut = 255);
// The same lines from the file's bytes.
std::vector<std::string> BuilderLines(std::string_view Bytes, std::size_t cut = 255);
// A line list entry: an empty line is kept as one blank.
void AddLine(std::vector<std::string>& List, std::string_view Line);

} // namespace mvx::forms
