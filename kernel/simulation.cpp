#include "kernel/simulation.h"

#include "kernel/components.h"
#include "kernel/errors.h"
#include "kernel/numbers.h"
#include "platform/core/textlines.h"

#include <cmath>
#include <cstring>

namespace mvx::kernel {

namespace {

std::string atTime(double t)
{
    return " at time " + shortText(t);
}

// The system's own words for why a file failed, as the listing gives them.
std::string reasonText(int error)
{
    return error ? std::string(": ") + std::strerror(error) : std::string();
}

} // namespace

Simulation::Simulation(Model& model) : model_(model) {}

std::int32_t Simulation::start(std::string& why)
{
    files_.clear();
    files_.resize(model_.units.size());
    for (std::size_t i = 0; i < model_.units.size(); ++i) {
        const UnitModel& u = model_.units[i];
        if (u.type != kPrinter && u.type != kPlotWriter)
            continue;
        auto file = std::make_unique<RowFile>();
        if (!file->open(u.file, u.type == kPrinter ? RowFileKind::Output : RowFileKind::PlotData, u.inputNames)) {
            systemError_ = file->error();
            if (file->created()) {
                // Made, but its header did not go in whole (a full disk).
                why = "cannot write to " + nameInText(u.file) + " of unit " + std::to_string(u.number) +
                      reasonText(systemError_);
                return kErrWrite;
            }
            why = "cannot create " + nameInText(u.file) + " of unit " + std::to_string(u.number);
            if (const std::optional<std::string> kind = notRegularFileKind(u.file))
                why += ": it is " + *kind + ", not a regular file";
            else
                why += reasonText(systemError_);
            return kErrOutputFile;
        }
        files_[i] = std::move(file);
    }
    k_ = 0;
    return evaluate(why);
}

std::int32_t Simulation::step(std::string& why)
{
    ++k_;
    if (const std::int32_t rc = evaluate(why))
        return rc;
    return k_ >= model_.intervals ? closeFiles(why) : 0;
}

// After the last row: what a close still finds (a deferred write error of a
// network file system) fails the run like any row.
std::int32_t Simulation::closeFiles(std::string& why)
{
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (!files_[i])
            continue;
        const bool closed = files_[i]->close();
        if (!closed) {
            systemError_ = files_[i]->error();
            const UnitModel& u = model_.units[i];
            why = "cannot write to " + nameInText(u.file) + " of unit " + std::to_string(u.number) +
                  reasonText(systemError_);
            return kErrWrite;
        }
    }
    return 0;
}

std::int32_t Simulation::evaluate(std::string& why)
{
    // Multiplying rather than adding keeps long runs free of drift.
    *model_.time = model_.start + static_cast<double>(k_) * model_.step;
    for (const DeckItem& item : model_.order) {
        if (item.kind == ItemKind::Unit) {
            if (const std::int32_t rc = runUnit(item.index, why))
                return rc;
            continue;
        }
        const EquationModel& e = model_.equations[item.index];
        double value = 0;
        std::string detail;
        if (!e.expression.evaluate(value, &detail)) {
            why = "equation " + e.name + atTime(*model_.time) + ": " + detail;
            return kErrNotFinite;
        }
        if (!std::isfinite(value)) {
            why = "equation " + e.name + " (line " + std::to_string(e.line) + ") is not finite" +
                  atTime(*model_.time) + " (a division by zero, an overflow or a function outside its domain)";
            return kErrNotFinite;
        }
        *e.value = value;
    }
    return 0;
}

std::int32_t Simulation::runUnit(std::size_t index, std::string& why)
{
    // Apart from a row being written, a step allocates nothing: every
    // buffer keeps its size from the first step.
    UnitModel& u = model_.units[index];
    switch (u.type) {
    case kIntegrator:
        // The inputs are taken before any output moves (an input may be
        // one of the unit's own outputs); the two buffers then trade places.
        readInputs(u, u.currentInputs);
        for (std::size_t i = 0; i < u.outputs.size(); ++i) {
            if (k_ > 0)
                *u.outputs[i] = integrate(*u.outputs[i], u.previousInputs[i], u.currentInputs[i], model_.step);
            if (!std::isfinite(*u.outputs[i])) {
                why = "output " + std::to_string(i + 1) + " of integrator unit " + std::to_string(u.number) +
                      " is not finite" + atTime(*model_.time);
                return kErrNotFinite;
            }
        }
        u.previousInputs.swap(u.currentInputs);
        break;
    case kPrinter:
    case kPlotWriter:
        // Rows run from the start to the stop time; the run host's last
        // call goes one step beyond it.
        if (k_ <= model_.intervals && k_ % u.every == 0) {
            readInputs(u, inputs_);
            if (!files_[index]->writeRow(*model_.time, inputs_)) {
                systemError_ = files_[index]->error();
                why = "cannot write to " + nameInText(u.file) + atTime(*model_.time) + reasonText(systemError_);
                return kErrWrite;
            }
        }
        break;
    case kOnlinePlotter:
        readInputs(u, plotValues_);
        break;
    default:
        break;
    }
    return 0;
}

void Simulation::readInputs(const UnitModel& u, std::vector<double>& out)
{
    // Sized once; later steps only overwrite.
    out.resize(u.inputs.size());
    for (std::size_t i = 0; i < u.inputs.size(); ++i)
        out[i] = *u.inputs[i];
}

} // namespace mvx::kernel
