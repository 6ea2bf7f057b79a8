#include "inputforms/formprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "inputforms/formgroups.h"
#include "inputforms/formload.h"
#include "tests/inputforms/fakefiles.h"
#include "tests/inputforms/fixedmetrics.h"

using namespace mvx::forms;

namespace {

// Records every drawing step as a line of text; texts are 10 printer
// pixels a character and 20 high.
class Recorder : public TPrintCanvas {
public:
    std::vector<std::string> steps;
    int y = 1000;

    int textWidth(const TFontClass&, std::string_view text) override { return 10 * static_cast<int>(text.size()); }
    int textHeight(const TFontClass&) override { return 20; }
    void Text(int x, int ty, const TFontClass& font, std::string_view text) override
    {
        add("T " + std::to_string(x) + " " + std::to_string(ty) + ((font.Style & fsUnderline) ? " U" : "") +
            ((font.Style & fsBold) ? " B" : "") + (font.Color == TRgb{} ? "" : " " + colour(font.Color)) + " " +
            std::string(text));
    }
    void frame(const TRect& r) override { add("F " + rect(r)); }
    void Line(int x1, int y1, int x2, int y2) override
    {
        add("L " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2));
    }
    void circle(int x, int cy, int r, bool filled) override
    {
        add("C " + std::to_string(x) + " " + std::to_string(cy) + " " + std::to_string(r) + (filled ? " filled" : ""));
    }
    void Picture(const TFormElement& e, const TRect& r) override { add("P " + e.PictureText + " " + rect(r)); }
    void newLine(int h) override
    {
        y += h;
        add("N " + std::to_string(h));
    }
    int CurrentY() override { return y; }

    std::vector<std::string> starting(const std::string& head) const
    {
        std::vector<std::string> out;
        for (const std::string& s : steps)
            if (s.rfind(head, 0) == 0)
                out.push_back(s);
        return out;
    }
    bool hasText(const std::string& text) const
    {
        return std::any_of(steps.begin(), steps.end(), [&](const std::string& s) {
            return s[0] == 'T' && s.size() >= text.size() && s.compare(s.size() - text.size(), text.size(), text) == 0;
        });
    }

private:
    static std::string colour(const TRgb& c)
    {
        return "#" + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
    }
    static std::string rect(const TRect& r)
    {
        return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Width) + " " +
               std::to_string(r.Height);
    }
    void add(std::string s) { steps.push_back(std::move(s)); }
};

TFormDocument printForm()
{
    FakeFiles files;
    files.files["l.dat"] = "2\r\nOne,1\r\nTwo,2\r\n";
    files.files["pic.bmp"] = "BM";
    FixedMetrics metrics;
    metrics.pictures["pic.bmp"] = {50, 100};
    TFormDocument doc;
    const TReadResult r = ReadFormBytes(
        formText({"*QELDAR", "X = 20", "*|Rate|kg/s|lb/s|0|2.2|0|100.0|0", "*|{Options|Choose", "*|Show A|A", "*|Show B|B",
                  "*|}", "*|[A|Group A", "Y = 1", "*|Inside A|-|-|0|1|0|10|0", "*|]", "*|[B|Group B", "Z = 1",
                  "*|Inside B|-|-|0|1|0|10|0", "*|]", "*|(Wall|Wall type", "*|Steel|", "*|Wood|", "*|)", "H = 1",
                  "*|<Hidden|l.dat|0|2|0", "*|<PICTURE> pic.bmp"}),
        "/f/FORM.QLD", doc, files, metrics, 1);
    EXPECT_EQ(r.Status, TReadStatus::Ok);
    return doc;
}

} // namespace

TEST(FormPrinting, EachShownElementALine)
{
    TFormDocument doc = printForm();
    SetItemChecked(doc, 1, 1, false);  // hides B
    ChooseRadioItem(doc, 6, 1);
    const TPrintPage page{100, 30, 2100, 6};
    Recorder rec;
    PrintForm(doc, rec, page);

    // The number element: label on a new line, value framed at the field's
    // scaled left, unit label on the same line.
    const TFormElement& rate = doc.Elements[0];
    const int lineY = 1000 + 20 + 30 / 3;
    EXPECT_EQ(rec.steps[0], "N 30");
    EXPECT_EQ(rec.steps[1], "T " + std::to_string(rate.Descriptor.rect.Left * 6 + 100) + " " + std::to_string(lineY) + " Rate");
    const int fx = rate.Control.Left * 6 + 100;
    // The frame starts at the field's left, as on screen, the value half
    // a character inside it.
    EXPECT_EQ(rec.steps[2], "T " + std::to_string(fx + 5) + " " + std::to_string(lineY) + " 20.0");
    EXPECT_EQ(rec.steps[3], "F " + std::to_string(fx) + " " + std::to_string(lineY) + " 50 20");
    EXPECT_GT(fx, rate.Descriptor.rect.Right() * 6 + 100) << "the frame covers no end of the label";
    EXPECT_EQ(rec.steps[4], "T " + std::to_string(rate.UnitsLabel.rect.Left * 6 + 100) + " " + std::to_string(lineY) + " kg/s");

    // Group captions underlined, in the font of their group boxes on the
    // screen (bold and red); the items in the font of their buttons.  The
    // hidden group and what it holds left out.
    for (const char* caption : {"Group A", "Choose", "Wall type"})
        EXPECT_TRUE(rec.hasText(std::string(" U B #255,0,0 ") + caption)) << caption;
    for (const char* item : {"Show A", "Show B", "Steel", "Wood"}) {
        EXPECT_TRUE(rec.hasText(std::string(" ") + item)) << item;
        EXPECT_FALSE(rec.hasText(std::string(" B ") + item)) << item;
        EXPECT_FALSE(rec.hasText(std::string(" U ") + item)) << item;
    }
    EXPECT_TRUE(rec.hasText(" Inside A"));
    EXPECT_FALSE(rec.hasText("Group B"));
    EXPECT_FALSE(rec.hasText("Inside B"));
    // The hidden list prints nothing.
    EXPECT_FALSE(rec.hasText("One"));

    // Check items: squares, crossed when checked; radio items: circles,
    // the chosen one filled.  The marks stand at twice the caption's x.
    const int x2 = 2 * (-10 * 6 + 100);
    EXPECT_EQ(rec.starting("L " + std::to_string(x2 - 30)).size() + rec.starting("L " + std::to_string(x2 + 30)).size(),
              4u + 4u + 2u);  // two squares, one crossed
    const std::vector<std::string> circles = rec.starting("C ");
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[0].substr(circles[0].rfind(' ')), " 24");
    EXPECT_EQ(circles[1].substr(circles[1].rfind(' ')), " 24");
    EXPECT_NE(circles[2].find(" 12 filled"), std::string::npos);

    // A picture 100 pixels high at scale 6: 600 + the line height, centred.
    const std::vector<std::string> pics = rec.starting("P ");
    ASSERT_EQ(pics.size(), 1u);
    const auto at = std::find(rec.steps.begin(), rec.steps.end(), pics[0]);
    EXPECT_EQ(*(at - 1), "N 630");
    const int left = (2100 - 150 - 300) / 2 + 100;
    EXPECT_EQ(pics[0], "P pic.bmp " + std::to_string(left) + " " + std::to_string(rec.y - 600) + " 300 600");
}

TEST(FormPrinting, AnEmptyGroupThatATickedItemNamesPrintsNothing)
{
    FakeFiles files;
    FixedMetrics metrics;
    TFormDocument doc;
    const TReadResult r = ReadFormBytes(formText({"*QELDAR", "*|{Options|Choose", "*|Show E|E", "*|}", "*|[E|Empty group",
                                                  "*|]", "X = 1", "*|After|-|-|0|1|0|10|0"}),
                                        "/f/FORM.QLD", doc, files, metrics, 1);
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    // Ticked, the item shows its group, which takes no room on the screen.
    ASSERT_TRUE(doc.Elements[0].Items[0].Checked);
    ASSERT_EQ(doc.Elements[1].box.Height, 0);
    for (const bool ticked : {true, false, true}) {
        SetItemChecked(doc, 0, 0, ticked);
        Recorder rec;
        PrintForm(doc, rec, {100, 30, 2100, 6});
        EXPECT_FALSE(rec.hasText("Empty group")) << ticked;
        EXPECT_TRUE(rec.hasText(" U B #255,0,0 Choose")) << ticked;
        EXPECT_TRUE(rec.hasText(" After")) << ticked;
        // Only the check-box group's caption and item, and the number's label.
        EXPECT_EQ(rec.starting("N ").size(), 3u) << ticked;
    }
}
