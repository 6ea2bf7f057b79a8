// The text a value is shown or run as, checked against the number syntax
// and the value, not against the formatter: the digits the format asks
// for, and the text read back in the C locale lies within half a unit of
// its last digit of the value (a whole unit where the 255-character limit
// cut it).
#pragma once

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/reals.h"
#include "tests/fuzz/fuzzsupport.h"

namespace fuzz {

namespace numbertext {

inline locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

inline long double readC(const std::string& s)
{
    return strtold_l(s.c_str(), nullptr, cLocale());
}

// 10^k to the nearest long double (0 below the smallest).
inline long double powerOfTen(long k)
{
    return readC("1e" + std::to_string(k));
}

// The pieces of "-ddd.ddd" or "-d.dddE+dd"; false when the text has any
// other shape.
struct Shape {
    bool negative = false;
    std::string integer, fraction, exponent;  // exponent: digits after E and its sign
    bool dot = false, hasExponent = false, exponentNegative = false;
};

inline bool digitsOnly(std::string_view s)
{
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A text cut at its limit may end in the "." (`openDot`).
inline bool split(std::string_view t, Shape& s, bool openDot = false)
{
    if (!t.empty() && t.front() == '-')
        s.negative = true, t.remove_prefix(1);
    const std::size_t e = t.find('E');
    std::string_view mantissa = t.substr(0, e);
    if (e != std::string_view::npos) {
        std::string_view x = t.substr(e + 1);
        if (x.empty() || (x.front() != '+' && x.front() != '-'))
            return false;
        s.hasExponent = true;
        s.exponentNegative = x.front() == '-';
        s.exponent = x.substr(1);
        if (s.exponent.empty() || !digitsOnly(s.exponent))
            return false;
    }
    const std::size_t dot = mantissa.find('.');
    s.dot = dot != std::string_view::npos;
    s.integer = mantissa.substr(0, dot);
    if (s.dot)
        s.fraction = mantissa.substr(dot + 1);
    return !s.integer.empty() && digitsOnly(s.integer) && digitsOnly(s.fraction) && (!s.dot || !s.fraction.empty() || openDot);
}

// |read - v| within `bound`, give or take the rounding of both numbers.
inline bool near(long double read, long double v, long double bound)
{
    const long double big = std::fmax(std::fabs(read), std::fabs(v));
    const long double slack = 4 * (std::nextafter(big, HUGE_VALL) - big) + 4 * std::numeric_limits<long double>::denorm_min();
    return std::fabs(read - v) <= bound * (1 + 1e-15L) + slack;
}

// Names the text and the value before the check fails.
[[noreturn]] inline void failOn(const char* file, int line, const char* what, const std::string& text,
                                long double v, mvx::TRealFmt fmt)
{
    std::fprintf(stderr, "text \"%s\" of %.21Lg, format %d %d\n", text.c_str(), v, fmt.Kind, fmt.Digits);
    fail(file, line, what);
}

} // namespace numbertext

#define NUMBER_CHECK(cond) ((cond) ? (void)0 : ::fuzz::numbertext::failOn(__FILE__, __LINE__, #cond, text, v, fmt))

// `text` is what a format of Kind 1 (fixed, Digits decimals) or any other
// Kind (exponent form of Digits + 1 significant digits, 2 to 18; 1 for
// Digits 0) makes of `v`.  `blank` is the value shown as "inf".
inline void checkRealText(mvx::TRealFmt fmt, long double v, const std::string& text, long double blank)
{
    using namespace numbertext;
    if (std::fabs(v) == blank || std::isinf(v)) {
        NUMBER_CHECK(text == (v < 0 ? "-inf" : "inf"));
        return;
    }
    if (std::isnan(v)) {
        NUMBER_CHECK(text == "nan");
        return;
    }
    NUMBER_CHECK(text.size() <= 255);
    const bool cut = text.size() == 255;
    Shape s;
    NUMBER_CHECK(split(text, s, cut));
    const long double read = readC(text);
    if (fmt.Kind == 1) {
        NUMBER_CHECK(!s.hasExponent);
        const long decimals = std::clamp<long>(fmt.Digits, 0, 255);
        if (!cut)
            NUMBER_CHECK(static_cast<long>(s.fraction.size()) == decimals);
        if (cut && !s.dot) {
            // The leading digits of an integer part longer than the text.
            int e = 0;
            std::frexp(v, &e);
            const long digits = static_cast<long>(std::floor((e - 1) * 0.30102999566398120L)) + 1;
            bool found = false;
            for (long m = digits - static_cast<long>(s.integer.size()) - 1;
                 m <= digits - static_cast<long>(s.integer.size()) + 1 && !found; ++m)
                found = near(readC(text + "e" + std::to_string(m)), v, std::fabs(v) * 0x1p-56L);
            NUMBER_CHECK(found);
            return;
        }
        const long double unit = powerOfTen(-static_cast<long>(s.fraction.size()));
        NUMBER_CHECK(near(read, v, cut ? unit : unit / 2));
        return;
    }
    const long significant = fmt.Digits == 0 ? 1 : std::clamp<long>(fmt.Digits + 1L, 2, 18);
    NUMBER_CHECK(s.hasExponent && s.integer.size() == 1);
    NUMBER_CHECK(static_cast<long>(s.fraction.size()) == significant - 1);
    // Two to four exponent digits, a leading zero only in two.
    NUMBER_CHECK(s.exponent.size() >= 2 && s.exponent.size() <= 4 && (s.exponent.size() == 2 || s.exponent[0] != '0'));
    // The mantissa is 1 to 9 but for 0.
    NUMBER_CHECK((s.integer != "0") == (read != 0));
    const long exponent = std::stol(s.exponent) * (s.exponentNegative ? -1 : 1);
    const long double unit = powerOfTen(exponent - (significant - 1));
    NUMBER_CHECK(near(read, v, unit / 2));
}

// `text` runs `v` as the kernel reads it, a double: the exponent form
// ("d.ddE+dd", at least two exponent digits) whose double is the value's.
inline void checkDoubleText(long double v, const std::string& text)
{
    using namespace numbertext;
    const mvx::TRealFmt fmt{2, 0};
    Shape s;
    NUMBER_CHECK(split(text, s) && s.hasExponent && s.integer.size() == 1 && s.dot);
    NUMBER_CHECK(s.exponent.size() >= 2);
    NUMBER_CHECK(strtod_l(text.c_str(), nullptr, cLocale()) == static_cast<double>(v));
}

} // namespace fuzz

#undef NUMBER_CHECK
