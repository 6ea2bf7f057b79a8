// Expressions of CONSTANTS and EQUATIONS, compiled to a short list of
// operations on the addresses of the values they use (16 bytes an
// operation), so that a deck of many equations costs little.  Names are
// case-insensitive; a unit output is written [unit,output].
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mvx::kernel {

// A name an expression uses: TIME, a constant or equation, or a unit output.
struct Reference {
    std::string name; // upper case; empty for a unit output
    int unit = 0;
    int output = 0;
    bool isUnitOutput() const { return unit > 0; }
};

struct PreparedExpression {
    std::string text; // upper case, unit outputs as variables
    std::vector<Reference> references;
    std::string error; // empty when the text could be prepared
};

// Upper-cases the text, turns [u,o] into a variable and lists the names
// used.  Unknown functions and malformed unit references are errors here.
PreparedExpression prepareExpression(std::string_view source);

// Names an expression cannot use for a constant or equation.
bool isReservedName(std::string_view upperName);
// A letter, then letters, digits and "_".
bool isValidName(std::string_view upperName);

class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Binds every reference to the address `bind` gives and checks the
    // syntax.  The addresses must stay valid while the expression lives.
    bool compile(const PreparedExpression& prepared, const std::function<double*(const Reference&)>& bind,
                 std::string* error);
    // False when nothing was compiled; a non-finite result is the caller's
    // test.
    bool evaluate(double& value, std::string* error) const;

    enum class Op : std::uint8_t;
    struct Step {
        Op op;
        std::uint8_t fn = 0;      // which function of one argument
        std::uint32_t count = 0;  // arguments of MIN and MAX
        union {
            double number;
            const double* variable;
        };
    };

private:
    std::vector<Step> code_;
    std::uint32_t depth_ = 0;     // values the evaluation stack holds at most
};

} // namespace mvx::kernel
