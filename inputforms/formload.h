// Opening a form as the window does it: read the file, lay it out, run the
// post-load pass.  The window shows the messages in order, and shows the
// form unless the status is Failed.
#pragma once

#include "inputforms/formlayout.h"
#include "inputforms/formreader.h"

namespace mvx::forms {

TReadResult ReadForm(const std::string& name, TFormDocument& doc, TFormFiles& files,
                     TFormMetrics& metrics, int unitSystem, TReadProgress* progress = nullptr);

// The same from the file's bytes.
TReadResult ReadFormBytes(std::string_view bytes, const std::string& name, TFormDocument& doc,
                          TFormFiles& files, TFormMetrics& metrics, int unitSystem,
                          TReadProgress* progress = nullptr);

} // namespace mvx::forms
