// The run host's error boxes.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace runhost {

// An error box with its own caption and an OK button.
void showErrorBox(const std::string& caption, const std::string& text, QWidget* owner);

// Status 0: returns false at once.  Otherwise shows the kernel's error box
// (errortext.h, catalogue err.txt in the working directory) and returns true:
// the run host then ends with code 1.
bool ReportRunError(QWidget* owner, std::int32_t status);

} // namespace runhost
