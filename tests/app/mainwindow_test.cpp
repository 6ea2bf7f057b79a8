// The main window: start-up state, menus in both modes, the child-window
// protocol and the recent-file list.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include <cstdio>
#include <filesystem>

#include "app/mainwindow.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "shell/lib1.h"
#include "shell/mdilayout.h"
#include "shell/recentfiles.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;

namespace {

// Lists a menu's item texts in order, with "-" for each separator, so that a whole menu can be
// compared in one expectation.
QStringList Captions(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

// Top-level menu captions; menu-bar actions are not separators here, so their text is enough.
QStringList MenuBarCaptions(QMenuBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions())
        out << a->text();
    return out;
}

// Each test builds its own TMVXSHELLFORM from start_, over a temporary program directory that
// holds the settings file.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FormCreate makes the program directory current, so the directory in force before the
        // test is saved here and restored in TearDown.
        savedDir_ = mvx::currentDir();
        // FormCreate needs this settings file; MissingSettingsFileStopsTheStart removes it to see
        // the start fail.
        dir_.write("MVXSHELL.DFT", MinimalDft());
        // The system upper-cases its program directory; the file layer
        // finds the real, lower-case folder.
        start_.ProgramDir = UpperStr(dir_.path());
    }
    void TearDown() override { mvx::setCurrentDir(savedDir_); }

    TempDir dir_;
    std::string savedDir_;
    // What each main window of the test starts with.
    TShellState start_;
};

} // namespace

TEST_F(MainWindowTest, NormalModeHasTheFullMenu)
{
    TMVXSHELLFORM w(start_);
    // FormCreate reports success; every later check depends on it, hence ASSERT.
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(w.windowTitle(), "MVXSHELL 32");
    EXPECT_EQ(MenuBarCaptions(w.menuBar()),
              (QStringList{"&File", "&Edit", "&MORVEX", "Q&ELDAR", "&Parametrics", "&Utilities", "&Plot",
                           "&Windows", "&Help"}));
    EXPECT_EQ(Captions(w.menu("File1")), (QStringList{"&New", "&Open", "&Save", "Save &as", "-", "&Print",
                                              "Print Setup", "-", "Se&tup", "-", "E&xit"}));
    EXPECT_EQ(Captions(w.menu("MORVEX1")), (QStringList{"&Calculate", "&Run Table", "-", "&Compile Module",
                                                "&Rebuild MORVEX", "-", "Execute User Command"}));
    EXPECT_EQ(Captions(w.menu("Windows1")), (QStringList{"Input", "Output", "Listing", "Table", "Diagram", "-",
                                                 "&Tile", "&Cascade"}));
    EXPECT_EQ(Captions(w.menu("Help1")),
              (QStringList{"MVX&SHELL Index", "Ty&pes Index", "&MORVEX Index", "MORVEX &Error Messages",
                           "-", "&About MVXSHELL", "MORVEX Website"}));
    // With no child windows open, the entries that switch to a given child window are all off.
    for (QAction* a : {w.command("Input1"), w.command("Output1Item"), w.command("Listing1"),
                       w.command("Table1"), w.command("Diagram1")})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(w.command("Calculate1")->shortcut(), QKeySequence("F8"));
    EXPECT_EQ(w.command("Exit1")->shortcut(), QKeySequence("Ctrl+Q"));
    // With no child the document commands are off from the start.
    EXPECT_FALSE(w.command("Save1")->isEnabled());
    EXPECT_FALSE(w.menu("Edit1")->menuAction()->isEnabled());
    // Start-up makes the program directory current.
    EXPECT_EQ(mvx::currentDir(), mvx::resolvePath(w.state().ProgramDir));
}

TEST_F(MainWindowTest, EveryMenuHasItsDesignedItemsAndShortcuts)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(Captions(w.menu("Edit1")), (QStringList{"Undo", "Cut", "&Copy", "&Paste", "Clear", "-", "&Find",
                                                      "&Replace", "Search &Again"}));
    EXPECT_EQ(Captions(w.menu("QELDAR1")), (QStringList{"Make QELDAR file", "&Edit QELDAR file"}));
    EXPECT_EQ(Captions(w.menu("Parametrics1")),
              (QStringList{"&New Table", "&Alter Table", "&Insert/Delete Runs", "Insert/Delete Vars"}));
    EXPECT_EQ(Captions(w.menu("Utilities1")), (QStringList{"VANTOR", "KELDIM", "XOQ", "HALM", "FENWIK"}));
    EXPECT_EQ(Captions(w.menu("Plot1")), (QStringList{"&New Plot", "&Overlay Plot", "&Modify Plot"}));

    // The full set of items expected to carry a shortcut, with their key sequences.
    const std::pair<QAction*, const char*> shortcuts[] = {
        {w.command("New1"), "Ctrl+N"},   {w.command("Open1"), "Ctrl+O"}, {w.command("Save1"), "Ctrl+S"},
        {w.command("Print1"), "Ctrl+P"}, {w.command("Exit1"), "Ctrl+Q"}, {w.command("Undo1"), "Ctrl+Z"},
        {w.command("Cut1"), "Ctrl+X"},   {w.command("Copy1"), "Ctrl+C"}, {w.command("Paste1"), "Ctrl+V"},
        {w.command("Find1"), "Ctrl+F"},  {w.command("Calculate1"), "F8"},
    };
    int withShortcut = 0;
    // Counts every QAction in the window that has a shortcut, so any item with a shortcut not in
    // the table makes the count differ.
    for (QAction* a : w.findChildren<QAction*>())
        if (!a->shortcut().isEmpty())
            ++withShortcut;
    EXPECT_EQ(withShortcut, int(std::size(shortcuts))) << "no other item has a shortcut";
    for (const auto& [item, keys] : shortcuts)
        EXPECT_EQ(item->shortcut(), QKeySequence(keys)) << item->objectName().toStdString();
}

TEST_F(MainWindowTest, QeldarModeHasTheReducedMenu)
{
    // UnitSystem starts at 0, so a checked units item can only come from what FormCreate reads.
    start_.QeldarMode = true;
    start_.SetupOptions.UnitSystem = 0;
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(w.windowTitle(), "QELDAR");
    EXPECT_EQ(MenuBarCaptions(w.menuBar()),
              (QStringList{"&File", "&MORVEX", "&Parametrics", "&Plot", "&Windows", "&Help"}));
    EXPECT_EQ(Captions(w.menu("File1")), (QStringList{"&Open", "&Save", "Save &as", "-", "&Print", "Print Setup",
                                              "-", "E&xit"}));
    EXPECT_EQ(Captions(w.menu("MORVEX1")), (QStringList{"&Calculate", "&Run Table", "Primary Units",
                                                "Secondary Units", "-", "User Command", "-"}));
    EXPECT_EQ(Captions(w.menu("Windows1")), (QStringList{"Input", "Output", "Listing", "Table", "Diagram", "-",
                                                 "&Tile", "&Cascade", "-", "About QELDAR"}));
    EXPECT_EQ(Captions(w.menu("Help1")), (QStringList{"QELDAR Help", "-", "About QELDAR", "MORVEX Website"}));
    // The settings file says primary units.
    EXPECT_TRUE(w.command("PrimaryUnitsItem")->isChecked());
    EXPECT_FALSE(w.command("SecondaryUnitsItem")->isChecked());
}

TEST_F(MainWindowTest, UnitsItemsSwitchTheUnitSystemOnce)
{
    start_.QeldarMode = true;
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    // The minimal settings file yields unit system 1, the primary one.
    ASSERT_EQ(w.state().SetupOptions.UnitSystem, 1);

    // Triggering the secondary item sets UnitSystem to 2 and moves the check across to it.
    w.command("SecondaryUnitsItem")->trigger();
    EXPECT_EQ(w.state().SetupOptions.UnitSystem, 2);
    EXPECT_TRUE(w.command("SecondaryUnitsItem")->isChecked());
    EXPECT_FALSE(w.command("PrimaryUnitsItem")->isChecked());

    // Choosing the unit system already in force leaves the check on.
    w.command("SecondaryUnitsItem")->trigger();
    EXPECT_EQ(w.state().SetupOptions.UnitSystem, 2);
    EXPECT_TRUE(w.command("SecondaryUnitsItem")->isChecked());

    w.command("PrimaryUnitsItem")->trigger();
    EXPECT_EQ(w.state().SetupOptions.UnitSystem, 1);
    EXPECT_TRUE(w.command("PrimaryUnitsItem")->isChecked());
    EXPECT_FALSE(w.command("SecondaryUnitsItem")->isChecked());
}

TEST_F(MainWindowTest, MissingSettingsFileStopsTheStart)
{
    // The answer pushed next closes the message FormCreate shows when the settings file is
    // missing.
    mvx::removeFile(dir_.file("MVXSHELL.DFT"));
    script::push(script::Answer::message(mvx::ui::mrOk));
    TMVXSHELLFORM w(start_);
    EXPECT_FALSE(w.FormCreate());
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text,
              "Please copy the MVXSHELL.DFT file into the " + dir_.path() + " directory.");
    // The failure also beeps once.
    EXPECT_EQ(script::beeps(), 1);
}

TEST_F(MainWindowTest, ActiveChildFollowsActivationAndDestruction)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    auto* deck = new FakeChild(w, wkDeckEditor, "/R/DECK.DCK");
    auto* listing = new FakeChild(w, wkListing, "/R/DECK.LST");
    w.addChild(deck);
    w.addChild(listing);

    // Activated() is the child's notice to the main window; the active child and the command state
    // follow the most recent call.
    deck->Activated();
    EXPECT_EQ(w.activeChild(), deck);
    EXPECT_TRUE(w.command("Calculate1")->isEnabled());

    listing->Activated();
    EXPECT_EQ(w.activeChild(), listing);
    // Calculate is only on for a deck editor, so it goes off when a listing becomes active.
    EXPECT_FALSE(w.command("Calculate1")->isEnabled());

    // Destroying a window that is not active keeps the active child.
    delete deck->subWindow();
    EXPECT_EQ(w.activeChild(), listing);
    // Save stays on because the listing is still active.
    EXPECT_TRUE(w.command("Save1")->isEnabled());

    // Destroying the active one clears it and disables the document commands.
    delete listing->subWindow();
    EXPECT_EQ(w.activeChild(), nullptr);
    EXPECT_FALSE(w.command("Save1")->isEnabled());
    EXPECT_FALSE(w.command("Print1")->isEnabled());
    EXPECT_FALSE(w.menu("Edit1")->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, ClosingAChildAsksItAndItFreesItself)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    auto* deck = new FakeChild(w, wkDeckEditor, "/R/DECK.DCK");
    QPointer<QMdiSubWindow> sub = w.addChild(deck);
    deck->Activated();

    // A child that refuses keeps its frame: the close asks it once and does not delete it.
    deck->allowClose = false;
    sub->close();
    // The frame is freed through deferred deletion, so posted deletions are delivered before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(sub.isNull());
    EXPECT_EQ(deck->closeQuestions, 1);

    deck->allowClose = true;
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(w.activeChild(), nullptr);
}

TEST_F(MainWindowTest, DisposeFreesEveryWindowOfTheKindWithoutAsking)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    auto* l1 = new FakeChild(w, wkListing, "/R/A.LST");
    auto* l2 = new FakeChild(w, wkListing, "/R/B.LST");
    auto* deck = new FakeChild(w, wkDeckEditor, "/R/DECK.DCK");
    for (FakeChild* c : {l1, l2, deck})
        w.addChild(c);
    // The two listings would refuse a close, yet disposing them must not ask them.
    l1->allowClose = l2->allowClose = false;
    // The entry texts are set by hand so the test can see that disposing resets them to the bare
    // caption and disables them.
    w.command("Listing1")->setText("Listing /R/A.LST");
    w.command("Listing1")->setEnabled(true);
    w.command("Input1")->setText("Input /R/DECK.DCK");
    w.command("Input1")->setEnabled(true);
    w.InputFileName = "/R/DECK.DCK";

    w.DisposeMORVEXWindows(wkListing);
    ASSERT_EQ(w.mdiChildren().size(), 1);
    EXPECT_EQ(w.mdiChildren()[0], deck);
    EXPECT_EQ(w.command("Listing1")->text(), "Listing");
    EXPECT_FALSE(w.command("Listing1")->isEnabled());
    // Disposing listings leaves the input file name untouched; only disposing deck editors clears
    // it.
    EXPECT_EQ(w.InputFileName, "/R/DECK.DCK");

    // No window of the kind: the entry is left alone.
    w.command("Listing1")->setText("Listing /R/C.LST");
    w.DisposeMORVEXWindows(wkListing);
    EXPECT_EQ(w.command("Listing1")->text(), "Listing /R/C.LST");

    w.DisposeMORVEXWindows(wkDeckEditor);
    EXPECT_TRUE(w.mdiChildren().isEmpty());
    EXPECT_EQ(w.command("Input1")->text(), "Input");
    EXPECT_FALSE(w.command("Input1")->isEnabled());
    EXPECT_EQ(w.InputFileName, "");
}

TEST_F(MainWindowTest, RecentFilesAreShownNewestFirstAfterASeparator)
{
    std::string fnl;
    // Nine names go into the file, one more than the list holds.
    for (int i = 1; i <= 9; ++i)
        fnl += "/R/DECK" + std::to_string(i) + ".DCK\r\n";
    dir_.write("MVXSHELL.FNL", fnl);

    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    // Only the newest eight names are read.
    ASSERT_EQ(w.RecentFiles.size(), 8u);
    const QList<QAction*> items = w.menu("File1")->actions();
    // Eleven fixed File items, one separator, then the eight recent names.
    ASSERT_EQ(items.size(), 11 + 1 + 8);
    EXPECT_TRUE(items[11]->isSeparator());
    EXPECT_EQ(items[12]->text(), "1. /R/DECK9.DCK");
    // The item data indexes RecentFiles: the newest, DECK9, is shown first with index 7, so
    // RecentFiles keeps the file's order, oldest first, and the menu reverses it.
    EXPECT_EQ(items[12]->data().toInt(), 7);
    EXPECT_EQ(items[19]->text(), "8. /R/DECK2.DCK");
    EXPECT_EQ(items[19]->data().toInt(), 0);

    // Rebuilding keeps one separator and replaces the entries.
    w.RecentFiles = {"/R/A&B.DCK"};
    w.FixFileNameList();
    ASSERT_EQ(w.menu("File1")->actions().size(), 13);
    // The ampersand is doubled so the menu shows it as text instead of taking it as a mnemonic
    // mark.
    EXPECT_EQ(w.menu("File1")->actions()[12]->text(), "1. /R/A&&B.DCK");
}

// Whatever the file holds, the list is its last eight names, read from its
// end: a hundred thousand names, names among empty lines, a long name, and
// a file of a gigabyte (sparse here) whose names are at its end.
TEST_F(MainWindowTest, RecentFilesAreTheLastEightNamesWhateverTheFileHolds)
{
    // Builds /R/DECK<i>.DCK for i from `from` to `to`, inclusive.
    auto names = [](int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i)
            out.push_back("/R/DECK" + std::to_string(i) + ".DCK");
        return out;
    };
    auto lines = [](const std::vector<std::string>& v) {
        std::string s;
        for (const std::string& n : v)
            s += n + "\r\n";
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> want;
    } cases[] = {
        {"100 000 names", lines(names(1, 100000)), names(99993, 100000)},
        {"empty lines between, no last line end", "\r\n\n" + lines(names(1, 4)) + "\n\n\r\n/R/LAST.DCK",
         [&] {
             auto v = names(1, 4);
             v.push_back("/R/LAST.DCK");
             return v;
         }()},
        {"a name longer than 255, kept whole", lines(names(1, 2)) + "/" + std::string(300, 'L') + "\r\n",
         [&] {
             auto v = names(1, 2);
             v.push_back("/" + std::string(300, 'L'));
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write("MVXSHELL.FNL", c.bytes);
        TMVXSHELLFORM w(start_);
        ASSERT_TRUE(w.FormCreate());
        EXPECT_EQ(w.RecentFiles, c.want);
        EXPECT_EQ(w.menu("File1")->actions().size(), 11 + 1 + static_cast<int>(c.want.size()));
    }

    // A gigabyte: only its end is read (a whole read would take seconds and
    // a gigabyte of memory).
    const std::string fnl = dir_.file("MVXSHELL.FNL");
    {
        // Writing only the tail after a seek to 2^30 bytes minus its length leaves a file of
        // exactly one gigabyte whose earlier bytes are a hole read as zeros.
        std::FILE* f = std::fopen(fnl.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The leading line end puts the first name on a line of its own after the zero bytes; of
        // the nine names, the last eight, 2 to 9, are expected.
        const std::string tail = "\r\n" + lines(names(1, 9));
        // fseeko with off_t carries an offset beyond what a 32-bit long could hold.
        ASSERT_EQ(fseeko(f, (off_t(1) << 30) - static_cast<off_t>(tail.size()), SEEK_SET), 0);
        std::fwrite(tail.data(), 1, tail.size(), f);
        std::fclose(f);
    }
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(w.RecentFiles, names(2, 9));
    std::filesystem::remove(fnl);
}

// Two shells at once: the one that exits last keeps what the other wrote,
// behind its own names, newest first and at most eight; a name it dropped
// stays dropped.
TEST_F(MainWindowTest, TheLastShellToExitKeepsTheOthersRecentFiles)
{
    std::vector<std::string> files;
    // Ten readable files A to H, X and Y; X and Y are opened during the test.
    for (const char* n : {"A", "B", "C", "D", "E", "F", "G", "H", "X", "Y"})
        files.push_back(dir_.write(std::string("DATA/") + n + ".TXT", "text\r\n"));
    // A directory named like a deck; OpenFileItem must refuse it.
    const std::string folder = dir_.mkdir("DATA/GONE.DCK");
    std::string fnl;
    for (int i = 0; i < 7; ++i)
        fnl += files[static_cast<std::size_t>(i)] + "\r\n";
    // The file lists A to G, then the folder, making it the newest of eight names.
    fnl += folder + "\r\n";
    dir_.write("MVXSHELL.FNL", fnl);

    TMVXSHELLFORM first(start_), second(start_);
    // Both shells read the same eight names at start.
    ASSERT_TRUE(first.FormCreate());
    ASSERT_TRUE(second.FormCreate());
    first.show();
    second.show();

    // The second opens X and exits first.
    second.ReadaFile(files[8]);
    second.Exit1Click();

    // The first drops the folder (it says what it is), opens Y and exits.
    mvx::ui::script::push(mvx::ui::script::Answer::message(mvx::ui::mrOk));
    // Item 12 is the first recent entry, the newest name, which is the folder.
    first.OpenFileItem(first.menu("File1")->actions()[12]);
    EXPECT_EQ(mvx::ui::script::shown().back().text, folder + " is a folder, not a file");
    first.ReadaFile(files[9]);
    first.Exit1Click();

    // Oldest first: A falls out as the ninth name, the folder stays out, and X, written by the
    // second shell, comes just before Y, which the first shell opened itself.
    const std::vector<std::string> want = {files[1], files[2], files[3], files[4], files[5],
                                           files[6], files[8], files[9]};
    EXPECT_EQ(LoadRecentFiles(dir_.file("MVXSHELL.FNL")), want);
}

// The list is read from the file's last 64 KB: a name that starts exactly
// where they start is whole and kept; one cut by their start is dropped.
TEST_F(MainWindowTest, RecentNamesAreTheLinesThatBeginInTheTail)
{
    const std::string newest = "/D/NEWEST.DCK";
    struct Case {
        std::string first;     // the line the tail starts in
        std::size_t into;      // where in it the tail starts
        bool kept;
    } cases[] = {{"/D/WHOLE.DCK", 0, true}, {"/D/CUT.DCK", 1, false}};
    for (const Case& c : cases) {
        // The tail is the part of c.first from position `into` on, then the newest name.
        const std::string tail = c.first.substr(c.into) + "\n" + newest + "\n";
        // The lead is a 100-character line followed by the part of c.first before `into`, so the
        // tail begins exactly `into` characters into that line.
        const std::string lead = std::string(100, 'x') + "\n" + c.first.substr(0, c.into);
        // Newlines pad the tail to exactly RecentFilesTailBytes; they form empty lines, which are
        // not names.
        dir_.write("TAIL.FNL", lead + tail + std::string(RecentFilesTailBytes - tail.size(), '\n'));
        // With `into` 0 the tail starts at a line start and WHOLE is kept; with `into` 1 it starts
        // at "D/CUT.DCK", and that cut line is dropped.
        const std::vector<std::string> want =
            c.kept ? std::vector<std::string>{c.first, newest} : std::vector<std::string>{newest};
        EXPECT_EQ(LoadRecentFiles(dir_.file("TAIL.FNL")), want) << c.first;
    }
}

TEST_F(MainWindowTest, ALongRecentNameIsShortenedInItsMiddle)
{
    // A name of about 270 characters, far too long for a menu item as it stands.
    const std::string name = "/R/" + std::string(260, 'D') + "/END.DCK";
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    w.RecentFiles = {name};
    w.FixFileNameList();
    const QString text = w.menu("File1")->actions()[12]->text();
    // The item keeps the start and the end of the name and loses only the middle, ending well
    // under 100 characters.
    EXPECT_TRUE(text.startsWith("1. /R/DDD")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("DDD/END.DCK")) << text.toStdString();
    EXPECT_LT(text.size(), 100);
    // The menu stays narrower than about half the screen.
    EXPECT_LT(w.menu("File1")->sizeHint().width(), w.screen()->availableGeometry().width() / 2 + 100);
}

TEST_F(MainWindowTest, RecentFilesAreWrittenOnlyByExit)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    w.RecentFiles = {"/R/ONE.DCK", "/R/TWO.DCK"};
    const std::string fnl = dir_.file("MVXSHELL.FNL");

    w.show();
    // Closing the window does not write the recent-file list.
    w.close();
    EXPECT_FALSE(mvx::isReadableFile(fnl));

    // Exit writes it even when a window refuses to close.
    w.show();
    auto* deck = new FakeChild(w, wkDeckEditor, "/R/DECK.DCK");
    deck->allowClose = false;
    w.addChild(deck);
    // Exit must write into the program directory and make it current again, wherever the current
    // directory is when it is called.
    mvx::setCurrentDir("/");
    w.Exit1Click();
    // The refusing deck keeps the window open and is asked only once, yet the list has already
    // been written.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(deck->closeQuestions, 1);
    EXPECT_EQ(readAll(fnl), "/R/ONE.DCK\r\n/R/TWO.DCK\r\n");
    EXPECT_EQ(mvx::currentDir(), mvx::resolvePath(w.state().ProgramDir));
}

TEST_F(MainWindowTest, IndexFilesAreFoundInTheProgramDirectory)
{
    dir_.write("proj.idx", "x");
    dir_.write("other.txt", "x");
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    // proj.idx is found and other.txt is ignored; the name is kept without its folder.
    EXPECT_TRUE(w.HasIndexFiles);
    EXPECT_EQ(w.IndexFileName, "proj.idx");
}

TEST_F(MainWindowTest, UtilitiesMenuNamesTheChosenTool)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    w.state().UseNorvane = true;
    // The menu's opening handler relabels the item from UseNorvane each time it runs.
    w.Utilities1Click();
    EXPECT_EQ(w.command("VANTOR1")->text(), "Norvane");
    w.state().UseNorvane = false;
    w.Utilities1Click();
    EXPECT_EQ(w.command("VANTOR1")->text(), "VANTOR");
}

TEST_F(MainWindowTest, TileAndCascadeArrangeTheChildren)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    w.resize(800, 600);
    w.show();
    auto* a = new FakeChild(w, wkListing, "/R/A.LST");
    auto* b = new FakeChild(w, wkOutput, "/R/B.OUT");
    w.addChild(a);
    w.addChild(b);
    w.command("Tile1")->trigger();
    const QRect ra = a->subWindow()->geometry(), rb = b->subWindow()->geometry();
    // Tiling two windows leaves them side by side without overlap.
    EXPECT_FALSE(ra.intersects(rb));
    w.command("Cascade1")->trigger();
    EXPECT_NE(a->subWindow()->geometry().topLeft(), b->subWindow()->geometry().topLeft());
    // Cascading offsets the windows but keeps them overlapping.
    EXPECT_TRUE(a->subWindow()->geometry().intersects(b->subWindow()->geometry()));
}

TEST_F(MainWindowTest, NewChildrenOpenWhollyInsideTheArea)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    w.resize(800, 600);
    w.show();
    const QRect area = w.mdiArea()->viewport()->rect();
    QList<QMdiSubWindow*> subs;
    // Twelve windows, more than one cascade step apart would allow, to see placement start again
    // rather than leave the area.
    for (int i = 0; i < 12; ++i) {
        auto* c = new FakeChild(w, wkListing, "/R/F" + std::to_string(i) + ".LST");
        subs.append(w.addChild(c));
        const QRect r = subs.last()->geometry();
        EXPECT_TRUE(area.contains(r)) << i << ": " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_GE(r.width(), area.width() / 2) << i;
        EXPECT_GE(r.height(), area.height() / 2) << i;
    }
    // Each opens below and right of the one before, until the area is used up.
    EXPECT_GT(subs[1]->geometry().top(), subs[0]->geometry().top());
    EXPECT_GT(subs[1]->geometry().left(), subs[0]->geometry().left());
}

TEST_F(MainWindowTest, CascadeKeepsTheWindowsLargeOneCaptionApart)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    w.resize(800, 600);
    w.show();
    QList<QMdiSubWindow*> subs;
    for (int i = 0; i < 3; ++i)
        subs.append(w.addChild(new FakeChild(w, wkListing, "/R/F" + std::to_string(i) + ".LST")));
    // One window minimized and the active one maximized, so Cascade must restore the maximized
    // window and leave the minimized one alone.
    subs[2]->showMinimized();
    w.mdiArea()->setActiveSubWindow(subs[1]);
    subs[1]->showMaximized();
    w.command("Cascade1")->trigger();

    const QRect area = w.mdiArea()->viewport()->rect();
    const QRect back = subs[0]->geometry(), front = subs[1]->geometry();
    EXPECT_FALSE(subs[1]->isMaximized());
    EXPECT_TRUE(subs[2]->isMinimized());   // minimized windows stay where they are
    // The back window starts at the area's top-left and the front one ends at its bottom-right,
    // both the same size, so with two windows the step is the whole offset.
    EXPECT_EQ(back.topLeft(), area.topLeft());
    const int step = front.top() - back.top();
    EXPECT_GT(step, 10);   // a caption's height, not a few pixels
    // The step is the same across as down.
    EXPECT_EQ(front.left() - back.left(), step);
    EXPECT_EQ(back.size(), front.size());
    EXPECT_EQ(front.bottomRight(), area.bottomRight());
    // Cascading leaves the previously active window active.
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), subs[1]);
}

TEST(MdiLayout, CascadeStartsAgainWhenTheOffsetsWouldShrinkTheWindows)
{
    struct Case {
        int count;
        QSize area;
        int step;
        // With 20 windows in 800 by 600 at step 24 the cycle is 9: windows 0 to 8 step down by 24
        // each and window 9 starts again at 0,0.
        int cycle;   // windows before the cascade starts again at the top
    } cases[] = {
        {1, {800, 600}, 24, 1},
        {3, {800, 600}, 24, 3},
        {20, {800, 600}, 24, 9},    // a third of 600 holds 8 steps
        {4, {300, 60}, 24, 1},      // no room for any step
    };
    for (const Case& c : cases) {
        const std::vector<QRect> rects = CascadeRects(c.count, c.area, c.step);
        ASSERT_EQ(int(rects.size()), c.count);
        // Each window shrinks by (cycle - 1) steps, so the last of a cycle ends at the area's
        // bottom-right. For 20 windows that gives 800 - 8*24 = 608 by 600 - 8*24 = 408; for the
        // 300 by 60 case the cycle is 1, so each window fills the area at 0,0.
        const QSize size(c.area.width() - (c.cycle - 1) * c.step, c.area.height() - (c.cycle - 1) * c.step);
        for (int i = 0; i < c.count; ++i) {
            const int offset = (i % c.cycle) * c.step;
            EXPECT_EQ(rects[i], QRect(QPoint(offset, offset), size)) << c.count << " windows, #" << i;
        }
    }
    // No windows give no rectangles.
    EXPECT_TRUE(CascadeRects(0, {800, 600}, 24).empty());
}

TEST_F(MainWindowTest, ActiveChildDeletedOnItsOwnLeavesNoActiveChild)
{
    TMVXSHELLFORM w(start_);
    ASSERT_TRUE(w.FormCreate());
    auto* deck = new FakeChild(w, wkDeckEditor, "/R/DECK.DCK");
    auto* other = new FakeChild(w, wkDeckEditor, "/R/OTHER.DCK");
    w.addChild(deck);
    w.addChild(other);
    deck->Activated();
    ASSERT_TRUE(w.command("Calculate1")->isEnabled());
    // The window itself goes, its MDI frame stays for the moment.
    delete deck;
    EXPECT_EQ(w.activeChild(), nullptr);
    EXPECT_FALSE(w.command("Save1")->isEnabled());
    ASSERT_EQ(w.mdiChildren().size(), 1);
    // The deleted child is gone from mdiChildren at once; only the other one is listed.
    EXPECT_EQ(w.mdiChildren()[0], other);
}
