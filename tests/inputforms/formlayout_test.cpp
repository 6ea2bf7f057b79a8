/*
 * Tests how a loaded form is laid out, and how showing or hiding groups moves the elements after
 * them. Each form is built from lines by formText and read by ReadFormBytes with fake files and
 * fixed metrics. The expected rectangles are worked from those metrics. The FormGroups tests then
 * call SetItemChecked, ShowGroup and ChooseRadioItem on the loaded document. They check
 * visibility, Modified, the before and after commands and positions, and that undoing a change
 * restores the elements exactly.
 */
#include "inputforms/formlayout.h"

#include <gtest/gtest.h>

#include "inputforms/formgroups.h"
#include "inputforms/formload.h"
#include "tests/inputforms/fakefiles.h"
#include "tests/inputforms/fixedmetrics.h"

using namespace mvx::forms;

namespace {

// Fixed metrics: cw 7, lh 18, content width 560; Arial 10 is 16 high.
struct Form {
    // The document the read fills in.
    TFormDocument doc;
    // The read's status and any messages.
    TReadResult result;
};

// Each call gets fresh FakeFiles, so forms share no state: m.dat holds a two-item list and
// flow.bmp measures 100 x 200 through the metrics. unitSystem picks which unit a number field
// shows, m for 1 and ft for 2.
Form load(const std::string& text, int unitSystem = 1)
{
    FakeFiles files;
    files.files["m.dat"] = "2\r\nJanuary,0\r\nFebruary,744\r\n";
    files.files["flow.bmp"] = "BM";
    FixedMetrics metrics;
    metrics.pictures["flow.bmp"] = {100, 200};
    Form f;
    f.result = ReadFormBytes(text, "/f/FORM.QLD", f.doc, files, metrics, unitSystem);
    return f;
}

// A number field line shared by many forms; its units label reads "m" in system 1 and "ft" in
// system 2.
const char* const Rate = "*|Rate|m|ft|0|3.28|0|10|0";

TEST(FormLayout, RuleAStacksRowsByTheLabelHeight)
{
    const Form f = load(formText({"*QELDAR", "*|*First", "*|*Second", "X=1", Rate}));
    const auto& e = f.doc.Elements;
    // The first label starts at 14 and spans 546, the content width 560 less that 14.
    EXPECT_EQ(e[0].Descriptor.rect, (TRect{14, 10, 546, 16}));
    // 5/4 of the bold label's height below the first
    EXPECT_EQ(e[1].Descriptor.rect.Top, 30);
    // "Rate" is 4 x 7 = 28 wide; its top 50 is 30 plus the 20 step of the label above.
    EXPECT_EQ(e[2].Descriptor.rect, (TRect{14, 50, 28, 18}));
    // The rule's (4 + 1) x 7 would cover the label's end: the field starts
    // past it.
    EXPECT_EQ(e[2].Control, (TRect{14 + 28 + LabelGap, 50, 70, 18}));
    EXPECT_EQ(e[2].UnitsLabel.Caption, "m");
    // 46 is the field's left, 14 + 28 + LabelGap; the one-character units label sits 7 past the
    // field's 70.
    EXPECT_EQ(e[2].UnitsLabel.rect, (TRect{46 + 70 + 7, 50, 7, 18}));
}

TEST(FormLayout, SecondaryUnitsAndTabs)
{
    // In unit system 2, tab 0 of 10 moves the label to 14 + 10 = 24, and tab 2 of one inch puts
    // the field at 96.
    const Form f = load(formText({"*QELDAR", "*|<TAB0 10", "*|<TAB2 1in", "X=1", Rate}), 2);
    const TFormElement& n = f.doc.Elements[0];
    EXPECT_EQ(n.Descriptor.rect.Left, 24);
    EXPECT_EQ(n.Control.Left, 96);
    EXPECT_EQ(n.UnitsLabel.Caption, "ft");
    // "ft" is two characters, 14 wide.
    EXPECT_EQ(n.UnitsLabel.rect, (TRect{96 + 70 + 7, 10, 14, 18}));
}

TEST(FormLayout, RuleBStartsTheNextRowBelowAPicture)
{
    const Form f = load(formText({"*QELDAR", "*|<PICTURE> flow.bmp", "X=1", Rate}));
    const auto& e = f.doc.Elements;
    // A picture is centred in the 560 content width: (560 - 100) / 2 + 14 = 244.
    EXPECT_EQ(e[0].Control, (TRect{(560 - 100) / 2 + 14, 10, 100, 200}));
    EXPECT_EQ(e[0].Height, 200);
    // the picture's top + 200 - lh + 5/4 of the placeholder's font height
    EXPECT_EQ(e[1].Descriptor.rect.Top, 10 + 200 - 18 + 20);
}

TEST(FormLayout, RuleCAndGroupStacking)
{
    // The "[A|Caption" line opens a captioned group; its contents are laid out relative to the
    // group's box.
    const Form f = load(formText({"*QELDAR", "*|*Head", "*|[A|Caption", "X=1", Rate, "*|]", "Y=1", Rate}));
    ASSERT_EQ(f.result.Status, TReadStatus::Ok);
    const auto& e = f.doc.Elements;
    // a line and a half below the text line
    EXPECT_EQ(e[1].box, (TRect{14, 37, 560, 24 + 22 + 5}));
    // inside the group, relative to it, stacked with 5/4 of its height
    EXPECT_EQ(e[2].Descriptor.rect.Top, 24);
    EXPECT_EQ(e[2].Control.Top, 24);
    // after the closing line: below the group, not inside it
    EXPECT_EQ(e[3].Descriptor.rect.Top, 24 + 20 + 37 + 9);
    EXPECT_GT(e[3].Descriptor.rect.Top, e[1].box.Bottom());
    // Nothing here is wider than the 560 content width.
    EXPECT_EQ(f.doc.MaxWidth, 560);
}

TEST(FormLayout, EmptyGroupTakesNoRoom)
{
    // A group with nothing in it is made invisible and its box height 0.
    const Form f = load(formText({"*QELDAR", "*|[E", "*|]"}));
    EXPECT_FALSE(f.doc.Elements[0].Visible);
    EXPECT_EQ(f.doc.Elements[0].box.Height, 0);
    // What follows stands where it stands without the group.
    for (const char* next : {"*|*Next", "*|[G", "*|<PICTURE> flow.bmp"}) {
        const Form with = load(formText({"*QELDAR", "*|*Head", "*|[E", "*|]", next, "*|]"}));
        const Form without = load(formText({"*QELDAR", "*|*Head", next, "*|]"}));
        ASSERT_EQ(with.doc.Elements.size(), 3u) << next;
        EXPECT_EQ(with.doc.Elements[2].Descriptor.rect, without.doc.Elements[1].Descriptor.rect) << next;
        EXPECT_EQ(with.doc.Elements[2].box, without.doc.Elements[1].box) << next;
        EXPECT_EQ(with.doc.Elements[2].Control, without.doc.Elements[1].Control) << next;
    }
}

TEST(FormLayout, FieldsShowTheirValuesAndCoverNoLabel)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int fieldLeft, fieldWidth;
    };
    // Field width is the longer of the value shown in either unit system, and at least 10
    // characters (70); a field wider than that minimum gains FieldFrameWidth.
    const Case cases[] = {
        // "1.0000E+05" is 70 wide: the field takes its frame as well.
        {"exponent value", {"*QELDAR", "X=100000", "*|X|-|-|0|1|0|1E9|0"}, 14 + 7 + LabelGap, 70 + FieldFrameWidth},
        {"a negative exponent value", {"*QELDAR", "X=-100000", "*|X|-|-|-1E9|1|-1E9|1E9|0"}, 14 + 7 + LabelGap,
         77 + FieldFrameWidth},
        // The other unit system's text is the longer one.
        {"secondary text longer", {"*QELDAR", "X=2", "*|X|-|-|0|100000000000|0|10|0"}, 14 + 7 + LabelGap,
         84 + FieldFrameWidth},
        {"a short value keeps 10 characters", {"*QELDAR", "X=1", "*|X|-|-|0|1|0|10|0"}, 14 + 7 + LabelGap, 70},
        // The label's offset counts: tab 0 of 1 cm moves the label 38 px.
        {"tab 0", {"*QELDAR", "*|<TAB0 1cm", "X=1", "*|Number 12|-|-|0|1|0|10|0"}, 52 + 63 + LabelGap, 70},
        {"explicit tab", {"*QELDAR", "*|<TAB2 20", "X=1", "*|Number 12|-|-|0|1|0|10|0"}, 20, 70},
        {"file field", {"*QELDAR", "ASSIGN flow.bmp 3", "*|?Out|0"}, 14 + 21 + LabelGap, 8 * 7 + FieldFrameWidth},
    };
    for (const Case& c : cases) {
        const Form f = load(formText(c.lines));
        ASSERT_EQ(f.result.Status, TReadStatus::Ok) << c.name;
        const TFormElement& e = f.doc.Elements[0];
        EXPECT_EQ(e.Control.Left, c.fieldLeft) << c.name;
        EXPECT_EQ(e.Control.Width, c.fieldWidth) << c.name;
    }
}

TEST(FormLayout, ItemsStartBelowACaptionedGroupsFrameLine)
{
    FakeFiles files;
    FixedMetrics metrics;
    // Gives a captioned group's contents a top of 18, below its frame line.
    metrics.captionedContentTop = 18;
    const char* items[] = {"*|One|", "*|Two|", "*|)"};
    for (const bool captioned : {true, false}) {
        TFormDocument doc;
        const std::string head = captioned ? "*|(Wall|Wall type" : "*|(Wall";
        ASSERT_EQ(ReadFormBytes(formText({"*QELDAR", head.c_str(), items[0], items[1], items[2]}), "/f/F.QLD", doc,
                                files, metrics, 1)
                      .Status,
                  TReadStatus::Ok);
        const TFormElement& g = doc.Elements[0];
        // Without a caption the items stand where the rule puts them (15).
        const int first = captioned ? 18 : 15;
        EXPECT_EQ(g.Items[0].rect.Top, first) << captioned;
        EXPECT_EQ(g.Items[1].rect.Top, first + 20) << captioned;
        // Height is 20 per item, 24, and the first item's top less 20: 62 with a caption, 59
        // without.
        EXPECT_EQ(g.box.Height, 20 * 2 + 24 + first - 20) << captioned;
    }
}

TEST(FormLayout, HiddenListTakesNoRoom)
{
    // A list whose caption is "Hidden" is neither placed nor given a control, and its caption is
    // cleared.
    const Form with = load(formText({"*QELDAR", "*|*Head", "M=1", "*|<Hidden|m.dat|0|2|0", "*|*Next"}));
    const Form without = load(formText({"*QELDAR", "*|*Head", "*|*Next"}));
    EXPECT_FALSE(with.doc.Elements[1].Descriptor.Placed);
    EXPECT_EQ(with.doc.Elements[1].Descriptor.Caption, "");
    EXPECT_FALSE(with.doc.Elements[1].hasControl);
    EXPECT_EQ(with.doc.Elements[2].Descriptor.rect, without.doc.Elements[1].Descriptor.rect);
}

TEST(FormLayout, ListField)
{
    const Form f = load(formText({"*QELDAR", "M=744", "*|<Month|m.dat|1|2|0"}));
    const TFormElement& l = f.doc.Elements[0];
    // "Month" is 5 x 7 = 35 wide; the list control is 16 high, 6 from the top.
    EXPECT_EQ(l.Descriptor.rect, (TRect{14, 10, 35, 20}));
    // widest item "February" and two blanks, plus 20
    EXPECT_EQ(l.Control, (TRect{14 + 35 + LabelGap, 6, 10 * 7 + 20, 16}));
}

TEST(FormLayout, TextFields)
{
    Form f = load(formText({"*QELDAR", "*|*Title|abcdefghijkl"}));
    // One font height and the frame's two pixels.
    EXPECT_EQ(f.doc.Elements[0].Control, (TRect{6 * 8 + 14, 10, 14 * 8, 18}));
    // maxLength 24 is twice the twelve characters of the given text.
    EXPECT_EQ(f.doc.Elements[0].maxLength, 24);
    // Centring moves the label within 560 - 56 - 40 of free room, while Align stays alLeft.
    f = load(formText({"*QELDAR", "*|<ALIGN1 center", "*|*Title|abc"}));
    const TFormElement& c = f.doc.Elements[0];
    EXPECT_EQ(c.Descriptor.Align, alLeft);
    EXPECT_EQ(c.Descriptor.rect.Left, (560 - 56 - 40) / 2);
    EXPECT_EQ(c.Control.Left, 14 + (560 - 56 - 40) / 2 + 56);
    f = load(formText({"*QELDAR", "*|<ALIGN1 right", "*|*Title|abc"}));
    // Right alignment puts the label at the far end of that room, 464.
    EXPECT_EQ(f.doc.Elements[0].Descriptor.rect.Left, 560 - 56 - 40);
}

TEST(FormLayout, CheckBoxGroupSize)
{
    // Three check box items name groups A, B and C; each group is shown at load, so every item
    // starts checked.
    const Form f = load(formText({"*QELDAR", "*|{Options", "*|One|A", "*|Two|B", "*|Three|C", "*|}",
                                  "*|[A", "*|*a", "*|]", "*|[B", "*|*b", "*|]", "*|[C", "*|*c", "*|]"}));
    ASSERT_EQ(f.result.Status, TReadStatus::Ok);
    const TFormElement& g = f.doc.Elements[0];
    // d = the class 1 font's 13 pixels - lh
    EXPECT_EQ(g.box.Height, 20 * 3 + 24 + 13 - 18);
    EXPECT_EQ(g.Items[0].rect, (TRect{10, 15, 56, ItemHeight}));
    // The third item is two 20-pixel steps below the first: 15 + 40 = 55.
    EXPECT_EQ(g.Items[2].rect.Top, 55);
    for (const TGroupItem& item : g.Items)
        EXPECT_TRUE(item.Checked);
}

TEST(FormLayout, LinkButtonsAlignAtTheRight)
{
    // The trailing "|2|x" gives the Rate field a link button with link 2 and argument x.
    Form f = load(formText({"*QELDAR", "*|[A", "*|*a", "*|]", "X=1", "*|Rate|m|ft|0|1|0|10|0|2|x"}));
    // The button widens the form by 40; a group's box, and the client width 600 + 14 + 30 = 644,
    // follow.
    EXPECT_EQ(f.doc.MaxWidth, 560 + 40);
    EXPECT_EQ(f.doc.Elements[2].Button.Left, 600 - 35);
    EXPECT_EQ(f.doc.Elements[0].box.Width, 600);
    EXPECT_EQ(FormClientWidth(f.doc), 600 + 14 + 30);
    f = load(formText({"*QELDAR", "X=1", "*|Rate|m|ft|0|1|0|10|0|2|x"}));
    // Without any group the button stands at the same right edge.
    EXPECT_EQ(f.doc.Elements[0].Button.Left, 600 - 35);
}

// A check box showing A and hiding B, the groups, and an element after them.
std::string groupForm(bool aHidden)
{
    // Prefixing A's lines with "*|#" marks group A as saved hidden. The elements come out as the
    // check box group, A, X, B, Y and Z; the AFTER line sets a command instead of adding an
    // element, and "_B" makes the second item hide B when checked.
    const char* p = aHidden ? "*|#" : "";
    const std::string a = std::string(p) + "*|[A|Group A";
    const std::string ax = std::string(p) + "X=1";
    const std::string ar = std::string(p) + Rate;
    const std::string ac = std::string(p) + "*|]";
    return formText({"*QELDAR", "*|{Options", "*|Show A|A", "*|Hide B|_B", "*|}", a.c_str(), ax.c_str(),
                     ar.c_str(), "*|<AFTER> report.exe", ac.c_str(), "*|[B|Group B", "Y=1", Rate, "*|]",
                     "Z=1", Rate});
}

TEST(FormGroups, HidingAGroupMovesLaterElementsUpAndBack)
{
    Form f = load(groupForm(false));
    ASSERT_EQ(f.result.Status, TReadStatus::Ok);
    TFormDocument& d = f.doc;
    ASSERT_EQ(d.Elements.size(), 6u);
    EXPECT_TRUE(d.Elements[1].Visible);
    EXPECT_TRUE(d.Elements[3].Visible);
    EXPECT_TRUE(d.Elements[0].Items[0].Checked);
    EXPECT_FALSE(d.Elements[0].Items[1].Checked);
    EXPECT_FALSE(d.Modified);
    EXPECT_EQ(d.AfterCommand, "report.exe");

    const TFormDocument before = d;
    const int h = d.Elements[1].box.Height;
    // Unchecking "Show A" hides A and drops A's after command; X keeps its rectangle inside A,
    // while B and Z move up by A's height.
    SetItemChecked(d, 0, 0, false);
    EXPECT_FALSE(d.Elements[1].Visible);
    EXPECT_TRUE(d.Modified);
    EXPECT_EQ(d.AfterCommand, "");
    EXPECT_EQ(d.Elements[2].Descriptor.rect, before.Elements[2].Descriptor.rect);  // inside A
    EXPECT_EQ(d.Elements[3].box.Top, before.Elements[3].box.Top - h);
    const TFormElement& last = d.Elements[5];
    const TFormElement& was = before.Elements[5];
    EXPECT_EQ(last.Descriptor.rect.Top, was.Descriptor.rect.Top - h);
    EXPECT_EQ(last.Control.Top, was.Control.Top - h);
    EXPECT_EQ(last.UnitsLabel.rect.Top, was.UnitsLabel.rect.Top - h);

    // Checking it again must restore every element exactly, command included.
    SetItemChecked(d, 0, 0, true);
    EXPECT_EQ(d.Elements, before.Elements);
    EXPECT_EQ(d.AfterCommand, "report.exe");

    // Showing a group that is shown changes nothing.
    ShowGroup(d, "a", true);
    EXPECT_EQ(d.Elements, before.Elements);

    // The inverted name: checking "Hide B" hides B.
    SetItemChecked(d, 0, 1, true);
    EXPECT_FALSE(d.Elements[3].Visible);
    // A is shown again, so Z now moves up by B's height alone.
    EXPECT_EQ(d.Elements[5].Control.Top, was.Control.Top - d.Elements[3].box.Height);
}

// A form saved with A hidden must load as unchecking A by hand would leave it, yet unmodified.
TEST(FormGroups, GroupSavedHiddenStartsHiddenAndUnmodified)
{
    const Form shown = load(groupForm(false));
    const Form hidden = load(groupForm(true));
    ASSERT_EQ(hidden.result.Status, TReadStatus::Ok);
    EXPECT_FALSE(hidden.doc.Elements[1].ShownWhenSaved);
    EXPECT_FALSE(hidden.doc.Elements[1].Visible);
    EXPECT_FALSE(hidden.doc.Elements[0].Items[0].Checked);
    EXPECT_FALSE(hidden.doc.Modified);
    EXPECT_EQ(hidden.doc.AfterCommand, "");
    const int h = shown.doc.Elements[1].box.Height;
    // Z already stands A's height higher than in the shown form.
    EXPECT_EQ(hidden.doc.Elements[5].Control.Top, shown.doc.Elements[5].Control.Top - h);
}

TEST(FormGroups, EveryGroupOfANameChangesAndTakesItsCommands)
{
    // The first A was saved hidden, so the item starts unchecked; the
    // second A, already hidden or not, follows the item, and a hidden A
    // leaves no command behind.
    Form f = load(formText({"*QELDAR", "*|{Options", "*|Show A|A", "*|}", "*|#*|[A", "*|#*|]", "*|[A|Second A",
                            "*|<BEFORE> prepare.exe", "X=1", Rate, "*|]", "Z=1", Rate}));
    ASSERT_EQ(f.result.Status, TReadStatus::Ok);
    TFormDocument& d = f.doc;
    ASSERT_EQ(d.Elements.size(), 5u);
    EXPECT_FALSE(d.Elements[0].Items[0].Checked);
    EXPECT_FALSE(d.Elements[1].Visible);
    EXPECT_FALSE(d.Elements[2].Visible);
    EXPECT_EQ(d.BeforeCommand, "");
    const TFormDocument before = d;
    const int h = d.Elements[2].box.Height;

    // Checking the item shows both groups named A, brings back the BEFORE command and moves Z down
    // by the second A's height.
    SetItemChecked(d, 0, 0, true);
    EXPECT_TRUE(d.Elements[1].Visible);
    EXPECT_TRUE(d.Elements[2].Visible);
    EXPECT_EQ(d.BeforeCommand, "prepare.exe");
    EXPECT_EQ(d.Elements[4].Control.Top, before.Elements[4].Control.Top + h);

    SetItemChecked(d, 0, 0, false);
    EXPECT_EQ(d.Elements, before.Elements);
    EXPECT_EQ(d.BeforeCommand, "");
}

// A radio set of three items naming groups G1 to G3, each group holding one text line; each
// prefix, "*|#" or empty, marks whether that group was saved hidden.
std::string radioForm(const char* p1, const char* p2, const char* p3)
{
    std::vector<std::string> lines = {"*QELDAR", "*|(Choice", "*|First|G1", "*|Second|G2", "*|Third|G3", "*|)"};
    const char* prefix[] = {p1, p2, p3};
    for (int g = 0; g < 3; ++g) {
        const std::string n = std::to_string(g + 1);
        for (const std::string& l : {"*|[G" + n, "*|*Text " + n, std::string("*|]")})
            lines.push_back(prefix[g] + l);
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// The visibility of G1, G2 and G3 in that order.
std::vector<bool> visibility(const TFormDocument& d)
{
    return {d.Elements[1].Visible, d.Elements[3].Visible, d.Elements[5].Visible};
}

TEST(FormGroups, RadioGroups)
{
    Form f = load(radioForm("", "", ""));
    ASSERT_EQ(f.result.Status, TReadStatus::Ok);
    // With no group saved hidden, only the last group is shown at load.
    EXPECT_EQ(visibility(f.doc), (std::vector<bool>{false, false, true}));
    // Choosing the second item shows G2 alone and marks the form modified.
    ChooseRadioItem(f.doc, 0, 1);
    EXPECT_EQ(visibility(f.doc), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(f.doc.Modified);

    // Saved with the second chosen: it is chosen again.
    f = load(radioForm("*|#", "", "*|#"));
    EXPECT_EQ(visibility(f.doc), (std::vector<bool>{false, true, false}));
    const auto& items = f.doc.Elements[0].Items;
    EXPECT_FALSE(items[0].Checked);
    EXPECT_TRUE(items[1].Checked);
    EXPECT_FALSE(items[2].Checked);
    EXPECT_FALSE(f.doc.Modified);
    // The positions match a choice made by hand.
    Form byHand = load(radioForm("", "", ""));
    ChooseRadioItem(byHand.doc, 0, 1);
    EXPECT_EQ(f.doc.Elements[7].Descriptor.rect, byHand.doc.Elements[7].Descriptor.rect);
}

TEST(FormGroups, UndefinedGroupNames)
{
    // The load still succeeds, with messages for Nope and Nope2 in that order.
    const Form f = load(formText({"*QELDAR", "*|{C", "*|One|Nope|Nope2", "*|Two|Other", "*|}"}));
    EXPECT_EQ(f.result.Status, TReadStatus::Ok);
    ASSERT_EQ(f.result.Messages.size(), 2u);
    EXPECT_EQ(f.result.Messages[0].Text, "Group Nope is not defined.");
    EXPECT_EQ(f.result.Messages[1].Text, "Group Nope2 is not defined.");
}

TEST(FormGroups, MissingCloseShowsWhatWasRead)
{
    // Group A is never closed, so the read stops with MissingGroupClose.
    const Form f = load(formText({"*QELDAR", "*|{C", "*|One|A", "*|}", "*|[A", "*|*a"}));
    EXPECT_EQ(f.result.Status, TReadStatus::MissingGroupClose);
    // no post-load pass: the item keeps its created state
    EXPECT_TRUE(f.doc.Elements[0].Items[0].Checked);
    EXPECT_TRUE(f.doc.Elements[1].Visible);
}

} // namespace
