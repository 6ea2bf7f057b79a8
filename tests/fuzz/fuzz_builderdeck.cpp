// The input-form builder's deck reader: the bytes as a deck, its units
// described from fixed component-information files (with names the kernel
// takes only once they are made names), every editable value
// chosen and the form generated.  Counts stay within what was read, a
// described unit pairs each value with a description, and the generated
// value lines stay within the 255 characters readers keep.  The form reads
// back without a message (when the deck holds no form lines of its own),
// and where the kernel takes the deck it takes the form to the same model:
// the same equations and units in the same order, with the same values.
#include <cstddef>
#include <cstdint>

#include "inputforms/builderdeck.h"
#include "inputforms/compinfo.h"
#include "inputforms/formgen.h"
#include "kernel/deck.h"
#include "kernel/model.h"
#include "platform/core/textlines.h"
#include "tests/fuzz/formreading.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

namespace {

const std::vector<std::string>& Info()
{
    static const std::vector<std::string> info = mvx::splitLines(
        "TYPE 1 Integrator\nheader\nINPUTS\nREP\nTIME\nRate\nnone -1E99 1E99\n"
        "TYPE 2 Printer\nPARMOD 2 ZERO\nMODE 2 POS\nh\nINTERVAL\nInterval\nh min 0 60 0 8760\n"
        "LU\nUnit\nnone 0 99\nINPUTS\nREP\nVAR\nVariable\nnone -1E99 1E99\n"
        "MODE 2 NEG\nh\nINTERVAL\nInterval\nh min 0 60 0 8760\nLU\nUnit\nnone 0 99\nINPUTS\nREP\nVAR\nVariable\n"
        "none -1E99 1E99\n"
        "TYPE 7\nPARMOD 1\nMODE 1-1\nh\n2A-b\nFirst\nm ft 0 3.28 0 10\nREP\nMAX FLOW\nRest\nnone 0 1\nINPUTS\nREP\nIN\nInput\n"
        "none 0 1\nMODE 1-2\nh\nREP\nC\nAll\nnone 0 1\nINPUTS\nX\nOne\nnone 0 1\n");
    return info;
}

FakeFiles CardFiles()
{
    FakeFiles f;
    f.files["\\MVXWIN\\Month1.dat"] = "2\r\nJanuary,0\r\nFebruary,744\r\n";
    f.files["\\MVXWIN\\Length.dat"] = "2\r\n1,One day\r\n28,Four weeks\r\n";
    return f;
}

// The kernel's model of a deck; none where its statements already hold an
// error (names are then not worth resolving).
std::unique_ptr<mvx::kernel::Model> Model(std::string_view bytes, const std::string& name)
{
    const mvx::kernel::Deck deck = mvx::kernel::readDeck(bytes);
    if (!deck.errors.empty() || !deck.hasSimulation)
        return nullptr;
    const mvx::kernel::DeckPlace place{name, "", "FUZZ"};
    return mvx::kernel::buildModel(deck, place);
}

// The form computes what the deck computes: its own constants and the
// card's come in addition, and inputs that became constants take their
// values from them.
void SameModel(const mvx::kernel::Model& deck, const mvx::kernel::Model& form, bool card)
{
    FUZZ_CHECK(form.errors.empty());
    FUZZ_CHECK(form.order.size() == deck.order.size());
    for (std::size_t i = 0; i < deck.order.size(); ++i)
        FUZZ_CHECK(form.order[i].kind == deck.order[i].kind);
    FUZZ_CHECK(form.equations.size() == deck.equations.size());
    for (std::size_t i = 0; i < deck.equations.size(); ++i)
        FUZZ_CHECK(form.equations[i].name == deck.equations[i].name);
    FUZZ_CHECK(form.units.size() == deck.units.size());
    for (std::size_t i = 0; i < deck.units.size(); ++i) {
        const auto& d = deck.units[i];
        const auto& f = form.units[i];
        FUZZ_CHECK(f.number == d.number && f.type == d.type && f.parameters == d.parameters);
        FUZZ_CHECK(f.inputs.size() == d.inputs.size());
        for (std::size_t k = 0; k < d.inputs.size(); ++k)
            FUZZ_CHECK(*f.inputs[k] == *d.inputs[k]);
    }
    for (const auto& [name, value] : deck.constants) {
        bool found = false;
        for (const auto& [n, v] : form.constants)
            found = found || (n == name && v == value);
        FUZZ_CHECK(found);
    }
    if (!card)
        FUZZ_CHECK(form.start == deck.start && form.stop == deck.stop && form.step == deck.step);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> deck = mvx::splitLines(fuzz::text(data, size));
    TBuilderModel m;
    MakeDeckFromLines(deck, m, [](TUnitItem& u, const std::vector<TConstItem>& c, std::vector<TBuildMessage>& msgs) {
        DescribeUnit(u, Info(), c, msgs);
        return true;
    });
    FUZZ_CHECK(m.UnitList.size() <= deck.size());
    FUZZ_CHECK(m.OtherLines.size() + m.AssignLines.size() <= 3 * deck.size() + 1);
    for (TUnitItem& u : m.UnitList) {
        if (!u.NoData) {
            FUZZ_CHECK(u.ParamValues.size() == static_cast<std::size_t>(u.ParamCount));
            FUZZ_CHECK(u.InputConnections.size() == static_cast<std::size_t>(u.InputCount));
            FUZZ_CHECK(u.InitValues.size() == static_cast<std::size_t>(u.InputCount));
            FUZZ_CHECK(u.DerivValues.size() == u.DerivCount);
            FUZZ_CHECK(u.ParamDescs.size() == u.ParamValues.size());
            FUZZ_CHECK(u.InputDescs.size() == u.InputConnections.size());
        } else {
            FUZZ_CHECK(u.ParamCount == 0 && u.InputCount == 0);
        }
        for (TDescItem& d : u.ParamDescs)
            d.Selected = true;
        for (TDescItem& d : u.InputDescs)
            d.Selected = true;
    }
    MakeAllConstants(m);
    for (const TUnitItem& u : m.UnitList) {
        FUZZ_CHECK(u.ParamConstFirst <= u.ParamConstEnd && u.InputConstFirst <= u.InputConstEnd);
        FUZZ_CHECK(static_cast<std::size_t>(u.InputConstEnd) <= m.ConstList.size());
    }
    TFormOptions o;
    o.Header = std::vector<std::string>{"header"};
    o.simulationCard = size % 2 == 0;
    const std::vector<std::string> form = GenerateFormLines(m, o);
    FUZZ_CHECK(form.front() == "*QELDAR");
    // Value lines wrap: only a deck's own long lines are long in the form
    // (banners and constants hold texts of their own).
    const auto valueLine = [](const std::string& l) {
        return !l.starts_with("*") && l.find('=') == std::string::npos;
    };
    std::size_t deckLong = 0, formLong = 0;
    for (const std::string& line : deck)
        deckLong += line.size() >= 255;
    for (const std::string& line : form)
        formLong += line.size() > 255 && valueLine(line);
    FUZZ_CHECK(formLong <= deckLong);

    const std::string formBytes = mvx::joinLinesCrlf(form);
    bool formLines = false;
    for (const std::string& line : deck)
        formLines = formLines || line.find("*|") != std::string::npos;
    if (!formLines) {
        const fuzz::FormReading r = fuzz::readForm(formBytes, "FORM.QLD", CardFiles(), fuzz::unitSystemOf(size));
        FUZZ_CHECK(r.result.Status == TReadStatus::Ok && r.result.Messages.empty());
    }
    const auto deckModel = Model(fuzz::text(data, size), "FUZZ.DCK");
    if (deckModel && deckModel->errors.empty()) {
        const auto formModel = Model(formBytes, "FORM.QLD");
        FUZZ_CHECK(formModel);   // the form's statements read without an error
        SameModel(*deckModel, *formModel, o.simulationCard);
    }
    return 0;
}
