// File names as the user meets them, end to end through the menu commands
// and the real run host: a deck is chosen in File/Open, edited, saved with
// File/Save, run with Calculate, and its listing and output are opened
// from the Windows menu after the current directory has moved elsewhere.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "app/mainwindow.h"
#include "platform/core/codepage.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/texteditor.h"
#include "platform/ui/textviewer.h"
#include "shell/editform.h"
#include "shell/lib1.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/viewform.h"
#include "tests/support/activatechild.h"
#include "tests/support/lockedfolder.h"
#include "tests/support/shellfixture.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;
namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;

namespace {

// A batch deck whose constant RATE shows in its listing; its printer writes
// <base>.OUT.
std::string RateDeck(int rate)
{
    return "CONSTANTS 1\r\nRATE = " + std::to_string(rate) +
           "\r\nUNIT 1 TYPE 1\r\nINPUTS 1\r\nRATE\r\n0\r\nDERIVATIVES 1\r\n0\r\n"
           "UNIT 2 TYPE 2\r\nPARAMETERS 2\r\n1 0\r\nINPUTS 1\r\n1,1\r\n0\r\nSIMULATION 0 4 1\r\nEND\r\n";
}

// Returns false for any child that is not a viewer, and otherwise scans every line for the text.
bool Contains(const TMdiChild* c, const std::string& text)
{
    const auto* v = qobject_cast<const TViewForm*>(c);
    if (!v)
        return false;
    for (std::size_t i = 0; i < v->Viewer->lineCount(); ++i)
        if (v->Viewer->line(i).find(text) != std::string::npos)
            return true;
    return false;
}

class NamesTest : public DistRunHostTest {
protected:
    void SetUp() override
    {
        DistRunHostTest::SetUp();
        // Answers Continue to a modal dialog of the run host. After Calculate, the log check for
        // "modal\tMORVEX" shows that this dialog appeared.
        hostAnswers("modal Continue\n");
    }

    // Records a failure unless exactly one window has the kind, and then returns null, so the
    // caller's ASSERT_NE stops the test.
    TMdiChild* onlyOfKind(int kind)
    {
        TMdiChild* found = nullptr;
        int n = 0;
        for (TMdiChild* c : w_.mdiChildren())
            if (c->Tag() == kind) {
                found = c;
                ++n;
            }
        EXPECT_EQ(n, 1) << "windows of kind " << kind;
        return n == 1 ? found : nullptr;
    }

    // Open `chosen` (as the dialog returns it, from `dialogDir`), edit,
    // save, Calculate, then open the listing and the output elsewhere.
    // `deckFile` is the file the user meant; `listed` the name the
    // listing's header gives the deck.
    void openEditSaveRun(const std::string& dialogDir, const std::string& chosen, const std::string& deckFile,
                         const std::string& listed, int rate)
    {
        // Sets the current directory to the one the dialog is in, so a relative answer such as
        // "Rel/deck.dck" resolves from it.
        mvx::setCurrentDir(dialogDir);
        script::push(Answer::file(DialogKind::Open, chosen));
        w_.Open1Click();
        auto* editor = qobject_cast<TEditForm*>(onlyOfKind(wkDeckEditor));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Editor->lines()[1], "RATE = " + std::to_string(rate));
        // However the name was chosen, the editor holds it as an absolute path.
        EXPECT_EQ(editor->FileName().front(), '/') << editor->FileName();

        // Puts the caret at the very start, so the edit becomes a new first line.
        editor->Editor->selectRange(0, 0, 0, 0);
        editor->Editor->insertPlainText("* edited\n");
        w_.Save1Click();
        EXPECT_EQ(script::pending(), 0u);
        EXPECT_FALSE(editor->Modified());
        // rfind with position 0 tests for a prefix: the saved file must begin with the edit and
        // the deck's first two lines, in CRLF form.
        EXPECT_EQ(readAll(deckFile).rfind("* edited\r\nCONSTANTS 1\r\nRATE = " + std::to_string(rate) + "\r\n", 0), 0u)
            << readAll(deckFile);

        // Calculate runs the active child, so the editor is made active first.
        ActivateChild(editor);
        w_.Calculate1Click();
        EXPECT_NE(hostLog().find("modal\tMORVEX"), std::string::npos) << hostLog();
        EXPECT_TRUE(w_.command("Listing1")->isEnabled()) << w_.command("Listing1")->text().toStdString();
        ASSERT_FALSE(w_.menu("Output1")->actions().isEmpty());

        // The entries hold absolute names: a move of the current directory
        // changes nothing.
        mvx::setCurrentDir(io_.path());
        w_.command("Listing1")->trigger();
        const TMdiChild* listing = onlyOfKind(wkListing);
        // The listing is Windows-1252, names in it too.
        EXPECT_TRUE(Contains(listing, "MORVEX listing of " + mvx::utf8ToCp1252(listed))) << listed;
        EXPECT_TRUE(Contains(listing, "RATE = " + std::to_string(rate)));
        w_.menu("Output1")->actions()[0]->trigger();
        const TMdiChild* output = onlyOfKind(wkOutput);
        EXPECT_TRUE(Contains(output, "U1.1"));
        // Every answer queued for the run has been used.
        EXPECT_EQ(script::pending(), 0u);
    }

    // A folder apart from the data, used only as the current directory once it has moved.
    TempDir io_;
};

} // namespace

TEST_F(NamesTest, CaseTwinOpensAndRunsAsSpelt)
{
    // deck.dck and DECK.DCK side by side: the one chosen is the one run.
    const std::string lower = data_.write("twins/deck.dck", RateDeck(1));
    const std::string upper = data_.write("twins/DECK.DCK", RateDeck(99));
    openEditSaveRun(data_.path(), lower, lower, lower, 1);
    // The upper-case twin keeps its rate of 99, untouched by the save.
    EXPECT_EQ(readAll(upper), RateDeck(99));
    EXPECT_EQ(w_.InputFileName, lower);
}

TEST_F(NamesTest, ExactFolderWinsOverAnEmptyUpperCaseTwin)
{
    // runs/deck.dck beside an empty RUNS/: nothing lands in RUNS/.
    const std::string deck = data_.write("runs/deck.dck", RateDeck(3));
    const std::string empty = data_.mkdir("RUNS");
    openEditSaveRun(data_.path(), deck, deck, deck, 3);
    // Nothing was written into the empty upper-case folder.
    EXPECT_TRUE(fs::is_empty(empty));
}

TEST_F(NamesTest, NonAsciiNamesAreTheFileSystemsBytes)
{
    const std::string folder = data_.mkdir("\xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9");   // Ünïcödé
    const std::string deck = data_.write(fs::path(folder).filename().string() + "/\xd0\xb4\xd0\xb5\xd0\xba\xd0\xb0.dck",
                                         RateDeck(7));                                 // дека.dck
    openEditSaveRun(data_.path(), deck, deck, deck, 7);

    // Nothing was written under a recoded name.
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
    // Captions show the name decoded and upper-cased.
    const QString shown = QString::fromUtf8(deck.c_str()).toUpper();
    TMdiChild* editor = onlyOfKind(wkDeckEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), shown);
    EXPECT_EQ(w_.command("Input1")->text(), "Input " + shown);
    EXPECT_TRUE(w_.menu("File1")->actions().last()->text().endsWith(shown))
        << w_.menu("File1")->actions().last()->text().toStdString();
    EXPECT_EQ(w_.RecentFiles.back(), deck);
}

TEST_F(NamesTest, RelativeChoiceIsHeldAbsolute)
{
    const std::string deck = data_.write("Rel/deck.dck", RateDeck(4));
    // The choice is relative to data_, yet InputFileName and the recent list both hold the
    // absolute path.
    openEditSaveRun(data_.path(), "Rel/deck.dck", deck, deck, 4);
    EXPECT_EQ(w_.InputFileName, deck);
    EXPECT_EQ(w_.RecentFiles.back(), deck);
}

TEST_F(NamesTest, SaveThroughASymbolicLinkRewritesTheRealFile)
{
    const std::string real = data_.write("real/deck.dck", RateDeck(5));
    const std::string link = data_.file("linked.dck");
    fs::create_symlink(real, link);
    // The link is what was chosen and what the listing names, while the save must rewrite the file
    // it points to.
    openEditSaveRun(data_.path(), link, real, link, 5);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(link), readAll(real));
}

TEST_F(NamesTest, SaveKeepsAHardLinkedFileWhole)
{
    const std::string deck = data_.write("hard/deck.dck", RateDeck(6));
    const std::string other = data_.file("hard/other-name.dck");
    fs::create_hard_link(deck, other);
    openEditSaveRun(data_.path(), deck, deck, deck, 6);
    // The link count stays at 2, so the save rewrote the shared file in place instead of replacing
    // it.
    EXPECT_EQ(fs::hard_link_count(deck), 2u);
    EXPECT_EQ(readAll(other), readAll(deck));
}

TEST_F(NamesTest, DeckInAFolderNoFileCanBeCreatedInIsSavedAndRun)
{
    const std::string deck = data_.write("locked/deck.dck", RateDeck(8));
    // The results of an earlier run, which the kernel rewrites.
    data_.write("locked/deck.LST", "");
    data_.write("locked/deck.OUT", "");
    const LockedFolder locked(data_.file("locked"));
    // The test is skipped where the folder cannot in fact be locked against the test user.
    if (!locked.locked())
        GTEST_SKIP() << "this file system lets the test user create files in any folder";
    openEditSaveRun(data_.path(), deck, deck, deck, 8);
}

TEST_F(NamesTest, FailedSaveInALockedFolderKeepsTheFileAndTheEdits)
{
    const std::string deck = data_.write("locked/deck.dck", RateDeck(9));
    // Runs the body without privileges, so the read-only file and the locked folder really refuse
    // writes.
    mvx::test::runUnprivileged({data_.path(), prog_.path(), io_.path()}, [&] {
        ::chmod(deck.c_str(), 0444);
        const LockedFolder locked(data_.file("locked"));
        ASSERT_TRUE(locked.locked());
        ASSERT_NE(::access(deck.c_str(), W_OK), 0);
        w_.ReadaFile(deck);
        auto* editor = qobject_cast<TEditForm*>(onlyOfKind(wkDeckEditor));
        ASSERT_NE(editor, nullptr);
        editor->Editor->insertPlainText("* edited\n");
        // Queues OK for the save error message, which must name the deck's path.
        script::push(Answer::message(mvx::ui::mrOk));
        w_.Save1Click();
        EXPECT_EQ(readAll(deck), RateDeck(9));
        EXPECT_TRUE(editor->Modified());
        ASSERT_FALSE(script::shown().empty());
        EXPECT_NE(script::shown().back().text.find(deck), std::string::npos) << script::shown().back().text;
    });
}

TEST_F(NamesTest, RecentEntryOfAnOldRelativeNameOpensAfterTheDirectoryMoved)
{
    // An older list may hold a name relative to where the user started.
    const std::string deck = data_.write("old/deck.dck", RateDeck(2));
    // The recent list holds a name relative to the start directory, which the new window resolves
    // against data_ when it reads the list in FormCreate.
    prog_.write("MVXSHELL.FNL", "old/deck.dck\r\n");
    mvx::setCurrentDir(data_.path());
    TMVXSHELLFORM w(w_.state());
    ASSERT_TRUE(w.FormCreate());
    ASSERT_EQ(w.RecentFiles.size(), 1u);
    EXPECT_EQ(w.RecentFiles[0], deck);

    mvx::setCurrentDir(io_.path());
    // The last action of the File menu is the recent entry, and it still opens after the current
    // directory has moved.
    QAction* entry = w.menu("File1")->actions().last();
    entry->trigger();
    TMdiChild* editor = nullptr;
    for (TMdiChild* c : w.mdiChildren())
        if (c->Tag() == wkDeckEditor)
            editor = c;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(qobject_cast<TEditForm*>(editor)->Editor->lines()[1], "RATE = 2");
}

TEST_F(NamesTest, FileTooLargeForTheEditorOpensInTheViewer)
{
    std::string big;
    const std::string line(99, 'x');
    // Lines of 101 bytes are added until the size first exceeds 64 MiB: 664445 lines, or 67108945
    // bytes. This is above the 600000 lines checked below.
    while (big.size() <= 64u * 1024 * 1024)
        big += line + "\r\n";
    const std::string file = data_.write("big.txt", big);
    big.clear();
    // A deck editor first: its Calculate and Paste are on.
    w_.ReadaFile(data_.write("deck.dck", RateDeck(1)));
    ASSERT_TRUE(w_.command("Calculate1")->isEnabled());
    script::push(Answer::file(DialogKind::Open, file));
    // The answers are used in order: the file for the Open dialog, then OK for the size message.
    script::push(Answer::message(mvx::ui::mrOk));
    w_.Open1Click();
    ASSERT_EQ(script::pending(), 0u);
    EXPECT_EQ(script::shown().back().text,
              file + " is too large for the editor (65 MB; at most 64 MB): it is shown in the read-only viewer.");
    TViewForm* viewer = nullptr;
    for (TMdiChild* c : w_.mdiChildren())
        if (auto* v = qobject_cast<TViewForm*>(c))
            viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_GT(viewer->Viewer->lineCount(), 600000u);
    EXPECT_EQ(viewer->Viewer->line(0), line);

    // A viewer like the output viewers: its menu state and commands.
    EXPECT_EQ(viewer->Tag(), wkOutput);
    viewer->Activated();
    EXPECT_FALSE(w_.command("Calculate1")->isEnabled());
    EXPECT_FALSE(w_.command("Paste1")->isEnabled());
    EXPECT_TRUE(w_.command("Find1")->isEnabled());
    EXPECT_TRUE(w_.command("Copy1")->isEnabled());
    ASSERT_FALSE(viewer->Viewer->hasSelection());
    // Sets the search text directly, so Search Again selects its first match.
    viewer->FindDialog.findText = "xxx";
    w_.SearchAgain1Click();
    EXPECT_EQ(viewer->Viewer->selectedText(), "xxx");
}

TEST_F(NamesTest, MissingRunHostIsNamedAsTheFileSystemDoes)
{
    const std::string deck = data_.write("deck.dck", RateDeck(1));
    w_.ReadaFile(deck);
    ActivateChild(onlyOfKind(wkDeckEditor));
    const std::string empty = data_.mkdir("Empty Host");
    // Both the setting and the directory dialog's answer give the upper-cased path, but the
    // message must name the folder as it exists on disk.
    w_.state().SetupPaths.ToolDirs[tdMORVEX] = UpperStr(empty);
    script::push(Answer::text(DialogKind::Directory, UpperStr(empty)));
    script::push(Answer::message(mvx::ui::mrOk));
    w_.Calculate1Click();
    ASSERT_EQ(script::pending(), 0u);
    EXPECT_EQ(script::shown().back().text, "File " + empty + "/MORVEX32 was not found.");
}

TEST_F(NamesTest, CopiedProgramDirectoryRunsItsOwnRunHost)
{
    // The program directory's own default settings, in a copy of it whose
    // run host only says that it ran.
    ASSERT_TRUE(fs::exists(dist_ + "/MVXSHELL.DFT"));
    fs::copy_file(dist_ + "/MVXSHELL.DFT", prog_.file("MVXSHELL.DFT"), fs::copy_options::overwrite_existing);
    const std::string host = prog_.write("MORVEX32", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/ran\"\n");
    fs::permissions(host, fs::perms::owner_all);
    TMVXSHELLFORM w(w_.state());
    ASSERT_TRUE(w.FormCreate());
    // The copied defaults leave the MORVEX tool directory empty. The host found is the program
    // directory's own, as the check on "ran" shows.
    EXPECT_EQ(w.state().SetupPaths.ToolDirs[tdMORVEX], "");

    const std::string deck = data_.write("deck.dck", RateDeck(1));
    w.ReadaFile(deck);
    for (TMdiChild* c : w.mdiChildren())
        if (c->Tag() == wkDeckEditor)
            ActivateChild(c);
    w.Calculate1Click();
    EXPECT_EQ(readAll(prog_.file("ran")), deck + "\n");
}

// A clipboard whose owner has gone: data of no format at all.
class OwnerlessClipboardTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        // A QMimeData with no data at all gives the clipboard no format.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        ShellWindowTest::TearDown();
    }
};

TEST_F(OwnerlessClipboardTest, PasteDoesNothingThroughTheMenuAndTheKey)
{
    const std::string deck = data_.write("deck.dck", RateDeck(1));
    const std::string notes = data_.write("notes.txt", "first\r\nsecond\r\n");
    // Each file is pasted into through two routes: the Paste menu command and a Ctrl+V key press
    // sent to the editor.
    const std::function<void(TEditForm&)> paths[] = {
        [this](TEditForm&) { w_.Paste1Click(); },
        [](TEditForm& e) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            QCoreApplication::sendEvent(e.Editor, &key);
        },
    };
    for (const std::string& file : {deck, notes}) {
        for (const auto& paste : paths) {
            w_.ReadaFile(file);
            TEditForm* editor = nullptr;
            for (TMdiChild* c : w_.mdiChildren())
                if (c->FileName() == file)
                    editor = qobject_cast<TEditForm*>(c);
            ASSERT_NE(editor, nullptr) << file;
            editor->Activated();
            const std::vector<std::string> before = editor->Editor->lines();
            paste(*editor);
            // After either route, the lines are unchanged and the editor is not marked modified.
            EXPECT_EQ(editor->Editor->lines(), before) << file;
            EXPECT_FALSE(editor->Modified()) << file;
        }
    }
}
