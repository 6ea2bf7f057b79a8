// Input forms: the bytes as a form file, read into the document, laid out
// and given its start states.  A failed reading reports its error last;
// group links point at groups; the same lines encoded read the same
// document; an item switched off and on again puts everything back.
#include <cstddef>
#include <cstdint>

#include "inputforms/formfile.h"
#include "platform/core/textlines.h"
#include "inputforms/formgroups.h"
#include "inputforms/formload.h"
#include "tests/fuzz/formreading.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

namespace {

FakeFiles formFiles()
{
    FakeFiles f;
    f.files["m.dat"] = "3\r\nJanuary,0\r\nFebruary,744\r\nMarch,1416\r\n";
    f.files["\\MVXWIN\\Month1.dat"] = f.files["m.dat"];
    f.files["out.txt"] = "";
    f.files["p.bmp"] = "BM";
    return f;
}

using Reading = fuzz::FormReading;

Reading read(std::string_view bytes, const std::string& name, int unitSystem)
{
    return fuzz::readForm(bytes, name, formFiles(), unitSystem);
}

void checkDocument(const Reading& r, std::size_t lineCount)
{
    // The error that stops a reading comes last; only unknown background
    // colours, which do not stop it, come before.
    const auto& messages = r.result.Messages;
    if (r.result.Status == TReadStatus::Failed) {
        FUZZ_CHECK(!messages.empty() && messages.back().Beep);
        // Before the one that stops the reading, only the messages that do
        // not: a colour it does not know, a list file without its count.
        const auto goesOn = [](const std::string& text) {
            static const std::string noCount = " does not give its number of rows on its first line.";
            return mvx::upperAscii(text).find("<BACKGROUND>") != std::string::npos ||
                   (text.starts_with("List file ") && text.ends_with(noCount));
        };
        for (std::size_t i = 0; i + 1 < messages.size(); ++i)
            FUZZ_CHECK(goesOn(messages[i].Text));
    }
    const auto& elements = r.doc.Elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TFormElement& e = elements[i];
        FUZZ_CHECK(e.LineNo >= 1 && static_cast<std::size_t>(e.LineNo) <= lineCount);
        FUZZ_CHECK(e.groupIndex < static_cast<int>(elements.size()));
        if (e.groupIndex >= 0)
            FUZZ_CHECK(elements[static_cast<std::size_t>(e.groupIndex)].isGroupKind());
        FUZZ_CHECK(e.InGroup == (e.groupIndex >= 0 && (e.Kind == ekGroup || !e.isGroupKind())));
        for (const TGroupItem& item : e.Items) {
            FUZZ_CHECK(item.GroupNames.size() <= MaxItemGroups);
            FUZZ_CHECK(item.GroupNames.size() == item.ShowWhenOn.size());
            for (const std::string& n : item.GroupNames)
                FUZZ_CHECK(!n.empty() && n.size() <= MaxItemGroupName);
        }
        // A value is kept whole, as its line holds it.
        FUZZ_CHECK(e.ListValue.size() <= 255 && e.VarName.size() <= 255);
        FUZZ_CHECK(e.SavedIndex >= -1 && (e.SavedIndex < 0 || e.listItems.empty() || static_cast<std::size_t>(e.SavedIndex) < e.listItems.size()));
    }
}

int groupsNamed(const TFormDocument& doc, const std::string& upperName)
{
    int n = 0;
    for (const TFormElement& e : doc.Elements)
        n += e.isGroupKind() && mvx::upperAscii(e.GroupName) == upperName;
    return n;
}

const TFormElement* groupNamed(const TFormDocument& doc, const std::string& upperName)
{
    for (const TFormElement& e : doc.Elements)
        if (e.isGroupKind() && mvx::upperAscii(e.GroupName) == upperName)
            return &e;
    return nullptr;
}

// Each of the item's groups is one group, named once, in the state the
// item gives it: switching the item off and on must restore the form.
bool consistentItem(const TFormDocument& doc, const TGroupItem& item)
{
    for (std::size_t k = 0; k < item.GroupNames.size(); ++k) {
        const std::string n = mvx::upperAscii(item.GroupNames[k]);
        for (std::size_t j = 0; j < k; ++j)
            if (mvx::upperAscii(item.GroupNames[j]) == n)
                return false;
        if (groupsNamed(doc, n) != 1 || groupNamed(doc, n)->Visible != (item.Checked == item.ShowWhenOn[k]))
            return false;
    }
    return true;
}

void checkToggles(TFormDocument& doc)
{
    for (std::size_t g = 0; g < doc.Elements.size(); ++g) {
        if (doc.Elements[g].Kind != ekCheckGroup)
            continue;
        for (std::size_t i = 0; i < doc.Elements[g].Items.size(); ++i) {
            if (!consistentItem(doc, doc.Elements[g].Items[i]))
                continue;
            const std::vector<TFormElement> before = doc.Elements;
            const bool checked = doc.Elements[g].Items[i].Checked;
            SetItemChecked(doc, static_cast<int>(g), static_cast<int>(i), !checked);
            SetItemChecked(doc, static_cast<int>(g), static_cast<int>(i), checked);
            FUZZ_CHECK(doc.Elements == before);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    // Whole lines: the reader cuts a line only after taking off its prefix.
    const std::vector<std::string> lines = SplitFormLines(bytes, false, mvx::kNoCut);
    const int units = fuzz::unitSystemOf(size);
    Reading plain = read(bytes, "/f/FUZZ.QLD", units);
    checkDocument(plain, lines.size());

    bool encodable = true;
    for (const std::string& l : lines)
        encodable = encodable && CanEncodeLine(l) && IsFormTextLine(l);
    if (encodable) {
        const Reading encoded = read(JoinFormLines(lines, true), "/f/FUZZ.QLX", units);
        FUZZ_CHECK(encoded.result.Status == plain.result.Status);
        FUZZ_CHECK(encoded.result.Messages == plain.result.Messages);
        FUZZ_CHECK(encoded.doc.Elements == plain.doc.Elements);
    }
    // The raw bytes as an encoded file, for the decoding of any byte.
    const Reading raw = read(bytes, "/f/FUZZ.QLX", units);
    checkDocument(raw, SplitFormLines(bytes, true).size());
    // Bytes that are no text once decoded are refused before any line is read.
    bool text = true;
    for (const std::string& l : SplitFormLines(bytes, true, mvx::kNoCut))
        text = text && IsFormTextLine(l);
    FUZZ_CHECK(text || (raw.result.Status == TReadStatus::Failed && raw.result.Messages.size() == 1 &&
                        raw.doc.Elements.empty()));

    if (plain.result.Status == TReadStatus::Ok)
        checkToggles(plain.doc);
    return 0;
}
