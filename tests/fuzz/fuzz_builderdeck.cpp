// The input-form builder's deck reader: the bytes as a deck, its units
// described from fixed component-information files, every editable value
// chosen and the form generated.  Counts stay within what was read, a
// described unit pairs each value with a description, and the generated
// value lines stay within the 255 characters readers keep.
#include <cstddef>
#include <cstdint>

#include "inputforms/builderdeck.h"
#include "inputforms/compinfo.h"
#include "inputforms/formgen.h"
#include "platform/core/textlines.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

namespace {

const std::vector<std::string>& Info()
{
    static const std::vector<std::string> info = mvx::splitLines(
        "TYPE 1 Integrator\nheader\nINPUTS\nREP\nRATE\nRate\nnone -1E99 1E99\n"
        "TYPE 2 Printer\nPARMOD 2 ZERO\nMODE 2 POS\nh\nINTERVAL\nInterval\nh min 0 60 0 8760\n"
        "LU\nUnit\nnone 0 99\nINPUTS\nREP\nVAR\nVariable\nnone -1E99 1E99\n"
        "MODE 2 NEG\nh\nINTERVAL\nInterval\nh min 0 60 0 8760\nLU\nUnit\nnone 0 99\nINPUTS\nREP\nVAR\nVariable\n"
        "none -1E99 1E99\n"
        "TYPE 7\nPARMOD 1\nMODE 1-1\nh\nA\nFirst\nm ft 0 3.28 0 10\nREP\nB\nRest\nnone 0 1\nINPUTS\nREP\nIN\nInput\n"
        "none 0 1\nMODE 1-2\nh\nREP\nC\nAll\nnone 0 1\nINPUTS\nX\nOne\nnone 0 1\n");
    return info;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> deck = mvx::splitLines(fuzz::text(data, size), mvx::kShortStrMax);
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
    o.SimulationCard = size % 2 == 0;
    const std::vector<std::string> form = GenerateFormLines(m, o);
    FUZZ_CHECK(form.front() == "*QELDAR" && form.back() == "END");
    for (const std::string& line : form)
        // Constant and description lines hold texts of their own; value
        // lines wrap.
        FUZZ_CHECK(line.size() <= 255 || line.starts_with("*|") || line.find('=') != std::string::npos);
    return 0;
}
