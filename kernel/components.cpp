/*
 * Checks a deck's unit definitions by component type and advances an integrator's state by the
 * trapezoid rule. checkUnit picks the checks from the unit's type. Integrators take no parameters
 * and one derivative per input. Printers and plot-data writers share checkWriter, and online
 * plotters use checkOnline. Every problem found is appended to errors and checking goes on, so one
 * unit can add several messages. Each message carries the offending parameter's line when known,
 * else the unit's line.
 */
#include "kernel/components.h"

#include <cmath>

namespace mvx::kernel {

namespace {

// Rejects NaN and infinities as well as fractions: 3.0 passes, 2.5 and infinity fail.
bool isWhole(double v)
{
    return std::isfinite(v) && std::trunc(v) == v;
}

// The line of the i-th token, or fallback when the unit has fewer tokens than that index.
int lineOf(const std::vector<Token>& tokens, std::size_t i, int fallback)
{
    return i < tokens.size() ? tokens[i].line : fallback;
}

void checkCount(const UnitDef& u, const char* what, std::size_t have, std::size_t want,
                std::vector<DeckError>& errors)
{
    // A mismatch adds one message naming the type, the unit number and both counts; matching
    // counts add nothing.
    if (have != want)
        errors.push_back({u.line, componentName(u.type) + " unit " + std::to_string(u.number) + " needs " +
                                      std::to_string(want) + " " + what + ", has " + std::to_string(have)});
}

void checkWriter(const UnitDef& u, const std::vector<double>& p, std::vector<DeckError>& errors)
{
    checkCount(u, "PARAMETERS", u.parameters.size(), kWriterParameterCount, errors);
    checkCount(u, "DERIVATIVES", u.derivatives.size(), 0, errors);
    if (u.connections.empty())
        errors.push_back({u.line, componentName(u.type) + " unit " + std::to_string(u.number) + " has no INPUTS"});
    if (u.type == kPlotWriter && u.connections.size() > kMaxPlotColumns)
        errors.push_back({u.line, "a plot-data writer takes at most " + std::to_string(kMaxPlotColumns) + " inputs"});
    // The value checks index p directly, so they run only when it holds exactly the writer's
    // parameter count.
    if (p.size() != kWriterParameterCount)
        return;
    // The negated comparison also catches NaN, which would pass a plain `<= 0` test.
    if (!(p[kWriterInterval] > 0) || !std::isfinite(p[kWriterInterval]))
        errors.push_back({lineOf(u.parameters, kWriterInterval, u.line), "the print interval must be above 0"});
    if (!isWhole(p[kWriterLogicalUnit]) || p[kWriterLogicalUnit] < 0 || p[kWriterLogicalUnit] > 2147483647.0)
        errors.push_back({lineOf(u.parameters, kWriterLogicalUnit, u.line),
                          "the logical unit must be 0 (default file) or an ASSIGNed unit"});
}

void checkOnline(const UnitDef& u, const std::vector<double>& p, std::vector<DeckError>& errors)
{
    checkCount(u, "PARAMETERS", u.parameters.size(), kOnlineParameterCount, errors);
    checkCount(u, "DERIVATIVES", u.derivatives.size(), 0, errors);
    if (u.connections.empty())
        errors.push_back({u.line, "online plotter unit " + std::to_string(u.number) + " has no INPUTS"});
    if (p.size() != kOnlineParameterCount)
        return;
    auto at = [&](std::size_t i) { return lineOf(u.parameters, i, u.line); };
    const double left = p[kOnlineLeftCount];
    // The inputs not on the left axis go to the right one: 12 inputs with a left count of 3 give 9
    // on the right.
    const double right = static_cast<double>(u.connections.size()) - left;
    // The right-axis check runs only after a valid left count, since a bad count would make the
    // subtraction meaningless.
    if (!isWhole(left) || left < 0 || left > static_cast<double>(kMaxAxisCurves))
        errors.push_back({at(kOnlineLeftCount), "the left-axis count must be a whole number from 0 to 10"});
    else if (right < 0 || right > static_cast<double>(kMaxAxisCurves))
        errors.push_back({u.line, "the right axis would get " + std::to_string(static_cast<long long>(right)) +
                                      " variables; it takes 0 to 10"});
    // Equal bounds and NaN both fail, because only a strict less-than passes.
    if (!(p[kOnlineLeftMin] < p[kOnlineLeftMax]))
        errors.push_back({at(kOnlineLeftMax), "the left axis maximum must be above its minimum"});
    if (!(p[kOnlineRightMin] < p[kOnlineRightMax]))
        errors.push_back({at(kOnlineRightMax), "the right axis maximum must be above its minimum"});
    const double pages = p[kOnlinePages];
    // Only -1 or a whole number from 1 to 1e6 passes, so 0 and -2 are rejected.
    if (!isWhole(pages) || !(pages == -1 || (pages >= 1 && pages <= 1e6)))
        errors.push_back({at(kOnlinePages), "pages must be -1 (720 time units a page) or a whole number of 1 or more"});
    const double divisions = p[kOnlineDivisions];
    if (!isWhole(divisions) || divisions < 1 || divisions > 1000)
        errors.push_back({at(kOnlineDivisions), "time divisions must be a whole number from 1 to 1000"});
    // NaN differs from both 0 and 1, so it is reported too.
    if (p[kOnlinePause] != 0 && p[kOnlinePause] != 1)
        errors.push_back({at(kOnlinePause), "the pause flag must be 0 or 1"});
}

} // namespace

bool isKnownType(int type)
{
    return type == kIntegrator || type == kPrinter || type == kPlotWriter || type == kOnlinePlotter;
}

std::string componentName(int type)
{
    switch (type) {
    case kIntegrator: return "integrator";
    case kPrinter: return "printer";
    case kPlotWriter: return "plot-data writer";
    case kOnlinePlotter: return "online plotter";
    default: return "type " + std::to_string(type);
    }
}

std::size_t outputCount(const UnitDef& unit)
{
    // Only integrators have outputs, one per input connection; every other type has none.
    return unit.type == kIntegrator ? unit.connections.size() : 0;
}

void checkUnit(const UnitDef& u, const std::vector<double>& p, std::vector<DeckError>& errors)
{
    switch (u.type) {
    case kIntegrator:
        checkCount(u, "PARAMETERS", u.parameters.size(), 0, errors);
        if (u.connections.empty())
            errors.push_back({u.line, "integrator unit " + std::to_string(u.number) + " has no INPUTS"});
        checkCount(u, "DERIVATIVES", u.derivatives.size(), u.connections.size(), errors);
        break;
    case kPrinter:
    case kPlotWriter:
        checkWriter(u, p, errors);
        break;
    case kOnlinePlotter:
        checkOnline(u, p, errors);
        break;
    // Types without checks add no error here.
    default:
        break;
    }
}

double integrate(double state, double previousInput, double input, double step)
{
    // Trapezoid step: state 1, inputs 2 then 4, step 0.5 gives 1 + 0.5 × 0.5 × 6 = 2.5.
    return state + step * 0.5 * (previousInput + input);
}

} // namespace mvx::kernel
