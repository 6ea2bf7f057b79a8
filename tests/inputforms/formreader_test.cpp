/*
 * Tests for the form reader, which turns the text of a form into a TFormDocument of elements and a
 * TReadResult holding a status and messages, each with its text, line and beep flag. The read
 * helper hands ReadDeck the text together with a file name, and that name decides whether the
 * bytes are decoded first. FakeFiles stands in for the disk: it serves list, output and picture
 * files and counts how often each one is read. The tests cover errors that stop the reading,
 * errors that let it go on, files that cannot be opened, every element kind, list values, encoded
 * forms and file lookup on disk.
 */
#include "inputforms/formreader.h"

#include <gtest/gtest.h>

#include "inputforms/formfile.h"
#include "tests/inputforms/fakefiles.h"
#include "tests/support/tempdir.h"

using namespace mvx::forms;

namespace {

// Holds the document a reading fills and the result it returns, so one call to read gives a test
// both.
struct Reading {
    TFormDocument doc;
    TReadResult result;
};

// The name defaults to a plain ".QLD" path; the encoded tests pass ".qlx" names to switch decoding
// on. Files is taken by reference so a test can check files.reads after the call.
Reading read(const std::string& text, FakeFiles& files, const std::string& name = "/f/FORM.QLD")
{
    Reading r;
    r.result = ReadDeck(text, name, r.doc, files);
    return r;
}

// months.dat gives its row count on its first line, then name,value rows; "MONTH= 744" in
// ElementsOfEveryKind matches February's 744, so row 1 is chosen. out.txt only has to exist for
// ASSIGN lines, and flow.bmp for the picture element.
FakeFiles standardFiles()
{
    FakeFiles f;
    f.files["months.dat"] = "3\r\nJanuary,0\r\nFebruary,744\r\nMarch,1416\r\n";
    f.files["out.txt"] = "";
    f.files["flow.bmp"] = "BM";
    return f;
}

// Each case must fail with exactly one message that beeps and carries the given text and line
// number.
TEST(FormReader, EveryReadingErrorWithItsTextAndLine)
{
    struct Case {
        const char* name;
        std::string form;
        std::string message;
        int line;
    };
    // Errors in an element use this four-star heading, followed by the deck line and the element
    // line joined by newlines, e.g. "X=1\n*|X|||a|1|0|10|". Errors in a command use three stars
    // and three spaces before the offending line.
    const std::string elementError = "****Input Error****\n";
    const Case cases[] = {
        {"close without group", formText({"*QELDAR", "*|]"}),
         "Line 2.  Groups close command encountered with no open group.", 2},
        {"nested group", formText({"*QELDAR", "*|[A", "*|[B"}), "Line 3.  Groups cannot be nested.", 3},
        {"check-box group inside a group", formText({"*QELDAR", "*|[A", "*|{B"}),
         "Line 3.  Groups cannot be nested.", 3},
        {"tab index", formText({"*QELDAR", "*|<TAB5 10"}), "***Input Error***   *|<TAB5 10", 2},
        {"tab number", formText({"*QELDAR", "*|<TAB1 far"}), "***Input Error***   *|<TAB1 far", 2},
        {"font size 0", formText({"*QELDAR", "*|<FONT1 Arial 0"}), "***Input Error***   *|<FONT1 Arial 0", 2},
        {"size not an integer", formText({"*QELDAR", "*|<SIZE2 big"}), "***Input Error***   *|<SIZE2 big", 2},
        {"list labelled as a command", formText({"*QELDAR", "M=1", "*|<Size of pump|months.dat|1|2|0"}),
         "***Input Error***   *|<Size of pump|months.dat|1|2|0", 3},
        {"colour", formText({"*QELDAR", "*|<COLOR2 mauve"}), "***Unrecognized color***   *|<COLOR2 mauve", 2},
        {"number field not a real", formText({"*QELDAR", "X=1", "*|X|||a|1|0|10|"}),
         elementError + "X=1\n*|X|||a|1|0|10|", 3},
        {"number without bar after max", formText({"*QELDAR", "X=1", "*|X|||0|1|0|10"}),
         elementError + "X=1\n*|X|||0|1|0|10", 3},
        {"number deck line without =", formText({"*QELDAR", "UNIT 1 TYPE 1", "*|X|||0|1|0|10|"}),
         elementError + "UNIT 1 TYPE 1\n*|X|||0|1|0|10|", 3},
        {"minimum above maximum", formText({"*QELDAR", "X=1", "*|X|||0|1|10|0|"}),
         elementError + "X=1\n*|X|||0|1|10|0|", 3},
        {"multiplier 0", formText({"*QELDAR", "X=1", "*|X|||0|0|0|10|"}),
         elementError + "X=1\n*|X|||0|0|0|10|", 3},
        {"value element without a deck line", formText({"*|X|||0|1|0|10|"}),
         elementError + "\n*|X|||0|1|0|10|", 1},
        {"deck line is another element line", formText({"*QELDAR", "X=1", "*|*Title", "*|X|||0|1|0|10|"}),
         elementError + "*|*Title\n*|X|||0|1|0|10|", 4},
        {"list help missing", formText({"*QELDAR", "M=1", "*|<Month|months.dat|1|2|"}),
         elementError + "M=1\n*|<Month|months.dat|1|2|", 3},
        {"list deck line neither = nor ASSIGN", formText({"*QELDAR", "MONTH 1", "*|<Month|months.dat|1|2|0"}),
         elementError + "MONTH 1\n*|<Month|months.dat|1|2|0", 3},
        {"list ASSIGN unit not an integer", formText({"*QELDAR", "ASSIGN a.txt x", "*|<File|months.dat|1|2|0"}),
         elementError + "ASSIGN a.txt x\n*|<File|months.dat|1|2|0", 3},
        {"list file missing", formText({"*QELDAR", "M=1", "*|<Month|nolist.dat|1|2|0"}),
         "nolist.dat was not found", 3},
        {"file deck line not ASSIGN", formText({"*QELDAR", "X=1", "*|?Output|"}),
         elementError + "X=1\n*|?Output|", 3},
        {"assigned file missing", formText({"*QELDAR", "ASSIGN missing.txt 3", "*|?Output|"}),
         "missing.txt was not found", 3},
        {"picture missing", formText({"*QELDAR", "*|<PICTURE> nopic.bmp"}), "Figure file nopic.bmp was not found", 2},
        {"missing quote", formText({"*QELDAR", "*|<PICTURE> \"abc"}), "Missing quote character in \"abc", 2},
        {"deck line in a check-box group", formText({"*QELDAR", "*|{C", "*|One|A", "X=1", "*|}"}),
         "Error in line 4.  Checkbox command expected.", 4},
        {"group in a radio group", formText({"*QELDAR", "*|(C", "*|One|A", "*|[A", "*|)"}),
         "Error in line 4.  Groups cannot be nested.", 4},
        {"item with eleven groups", formText({"*QELDAR", "*|{C", "*|One|1|2|3|4|5|6|7|8|9|10|11", "*|}"}),
         elementError + "*|{C\n*|One|1|2|3|4|5|6|7|8|9|10|11", 3},
        {"error inside a group is reported once", formText({"*QELDAR", "*|[A", "*|<TAB9 1"}),
         "***Input Error***   *|<TAB9 1", 3},
        {"number past the doubles", formText({"*QELDAR", "B = 1E4000", "*|B|||0|1|0|10|"}),
         "Line 2.  B = 1E4000 is out of MORVEX's range.", 2},
        {"number past the extended reals", formText({"*QELDAR", "*|*Title", "B=-1E5000", "*|B|||0|1|0|10|"}),
         "Line 3.  B= -1E5000 is out of MORVEX's range.", 3},
        {"NAN", formText({"*QELDAR", "B = NAN", "*|B|||0|1|0|10|"}), "Line 2.  B = NAN is not a number.", 2},
        {"infinity", formText({"*QELDAR", "B = -inf", "*|B|||0|1|0|10|"}), "Line 2.  B = -inf is not a number.", 2},
    };
    // Fresh files for each case, so the read counts and contents of one case never carry into the
    // next.
    for (const Case& c : cases) {
        FakeFiles files = standardFiles();
        const Reading r = read(c.form, files);
        EXPECT_EQ(r.result.Status, TReadStatus::Failed) << c.name;
        // ASSERT rather than EXPECT, so the checks below never index into an empty Messages.
        ASSERT_EQ(r.result.Messages.size(), 1u) << c.name;
        EXPECT_EQ(r.result.Messages[0].Text, c.message) << c.name;
        EXPECT_EQ(r.result.Messages[0].Line, c.line) << c.name;
        EXPECT_TRUE(r.result.Messages[0].Beep) << c.name;
    }
}

// In each of these readings the status stays Ok, or is the milder MissingGroupClose, even when a
// message is given.
TEST(FormReader, ErrorsThatDoNotStopTheReading)
{
    FakeFiles files = standardFiles();
    // An unknown background colour is reported, and the *After text element after it is still
    // read.
    Reading r = read(formText({"*QELDAR", "*|<BACKGROUND> mauve", "*|*After"}), files);
    EXPECT_EQ(r.result.Status, TReadStatus::Ok);
    ASSERT_EQ(r.result.Messages.size(), 1u);
    EXPECT_EQ(r.result.Messages[0].Text, "***Unrecognized color***   *|<BACKGROUND> mauve");
    EXPECT_EQ(r.doc.Elements.size(), 1u);

    // Each damaged list file is named once; its lists are empty.
    files.files["/f/bad.dat"] = "-2147483648\r\nJanuary,0\r\n";
    r = read(formText({"*QELDAR", "M=0", "*|<Month|/f/bad.dat|1|2|0", "N=0", "*|<Next|/f/bad.dat|0|2|0", "*|*After"}), files);
    EXPECT_EQ(r.result.Status, TReadStatus::Ok);
    ASSERT_EQ(r.result.Messages.size(), 1u);
    EXPECT_EQ(r.result.Messages[0].Text, "List file /f/bad.dat does not give its number of rows on its first line.");
    EXPECT_EQ(r.result.Messages[0].Line, 3);
    ASSERT_EQ(r.doc.Elements.size(), 3u);
    EXPECT_TRUE(r.doc.Elements[0].listItems.empty());

    // Numbers MORVEX takes, however far out.
    r = read(formText({"*QELDAR", "B = 1E308", "*|B|||0|1|0|10|", "C = 1E-400", "*|C|||0|1|0|10|", "D = abc",
                       "*|D|||0|1|0|10|"}),
             files);
    EXPECT_EQ(r.result.Status, TReadStatus::Ok);
    EXPECT_TRUE(r.result.Messages.empty());

    r = read(formText({"*QELDAR", "*|[A", "*|*Inside"}), files);
    EXPECT_EQ(r.result.Status, TReadStatus::MissingGroupClose);
    ASSERT_EQ(r.result.Messages.size(), 1u);
    EXPECT_EQ(r.result.Messages[0], (TFormMessage{"This file is missing a group close command.", 0, false}));
    EXPECT_EQ(r.doc.Elements.size(), 2u);
}

// A missing file fails with one message. With a 300-character name the message is cut to 254
// characters.
TEST(FormReader, CannotOpen)
{
    FakeFiles files;
    TFormDocument doc;
    const TReadResult r = ReadDeckFile("/f/NONE.QLD", doc, files);
    EXPECT_EQ(r.Status, TReadStatus::Failed);
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0].Text, "Cannot open file /f/NONE.QLD.");
    const std::string longName(300, 'n');
    EXPECT_EQ(ReadDeckFile(longName, doc, files).Messages[0].Text.size(), 254u);
}

// Empty text is no error: the status is Ok and there are no elements.
TEST(FormReader, EmptyFileGivesNoElements)
{
    FakeFiles files;
    const Reading r = read("", files);
    EXPECT_EQ(r.result.Status, TReadStatus::Ok);
    EXPECT_TRUE(r.doc.Elements.empty());
}

TEST(FormReader, ElementsOfEveryKind)
{
    FakeFiles files = standardFiles();
    const std::string form = formText({
        "*QELDAR",                                     // 1
        "*|<BEFORE> prep.exe",                         // 2
        "*|*Heading",                                  // 3
        "*|*Title|abc|7",                              // 4
        "CONSTANTS 2",                                 // 5
        "RATE = 2.5",                                  // 6
        "*|Rate|1/h|1/min|0|0.0166667|0|10.00|3|2|manual.txt", // 7
        "MONTH= 744",                                  // 8
        "*|<Month|months.dat|1|2|0",                   // 9
        "ASSIGN out.txt 3",                            // 10
        "*|?Output|4",                                 // 11
        "*|<PICTURE> flow.bmp left",                   // 12
        "*|#*|[Extra|Extra data",                      // 13
        "*|#*|<AFTER> report.exe",                     // 14
        "*|#X=abc",                                    // 15
        "*|#*|X|||0|1|0|1E3|",                         // 16
        "*|#*|]",                                      // 17
        "*|(Choice",                                   // 18
        "** skipped",                                  // 19
        "",                                            // 20
        "*|no bar is ignored",                         // 21
        "*|One|Extra",                                 // 22
        "*|Two|_Extra|",                               // 23
        "*|)",                                         // 24
    });
    // Keeps the last line passed to Update; the test expects 24, the form's last line.
    struct Progress : TReadProgress {
        int last = 0;
        void Update(int line) override { last = line; }
    } progress;
    TFormDocument doc;
    const TReadResult r = ReadDeck(form, "/f/FORM.QLD", doc, files, &progress);
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    EXPECT_TRUE(r.Messages.empty());
    EXPECT_EQ(progress.last, 24);
    EXPECT_EQ(doc.BeforeCommand, "prep.exe");
    EXPECT_EQ(doc.AfterCommand, "report.exe");
    ASSERT_EQ(doc.Elements.size(), 9u);
    const auto& e = doc.Elements;

    EXPECT_EQ(e[0].Kind, ekText);
    EXPECT_EQ(e[0].LineNo, 3);
    EXPECT_FALSE(e[0].hasField);
    EXPECT_EQ(e[1].Kind, ekText);
    EXPECT_TRUE(e[1].hasField);
    EXPECT_EQ(e[1].fieldText, "abc");
    // The field "*|*Title|abc|7" gives the text abc, a maximum length of 6 and help number 7.
    EXPECT_EQ(e[1].maxLength, 6);
    EXPECT_EQ(e[1].HelpNo, 7);

    EXPECT_EQ(e[2].Kind, ekNumber);
    // A number element takes its LineNo from its deck line (6), not from its element line (7).
    // VarName keeps the space before "=".
    EXPECT_EQ(e[2].LineNo, 6);
    EXPECT_EQ(e[2].DeckLine, "RATE = 2.5");
    EXPECT_EQ(e[2].VarName, "RATE ");
    EXPECT_EQ(e[2].Value, 2.5L);
    EXPECT_EQ(e[2].Unit2, "1/min");
    EXPECT_EQ(e[2].Fmt, (mvx::TRealFmt{1, 2}));
    EXPECT_EQ(e[2].shownValue(1), 2.5L);
    // Unit 1 shows the stored value; unit 2 multiplies it by the element's 0.0166667, giving 2.5 *
    // 0.0166667.
    EXPECT_EQ(e[2].shownValue(2), 2.5L * 0.0166667L);
    EXPECT_EQ(e[2].HelpNo, 3);
    EXPECT_TRUE(e[2].hasButton);
    EXPECT_EQ(e[2].buttonLinkNo, 2);
    EXPECT_EQ(e[2].buttonArgument, "manual.txt");

    EXPECT_EQ(e[3].Kind, ekList);
    EXPECT_EQ(e[3].LineNo, 8);
    // The shown column lists the rows in file order; SavedIndex and ListValue come from matching
    // 744.
    EXPECT_EQ(e[3].listItems, (std::vector<std::string>{"January", "February", "March"}));
    EXPECT_EQ(e[3].SavedIndex, 1);
    EXPECT_EQ(e[3].ListValue, "February");
    EXPECT_TRUE(e[3].Shown);

    EXPECT_EQ(e[4].Kind, ekFile);
    EXPECT_EQ(e[4].FileName, "out.txt");
    EXPECT_EQ(e[4].UnitNo, 3);
    EXPECT_EQ(e[4].VarName, "ASSIGN");
    EXPECT_EQ(e[4].HelpNo, 4);

    EXPECT_EQ(e[5].Kind, ekPicture);
    EXPECT_EQ(e[5].pictureAlign, paLeft);

    EXPECT_EQ(e[6].Kind, ekGroup);
    EXPECT_FALSE(e[6].ShownWhenSaved);
    EXPECT_TRUE(e[6].closed);
    EXPECT_EQ(e[6].GroupName, "Extra");
    EXPECT_EQ(e[6].Caption, "Extra data");
    EXPECT_EQ(e[6].AfterCmd, "report.exe");
    EXPECT_EQ(e[7].Kind, ekNumber);
    EXPECT_TRUE(e[7].InGroup);
    // groupIndex is the position of the enclosing group in Elements, here e[6].
    EXPECT_EQ(e[7].groupIndex, 6);
    // A deck value that is not a number is kept as text.
    EXPECT_FALSE(e[7].valueIsNumber);
    EXPECT_EQ(e[7].valueText, "abc");
    EXPECT_EQ(e[7].Fmt, (mvx::TRealFmt{0, 4}));

    // Item "Two", written with "_Extra|", is the checked one. Its ShowWhenOn holds one false
    // entry.
    EXPECT_EQ(e[8].Kind, ekRadioGroup);
    EXPECT_FALSE(e[8].InGroup);
    ASSERT_EQ(e[8].Items.size(), 2u);
    EXPECT_FALSE(e[8].Items[0].Checked);
    EXPECT_TRUE(e[8].Items[1].Checked);
    EXPECT_EQ(e[8].Items[1].ShowWhenOn, (std::vector<bool>{false}));
}

TEST(FormReader, DeckLineAcrossEmptyLines)
{
    FakeFiles files;
    const Reading r = read(formText({"*QELDAR", "X=1", "", "*|X|||0|1|0|10|"}), files);
    ASSERT_EQ(r.result.Status, TReadStatus::Ok);
    EXPECT_EQ(r.doc.Elements[0].DeckLine, "X=1");
    EXPECT_EQ(r.doc.Elements[0].LineNo, 2);
}

TEST(FormReader, ListValues)
{
    FakeFiles files = standardFiles();
    // Not in the value column: no row chosen, "not found" shown, the deck's
    // value kept for writing back.
    Reading r = read(formText({"*QELDAR", "M=5", "*|<Month|months.dat|1|2|0"}), files);
    // M=5 matches no value in months.dat.
    ASSERT_EQ(r.result.Status, TReadStatus::Ok);
    EXPECT_EQ(r.doc.Elements[0].SavedIndex, -1);
    EXPECT_EQ(r.doc.Elements[0].ListValue, "not found");
    EXPECT_EQ(r.doc.Elements[0].deckValue, "5");
    // Empty: the first row whose value column reads as 0.
    files.files["zero.dat"] = "2\r\nA,1\r\nB,0.0\r\n";
    // "M=" with no value picks the first row whose value reads as 0: in zero.dat, A is 1 and B is
    // 0.0, so SavedIndex is 1.
    r = read(formText({"*QELDAR", "M=", "*|<M|zero.dat|1|2|0"}), files);
    EXPECT_EQ(r.doc.Elements[0].SavedIndex, 1);
    // A hidden element keeps its value and shows nothing.
    r = read(formText({"*QELDAR", "ASSIGN weather.dat 4", "*|<Hidden|months.dat|0|2|0"}), files);
    ASSERT_EQ(r.result.Status, TReadStatus::Ok);
    EXPECT_TRUE(r.doc.Elements[0].IsAssign);
    EXPECT_EQ(r.doc.Elements[0].ListValue, "weather.dat");
    EXPECT_EQ(r.doc.Elements[0].UnitNo, 4);
    EXPECT_FALSE(r.doc.Elements[0].Shown);
    EXPECT_TRUE(r.doc.Elements[0].listItems.empty());
    // Two lists of one file: it is read once, and both show its rows.
    files.reads.clear();
    r = read(formText({"*QELDAR", "M=0", "*|<Month|months.dat|1|2|0", "N=744", "*|<Next|months.dat|1|2|0"}), files);
    ASSERT_EQ(r.result.Status, TReadStatus::Ok);
    EXPECT_EQ(files.reads["months.dat"], 1);
    EXPECT_EQ(r.doc.Elements[1].listItems, r.doc.Elements[0].listItems);
    EXPECT_EQ(r.doc.Elements[1].SavedIndex, 1);
}

TEST(FormReader, EncodedFormReadsAsItsPlainTwin)
{
    FakeFiles files = standardFiles();
    const std::vector<std::string> lines = {"*QELDAR", "*|*Title|abc|7", "RATE = 2.5",
                                            "*|Rate|1/h|1/min|0|1|0|10.00|3", "MONTH= 744",
                                            "*|<Month|months.dat|1|2|0"};
    const Reading plain = read(JoinFormLines(lines, false), files, "/f/FORM.QLD");
    const Reading encoded = read(JoinFormLines(lines, true), files, "/f/form.qlx");
    ASSERT_EQ(plain.result.Status, TReadStatus::Ok);
    ASSERT_EQ(encoded.result.Status, TReadStatus::Ok);
    EXPECT_EQ(plain.doc.Elements.size(), 3u);
    // The encoded reading must produce the same elements as the plain one, compared with ==.
    EXPECT_EQ(encoded.doc.Elements, plain.doc.Elements);
    // ".QLX" anywhere in the file's own name makes it encoded.
    const Reading twice = read(JoinFormLines(lines, true), files, "/f/FORM1.QLX.QLD");
    EXPECT_EQ(twice.doc.Elements, plain.doc.Elements);
    // Only the file's own name is checked for ".QLX". Under a ".qlx" directory the encoded bytes
    // are read as plain text and give no elements.
    const Reading wrong = read(JoinFormLines(lines, true), files, "/f.qlx/FORM.QLD");
    EXPECT_TRUE(wrong.doc.Elements.empty());
}

TEST(FormReader, EncodedNameOnBytesThatAreNoEncodedFormIsRefused)
{
    FakeFiles files = standardFiles();
    // 70 KiB of pseudo-random bytes: the linear congruential step uses multiplier 1103515245 and
    // increment 12345 from seed 12345, and each byte is the top byte of the state.
    std::string random(70 * 1024, '\0');
    std::uint32_t x = 12345;
    for (char& c : random) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    const std::vector<std::string> form = {"*QELDAR", "*|*Title|abc|7", "RATE = 2.5", "*|Rate|1/h|1/min|0|1|0|10.00|3"};
    struct Case {
        const char* what;
        std::string bytes;
        int line;   // the first line that is no text once decoded
    };
    const Case cases[] = {
        {"random bytes", random, 1},
        {"a plain form", JoinFormLines(form, false), 1},
        {"an encoded form with a line of binary bytes",
         JoinFormLines({"*QELDAR", "RATE = 2.5", std::string("\x01\x02", 2)}, true), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = read(c.bytes, files, "/f/FORM.QLX");
        EXPECT_EQ(r.result.Status, TReadStatus::Failed);
        ASSERT_EQ(r.result.Messages.size(), 1u);
        EXPECT_EQ(r.result.Messages[0].Text, "/f/FORM.QLX is not a QELDAR file.");
        EXPECT_EQ(r.result.Messages[0].Line, c.line);
        EXPECT_TRUE(r.result.Messages[0].Beep);
        EXPECT_TRUE(r.doc.Elements.empty());
    }
    // Tabs, form feeds and an end-of-file mark are text.
    const Reading ok = read(JoinFormLines({"*QELDAR", "A\t= 1\f", "\x1a"}, true), files, "/f/FORM.QLX");
    EXPECT_EQ(ok.result.Status, TReadStatus::Ok);
    EXPECT_TRUE(ok.result.Messages.empty());
}

TEST(FormReader, FilesAreFoundBesideTheFormAndUnderTheProgramDirectory)
{
    // The same list file is placed under the program directory and beside the form, so lookup in
    // both places can be checked.
    TempDir dir;
    dir.write("prog/MVXWIN/Month1.dat", "1\r\nJanuary,0\r\n");
    dir.write("forms/local.dat", "1\r\nOnly,1\r\n");
    TDiskFormFiles files(dir.file("forms"), dir.file("prog"));
    // A name with a leading backslash is looked up under the program directory, with backslashes
    // taken as separators and letter case ignored: MONTH1.DAT finds Month1.dat.
    EXPECT_EQ(files.Find("\\MVXWIN\\MONTH1.DAT"), dir.file("prog/MVXWIN/Month1.dat"));
    EXPECT_EQ(files.Find("LOCAL.DAT"), dir.file("forms/local.dat"));
    // A missing name and an empty name both find nothing.
    EXPECT_FALSE(files.Find("\\MVXWIN\\none.dat"));
    EXPECT_FALSE(files.Find(""));
}

} // namespace
