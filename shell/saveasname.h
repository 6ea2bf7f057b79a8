// The name and file type a Save as dialog proposes, from the rows of
// filedispatch.h.
#pragma once

#include <string>

namespace mvx::ui {
struct FileDialogSpec;
}

// Save as proposes `name`: the dialog shows it, and the row of its extension
// sets the filter entry and the default extension (without a row the entry
// stays as it was).  Returns the kind that row gives an editor, 0 for none.
int ProposeSaveAsName(mvx::ui::FileDialogSpec& dialog, const std::string& name);
