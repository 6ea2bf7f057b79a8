/*
 * Turns a parsed Deck into a runnable Model through one `Builder` pass per concern, run in a fixed
 * order. Names are declared first, then constants are evaluated, units get output slots,
 * SIMULATION is read, equations are compiled, unit inputs are connected, output files are named
 * and the online plot is set up. Every value the run uses is a slot in `m_.storage`, and
 * expressions and unit inputs keep the addresses of these slots. The order matters: constants must
 * have values before SIMULATION and unit statements read them, and units must have output slots
 * before equations and connections refer to `[u,o]`. Each pass appends to `m_.errors`, which is
 * sorted by line at the end.
 */
#include "kernel/model.h"

#include "kernel/components.h"
#include "kernel/numbers.h"
#include "kernel/outputfiles.h"
#include "platform/core/codepage.h"
#include "platform/core/filenames.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace mvx::kernel {

namespace {

// A valid name longer than this is refused in `declare`.
constexpr std::size_t kMaxNameLength = 20;
constexpr long long kMaxIntervals = 2147483646LL; // the run host counts steps in 32 bits

// The declaration of a constant or equation. `line` supports the use-before-definition rule and
// tells a duplicate apart from the first definition; `value` is its slot.
struct Symbol {
    bool equation = false;
    int line = 0;
    double* value = nullptr;
};

class Builder {
public:
    Builder(const Deck& deck, const DeckPlace& place, Model& model) : deck_(deck), place_(place), m_(model) {}

    void run()
    {
        m_.errors = deck_.errors;
        m_.order = deck_.order;
        // TIME gets the first slot, starting at 0.
        m_.time = slot(0);
        m_.listingFile = listingFileFor(place_);
        declareNames();
        evaluateConstants();
        declareUnits();
        readSimulation();
        compileEquations();
        connectUnits();
        nameFiles();
        setUpOnlinePlot();
        // The stable sort keeps errors of one line in the order found. `Kernel::writeListing`
        // needs ascending lines.
        std::stable_sort(m_.errors.begin(), m_.errors.end(),
                         [](const DeckError& a, const DeckError& b) { return a.line < b.line; });
    }

private:
    void error(int line, std::string reason) { m_.errors.push_back({line, std::move(reason)}); }

    // The returned address is what expressions and unit inputs bind to, and it is handed out once
    // per value.
    double* slot(double initial)
    {
        m_.storage.push_back(initial);
        return &m_.storage.back();
    }

    // A name that fails a check gets no symbol. Later passes find no symbol, or one from another
    // line, and skip the definition without a second error.
    void declare(const Definition& def, bool equation)
    {
        if (!isValidName(def.name)) {
            error(def.line, "\"" + quoted(def.name) + "\" is not a name (a letter, then letters, digits or _)");
            return;
        }
        if (def.name.size() > kMaxNameLength) {
            error(def.line, quoted(def.name) + " is longer than " + std::to_string(kMaxNameLength) + " characters");
            return;
        }
        if (isReservedName(def.name) || isKeyword(def.name)) {
            error(def.line, def.name + " is a reserved name");
            return;
        }
        if (const auto it = symbols_.find(def.name); it != symbols_.end()) {
            error(def.line, def.name + " is already defined on line " + std::to_string(it->second.line));
            return;
        }
        symbols_[def.name] = {equation, def.line, slot(0)};
    }

    void declareNames()
    {
        // Both kinds share one name space; deck order decides who comes first.
        std::vector<std::pair<const Definition*, bool>> all;
        for (const Definition& d : deck_.constants)
            all.push_back({&d, false});
        for (const Definition& d : deck_.equations)
            all.push_back({&d, true});
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first->line < b.first->line; });
        for (const auto& [def, equation] : all)
            declare(*def, equation);
    }

    // A name used on `line` must be defined on an earlier line.
    double* resolveName(const std::string& name, int line, bool allowEquations)
    {
        const auto it = symbols_.find(name);
        if (it == symbols_.end()) {
            error(line, quoted(name) + " is not defined");
            return nullptr;
        }
        const Symbol& s = it->second;
        // `>=` also refuses a name on its own line, so a definition cannot use itself.
        if (s.line >= line) {
            error(line, name + " is used before its definition on line " + std::to_string(s.line));
            return nullptr;
        }
        if (s.equation && !allowEquations) {
            error(line, name + " is an equation; a number or a constant is needed here");
            return nullptr;
        }
        return s.value;
    }

    // A value of a statement: a number, INF, -INF or a constant.
    std::optional<double> resolveValue(const Token& t)
    {
        // A number is tried first; only text that is not a number has to be a defined constant.
        if (auto v = parseNumber(t.text))
            return v;
        const std::string name = upperAscii(t.text);
        if (!isValidName(name)) {
            error(t.line, "\"" + quoted(t.text) + "\" is neither a number nor a name");
            return std::nullopt;
        }
        if (const double* p = resolveName(name, t.line, false))
            return *p;
        return std::nullopt;
    }

    // Continues past a failure so that every bad token gets an error. `out` holds only the good
    // values and can be shorter than `tokens`.
    bool resolveValues(const std::vector<Token>& tokens, std::vector<double>& out)
    {
        bool ok = true;
        out.clear();
        for (const Token& t : tokens) {
            if (auto v = resolveValue(t))
                out.push_back(*v);
            else
                ok = false;
        }
        return ok;
    }

    void evaluateConstants()
    {
        for (const Definition& def : deck_.constants) {
            const auto sym = symbols_.find(def.name);
            // A symbol from another line means this definition lost to an earlier one of the same
            // name.
            if (sym == symbols_.end() || sym->second.line != def.line)
                continue; // its declaration failed
            const PreparedExpression p = prepareExpression(def.expression);
            if (!p.error.empty()) {
                error(def.line, def.name + ": " + p.error);
                continue;
            }
            bool ok = true;
            for (const Reference& r : p.references) {
                // Neither TIME nor unit outputs has a value while the model is built, so a
                // constant cannot depend on them.
                if (r.isUnitOutput() || r.name == "TIME") {
                    error(def.line, "constant " + def.name + " cannot use " +
                                        (r.isUnitOutput() ? std::string("unit outputs") : std::string("TIME")));
                    ok = false;
                } else if (!resolveName(r.name, def.line, false)) {
                    ok = false;
                }
            }
            if (!ok)
                continue;
            Expression e;
            std::string why;
            double value = 0;
            // Each reference passed `resolveName` above, so the lookup finds an existing symbol
            // and its slot.
            if (!e.compile(p, [&](const Reference& r) { return symbols_[r.name].value; }, &why) ||
                !e.evaluate(value, &why)) {
                error(def.line, def.name + ": " + why);
                continue;
            }
            // Values such as 1/0 or an overflow are refused here, because a constant is fixed for
            // the whole run.
            if (!std::isfinite(value)) {
                error(def.line, "constant " + def.name + " is not finite");
                continue;
            }
            *sym->second.value = value;
            m_.constants.push_back({def.name, value});
        }
    }

    // A unit with a duplicate number is still added, so `m_.units` stays index-parallel with
    // `deck_.units`, which `connectUnits` and `setUpOnlinePlot` need. `unitIndex_` keeps the first
    // unit of each number.
    void declareUnits()
    {
        for (const UnitDef& u : deck_.units) {
            UnitModel um;
            um.number = u.number;
            um.type = u.type;
            um.line = u.line;
            if (const auto it = unitIndex_.find(u.number); it != unitIndex_.end())
                error(u.line, "unit " + std::to_string(u.number) + " is already defined on line " +
                                  std::to_string(m_.units[it->second].line));
            else
                unitIndex_[u.number] = m_.units.size();
            if (!isKnownType(u.type))
                error(u.line, "unknown component type " + std::to_string(u.type));
            for (std::size_t i = 0; i < outputCount(u); ++i)
                um.outputs.push_back(slot(0));
            m_.units.push_back(std::move(um));
        }
    }

    void readSimulation()
    {
        if (!deck_.hasSimulation) {
            // Reported on the deck's last line, so the listing shows it after the final line.
            error(deck_.lastLine, "the deck has no SIMULATION statement");
            return;
        }
        std::vector<double> v;
        if (!resolveValues({deck_.simulation.begin(), deck_.simulation.end()}, v))
            return;
        const int line = deck_.simulationLine;
        // Written as `!(x > 0)` so that NaN is refused too.
        if (!(v[2] > 0) || !std::isfinite(v[2])) {
            error(line, "the time step must be above 0");
            return;
        }
        if (!(v[1] >= v[0]) || !std::isfinite(v[0]) || !std::isfinite(v[1])) {
            error(line, "the stop time must not be before the start time");
            return;
        }
        // Rounded to whole steps: start 0, stop 1, step 0.3 gives 3.33, which becomes 3 intervals.
        const double intervals = std::nearbyint((v[1] - v[0]) / v[2]);
        if (intervals > static_cast<double>(kMaxIntervals)) {
            error(line, "too many time steps");
            return;
        }
        m_.start = v[0];
        m_.stop = v[1];
        m_.step = v[2];
        m_.intervals = static_cast<long long>(intervals);
    }

    // Outputs are numbered from 1, so `[3,2]` is the second output slot of unit 3.
    double* unitOutput(int unit, int output, int line)
    {
        const auto it = unitIndex_.find(unit);
        if (it == unitIndex_.end()) {
            error(line, "there is no unit " + std::to_string(unit));
            return nullptr;
        }
        const UnitModel& u = m_.units[it->second];
        if (output < 1 || static_cast<std::size_t>(output) > u.outputs.size()) {
            error(line, "unit " + std::to_string(unit) + " has no output " + std::to_string(output) + " (it has " +
                            std::to_string(u.outputs.size()) + ")");
            return nullptr;
        }
        return u.outputs[static_cast<std::size_t>(output - 1)];
    }

    void compileEquations()
    {
        for (const Definition& def : deck_.equations) {
            const auto sym = symbols_.find(def.name);
            if (sym == symbols_.end() || sym->second.line != def.line) {
                equationIndex_.push_back(-1);
                continue;
            }
            const PreparedExpression p = prepareExpression(def.expression);
            if (!p.error.empty()) {
                error(def.line, def.name + ": " + p.error);
                equationIndex_.push_back(-1);
                continue;
            }
            // The key tells the kinds apart: "X/0/0" for a name, "TIME/0/0" for TIME, and "/3/2"
            // for unit 3's output 2, whose name is empty.
            std::map<std::string, double*> bound;
            bool ok = true;
            for (const Reference& r : p.references) {
                double* at = r.isUnitOutput() ? unitOutput(r.unit, r.output, def.line)
                             : r.name == "TIME" ? m_.time
                                                : resolveName(r.name, def.line, true);
                // Every reference is still resolved after one fails, so each bad one gets its
                // error.
                ok = ok && at;
                bound[r.name + "/" + std::to_string(r.unit) + "/" + std::to_string(r.output)] = at;
            }
            EquationModel em;
            em.name = def.name;
            em.line = def.line;
            em.value = sym->second.value;
            std::string why;
            // Not compiled when any reference failed, since its address would be null.
            if (ok && !em.expression.compile(
                          p,
                          [&](const Reference& r) {
                              return bound[r.name + "/" + std::to_string(r.unit) + "/" + std::to_string(r.output)];
                          },
                          &why)) {
                error(def.line, def.name + ": " + why);
                ok = false;
            }
            // `equationIndex_` is parallel to `deck_.equations`, which the `order` entries for
            // equations index.
            equationIndex_.push_back(ok ? static_cast<int>(m_.equations.size()) : -1);
            if (ok)
                m_.equations.push_back(std::move(em));
        }
        // Only equations that compiled take part; a deck with errors never runs.
        std::vector<DeckItem> order;
        // Units stay in deck order. Equation entries are remapped to compiled equations, and
        // failed ones are dropped.
        for (const DeckItem& item : m_.order) {
            if (item.kind == ItemKind::Unit)
                order.push_back(item);
            else if (equationIndex_[item.index] >= 0)
                order.push_back({ItemKind::Equation, static_cast<std::size_t>(equationIndex_[item.index])});
        }
        m_.order = std::move(order);
    }

    // "0,0" (unconnected), "u,o" (a unit output) or a constant or equation.
    const double* connect(const Token& t, std::size_t input, const double* initial, std::string& name)
    {
        const std::size_t comma = t.text.find(',');
        if (comma == std::string::npos) {
            if (!isValidName(t.text)) {
                error(t.line, "\"" + quoted(t.text) + "\" is not a connection (unit,output or a name)");
                return nullptr;
            }
            name = t.text;
            // TIME is not in `symbols_`, so it is bound here directly.
            return t.text == "TIME" ? m_.time : resolveName(t.text, t.line, true);
        }
        const auto unit = parseWholeNumber(t.text.substr(0, comma));
        const auto output = parseWholeNumber(t.text.substr(comma + 1));
        // Both numbers must be whole and not negative, and both zero or both positive: "0,0" and
        // "3,1" pass, "0,2" does not.
        if (!unit || !output || *unit < 0 || *output < 0 || (*unit == 0) != (*output == 0)) {
            error(t.line, "\"" + quoted(t.text) + "\" is not a connection (unit,output or a name)");
            return nullptr;
        }
        if (*unit == 0) {
            // The input is unconnected. It reads its own initial-value slot, labelled by position:
            // the second input is INPUT2.
            name = "INPUT" + std::to_string(input + 1);
            return initial;
        }
        name = "U" + std::to_string(*unit) + "." + std::to_string(*output);
        return unitOutput(static_cast<int>(*unit), static_cast<int>(*output), t.line);
    }

    void connectUnits()
    {
        for (std::size_t k = 0; k < deck_.units.size(); ++k) {
            const UnitDef& def = deck_.units[k];
            UnitModel& u = m_.units[k];
            const bool paramsOk = resolveValues(def.parameters, u.parameters);
            std::vector<double> initial;
            resolveValues(def.initialValues, initial);
            initial.resize(def.connections.size(), 0.0);
            for (std::size_t i = 0; i < def.connections.size(); ++i) {
                std::string name;
                // Each input gets a fresh slot holding its initial value; the slot is used only
                // when the input is "0,0".
                const double* at = connect(def.connections[i], i, slot(initial[i]), name);
                u.inputs.push_back(at);
                u.inputNames.push_back(name);
            }
            std::vector<double> derivatives;
            resolveValues(def.derivatives, derivatives);
            // The DERIVATIVES values become the starting values of the unit's outputs, in order.
            for (std::size_t i = 0; i < u.outputs.size() && i < derivatives.size(); ++i)
                *u.outputs[i] = derivatives[i];
            u.previousInputs.assign(u.inputs.size(), 0.0);
            u.currentInputs.assign(u.inputs.size(), 0.0);
            if (isKnownType(def.type) && def.complete)
                checkUnit(def, paramsOk ? u.parameters : std::vector<double>{}, m_.errors);
            if (def.hasTitles && def.type != kOnlinePlotter)
                error(def.titlesLine, "TITLES belongs to an online plotter unit");
        }
    }

    std::string assignedFile(int logicalUnit)
    {
        for (const Assignment& a : deck_.assignments) {
            if (a.logicalUnit != logicalUnit)
                continue;
            // The deck's text is Windows-1252; the file system spells the
            // name in UTF-8.
            const std::string file = cp1252ToUtf8(a.file);
            const bool absolute = !file.empty() && (file.front() == '/' || file.front() == '\\');
            return absolute ? resolvePath(file) : fileInDeckFolder(place_, file);
        }
        return {};
    }

    void nameFiles()
    {
        // 0 stands for the listing, -1 for the deck, and other values are unit numbers; names are
        // compared without regard to case.
        std::map<std::string, int> taken; // upper-cased path -> unit
        taken[upperAscii(m_.listingFile)] = 0;
        taken[upperAscii(place_.deckFile)] = -1;
        for (UnitModel& u : m_.units) {
            if ((u.type != kPrinter && u.type != kPlotWriter) || u.parameters.size() != kWriterParameterCount)
                continue;
            // Clamped before the conversion: a negative or huge interval has
            // its deck error already, but must not overflow on the way.
            if (m_.step > 0)
                u.every = std::max(1LL, static_cast<long long>(std::nearbyint(
                                            std::clamp(u.parameters[kWriterInterval] / m_.step, 1.0, 1e15))));
            const double lu = u.parameters[kWriterLogicalUnit];
            // Only a whole number from 0 to the 32-bit maximum names a file here.
            if (lu < 0 || lu > 2147483647.0 || lu != std::trunc(lu))
                continue;
            if (lu == 0) {
                // Logical unit 0 writes beside the deck, named after its base name with .OUT for a
                // printer and .PLT for a plot writer.
                u.file = fileInDeckFolder(place_, place_.base + (u.type == kPrinter ? ".OUT" : ".PLT"));
            } else {
                u.file = assignedFile(static_cast<int>(lu));
                if (u.file.empty()) {
                    error(u.line, "logical unit " + std::to_string(static_cast<long long>(lu)) + " is not ASSIGNed");
                    continue;
                }
            }
            // A second unit writing the same file, or one naming the listing or the deck, gets an
            // error naming the first owner.
            const auto [it, fresh] = taken.insert({upperAscii(u.file), u.number});
            if (!fresh)
                error(u.line, quoted(nameInText(u.file)) + " is already written by " +
                                  (it->second == 0    ? std::string("the listing")
                                   : it->second < 0 ? std::string("the deck itself")
                                                    : "unit " + std::to_string(it->second)));
        }
    }

    void setUpOnlinePlot()
    {
        for (std::size_t k = 0; k < m_.units.size(); ++k) {
            const UnitModel& u = m_.units[k];
            const UnitDef& def = deck_.units[k];
            if (u.type != kOnlinePlotter)
                continue;
            // Once a plotter has been taken, a later plotter is an error. A plotter with the wrong
            // number of parameters is not taken.
            if (m_.online.present) {
                error(u.line, "only one online plotter may be used");
                continue;
            }
            for (std::size_t i = 0; i < u.inputNames.size(); ++i)
                if (u.inputNames[i].size() > kNameWidth)
                    error(def.connections[i].line, quoted(u.inputNames[i]) + " is longer than the " +
                                                       std::to_string(kNameWidth) +
                                                       " characters the online plot shows");
            if (def.leftTitle.size() > kTitleWidth || def.rightTitle.size() > kTitleWidth)
                error(def.titlesLine, "an axis title is longer than " + std::to_string(kTitleWidth) + " characters");
            if (u.parameters.size() != kOnlineParameterCount)
                continue;
            OnlinePlotModel& o = m_.online;
            o.present = true;
            o.unit = k;
            // A count out of range has its deck error already (the deck does
            // not run); it is not converted, as it may not fit an int.
            const double left = u.parameters[kOnlineLeftCount];
            o.leftCount = left >= 0 && left <= static_cast<double>(kMaxAxisCurves) ? static_cast<int>(left) : 0;
            // The right axis gets the inputs left over after the left count.
            o.rightCount = static_cast<int>(u.inputs.size()) - o.leftCount;
            o.leftMin = u.parameters[kOnlineLeftMin];
            o.leftMax = u.parameters[kOnlineLeftMax];
            o.rightMin = u.parameters[kOnlineRightMin];
            o.rightMax = u.parameters[kOnlineRightMax];
            o.pages = u.parameters[kOnlinePages];
            o.divisions = u.parameters[kOnlineDivisions];
            o.pause = u.parameters[kOnlinePause];
            o.leftTitle = def.leftTitle;
            o.rightTitle = def.rightTitle;
        }
    }

    const Deck& deck_;
    const DeckPlace& place_;
    Model& m_;
    std::map<std::string, Symbol> symbols_;
    std::map<int, std::size_t> unitIndex_;
    std::vector<int> equationIndex_; // deck equation -> compiled equation, -1 when it failed
};

} // namespace

std::string fileInDeckFolder(const DeckPlace& place, const std::string& name)
{
    // With no folder, the name is resolved as it stands.
    return resolvePath(place.folder.empty() ? name : place.folder + "/" + name);
}

std::string listingFileFor(const DeckPlace& place)
{
    return fileInDeckFolder(place, place.base + ".LST");
}

std::unique_ptr<Model> buildModel(const Deck& deck, const DeckPlace& place)
{
    auto model = std::make_unique<Model>();
    // Every pass runs even after errors, so one build reports all it can find.
    Builder(deck, place, *model).run();
    return model;
}

} // namespace mvx::kernel
