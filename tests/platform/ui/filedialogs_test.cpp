/*
 * Tests the file, folder and input dialog helpers in two modes. In the scripted mode, answers
 * queued with script::push play the user, and script::shown() records what each dialog was asked
 * to show. Tests check both that record and the bookkeeping done on success: the chosen path and
 * 1-based filter index are written back into FileDialogSpec, and the file dialogs move the current
 * directory to the chosen file's folder. RealFileDialogs leaves script mode with script::end() and
 * drives the actual QFileDialog through onFileDialog, a polling timer that acts from inside the
 * dialog's own modal loop. The fixture restores the current directory after every test because a
 * successful choice changes it.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "tests/support/tempdir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace mvx::ui;
namespace script = mvx::ui::script;
namespace fs = std::filesystem;

namespace {

// Each test gets a folder and gets the current directory back afterwards.
class FileDialogs : public testing::Test {
protected:
    // Saved here and restored in TearDown, so a test that moves the current directory cannot shift
    // the starting point that later tests compare against.
    void SetUp() override { saved_ = fs::current_path(); }
    void TearDown() override { fs::current_path(saved_); }
    // current_path() reports a resolved path, so expected folders go through canonical() before
    // comparing; a temporary folder reached through a symlink would otherwise differ in spelling.
    std::string cwd() const { return fs::current_path().string(); }
    std::string canonical(const std::string& p) const { return fs::canonical(p).string(); }
    // gtest builds a new fixture for each test, so each test gets its own empty TempDir.
    TempDir dir;

private:
    fs::path saved_;
};

// ---- scripted ----------------------------------------------------------------------

TEST_F(FileDialogs, ScriptedOpenRecordsTheSetUpAndDoesTheBookkeeping)
{
    const std::string sub = dir.mkdir("sub");
    FileDialogSpec setup;
    setup.title = "Open deck";
    setup.filter = "Text files|*.TXT|MORVEX files|*.DCK";
    // The index is 1-based: 1 selects the "Text files" entry.
    setup.filterIndex = 1;
    setup.fileName = "*.DCK";
    setup.initialDir = dir.path();
    setup.fileMustExist = true;
    const std::string chosen = sub + "/EXAMPLE.DCK";
    // The queued answer is taken by the next Open dialog; EXAMPLE.DCK is never created, so a
    // scripted answer is not checked against fileMustExist.
    script::push(script::Answer::file(script::DialogKind::Open, chosen));

    EXPECT_EQ(openFileDialog(setup), chosen);
    // On success the spec holds the full chosen path, and filterIndex moves from 1 to 2 because
    // .DCK matches only the second entry's *.DCK.
    EXPECT_EQ(setup.fileName, chosen);
    EXPECT_EQ(setup.filterIndex, 2);
    EXPECT_EQ(cwd(), canonical(sub));

    // The record keeps the spec as it was before the bookkeeping: filterIndex 1 and the pattern
    // "*.DCK" rather than the chosen path.
    ASSERT_EQ(script::shown().size(), 1u);
    const script::Shown& s = script::shown()[0];
    EXPECT_EQ(s.kind, script::DialogKind::Open);
    EXPECT_EQ(s.caption, "Open deck");
    EXPECT_EQ(s.filter, setup.filter);
    EXPECT_EQ(s.filterIndex, 1);
    EXPECT_EQ(s.fileName, "*.DCK");
    EXPECT_EQ(s.initial, dir.path());
}

struct SaveCase {
    const char* answer;   // inside the test folder unless absolute is false
    // False means the answer is a bare name with no folder in front.
    bool inFolder;
    const char* defaultExt;
    int filterIndex;
    const char* expectedName;
    // The filterIndex the spec should hold afterwards.
    int expectedIndex;
};

TEST_F(FileDialogs, ScriptedSaveAppliesTheDefaultExtensionAndPicksTheFilter)
{
    // Worked rows: "OUT" with "DCK" becomes OUT.DCK, which matches *.DCK, so index 1 becomes 2; a
    // leading dot in defaultExt is not doubled; "out.txt" already has an extension, and its
    // lowercase .txt matches *.TXT, so index 2 becomes 1; with an empty defaultExt "OUT" matches
    // no entry and index 2 stays.
    const SaveCase cases[] = {
        {"OUT", true, "DCK", 1, "OUT.DCK", 2},
        {"OUT", true, ".DCK", 1, "OUT.DCK", 2},
        {"out.txt", true, "DCK", 2, "out.txt", 1},
        {"OUT.XYZ", true, "DCK", 2, "OUT.XYZ", 2},   // no entry lists it: unchanged
        {"OUT", true, "", 2, "OUT", 2},
        {"OUT", false, "DCK", 1, "OUT.DCK", 2},       // no folder: current directory stays
    };
    const std::string start = cwd();
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each in-folder answer moves the current directory into the test folder; resetting it
        // keeps the bare-name row comparing against the starting directory.
        fs::current_path(start);
        const std::string prefix = c.inFolder ? dir.path() + "/" : "";
        FileDialogSpec setup;
        setup.title = "Save deck as";
        setup.filter = "Text files|*.TXT|MORVEX files|*.DCK";
        setup.filterIndex = c.filterIndex;
        setup.defaultExt = c.defaultExt;
        script::push(script::Answer::file(script::DialogKind::Save, prefix + c.answer));
        // A bare name comes back absolute, in the current directory.
        const std::string expected = (c.inFolder ? prefix : start + "/") + c.expectedName;
        EXPECT_EQ(saveFileDialog(setup), expected);
        EXPECT_EQ(setup.fileName, expected);
        EXPECT_EQ(setup.filterIndex, c.expectedIndex);
        EXPECT_EQ(cwd(), c.inFolder ? canonical(dir.path()) : start);
        // shown() keeps growing within a test, so back() is the dialog of this iteration.
        EXPECT_EQ(script::shown().back().defaultExt, c.defaultExt);
    }
}

TEST_F(FileDialogs, ScriptedChoiceWithASystemStyleFolderChangesToTheResolvedFolder)
{
    dir.mkdir("runs");
    FileDialogSpec setup;
    setup.filter = "MORVEX files|*.DCK";
    // A backslash path with the folder in capitals, while the folder on disk is "runs" in
    // lowercase.
    script::push(script::Answer::file(script::DialogKind::Open, dir.path() + "\\RUNS\\A.DCK"));
    ASSERT_TRUE(openFileDialog(setup));
    // The helper resolves that spelling to the real folder before changing into it.
    EXPECT_EQ(cwd(), canonical(dir.path() + "/runs"));
}

// On cancel both helpers give an empty result and leave the spec's name, index and the current
// directory exactly as they were.
TEST_F(FileDialogs, CancelLeavesSpecAndCurrentDirectory)
{
    const std::string start = cwd();
    for (script::DialogKind kind : {script::DialogKind::Open, script::DialogKind::Save}) {
        FileDialogSpec setup;
        setup.filter = "MORVEX files|*.DCK|All files|*.*";
        setup.filterIndex = 2;
        setup.fileName = "A.DCK";
        script::push(script::Answer::cancelled(kind));
        const auto got = kind == script::DialogKind::Open ? openFileDialog(setup) : saveFileDialog(setup);
        EXPECT_FALSE(got);
        EXPECT_EQ(setup.fileName, "A.DCK");
        EXPECT_EQ(setup.filterIndex, 2);
        EXPECT_EQ(cwd(), start);
    }
}

TEST_F(FileDialogs, ScriptedDirectoryAndInput)
{
    // Answers are taken first in, first out: the four calls below consume these four in order.
    script::push(script::Answer::text(script::DialogKind::Directory, dir.path()));
    script::push(script::Answer::cancelled(script::DialogKind::Directory));
    script::push(script::Answer::text(script::DialogKind::Input, "12.5"));
    script::push(script::Answer::cancelled(script::DialogKind::Input));
    const std::string start = cwd();

    EXPECT_EQ(selectDirectory("Select folder", "C:\\RUNS"), dir.path());
    // Unlike the file dialogs, choosing a folder does not change the current directory.
    EXPECT_EQ(cwd(), start);
    EXPECT_FALSE(selectDirectory("Select folder", ""));
    EXPECT_EQ(inputQuery("Value", "New value:", "1.0"), "12.5");
    EXPECT_FALSE(inputQuery("Value", "New value:", "1.0"));

    // Cancelled dialogs are recorded too, so there are four entries and the first input query sits
    // at index 2.
    ASSERT_EQ(script::shown().size(), 4u);
    EXPECT_EQ(script::shown()[0].kind, script::DialogKind::Directory);
    EXPECT_EQ(script::shown()[0].caption, "Select folder");
    EXPECT_EQ(script::shown()[0].initial, "C:\\RUNS");
    EXPECT_EQ(script::shown()[2].kind, script::DialogKind::Input);
    EXPECT_EQ(script::shown()[2].caption, "Value");
    EXPECT_EQ(script::shown()[2].text, "New value:");
    EXPECT_EQ(script::shown()[2].initial, "1.0");
}

// ---- the real file dialog ------------------------------------------------------------

template <typename F>
bool waitFor(F ready, int ms = 5000)
{
    // Events are processed in slices of up to 20 ms so the file system model can deliver rows
    // loaded in the background; on timeout it returns false and leaves the failure to the caller's
    // checks.
    QDeadlineTimer deadline(ms);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Names the dialog lists in its folder, with whether each can be chosen.
std::map<std::string, bool> listing(QFileDialog& dlg)
{
    std::map<std::string, bool> names;
    auto* model = dlg.findChild<QFileSystemModel*>();
    // Without a model the map stays empty and the listing checks in the test fail.
    if (!model)
        return names;
    const QModelIndex root = model->index(dlg.directory().absolutePath());
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex i = model->index(row, 0, root);
        // A file the current filter rejects may be left out or shown disabled, so the value
        // records whether the row is enabled.
        names[model->fileName(i).toStdString()] = model->flags(i).testFlag(Qt::ItemIsEnabled);
    }
    return names;
}

// As the user types it.  Typing into the focused name field replaces the
// list's selection; offscreen the field never has the focus, so the
// selection is cleared here (selectFile() would not touch a shown dialog's
// name field either).
void typeName(QFileDialog& dlg, const char* name)
{
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dlg.findChild<QListView*>(QStringLiteral("listView"));
    // An ASSERT in a void helper returns only from the helper; the failure is still recorded for
    // the test.
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(list, nullptr);
    list->clearSelection();
    edit->setText(QString::fromUtf8(name));
}

// Runs `act` on the file dialog once it is up, from inside its own loop.
void onFileDialog(std::function<void(QFileDialog&)> act)
{
    // Created with no parent before the dialog opens; the helper that shows the dialog runs a
    // modal loop, and this timer fires inside it every 10 ms until a QFileDialog is the active
    // modal widget.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        const auto run = act;   // the lambda may go while this runs
        // Stopped before act runs, because act processes events itself (waitFor, a message box
        // inside accept()) and a still-running timer would call act again.
        poll->stop();
        // Deleted on a later pass of the event loop, after this slot has returned.
        poll->deleteLater();
        run(*dlg);
        // Rejecting a dialog that act left open lets the helper under test return instead of
        // blocking the test forever.
        if (dlg->isVisible()) {
            ADD_FAILURE() << "the file dialog stayed open";
            dlg->reject();
        }
    });
    poll->start();
}

class RealFileDialogs : public FileDialogs {
protected:
    void SetUp() override
    {
        FileDialogs::SetUp();
        // Every dialog in these tests must be the real one, so script mode is left before any is
        // shown.
        script::end();
        // Two matching names that differ in case and one that the .DCK filter should reject.
        dir.write("example.dck", "x");
        dir.write("UPPER.DCK", "x");
        dir.write("other.txt", "x");
    }
    void TearDown() override
    {
        // Script mode comes back before the base restores the current directory.
        script::begin();
        FileDialogs::TearDown();
    }
};

TEST_F(RealFileDialogs, ListsNamesOfEitherCaseAndChoosesOne)
{
    FileDialogSpec setup;
    setup.title = "Open deck";
    setup.filter = "MORVEX files|*.DCK|All files|*.*";
    setup.filterIndex = 1;
    setup.fileName = "*.DCK";
    setup.initialDir = dir.path();
    setup.fileMustExist = true;
    std::map<std::string, bool> listed;
    QString title, nameFilter;
    onFileDialog([&](QFileDialog& dlg) {
        title = dlg.windowTitle();
        nameFilter = dlg.selectedNameFilter();
        // The model loads the folder in the background; this waits for both decks, and the extra
        // processing below gives other.txt time to arrive so its absence means something.
        waitFor([&] { return listing(dlg).count("example.dck") && listing(dlg).count("UPPER.DCK"); });
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        listed = listing(dlg);
        typeName(dlg, "example.dck");
        static_cast<QDialog&>(dlg).accept();
    });
    const auto got = openFileDialog(setup);

    EXPECT_EQ(title.toStdString(), "Open deck");
    // The user sees the description, not the case-blind patterns.
    EXPECT_EQ(nameFilter.toStdString(), "MORVEX files");
    // Both spellings are listed because the dialog is given case-blind patterns.
    EXPECT_TRUE(listed["example.dck"]);
    EXPECT_TRUE(listed["UPPER.DCK"]);
    // Passes whether other.txt is hidden or shown disabled.
    EXPECT_FALSE(listed.count("other.txt") && listed["other.txt"]) << "other.txt is listed";
    ASSERT_TRUE(got);
    EXPECT_EQ(canonical(*got), canonical(dir.file("example.dck")));
    EXPECT_EQ(setup.fileName, *got);
    // example.dck matches the first entry, so the index stays 1.
    EXPECT_EQ(setup.filterIndex, 1);
    EXPECT_EQ(cwd(), canonical(dir.path()));
}

TEST_F(RealFileDialogs, NonAsciiNamesComeBackAsTheFileSystemsBytes)
{
    // Ünïcödé/дека.dck, in UTF-8 as the file system holds it.
    const std::string folder = dir.mkdir("\xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9");
    // dir.write takes a path relative to the test folder, so the folder's own name is put in
    // front.
    const std::string deck =
        dir.write(fs::path(folder).filename().string() + "/\xd0\xb4\xd0\xb5\xd0\xba\xd0\xb0.dck", "x");
    FileDialogSpec setup;
    setup.filter = "MORVEX files|*.DCK|All files|*.*";
    setup.fileName = "*.DCK";
    setup.initialDir = folder;
    QString directory;
    onFileDialog([&](QFileDialog& dlg) {
        directory = dlg.directory().absolutePath();
        typeName(dlg, "\xd0\xb4\xd0\xb5\xd0\xba\xd0\xb0.dck");
        static_cast<QDialog&>(dlg).accept();
    });
    const auto got = openFileDialog(setup);
    // The dialog shows the folder decoded from the UTF-8 bytes on disk.
    EXPECT_EQ(directory, QString::fromUtf8(canonical(folder).c_str()));
    ASSERT_TRUE(got);
    // The returned path names the same file on disk, so the bytes survive the round trip through
    // QString.
    EXPECT_EQ(canonical(*got), canonical(deck));
    EXPECT_EQ(cwd(), canonical(folder));
}

TEST_F(RealFileDialogs, PatternStandsInTheNameField)
{
    FileDialogSpec setup;
    setup.filter = "MORVEX files|*.DCK|All files|*.*";
    setup.fileName = "*.DCK";
    setup.initialDir = dir.path();
    setup.fileMustExist = true;
    QString field;
    onFileDialog([&](QFileDialog& dlg) {
        if (auto* edit = dlg.findChild<QLineEdit*>("fileNameEdit"))
            field = edit->text();
        // Rejected directly: only the name field's text matters here.
        dlg.reject();
    });
    EXPECT_FALSE(openFileDialog(setup));
    // A wildcard fileName appears as it is in the name field rather than being taken as a file to
    // select.
    EXPECT_EQ(field.toStdString(), "*.DCK");
}

TEST_F(RealFileDialogs, FilterChosenInTheDialogBecomesTheFilterIndex)
{
    FileDialogSpec setup;
    setup.filter = "MORVEX files|*.DCK|All files|*.*";
    setup.filterIndex = 1;
    // Lowercase on purpose: the file on disk is UPPER.DCK.
    setup.fileName = dir.file("upper.dck");   // its folder wins over initialDir
    setup.initialDir = "/";
    QString directory, typedName;
    onFileDialog([&](QFileDialog& dlg) {
        directory = dlg.directory().absolutePath();
        typedName = dlg.selectedFiles().value(0);
        // Switches to the second entry, "All files", before typing a name only that entry admits.
        dlg.selectNameFilter(dlg.nameFilters().value(1));
        typeName(dlg, "other.txt");
        static_cast<QDialog&>(dlg).accept();
    });
    const auto got = openFileDialog(setup);
    EXPECT_EQ(fs::canonical(directory.toStdString()), fs::canonical(dir.path()));
    // The preselected name comes back in the spelling the file has on disk.
    EXPECT_EQ(fs::path(typedName.toStdString()).filename(), "UPPER.DCK");
    ASSERT_TRUE(got);
    EXPECT_EQ(fs::path(*got).filename(), "other.txt");
    // Index 2 is the 1-based position of "All files".
    EXPECT_EQ(setup.filterIndex, 2);
}

TEST_F(RealFileDialogs, SaveAppendsTheDefaultExtensionBeforeAskingToOverwrite)
{
    dir.write("EXISTING.DCK", "x");
    FileDialogSpec setup;
    setup.filter = "MORVEX files|*.DCK";
    setup.defaultExt = "DCK";
    setup.initialDir = dir.path();
    setup.overwritePrompt = true;
    bool asked = false;
    onFileDialog([&](QFileDialog& dlg) {
        // Qt's own question comes up inside accept(); answer it No as soon
        // as it is shown (it need not be the active window offscreen).
        auto* poll = new QTimer(&dlg);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    poll->stop();
                    asked = true;
                    // Answering No keeps the save dialog open, which is checked right after
                    // accept().
                    box->button(QMessageBox::No)->click();
                    return;
                }
        });
        poll->start(10);
        // Typed without an extension: the overwrite question can only appear if DCK is appended
        // before the existence check, since only EXISTING.DCK exists.
        typeName(dlg, "EXISTING");
        static_cast<QDialog&>(dlg).accept();
        EXPECT_TRUE(dlg.isVisible()) << "overwrite was not asked";
        // NEW.DCK does not exist, so this accept() closes the dialog without a question.
        typeName(dlg, "NEW");
        static_cast<QDialog&>(dlg).accept();

    });
    const auto got = saveFileDialog(setup);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(got);
    EXPECT_EQ(fs::path(*got).filename(), "NEW.DCK");
    EXPECT_EQ(setup.fileName, *got);
}

TEST_F(RealFileDialogs, SelectDirectoryStartsInTheInitialFolder)
{
    const std::string sub = dir.mkdir("runs");
    QString shownFolder;
    onFileDialog([&](QFileDialog& dlg) {
        shownFolder = dlg.directory().absolutePath();
        static_cast<QDialog&>(dlg).accept();
    });
    const std::string start = cwd();
    const auto got = selectDirectory("Select folder", sub);
    EXPECT_EQ(fs::canonical(shownFolder.toStdString()), fs::canonical(sub));
    ASSERT_TRUE(got);
    EXPECT_EQ(canonical(*got), canonical(sub));
    // Picking a folder leaves the current directory unchanged.
    EXPECT_EQ(cwd(), start);
}

} // namespace
