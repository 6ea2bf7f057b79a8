// Component-information files of the input-form builder: the bytes after
// the first few (which shape the deck's first unit) as the INFO file of
// several units (PARMOD rules on numbers and on a constant, REP triples,
// the type-4 pattern, inputs).  A unit described has one
// description per value, each cut to 40 with a units field of numbers;
// one that is not says why.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "inputforms/builderdeck.h"
#include "inputforms/compinfo.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

namespace {

constexpr std::size_t kKnobs = 11;

int FirstType(const std::uint8_t* knob)
{
    return std::max(1, static_cast<int>(knob[0]));
}

// The deck the file describes: its first unit's type, counts and parameter
// values, and the value of the constant K, come from the input's first
// bytes (missing ones are 0); the other units are fixed.  A parameter knob
// of 127 names K; any other is a quarter, so PARMOD rules meet fractions.
std::vector<std::string> Deck(const std::uint8_t* knob)
{
    auto value = [](std::uint8_t k) {
        const auto v = static_cast<std::int8_t>(k);
        if (v == 127)
            return std::string("K");
        char buf[32];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v / 4.0).ptr);
    };
    const int type = FirstType(knob);
    const int params = knob[1] % 32, inputs = knob[2] % 24, derivs = knob[3] % 6;
    std::string deck = "CONSTANTS 1\nK = " + value(knob[10] == 127 ? 0 : knob[10]) + "\n";
    deck += "UNIT 1 TYPE " + std::to_string(type) + "\n";
    if (params) {
        deck += "PARAMETERS " + std::to_string(params) + "\n";
        for (int i = 0; i < params; ++i)
            deck += value(knob[4 + i % 6]) + " ";
        deck += "\n";
    }
    if (inputs) {
        deck += "INPUTS " + std::to_string(inputs) + "\n";
        for (int i = 0; i < inputs; ++i)
            deck += "0,0 ";
        deck += "\n";
        for (int i = 0; i < inputs; ++i)
            deck += "1 ";
        deck += "\n";
    }
    if (derivs) {
        deck += "DERIVATIVES " + std::to_string(derivs) + "\n";
        for (int i = 0; i < derivs; ++i)
            deck += "0 ";
        deck += "\n";
    }
    deck += "UNIT 2 TYPE 2\nPARAMETERS 2\n1 0\nINPUTS 3\n1,1 0,0 0,0\n0 4 5\n"
            "UNIT 3 TYPE 3\nPARAMETERS 2\n0.5 K\nINPUTS 1\n1,1\n0\n"
            "UNIT 4 TYPE 4\nPARAMETERS 27\n3 0 0 0 -1 1 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n"
            "INPUTS 1\n0,0\n1\nDERIVATIVES 3\n1 2 3\n"
            "UNIT 5 TYPE 5\nPARAMETERS 8\n2 0 1 0 1 -1 8 0\nINPUTS 2\n1,1 1,2\n0 0\n"
            "UNIT 6 TYPE 7\nPARAMETERS 3\n2.7 -1 K\n"
            "SIMULATION 0 1 1\nEND\n";
    return mvx::splitLines(deck);
}

bool NumberField(const std::string& f)
{
    long double x = 0;
    int code = 0;
    ValReal(f, x, code);
    return code == 0;
}

// "|" u1 | u2 | add | factor | min | max "|", the last four numbers.
void CheckUnits(const std::string& units)
{
    std::vector<std::string> fields;
    std::size_t from = 1;
    FUZZ_CHECK(!units.empty() && units[0] == '|');
    for (std::size_t bar; (bar = units.find('|', from)) != std::string::npos; from = bar + 1)
        fields.push_back(units.substr(from, bar - from));
    FUZZ_CHECK(fields.size() == 6 && from == units.size());
    for (std::size_t i = 2; i < 6; ++i)
        FUZZ_CHECK(NumberField(fields[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t knobs[kKnobs] = {};
    const std::size_t used = std::min(size, kKnobs);
    std::copy(data, data + used, knobs);
    const std::vector<std::string> info = mvx::splitLines(fuzz::text(data + used, size - used), mvx::kShortStrMax);
    TBuilderModel m;
    MakeDeckFromLines(Deck(knobs), m, [&](TUnitItem& u, const std::vector<TConstItem>& c, std::vector<TBuildMessage>& msgs) {
        const std::size_t before = msgs.size();
        DescribeUnit(u, info, c, msgs);
        // A unit left without data by the file says why.
        FUZZ_CHECK(!u.NoData || msgs.size() > before);
        return true;
    });
    // A unit of a copied type is kept as deck lines, not as a unit.
    FUZZ_CHECK(m.UnitList.size() == (IsCopiedType(FirstType(knobs)) ? 5u : 6u));
    for (const TUnitItem& u : m.UnitList) {
        if (u.NoData) {
            FUZZ_CHECK(u.ParamDescs.empty() && u.InputDescs.empty());
            continue;
        }
        FUZZ_CHECK(u.ParamDescs.size() == static_cast<std::size_t>(u.ParamCount));
        FUZZ_CHECK(u.InputDescs.size() == static_cast<std::size_t>(u.InputCount));
        for (const auto* list : {&u.ParamDescs, &u.InputDescs})
            for (const TDescItem& d : *list) {
                FUZZ_CHECK(d.Desc.size() <= 40);
                CheckUnits(d.Units);
            }
    }
    return 0;
}
