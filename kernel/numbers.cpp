/*
 * Reads deck numbers and whole numbers and turns doubles into text for messages and output
 * columns. Parsing accepts only the whole text, so surrounding characters make it fail.
 * wholeNumberFault uses parseWholeNumber first and inspects the raw text only to explain a
 * failure.
 */
#include "kernel/numbers.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/core/text.h"

namespace mvx::kernel {

std::optional<double> parseNumber(std::string_view text)
{
    const std::string upper = upperAscii(text);
    if (upper == "INF")
        return kInfinity;
    // Checked on the uppercased whole text, so "inf" and "-Inf" match but "+INF" falls through and
    // is refused below.
    if (upper == "-INF")
        return -kInfinity;
    std::string_view rest = text;
    bool negative = false;
    // from_chars refuses a leading '+', so the sign is taken off here and applied after parsing.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // from_chars would also take "nan", "infinity" and hex forms.
    if (rest.empty() || !(isDigitAscii(rest.front()) || (rest.front() == '.' && rest.size() > 1 && isDigitAscii(rest[1]))))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value,
                                           std::chars_format::general);
    // An out-of-range value also sets ec, so it is refused rather than clipped.
    if (ec != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<long long> parseWholeNumber(std::string_view text)
{
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    // The bound is symmetric, so -2147483648 is refused even though it fits an int.
    if (value > 2147483647LL || value < -2147483647LL)
        return std::nullopt;
    return value;
}

std::optional<std::string> wholeNumberFault(std::string_view text, long long least)
{
    if (const auto value = parseWholeNumber(text))
        return *value >= least ? std::nullopt
                               : std::optional<std::string>("must be " + std::to_string(least) + " or more");
    // All digits after an optional sign, only too many of them for an int.
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || negative))
        digits.remove_prefix(1);
    // Example: "99999999999" with least 0 fails parsing, is all digits and not negative, so it is
    // "too large"; "-5" parses and gets "must be 0 or more" above.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigitAscii))
        return "is not a whole number";
    if (negative)
        return least >= 0 ? "must be " + std::to_string(least) + " or more"
                          : std::string("is too small (at least -2147483647)");
    return "is too large (at most 2147483647)";
}

std::string quoted(std::string_view text)
{
    constexpr std::size_t kQuoteMax = 255;
    if (text.size() <= kQuoteMax)
        return std::string(text);
    return std::string(text.substr(0, kQuoteMax)) + "...";
}

std::string shortText(double value)
{
    char buf[64];
    // Without a format, to_chars gives the shortest text that reads back as the same value.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string columnText(double value)
{
    char buf[64];
    // Seven digits after the point make eight significant digits; uppercasing turns "e" into "E".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 7);
    return upperAscii(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

} // namespace mvx::kernel
