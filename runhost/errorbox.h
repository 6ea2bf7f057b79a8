// The run host's error boxes.
#pragma once

#include "platform/ui/dialogs.h"

#include <cstdint>
#include <string>

class QWidget;

namespace runhost {

// A message box with a caption of its own (the standard ones of messageDlg
// do not fit the run host's boxes); returns the modal result.
int showCaptionedBox(const std::string& caption, const std::string& text, mvx::ui::MsgType type, unsigned buttons,
                     QWidget* owner);

// No display to show a box on (the offscreen platform, as a headless run
// uses it) and no dialog script to answer it: nobody could close a box.
bool withoutDisplay();

// An error box with its own caption and an OK button; without a display
// the caption and text go to standard error instead.
void showErrorBox(const std::string& caption, const std::string& text, QWidget* owner);

// Status 0: returns false at once.  Otherwise shows the kernel's error box
// (errortext.h) with the texts of `catalogue`, and the reason of the system
// error number the kernel gave, and returns true: the run host then ends
// with code 1.
bool ReportRunError(QWidget* owner, std::int32_t status, const std::string& catalogue, int systemError = 0);

} // namespace runhost
