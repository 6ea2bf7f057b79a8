// The example input form of the program directory: it reads without a
// message, has every element kind, its encoded twin reads the same, and
// it is a deck the kernel reads without errors whichever wall is chosen.
#include <gtest/gtest.h>

#include <set>

#include "inputforms/formfile.h"
#include "inputforms/formgroups.h"
#include "inputforms/formload.h"
#include "kernel/deck.h"
#include "kernel/model.h"
#include "platform/core/textlines.h"
#include "tests/inputforms/fixedmetrics.h"
#include "tests/support/distdir.h"

using namespace mvx::forms;

namespace {

const std::string Dist = distDir();
// The examples sit under the distribution directory, which each read also passes to the file
// lookup as a second root.
const std::string Examples = Dist + "/examples";

TReadResult readExample(const std::string& name, TFormDocument& doc)
{
    TDiskFormFiles files(Examples, Dist);
    FixedMetrics metrics;
    // A fixed picture size lets the form's picture element lay out without reading the image's own
    // size.
    metrics.pictures[Examples + "/TANK.BMP"] = {240, 110};
    return ReadForm(Examples + "/" + name, doc, files, metrics, 1);
}

// Returns the index of the first group-kind element with that name, or -1 if there is none.
int findGroup(const TFormDocument& doc, const std::string& name)
{
    for (std::size_t i = 0; i < doc.Elements.size(); ++i)
        if (doc.Elements[i].isGroupKind() && doc.Elements[i].GroupName == name)
            return static_cast<int>(i);
    return -1;
}

TEST(ExampleForm, ReadsWithEveryElementKind)
{
    TFormDocument doc;
    const TReadResult r = readExample("TANKFORM.QLD", doc);
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    // The streamed message is evaluated only when the expectation fails, that is when at least one
    // message exists, so Messages[0] is then present.
    EXPECT_TRUE(r.Messages.empty()) << r.Messages[0].Text;
    std::set<int> kinds;
    for (const TFormElement& e : doc.Elements)
        kinds.insert(e.Kind);
    for (const int k : {ekText, ekNumber, ekList, ekFile, ekPicture, ekGroup, ekCheckGroup, ekRadioGroup})
        EXPECT_TRUE(kinds.count(k)) << "kind " << k;
    bool button = false, rooted = false, field = false;
    for (const TFormElement& e : doc.Elements) {
        button = button || e.hasButton;
        // The list element keeps its root-relative backslash file name and its saved value as
        // written.
        rooted = rooted || (e.Kind == ekList && e.ListFile == "\\MVXWIN\\Month1.dat" && e.ListValue == "February");
        field = field || e.hasField;
    }
    EXPECT_TRUE(button);
    EXPECT_TRUE(rooted);
    EXPECT_TRUE(field);
    // The wall saved as steel starts as steel.
    EXPECT_TRUE(doc.Elements[static_cast<std::size_t>(findGroup(doc, "STEEL"))].Visible);
    // As saved, the insulated wall is hidden and the hourly listing is shown.
    EXPECT_FALSE(doc.Elements[static_cast<std::size_t>(findGroup(doc, "INSULATED"))].Visible);
    EXPECT_TRUE(doc.Elements[static_cast<std::size_t>(findGroup(doc, "HOURLY"))].Visible);
    // Reading a form must not mark the document as modified.
    EXPECT_FALSE(doc.Modified);
}

TEST(ExampleForm, EncodedTwinReadsTheSame)
{
    TFormDocument plain, encoded;
    ASSERT_EQ(readExample("TANKFORM.QLD", plain).Status, TReadStatus::Ok);
    ASSERT_EQ(readExample("TANKFORM.QLX", encoded).Status, TReadStatus::Ok);
    EXPECT_EQ(encoded.Elements, plain.Elements);
    const auto bytes = mvx::readFileBytes(Examples + "/TANKFORM.QLX");
    ASSERT_TRUE(bytes);
    // The encoded file must not hold this marker text in plain form.
    EXPECT_EQ(bytes->find("QELDAR"), std::string::npos);
}

// The form's text with the hidden-line prefix moved from one wall group to
// the other, or added to the hourly listing, as saving would write it.
std::string variant(bool insulated, bool hourly)
{
    const auto lines = SplitFormLines(*mvx::readFileBytes(Examples + "/TANKFORM.QLD"), false);
    std::string out;
    std::string group;
    for (std::string line : lines) {
        std::string bare = line;
        // The group is recognized from the line without its prefix, so hidden and shown groups are
        // found alike.
        StripHiddenPrefix(bare);
        if (RecognizeLine(bare) == TLineKind::GroupOpen)
            group = ParseGroupHead(bare).Name;
        // The group is set before this test and cleared after the close line, so the head, body
        // and close of a group are all hidden together.
        const bool hide = (group == "STEEL" && insulated) || (group == "INSULATED" && !insulated) ||
                          (group == "HOURLY" && !hourly);
        // Outside any group the line is copied as read. Inside a group the bare line gets the
        // prefix again only when hidden.
        out += (hide ? std::string(HiddenPrefix) : std::string()) + (group.empty() ? line : bare) + "\r\n";
        if (RecognizeLine(bare) == TLineKind::GroupClose)
            group.clear();
    }
    return out;
}

TEST(ExampleForm, IsADeckTheKernelReads)
{
    // All four combinations of wall and hourly listing must build a model with no kernel errors,
    // and each error is reported with its deck line.
    for (const bool insulated : {false, true})
        for (const bool hourly : {false, true}) {
            const std::string text = variant(insulated, hourly);
            const mvx::kernel::DeckPlace place{Examples + "/TANKFORM.QLD", Examples, "TANKFORM"};
            const auto model = mvx::kernel::buildModel(mvx::kernel::readDeck(text), place);
            ASSERT_TRUE(model);
            for (const auto& e : model->errors)
                ADD_FAILURE() << "insulated " << insulated << " hourly " << hourly << ": line " << e.line << ": "
                              << e.reason;
        }
}

} // namespace
