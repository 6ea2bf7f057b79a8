// The original filter strings ("Desc|*.X|Desc2|*.Y;*.Z") for Qt's file
// dialog, matching without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mvx::ui {

struct FilterEntry {
    std::string description;
    std::vector<std::string> patterns;   // as given: "*.DCK"
};

std::vector<FilterEntry> parseFilter(std::string_view filter);
// "*.DCK" -> "*.[dD][cC][kK]": Qt's name filters are case-sensitive here.
std::string caseInsensitivePattern(std::string_view pattern);
// One name filter per entry as the dialog lists it, with the patterns the
// user knows: "MORVEX files (*.DCK)".
std::vector<std::string> qtNameFilters(const std::vector<FilterEntry>& entries);
// The wildcards the dialog's list is filtered with: "*.[dD][cC][kK]".
std::vector<std::string> qtMatchPatterns(const FilterEntry& entry);
// Whether the file name matches the entry's patterns, ignoring case.
bool filterMatches(const FilterEntry& entry, std::string_view fileName);
// Appends the default extension when the name has none.
std::string applyDefaultExt(std::string_view fileName, std::string_view defaultExt);

} // namespace mvx::ui
