// The constants a deck or an input-form file declares: every CONSTANTS
// block, each constant with a description and a units text.  In a file the
// builder wrote, a unit banner stands before each unit's constants and a
// description line ("*|" label | primary unit | ...) follows each
// constant; in a plain deck every constant is "No description available"
// under the label of the unit above it.
//
// The parametric tables offer these constants as their columns:
//
//     DeckConstants = ReadDeckConstants(deckName);
//     if (!DeckConstants) ... the file has no CONSTANTS statement
//
// No widgets; called on the user-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputforms/builderitems.h"

namespace mvx::forms {

// The constants of the file (read as it stands: an encoded form yields
// none), in file order; none when it held no CONSTANTS statement or could
// not be opened.  Name: upper case, a repeated name numbered (A, A1, A2);
// Units: "[" primary unit "]", empty, or the label of the unit above;
// Value: the text after "=" as written, "?" when empty.
std::optional<std::vector<TConstItem>> ReadDeckConstants(const std::string& FileName);

// The same from the file's lines, or from its bytes (lines cut at 255).
std::optional<std::vector<TConstItem>> ReadConstantLines(const std::vector<std::string>& Lines);
std::optional<std::vector<TConstItem>> ReadConstantBytes(std::string_view Bytes);

// A "*|" line that describes the deck line before it.
bool IsFormValueLine(const std::string& Line);

} // namespace mvx::forms
