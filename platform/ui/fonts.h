// The faces the system names (its fixed-pitch printing face, Arial, MS Sans
// Serif, ...) are not installed here.  They are mapped once, at start-up,
// through Qt's font substitution table to installed faces of the same pitch
// and metrics, so every window, printout and drawing that asks for them by
// name gets a face that lays out like the original.
#pragma once

#include <string>
#include <vector>

namespace mvx::ui {

struct FontSubstitute {
    const char* face;                        // as the system names it
    std::vector<const char*> replacements;   // installed faces, best first
};

// The table: every face the system names, with its replacements.
const std::vector<FontSubstitute>& fontSubstitutes();

// Enters the table into Qt's substitution table.  Call once, after the
// application object exists and before the first window; further calls
// change nothing.
void installFontSubstitutes();

} // namespace mvx::ui
