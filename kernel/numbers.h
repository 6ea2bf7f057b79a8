// Numbers of decks and output files, always with "." as decimal point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/text.h"

namespace mvx::kernel {

// What "inf" and "-inf" stand for in decks.
constexpr double kInfinity = 1e99;

// A whole deck number: optional sign, digits with an optional "." and
// fraction, optional exponent; or INF / -INF in any case.  Nothing else
// may surround it.
std::optional<double> parseNumber(std::string_view text);
// A whole number that fits an int (written without fraction or exponent).
std::optional<long long> parseWholeNumber(std::string_view text);
// Why a word is not a whole number of at least `least` (nothing when it
// is one): it is below it, too large for an int, or no whole number at all
// ("must be 0 or more", "is too large (at most 2147483647)", "is not a
// whole number").
std::optional<std::string> wholeNumberFault(std::string_view text, long long least);

// Deck text quoted in a message: at most its first 255 characters, with
// "..." after them when there was more.
std::string quoted(std::string_view text);

// Shortest text that reads back as the same double ("0.1", "48", "1e-05").
std::string shortText(double value);
// Column form of output rows: "1.2345678E+01".
std::string columnText(double value);

} // namespace mvx::kernel
