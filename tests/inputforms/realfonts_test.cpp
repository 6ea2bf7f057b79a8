// The example form laid out with the fonts installed here: no text of a
// label runs into another label or a control, and every control of a group
// lies inside its frame, in both unit systems and with every group shown
// or hidden.  Fields of neighbouring rows may touch: rows are 5/4 of a
// text height apart and a field is a little taller than its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inputforms/formgroups.h"
#include "inputforms/formload.h"
#include "inputforms/formmetrics.h"
#include "tests/support/distdir.h"

using namespace mvx::forms;

namespace {

const std::string Dist = distDir();

struct Placed {
    TRect rect;
    std::string what;
    bool text = false;
};

// A list field stands 4 pixels above its row, so it may reach a pixel or
// two into the text of the row above; more than that is an overlap.
bool overlap(const TRect& a, const TRect& b)
{
    const int rows = std::min(a.Bottom(), b.Bottom()) - std::max(a.Top, b.Top);
    return a.Left < b.Right() && b.Left < a.Right() && rows > 2;
}

TRect offset(TRect r, const TRect& box)
{
    r.Left += box.Left;
    r.Top += box.Top;
    return r;
}

// The visible controls of the form in scroll-box coordinates; each
// group's controls are checked against its frame on the way.
std::vector<Placed> visibleControls(const TFormDocument& doc, TFormMetrics& m)
{
    std::vector<Placed> out;
    for (const TFormElement& e : doc.Elements) {
        if (e.isGroupKind()) {
            if (!e.Visible)
                continue;
            out.push_back({e.box, "group " + e.GroupName});
            for (const TGroupItem& item : e.Items) {
                EXPECT_LE(item.rect.Right(), e.box.Width) << item.Caption;
                EXPECT_LE(item.rect.Bottom(), e.box.Height) << item.Caption;
            }
            continue;
        }
        const TFormElement* group = e.InGroup ? &doc.Elements[static_cast<std::size_t>(e.groupIndex)] : nullptr;
        if (group && !group->Visible)
            continue;
        std::vector<Placed> mine;
        // Labels by the extent of their text.
        const auto text = [&](const TLabelBox& l, int cls) {
            const TFontClass& f = e.Style.Font(cls);
            TRect r = l.rect;
            r.Width = m.textWidth(f, l.Caption);
            if (l.Align == alRight)
                r.Left = l.rect.Right() - r.Width;
            else if (l.Align == alCenter)
                r.Left += (l.rect.Width - r.Width) / 2;
            r.Height = m.textHeight(f);
            return r;
        };
        if (!e.Descriptor.Caption.empty())
            mine.push_back({text(e.Descriptor, e.Kind == ekText ? 1 : 2), "label " + e.Descriptor.Caption, true});
        if (e.Kind == ekNumber)
            mine.push_back({text(e.UnitsLabel, 3), "units of " + e.Descriptor.Caption, true});
        if (e.hasControl)
            mine.push_back({e.Control, "control of " + e.Descriptor.Caption + e.PictureText});
        if (e.hasButton)
            mine.push_back({e.Button, "button of " + e.Descriptor.Caption});
        for (Placed& p : mine) {
            if (group) {
                EXPECT_LE(p.rect.Right(), group->box.Width) << p.what;
                EXPECT_LE(p.rect.Bottom(), group->box.Height) << p.what;
                p.rect = offset(p.rect, group->box);
                p.what += " in " + group->GroupName;
            }
            out.push_back(p);
        }
    }
    return out;
}

void expectNoOverlap(const TFormDocument& doc, TFormMetrics& m, const std::string& state)
{
    const std::vector<Placed> all = visibleControls(doc, m);
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const bool inside = all[i].what.rfind("group ", 0) == 0 &&
                                all[j].what.find(" in " + all[i].what.substr(6)) != std::string::npos;
            if (!inside && (all[i].text || all[j].text)) {
                EXPECT_FALSE(overlap(all[i].rect, all[j].rect)) << state << ": " << all[i].what << " / " << all[j].what;
            }
        }
}

TEST(RealFonts, ExampleFormHasNoOverlaps)
{
    for (const int unitSystem : {1, 2}) {
        TDiskFormFiles files(Dist + "/examples", Dist);
        TQtFormMetrics metrics;
        TFormDocument doc;
        const TReadResult r = ReadForm(Dist + "/examples/TANKFORM.QLD", doc, files, metrics, unitSystem);
        ASSERT_EQ(r.Status, TReadStatus::Ok);
        EXPECT_GT(doc.CharWidth, 3);
        EXPECT_GT(doc.LineHeight, 10);
        expectNoOverlap(doc, metrics, "as read");
        for (std::size_t g = 0; g < doc.Elements.size(); ++g) {
            const int element = static_cast<int>(g);
            if (doc.Elements[g].Kind == ekRadioGroup) {
                ChooseRadioItem(doc, element, 1);
                expectNoOverlap(doc, metrics, "second wall");
            } else if (doc.Elements[g].Kind == ekCheckGroup) {
                SetItemChecked(doc, element, 0, false);
                expectNoOverlap(doc, metrics, "no hourly listing");
            }
        }
    }
}

// A long list's widest row, found from estimates, is the one measuring
// every row finds, wherever it lies and whatever its characters.
TEST(RealFonts, TheWidestOfALongListIsTheWidestOfAllItsRows)
{
    const auto rows = [](int count, const std::string& fill, int at, const std::string& odd) {
        std::vector<std::string> v;
        for (int i = 0; i < count; ++i)
            v.push_back(i == at ? odd : fill + std::to_string(i % 10));
        return v;
    };
    const struct {
        const char* what;
        std::vector<std::string> rows;
    } cases[] = {
        {"one wider row late in a list of equal ones", rows(3000, "Entry number 00", 2718, "Entry number 00WW")},
        {"kerned pairs against the same letters apart", rows(3000, "AVAVAVAVAVAVAV", 1500, "AAAAAAAAAAAAAA")},
        {"a short wide row among long narrow ones", rows(2000, "iiiiiiiiiiiiiiiiiiii", 1999, "mmmmmmmmmmm")},
        {"Windows-1252 letters above 0x7F", rows(1500, "\x80\x80\x80\xE8", 700, "\xC9\xC9\xC9\xC9\xC6")},
        {"empty rows and one letter", rows(1100, "", 3, "W")},
    };
    TQtFormMetrics metrics;
    for (const TFontClass& font : {TFontClass{}, TFontClass{"MS Sans Serif", 8, fsBold, {}, alLeft}})
        for (const auto& c : cases)
            EXPECT_EQ(metrics.widestTextWidth(font, c.rows, "  "),
                      metrics.TFormMetrics::widestTextWidth(font, c.rows, "  "))
                << c.what << ", " << font.Name;
}

} // namespace
