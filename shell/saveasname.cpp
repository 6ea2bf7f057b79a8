/*
 * Fills a Save as dialog spec from a proposed name: the upper-cased extension picks a SaveAsRow,
 * and a row with filter index 0 changes only the name and clears the default extension.
 */
#include "shell/saveasname.h"

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "shell/filedispatch.h"

int ProposeSaveAsName(mvx::ui::FileDialogSpec& dialog, const std::string& name)
{
    dialog.fileName = name;
    dialog.defaultExt.clear();
    const SaveAsRow row = SaveAsRowFor(mvx::upperExtension(name));
    if (row.filterIndex == 0)
        return 0;
    dialog.filterIndex = row.filterIndex;
    dialog.defaultExt = row.defaultExt;
    return row.editorKind;
}
