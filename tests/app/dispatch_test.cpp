// File dispatch, companion files, recent files, saving and the commands on
// the active window, through the real main window and document windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "app/mainwindow.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/help.h"
#include "platform/ui/texteditor.h"
#include "shell/diagramform.h"
#include "shell/editform.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/viewform.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;

namespace {

// Fixture for the dispatch tests. Its helper builds a deck whose folder name holds a dot, so the
// tests can show that companion names are cut at the file's own extension and not at the first dot
// of the path.
class DispatchTest : public ShellWindowTest {
protected:
    // The deck and its companions in a dotted folder.
    std::string writeDeckWithCompanions()
    {
        // The deck itself; the other files share its stem and are the companions the frame is
        // expected to find beside it.
        data_.write("runs.old/deck.dck", "* a deck\r\nEND\r\n");
        data_.write("runs.old/deck.lst", "listing\r\n");
        data_.write("runs.old/deck.out", "out\r\n");
        // Upper-case name beside lower-case ones: the output entries are expected to pick it up
        // anyway, so the stem is matched without regard to case.
        data_.write("runs.old/DECK.O01", "o01\r\n");
        data_.write("runs.old/deck.plt", "TIME\r\n");
        data_.write("runs.old/deck.tbl", "x");
        // A real picture, so the diagram window can load it; the test below expects this companion
        // to open at once.
        data_.write("runs.old/deck.bmp", TinyBmp());
        // Same stem one folder up: the Listing entry must name the file in runs.old, which the
        // caption check against the upper-cased base bears out.
        data_.write("deck.lst", "the parent's listing must not be taken\r\n");
        // Upper-cased because the frame is expected to report file names in that form, e.g.
        // InputFileName and the editor's FileName.
        return UpperStr(data_.file("runs.old/deck.dck"));
    }
};

} // namespace

// Reading a deck opens its editor, fills the Input, Listing, Table and Diagram entries and the
// output submenu from the companions, and opens only the diagram.
TEST_F(DispatchTest, DeckOpensWithItsCompanionsBesideIt)
{
    const std::string deck = writeDeckWithCompanions();
    w_.ReadaFile(deck);

    ASSERT_EQ(ofKind(wkDeckEditor).size(), 1);
    EXPECT_EQ(ofKind(wkDeckEditor)[0]->FileName(), deck);
    EXPECT_EQ(w_.InputFileName, deck);
    EXPECT_EQ(w_.command("Input1")->text().toStdString(), "Input " + deck);
    EXPECT_TRUE(w_.command("Input1")->isEnabled());

    const std::string base = mvx::baseName(deck);
    // The base is the whole path without its last extension, e.g. ".../RUNS.OLD/DECK"; the dot in
    // "runs.old" stays.
    EXPECT_EQ(base, UpperStr(data_.file("runs.old/deck")));
    EXPECT_EQ(w_.command("Listing1")->text().toStdString(), "Listing " + base + ".LST");
    EXPECT_EQ(w_.command("Table1")->text().toStdString(), "Table " + base + ".TBL");
    // The plot companion is kept as a name, not a menu entry.
    EXPECT_EQ(w_.PltFileName, base + ".PLT");
    // Only the diagram opens; the others wait in their entries.
    EXPECT_TRUE(ofKind(wkListing).isEmpty());
    ASSERT_EQ(ofKind(wkDiagram).size(), 1);
    EXPECT_EQ(w_.command("Diagram1")->text().toStdString(), "Diagram " + base + ".BMP");

    // Output entries: bare names shown, full names kept.
    const QList<QAction*> outs = w_.menu("Output1")->actions();
    // Only .OUT and .O01 count as output; .LST, .PLT, .TBL and .BMP belong to other entries.
    ASSERT_EQ(outs.size(), 2);
    QStringList captions;
    for (QAction* a : outs) {
        captions << a->text();
        // Each entry's data holds the full path of its file, while its text is the bare name.
        EXPECT_TRUE(mvx::isReadableFile(a->data().toString().toStdString())) << a->text().toStdString();
    }
    // Sorted first, so the check does not depend on the order the frame adds the entries in.
    captions.sort(Qt::CaseInsensitive);
    EXPECT_EQ(captions, (QStringList{"DECK.O01", "DECK.OUT"}));
    EXPECT_TRUE(w_.command("Output1Item")->isEnabled());

    // The entries open their files.
    w_.command("Listing1")->trigger();
    ASSERT_EQ(ofKind(wkListing).size(), 1);
    // Triggering an output entry opens an output viewer on the path in its data.
    outs[0]->trigger();
    EXPECT_EQ(ofKind(wkOutput).size(), 1);
}

// Each file is opened alone, and exactly one window of the expected kind must appear.
TEST_F(DispatchTest, KindsFollowTheExtensionOrTheFirstLine)
{
    struct {
        const char* file;
        const char* content;
        int kind;
    } cases[] = {
        {"notes.txt", "hello\r\n", wkTextEditor},
        {"form.txt", "*qeldar\r\n* a form\r\n", wkInputForm},
        {"d.DEK", "END\r\n", wkDeckEditor},
        {"x.lst", "listing\r\n", wkListing},
        {"p.plt", "TIME\r\n", wkListing},
        {"pic.bmp", "", wkDiagram},
    };
    for (const auto& c : cases) {
        // An empty file is not a picture, so the bitmap case gets real bitmap bytes.
        const std::string name = data_.write(c.file, std::string(c.file) == "pic.bmp" ? TinyBmp() : c.content);
        w_.ReadaFile(name);
        EXPECT_EQ(ofKind(c.kind).size(), 1) << c.file;
        // Deleting every sub-window gives each case an empty frame, so the count of one holds per
        // case.
        for (TMdiChild* child : w_.mdiChildren())
            delete child->subWindow();
    }
}

// Only input-form sources open for editing; encoded forms and decks open nothing at all.
TEST_F(DispatchTest, EditQELDARfileEditsInputFormSourcesOnly)
{
    struct {
        const char* file;
        const char* content;
        bool edited;
    } cases[] = {
        {"form.txt", "*QELDAR\r\nX = 1\r\n", true},
        {"form.qld", "X = 1\r\n", true},
        {"form.qlx", "\x9c\xa3\r\n", false},   // encoded: no text to edit
        {"deck.dck", "END\r\n", false},
    };
    // Companions of the stem "form", written once and shared by every case.
    data_.write("form.lst", "listing\r\n");
    data_.write("form.tbl", "x");
    data_.write("form.plt", "TIME\r\n");
    const std::string base = data_.file("form");
    for (const auto& c : cases) {
        const std::string name = data_.write(c.file, c.content);
        // The scripted answer is queued before the command, because the command shows the Open
        // dialog itself.
        script::push(Answer::file(DialogKind::Open, name));
        w_.EditQELDARfile1Click();
        const QList<TMdiChild*> sources = ofKind(wkQeldarSource);
        // Edited: the .txt whose first line is *QELDAR and the .qld; refused: the encoded .qlx and
        // the deck.
        ASSERT_EQ(sources.size(), c.edited ? 1 : 0) << c.file;
        EXPECT_EQ(w_.mdiChildren().size(), sources.size()) << c.file;
        if (c.edited) {
            EXPECT_EQ(sources[0]->FileName(), name);
            EXPECT_EQ(w_.InputFileName, name);
            // Its companions wait in their entries.
            EXPECT_EQ(w_.command("Listing1")->text().toStdString(), "Listing " + UpperStr(base) + ".LST");
            EXPECT_EQ(w_.command("Table1")->text().toStdString(), "Table " + UpperStr(base) + ".TBL");
            // Captions upper-case the base, while PltFileName keeps the path's own case, e.g.
            // ".../form" + ".PLT".
            EXPECT_EQ(w_.PltFileName, base + ".PLT");
        }
        for (TMdiChild* child : w_.mdiChildren())
            delete child->subWindow();
        // Cleared so a name set by one case does not carry into the next.
        w_.InputFileName.clear();
    }
}

// Nine files into a list of eight: the first is dropped and the list keeps the order files were
// opened in.
TEST_F(DispatchTest, RecentListKeepsTheEightNewest)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 9; ++i)
        names.push_back(data_.write("f" + std::to_string(i) + ".txt", "x\r\n"));
    for (const std::string& n : names)
        w_.ReadaFile(n);
    ASSERT_EQ(w_.RecentFiles.size(), 8u);
    // names[0] fell out, so names[1] is now the oldest kept.
    EXPECT_EQ(w_.RecentFiles.front(), names[1]);
    // The File menu has twelve fixed actions, so action 12 is the first recent entry; it shows the
    // newest name, numbered "1.".
    EXPECT_EQ(w_.menu("File1")->actions()[12]->text().toStdString(),
        "1. " + mvx::ui::captionToQt(names[8]).toStdString());

    // Opening a listed name again moves it to the newest place.
    w_.ReadaFile(UpperStr(names[3]));
    EXPECT_EQ(w_.RecentFiles.size(), 8u);
    EXPECT_EQ(w_.RecentFiles.back(), UpperStr(names[3]));

    // A name of three characters or fewer opens but is not listed.
    mvx::setCurrentDir(data_.path());
    data_.write("a.b", "x\r\n");
    // "a.b" is three characters, so it opens but leaves the list as it was.
    w_.ReadaFile("a.b");
    EXPECT_EQ(w_.RecentFiles.back(), UpperStr(names[3]));
}

// Triggering an entry whose file is gone shows a message and drops it from the list and the menu.
TEST_F(DispatchTest, MissingRecentFileIsDroppedWithAMessage)
{
    const std::string gone = data_.file("gone.txt");
    const std::string kept = data_.write("kept.txt", "x\r\n");
    w_.RecentFiles = {gone, kept};
    // Rebuilds the menu entries from RecentFiles, newest first.
    w_.FixFileNameList();
    script::push(Answer::message(mvx::ui::mrOk));
    // With two entries, action 12 is "kept" (newest) and action 13 is "gone".
    w_.menu("File1")->actions()[13]->trigger();   // entry 2: the older name
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, gone + " no longer exists");
    EXPECT_EQ(w_.RecentFiles, std::vector<std::string>{kept});
    // Twelve fixed actions plus the one entry left.
    EXPECT_EQ(w_.menu("File1")->actions().size(), 13);
}

// A changed deck editor asks before another deck replaces it: Cancel keeps everything, Yes saves
// and then replaces.
TEST_F(DispatchTest, ChangedDeckIsAskedBeforeAnotherDeckReplacesIt)
{
    const std::string first = data_.write("one.dck", "END\r\n");
    const std::string second = data_.write("two.dck", "END\r\n");
    w_.ReadaFile(first);
    auto* editor = qobject_cast<TEditForm*>(ofKind(wkDeckEditor).value(0));
    ASSERT_NE(editor, nullptr);
    // Typing into the editor marks it changed; without this no question would be asked.
    editor->Editor->insertPlainText("CONSTANTS 0\n");

    // Cancel keeps the changed editor and opens nothing.
    script::push(Answer::message(mvx::ui::mrCancel));
    w_.ReadaFile(second);
    ASSERT_EQ(ofKind(wkDeckEditor).size(), 1);
    EXPECT_EQ(ofKind(wkDeckEditor)[0]->FileName(), first);
    EXPECT_NE(script::shown().back().text.find("has been changed"), std::string::npos);

    // Yes saves it, then the other deck takes its place.
    script::push(Answer::message(mvx::ui::mrYes));
    w_.ReadaFile(second);
    ASSERT_EQ(ofKind(wkDeckEditor).size(), 1);
    EXPECT_EQ(ofKind(wkDeckEditor)[0]->FileName(), second);
    // The save writes the inserted line ahead of the old text, with CRLF line ends.
    EXPECT_EQ(readAll(first), "CONSTANTS 0\r\nEND\r\n");
}

// Open asks about the changed window once; the dispatch that follows must not ask again.
TEST_F(DispatchTest, OpenAsksEachChangedWindowOnce)
{
    const std::string deck = data_.write("one.dck", "END\r\n");
    const std::string other = data_.write("two.dck", "END\r\n");
    w_.ReadaFile(deck);
    qobject_cast<TEditForm*>(ofKind(wkDeckEditor)[0])->Editor->insertPlainText("X\n");

    // Answers are used in the order the dialogs appear: the change question comes before the Open
    // dialog.
    script::push(Answer::message(mvx::ui::mrNo));
    script::push(Answer::file(DialogKind::Open, other));
    w_.Open1Click();
    // One question (from Open), none again when the dispatch frees it.
    int questions = 0;
    for (const auto& s : script::shown())
        questions += s.kind == DialogKind::Message;
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(ofKind(wkDeckEditor).size(), 1);
    EXPECT_EQ(ofKind(wkDeckEditor)[0]->FileName(), other);
    // No discards the edit, so the file on disk is untouched.
    EXPECT_EQ(readAll(deck), "END\r\n");
    // The chosen file's folder is current now.
    EXPECT_EQ(mvx::currentDir(), mvx::resolvePath(data_.path()));
}

// The Open dialog's preset name and filter follow HasIndexFiles at first, then the extension of
// the name chosen last.
TEST_F(DispatchTest, OpenDialogFollowsIndexFiles)
{
    w_.HasIndexFiles = true;
    script::push(Answer::cancelled(DialogKind::Open));
    w_.Open1Click();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].fileName, "*.IDX");
    EXPECT_EQ(script::shown()[0].filterIndex, 4);

    // A last name ending in .TBL makes the next dialog start at "*.TBL", filter 9.
    w_.OpenDialog.fileName = "/R/DECK.TBL";
    script::push(Answer::cancelled(DialogKind::Open));
    w_.Open1Click();
    EXPECT_EQ(script::shown()[1].fileName, "*.TBL");
    EXPECT_EQ(script::shown()[1].filterIndex, 9);
}

// In QELDAR mode a deck gets one message but still opens in its editor.
TEST_F(DispatchTest, QeldarModeReportsOtherFilesAndOpensThem)
{
    w_.state().QeldarMode = true;
    const std::string deck = data_.write("d.dck", "END\r\n");
    script::push(Answer::message(mvx::ui::mrOk));
    w_.ReadaFile(deck);
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, deck + " is not a QELDAR file.");
    EXPECT_EQ(ofKind(wkDeckEditor).size(), 1);
}

// A missing output file brings a message, but its entry stays and no window opens.
TEST_F(DispatchTest, MissingOutputFileKeepsItsEntry)
{
    const std::string deck = writeDeckWithCompanions();
    w_.ReadaFile(deck);
    // The first output entry; which of the two it is does not matter here.
    QAction* entry = w_.menu("Output1")->actions()[0];
    mvx::removeFile(entry->data().toString().toStdString());
    script::push(Answer::message(mvx::ui::mrOk));
    entry->trigger();
    EXPECT_NE(script::shown().back().text.find(" no longer exists"), std::string::npos);
    EXPECT_EQ(w_.menu("Output1")->actions().size(), 2);
    EXPECT_TRUE(ofKind(wkOutput).isEmpty());
}

// Save writes every changed editor, not only the active one; Clear on the active editor can be
// undone.
TEST_F(DispatchTest, SaveWritesEveryEditorAndClearCanBeUndone)
{
    const std::string a = data_.write("a.dck", "A\r\n");
    const std::string b = data_.write("b.txt", "B\r\n");
    w_.ReadaFile(a);
    w_.ReadaFile(b);
    for (TMdiChild* c : w_.mdiChildren())
        qobject_cast<TEditForm*>(c)->Editor->insertPlainText("+");
    w_.Save1Click();
    EXPECT_EQ(readAll(a), "+A\r\n");
    EXPECT_EQ(readAll(b), "+B\r\n");

    // b.txt was opened last, so its editor is the active one.
    auto* active = qobject_cast<TEditForm*>(w_.activeChild());
    ASSERT_NE(active, nullptr);
    w_.Clear1Click();
    EXPECT_TRUE(active->Editor->toPlainText().isEmpty());
    w_.Undo1Click();
    // Undo brings back the text as it was before Clear.
    EXPECT_EQ(active->Editor->toPlainText(), "+B");
}

// Save As on a listing viewer shows the Save dialog but writes no file.
TEST_F(DispatchTest, SaveAsOfAViewerShowsTheDialogAndSavesNothing)
{
    const std::string lst = data_.write("x.lst", "listing\r\n");
    w_.ReadaFile(lst);
    ASSERT_EQ(ofKind(wkListing).size(), 1);
    // Makes the viewer the active child the frame's commands go to.
    ofKind(wkListing)[0]->Activated();
    const std::string target = data_.file("copy.lst");
    script::push(Answer::file(DialogKind::Save, target));
    w_.Saveas1Click();
    EXPECT_EQ(script::shown().back().kind, DialogKind::Save);
    EXPECT_FALSE(mvx::isReadableFile(target));
}

// The diagram's Save As writes the picture's bytes unchanged, even under a .wmf name.
TEST_F(DispatchTest, SaveAsOfADiagramWritesThePicture)
{
    const std::string bmp = data_.write("pic.bmp", TinyBmp());
    w_.ReadaFile(bmp);
    ASSERT_EQ(ofKind(wkDiagram).size(), 1);
    ofKind(wkDiagram)[0]->Activated();
    const std::string target = data_.file("copy.wmf");
    script::push(Answer::file(DialogKind::Save, target));
    w_.Saveas1Click();
    EXPECT_EQ(readAll(target), TinyBmp());
}

// The needle follows 5000 lines, so the find must search to the end of a long file.
TEST_F(DispatchTest, ViewerFindRunsOverTheWholeFile)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    text += "the needle\r\n";
    w_.ReadaFile(data_.write("big.lst", text));
    TMdiChild* v = ofKind(wkListing).value(0);
    ASSERT_NE(v, nullptr);
    v->Activated();
    w_.Find1Click();
    auto* dlg = v->findChild<mvx::ui::TFindDialog*>("ViewerFindDialog");
    ASSERT_NE(dlg, nullptr);
    dlg->setFindText("needle");
    dlg->clickFindNext();
    // No beep means the find succeeded.
    EXPECT_EQ(script::beeps(), 0);
    w_.Copy1Click();
    // Copy takes the found text, which is left selected.
    EXPECT_EQ(QApplication::clipboard()->text(), "needle");
    // Searching again finds nothing further down: a beep.
    w_.SearchAgain1Click();
    EXPECT_EQ(script::beeps(), 1);
    EXPECT_TRUE(w_.FindActive);
    dlg->close();
}

// Help with no document shows which names were tried; the error help opens as a plain window; an
// HTML document goes to OpenHtml.
TEST_F(DispatchTest, HelpOpensTheDocumentOrSaysWhichFileIsMissing)
{
    script::push(Answer::message(mvx::ui::mrOk));
    w_.MORVEXIndex1Click();
    // The message lists the .html, .htm and .txt names tried in the program folder.
    EXPECT_EQ(script::shown().back().text, "The help file " + prog_.path() +
                                               "/MVXSHELL.HLP was not found: no MVXSHELL.html, MVXSHELL.htm or "
                                               "MVXSHELL.txt in " + prog_.path() + ".");

    prog_.write("error.txt", "Error 1: something\r\n");
    w_.MORVEXErrorMessges1Click();
    ASSERT_EQ(w_.mdiChildren().size(), 1);
    // The error text opens in a window of kind wkNone.
    EXPECT_EQ(w_.mdiChildren()[0]->Tag(), wkNone);

    std::string opened;
    // A recorder that reports success, so the HTML path is seen and no window is expected.
    w_.state().OpenHtml = [&](const std::string& path) {
        opened = path;
        return true;
    };
    prog_.write("Types.html", "<p>types</p>");
    w_.TypesIndex1Click();
    EXPECT_EQ(opened, prog_.file("Types.html"));
}

TEST_F(DispatchTest, WebPageWithoutAnAddressSaysSo)
{
    script::push(Answer::message(mvx::ui::mrOk));
    w_.WebSiteClick();
    EXPECT_EQ(script::shown().back().text, "No address is set for the MORVEX web page.");
}

// The naming rules, checked without a window.
TEST(FileDispatchRules, ExtensionsAndRows)
{
    // The extension is replaced and the rest of the path keeps its case.
    EXPECT_EQ(CompanionName("C:\\RUNS.OLD\\DECK.DCK", ".LST"), "C:\\RUNS.OLD\\DECK.LST");
    // A name that already has the wanted extension comes back unchanged.
    EXPECT_EQ(CompanionName("/runs/pump.v2.tbl", ".TBL"), "/runs/pump.v2.tbl");
    // Cut at the first dot of the file name: "pump.v2.dck" with ".TBL" gives "pump.TBL".
    EXPECT_EQ(CompanionName("/runs/pump.v2.dck", ".TBL"), "/runs/pump.TBL");
    // Index 0 means no Save As row; kind 0 means no editor is opened for that row.
    struct { const char* ext; int index; int kind; } rows[] = {
        {".DCK", 1, wkDeckEditor}, {".QLD", 2, wkQeldarSource}, {".FOR", 4, wkTextEditor},
        {".MSP", 5, 0}, {"", 9, 0}, {".TXT", 10, wkTextEditor}, {".QLX", 0, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(SaveAsRowFor(r.ext).filterIndex, r.index) << r.ext;
        EXPECT_EQ(SaveAsRowFor(r.ext).editorKind, r.kind) << r.ext;
    }
    // .QLX has its own Open entry (10); any unknown extension falls to entry 11.
    EXPECT_EQ(OpenFilterIndex(".QLX"), 10);
    EXPECT_EQ(OpenFilterIndex(".XYZ"), 11);
    // An entry's index names the entry of the filter text that shows it.
    const auto pattern = [](const std::string& filter, int index) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t bar; (bar = filter.find('|', from)) != std::string::npos; from = bar + 1)
            parts.push_back(filter.substr(from, bar - from));
        parts.push_back(filter.substr(from));
        const std::size_t at = 2 * std::size_t(index - 1) + 1;
        return index > 0 && at < parts.size() ? parts[at] : std::string("(none)");
    };
    // Each index must land on the pattern for its own extension.
    for (const char* ext : {".DCK", ".QLD", ".IDX", ".WMF", ".TBL", ".QLX"})
        EXPECT_EQ(pattern(OpenFilter, OpenFilterIndex(ext)), std::string("*") + ext);
    EXPECT_EQ(pattern(OpenFilter, OpenFilterIndex(".XYZ")), "*.*");
    for (const char* ext : {".DCK", ".DEK", ".MSP", ".TBL"})
        EXPECT_EQ(pattern(SaveFilter, SaveAsRowFor(ext).filterIndex), std::string("*") + ext);
}

// The extension that decides how a file opens: a first line of exactly *QELDAR, in any case, wins
// over the name; otherwise the name decides.
TEST(FileDispatchRules, AnInputFormFileByItsExtensionOrItsFirstLine)
{
    const TempDir dir;
    const struct {
        const char* file;
        const char* content;   // nullptr: no such file
        const char* ext;
    } cases[] = {
        {"a.dck", "*QELDAR\r\n", ".QLD"},       // the first line wins over the name
        {"b.txt", "*qeldar\r\nX = 1\r\n", ".QLD"},
        {"c.qlx", "\x9c\xa3\r\n", ".QLX"},       // encoded: the name says so
        {"d.Qld", "not a form\r\n", ".QLD"},
        {"e.qldx", nullptr, ".QLD"},
        {"f.dck", "*QELDAR \r\n", ".DCK"},      // the whole line must match
        {"g.dck", nullptr, ".DCK"},
        {"h", "* QELDAR", ""},
    };
    for (const auto& c : cases) {
        // A case without content names a file that does not exist, so only its name can decide.
        const std::string name = c.content ? dir.write(c.file, c.content) : dir.file(c.file);
        EXPECT_EQ(OpenExtension(name), c.ext) << c.file;
        // Only .QLD and .QLX count as input-form extensions.
        EXPECT_EQ(IsInputFormExtension(OpenExtension(name)), std::string(c.ext).starts_with(".QL")) << c.file;
    }
}

namespace {

// A document window of a kind the frame has no code for: it records which
// of its operations the frame's commands called.
class RecordingChild : public FakeChild {
public:
    // A window of kind wkTable that records each operation the frame calls on it.
    RecordingChild(TShellHost& host, std::string file) : FakeChild(host, wkTable, std::move(file)) {}
    // Every override records and reports success, so the frame goes on as after a real save.
    bool Save() override { return record("Save"); }
    bool saveUnder(const std::string& Name) override { return record("SaveUnder " + Name); }
    bool saveAs(mvx::ui::FileDialogSpec&) override { return record("SaveAs"); }
    void Undo() override { record("Undo"); }
    void Cut() override { record("Cut"); }
    void Copy() override { record("Copy"); }
    void Paste() override { record("Paste"); }
    void Clear() override { record("Clear"); }
    void Find() override { record("Find"); }
    bool Replace() override { return record("Replace"); }
    void SearchAgain(bool find, bool replace) override
    {
        // Records which search SearchAgain was asked to repeat.
        record(std::string("SearchAgain ") + (find ? "find" : replace ? "replace" : "none"));
    }
    std::vector<std::string> calls;

private:
    bool record(std::string call)
    {
        calls.push_back(std::move(call));
        return true;
    }
};

} // namespace

// Each command of the frame must reach the active window's matching operation exactly once.
TEST_F(DispatchTest, CommandsReachTheActiveWindowsOwnOperations)
{
    auto* child = new RecordingChild(w_, "/R/RUNS.TBL");
    w_.addChild(child);
    child->Activated();
    struct Case {
        // A pointer to a frame command, called on w_ below.
        void (TMVXSHELLFORM::*command)();
        const char* call;
    };
    const Case cases[] = {
        {&TMVXSHELLFORM::Save1Click, "Save"},
        {&TMVXSHELLFORM::Saveas1Click, "SaveAs"},
        {&TMVXSHELLFORM::Undo1Click, "Undo"},
        {&TMVXSHELLFORM::Cut1Click, "Cut"},
        {&TMVXSHELLFORM::Copy1Click, "Copy"},
        {&TMVXSHELLFORM::Paste1Click, "Paste"},
        {&TMVXSHELLFORM::Clear1Click, "Clear"},
        {&TMVXSHELLFORM::Find1Click, "Find"},
        {&TMVXSHELLFORM::SearchAgain1Click, "SearchAgain find"},
        {&TMVXSHELLFORM::Replace1Click, "Replace"},
        {&TMVXSHELLFORM::SearchAgain1Click, "SearchAgain replace"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so each command must leave exactly one call.
        child->calls.clear();
        (w_.*c.command)();
        EXPECT_EQ(child->calls, std::vector<std::string>{c.call}) << c.call;
    }
}

// Of two unnamed windows, only the one holding edits is asked for a name; the listing is passed
// over.
TEST_F(DispatchTest, SaveAsksANameOnlyForAnUnnamedWindowHoldingEdits)
{
    auto* unnamed = new RecordingChild(w_, "");
    auto* listing = new FakeChild(w_, wkListing, "");
    w_.addChild(unnamed);
    w_.addChild(listing);
    const std::string target = data_.file("runs.tbl");
    script::push(Answer::file(DialogKind::Save, target));
    w_.Save1Click();
    EXPECT_EQ(script::shown().back().kind, DialogKind::Save);
    // The chosen name goes to saveUnder, not Save.
    EXPECT_EQ(unnamed->calls, std::vector<std::string>{"SaveUnder " + target});
}

TEST_F(DispatchTest, EachCommandServesTheKindsItIsFor)
{
    // New Table reads decks and input forms; Compile Module serves the
    // editors; the Input entry stands for a deck editor or an input form
    // (any other window leaves it to open the file anew); File/Open asks
    // decks, input forms and tables, not other text.
    struct Case {
        int kind;
        bool holdsDeck, editor, inputWindow, askedByOpen;
    } cases[] = {
        {wkDeckEditor, true, true, true, true},     {wkQeldarSource, true, true, false, true},
        {wkTextEditor, false, true, false, false},  {wkInputForm, true, false, true, true},
        {wkListing, false, false, false, false},    {wkOutput, false, false, false, false},
        {wkPlot, false, false, false, false},       {wkTable, false, false, false, true},
        {wkDiagram, false, false, false, false},    {wkNone, false, false, false, false},
    };
    const std::string deck = data_.write("D.DCK", "END\r\n");
    // With the first tool command empty the compiler cannot start, so Compile Module shows a
    // message whenever it serves the kind.
    w_.state().ToolCommands[0].clear(); // the compiler cannot start: a message shows it was asked
    for (const Case& c : cases) {
        QPointer<FakeChild> child = new FakeChild(w_, c.kind, deck);
        // A refused close question ends File/Open before its dialog.
        child->allowClose = false;
        w_.addChild(child);
        child->Activated();
        ASSERT_EQ(w_.activeChild(), child);
        std::size_t before = script::shown().size();

        // Answers are queued only for kinds expected to bring a message; an extra message would
        // leave the counts below wrong.
        if (c.holdsDeck)
            script::push(Answer::message(mvx::ui::mrOk));
        w_.NewTable1Click();
        if (c.editor)
            script::push(Answer::message(mvx::ui::mrOk));
        w_.CompileModule1Click();
        ASSERT_EQ(script::shown().size(), before + c.holdsDeck + c.editor) << c.kind;
        if (c.holdsDeck) {
            // The message New Table gives for a deck without MORVEX Comment statements.
            EXPECT_EQ(script::shown()[before].text,
                      "File " + mvx::displayName(deck) + " does not have any MORVEX Comment statements.");
        }

        // For the kinds it stands for, the Input entry uses the active window; any other kind
        // leaves it to open a second window.
        w_.InputFileName = deck;
        w_.Input1Click();
        EXPECT_EQ(w_.mdiChildren().size(), c.inputWindow ? 1 : 2) << c.kind;

        // Kinds Open does not ask get the dialog, which is cancelled.
        if (!c.askedByOpen)
            script::push(Answer::cancelled(DialogKind::Open));
        before = script::shown().size();
        w_.Open1Click();
        EXPECT_EQ(script::shown().size(), before + (c.askedByOpen ? 0 : 1)) << c.kind;
        // The child must survive the refused close and have been asked exactly once.
        if (c.askedByOpen) {
            ASSERT_TRUE(child) << c.kind;
            EXPECT_EQ(child->closeQuestions, 1) << c.kind;
        }
        for (TMdiChild* other : w_.mdiChildren())
            delete other->subWindow();
    }
}
