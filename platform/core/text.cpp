/*
 * ASCII-only case mapping and blank trimming: the string overloads copy their input and map each
 * byte through the char versions, and both trims start from leftTrimmed, which drops the leading
 * spaces.
 */
#include "platform/core/text.h"

namespace mvx {

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

bool isDigitAscii(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterAscii(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

namespace {

std::string_view leftTrimmed(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

} // namespace

std::string trimLeft(std::string_view s)
{
    return std::string(leftTrimmed(s));
}

std::string trimBlanks(std::string_view s)
{
    s = leftTrimmed(s);
    // On an empty or all-blank input the view is empty, find_last_not_of gives npos and npos + 1
    // wraps to 0, so the result is empty; "  ab  " gives "ab".
    return std::string(s.substr(0, s.find_last_not_of(' ') + 1));
}

} // namespace mvx
