// The document of an input form as plain data: its elements in file order,
// the values read from the deck lines, the groups and the geometry the
// layout gives every control.  The form window binds its controls to this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/reals.h"
#include "shell/unitsystem.h"

namespace mvx::forms {

enum TElementKind : std::uint8_t {
    ekText = 0,
    ekNumber = 1,
    ekList = 2,
    ekFile = 3,
    ekPicture = 4,
    ekGroup = 5,
    ekCheckGroup = 6,
    ekRadioGroup = 7,
    ekLinkPicture = 8,
};

enum TFontStyleBits : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
enum TAlign : std::uint8_t { alLeft = 0, alRight = 1, alCenter = 2 };
// Pictures number their alignment differently.
enum TPictureAlign : std::uint8_t { paLeft = 0, paCenter = 1, paRight = 2 };

struct TRgb {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TRgb&) const = default;
};

// One of the three font classes of a form.
struct TFontClass {
    std::string Name = "Arial";
    int Size = 10;
    std::uint8_t Style = 0;
    TRgb Color;
    std::uint8_t Align = alLeft;
    bool operator==(const TFontClass&) const = default;
};

// The settings the commands change; each element keeps the ones in force
// where it stood.
struct TFormStyle {
    std::array<TFontClass, 3> Fonts{TFontClass{"Arial", 10, fsBold, {255, 0, 0}, alLeft},
                                    TFontClass{"Arial", 10, 0, {0, 0, 0}, alLeft},
                                    TFontClass{"Arial", 10, 0, {0, 0, 255}, alLeft}};
    std::array<int, 4> Tabs{0, -999, -999, -999};
    const TFontClass& Font(int cls) const { return Fonts[static_cast<std::size_t>(cls - 1)]; }
    bool operator==(const TFormStyle&) const = default;
};

// The font the window measures its line height and character width in.
inline const TFontClass WindowFont{"Arial", 10, 0, {0, 0, 0}, alLeft};

struct TRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TRect&) const = default;
};

// A label of the layout; `Placed` is false only for hidden list elements.
struct TLabelBox {
    std::string Caption;
    TRect rect;
    bool Placed = false;
    std::uint8_t Align = alLeft;
    bool operator==(const TLabelBox&) const = default;
};

// An item of a check-box or radio group.
struct TGroupItem {
    std::string Caption;
    std::vector<std::string> GroupNames;
    std::vector<bool> ShowWhenOn;
    bool Checked = true;
    TRect rect;
    bool operator==(const TGroupItem&) const = default;
};

struct TFormElement {
    TElementKind Kind = ekText;
    int LineNo = 0;        // the line the writer regenerates or finds the element by
    std::string DeckLine;  // value elements: the deck line as read
    std::string DescLine;  // the element line as read
    TFormStyle Style;      // the settings in force where the element stood
    int HelpNo = 0;
    bool InGroup = false;
    int groupIndex = -1;   // index of the group element it lies in (its own for kinds 5 to 7)

    TLabelBox Descriptor;
    TLabelBox UnitsLabel;  // number elements only
    TRect Control;         // edit, list, file field or picture
    bool hasControl = false;

    std::string VarName;  // the deck line before "=", whole, or the word ASSIGN
    std::string Unit1, Unit2;

    // Number elements.
    long double Value = 0;
    bool valueIsNumber = true;  // false: the deck value is not a number; valueText shows it
    std::string valueText;
    long double MinValue = 0, MaxValue = 0, AddValue = 0, MultValue = 1;
    TRealFmt Fmt;

    // Text lines with a free-text field.
    bool hasField = false;
    std::string fieldText;
    int maxLength = 0;  // 0: no limit

    // List elements.
    bool Shown = false;
    std::string ListFile;     // as the form names it
    std::string listPath;     // where it was found
    int ShowCol = 0, ValueCol = 0;
    bool IsAssign = false;
    std::string ListValue;
    int UnitNo = 0;           // list (ASSIGN) and file elements
    int SavedIndex = 0;       // the chosen row at the last read or save, -1 none
    std::vector<std::string> listItems;

    // File elements.
    std::string FileName;

    // Pictures.
    std::string PictureText;  // bitmap file name or the quoted text
    std::string picturePath;  // the bitmap found; empty for a quoted text
    bool isQuoted = false;
    std::string Argument;     // link argument and tooltip
    std::uint8_t pictureAlign = paCenter;
    int LinkNo = 0;           // pictures: 0 unlinked
    int Height = 0;           // the picture's height

    // Link button of a number or list element.
    bool hasButton = false;
    int buttonLinkNo = 0;
    std::string buttonArgument;
    TRect Button;

    // Groups, check-box groups, radio groups.
    std::string GroupName;
    std::string Caption;
    bool ShownWhenSaved = true;
    bool closed = false;      // groups: its close line was read
    std::string BeforeCmd, AfterCmd;
    std::vector<TGroupItem> Items;
    TRect box;
    bool Visible = true;

    // What the fields hold now and their change marks.  The window keeps
    // them current as the user types and chooses; the units switch, the
    // change tracking and the writer work on them.
    std::string editText;       // number fields: the text shown
    bool editModified = false;  // number and free-text fields: typed into since the last read, save or units switch
    bool valueEdited = false;   // number fields: an edit a units switch took into Value, not yet saved
    int itemIndex = -1;         // shown list fields: the chosen row, -1 none
    std::string deckValue;      // list elements: the value as read from the deck
    bool Changed = false;       // file fields: the file dialog was used

    bool operator==(const TFormElement&) const = default;
    // The number a number field shows: values are kept in primary units,
    // secondary = (primary + add) x mult.
    long double shownValue(int unitSystem) const
    {
        return UnitSystemShown(unitSystem) == usPrimary ? Value : (Value + AddValue) * MultValue;
    }
    bool isGroupKind() const { return Kind == ekGroup || Kind == ekCheckGroup || Kind == ekRadioGroup; }
};

struct TFormDocument {
    std::string FileName;
    // The file's lines as read (decoded, whole): what the writer copies,
    // so that the form can be saved whatever becomes of its file.
    std::vector<std::string> sourceLines;
    std::vector<TFormElement> Elements;
    std::string BeforeCommand, AfterCommand;
    bool hasBackground = false;
    TRgb Background{255, 255, 255};
    TFormStyle Style;  // the settings after the last line
    int MaxWidth = -1;
    bool Modified = false;
    // Layout quantities of the window font.
    int LineHeight = 0;
    int CharWidth = 0;
    // The unit system the number fields show (UnitSystemShown).
    int UnitSystem = 1;
};

} // namespace mvx::forms
