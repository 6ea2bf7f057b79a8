// Input forms: the bytes as a form file, read, written back as the writer
// does, and read again.  Every number read is the one its text spells and
// is written as that number exactly (checked by the number syntax and
// from_chars, not by the shell's conversions); the second reading gives
// the same elements with the same values, groups and items in the same
// state, and writing it again gives the same bytes.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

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

// The deck's number syntax, checked and converted here rather than by the
// shell's ValReal: sign, digits with at most one ".", an exponent.  No
// value when the text is not a number or from_chars cannot hold it.
struct TOracleNumber {
    bool syntax = false;
    std::optional<long double> value;
};

TOracleNumber oracleNumber(std::string_view text)
{
    // The form reads a text that ends in "." with a "0" after it.
    const std::string padded = std::string(text) + (text.ends_with('.') ? "0" : "");
    const std::string_view s = padded;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t start = !s.empty() && s[0] == '+' ? 1 : 0;
    bool digits = false;
    auto run = [&] {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            digits = true;
        }
    };
    run();
    if (i < s.size() && s[i] == '.') {
        ++i;
        run();
    }
    if (!digits)
        return {};
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        digits = false;
        run();
        if (!digits)
            return {};
    }
    if (i != s.size())
        return {};
    TOracleNumber n{true, std::nullopt};
    long double x = 0;
    const auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), x);
    if (ec == std::errc() && end == s.data() + s.size())
        n.value = x;
    return n;
}

// The written deck line of a number: NAME= and the value in the deck's
// exponent form, digit, decimals, "E", sign and at least two digits.
bool deckExponentForm(std::string_view s)
{
    std::size_t i = s.rfind('-', 0) == 0 ? 1 : 0;
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t first = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == first)
            return false;
    }
    if (s.substr(i, 1) != "E" || i + 1 >= s.size() || (s[i + 1] != '+' && s[i + 1] != '-'))
        return false;
    const std::string_view e = s.substr(i + 2);
    return e.size() >= 2 && e.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<std::string> splitCrLf(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.emplace_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Every number read from the deck is the number its text spells, and the
// line written for it spells that number again, exactly.
void checkNumbers(const TFormDocument& doc, const std::vector<std::string>& written)
{
    for (const TFormElement& e : doc.Elements) {
        if (e.Kind != ekNumber)
            continue;
        const TOracleNumber read = oracleNumber(e.valueText);
        if (!read.syntax)
            FUZZ_CHECK(!e.valueIsNumber);
        else if (read.value)
            FUZZ_CHECK(e.valueIsNumber && e.Value == *read.value);
        if (!e.valueIsNumber)
            continue;
        FUZZ_CHECK(e.LineNo >= 1 && static_cast<std::size_t>(e.LineNo) <= written.size());
        std::string_view line = written[static_cast<std::size_t>(e.LineNo - 1)];
        if (line.rfind("*|#", 0) == 0)
            line.remove_prefix(3);
        const std::string head = e.VarName + "= ";
        FUZZ_CHECK(line.rfind(head, 0) == 0);
        const std::string_view number = line.substr(head.size());
        FUZZ_CHECK(deckExponentForm(number));
        const TOracleNumber back = oracleNumber(number);
        if (back.value || read.value)
            FUZZ_CHECK(back.value && *back.value == e.Value);
    }
}

// The value a list element's deck line holds, whole: the text after "="
// without the blanks around it, or the file name of an ASSIGN line.
std::string deckLineValue(std::string_view line)
{
    std::size_t from = line.find('=');
    if (from == std::string_view::npos) {
        from = line.find(' ');
        if (from == std::string_view::npos)
            return {};
        from = line.find_first_not_of(' ', from);
        return std::string(line.substr(from, line.find(' ', from) - from));
    }
    const std::size_t first = line.find_first_not_of(' ', from + 1);
    if (first == std::string_view::npos)
        return {};
    return std::string(line.substr(first, line.find_last_not_of(' ') + 1 - first));
}

// A list element that shows nothing writes the value it holds, unless the
// deck spells that value in another case: then the deck's spelling stays.
const std::string& writtenListValue(const TFormElement& e)
{
    return mvx::upperAscii(e.ListValue) == mvx::upperAscii(e.deckValue) ? e.deckValue : e.ListValue;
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
            FUZZ_CHECK(x.valueIsNumber ? x.Value == y.Value : x.valueText == y.valueText);
            break;
        case ekText:
            FUZZ_CHECK(x.hasField == y.hasField && x.fieldText == y.fieldText);
            break;
        case ekList:
            FUZZ_CHECK(x.IsAssign == y.IsAssign && x.UnitNo == y.UnitNo && x.itemIndex == y.itemIndex);
            if (x.Shown && x.itemIndex < 0)
                FUZZ_CHECK(x.deckValue == y.deckValue);
            // One whose value stays as read holds the deck's value whole.
            if (x.ShowCol < 0)
                FUZZ_CHECK(x.ListValue == deckLineValue(x.DeckLine));
            if (!x.Shown)
                FUZZ_CHECK(y.ListValue == writtenListValue(x) && y.deckValue == writtenListValue(x));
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
    checkNumbers(first.doc, splitCrLf(written.bytes));
    checkSame(first.doc, second.doc);
    const TDeckBytes again = writeBack(second.doc);
    FUZZ_CHECK(again.ok);
    if (statesRestorable(first.doc))
        FUZZ_CHECK(again.bytes == written.bytes);
    return 0;
}
