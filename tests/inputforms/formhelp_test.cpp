/*
 * Tests the help-file and program-link helpers of the input forms. They cover splitting a help
 * file into topic sections, finding a form's help file beside it, and picking a help caption. They
 * also cover turning command lines into argument lists and building file dialog filters. Most
 * checks call the free functions on literal strings; the help-file tests first write real files
 * into a temporary directory.
 */
#include "inputforms/formhelp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "inputforms/formlinks.h"
#include "platform/ui/filefilter.h"
#include "tests/support/tempdir.h"

using namespace mvx::forms;

// Only a marker at the start of a line opens a section: ".topic = 3" matches topic 3 despite its
// case and spaces, while the ".TOPIC=3" inside the first line is ignored.
TEST(ElementHelp, SectionsAreFoundByTheirTopicLinesOnly)
{
    const std::string file =
        "Intro with =3 in its text and .TOPIC=3 inside a line\r\n"
        ".TOPIC=12\r\n"
        "Twelve.\r\n"
        ".topic = 3\r\n"
        "First line\r\n"
        "joined here.\r\n"
        "  Indented starts a line.\r\n"
        "\r\n"
        "After an empty line.\r\n"
        ".TOPIC=4\r\n"
        "Four\n";
    struct Case {
        int topic;
        const char* text;
    };
    // Topic 1 finds nothing although "12" begins with 1, so the number is matched whole; zero and
    // negative topics give the same not-available text.
    const Case cases[] = {
        // The break before the empty line stays; the one after it is a blank.
        {3, "First line joined here.\n  Indented starts a line.\n After an empty line."},
        {12, "Twelve."},
        {4, "Four"},
        {1, "Help is not available for this topic"},  // not the section of 12
        {0, "Help is not available for this topic"},
        {-2, "Help is not available for this topic"},
    };
    // The topic is streamed so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(HelpSection(file, c.topic), c.text) << c.topic;
}

// A help file is read up to the end of the section asked for: one of a
// terabyte (sparse) answers at once.
TEST(ElementHelp, TheHelpFileIsReadUpToTheSectionOnly)
{
    TempDir d;
    const std::string help = d.write("BIG.HLP", ".TOPIC=2\r\nTwo.\r\n.TOPIC=3\r\n");
    // truncate extends the file to 2^40 bytes, mostly a sparse hole, so reading it all would never
    // finish in a test; HelpText gets the form's path and derives BIG.HLP from it.
    ASSERT_EQ(truncate(help.c_str(), off_t(1) << 40), 0);
    EXPECT_EQ(HelpText(d.file("BIG.QLD"), 2), "Two.");
}

TEST(ElementHelp, TheHelpFileOfAForm)
{
    TempDir d;
    // The name is cut at the first dot of the last path part, so FORM.V2.QLX becomes FORM.HLP,
    // while the dot in the directory "a.b" stays.
    EXPECT_EQ(HelpFileName("C:\\DATA\\PUMP.QLD"), "C:\\DATA\\PUMP.HLP");
    EXPECT_EQ(HelpFileName("/a.b/FORM.V2.QLX"), "/a.b/FORM.HLP");
    const std::string form = d.file("PUMP.QLD");
    EXPECT_EQ(HelpText(form, 3), "File " + d.file("PUMP.HLP") + " was not found.");
    // The file is written as "pump.hlp" yet found for PUMP.HLP, so the lookup ignores the case of
    // the name.
    d.write("pump.hlp", ".TOPIC=3\r\nPump help.\r\n");
    EXPECT_EQ(HelpText(form, 3), "Pump help.");
    // HelpText answers topics 0 and below with its own message, ending in "entry.", not
    // HelpSection's "topic" text.
    EXPECT_EQ(HelpText(form, 0), "Help is not available for this entry.");
    EXPECT_EQ(HelpText(form, -1), "Help is not available for this entry.");

    TFormDocument doc;
    doc.Elements.resize(2);
    doc.Elements[1].HelpNo = 3;
    doc.Elements[1].Descriptor.Caption = "Pump flow";
    // HelpCaption returns the caption of the element whose HelpNo matches; an unmatched number,
    // and 0, give "Dialog".
    EXPECT_EQ(HelpCaption(doc, 3), "Pump flow");
    EXPECT_EQ(HelpCaption(doc, 5), "Dialog");
    EXPECT_EQ(HelpCaption(doc, 0), "Dialog");
}

TEST(FormPrograms, CommandsBecomeArgumentListsInTheFormsCase)
{
    using Args = std::vector<std::string>;
    // Neither "a.ex" nor a line of blanks yields an argument list.
    EXPECT_FALSE(RunCommandArgs("a.ex"));
    EXPECT_FALSE(RunCommandArgs("     "));
    // The quotes group "my out.txt" into one argument and are removed from it.
    EXPECT_EQ(RunCommandArgs("Prep.exe In.dat \"my out.txt\""), (Args{"Prep.exe", "In.dat", "my out.txt"}));
    // A shell's characters are plain text in an argument.
    EXPECT_EQ(RunCommandArgs("report.exe a;rm -rf x|y"), (Args{"report.exe", "a;rm", "-rf", "x|y"}));

    // The program path is kept whole even with a space, and an empty argument adds nothing.
    EXPECT_EQ(LinkCommandArgs("/opt/My Tools/viewer", "Tank.txt"), (Args{"/opt/My Tools/viewer", "Tank.txt"}));
    EXPECT_EQ(LinkCommandArgs("viewer", ""), (Args{"viewer"}));
    EXPECT_EQ(LinkMissingQuestion("C:\\X.EXE"),
              "Application link C:\\X.EXE was not found.  Do you want to browse to locate this file?");

    TFormElement button;
    button.Kind = ekNumber;
    button.hasButton = true;
    button.buttonLinkNo = 2;
    button.buttonArgument = "TANK.TXT";
    // A number field's button gives its link number 2 and its argument; with 7 it gives no index.
    EXPECT_EQ(LinkIndex(button), 2);
    EXPECT_EQ(LinkArgument(button), "TANK.TXT");
    button.buttonLinkNo = 7;
    EXPECT_FALSE(LinkIndex(button));
    TFormElement picture;
    picture.Kind = ekLinkPicture;
    picture.LinkNo = 9;
    picture.Argument = "site.htm";
    // A link picture with LinkNo 9 gives index 1, and the same element as a plain picture gives
    // none.
    EXPECT_EQ(LinkIndex(picture), 1);
    EXPECT_EQ(LinkArgument(picture), "site.htm");
    picture.Kind = ekPicture;
    EXPECT_FALSE(LinkIndex(picture));

    // The browse dialog's Applications list shows this platform's programs,
    // which have no extension, as well as .EXE files.
    const auto applications = mvx::ui::parseFilter(LinkBrowseFilter).at(0);
    EXPECT_EQ(applications.description, "Applications (.EXE)");
    for (const char* program : {"/usr/bin/viewer", "/opt/tools/VIEWER.EXE"})
        EXPECT_TRUE(mvx::ui::filterMatches(applications, program)) << program;

    // The pattern comes from the default name's extension; "dir.v2/out" has none in its last part,
    // so its pattern is "*".
    EXPECT_EQ(FileFieldFilter("TANKHOUR.TXT"), "Data Files|*.TXT|All Files|*.*");
    EXPECT_EQ(FileFieldFilter("dir.v2/out"), "Data Files|*|All Files|*.*");
}
