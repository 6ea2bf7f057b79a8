// Input forms: the bytes as a form file, read, written back as the writer
// does, and read again.  The second reading gives the same elements with
// the same values, groups and items in the same state, and writing it
// again gives the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>

#include "inputforms/formfile.h"
#include "inputforms/formload.h"
#include "inputforms/formwriter.h"
#include "tests/fuzz/formreading.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

namespace {

const std::string FormName = "/f/FUZZ.QLD";

FakeFiles formFiles()
{
    FakeFiles f;
    f.files["m.dat"] = "3\r\nJanuary,0,A\r\nFebruary,744,B\r\nMarch,1416,C\r\n";
    f.files["out.txt"] = "";
    f.files["p.bmp"] = "BM";
    return f;
}

using Reading = fuzz::FormReading;

Reading read(std::string_view bytes)
{
    return fuzz::readForm(bytes, FormName, formFiles());
}

bool sameNumber(long double a, long double b)
{
    // Unedited numbers keep 18 significant digits.
    return a == b || std::fabs(a - b) <= 1e-17L * std::fabs(a);
}

// The file keeps only whether each group was shown, and reading sets an
// item from its first group.  So the item states come back when each group
// is switched by one item alone, every radio item names a group, and no
// radio item names one inverted.
bool statesRestorable(const TFormDocument& doc)
{
    std::map<std::string, int> groups, named;
    for (const TFormElement& e : doc.Elements)
        if (e.isGroupKind())
            ++groups[mvx::upperAscii(e.GroupName)];
    for (const TFormElement& e : doc.Elements) {
        if (e.isGroupKind() && e.Kind != ekGroup && groups[mvx::upperAscii(e.GroupName)] != 0)
            named[mvx::upperAscii(e.GroupName)] += 100;  // a check-box or radio group switched as a group
        for (const TGroupItem& it : e.Items) {
            if (e.Kind == ekRadioGroup && it.GroupNames.empty())
                return false;
            for (std::size_t k = 0; k < it.GroupNames.size(); ++k) {
                if (e.Kind == ekRadioGroup && !it.ShowWhenOn[k])
                    return false;
                ++named[mvx::upperAscii(it.GroupNames[k])];
            }
        }
    }
    for (const auto& [name, count] : groups)
        if (count != 1)
            return false;
    for (const auto& [name, count] : named)
        if (count != 1)
            return false;
    return true;
}

std::vector<TGroupItem> withoutStates(std::vector<TGroupItem> items)
{
    for (TGroupItem& it : items)
        it.Checked = false;
    return items;
}

// What the writer puts into the file, element by element.
void checkSame(const TFormDocument& a, const TFormDocument& b)
{
    const bool states = statesRestorable(a);
    FUZZ_CHECK(a.Elements.size() == b.Elements.size());
    FUZZ_CHECK(a.BeforeCommand == b.BeforeCommand && a.AfterCommand == b.AfterCommand);
    for (std::size_t k = 0; k < a.Elements.size(); ++k) {
        const TFormElement& x = a.Elements[k];
        const TFormElement& y = b.Elements[k];
        FUZZ_CHECK(x.Kind == y.Kind && x.LineNo == y.LineNo && x.InGroup == y.InGroup && x.groupIndex == y.groupIndex);
        FUZZ_CHECK(x.VarName == y.VarName && x.HelpNo == y.HelpNo);
        if (states) {
            FUZZ_CHECK(x.Visible == y.Visible);
            FUZZ_CHECK(x.Items == y.Items);
        } else {
            FUZZ_CHECK(withoutStates(x.Items) == withoutStates(y.Items));
        }
        switch (x.Kind) {
        case ekNumber:
            FUZZ_CHECK(x.valueIsNumber == y.valueIsNumber);
            FUZZ_CHECK(x.valueIsNumber ? sameNumber(x.Value, y.Value) : x.valueText == y.valueText);
            break;
        case ekText:
            FUZZ_CHECK(x.hasField == y.hasField && x.fieldText == y.fieldText);
            break;
        case ekList:
            FUZZ_CHECK(x.IsAssign == y.IsAssign && x.UnitNo == y.UnitNo && x.itemIndex == y.itemIndex);
            if (x.Shown && x.itemIndex < 0)
                FUZZ_CHECK(x.deckValue == y.deckValue);
            if (!x.Shown)
                FUZZ_CHECK(x.ListValue == y.ListValue);
            break;
        case ekFile:
            FUZZ_CHECK(x.FileName == y.FileName && x.UnitNo == y.UnitNo);
            break;
        default:
            FUZZ_CHECK(x.GroupName == y.GroupName && x.Caption == y.Caption && x.DescLine == y.DescLine);
            break;
        }
    }
}

TDeckBytes writeBack(TFormDocument& doc)
{
    FakeFiles files = formFiles();
    RefreshListValues(doc, files);
    return WriteDeckBytes(doc, FormName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    Reading first = read(bytes);
    if (first.result.Status != TReadStatus::Ok || !first.result.Messages.empty())
        return 0;
    const TDeckBytes written = writeBack(first.doc);
    if (!written.ok) {
        FUZZ_CHECK(!written.Messages.empty());
        return 0;
    }
    Reading second = read(written.bytes);
    for (const TFormMessage& m : second.result.Messages)
        std::fprintf(stderr, "second reading, line %d: %s\n", m.Line, m.Text.c_str());
    FUZZ_CHECK(second.result.Status == TReadStatus::Ok && second.result.Messages.empty());
    checkSame(first.doc, second.doc);
    const TDeckBytes again = writeBack(second.doc);
    FUZZ_CHECK(again.ok);
    if (statesRestorable(first.doc))
        FUZZ_CHECK(again.bytes == written.bytes);
    return 0;
}
