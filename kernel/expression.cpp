/*
 * Turns a deck expression into code evaluated at every step, in three calls that must come in
 * order. prepareExpression upper-cases the source, rewrites each [unit,output] as a variable name,
 * collects the distinct references and refuses unknown names and functions. Expression::compile
 * binds every reference to a double through the caller's callback and parses the prepared text by
 * recursive descent into postfix Steps, tracking the stack depth they need. evaluate runs the
 * Steps on a stack, reading variables through their pointers, so new values are seen without
 * compiling again.
 */
#include "kernel/expression.h"

#include "kernel/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/core/text.h"

namespace mvx::kernel {

namespace {

using value_type = double;

// Truncates toward zero: INT(-2.7) is -2.
value_type fnInt(value_type x)
{
    return std::trunc(x);
}
// SIGN(0) is 0, and so is SIGN of NaN, as both comparisons are false.
value_type fnSign(value_type x)
{
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}
struct Function1 {
    const char* name;
    value_type (*fn)(value_type);
};

// A Function step stores the position of its entry in this table, and run calls the function by
// that position.
const Function1 kFunctions1[] = {
    {"INT", fnInt},
    {"ABS", [](value_type x) { return std::fabs(x); }},
    {"SQRT", [](value_type x) { return std::sqrt(x); }},
    {"EXP", [](value_type x) { return std::exp(x); }},
    {"LN", [](value_type x) { return std::log(x); }},
    {"LOG", [](value_type x) { return std::log10(x); }},
    {"SIN", [](value_type x) { return std::sin(x); }},
    {"COS", [](value_type x) { return std::cos(x); }},
    {"TAN", [](value_type x) { return std::tan(x); }},
    {"ASIN", [](value_type x) { return std::asin(x); }},
    {"ACOS", [](value_type x) { return std::acos(x); }},
    {"ATAN", [](value_type x) { return std::atan(x); }},
    {"SIGN", fnSign},
};

// These take one argument or more.
constexpr std::string_view kMultiFunctions[] = {"MIN", "MAX"};
constexpr double kPi = 3.14159265358979323846;

bool isFunctionName(std::string_view name)
{
    for (const Function1& f : kFunctions1)
        if (name == f.name)
            return true;
    for (const std::string_view f : kMultiFunctions)
        if (name == f)
            return true;
    return false;
}

// Upper case only: names are checked after upper-casing.
bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isNameChar(char c)
{
    return isLetter(c) || isDigitAscii(c) || c == '_';
}

// [3,2] becomes "_U3_2"; the leading '_' keeps it apart from deck names, which must start with a
// letter.
std::string unitVariable(int unit, int output)
{
    return "_U" + std::to_string(unit) + "_" + std::to_string(output);
}

std::string variableName(const Reference& r)
{
    return r.isUnitOutput() ? unitVariable(r.unit, r.output) : r.name;
}

// A positive whole number at s[i..], blanks around it skipped.
bool readIndex(const std::string& s, std::size_t& i, int& value)
{
    while (i < s.size() && s[i] == ' ')
        ++i;
    const std::size_t start = i;
    long long v = 0;
    while (i < s.size() && isDigitAscii(s[i]) && i - start < 9)
        v = v * 10 + (s[i++] - '0');
    while (i < s.size() && s[i] == ' ')
        ++i;
    value = static_cast<int>(v);
    return i > start && v > 0;
}

// Each variable is listed once, so compile binds it once.
void addReference(PreparedExpression& p, Reference r)
{
    for (const Reference& known : p.references)
        if (known.name == r.name && known.unit == r.unit && known.output == r.output)
            return;
    p.references.push_back(std::move(r));
}

} // namespace

bool isValidName(std::string_view name)
{
    if (name.empty() || !isLetter(name.front()))
        return false;
    for (const char c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

bool isReservedName(std::string_view name)
{
    return name == "TIME" || name == "INF" || name == "PI" || isFunctionName(name);
}

PreparedExpression prepareExpression(std::string_view source)
{
    PreparedExpression p;
    // Upper-cased first, so names and functions match whatever their case.
    const std::string s = upperAscii(source);
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '[') {
            std::size_t j = i + 1;
            int unit = 0, output = 0;
            const bool ok = readIndex(s, j, unit) && j < s.size() && s[j++] == ',' && readIndex(s, j, output) &&
                            j < s.size() && s[j] == ']';
            if (!ok) {
                p.error = "a unit output is written [unit,output]";
                return p;
            }
            addReference(p, {"", unit, output});
            p.text += unitVariable(unit, output);
            // Past the ']'.
            i = j + 1;
        } else if (isDigitAscii(c) || (c == '.' && i + 1 < s.size() && isDigitAscii(s[i + 1]))) {
            // A number: its exponent letter is not a name.
            const std::size_t start = i;
            while (i < s.size() && (isDigitAscii(s[i]) || s[i] == '.'))
                ++i;
            // 'E' belongs to the number only if a digit follows, after an optional sign: "1.5E-3"
            // stays one number, while in "2EX" the number ends at 2 and "EX" is a name.
            if (i < s.size() && s[i] == 'E') {
                std::size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-'))
                    ++j;
                if (j < s.size() && isDigitAscii(s[j])) {
                    i = j;
                    while (i < s.size() && isDigitAscii(s[i]))
                        ++i;
                }
            }
            p.text += s.substr(start, i - start);
        } else if (isLetter(c) || c == '_') {
            const std::size_t start = i;
            while (i < s.size() && isNameChar(s[i]))
                ++i;
            const std::string name = s.substr(start, i - start);
            std::size_t j = i;
            while (j < s.size() && s[j] == ' ')
                ++j;
            // A name before '(' (blanks allowed) must be a function.
            if (j < s.size() && s[j] == '(') {
                if (!isFunctionName(name)) {
                    p.error = "unknown function " + quoted(name);
                    return p;
                }
            } else if (!isValidName(name)) {
                p.error = "unknown name " + quoted(name);
                return p;
            } else if (name != "INF" && name != "PI") {
                addReference(p, {name, 0, 0});
            }
            p.text += name;
        } else {
            // Operators and other characters are copied unchecked; the compiler judges them.
            p.text += c;
            ++i;
        }
    }
    return p;
}

enum class Expression::Op : std::uint8_t {
    Number, Variable, Negate, Add, Subtract, Multiply, Divide, Power,
    Less, Greater, LessEqual, GreaterEqual, Equal, NotEqual, And, Or, Select,
    Function, Min, Max,
};

namespace {

using Op = Expression::Op;
using Step = Expression::Step;

// Deeper nesting is refused rather than recursed into.
constexpr int kMaxNesting = 200;

// Thrown by fail and caught only in Expression::compile.
struct SyntaxError {
    std::string what;
};

// Recursive descent over the prepared text, lowest precedence first:
// ?:, ||, &&, comparisons, + -, * /, signs, ^ (right to left, above signs).
class Compiler {
public:
    Compiler(std::string_view text, const std::map<std::string, const double*, std::less<>>& vars)
        : s_(text), vars_(vars)
    {
    }

    // Any text left after the whole expression is an error: "1 2" fails at the "2". depth returns
    // the largest stack the code needs.
    std::vector<Step> compile(std::uint32_t& depth)
    {
        ternary(0);
        skipBlanks();
        if (i_ < s_.size())
            fail(std::string("unexpected \"") + s_[i_] + "\"");
        if (code_.empty())
            fail("empty expression");
        depth = static_cast<std::uint32_t>(maxDepth_);
        return std::move(code_);
    }

private:
    // The position counts in the prepared text, which differs from the deck text where
    // [unit,output] was rewritten.
    [[noreturn]] void fail(std::string what) { throw SyntaxError{std::move(what) + " at position " + std::to_string(i_ + 1)}; }

    void skipBlanks()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t'))
            ++i_;
    }

    // Blanks before the token are skipped even when it does not match.
    bool take(std::string_view token)
    {
        skipBlanks();
        if (s_.substr(i_, token.size()) != token)
            return false;
        i_ += token.size();
        return true;
    }

    // depth_ is the stack height after the step; for "A+B*C" the pushes of A, B and C reach 3,
    // then Multiply and Add bring it back to 1, so maxDepth_ is 3.
    void emit(Step step, int pops, int pushes = 1)
    {
        depth_ += pushes - pops;
        maxDepth_ = std::max(maxDepth_, depth_);
        code_.push_back(step);
    }
    void emitOp(Op op, int pops = 2) { emit(Step{op, 0, 0, {0.0}}, pops); }

    // Called on every entry to ternary and sign, where recursion deepens; chains of binary
    // operators loop instead, so "A+B+C+D" adds no level.
    void nest(int level)
    {
        if (level > kMaxNesting)
            fail("expression nested too deeply");
    }

    // "C ? A : B" emits C, A, B and Select; both branches are evaluated and Select only picks one.
    // A "?" inside a branch nests to the right.
    void ternary(int level)
    {
        nest(level);
        logicalOr(level);
        if (!take("?"))
            return;
        ternary(level + 1);
        if (!take(":"))
            fail("\":\" expected");
        ternary(level + 1);
        emitOp(Op::Select, 3);
    }

    void logicalOr(int level)
    {
        logicalAnd(level);
        while (take("||")) {
            logicalAnd(level);
            emitOp(Op::Or);
        }
    }

    void logicalAnd(int level)
    {
        comparison(level);
        while (take("&&")) {
            comparison(level);
            emitOp(Op::And);
        }
    }

    void comparison(int level)
    {
        sum(level);
        for (;;) {
            // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
            // Comparisons chain to the left: "A<B<C" compares the 0 or 1 of A<B with C.
            Op op;
            if (take("<="))
                op = Op::LessEqual;
            else if (take(">="))
                op = Op::GreaterEqual;
            else if (take("=="))
                op = Op::Equal;
            else if (take("!="))
                op = Op::NotEqual;
            else if (take("<"))
                op = Op::Less;
            else if (take(">"))
                op = Op::Greater;
            else
                return;
            sum(level);
            emitOp(op);
        }
    }

    void sum(int level)
    {
        product(level);
        // Left to right: "A-B-C" is (A-B)-C.
        for (;;) {
            if (take("+")) {
                product(level);
                emitOp(Op::Add);
            } else if (take("-")) {
                product(level);
                emitOp(Op::Subtract);
            } else {
                return;
            }
        }
    }

    void product(int level)
    {
        sign(level);
        for (;;) {
            if (take("*")) {
                sign(level);
                emitOp(Op::Multiply);
            } else if (take("/")) {
                sign(level);
                emitOp(Op::Divide);
            } else {
                return;
            }
        }
    }

    // Signs rank below ^: "-2^2" negates 2^2 and gives -4. A plus sign emits nothing.
    void sign(int level)
    {
        nest(level);
        if (take("-")) {
            sign(level + 1);
            emitOp(Op::Negate, 1);
        } else if (take("+")) {
            sign(level + 1);
        } else {
            power(level);
        }
    }

    void power(int level)
    {
        primary(level);
        // The exponent goes through sign, so "2^-1" is 0.5 and "2^3^2" is 2^9, that is 512.
        if (take("^")) {
            sign(level + 1);
            emitOp(Op::Power);
        }
    }

    void primary(int level)
    {
        skipBlanks();
        if (i_ >= s_.size())
            fail("unexpected end of expression");
        const char c = s_[i_];
        // Parentheses deepen the level, so their nesting counts against kMaxNesting.
        if (c == '(') {
            ++i_;
            ternary(level + 1);
            if (!take(")"))
                fail("\")\" expected");
            return;
        }
        // A lone '.' reaches number and is refused there.
        if (isDigitAscii(c) || c == '.') {
            number();
            return;
        }
        if (isLetter(c) || c == '_') {
            const std::size_t start = i_;
            while (i_ < s_.size() && isNameChar(s_[i_]))
                ++i_;
            const std::string_view name = s_.substr(start, i_ - start);
            // take skips blanks, so "SIN (X)" is a call.
            if (take("("))
                call(name, level);
            else
                variable(name);
            return;
        }
        fail(std::string("unexpected \"") + c + "\"");
    }

    void number()
    {
        const std::size_t start = i_;
        while (i_ < s_.size() && (isDigitAscii(s_[i_]) || s_[i_] == '.'))
            ++i_;
        if (i_ < s_.size() && s_[i_] == 'E') {
            std::size_t j = i_ + 1;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-'))
                ++j;
            if (j < s_.size() && isDigitAscii(s_[j])) {
                i_ = j;
                while (i_ < s_.size() && isDigitAscii(s_[i_]))
                    ++i_;
            }
        }
        const std::string_view text = s_.substr(start, i_ - start);
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The scan takes any run of digits and dots, so "1.2.3" is one token that from_chars stops
        // short of, and it is refused.
        if (end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
            // Set back so that the position names the number's start.
            i_ = start;
            fail("bad number " + quoted(text));
        }
        // from_chars leaves v unchanged on out_of_range; strtod gives the overflowed or
        // underflowed value, so "1E999" becomes infinity.
        if (ec == std::errc::result_out_of_range)
            v = std::strtod(std::string(text).c_str(), nullptr);   // overflow and underflow as strtod gives them
        Step step{Op::Number, 0, 0, {0.0}};
        step.number = v;
        emit(step, 0);
    }

    void variable(std::string_view name)
    {
        Step step{Op::Number, 0, 0, {0.0}};
        if (name == "INF") {
            step.number = kInfinity;
        } else if (name == "PI") {
            step.number = kPi;
        } else {
            const auto v = vars_.find(name);
            // A reference that the bind callback answered with null is reported here as an unknown
            // name.
            if (v == vars_.end() || !v->second)
                fail("unknown name " + quoted(name));
            step.op = Op::Variable;
            step.variable = v->second;
        }
        emit(step, 0);
    }

    void call(std::string_view name, int level)
    {
        // "MAX()" counts no argument and is refused; every other function needs exactly one.
        std::uint32_t args = 0;
        if (!take(")")) {
            do {
                ternary(level + 1);
                ++args;
            } while (take(","));
            if (!take(")"))
                fail("\")\" expected");
        }
        if (name == "MIN" || name == "MAX") {
            if (args == 0)
                fail(quoted(name) + " needs an argument");
            // count holds the number of arguments, which run pops.
            Step step{name == "MIN" ? Op::Min : Op::Max, 0, args, {0.0}};
            emit(step, static_cast<int>(args));
            return;
        }
        for (std::size_t f = 0; f < std::size(kFunctions1); ++f) {
            if (name != kFunctions1[f].name)
                continue;
            if (args != 1)
                fail(quoted(name) + " takes one argument");
            emit(Step{Op::Function, static_cast<std::uint8_t>(f), 0, {0.0}}, 1);
            return;
        }
        fail("unknown function " + quoted(name));
    }

    std::string_view s_;
    const std::map<std::string, const double*, std::less<>>& vars_;
    std::size_t i_ = 0;
    std::vector<Step> code_;
    int depth_ = 0, maxDepth_ = 0;
};

// stack must hold at least the depth found by compile; Number and Variable push, unary steps
// replace the top, and binary steps pop b and combine it into a.
double run(const std::vector<Step>& code, double* stack)
{
    double* top = stack;   // one past the last value
    for (const Step& s : code) {
        switch (s.op) {
        case Op::Number: *top++ = s.number; break;
        case Op::Variable: *top++ = *s.variable; break;
        case Op::Negate: top[-1] = -top[-1]; break;
        case Op::Function: top[-1] = kFunctions1[s.fn].fn(top[-1]); break;
        case Op::Select:
            top -= 2;
            // After dropping two, top[-1] is the condition, top[0] the value if true and top[1]
            // the value if false.
            top[-1] = top[-1] != 0 ? top[0] : top[1];
            break;
        case Op::Min:
        case Op::Max: {
            // Pops count values and pushes one: MAX(1,5,3) gives 5. fmin and fmax prefer a number
            // over a NaN.
            top -= s.count;
            double m = top[0];
            for (std::uint32_t k = 1; k < s.count; ++k)
                m = s.op == Op::Min ? std::fmin(m, top[k]) : std::fmax(m, top[k]);
            *top++ = m;
            break;
        }
        default: {
            const double b = *--top;
            double& a = top[-1];
            switch (s.op) {
            case Op::Add: a += b; break;
            case Op::Subtract: a -= b; break;
            case Op::Multiply: a *= b; break;
            case Op::Divide: a /= b; break;
            case Op::Power: a = std::pow(a, b); break;
            // Comparisons give 1.0 or 0.0.
            case Op::Less: a = a < b; break;
            case Op::Greater: a = a > b; break;
            case Op::LessEqual: a = a <= b; break;
            case Op::GreaterEqual: a = a >= b; break;
            case Op::Equal: a = a == b; break;
            case Op::NotEqual: a = a != b; break;
            // Any value other than 0 counts as true, NaN included.
            case Op::And: a = a != 0 && b != 0; break;
            case Op::Or: a = a != 0 || b != 0; break;
            default: break;
            }
        }
        }
    }
    // Compiled code leaves exactly one value, at the bottom of the stack.
    return stack[0];
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

bool Expression::compile(const PreparedExpression& prepared, const std::function<double*(const Reference&)>& bind,
                         std::string* error)
{
    // Keys use variableName, so [3,2] is looked up as "_U3_2", the name prepareExpression wrote
    // into the text; bind is called once per distinct reference.
    std::map<std::string, const double*, std::less<>> vars;
    for (const Reference& r : prepared.references)
        vars[variableName(r)] = bind(r);
    try {
        std::uint32_t depth = 0;
        std::vector<Step> code = Compiler(prepared.text, vars).compile(depth);
        code.shrink_to_fit();
        // Assigned only on success, so a failed compile keeps any code compiled before.
        code_ = std::move(code);
        depth_ = depth;
        return true;
    } catch (const SyntaxError& e) {
        if (error)
            *error = "syntax error: " + e.what;
        return false;
    }
}

bool Expression::evaluate(double& value, std::string* error) const
{
    // code_ is empty only before a successful compile, as compile refuses an empty expression.
    if (code_.empty()) {
        if (error)
            *error = "the expression was not compiled";
        return false;
    }
    // The usual expression fits the fixed stack; a step allocates nothing.
    std::array<double, 64> small;
    // A depth above 64, say 70 values, gets its stack on the heap instead.
    if (depth_ <= small.size()) {
        value = run(code_, small.data());
    } else {
        std::vector<double> big(depth_);
        value = run(code_, big.data());
    }
    // A result of infinity or NaN still returns true; judging it is left to the caller.
    return true;
}

} // namespace mvx::kernel
