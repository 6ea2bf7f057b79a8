/*
 * Number fields store their value in primary units and show it in secondary units as (value +
 * AddValue) × MultValue, converting back by the inverse. InitFields gives a freshly read form its
 * texts and clears its marks. CheckField judges a field's text when the field is left.
 * ConvertUnits re-expresses every number field on a units switch, taking typed text into Value
 * first. The marks these functions share (editModified, valueEdited, Changed, SavedIndex) are what
 * DCKChanged reads and ClearModify resets after a save.
 */
#include "inputforms/formunits.h"

#include <algorithm>

#include "platform/core/codepage.h"
#include "shell/lib1.h"

namespace mvx::forms {

namespace {

// Secondary = (primary + add) x mult.
long double toSecondary(const TFormElement& e, long double primary)
{
    // With AddValue 2 and MultValue 10, a primary 3 shows as (3 + 2) × 10 = 50; toPrimary turns 50
    // back into 50 / 10 − 2 = 3.
    return (primary + e.AddValue) * e.MultValue;
}

long double toPrimary(const TFormElement& e, long double secondary)
{
    return secondary / e.MultValue - e.AddValue;
}

// Success is taken as ValReal leaving code at 0; x is meaningful only then.
bool numberOf(const std::string& text, long double& x)
{
    int code = 0;
    ValReal(text, x, code);
    return code == 0;
}

// A refused check always beeps before its box.
TFieldCheck refused(std::string message)
{
    return {false, std::move(message), true};
}

} // namespace

std::string NumberFieldText(const TFormElement& e, int unitSystem)
{
    // An element that holds no number shows the text it was read with, unchanged.
    if (!e.valueIsNumber)
        return e.valueText;
    return RealToStr(e.Fmt, e.shownValue(unitSystem));
}

void InitFields(TFormDocument& doc, int unitSystem)
{
    doc.UnitSystem = unitSystem;
    // Only number elements get a new text; all marks are cleared on every element, so DCKChanged
    // reports no change until the user edits.
    for (TFormElement& e : doc.Elements) {
        if (e.Kind == ekNumber)
            e.editText = NumberFieldText(e, unitSystem);
        e.editModified = false;
        e.valueEdited = false;
        e.Changed = false;
    }
}

TFieldCheck CheckField(const TFormElement& e, int unitSystem)
{
    // A text element without a field is never refused.
    if (e.Kind == ekText)
        return e.hasField && e.fieldText.find('|') != std::string::npos
                   ? refused("The text cannot hold the character |")
                   : TFieldCheck{};
    if (e.Kind != ekNumber)
        return {};
    const std::string& t = e.editText;
    long double x = 0;
    if (!numberOf(t, x))
        return refused(t.empty() ? "The input field is empty" : "Illegal character in input");
    long double lo = e.MinValue, hi = e.MaxValue;
    if (UnitSystemShown(unitSystem) == usSecondary) {
        // The limits in the units the field shows, as the message shows
        // them: what the message offers is accepted.
        long double a = 0, b = 0;
        // With MinValue 0, MaxValue 10, AddValue 0 and MultValue −1, the limits become 0 and −10,
        // so the order has to be restored below.
        numberOf(RealToStr(e.Fmt, toSecondary(e, e.MinValue)), a);
        numberOf(RealToStr(e.Fmt, toSecondary(e, e.MaxValue)), b);
        // lo = −10 and hi = 0 in that example.
        lo = std::min(a, b);
        hi = std::max(a, b);
    }
    if (x > hi || x < lo)
        return refused("This parameter must be >= " + RealToStr(e.Fmt, lo) + " and <= " + RealToStr(e.Fmt, hi));
    return {};
}

TFieldCheck CheckAssignFileName(const std::string& name)
{
    if (name.find(' ') != std::string::npos || name.find('\t') != std::string::npos)
        return refused("The file name " + name + " holds a blank, which the ASSIGN line cannot take.");
    return {};
}

TChosenName ChosenFileName(const std::string& fileSystemName)
{
    const std::optional<std::string> text = utf8ToCp1252Exact(fileSystemName);
    if (!text)
        return {refused("The file name " + fileSystemName +
                        " holds characters that the form's text cannot hold.  Choose another name."),
                {}};
    return {CheckAssignFileName(*text), *text};
}

int ConvertUnits(TFormDocument& doc, int from, int to)
{
    // Both systems show the same units, so the texts already fit; nothing is counted.
    if (UnitSystemShown(from) == UnitSystemShown(to))
        return 0;
    int notNumbers = 0;
    for (TFormElement& e : doc.Elements) {
        if (e.Kind != ekNumber)
            continue;
        // Typed text is read in the units of `from` and stored in primary units, so the new text
        // is computed from that value.
        if (e.editModified) {
            long double x = 0;
            if (numberOf(e.editText, x)) {
                e.Value = UnitSystemShown(from) == usSecondary ? toPrimary(e, x) : x;
                e.valueIsNumber = true;
                e.valueEdited = true;
            } else {
                ++notNumbers;
            }
        } else if (!e.valueIsNumber) {
            ++notNumbers;
        }
        e.editModified = false;
        // A field without a number keeps its text as it stands.
        if (e.valueIsNumber)
            e.editText = RealToStr(e.Fmt, e.shownValue(to));
        e.UnitsLabel.Caption = UnitSystemShown(to) == usPrimary ? e.Unit1 : e.Unit2;
    }
    doc.UnitSystem = to;
    return notNumbers;
}

bool DCKChanged(const TFormDocument& doc)
{
    if (doc.Modified)
        return true;
    for (const TFormElement& e : doc.Elements) {
        switch (e.Kind) {
        case ekText:
            if (e.hasField && e.editModified)
                return true;
            break;
        case ekNumber:
            // An edit a units switch took over still differs from the file.
            if (e.editModified || e.valueEdited)
                return true;
            break;
        case ekList:
            // A hidden list is never compared, whatever its index holds.
            if (e.Shown && e.itemIndex != e.SavedIndex)
                return true;
            break;
        case ekFile:
            if (e.Changed)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void ClearModify(TFormDocument& doc)
{
    for (TFormElement& e : doc.Elements) {
        e.editModified = false;
        e.valueEdited = false;
        e.Changed = false;
        // Taking the current index as saved is what makes DCKChanged see the list as unchanged
        // after a save.
        if (e.Kind == ekList && e.Shown)
            e.SavedIndex = e.itemIndex;
    }
    doc.Modified = false;
}

} // namespace mvx::forms
