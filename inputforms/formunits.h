// Number fields and change tracking without widgets: the check a field
// gets when it is left, the switch between the two unit systems, and the
// marks that tell whether a form differs from its file.  The window calls
// these and shows what they return.
#pragma once

#include <string>

#include "inputforms/formmodel.h"

namespace mvx::forms {

// The text a number field shows for its value in `unitSystem`.
std::string NumberFieldText(const TFormElement& e, int unitSystem);

// Gives the fields of a form just read and laid out in `unitSystem` their
// texts, with every mark clear.
void InitFields(TFormDocument& doc, int unitSystem);

// What leaving a field shows: nothing when it passes, otherwise an error
// box (OK) with this text after a beep; the field then keeps the focus
// with its whole text selected.
struct TFieldCheck {
    bool ok = true;
    std::string Message;
    bool Beep = true;
};
// Number fields check their text against the limits; a free-text field is
// refused when its text holds "|", which would split its line on reading.
TFieldCheck CheckField(const TFormElement& e, int unitSystem);
// A file chosen for an ASSIGN line: a blank would end the name there.
TFieldCheck CheckAssignFileName(const std::string& name);
// A file chosen in a dialog (the file system's UTF-8) as the form writes
// it: Windows-1252 text.  A name the code page cannot hold is refused.
struct TChosenName {
    TFieldCheck Check;
    std::string Text;  // the name in the form's text when Check passes
};
TChosenName ChosenFileName(const std::string& fileSystemName);

// Shows every number field in unit system `to` instead of `from`.  A field
// the user typed into is taken from its text first; any other keeps its
// stored value, so switching back and forth never drifts.  Returns how
// many fields held no number (each a beep).
int ConvertUnits(TFormDocument& doc, int from, int to);

// The form differs from its file.
bool DCKChanged(const TFormDocument& doc);
// Clears every change mark (after a save).
void ClearModify(TFormDocument& doc);

} // namespace mvx::forms
