// An encoded table as the bytes a test writes to a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::string Bytes(const std::vector<std::uint8_t>& b)
{
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}
