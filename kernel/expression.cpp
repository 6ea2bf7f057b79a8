#include "kernel/expression.h"

#include "kernel/numbers.h"

#include <muParser.h>

#include <cmath>

namespace mvx::kernel {

namespace {

using mu::value_type;

value_type fnInt(value_type x)
{
    return std::trunc(x);
}
value_type fnSign(value_type x)
{
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}
value_type fnMin(const value_type* a, int n)
{
    value_type m = a[0];
    for (int i = 1; i < n; ++i)
        m = std::fmin(m, a[i]);
    return m;
}
value_type fnMax(const value_type* a, int n)
{
    value_type m = a[0];
    for (int i = 1; i < n; ++i)
        m = std::fmax(m, a[i]);
    return m;
}

struct Function1 {
    const char* name;
    value_type (*fn)(value_type);
};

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

bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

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
    while (i < s.size() && isDigit(s[i]) && i - start < 9)
        v = v * 10 + (s[i++] - '0');
    while (i < s.size() && s[i] == ' ')
        ++i;
    value = static_cast<int>(v);
    return i > start && v > 0;
}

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
            i = j + 1;
        } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            // A number: its exponent letter is not a name.
            const std::size_t start = i;
            while (i < s.size() && (isDigit(s[i]) || s[i] == '.'))
                ++i;
            if (i < s.size() && s[i] == 'E') {
                std::size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-'))
                    ++j;
                if (j < s.size() && isDigit(s[j])) {
                    i = j;
                    while (i < s.size() && isDigit(s[i]))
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
            if (j < s.size() && s[j] == '(') {
                if (!isFunctionName(name)) {
                    p.error = "unknown function " + name;
                    return p;
                }
            } else if (!isValidName(name)) {
                p.error = "unknown name " + name;
                return p;
            } else if (name != "INF" && name != "PI") {
                addReference(p, {name, 0, 0});
            }
            p.text += name;
        } else {
            p.text += c;
            ++i;
        }
    }
    return p;
}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

bool Expression::compile(const PreparedExpression& prepared, const std::function<double*(const Reference&)>& bind,
                         std::string* error)
{
    try {
        auto parser = std::make_unique<mu::Parser>();
        for (const Function1& f : kFunctions1)
            parser->DefineFun(f.name, f.fn);
        parser->DefineFun("MIN", fnMin);
        parser->DefineFun("MAX", fnMax);
        parser->DefineConst("INF", kInfinity);
        parser->DefineConst("PI", kPi);
        for (const Reference& r : prepared.references)
            parser->DefineVar(variableName(r), bind(r));
        parser->SetExpr(prepared.text);
        parser->Eval(); // muparser checks the syntax on the first evaluation
        parser_ = std::move(parser);
        return true;
    } catch (const mu::Parser::exception_type& e) {
        if (error)
            *error = "syntax error: " + e.GetMsg();
        return false;
    }
}

bool Expression::evaluate(double& value, std::string* error) const
{
    try {
        value = parser_->Eval();
        return true;
    } catch (const mu::Parser::exception_type& e) {
        if (error)
            *error = e.GetMsg();
        return false;
    }
}

} // namespace mvx::kernel
