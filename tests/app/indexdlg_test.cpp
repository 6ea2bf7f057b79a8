// The project index dialog, through the real main window and its file
// dispatch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <ostream>

#include "app/mainwindow.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/help.h"
#include "platform/ui/texteditor.h"
#include "shell/editform.h"
#include "shell/helpviewer.h"
#include "shell/indexdlg.h"
#include "shell/lib1.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;

namespace {

// Rows of theList in the order the entries are written in Set.idx by SetUp: Pump loop, Sketch,
// Gone and Nothing.
constexpr int PumpRow = 0, SketchRow = 1, GoneRow = 2, EmptyRow = 3;

// Each test writes one project folder holding decks, pictures, help texts and an index, and runs
// dlg_ modally over the main window w_ that ShellWindowTest sets up.
class IndexDlgTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        // The main window makes the program directory current, so names of
        // the index can only be found through the index's own folder.
        ShellWindowTest::SetUp();

        // The Pump entry names this deck as PUMP.DCK and its picture as pics\pump.bmp, so the
        // tests that expect OK enabled and a picture shown rely on the lookup ignoring case and
        // taking a backslash as a separator.
        data_.write("Projects/Set One/Pump.Dck", "* pump deck\r\nEND\r\n");
        data_.write("Projects/Set One/pics/pump.bmp", TinyBmp());
        data_.write("Projects/Set One/pump.txt", "A sentence.\r\nsecond\r\n\r\n  indented\r\n");
        data_.write("Projects/Set One/sketch.dck", "* sketch\r\nEND\r\n");
        // Named as Sketch's picture; ChoosingAnEntry expects no pixmap from it, so a picture that
        // cannot be loaded leaves Image1 empty.
        data_.write("Projects/Set One/damaged.bmp", "BM\x10\x00");
        // Three title lines, then a line per entry name followed by a line of its deck, picture
        // and help, split by commas or spaces. Gone names a deck never written, Sketch's
        // nohelp.txt does not exist, and Nothing has an empty file line.
        data_.write("Projects/Set One/Set.idx",
                    "Demo projects\r\nsecond title\r\nthird title\r\n"
                    "Pump loop\r\n  PUMP.DCK,pics\\pump.bmp,pump.txt\r\n"
                    "Sketch\r\nsketch.dck damaged.bmp nohelp.txt\r\n"
                    "Gone\r\ngone.dck\r\n"
                    "Nothing\r\n\r\n");
        // The index path is upper-cased, so the dialog can only reach the real folder through the
        // file layer's resolution, as the comment at the top of SetUp says.
        index_ = UpperStr(data_.file("Projects/Set One/Set.idx"));
    }

    // Shows the dialog on `index`; `act` runs on the live dialog, which
    // then closes with Cancel unless it closed itself.  `showing` answers
    // what the dialog asks as it is shown.
    int Run(const std::string& index, std::function<void(TIndexDlg&)> act, std::vector<Answer> showing = {})
    {
        // Answers are used in the order pushed: the modal answer runs `act` once the dialog is
        // shown, and the `showing` answers follow it, which is why the dialog is shown()[0] and
        // its messages come after it.
        dlg_.IndexFile = index;
        // execModal is given dlg_, so the QDialog the answer receives is the TIndexDlg and the
        // cast is sound.
        script::push(Answer::modal("", [act](QDialog& d) { act(static_cast<TIndexDlg&>(d)); }));
        for (Answer& a : showing)
            script::push(std::move(a));
        // The result is QDialog::Accepted or QDialog::Rejected, which the tests compare to tell an
        // open from the script's Cancel.
        return mvx::ui::execModal(dlg_);
    }

    static void doubleClick(TIndexDlg& d, int row)
    {
        // The row is made current first, so the OK and Help state matches the item before any
        // mouse event arrives.
        d.theList->setCurrentRow(row);
        // Item rectangles are in viewport coordinates, so the events go to the viewport and not to
        // the list itself.
        const QRect r = d.theList->visualItemRect(d.theList->item(row));
        // The view opens an item only when the press before was on it, as
        // in a real double-click.
        QWidget* vp = d.theList->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(vp, Qt::LeftButton, {}, r.center());
        // The release ends the press the double-click began, as a real mouse would.
        QTest::mouseRelease(vp, Qt::LeftButton, {}, r.center());
    }

    std::string index_;
    // Built against w_ for every test. Run sets its IndexFile and then shows it.
    TIndexDlg dlg_{w_, &w_};
};

} // namespace

TEST_F(IndexDlgTest, ShowsTitlesAndEntriesWithNothingChosen)
{
    Run(index_, [](TIndexDlg& d) {
        // Activation may still be on its way; the state must not change by it.
        QApplication::processEvents();
        // The three title lines of the index go to the three labels in order.
        EXPECT_EQ(d.Label1->text(), "Demo projects");
        EXPECT_EQ(d.Label2->text(), "second title");
        EXPECT_EQ(d.Label3->text(), "third title");
        ASSERT_EQ(d.theList->count(), 4);
        EXPECT_EQ(d.theList->item(PumpRow)->text(), "Pump loop");
        EXPECT_EQ(d.theList->item(EmptyRow)->text(), "Nothing");
        // With no row current both buttons stay off, even after the pending events are processed.
        EXPECT_FALSE(d.OKBtn->isEnabled());
        EXPECT_FALSE(d.HelpBtn->isEnabled());
    });
    // The first entry the script records is the dialog itself.
    EXPECT_EQ(script::shown().front().caption, "Select Project");
}

TEST_F(IndexDlgTest, ChoosingAnEntryChecksItsFilesInTheIndexFolder)
{
    Run(index_, [](TIndexDlg& d) {
        d.theList->setCurrentRow(PumpRow);
        EXPECT_TRUE(d.OKBtn->isEnabled());
        EXPECT_TRUE(d.HelpBtn->isEnabled());
        // The picture is found through pics\pump.bmp, relative to the index's folder.
        EXPECT_FALSE(d.Image1->pixmap().isNull());

        d.theList->setCurrentRow(SketchRow);
        EXPECT_TRUE(d.OKBtn->isEnabled());
        // Sketch's help file does not exist, so Help is off while OK, which only needs the deck,
        // is on.
        EXPECT_FALSE(d.HelpBtn->isEnabled());
        EXPECT_TRUE(d.Image1->pixmap().isNull());

        // Choosing Pump first means Gone must clear the picture and buttons Pump left set, not
        // just find them already off.
        d.theList->setCurrentRow(PumpRow);
        d.theList->setCurrentRow(GoneRow);
        EXPECT_FALSE(d.OKBtn->isEnabled());
        EXPECT_FALSE(d.HelpBtn->isEnabled());
        EXPECT_TRUE(d.Image1->pixmap().isNull());
    });
}

TEST_F(IndexDlgTest, OkOpensTheProjectThroughTheDispatcher)
{
    const int result = Run(index_, [](TIndexDlg& d) {
        d.theList->setCurrentRow(PumpRow);
        d.OKBtn->click();
        // The flag is false again once the click has finished opening the deck.
        EXPECT_FALSE(d.Opening);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    const QList<TMdiChild*> decks = ofKind(wkDeckEditor);
    ASSERT_EQ(decks.size(), 1);
    // Compared after resolvePath, because the name the window keeps need not be spelled the way
    // the file system spells it.
    EXPECT_EQ(mvx::resolvePath(decks[0]->FileName()), data_.file("Projects/Set One/Pump.Dck"));
    EXPECT_EQ(static_cast<TEditForm*>(decks[0])->Editor->lines().front(), "* pump deck");
    // The main window takes the opened deck as its input file.
    EXPECT_EQ(w_.InputFileName, decks[0]->FileName());
}

// Names in an index are Windows-1252 text: "DECK\xC4.DCK" is the file the
// file system spells "DECKÄ.DCK" (UTF-8), and so are its picture and help.
TEST_F(IndexDlgTest, NamesInTheIndexAreWindows1252Text)
{
    data_.write("Projects/\xC3\x84rger/DECK\xC3\x84.DCK", "* umlaut deck\r\nEND\r\n");
    data_.write("Projects/\xC3\x84rger/BILD\xC3\x84.BMP", TinyBmp());
    data_.write("Projects/\xC3\x84rger/HILFE\xC3\x84.TXT", "Help text.\r\n");
    const std::string index = data_.write("Projects/\xC3\x84rger/SET.IDX",
                                          "Titles\r\n\r\n\r\n"
                                          "Deck \xC4\r\nDECK\xC4.DCK BILD\xC4.BMP HILFE\xC4.TXT\r\n");
    const int result = Run(index, [](TIndexDlg& d) {
        ASSERT_EQ(d.theList->count(), 1);
        // The entry name is decoded from Windows-1252 into the list's Unicode text.
        EXPECT_EQ(d.theList->item(0)->text(), QString::fromUtf8("Deck \xC3\x84"));
        d.theList->setCurrentRow(0);
        EXPECT_TRUE(d.OKBtn->isEnabled());
        EXPECT_TRUE(d.HelpBtn->isEnabled());
        EXPECT_FALSE(d.Image1->pixmap().isNull());
        d.OKBtn->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    const QList<TMdiChild*> decks = ofKind(wkDeckEditor);
    ASSERT_EQ(decks.size(), 1);
    EXPECT_EQ(mvx::resolvePath(decks[0]->FileName()), data_.file("Projects/\xC3\x84rger/DECK\xC3\x84.DCK"));
    EXPECT_EQ(static_cast<TEditForm*>(decks[0])->Editor->lines().front(), "* umlaut deck");
}

TEST_F(IndexDlgTest, DoubleClickOpensTheProject)
{
    const int result = Run(index_, [](TIndexDlg& d) { doubleClick(d, SketchRow); });
    EXPECT_EQ(result, QDialog::Accepted);
    const QList<TMdiChild*> decks = ofKind(wkDeckEditor);
    ASSERT_EQ(decks.size(), 1);
    EXPECT_EQ(mvx::resolvePath(decks[0]->FileName()), data_.file("Projects/Set One/sketch.dck"));
}

TEST_F(IndexDlgTest, OkOnAProjectGoneMeanwhileKeepsTheDialogOpen)
{
    const std::string sketch = data_.file("Projects/Set One/sketch.dck");
    const int result = Run(index_, [&](TIndexDlg& d) {
        d.theList->setCurrentRow(SketchRow);
        ASSERT_TRUE(d.OKBtn->isEnabled());
        // The deck is removed after OK was enabled, so the check on click has to find the file
        // again and cannot rely on the state set at selection.
        ASSERT_TRUE(mvx::removeFile(sketch));
        script::push(Answer::message(mvx::ui::mrOk));
        d.OKBtn->click();
        EXPECT_TRUE(d.isVisible());
        // The scripted mrOk answers this message; the one beep is checked after Run.
        EXPECT_EQ(script::shown().back().text, "File " + sketch + " was not found");
    });
    EXPECT_EQ(result, QDialog::Rejected);   // closed by the script's Cancel
    EXPECT_EQ(script::beeps(), 1);
    EXPECT_TRUE(ofKind(wkDeckEditor).isEmpty());
}

// Unlike OK, a double-click on a deck that does not exist reports it and then closes the dialog as
// Accepted.
TEST_F(IndexDlgTest, DoubleClickOnAMissingProjectReportsAndCloses)
{
    const int result = Run(index_, [](TIndexDlg& d) {
        script::push(Answer::message(mvx::ui::mrOk));
        doubleClick(d, GoneRow);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(script::shown().back().text, "File " + data_.file("Projects/Set One/gone.dck") + " was not found");
    EXPECT_TRUE(ofKind(wkDeckEditor).isEmpty());
}

TEST_F(IndexDlgTest, NothingChosenDoesNothing)
{
    // No message is scripted: one shown would fail the test.
    Run(index_, [](TIndexDlg& d) {
        // Called directly with no row current, and without the button being enabled, to show that
        // the slots themselves refuse to act.
        d.OKBtnClick();
        d.theListDblClick();
        EXPECT_TRUE(d.isVisible());
        // An entry that names no project is nothing chosen too.
        doubleClick(d, EmptyRow);
        // The empty file line leaves OK off after the double-click, and calling the slot directly
        // still opens nothing.
        d.OKBtnClick();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.OKBtn->isEnabled());
    });
    EXPECT_TRUE(w_.mdiChildren().isEmpty());
}

TEST_F(IndexDlgTest, UnreadableIndexIsReportedOnce)
{
    // An index that was never written, upper-cased like the one SetUp uses.
    const std::string missing = UpperStr(data_.file("Projects/none.idx"));
    Run(
        missing,
        [](TIndexDlg& d) {
            // Active again after the message: not asked a second time.
            d.FormActivate();
            EXPECT_EQ(d.theList->count(), 0);
            EXPECT_FALSE(d.OKBtn->isEnabled());
            d.OKBtnClick();
            EXPECT_TRUE(d.isVisible());
        },
        {Answer::message(mvx::ui::mrOk)});
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].text, "The index file " + missing + " could not be read.");
    // The failure is shown as an error message, not just as text.
    EXPECT_EQ(script::shown()[1].msgType, int(mvx::ui::MsgType::Error));
}

TEST_F(IndexDlgTest, HelpShowsTheReflowedTextAndTheDialogRefills)
{
    std::string memo;
    Run(index_, [&](TIndexDlg& d) {
        d.theList->setCurrentRow(PumpRow);
        // The help viewer opens modally from the Help click; this answer copies its memo before
        // the viewer closes with "OK".
        script::push(Answer::modal("OK", [&](QDialog& v) {
            memo = static_cast<TAddHelpDlg&>(v).HelpMemo->toPlainText().toStdString();
        }));
        // The click returns only after the viewer has closed, so the checks below see the dialog
        // as it was after being activated again.
        d.HelpBtn->click();
        // Active again after the viewer: filled anew, nothing chosen.
        EXPECT_EQ(d.theList->count(), 4);
        EXPECT_TRUE(d.theList->selectedItems().isEmpty());
        EXPECT_FALSE(d.OKBtn->isEnabled());
    });
    // The viewer's caption adds the entry name to "Help for".
    EXPECT_EQ(script::shown()[1].caption, "Help for Pump loop");
    // In the expected reflow, the line end after "A sentence." becomes two spaces and the one
    // after "second" a single space. The empty line and the indented line after it are set apart
    // by three newlines, and "indented" keeps its two leading spaces and gains a trailing space.
    EXPECT_EQ(memo, "A sentence.  second \n\n\n  indented ");
}
