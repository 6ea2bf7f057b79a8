// Case and blanks of the system's texts: ASCII letters only, whatever the
// locale.  Bytes from 0x80 on (Windows-1252 letters, UTF-8 in file names)
// are never changed.
#pragma once

#include <string>
#include <string_view>

namespace mvx {

char upperAscii(char c);
std::string upperAscii(std::string_view s);
char lowerAscii(char c);
std::string lowerAscii(std::string_view s);
// '0' to '9' only.
bool isDigitAscii(char c);
// 'A' to 'Z' and 'a' to 'z' only.
bool isLetterAscii(char c);

// Without its leading blanks (' ' only).
std::string trimLeft(std::string_view s);
// Without its leading and trailing blanks.
std::string trimBlanks(std::string_view s);

} // namespace mvx
