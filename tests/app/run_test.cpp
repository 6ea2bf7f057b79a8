// Calculate end to end: the shell starts the real run host on a deck and
// waits for it while staying responsive; the run host's dialogs are
// answered from a script file it reads at start.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/help.h"
#include "platform/ui/texteditor.h"
#include "shell/editform.h"
#include "shell/lib1.h"
#include "shell/settingsfile.h"
#include "shell/settingsload.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/support/findchild.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;

namespace {

// Fixture for the Calculate tests: each test gets its own copy of the distributed example deck
// under Runs/ in data_, so edits and runs never touch the distribution, and io_ is a separate
// folder for files that recorder scripts write.
class CalculateTest : public DistRunHostTest {
protected:
    void SetUp() override
    {
        DistRunHostTest::SetUp();
        deck_ = data_.write("Runs/example.dck", readAll(distFile("examples/EXAMPLE.DCK")));
        // Stops the test during set-up if the copied deck came out empty, since every later
        // expectation assumes real deck text.
        ASSERT_FALSE(readAll(deck_).empty());
    }

    // Returns null when the active child is not a TEditForm (qobject_cast fails), so callers
    // assert on the result before using it.
    TEditForm* openDeck()
    {
        w_.ReadaFile(deck_);
        return qobject_cast<TEditForm*>(w_.activeChild());
    }

    TempDir io_;
    std::string deck_;
};

} // namespace

TEST_F(CalculateTest, RunsTheDeckAndOffersItsResults)
{
    ASSERT_NE(openDeck(), nullptr);
    // The run host reads this script at start and answers its modal dialog with Continue; without
    // an answer the run would wait.
    hostAnswers("modal Continue\n");
    EXPECT_FALSE(w_.command("Listing1")->isEnabled()) << w_.command("Listing1")->text().toStdString();

    // The timer ticks only if the event loop runs, so a positive count after Calculate1Click
    // proves the shell kept processing events while the run host worked.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // Sets a known current folder so the test can check that it is current again after the run.
    mvx::setCurrentDir(prog_.path());
    w_.Calculate1Click();
    timer.stop();

    EXPECT_GT(ticks, 0) << "the shell did not process its events while it waited";
    EXPECT_NE(hostLog().find("modal\tMORVEX"), std::string::npos) << hostLog();
    const std::string base = mvx::baseName(deck_);
    EXPECT_EQ(w_.command("Listing1")->text().toStdString(),
        "Listing " + mvx::ui::captionToQt(base + ".LST").toStdString());
    EXPECT_TRUE(w_.command("Listing1")->isEnabled());
    EXPECT_EQ(w_.PltFileName, base + ".PLT");
    ASSERT_FALSE(w_.menu("Output1")->actions().isEmpty());
    // The deck assigns its printer the file EXAMPLE.OUT.
    EXPECT_EQ(w_.menu("Output1")->actions()[0]->text(), "EXAMPLE.OUT");
    // The directory of before the run is current again.
    EXPECT_EQ(mvx::currentDir(), mvx::resolvePath(prog_.path()));

    // Opens the listing; the loop keeps the last child tagged wkListing, and the test fails if
    // none has that tag.
    w_.command("Listing1")->trigger();
    TMdiChild* listing = nullptr;
    for (TMdiChild* c : w_.mdiChildren())
        if (c->Tag() == wkListing)
            listing = c;
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(UpperStr(listing->FileName()), UpperStr(base + ".LST"));
}

TEST_F(CalculateTest, ChangedDeckIsOfferedForSavingFirst)
{
    TEditForm* editor = openDeck();
    ASSERT_NE(editor, nullptr);
    const std::string saved = readAll(deck_);
    // The insertion marks the editor modified, which is what makes Calculate ask about saving.
    editor->Editor->insertPlainText("* edited\n");
    const std::string question = "Do you wish to save file " + deck_ + " before calling MORVEX?";

    // Cancel runs nothing.
    hostAnswers("modal Continue\n");
    script::push(Answer::message(mvx::ui::mrCancel));
    // Cancel at the save question: the expected question text is checked and the empty host log
    // shows nothing ran.
    w_.Calculate1Click();
    EXPECT_EQ(script::shown().back().text, question);
    EXPECT_EQ(hostLog(), "");

    // No runs the deck as it is on disk.
    script::push(Answer::message(mvx::ui::mrNo));
    w_.Calculate1Click();
    EXPECT_EQ(readAll(deck_), saved);
    EXPECT_NE(hostLog().find("modal"), std::string::npos);
    EXPECT_TRUE(editor->Modified());

    // Yes saves, then runs.
    hostAnswers("modal Continue\n");
    // The log is deleted so that what the third run writes cannot be confused with the second
    // run's entries.
    mvx::removeFile(hostLogFile());
    script::push(Answer::message(mvx::ui::mrYes));
    w_.Calculate1Click();
    // The saved file must start with the inserted line ending in CRLF, so saving writes CR LF line
    // ends even though "\n" was inserted.
    EXPECT_EQ(readAll(deck_).rfind("* edited\r\n", 0), 0u);
    EXPECT_FALSE(editor->Modified());
    EXPECT_NE(hostLog().find("modal"), std::string::npos);
}

// The deck was written by another program since the editor read it: the
// save before the run does not write over it; No to Save as runs nothing,
// and the deck saved under another name is the one that runs.
TEST_F(CalculateTest, ADeckChangedOnDiskIsSavedElsewhereBeforeItRuns)
{
    TEditForm* editor = openDeck();
    ASSERT_NE(editor, nullptr);
    editor->Editor->insertPlainText("* edited\n");
    const std::string theirs = readAll(deck_) + "* theirs\r\n";
    // The deck is rewritten on disk after the editor read it, which is the condition that leads to
    // the "changed since" question.
    data_.write("Runs/example.dck", theirs);
    const std::string changed =
        deck_ + " has been changed since this window read or saved it.  Save it under another name?";

    hostAnswers("modal Continue\n");
    // The first Yes answers the save-before-run question and the No declines saving under another
    // name, so exactly two dialogs appear and nothing is written or run.
    script::push(Answer::message(mvx::ui::mrYes));
    script::push(Answer::message(mvx::ui::mrNo));
    w_.Calculate1Click();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].text, changed);
    EXPECT_EQ(hostLog(), "") << "nothing runs";
    EXPECT_EQ(readAll(deck_), theirs);
    EXPECT_TRUE(editor->Modified());

    const std::string mine = data_.file("Runs/mine.dck");
    // Starts a fresh script; the answers are Yes to saving first, Yes to another name, and the
    // Save dialog's answer, mine.dck.
    script::begin();
    script::push(Answer::message(mvx::ui::mrYes));
    script::push(Answer::message(mvx::ui::mrYes));
    script::push(Answer::file(DialogKind::Save, mine));
    w_.Calculate1Click();
    EXPECT_EQ(readAll(deck_), theirs);
    EXPECT_EQ(readAll(mine).rfind("* edited\r\n", 0), 0u);
    EXPECT_FALSE(editor->Modified());
    EXPECT_NE(hostLog().find("modal"), std::string::npos);
    // The listing is named after the deck that ran, so mine.LST shows the copy saved elsewhere was
    // run rather than the deck on disk.
    EXPECT_TRUE(FileExist(data_.file("Runs/mine.LST"))) << "the deck saved elsewhere ran";
}

TEST_F(CalculateTest, MissingRunHostAsksForTheDirectory)
{
    ASSERT_NE(openDeck(), nullptr);
    const std::string empty = data_.mkdir("no-host-here");
    // Pointing the tool folder at an empty folder makes Calculate ask for the run host's folder,
    // starting from ProgramDir.
    w_.state().SetupPaths.ToolDirs[tdMORVEX] = empty;
    hostAnswers("modal Continue\n");
    script::push(Answer::text(DialogKind::Directory, dist_));
    w_.Calculate1Click();
    ASSERT_FALSE(script::shown().empty());
    EXPECT_EQ(script::shown()[0].kind, DialogKind::Directory);
    EXPECT_EQ(script::shown()[0].initial, w_.state().ProgramDir);
    EXPECT_EQ(w_.state().SetupPaths.ToolDirs[tdMORVEX], dist_);
    EXPECT_NE(hostLog().find("modal"), std::string::npos);

    // Cancelling the question runs nothing.
    w_.state().SetupPaths.ToolDirs[tdMORVEX] = empty;
    mvx::removeFile(hostLogFile());
    script::push(Answer::cancelled(DialogKind::Directory));
    w_.Calculate1Click();
    EXPECT_EQ(hostLog(), "");
    EXPECT_EQ(w_.state().SetupPaths.ToolDirs[tdMORVEX], empty);
}

TEST_F(CalculateTest, SecondRunIsRefusedWhileOneWaits)
{
    ASSERT_NE(openDeck(), nullptr);
    hostAnswers("modal Continue\n");
    for (int k = 0; k < 3; ++k)
        script::push(Answer::message(mvx::ui::mrOk));
    bool tried = false;
    bool started = true;
    // A zero-delay single shot fires inside the event processing of the outer Calculate1Click's
    // wait, so all three attempts happen while a run is in progress; each is refused with the same
    // message, answered by the three pushed OKs.
    QTimer::singleShot(0, [&] {
        tried = true;
        w_.Calculate1Click();
        w_.RunTable1Click();
        started = w_.RunProgramOK({"true"});
    });
    w_.Calculate1Click();
    EXPECT_TRUE(tried);
    // started begins true, so it is false only if RunProgramOK actually refused the program.
    EXPECT_FALSE(started);
    ASSERT_EQ(script::shown().size(), 3u);
    for (const auto& shown : script::shown())
        EXPECT_EQ(shown.text, "MORVEX or another program started by MVXSHELL is still running.");
}

TEST_F(CalculateTest, DeckErrorsAreReportedByTheRunHostAndListed)
{
    // The example deck is removed and replaced by a deck with errors; the run host reports them in
    // a message dialog, answered OK from its script.
    mvx::removeFile(deck_);
    deck_ = data_.write("Runs/bad.dck", "CONSTANTS 1\r\nA=\r\nNOSUCH 3\r\nEND\r\n");
    ASSERT_NE(openDeck(), nullptr);
    hostAnswers("message OK\n");
    w_.Calculate1Click();
    EXPECT_NE(hostLog().find("message"), std::string::npos) << hostLog();
    // The listing is read relative to the current folder, where the run leaves it under the deck's
    // base name.
    const std::string listing = readAll(mvx::resolvePath(mvx::baseName(deck_) + ".LST"));
    EXPECT_NE(UpperStr(listing).find("NOSUCH"), std::string::npos) << listing;
    EXPECT_TRUE(w_.command("Listing1")->isEnabled());
}

TEST_F(CalculateTest, ProgramThatCannotStartIsReported)
{
    // One program is missing from a folder that exists, the other lies in a folder that does not
    // exist; the two produce different messages.
    const std::string inFolder = data_.file("prog.exe");
    const std::string noFolder = data_.file("missing/prog.exe");
    struct {
        std::string program;
        std::string message;
    } cases[] = {
        {inFolder, "File " + inFolder + " was not found."},
        {noFolder, "Error 3 encountered while trying to call " + noFolder},
    };
    for (const auto& c : cases) {
        script::push(Answer::message(mvx::ui::mrOk));
        EXPECT_FALSE(w_.RunProgramOK({c.program, "arg"}));
        ASSERT_FALSE(script::shown().empty());
        EXPECT_EQ(script::shown().back().text, c.message);
    }
}

namespace {

// Waits (processing events) until a file a started program writes is there.
std::string WaitForFile(const std::string& path)
{
    // Polls up to 200 times at 25 ms (about five seconds) while processing events, then waits 50
    // ms more so the writer can finish; if the file never appears, readAll's result is returned as
    // is.
    for (int i = 0; i < 200 && !mvx::isReadableFile(path); ++i)
        QTest::qWait(25);
    QTest::qWait(50);
    return readAll(path);
}

// A program that writes its folder and arguments to `out`.
std::string WriteRecorder(const TempDir& dir, const std::string& name, const std::string& out)
{
    // The script writes its working folder on the first line and then each argument on its own
    // line, so tests can check both where and how it was started.
    const std::string path = dir.write(name, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" + out + "'\n");
    // Sets the permissions to owner read, write and execute so the shell can start the script.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

} // namespace

TEST_F(CalculateTest, ToolsStartInTheirDirectoryAndRestoreTheCurrentOne)
{
    const std::string out = io_.file("tool-ran");
    const std::string tools = data_.mkdir("Tools Dir");
    WriteRecorder(data_, "Tools Dir/HALM", out);
    // A trailing separator gives no doubled one.
    w_.state().SetupPaths.ToolDirs[tdHALM] = UpperStr(tools) + "/";
    mvx::setCurrentDir(prog_.path());
    w_.HALM1Click();
    EXPECT_EQ(WaitForFile(out), mvx::resolvePath(tools) + "\n");
    EXPECT_EQ(mvx::currentDir(), mvx::resolvePath(prog_.path()));
}

TEST_F(CalculateTest, MissingToolIsReportedWithItsName)
{
    w_.state().SetupPaths.ToolDirs[tdKELDIM] = data_.mkdir("empty");
    script::push(Answer::message(mvx::ui::mrOk));
    w_.KELDIM1Click();
    ASSERT_EQ(script::shown().size(), 1u);
    // The empty folder holds no KELDIM, so the report names the tool and not a path.
    EXPECT_EQ(script::shown()[0].text, "Error 2 encountered while trying to call KELDIM");

    // An empty directory entry asks for a directory first; cancel starts nothing.
    w_.state().SetupPaths.ToolDirs[tdXOQ].clear();
    script::push(Answer::cancelled(DialogKind::Directory));
    w_.XOQ1Click();
    EXPECT_EQ(script::shown().back().kind, DialogKind::Directory);
    EXPECT_TRUE(w_.state().SetupPaths.ToolDirs[tdXOQ].empty());
}

TEST_F(CalculateTest, CompileModuleHandsTheFileAsOneArgument)
{
    const std::string out = io_.file("compiled");
    const std::string compiler = WriteRecorder(data_, "bin/compile", out);
    // The compiler path is quoted in the command so that the folder-name part of the command stays
    // one word.
    w_.state().ToolCommands[0] = "\"" + compiler + "\" -c";
    const std::string module = data_.write("src dir/my module.for", "      END\r\n");
    w_.ReadaFile(module);
    ASSERT_NE(w_.activeChild(), nullptr);
    w_.CompileModule1Click();
    const std::string got = WaitForFile(out);
    // The module path holds spaces; finding it whole on one line after "-c" shows it was passed as
    // a single argument.
    EXPECT_NE(got.find("\n-c\n" + module + "\n"), std::string::npos) << got;
}

TEST_F(CalculateTest, EmptyUserCommandIsReportedWithNothingAfterExecute)
{
    w_.state().ToolCommands[2].clear();
    script::push(Answer::message(mvx::ui::mrOk));
    w_.ExecuteCommand1Click();
    ASSERT_EQ(script::shown().size(), 1u);
    // With an empty command the message still ends with the space after "execute" and has nothing
    // after it.
    EXPECT_EQ(script::shown()[0].text, "Error 2 encountered while trying to execute ");
}

TEST(DesktopEntries, ProgramOfAnExecLine)
{
    // The first word is the program, a quoted program keeps its spaces, and a line that is only a
    // field code or is empty gives an empty program.
    struct { const char* exec; const char* program; } cases[] = {
        {"firefox %u", "firefox"},
        {"\"/opt/my browser/run\" --new-window %U", "/opt/my browser/run"},
        {"/usr/bin/chromium", "/usr/bin/chromium"},
        {"%f", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mvx::ui::programOfExecLine(c.exec), c.program) << c.exec;
}

TEST_F(CalculateTest, DirectoryChosenDuringARunIsStoredBySetup)
{
    ASSERT_NE(openDeck(), nullptr);
    // Run options are written so the Setup dialog has a CNFGMV.MVX to load.
    prog_.write("CNFGMV.MVX", "run options\r\nY\r\nY\r\nY\r\nY\r\nY\r\nY\r\nY\r\n");
    TShellDialogs dialogs(w_);
    w_.state().SetupPaths.ToolDirs[tdMORVEX] = data_.mkdir("no-host-here");
    hostAnswers("modal Continue\n");
    script::push(Answer::text(DialogKind::Directory, dist_));
    w_.Calculate1Click();
    ASSERT_EQ(w_.state().SetupPaths.ToolDirs[tdMORVEX], dist_);

    QString shown;
    // The Setup dialog must show the folder chosen during the run in its MORVEXX field, and Store
    // must write it to the settings that ReadDFT reads back from ProgramDir.
    script::push(Answer::modal("Store", [&shown](QDialog& d) {
        shown = Child<QLineEdit>(d, "MORVEXX")->text();
    }));
    w_.command("Setup1")->trigger();
    EXPECT_EQ(shown.toStdString(), dist_);
    TSettings stored;
    ASSERT_TRUE(ReadDFT(w_.state().ProgramDir, stored));
    EXPECT_EQ(stored.SetupPaths.ToolDirs[tdMORVEX], dist_);
}
