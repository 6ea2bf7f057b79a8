// The editor window: numbering, opening and saving byte for byte, the close
// question, Save as, find and replace, the comment toggle, the Edit
// commands and printing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/findreplace.h"
#include "platform/ui/texteditor.h"
#include "shell/editform.h"
#include "shell/printing.h"
#include "tests/support/shellhost.h"
#include "tests/support/tempdir.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;

namespace {

using Lines = std::vector<std::string>;
using mvx::TextPos;

// Names of the folder's entries other than . and ..; a folder that cannot be opened gives an empty
// set.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string n = e->d_name; n != "." && n != "..")
                names.insert(n);
        closedir(d);
    }
    return names;
}

class EditFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Restored in TearDown, so no test leaves the process in the temp folder.
        savedDir_ = mvx::currentDir();
        // New windows save into the current directory.
        mvx::setCurrentDir(dir_.path());
    }
    void TearDown() override { mvx::setCurrentDir(savedDir_); }

    // The frame every window of a test is made for; it outlives them.
    TTestShellHost host_;

    // Writes the bytes to a file in the temp folder and opens it in a fresh window; a failed Open
    // is reported as a failure but the window is still returned.
    std::unique_ptr<TEditForm> openFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_.write(name, bytes);
        auto form = std::make_unique<TEditForm>(host_);
        EXPECT_TRUE(form->Open(path));
        return form;
    }

    // Inserts at the caret as typing would, so it counts as an edit and sets the modified flag.
    static void Type(TEditForm& f, const QString& text) { f.Editor->insertPlainText(text); }
    // A selection from and to the same point leaves only a caret there.
    static void caret(TEditForm& f, int line, int col) { f.Editor->selectRange(line, col, line, col); }

    // Where the selection starts (line, column) and what it holds.
    struct Sel {
        int line, col;
        std::string text;
        // Defaulted equality lets a whole expected selection be compared in one check.
        bool operator==(const Sel&) const = default;
    };
    static Sel selection(const TEditForm& f)
    {
        const mvx::TextPos s = f.Editor->selectionStart();
        return {int(s.line), int(s.col), f.Editor->selectedText()};
    }

    TempDir dir_;
    std::string savedDir_;
};

// ---- numbering and opening ------------------------------------------------------

TEST_F(EditFormTest, NewWindowsAreNumberedAndOpenedFilesUseANumberToo)
{
    // The host's counter of unnamed windows; each new window and each opened file take the next
    // number.
    const int n = host_.state().NoNameCount;
    TEditForm first(host_);
    // The made-up name is NoName, the number and .DCK, and the title shows it as it is.
    EXPECT_EQ(first.FileName(), "NoName" + std::to_string(n + 1) + ".DCK");
    EXPECT_EQ(first.windowTitle().toStdString(), first.FileName());
    EXPECT_EQ(first.Tag(), wkDeckEditor);
    // A new window starts with no lines at all, not one empty line.
    EXPECT_EQ(first.Editor->lineCount(), 0);
    EXPECT_FALSE(first.Modified());
    EXPECT_FALSE(first.Editor->hasSelection());

    auto opened = openFile("deck.dck", "X\r\n");
    EXPECT_EQ(opened->FileName(), dir_.file("deck.dck"));

    TEditForm third(host_);
    // n + 3, not n + 2: the opened file used up n + 2 although it kept its own name.
    EXPECT_EQ(third.FileName(), "NoName" + std::to_string(n + 3) + ".DCK");
}

TEST_F(EditFormTest, OpenTakesKindAndNameFromTheFile)
{
    struct Case {
        const char* name;
        int kind;
    };
    // Deck extensions in any case, .dckx included, give kind 1000; .txt and .qld give 7000.
    for (const Case& c : {Case{"deck.dck", 1000}, Case{"DECK.DEK", 1000}, Case{"deck.dckx", 1000},
                          Case{"notes.txt", 7000}, Case{"model.qld", 7000}}) {
        auto f = openFile(c.name, "LINE 1\r\nLINE 2\r\n");
        EXPECT_EQ(f->Tag(), c.kind) << c.name;
        EXPECT_EQ(f->FileName(), dir_.file(c.name));
        EXPECT_EQ(f->windowTitle(), mvx::ui::captionToQt(dir_.file(c.name)));
        // CR LF separates lines and is not part of them.
        EXPECT_EQ(f->Editor->lines(), (Lines{"LINE 1", "LINE 2"})) << c.name;
        EXPECT_FALSE(f->Modified()) << c.name;
        // Opening is no edit: nothing to undo, no modified flag, and the caret at the start.
        EXPECT_FALSE(f->canUndo()) << c.name;
        EXPECT_EQ(f->Editor->caret(), mvx::TextPos{}) << c.name;
    }
}

TEST_F(EditFormTest, OpeningAMissingFileGivesAnEmptyEditorUnderItsName)
{
    TEditForm f(host_);
    // A path that does not exist still opens, as an empty, unmodified text under that name.
    EXPECT_TRUE(f.Open(dir_.file("new.qld")));
    EXPECT_EQ(f.FileName(), dir_.file("new.qld"));
    EXPECT_EQ(f.Editor->lineCount(), 0);
    EXPECT_FALSE(f.Modified());
}

// ---- bytes on disk -------------------------------------------------------------

std::string AllOtherBytes()
{
    // All 254 byte values but LF and CR, so one line holds every byte that cannot end a line.
    std::string s;
    for (int b = 0; b < 256; ++b)
        if (b != '\n' && b != '\r')
            s += static_cast<char>(b);
    return s;
}

TEST_F(EditFormTest, OpenAndSaveKeepEveryLineAsItWas)
{
    const std::string long300(300, 'L');
    // 1000 bytes with a tab in the middle, far past 255.
    const std::string long1000 = std::string(500, 'a') + "\t" + std::string(499, 'b');
    struct Case {
        const char* name;
        std::string in;
        std::string out;
        std::size_t lines;
    };
    // Every line is written back ending in CR LF: a bare LF becomes CR LF, a last line without an
    // ending gets one, and a CR not followed by LF stays inside its line. An empty file stays
    // empty, and a lone CR LF is one empty line.
    const Case cases[] = {
        {"CR LF lines", "A\r\nB\r\n", "A\r\nB\r\n", 2},
        {"LF lines get CR LF", "A\nB\n", "A\r\nB\r\n", 2},
        {"mixed ends, none at the end", "A\r\nB\nC", "A\r\nB\r\nC\r\n", 3},
        {"empty lines", "\r\n\r\nA\r\n\r\n", "\r\n\r\nA\r\n\r\n", 4},
        {"lines longer than 255", long300 + "\r\n" + long1000 + "\r\n", long300 + "\r\n" + long1000 + "\r\n", 2},
        {"every Windows-1252 byte", AllOtherBytes() + "\r\n", AllOtherBytes() + "\r\n", 1},
        {"no-break spaces and tabs", "A\xA0\xA0" "B\t\tC \r\n", "A\xA0\xA0" "B\t\tC \r\n", 1},
        {"a CR inside a line", "A\rB\r\n", "A\rB\r\n", 1},
        {"empty file", "", "", 0},
        {"one empty line", "\r\n", "\r\n", 1},
    };
    for (const Case& c : cases) {
        // Each case rewrites deck.dck and opens it in a new window.
        auto f = openFile("deck.dck", c.in);
        EXPECT_EQ(f->Editor->lines().size(), c.lines) << c.name;
        ASSERT_TRUE(f->Save()) << c.name;
        EXPECT_EQ(readAll(dir_.file("deck.dck")), c.out) << c.name;
    }
}

TEST_F(EditFormTest, SavingAnEditChangesOnlyTheEditedLine)
{
    // 254 x's, two 0xE9 bytes at columns 254 and 255, then 100 y's: 356 bytes that must come back
    // unchanged.
    const std::string longLine = std::string(254, 'x') + "\xE9\xE9" + std::string(100, 'y');
    auto f = openFile("deck.dck", longLine + "\r\nUNIT 1\r\n" + longLine + "\n");
    // The caret at the start of the middle line puts the typed mark before UNIT.
    caret(*f, 1, 0);
    Type(*f, "*\\");
    EXPECT_TRUE(f->Modified());
    ASSERT_TRUE(f->Save());
    EXPECT_FALSE(f->Modified());
    // Apart from the edit, only the last line's bare LF changes, to CR LF.
    EXPECT_EQ(readAll(dir_.file("deck.dck")), longLine + "\r\n*\\UNIT 1\r\n" + longLine + "\r\n");
}

TEST_F(EditFormTest, ACharacterOutsideTheCodePageIsSavedAsAQuestionMark)
{
    auto f = openFile("deck.dck", "A\r\n");
    caret(*f, 0, 1);
    Type(*f, QString::fromUtf8("\u0416\u20AC"));   // Cyrillic Zhe has no byte; the euro sign has 0x80
    ASSERT_TRUE(f->Save());
    // The first character has no byte in the code page and is written as '?'.
    EXPECT_EQ(readAll(dir_.file("deck.dck")), "A?\x80\r\n");
}

// ---- failed saves and the close question ---------------------------------------

TEST_F(EditFormTest, AFailedSaveIsReportedAndKeepsTheWindowModified)
{
    struct Case {
        const char* name;
        std::string target;
    };
    // Two targets the save cannot write: a path under a missing folder and a path that is itself a
    // folder.
    const Case cases[] = {
        {"folder missing", dir_.file("nowhere/deck.dck")},
        {"target is a folder", dir_.mkdir("taken.dck")},
    };
    for (const Case& c : cases) {
        auto f = openFile("deck.dck", "OLD\r\n");
        // Changes only the window's target; deck.dck on disk stays as it was read.
        f->setFileName(c.target);
        Type(*f, "NEW ");
        const std::set<std::string> before = FilesIn(dir_.path());

        // The answer for the error message the failed save shows.
        script::push(Answer::message(mvx::ui::mrOk));
        EXPECT_FALSE(f->Save()) << c.name;
        ASSERT_EQ(script::shown().size(), 1u) << c.name;
        EXPECT_NE(script::shown()[0].text.find(c.target), std::string::npos) << script::shown()[0].text;
        EXPECT_TRUE(f->Modified()) << c.name;
        // The caret was at the start, so the typed text comes before OLD.
        EXPECT_EQ(f->Editor->lines(), (Lines{"NEW OLD"})) << c.name;
        // No temporary file is left behind, and the old file is as it was.
        EXPECT_EQ(FilesIn(dir_.path()), before) << c.name;
        EXPECT_EQ(readAll(dir_.file("deck.dck")), "OLD\r\n");

        // The close question's Yes then refuses the close.
        script::push(Answer::message(mvx::ui::mrYes));
        script::push(Answer::message(mvx::ui::mrOk));
        EXPECT_FALSE(f->CloseQuery()) << c.name;
        EXPECT_TRUE(f->Modified()) << c.name;
        // Starts the dialog script afresh for the next case.
        script::begin();
    }
}

// A deck whose name became a link to a FIFO is never replaced by a file:
// the save is refused, naming the FIFO, and the window keeps its edits.
TEST_F(EditFormTest, ASaveOverAFifoIsRefusedAndNamesIt)
{
    auto f = openFile("deck.dck", "OLD\r\n");
    const std::string fifo = dir_.file("pipe");
    // The deck's name becomes a symlink to a FIFO beside it, so the window's file is no longer the
    // one it read.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(std::remove(dir_.file("deck.dck").c_str()), 0);
    ASSERT_EQ(symlink("pipe", dir_.file("deck.dck").c_str()), 0);
    Type(*f, "X");
    script::begin();
    // The file is no longer the one read: Save asks first, and even chosen
    // again in Save as the FIFO is not written.
    script::push(Answer::message(mvx::ui::mrYes));
    script::push(Answer::file(DialogKind::Save, dir_.file("deck.dck")));
    script::push(Answer::message(mvx::ui::mrOk));
    // The save fails even though a file name was chosen.
    EXPECT_FALSE(f->Save());
    ASSERT_EQ(script::shown().size(), 3u);
    // The error names the deck and the FIFO the link resolves to.
    EXPECT_EQ(script::shown()[2].text,
              dir_.file("deck.dck") + " could not be saved: " + fifo + " is a FIFO (named pipe), not a regular file");
    EXPECT_TRUE(f->Modified());
    EXPECT_EQ(f->Editor->lines(), (Lines{"XOLD"}));
    struct stat st;
    // stat follows the link and still finds the FIFO; lstat finds the link itself, so neither was
    // replaced by a regular file.
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(dir_.file("deck.dck").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // No temporary file is left beside them.
    EXPECT_EQ(FilesIn(dir_.path()), (std::set<std::string>{"deck.dck", "pipe"}));

    // Opened, the FIFO is said to be one, not an empty deck.
    script::begin();
    script::push(Answer::message(mvx::ui::mrOk));
    TEditForm opened(host_);
    // Opening the FIFO directly fails with its own message instead of reading it as empty.
    EXPECT_FALSE(opened.Open(fifo));
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "File " + fifo + " is a FIFO (named pipe), not a regular file.");
    script::begin();
}

TEST_F(EditFormTest, CloseQuestionAnswers)
{
    struct Case {
        int answer;
        bool closes;
        const char* onDisk;
        bool modifiedAfter;
    };
    // Yes saves and closes; No closes without saving and leaves the flag set; Cancel keeps the
    // window and the file as they were.
    const Case cases[] = {
        {mvx::ui::mrYes, true, "NEW OLD\r\n", false},
        {mvx::ui::mrNo, true, "OLD\r\n", true},
        {mvx::ui::mrCancel, false, "OLD\r\n", true},
    };
    for (const Case& c : cases) {
        script::begin();
        auto f = openFile("deck.dck", "OLD\r\n");
        Type(*f, "NEW ");
        script::push(Answer::message(c.answer));
        EXPECT_EQ(f->CloseQuery(), c.closes) << c.answer;
        ASSERT_EQ(script::shown().size(), 1u);
        const script::Shown& s = script::shown()[0];
        // The two spaces after the full stop are part of the expected text.
        EXPECT_EQ(s.text, dir_.file("deck.dck") + " has been changed.  Save it?");
        EXPECT_EQ(s.msgType, int(mvx::ui::MsgType::Warning));
        // The close question offers Yes, No and Cancel.
        EXPECT_EQ(s.buttons, unsigned(mvx::ui::mbYes | mvx::ui::mbNo | mvx::ui::mbCancel));
        EXPECT_EQ(readAll(dir_.file("deck.dck")), c.onDisk) << c.answer;
        EXPECT_EQ(f->Modified(), c.modifiedAfter) << c.answer;
    }
}

TEST_F(EditFormTest, AnUnchangedWindowClosesWithoutAQuestion)
{
    auto f = openFile("deck.dck", "OLD\r\n");
    EXPECT_TRUE(f->CloseQuery());
    EXPECT_TRUE(script::shown().empty());
}

TEST_F(EditFormTest, ClosingTheMdiWindowFollowsTheAnswer)
{
    TTestShellHost main;
    auto* f = new TEditForm(main);
    main.addChild(f);
    Type(*f, "TEXT");
    // Becomes null once the form is deleted, which shows whether the close went through.
    QPointer<TEditForm> alive(f);

    script::push(Answer::message(mvx::ui::mrCancel));
    // Closing the subwindow asks the form's close question, answered from the script.
    f->subWindow()->close();
    // Runs pending deleteLater calls, so a closed window is really gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(f->Modified());

    script::push(Answer::message(mvx::ui::mrNo));
    f->subWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After No the window is deleted and, being unnamed and unsaved, wrote no file.
    EXPECT_FALSE(alive);
    EXPECT_TRUE(FilesIn(dir_.path()).empty());   // No saved nothing
}

// ---- a file another program changed ------------------------------------------

// Two windows (or two shells) on one deck: the second Save must not throw
// away what the first wrote, nor what any other program did to the file.
TEST_F(EditFormTest, SaveOverAFileChangedSinceItWasReadAsksAndLosesNothing)
{
    // SAME.DCK is opened in two windows; OTHER.DCK is where Save as may put the second one's text.
    const std::string deck = dir_.file("SAME.DCK");
    const std::string other = dir_.file("OTHER.DCK");
    // Asked by the second window's Save whenever the file is not what it last read or wrote.
    const std::string question =
        deck + " has been changed since this window read or saved it.  Save it under another name?";
    struct Case {
        const char* name;
        std::function<void(TEditForm& first)> change;  // what happens to the file meanwhile
        std::string theirs;                            // the file afterwards, before the second save
        std::vector<Answer> answers;
        bool saved;
        std::string deckAfter, otherAfter;
    };
    // The first window writes the file, as another program would.
    auto firstSaves = [](TEditForm& first) {
        first.Editor->insertPlainText("A ");
        ASSERT_TRUE(first.Save());
    };
    // Changes the same file in place.
    auto appended = [&](TEditForm&) { dir_.write("SAME.DCK", "OLD\r\nMORE\r\n"); };
    // Puts new content under the deck's name by renaming another file over it.
    auto replaced = [&](TEditForm&) {
        dir_.write("NEW.TMP", "THEIRS\r\n");
        ASSERT_EQ(std::rename(dir_.file("NEW.TMP").c_str(), deck.c_str()), 0);
    };
    const Answer yes = Answer::message(mvx::ui::mrYes), no = Answer::message(mvx::ui::mrNo);
    // No and a cancelled Save as both leave the second window modified and the file as the other
    // party left it; Save as onto OTHER.DCK writes there only; Save as onto the deck itself
    // overwrites it.
    const Case cases[] = {
        {"other window saved, No", firstSaves, "A OLD\r\n", {no}, false, "A OLD\r\n", ""},
        {"other window saved, Save as cancelled", firstSaves, "A OLD\r\n",
         {yes, Answer::cancelled(DialogKind::Save)}, false, "A OLD\r\n", ""},
        {"other window saved, Save as elsewhere", firstSaves, "A OLD\r\n", {yes, Answer::file(DialogKind::Save, other)},
         true, "A OLD\r\n", "B OLD\r\n"},
        {"other window saved, Save as chooses the file itself", firstSaves, "A OLD\r\n",
         {yes, Answer::file(DialogKind::Save, deck)}, true, "B OLD\r\n", ""},
        {"appended in place", appended, "OLD\r\nMORE\r\n", {no}, false, "OLD\r\nMORE\r\n", ""},
        {"replaced by rename", replaced, "THEIRS\r\n", {no}, false, "THEIRS\r\n", ""},
    };
    for (const Case& c : cases) {
        // OTHER.DCK must start absent in every case.
        std::remove(other.c_str());
        auto first = openFile("SAME.DCK", "OLD\r\n");
        TEditForm second(host_);
        ASSERT_TRUE(second.Open(deck));
        // The file changes between the second window's read and its save.
        c.change(*first);
        ASSERT_EQ(readAll(deck), c.theirs) << c.name;
        Type(second, "B ");

        script::begin();
        for (const Answer& a : c.answers)
            script::push(a);
        // The question comes first; a Save dialog may follow it.
        EXPECT_EQ(second.Save(), c.saved) << c.name;
        ASSERT_GE(script::shown().size(), 1u) << c.name;
        EXPECT_EQ(script::shown()[0].text, question) << c.name;
        // This question offers only Yes and No.
        EXPECT_EQ(script::shown()[0].buttons, unsigned(mvx::ui::mbYes | mvx::ui::mbNo)) << c.name;
        EXPECT_EQ(readAll(deck), c.deckAfter) << c.name;
        EXPECT_EQ(readAll(other), c.otherAfter) << c.name;
        // The window is unmodified exactly when its text was written somewhere.
        EXPECT_EQ(second.Modified(), !c.saved) << c.name;
        EXPECT_EQ(second.Editor->lines(), (Lines{"B OLD"})) << c.name;

        // Once written, the file is the window's own again: the next Save
        // asks nothing.
        if (c.saved) {
            script::begin();
            Type(second, "C ");
            EXPECT_TRUE(second.Save()) << c.name;
            EXPECT_TRUE(script::shown().empty()) << c.name;
        }
        script::begin();
    }
}

// Saved again and again, or gone meanwhile (nothing there to lose), the
// file is written without a question.
TEST_F(EditFormTest, SaveOverAFileNobodyElseWroteAsksNothing)
{
    auto f = openFile("SAME.DCK", "OLD\r\n");
    // Each save finds the file as this window last wrote it, so neither asks anything.
    for (const char* typed : {"A ", "B "}) {
        Type(*f, typed);
        script::begin();
        EXPECT_TRUE(f->Save()) << typed;
        EXPECT_TRUE(script::shown().empty()) << typed;
    }
    EXPECT_EQ(readAll(dir_.file("SAME.DCK")), "A B OLD\r\n");

    // With the file removed there is nothing to lose, so the next save writes a new one silently.
    ASSERT_EQ(std::remove(dir_.file("SAME.DCK").c_str()), 0);
    Type(*f, "C ");
    script::begin();
    EXPECT_TRUE(f->Save());
    EXPECT_TRUE(script::shown().empty());
    EXPECT_EQ(readAll(dir_.file("SAME.DCK")), "A B C OLD\r\n");
}

// ---- untitled windows and Save as ------------------------------------------------

TEST_F(EditFormTest, AnUntitledWindowSavesUnderItsMadeUpNameWhenNoFileHasIt)
{
    // No file has the made-up name yet, so Save writes straight to it in the current folder set in
    // SetUp.
    TEditForm f(host_);
    Type(f, "FIRST");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(readAll(dir_.file(f.FileName())), "FIRST\r\n");
    EXPECT_FALSE(f.Modified());
    // The file is now the window's own: saving again asks nothing.
    Type(f, " AND MORE");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(readAll(dir_.file(f.FileName())), "FIRST AND MORE\r\n");
    EXPECT_TRUE(script::shown().empty());
}

TEST_F(EditFormTest, AnUntitledWindowWhoseNameIsTakenGoesToSaveAs)
{
    struct Case {
        bool upperCaseOnDisk;
        bool cancel;
    };
    // The name taken in its own case, taken in upper case, and taken with the Save dialog
    // cancelled.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        script::begin();
        TEditForm f(host_);
        const std::string taken = f.FileName();
        // A file whose name differs only in case still takes the made-up name.
        const std::string onDisk = c.upperCaseOnDisk ? UpperStr(taken) : taken;
        dir_.write(onDisk, "THEIRS\r\n");
        Type(f, "MINE");
        // NoNameCount goes into the chosen name, so each case saves to a fresh file.
        const std::string chosen = dir_.file("MINE" + std::to_string(host_.state().NoNameCount) + ".DCK");
        script::push(c.cancel ? Answer::cancelled(DialogKind::Save) : Answer::file(DialogKind::Save, chosen));

        EXPECT_EQ(f.Save(), !c.cancel);
        ASSERT_EQ(script::shown().size(), 1u);
        // The Save dialog proposes the made-up name, filter 1 and the extension DCK.
        EXPECT_EQ(script::shown()[0].kind, DialogKind::Save);
        EXPECT_EQ(script::shown()[0].fileName, taken);
        EXPECT_EQ(script::shown()[0].filterIndex, 1);
        EXPECT_EQ(script::shown()[0].defaultExt, "DCK");
        // The file that took the name is never overwritten.
        EXPECT_EQ(readAll(dir_.file(onDisk)), "THEIRS\r\n");
        // Cancelled, the window keeps its name and its edits.
        if (c.cancel) {
            EXPECT_TRUE(f.Modified());
            EXPECT_EQ(f.FileName(), taken);
        } else {
            EXPECT_EQ(readAll(chosen), "MINE\r\n");
            EXPECT_EQ(f.FileName(), chosen);
            EXPECT_EQ(f.windowTitle(), mvx::ui::captionToQt(chosen));
            EXPECT_FALSE(f.Modified());
        }
    }
}

TEST_F(EditFormTest, SaveAsFollowsTheExtensionWithTheKind)
{
    struct Case {
        const char* opened;
        int filterIndex;   // proposed in the dialog
        const char* chosen;
        int kind;
    };
    // A text window (kind 7000) changes kind by the chosen extension: .qld and .QLX give 2100,
    // .dck 1000, .for 7000. The proposed filter follows the opened file: 10 for .txt, 1 for .dck,
    // 2 for .qld, 4 for .for.
    const Case cases[] = {
        {"notes.txt", 10, "a.qld", 2100},
        {"notes.txt", 10, "a.QLX", 2100},
        {"notes.txt", 10, "a.dck", 1000},
        {"notes.txt", 10, "a.for", 7000},
        {"deck.dck", 1, "b.txt", 1000},    // only a kind-7000 window follows the chosen name
        {"model.qld", 2, "m.txt", 2100},   // the proposed .QLD name makes it an input-form file
        {"main.for", 4, "x.qld", 2100},
    };
    mvx::ui::FileDialogSpec dialog;
    // Passed to saveAs; only the dialog's proposed name and filter index are checked.
    dialog.filter = "A|*.A";
    for (const Case& c : cases) {
        script::begin();
        auto f = openFile(c.opened, "TEXT\r\n");
        script::push(Answer::file(DialogKind::Save, dir_.file(c.chosen)));
        ASSERT_TRUE(f->saveAs(dialog)) << c.opened;
        // The dialog proposes the name of the opened file.
        EXPECT_EQ(script::shown().at(0).fileName, dir_.file(c.opened));
        EXPECT_EQ(script::shown().at(0).filterIndex, c.filterIndex) << c.opened;
        EXPECT_EQ(f->Tag(), c.kind) << c.opened << " -> " << c.chosen;
        EXPECT_EQ(f->FileName(), dir_.file(c.chosen));
        EXPECT_EQ(readAll(dir_.file(c.chosen)), "TEXT\r\n");
    }
}

// ---- find and replace -----------------------------------------------------------

TEST_F(EditFormTest, FindSearchesFromTheCaretAndBeepsWhenNothingIsLeft)
{
    struct Case {
        const char* name;
        int line, col;   // caret
        const char* text;
        bool down, matchCase, wholeWord;
        std::optional<Sel> found;
    };
    // The text is "UNIT 1", "units 2" and "* UNIT 3". The search starts at the caret, so from (0,
    // 1) the UNIT at (0, 0) is behind it; case is ignored unless asked for; whole word skips
    // "units". Searching backward from (2, 8) finds (2, 2) first. Nothing is found past either
    // end.
    const Case cases[] = {
        {"forward from the start", 0, 0, "unit", true, false, false, Sel{0, 0, "UNIT"}},
        {"forward from inside a match", 0, 1, "unit", true, false, false, Sel{1, 0, "unit"}},
        {"match case", 0, 1, "UNIT", true, true, false, Sel{2, 2, "UNIT"}},
        {"whole word", 0, 1, "unit", true, false, true, Sel{2, 2, "UNIT"}},
        {"backward from the end", 2, 8, "unit", false, false, false, Sel{2, 2, "UNIT"}},
        {"backward with match case", 2, 8, "unit", false, true, false, Sel{1, 0, "unit"}},
        {"forward does not wrap", 2, 3, "unit", true, false, false, std::nullopt},
        {"backward does not wrap", 0, 3, "unit", false, false, false, std::nullopt},
        {"absent text", 0, 0, "type", true, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        script::begin();
        auto f = openFile("deck.dck", "UNIT 1\r\nunits 2\r\n* UNIT 3\r\n");
        caret(*f, c.line, c.col);
        const Sel before = selection(*f);
        f->FindDialog->setFindText(c.text);
        f->FindDialog->setDown(c.down);
        f->FindDialog->setMatchCase(c.matchCase);
        f->FindDialog->setWholeWord(c.wholeWord);
        f->FindDialog->clickFindNext();
        // A failed search leaves the selection as it was and beeps once.
        EXPECT_EQ(selection(*f), c.found.value_or(before)) << c.name;
        EXPECT_EQ(script::beeps(), c.found ? 0 : 1) << c.name;
        EXPECT_FALSE(f->Modified());
    }
}

TEST_F(EditFormTest, SearchAgainRepeatsTheLastSearchAndBothDialogsShareItsText)
{
    auto f = openFile("deck.dck", "unit unit unit\r\n");
    // Text set in the Replace dialog is also the Find dialog's find text.
    f->ReplaceDialog->setFindText("unit");
    f->ReplaceDialog->clickFindNext();
    EXPECT_EQ(selection(*f), (Sel{0, 0, "unit"}));
    EXPECT_EQ(f->FindDialog->findText(), "unit");

    // Repeats the last search forward from the match, taking the next "unit" at column 5.
    f->SearchAgain(true, false);
    EXPECT_EQ(selection(*f), (Sel{0, 5, "unit"}));
    // Turning the Find dialog's direction round makes the next repeat go backward, to column 0.
    f->FindDialog->setDown(false);
    f->SearchAgain(true, false);
    EXPECT_EQ(selection(*f), (Sel{0, 0, "unit"}));
    EXPECT_EQ(script::beeps(), 0);
}

TEST_F(EditFormTest, ReplaceGoesForwardFromTheCaret)
{
    struct Case {
        const char* name;
        const char* text;
        int col;   // caret on line 0
        const char* find;
        const char* by;
        bool all, matchCase, wholeWord;
        Lines after;
        int beeps;
    };
    // Replacing works only from the caret onward: a single replace takes the first match at or
    // after it, and replace all skips matches before it. Replacements are not searched again, so
    // "a" by "aa" gives "aa-aa". A single replace that finds nothing beeps; replace all does not.
    const Case cases[] = {
        {"one replace", "ONE two ONE", 0, "one", "1", false, false, false, {"1 two ONE"}, 0},
        {"one replace after the caret", "ONE two ONE", 1, "one", "1", false, false, false, {"ONE two 1"}, 0},
        {"replace all", "ONE two ONE\nONE", 0, "one", "1", true, false, false, {"1 two 1", "1"}, 0},
        {"replace all from the caret on", "ONE two ONE", 1, "one", "1", true, false, false, {"ONE two 1"}, 0},
        {"match case", "One one ONE", 0, "one", "1", true, true, false, {"One 1 ONE"}, 0},
        {"whole word", "unit units unit", 0, "unit", "U", true, false, true, {"U units U"}, 0},
        {"replacement holds the text", "a-a", 0, "a", "aa", true, false, false, {"aa-aa"}, 0},
        {"one replace finds nothing", "abc", 0, "x", "y", false, false, false, {"abc"}, 1},
        {"replace all finds nothing", "abc", 0, "x", "y", true, false, false, {"abc"}, 0},
    };
    for (const Case& c : cases) {
        script::begin();
        auto f = openFile("deck.dck", c.text);
        caret(*f, 0, c.col);
        f->ReplaceDialog->setFindText(c.find);
        f->ReplaceDialog->setReplaceText(c.by);
        f->ReplaceDialog->setMatchCase(c.matchCase);
        f->ReplaceDialog->setWholeWord(c.wholeWord);
        if (c.all)
            f->ReplaceDialog->clickReplaceAll();
        else
            f->ReplaceDialog->clickReplace();
        // Lines are split on the bare LF too, so "ONE two ONE\nONE" is two lines.
        EXPECT_EQ(f->Editor->lines(), c.after) << c.name;
        EXPECT_EQ(script::beeps(), c.beeps) << c.name;
    }
}

TEST_F(EditFormTest, ReplaceTakesTheMatchJustFoundAndSearchAgainRepeatsIt)
{
    auto f = openFile("deck.dck", "ONE two ONE ONE\r\n");
    f->FindDialog->setFindText("one");
    f->FindDialog->clickFindNext();
    // The second search selects the second ONE, at column 8.
    f->FindDialog->clickFindNext();
    f->ReplaceDialog->setReplaceText("1");
    // Replace acts on the match that is selected.
    f->ReplaceDialog->clickReplace();
    EXPECT_EQ(f->Editor->lines(), (Lines{"ONE two 1 ONE"}));
    // Repeats with replacing, taking the next ONE after the first replacement.
    f->SearchAgain(false, true);
    EXPECT_EQ(f->Editor->lines(), (Lines{"ONE two 1 1"}));
    // No ONE is left, so this repeat beeps.
    f->SearchAgain(false, true);
    EXPECT_EQ(script::beeps(), 1);
}

TEST_F(EditFormTest, ReplaceAllIsOneUndoStep)
{
    auto f = openFile("deck.dck", "a a\r\na\r\n");
    f->ReplaceDialog->setFindText("a");
    f->ReplaceDialog->setReplaceText("b");
    f->ReplaceDialog->clickReplaceAll();
    EXPECT_EQ(f->Editor->lines(), (Lines{"b b", "b"}));
    // One Undo takes back every replacement.
    f->Undo();
    EXPECT_EQ(f->Editor->lines(), (Lines{"a a", "a"}));
}

// ---- comment toggle -------------------------------------------------------------

TEST_F(EditFormTest, RightClickTogglesTheCommentOfTheSelectedLines)
{
    const Lines text{"A", "*\\B", "C", "D", "E"};
    struct Case {
        const char* name;
        int kind;
        Qt::MouseButton button;
        int l1, c1, l2, c2;   // selection, anchor to caret
        Lines after;
        TextPos anchor, caret;   // the selection after, over the same text
    };
    // A selection's last line counts only if the selection passes its column 0. Positions move
    // with the text: a mark put on shifts a column by 2, one taken off shifts it back but not
    // below 0, so the caret at (1, 1) on "*\B" ends at (1, 0). Text windows (7000), an empty
    // selection and the left button change nothing.
    const Case cases[] = {
        {"ends in column 1 of line 5", 1000, Qt::RightButton, 2, 0, 4, 0, {"A", "*\\B", "*\\C", "*\\D", "E"},
         {2, 2}, {4, 0}},
        {"mixed lines toggle one by one", 2100, Qt::RightButton, 0, 1, 1, 1, {"*\\A", "B", "C", "D", "E"},
         {0, 3}, {1, 0}},
        {"selected backwards", 1000, Qt::RightButton, 2, 1, 1, 2, {"A", "B", "*\\C", "D", "E"}, {2, 3}, {1, 0}},
        {"inside one line", 1000, Qt::RightButton, 3, 0, 3, 1, {"A", "*\\B", "C", "*\\D", "E"}, {3, 2}, {3, 3}},
        {"text editor", 7000, Qt::RightButton, 0, 0, 2, 1, text, {0, 0}, {2, 1}},
        {"no selection", 1000, Qt::RightButton, 2, 0, 2, 0, text, {2, 0}, {2, 0}},
        {"left button", 1000, Qt::LeftButton, 0, 0, 2, 1, text, {0, 0}, {2, 1}},
    };
    for (const Case& c : cases) {
        // The editor takes its kind from the file it is given: a deck, an
        // input-form file as text, any other text.
        TEditForm f(host_);
        // Kind 7000 comes from a .TXT name, 2100 from opening F.QLD through openQeldarSource, 1000
        // from a deck name.
        const std::string name = dir_.file(c.kind == 7000 ? "NOTES.TXT" : c.kind == 2100 ? "F.QLD" : "D.DCK");
        ASSERT_TRUE(c.kind == 2100 ? f.openQeldarSource(name) : f.Open(name));
        ASSERT_EQ(f.Tag(), c.kind) << c.name;
        // The text is replaced after opening, so every case starts from the same lines.
        f.Editor->setLines(text);
        f.Editor->selectRange(c.l1, c.c1, c.l2, c.c2);
        // The toggle must leave the clipboard untouched.
        QApplication::clipboard()->setText("kept");
        f.EditorMouseDown(c.button);
        EXPECT_EQ(f.Editor->lines(), c.after) << c.name;
        EXPECT_EQ(f.Editor->anchor(), c.anchor) << c.name;
        EXPECT_EQ(f.Editor->caret(), c.caret) << c.name;
        EXPECT_EQ(QApplication::clipboard()->text(), "kept") << c.name;
        if (c.after != text) {
            // One Undo takes the whole toggle back, with the selection.
            f.Undo();
            EXPECT_EQ(f.Editor->lines(), text) << c.name;
            EXPECT_EQ(f.Editor->anchor(), (TextPos{std::size_t(c.l1), std::size_t(c.c1)})) << c.name;
            EXPECT_EQ(f.Editor->caret(), (TextPos{std::size_t(c.l2), std::size_t(c.c2)})) << c.name;
        }
    }
}

TEST_F(EditFormTest, TheToggleTakesOffOneMarkInColumnOneOrPutsOneOn)
{
    struct Case {
        const char* line;
        const char* toggled;
    };
    // Only a leading "*\" counts and only one comes off; any other line, even one starting "*" or
    // " *\", gets one put in front.
    const Case cases[] = {
        {"UNIT 1 TYPE 2", "*\\UNIT 1 TYPE 2"},
        {"*\\UNIT 1 TYPE 2", "UNIT 1 TYPE 2"},
        {"*\\*\\X", "*\\X"},           // only one mark comes off
        {"*X", "*\\*X"},               // a plain comment is not the mark
        {" *\\X", "*\\ *\\X"},         // the mark counts only in column 1
        {"", "*\\"},
        {"*\\", ""},
    };
    for (const Case& c : cases) {
        TEditForm f(host_);
        // The toggle works only in deck and input-form windows, so the kind is checked first.
        ASSERT_EQ(f.Tag(), wkDeckEditor); // a new window edits a deck
        f.Editor->setLines({c.line, "X"});
        // Ends in column 1 of the second line: only the first toggles.
        f.Editor->selectRange(0, 0, 1, 0);
        f.EditorMouseDown(Qt::RightButton);
        EXPECT_EQ(f.Editor->lines(), (Lines{c.toggled, "X"})) << c.line;
    }
}

TEST_F(EditFormTest, ARightButtonPressInTheEditorReachesTheToggle)
{
    auto f = openFile("deck.dck", "UNIT 1\r\nUNIT 2\r\n");
    f->resize(400, 300);
    f->Editor->selectRange(0, 0, 1, 3);
    const QPointF at(10, 10);
    // A real right-button press on the viewport, to show the widget's event reaches the toggle and
    // not only a direct call.
    QMouseEvent press(QEvent::MouseButtonPress, at, f->Editor->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(f->Editor->viewport(), &press);
    EXPECT_EQ(f->Editor->lines(), (Lines{"*\\UNIT 1", "*\\UNIT 2"}));
    // Both lines toggled; the anchor moved from (0, 0) to (0, 2) and the caret from (1, 3) to (1,
    // 5), so the selection covers the same text.
    EXPECT_EQ(f->Editor->selectedText(), "UNIT 1\n*\\UNI");
    EXPECT_TRUE(f->Modified());
}

// ---- edit commands and the editor control ------------------------------------------

TEST_F(EditFormTest, ClearRemovesTheWholeTextAndUndoBringsItBack)
{
    auto f = openFile("deck.dck", "A\r\nB\r\n");
    // Clear empties the whole text as one undoable change.
    f->Clear();
    EXPECT_EQ(f->Editor->lineCount(), 0);
    EXPECT_TRUE(f->Modified());
    EXPECT_TRUE(f->canUndo());
    f->Undo();
    EXPECT_EQ(f->Editor->lines(), (Lines{"A", "B"}));
}

TEST_F(EditFormTest, UndoBackToTheSavedTextLeavesTheWindowModified)
{
    // The flag is set by every change, undo included, and cleared only by
    // Open and Save.
    auto f = openFile("deck.dck", "A\r\n");
    caret(*f, 0, 1);
    Type(*f, "B");
    f->Undo();
    EXPECT_EQ(f->Editor->lines(), (Lines{"A"}));
    EXPECT_TRUE(f->Modified());
    // Redo and a second Undo still leave the flag set.
    f->Editor->redo();
    f->Undo();
    EXPECT_TRUE(f->Modified());
    ASSERT_TRUE(f->Save());
    EXPECT_FALSE(f->Modified());
}

TEST_F(EditFormTest, ClipboardCommands)
{
    auto f = openFile("deck.dck", "ABC\r\n");
    // Selects the B.
    f->Editor->selectRange(0, 1, 0, 2);
    f->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "B");
    f->Cut();
    EXPECT_EQ(f->Editor->lines(), (Lines{"AC"}));
    // After Cut the line is "AC"; the caret at its end pastes B there.
    caret(*f, 0, 2);
    f->Paste();
    EXPECT_EQ(f->Editor->lines(), (Lines{"ACB"}));
}

TEST_F(EditFormTest, InsertKeyTogglesOverwriteAndTabIsText)
{
    auto f = openFile("deck.dck", "ABC\r\n");
    // Sends the key straight to the editor, with the text it would type.
    auto key = [&](int k, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(f->Editor, &press);
    };
    key(Qt::Key_Insert);
    EXPECT_TRUE(f->Editor->overwriteMode());
    // Overwrite mode shows a caret wider than one pixel.
    EXPECT_GT(f->Editor->cursorWidth(), 1);   // block caret
    // In overwrite mode X replaces the A at the caret instead of pushing it right.
    key(Qt::Key_X, "X");
    EXPECT_EQ(f->Editor->lines(), (Lines{"XBC"}));
    key(Qt::Key_Insert);
    EXPECT_FALSE(f->Editor->overwriteMode());
    // Tab inserts a tab character rather than moving the focus.
    key(Qt::Key_Tab, "\t");
    EXPECT_EQ(f->Editor->lines(), (Lines{"X\tBC"}));
}

TEST_F(EditFormTest, TheSelectionLooksTheSameWithoutTheFocus)
{
    TEditForm f(host_);
    const QPalette& p = f.Editor->palette();
    // Inactive and active highlight colours match, so the selection stays visible after the focus
    // leaves.
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), p.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::HighlightedText),
              p.color(QPalette::Active, QPalette::HighlightedText));
}

// ---- printing -------------------------------------------------------------------

TEST_F(EditFormTest, PrintAdvancesOneLineHeightPerLineAndBreaksPages)
{
    // A real PDF writer in the temp folder, on which the job starts.
    QPdfWriter writer(QString::fromStdString(dir_.file("out.pdf")));
    auto job = std::make_unique<Printu::TPrintJob>(writer);
    ASSERT_TRUE(job->started());
    auto f = openFile("deck.dck", "UNIT\t1\r\n\r\nEND\r\n");
    const int y0 = job->state().CurrentY;
    f->Print(*job);
    // Three lines, the empty one included, each advance one line height.
    EXPECT_EQ(job->state().CurrentY, y0 + 3 * job->state().PrintLineHeight);
    EXPECT_EQ(job->canvas()->font().family(), "MS LineDraw");
    EXPECT_EQ(job->state().Page, 1);

    // Lines that fit between the top and bottom margins of one page.
    const int perPage = (job->pageHeight() - 2 * job->state().PageMargin) / job->state().PrintLineHeight;
    auto many = std::make_unique<TEditForm>(host_);
    // Three pages' worth of lines after the first window's three, so at least page 3 is reached.
    many->Editor->setLines(Lines(std::size_t(perPage) * 3, "LINE"));
    many->Print(*job);
    EXPECT_GE(job->state().Page, 3);
    // A page break comes before a line would pass the bottom margin.
    EXPECT_LE(job->state().CurrentY, job->pageHeight() - job->state().PageMargin);
    // Ends the job while the writer is still alive.
    job.reset();
}

TEST_F(EditFormTest, PrintInAJobThatDidNotStartDoesNothing)
{
    auto f = openFile("deck.dck", "A\r\n");
    QPdfWriter writer(QString::fromStdString(dir_.file("out.pdf")));
    // A painter already active on the writer keeps the job from starting.
    QPainter other(&writer);   // the device is taken: the job cannot start
    Printu::TPrintJob job(writer);
    ASSERT_FALSE(job.started());
    const int y0 = job.state().CurrentY;
    f->Print(job);
    // Print in a job that did not start leaves the position unchanged.
    EXPECT_EQ(job.state().CurrentY, y0);
}

} // namespace
