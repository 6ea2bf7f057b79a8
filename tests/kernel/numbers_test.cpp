/*
 * Tests the kernel number helpers. parseNumber accepts plain decimal and exponent forms and "inf"
 * in any letter case, mapping it to ±1e99, and returns nullopt for anything else. columnText and
 * shortText must always write a decimal point, even when the process locale uses a comma.
 */
#include "kernel/numbers.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace mvx::kernel;

TEST(KernelNumbers, ParsesTheFormsDecksHold)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12.0},
        {"-3.5", -3.5},
        {"+2", 2.0},
        {"5.", 5.0},
        {".25", 0.25},
        {"1.0000000000000E+00", 1.0},
        {"-1.2346E+03", -1234.6},
        {"1.5e-100", 1.5e-100},
        {"inf", 1e99},
        {"INF", 1e99},
        {"-Inf", -1e99},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {" 1", std::nullopt},
        {"1e", std::nullopt},
        {"nan", std::nullopt},
        {"infinity", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
        {"K", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(c.text), c.value);
    }
}

TEST(KernelNumbers, TextUsesAPointWhateverTheLocale)
{
    // A locale with a decimal comma, where one is installed.
    const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // columnText writes eight significant digits in exponent form, so -1234.5 becomes
    // -1.2345000E+03. The next line shows the exponent widening to three digits when needed.
    EXPECT_EQ(columnText(-1234.5), "-1.2345000E+03");
    EXPECT_EQ(columnText(1.5e-100), "1.5000000E-100");
    EXPECT_EQ(shortText(0.1), "0.1");
    EXPECT_EQ(parseNumber("0.5"), 0.5);
    // Restores the C locale so later tests in the same process don't run under the switched one.
    if (switched)
        std::setlocale(LC_ALL, "C");
}
