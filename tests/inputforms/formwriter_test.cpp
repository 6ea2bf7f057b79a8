/*
 * Checks that the form writer saves an edited form deck. The WriterForm fixture reads a form with
 * nine element kinds and a button, and edit() changes it through a units round trip, typed values,
 * a hidden group, a radio choice and list rows. A save over the form itself must then match a
 * golden file, keep the old bytes as a backup and clear the changed marks. Other cases check
 * single regenerated lines, save-as between encoded and plain files, refused and failed saves that
 * leave everything alone, files changed on disk, backup names, saves through symlinks, list
 * values, lines kept as read, and the 255-character line limit.
 */
#include "inputforms/formwriter.h"

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "inputforms/formfile.h"
#include "inputforms/formgroups.h"
#include "inputforms/formunits.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "tests/inputforms/writerform.h"

using namespace mvx::forms;

namespace {

// MVX_SOURCE_DIR_PATH comes from the build, so the golden files are read from the source tree, not
// from the temporary directory.
const std::string Golden = std::string(MVX_SOURCE_DIR_PATH) + "/tests/inputforms/golden/";

// The edits of the golden file: a number typed into, another switched to
// the other units and back, free text, a group hidden by its check box, a
// radio choice, list rows chosen by index.
void edit(WriterForm& f)
{
    TFormDocument& d = f.doc;
    ConvertUnits(d, 1, 2);
    EXPECT_EQ(f.el("Alpha").editText, "3");  // 1 m at 0 decimals
    ConvertUnits(d, 2, 1);
    EXPECT_EQ(f.el("Alpha").editText, "1");
    // Each edit sets the text together with its modified flag, and the tests then expect
    // DCKChanged to report the form as changed.
    f.el("Beta").editText = "2.5";
    f.el("Beta").editModified = true;
    TFormElement& title = f.el("Title");
    title.fieldText = "Second trial";
    title.editModified = true;
    SetItemChecked(d, f.index("Options"), 0, false);
    ChooseRadioItem(d, f.index("Wall"), 1);
    // The third row shows the same text as the second: its own value goes.
    f.el("Choice").itemIndex = 2;
    f.el("Weather").itemIndex = 1;
}

TFormDocument reread(const std::string& dir, const std::string& name)
{
    TFormDocument doc;
    TDiskFormFiles files(dir, dir);
    FixedMetrics metrics;
    const TReadResult r = ReadForm(name, doc, files, metrics, 1);
    EXPECT_EQ(r.Status, TReadStatus::Ok);
    // The message is streamed only when the check fails, that is when Messages holds an entry, so
    // Messages[0] exists whenever it is read.
    EXPECT_TRUE(r.Messages.empty()) << r.Messages[0].Text;
    return doc;
}

} // namespace

TEST(FormWriter, WritesTheGoldenDeckOverItselfWithABackup)
{
    WriterForm f;
    ASSERT_EQ(f.result.Status, TReadStatus::Ok);
    ASSERT_TRUE(f.result.Messages.empty()) << f.result.Messages[0].Text;
    std::set<int> kinds;
    bool button = false;
    for (const TFormElement& e : f.doc.Elements) {
        kinds.insert(e.Kind);
        button = button || e.hasButton;
    }
    // Nine distinct Kind values are expected, and at least one element must have a button, so the
    // golden file covers both.
    EXPECT_EQ(kinds.size(), 9u);  // every element kind
    EXPECT_TRUE(button);
    // Captured before any edit, because after the save the backup must hold exactly these bytes.
    const std::string before = readAll(f.name);
    edit(f);
    EXPECT_TRUE(DCKChanged(f.doc));

    TDiskFormFiles files(f.dir.path(), f.dir.path());
    // Saving under the form's own name must give the golden bytes, keep the previous file as
    // WRITER.BAK, clear the changed marks and keep FileName.
    const TWriteResult w = WriteDeck(f.doc, f.name, files);
    ASSERT_TRUE(w.ok) << w.Messages[0].Text;
    EXPECT_EQ(readAll(f.name), readAll(Golden + "WRITTEN.QLD"));
    EXPECT_EQ(readAll(f.dir.file("WRITER.BAK")), before);
    EXPECT_FALSE(DCKChanged(f.doc));
    EXPECT_EQ(f.doc.FileName, f.name);

    // Read back: the state saved is the state shown.
    TFormDocument back = reread(f.dir.path(), f.name);
    // Reading the file back must give the same visibility, row choice and item states for each
    // element, so what was shown is what was saved.
    for (std::size_t k = 0; k < back.Elements.size(); ++k) {
        EXPECT_EQ(back.Elements[k].Visible, f.doc.Elements[k].Visible) << k;
        EXPECT_EQ(back.Elements[k].itemIndex, f.doc.Elements[k].itemIndex) << k;
        EXPECT_EQ(back.Elements[k].Items, f.doc.Elements[k].Items) << k;
    }
    EXPECT_FALSE(DCKChanged(back));
    // Saved again unchanged, the file stays byte for byte.
    const TWriteResult again = WriteDeck(back, f.name, files);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(readAll(f.name), readAll(Golden + "WRITTEN.QLD"));
}

TEST(FormWriter, SaveAsEncodedAndPlainGivesTheSameForm)
{
    WriterForm f;
    edit(f);
    TDiskFormFiles files(f.dir.path(), f.dir.path());
    const std::string encoded = f.dir.file("COPY.QLX");
    // Saving to another name makes no backup and leaves the form's own file untouched, but
    // FileName moves to the copy.
    ASSERT_TRUE(WriteDeck(f.doc, encoded, files).ok);
    // The form now names what it wrote; its own file is as it was.
    EXPECT_EQ(f.doc.FileName, encoded);
    EXPECT_EQ(readAll(f.name), JoinFormLines(writerFormLines(), false));
    EXPECT_FALSE(::access(f.dir.file("WRITER.BAK").c_str(), F_OK) == 0);
    const std::string golden = readAll(Golden + "WRITTEN.QLD");
    // The encoded copy equals the golden plain bytes split into lines and joined again with the
    // encoded flag set, so plain and encoded decks differ only in how the lines are joined.
    EXPECT_EQ(readAll(encoded), JoinFormLines(SplitFormLines(golden, false, mvx::kNoCut), true));

    // From the encoded form to a plain one.
    const std::string plain = f.dir.file("plain.qld");
    // The same document, which is now named COPY.QLX, written under a plain name gives the golden
    // plain bytes again.
    ASSERT_TRUE(WriteDeck(f.doc, plain, files).ok);
    EXPECT_EQ(readAll(plain), golden);
    const TFormDocument a = reread(f.dir.path(), encoded);
    const TFormDocument b = reread(f.dir.path(), plain);
    ASSERT_EQ(a.Elements.size(), b.Elements.size());
    for (std::size_t k = 0; k < a.Elements.size(); ++k)
        EXPECT_EQ(a.Elements[k], b.Elements[k]) << k;
}

TEST(FormWriter, RegeneratedLines)
{
    WriterForm f;
    edit(f);
    TDiskFormFiles files(f.dir.path(), f.dir.path());
    ASSERT_TRUE(WriteDeck(f.doc, f.name, files).ok);
    // The line count must match the source, so the writer only replaces lines and never adds or
    // drops any.
    const std::vector<std::string> lines = *mvx::readTextLines(f.name);
    const std::vector<std::string> was = writerFormLines();
    ASSERT_EQ(lines.size(), was.size());
    struct Case {
        int line;
        const char* text;
    };
    const Case cases[] = {
        {4, "A = 1.0000000000000E+00"},        // after a text line; the units switch left 1 m
        {7, "B = 2.5000000000000E+00"},        // after a picture; typed
        {9, "C = 3.0000000000000E+00"},        // after another value element
        {11, "*|*Title|Second trial|7"},
        {12, "AVERYLONGVARIABLENAME = 1.23456789012345678E+00"},  // whole name, every digit
        {17, "*|#*|[G|Group G"},
        {18, "*|#D = 4.0000000000000E+00"},    // after a group opening, hidden
        {20, "*|#*|]"},
        {21, "E = 5.0000000000000E+00"},       // after a group close
        {27, "*|#*|[S|Steel"},
        {31, "*|[W|Wood"},
        {32, "UA = 1.0000000000000E-02"},
        {35, "CH = 30"},                       // the chosen row, not the first "Same"
        {37, "DEP = X3"},                      // dependent: the same row
        {39, "HID = keep"},
        {41, "MISS = 99"},                     // no row holds it: kept, never "not found"
        {43, "ASSIGN summer.txt 5"},
        {45, "ASSIGN out.txt 7"},
    };
    // Case numbers are 1-based, hence line minus 1.
    for (const Case& c : cases)
        EXPECT_EQ(lines[static_cast<std::size_t>(c.line - 1)], c.text) << "line " << c.line;
    // The long comment is copied whole.
    EXPECT_EQ(lines[1], was[1]);
    // The comment line is longer than 255 characters and is still copied whole; the limit tested
    // in LinesTooLongToReadBackRefuseTheSave does not cut copied lines.
    EXPECT_GT(lines[1].size(), 255u);
}

// Each case makes a change that the deck format cannot hold. The save must fail with a single
// message and leave the file, an earlier backup and the changed marks as they were.
TEST(FormWriter, RefusedSavesKeepTheFileAndTheMarks)
{
    struct Case {
        const char* name;
        void (*change)(WriterForm&);
        std::string message;
    };
    const Case cases[] = {
        {"free text with a bar",
         [](WriterForm& f) {
             f.el("Title").fieldText = "a|b";
             f.el("Title").editModified = true;
         },
         "The text cannot hold the character |"},
        {"assigned file with a blank",
         [](WriterForm& f) {
             f.el("Output file").FileName = "my out.txt";
             f.el("Output file").Changed = true;
         },
         "The file name my out.txt holds a blank, which the ASSIGN line cannot take."},
    };
    for (const Case& c : cases) {
        WriterForm f;
        c.change(f);
        const std::string before = readAll(f.name);
        // An earlier backup is planted so the test can show that a refused save does not replace
        // it.
        const std::string backup = f.dir.write("WRITER.BAK", "the backup of an earlier save\r\n");
        TDiskFormFiles files(f.dir.path(), f.dir.path());
        const TWriteResult w = WriteDeck(f.doc, f.name, files);
        EXPECT_FALSE(w.ok) << c.name;
        ASSERT_EQ(w.Messages.size(), 1u) << c.name;
        // Only the start of the message is compared, so text that follows it does not matter.
        EXPECT_EQ(w.Messages[0].Text.substr(0, c.message.size()), c.message) << c.name;
        EXPECT_EQ(readAll(f.name), before) << c.name;
        EXPECT_EQ(readAll(backup), "the backup of an earlier save\r\n") << c.name;
        EXPECT_TRUE(DCKChanged(f.doc)) << c.name;
    }
}

TEST(FormWriter, AFailedWriteIsReportedAndTheFormStaysAsItWas)
{
    WriterForm f;
    f.el("Beta").editText = "7";
    f.el("Beta").editModified = true;
    TDiskFormFiles files(f.dir.path(), f.dir.path());
    // The target folder does not exist. The failed write keeps FileName on the original name, so a
    // failed Save as does not rename the form.
    const TWriteResult w = WriteDeck(f.doc, f.dir.file("missing/folder/OUT.QLD"), files);
    EXPECT_FALSE(w.ok);
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_NE(w.Messages[0].Text.find("Could not write "), std::string::npos) << w.Messages[0].Text;
    EXPECT_EQ(f.doc.FileName, f.name);
    EXPECT_TRUE(DCKChanged(f.doc));
}

TEST(FormWriter, AFileChangedOnDiskRefusesSaveButNotSaveAs)
{
    for (const bool removed : {false, true}) {
        WriterForm f;
        f.el("Beta").editText = "7";
        f.el("Beta").editModified = true;
        // Another program changes a constant's line, or removes the file.
        std::vector<std::string> lines = writerFormLines();
        lines[8] = "C = 33";
        const std::string theirs = JoinFormLines(lines, false);
        if (removed)
            ASSERT_EQ(::unlink(f.name.c_str()), 0);
        else
            f.dir.write("WRITER.QLD", theirs);
        TDiskFormFiles files(f.dir.path(), f.dir.path());
        // A plain Save with the default check sees that the file no longer matches what was read,
        // sets changedOnDisk and writes nothing, so the other program's bytes, or the missing
        // file, stay as they are.
        const TWriteResult refused = WriteDeck(f.doc, f.name, files);
        EXPECT_FALSE(refused.ok) << removed;
        EXPECT_TRUE(refused.changedOnDisk) << removed;
        ASSERT_EQ(refused.Messages.size(), 1u);
        EXPECT_EQ(refused.Messages[0].Text, f.name + " has been changed or removed since the form was read.");
        EXPECT_EQ(readAll(f.name), removed ? std::string() : theirs);
        EXPECT_TRUE(DCKChanged(f.doc));

        // Save as writes the form as it is held: its own lines and the edit.
        const std::string copy = f.dir.file("COPY.QLD");
        // TSaveCheck::None skips the disk check. The copy holds the form's own C line and the B
        // edit, and the successful save clears the marks.
        const TWriteResult saved = WriteDeck(f.doc, copy, files, TSaveCheck::None);
        ASSERT_TRUE(saved.ok) << saved.Messages[0].Text;
        const TFormDocument back = reread(f.dir.path(), copy);
        EXPECT_EQ(back.Elements.size(), f.doc.Elements.size());
        const std::vector<std::string> written = *mvx::readTextLines(copy);
        EXPECT_EQ(written[6], "B = 7.0000000000000E+00");
        EXPECT_EQ(written[8], "C = 3.0000000000000E+00") << "the line the form was read with";
        EXPECT_EQ(readAll(f.name), removed ? std::string() : theirs) << "the old file stays theirs";
        EXPECT_FALSE(DCKChanged(f.doc));
    }

    // Chosen in Save as, the form's own name takes the form; the backup
    // keeps what the other program wrote.
    WriterForm f;
    std::vector<std::string> lines = writerFormLines();
    lines[8] = "C = 33";
    const std::string theirs = JoinFormLines(lines, false);
    f.dir.write("WRITER.QLD", theirs);
    TDiskFormFiles files(f.dir.path(), f.dir.path());
    // Save as onto the form's own name still makes the backup first, so the other program's
    // version survives in WRITER.BAK.
    ASSERT_TRUE(WriteDeck(f.doc, f.name, files, TSaveCheck::None).ok);
    EXPECT_EQ(readAll(f.dir.file("WRITER.BAK")), theirs);
    EXPECT_EQ(mvx::readTextLines(f.name)->at(8), "C = 3.0000000000000E+00");
    // Now the file is the form's again: Save goes through.
    f.el("Beta").editText = "8";
    f.el("Beta").editModified = true;
    // After that write the file on disk is what the form wrote, so the default check lets the next
    // Save through.
    EXPECT_TRUE(WriteDeck(f.doc, f.name, files).ok);
}

TEST(FormWriter, BackupNamesAndTheSameFile)
{
    TempDir d;
    // The backup name drops everything from the first dot of the file name, so FORM.V2.QLD gives
    // FORM.BAK; backslash paths work the same way.
    EXPECT_EQ(BackupName("/data/FORM.V2.QLD"), "/data/FORM.BAK");
    EXPECT_EQ(BackupName("C:\\DATA\\PUMP.QLX"), "C:\\DATA\\PUMP.BAK");
    // A form named like its backup keeps the backup elsewhere.
    const std::string bak = d.write("form.bak", "*QELDAR\r\n");
    // When the backup name would be the form itself, compared without regard to case, ".BAK" is
    // appended instead.
    EXPECT_EQ(BackupName(bak), bak + ".BAK");
    EXPECT_EQ(BackupName(d.file("FORM.BAK")), d.file("FORM.BAK") + ".BAK");

    const std::string real = d.write("real.qld", "*QELDAR\r\n");
    // sameFile must follow symlinks and dot segments and must match names that differ only in
    // case.
    ASSERT_EQ(::symlink(real.c_str(), d.file("link.qld").c_str()), 0);
    EXPECT_TRUE(mvx::sameFile(real, d.file("link.qld")));
    EXPECT_TRUE(mvx::sameFile(real, d.path() + "/./real.qld"));
    EXPECT_TRUE(mvx::sameFile(real, d.file("REAL.QLD")));  // found without regard to case
    EXPECT_FALSE(mvx::sameFile(real, d.file("other.qld")));
}

TEST(FormWriter, SavingThroughALinkKeepsTheLinkAndMakesTheBackup)
{
    WriterForm f;
    const std::string link = f.dir.file("LINK.QLD");
    ASSERT_EQ(::symlink(f.name.c_str(), link.c_str()), 0);
    f.el("Beta").editText = "9";
    f.el("Beta").editModified = true;
    TDiskFormFiles files(f.dir.path(), f.dir.path());
    // Saving through the link must keep the link a link and write its target. The backup is named
    // after the target, WRITER.BAK, not after the link.
    ASSERT_TRUE(WriteDeck(f.doc, link, files).ok);
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(readAll(f.name).find("B = 9.0000000000000E+00\r\n"), std::string::npos);
    EXPECT_EQ(readAll(f.dir.file("WRITER.BAK")), JoinFormLines(writerFormLines(), false));
}

TEST(FormWriter, ListValuesByTheChosenRow)
{
    WriterForm f;
    TDiskFormFiles files(f.dir.path(), f.dir.path());
    f.el("Choice").itemIndex = 1;
    // Row 1 gives Choice the value "20", the dependent list follows the same row with "X2", and
    // Hid keeps "keep".
    RefreshListValues(f.doc, files);
    EXPECT_EQ(f.el("Choice").ListValue, "20");
    EXPECT_EQ(f.el("Dep").ListValue, "X2");
    EXPECT_EQ(f.el("Hid").ListValue, "keep");
    // No row chosen: the value read stays.
    EXPECT_EQ(f.el("Miss").itemIndex, -1);
    RefreshListValues(f.doc, files);
    EXPECT_EQ(f.el("Miss").deckValue, "99");
}

TEST(FormWriter, LinesReadAsTheyStandAreWrittenSo)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"a label that begins with the prefix's last character",
         {"*QELDAR", "X = 1", "*|#*|#Rate|-|-|0|1|0|10|0"},
         {"*QELDAR", "X = 1.0000000000000E+00", "*|#*|#Rate|-|-|0|1|0|10|0"}},
        {"item lines of a check-box group",
         {"*QELDAR", "*|{Options", "*|#odd|A", "*|Show A|A", "*|}", "*|[A|Group A", "*|]"},
         {"*QELDAR", "*|{Options", "*|#odd|A", "*|Show A|A", "*|}", "*|[A|Group A", "*|]"}},
        {"1E99 is a number, not \"inf\"",
         {"*QELDAR", "X = 1E99", "*|X|-|-|0|1|0|1E99|0"},
         {"*QELDAR", "X = 1.0000000000000E+99", "*|X|-|-|0|1|0|1E99|0"}},
        {"an untouched ASSIGN list line keeps the deck's spelling of the file",
         {"*QELDAR", "ASSIGN OUT_B.TXT 4", "*|<Output|L.DAT|1|2|0", "M=b", "*|<M|L.DAT|1|1|0"},
         {"*QELDAR", "ASSIGN OUT_B.TXT 4", "*|<Output|L.DAT|1|2|0", "M=b", "*|<M|L.DAT|1|1|0"}},
        {"an empty group is written hidden",
         {"*QELDAR", "*|[E|Empty", "*|]", "Y = 2", "*|Y|-|-|0|1|0|10|0"},
         {"*QELDAR", "*|#*|[E|Empty", "*|#*|]", "Y = 2.0000000000000E+00", "*|Y|-|-|0|1|0|10|0"}},
        {"hidden ASSIGN list lines keep a path longer than 80 characters",
         {"*QELDAR", "ASSIGN /" + std::string(109, 'p') + " 4", "*|<Dependent|L.DAT|0|2|0",
          "ASSIGN /" + std::string(109, 'q') + " 5", "*|<Hidden|L.DAT|-1|2|0"},
         {"*QELDAR", "ASSIGN /" + std::string(109, 'p') + " 4", "*|<Dependent|L.DAT|0|2|0",
          "ASSIGN /" + std::string(109, 'q') + " 5", "*|<Hidden|L.DAT|-1|2|0"}},
        {"an untouched number of more digits than 18 keeps its value",
         {"*QELDAR", "X = 1.0000000000000000001084", "*|X|-|-|0|1|0|9|0"},
         {"*QELDAR", "X = 1.0000000000000000001E+00", "*|X|-|-|0|1|0|9|0"}},
    };
    for (const Case& c : cases) {
        FakeFiles files;
        // The list file starts with a row count followed by two rows, the file that the ASSIGN
        // cases look up.
        files.files["L.DAT"] = "2\r\nA,out_a.txt\r\nB,out_b.txt\r\n";
        FixedMetrics metrics;
        TFormDocument doc;
        const std::string source = JoinFormLines(c.lines, false);
        // The form's path is never opened on disk; FakeFiles and the byte functions keep the whole
        // case in memory.
        ASSERT_EQ(ReadFormBytes(source, "/f/FORM.QLD", doc, files, metrics, 1).Status, TReadStatus::Ok) << c.name;
        RefreshListValues(doc, files);
        const TDeckBytes out = WriteDeckBytes(doc, "/f/FORM.QLD");
        ASSERT_TRUE(out.ok) << c.name;
        // Each case shows that a read, a refresh and a write keep the line as it stood, apart from
        // numbers, which are written in the writer's number form.
        EXPECT_EQ(out.bytes, JoinFormLines(c.written, false)) << c.name;
    }
}

TEST(FormWriter, LinesTooLongToReadBackRefuseTheSave)
{
    FakeFiles files;
    FixedMetrics metrics;
    TFormDocument doc;
    // 253 characters read; with "= " and the number it would pass 255.
    const std::string source = JoinFormLines({"*QELDAR", std::string(250, 'N') + "=1", "*|N|-|-|0|1|0|10|0"}, false);
    ASSERT_EQ(ReadFormBytes(source, "/f/FORM.QLD", doc, files, metrics, 1).Status, TReadStatus::Ok);
    const TDeckBytes out = WriteDeckBytes(doc, "/f/FORM.QLD");
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(out.Messages.size(), 1u);
    // The message gives the 1-based line number, 2, for the second line.
    EXPECT_EQ(out.Messages[0].Text, "Line 2 would be longer than 255 characters.  The form is not saved.");

    // A hidden line keeps its 255 characters: the prefix is not counted.
    const std::string label = "*|" + std::string(238, 'L') + "|-|-|0|1|0|10|0";
    ASSERT_EQ(label.size(), 255u);
    TFormDocument hidden;
    const std::string text = JoinFormLines({"*QELDAR", "*|#*|[G", "*|#X=1", "*|#" + label, "*|#*|]"}, false);
    ASSERT_EQ(ReadFormBytes(text, "/f/FORM.QLD", hidden, files, metrics, 1).Status, TReadStatus::Ok);
    // The group and X are the two elements; the label line must come back as DescLine without its
    // prefix.
    ASSERT_EQ(hidden.Elements.size(), 2u);
    EXPECT_EQ(hidden.Elements[1].DescLine, label);
}
