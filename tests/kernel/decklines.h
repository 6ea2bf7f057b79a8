// Lines of a deck, joined with CR LF as the shell writes them.
#pragma once

#include <initializer_list>
#include <string>

inline std::string deck(std::initializer_list<std::string> lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}
