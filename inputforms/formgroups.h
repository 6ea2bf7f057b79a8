// Showing and hiding groups from the items of check-box and radio groups,
// moving the later elements, and the start state after reading.  The
// window calls these from its click handlers and then moves its controls
// to the document's geometry.
#pragma once

#include <string_view>
#include <vector>

#include "inputforms/formmodel.h"
#include "inputforms/formreader.h"

namespace mvx::forms {

// Shows or hides the group of that name (case ignored) and moves every
// later top-level element by its height.
void ShowGroup(TFormDocument& doc, std::string_view name, bool show);

// Item `item` of the check-box group at `element` has changed its Checked.
void CheckBoxClicked(TFormDocument& doc, int element, int item);
// Item `item` of the radio group at `element` has become the chosen one.
void RadioButtonClicked(TFormDocument& doc, int element, int item);

// Sets a check box as a click would: its handler runs when the state changes.
void SetItemChecked(TFormDocument& doc, int element, int item, bool checked);
// Chooses a radio item as a click would (its Checked set, the others'
// cleared, its handler run).
void ChooseRadioItem(TFormDocument& doc, int element, int item);

// After a complete reading: aligns the link buttons at the right, gives
// every group the widest width, and sets the items' start states from the
// saved visibility of their groups.  Reports names of undefined groups.
// The document is unmodified afterwards.
std::vector<TFormMessage> PostLoadPass(TFormDocument& doc);

} // namespace mvx::forms
