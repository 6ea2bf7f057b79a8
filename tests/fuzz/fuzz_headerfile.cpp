// Header.txt of the input-form builder: the bytes as the header file of a
// generated form.  A header of lines the form format reads as text lines
// reads back as the form without it: no message, and the same elements
// after one text element for each line of the header block.
#include <cstddef>
#include <cstdint>

#include "inputforms/builderdeck.h"
#include "inputforms/builderitems.h"
#include "inputforms/compinfo.h"
#include "inputforms/formfile.h"
#include "inputforms/formgen.h"
#include "platform/core/textlines.h"
#include "tests/fuzz/formreading.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

namespace {

// A deck of one described unit whose values are all chosen.
TBuilderModel MakeModel()
{
    const std::vector<std::string> info = mvx::splitLines(
        "TYPE 7\nPARMOD 1\nMODE 1-1\nh\nA\nFirst\nm ft 0 3.28 0 10\nREP\nB\nRest\nnone 0 1\n"
        "INPUTS\nREP\nIN\nInput\nnone 0 1\n");
    const std::vector<std::string> deck = mvx::splitLines(
        "* a deck\nUNIT 1 TYPE 7\nPARAMETERS 3\n1 0.5 0.25\nINPUTS 2\n0,0 0,0\n1 0\nSIMULATION 0 10 1\nEND\n");
    TBuilderModel m;
    MakeDeckFromLines(deck, m, [&](TUnitItem& u, const std::vector<TConstItem>& c, std::vector<TBuildMessage>& msgs) {
        DescribeUnit(u, info, c, msgs);
        return true;
    });
    for (TUnitItem& u : m.UnitList) {
        for (TDescItem& d : u.ParamDescs)
            d.Selected = true;
        for (TDescItem& d : u.InputDescs)
            d.Selected = true;
    }
    MakeAllConstants(m);
    return m;
}

const TBuilderModel& Model()
{
    static const TBuilderModel m = MakeModel();
    return m;
}

fuzz::FormReading ReadGenerated(const std::optional<std::vector<std::string>>& header)
{
    TFormOptions o;
    o.Header = header;
    return fuzz::readForm(mvx::joinLinesCrlf(GenerateFormLines(Model(), o)), "FORM.QLD", FakeFiles{});
}

bool SameElement(const TFormElement& a, const TFormElement& b)
{
    return a.Kind == b.Kind && a.VarName == b.VarName && a.DeckLine == b.DeckLine && a.DescLine == b.DescLine &&
           a.valueText == b.valueText && a.Value == b.Value && a.Unit1 == b.Unit1 && a.Unit2 == b.Unit2 &&
           a.hasField == b.hasField && a.fieldText == b.fieldText && a.HelpNo == b.HelpNo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::FormReading plain = ReadGenerated(std::nullopt);
    FUZZ_CHECK(plain.result.Status == TReadStatus::Ok && plain.result.Messages.empty());

    const std::vector<std::string> header = BuilderLines(fuzz::text(data, size));
    for (const std::string& line : header)
        FUZZ_CHECK(line.size() <= mvx::kShortStrMax);
    const fuzz::FormReading r = ReadGenerated(header);
    // A line that holds a group or command marker is read as that, as in
    // any form; the rest must read as the text lines they were written as.
    for (const std::string& line : header)
        if (RecognizeLine("*|*" + line) != TLineKind::TextLine)
            return 0;
    for (const TFormMessage& msg : r.result.Messages)
        std::fprintf(stderr, "line %d: %s\n", msg.Line, msg.Text.c_str());
    FUZZ_CHECK(r.result.Status == TReadStatus::Ok && r.result.Messages.empty());

    const std::vector<TFormElement>& got = r.doc.Elements;
    const std::vector<TFormElement>& want = plain.doc.Elements;
    const std::size_t block = header.size() + 2;
    FUZZ_CHECK(got.size() == want.size() + block);
    for (std::size_t i = 0; i < block; ++i)
        FUZZ_CHECK(got[i].Kind == ekText);
    for (std::size_t i = 0; i < want.size(); ++i)
        FUZZ_CHECK(SameElement(got[block + i], want[i]));
    return 0;
}
