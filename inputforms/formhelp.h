// Element help without its dialog: the help file of a form, the section of
// a help number, reflowed as the dialog shows it, and the dialog's caption.
#pragma once

#include <string>
#include <string_view>

#include "inputforms/formmodel.h"

namespace mvx::forms {

// The form's file name cut before its first "." and ".HLP".
std::string HelpFileName(const std::string& formFile);

// The section of help number `topic` in a help file's bytes: the lines
// after the line ".TOPIC=<topic>" (any case, blanks allowed around "=") up
// to the next ".TOPIC" line, joined into paragraphs: a line break becomes
// one blank, except before a line that begins with a blank or is empty.
// "Help is not available for this topic" when no line names the topic.
std::string HelpSection(std::string_view bytes, int topic);

// What the help dialog of form `formFile` shows for help number `topic`
// (0 or less: no help), read from the help file on disk.
std::string HelpText(const std::string& formFile, int topic);

// The dialog's caption: the label of the first element with that help
// number, "Dialog" when none has it.
std::string HelpCaption(const TFormDocument& doc, int topic);

} // namespace mvx::forms
