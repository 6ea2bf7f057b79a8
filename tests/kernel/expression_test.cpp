/*
 * Tests the kernel's expression language. prepareExpression parses the text and lists every name
 * and [unit,output] reference in it. Expression::compile then binds each reference to a double
 * through a callback, and evaluate computes the value. Errors from either stage come back as text,
 * and the helper turns them into NaN. The cases cover precedence and functions, names in any case,
 * the error reasons, non-finite results and a limit on nesting depth.
 */
#include "kernel/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace mvx::kernel;

namespace {

// Evaluates with the given variables; NaN and the error when it fails.
double eval(const std::string& text, std::map<std::string, double> vars = {}, std::string* error = nullptr)
{
    // Parse errors are reported here, before compile is ever called.
    const PreparedExpression p = prepareExpression(text);
    if (!p.error.empty()) {
        if (error)
            *error = p.error;
        return NAN;
    }
    Expression e;
    std::string why;
    // A name is keyed by itself, and a unit output by its "[unit,output]" text.
    // std::map::operator[] inserts 0 for any key not given, and its element addresses stay valid
    // while vars lives.
    auto bind = [&](const Reference& r) {
        return &vars[r.isUnitOutput() ? "[" + std::to_string(r.unit) + "," + std::to_string(r.output) + "]" : r.name];
    };
    double v = NAN;
    // Compile errors and evaluation errors both arrive through why.
    if (!e.compile(p, bind, &why) || !e.evaluate(v, &why)) {
        if (error)
            *error = why;
        return NAN;
    }
    return v;
}

} // namespace

TEST(KernelExpression, OperatorsAndFunctions)
{
    struct Case {
        const char* text;
        double value;
    };
    // Several cases pin down precedence and grouping. 2^3^2 groups to the right as 2^9 = 512. -2^2
    // gives -4, so ^ binds tighter than unary minus. INT truncates toward zero, as INT(-2.7) = -2
    // shows. -inf stands for -1e99. In "0 ? 1 : 0 ? 2 : 3" the second conditional belongs to the
    // else branch and gives 3.
    const Case cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"2^3^2", 512},
        {"-2^2", -4},
        {"7/2", 3.5},
        {"INT(2.7)", 2},
        {"INT(-2.7)", -2},
        {"abs(-3)", 3},
        {"Min(4, 2, 9)", 2},
        {"MAX(4,2,9)", 9},
        {"SQRT(16)", 4},
        {"LN(EXP(2))", 2},
        {"LOG(1000)", 3},
        {"SIN(PI/2)", 1},
        {"COS(0)", 1},
        {"TAN(0)", 0},
        {"ATAN(1)*4", 3.14159265358979323846},
        {"SIGN(-0.5)", -1},
        {"1.5E+02", 150},
        {"-inf", -1e99},
        {"2^-1", 0.5},
        {"2*-3", -6},
        {"1--2", 3},
        {"8/2/2", 2},
        {"2 < 3", 1},
        {"3 <= 2", 0},
        {"2 == 2 && 1 != 1", 0},
        {"0 || 2 > 1", 1},
        {"1 + 2 > 2 ? 10 : 20", 10},
        {"0 ? 1 : 0 ? 2 : 3", 3},
        {"MAX(1, MIN(5, 3) * 2)", 6},
        {".5 + 5.", 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The tolerance is relative, 1e-12 times |value|, but absolute at 1e-12 for values below
        // 1, so that results of 0 can be checked too.
        EXPECT_NEAR(eval(c.text), c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
    }
}

TEST(KernelExpression, NamesAreCaseInsensitiveAndUnitOutputsAreBracketed)
{
    // Lower-case k and time bind to K and TIME, and "[3, 2]" with a blank binds to "[3,2]". The
    // result is 2*5 + 8 - 8/2 = 14.
    const double v = eval("k*time + [3, 2] - [3,2]/2", {{"K", 2}, {"TIME", 5}, {"[3,2]", 8}});
    EXPECT_DOUBLE_EQ(v, 2 * 5 + 8 - 4);

    const PreparedExpression p = prepareExpression("a1+[12,3]*A1+1E5+b");
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_EQ(p.references.size(), 3u); // "E5" of the number is no name
    // a1 and A1 yield a single reference, A1, so references are listed once each in order of first
    // appearance.
    EXPECT_EQ(p.references[0].name, "A1");
    EXPECT_EQ(p.references[1].unit, 12);
    EXPECT_EQ(p.references[1].output, 3);
    EXPECT_EQ(p.references[2].name, "B");
}

TEST(KernelExpression, FaultsAreReported)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is matched as a substring. "K = 3" fails because "=" is not an operator in an
    // expression, and "|" alone is not one either.
    const Case cases[] = {
        {"FOO(2)", "unknown function FOO"},
        {"[3]", "[unit,output]"},
        {"[0,1]", "[unit,output]"},
        {"[3,2", "[unit,output]"},
        {"_U3_2", "unknown name"},
        {"1+", "syntax error"},
        {"(1", "syntax error"},
        {"2 3", "syntax error"},
        {"1 ? 2", "syntax error"},
        {"MIN()", "syntax error"},
        {"SIN(1, 2)", "syntax error"},
        {"1.2.3", "syntax error"},
        {"K = 3", "syntax error"},   // no assignment inside an expression
        {"1 | 2", "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_TRUE(std::isnan(eval(c.text, {}, &error)));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(KernelExpression, DivisionByZeroGivesANonFiniteValue)
{
    // Dividing by zero and taking the root of -1 must both give a result that is not finite,
    // whichever way eval comes to it.
    EXPECT_FALSE(std::isfinite(eval("1/(TIME-5)", {{"TIME", 5}})));
    EXPECT_FALSE(std::isfinite(eval("SQRT(-1)")));
}

// Nesting that would exhaust the stack is refused; ordinary depths work.
TEST(KernelExpression, DeepNestingIsRefusedNotRecursedInto)
{
    // 100 levels of parentheses evaluate to 1. At 100000 levels, of parentheses or of unary minus,
    // the expression is refused with a message rather than evaluated.
    EXPECT_DOUBLE_EQ(eval(std::string(100, '(') + "1" + std::string(100, ')')), 1);
    std::string error;
    EXPECT_TRUE(std::isnan(eval(std::string(100000, '(') + "1" + std::string(100000, ')'), {}, &error)));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    EXPECT_TRUE(std::isnan(eval(std::string(100000, '-') + "1", {}, &error)));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}
