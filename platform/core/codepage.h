// Windows-1252 bytes <-> UTF-8, for display only; the logic keeps bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mvx {

std::string cp1252ToUtf8(std::string_view bytes);
// Characters that Windows-1252 cannot hold become "?".
std::string utf8ToCp1252(std::string_view utf8);
// The same, but none when a character cannot be held or the text is not
// well-formed: a name bound for a text file is refused rather than changed.
std::optional<std::string> utf8ToCp1252Exact(std::string_view utf8);
// Well-formed UTF-8 (ASCII included).
bool isUtf8(std::string_view bytes);

} // namespace mvx
