// Windows-1252 bytes <-> UTF-8, for display only; the logic keeps bytes.
#pragma once

#include <string>
#include <string_view>

namespace mvx {

std::string cp1252ToUtf8(std::string_view bytes);
// Characters that Windows-1252 cannot hold become "?".
std::string utf8ToCp1252(std::string_view utf8);
// Well-formed UTF-8 (ASCII included).
bool isUtf8(std::string_view bytes);

} // namespace mvx
