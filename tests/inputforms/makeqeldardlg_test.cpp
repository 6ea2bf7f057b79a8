// The builder's dialog on the example deck and on small decks: its rows,
// selections, All and None, fixed inputs, the save question and the file it
// writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QTest>

#include "inputforms/makeqeldardlg.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogscript.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/support/distdir.h"
#include "tests/support/shellhost.h"
#include "tests/support/tempdir.h"

using namespace mvx::ui::script;

namespace {

// The program directory of the build, read once for the whole file. The example deck and the
// information files come from it in every test that doesn't write its own.
const std::string Dist = distDir();

// Each test builds a TMakeQELDARDlg on the host's shell state, and writes its decks and forms into
// the fixture's temporary directory.
class BuilderDialog : public ::testing::Test {
protected:
    // Holds the shell state that each dialog is built on. Tests change its paths and setup options
    // before they build a dialog.
    TTestShellHost host_;
    void SetUp() override
    {
        // The MORVEX directory is the program directory.
        host_.state().ProgramDir = Dist;
    }

    // Renders a list as the tests compare it: each row's text, with "+" in front when the row is
    // selected. A parameter or input row has its own first character, a blank when it can be
    // chosen and "*" when it is fixed. So "+ Interval between rows" is a selected editable row and
    // "*Printed variable" is a fixed one.
    std::vector<std::string> Rows(QListWidget* box)
    {
        std::vector<std::string> r;
        for (int i = 0; i < box->count(); ++i)
            r.push_back((box->item(i)->isSelected() ? "+" : "") + box->item(i)->text().toStdString());
        return r;
    }

    // Temporary directory for each test. write() creates a file and returns its full path; file()
    // gives the path of a name inside the directory without creating it.
    TempDir dir_;
};

// A printer whose first input is unconnected with a number, so it can be
// chosen, and whose second is connected to a unit's output.
const char* const SmallDeck = "UNIT 1 TYPE 1 TANK\r\nINPUTS 1\r\n0,0\r\n1\r\nDERIVATIVES 1\r\n0\r\n"
                              "UNIT 2 TYPE 2\r\nPARAMETERS 2\r\n1 LU\r\nINPUTS 2\r\n0,0 1,1\r\n5 0\r\n"
                              "SIMULATION 0 1 1\r\nEND\r\n";

// Reads the example deck's three units with the program directory's information files. After
// MakeDeck the first unit is current, which is why only its row carries "+".
TEST_F(BuilderDialog, ExampleDeckRows)
{
    TMakeQELDARDlg dlg(host_.state());
    // MakeDeck returns false when the deck can't be read. It still returns true when information
    // files fail, as the last test of this group shows.
    ASSERT_TRUE(dlg.MakeDeck(Dist + "/examples/EXAMPLE.DCK"));
    EXPECT_EQ(Rows(dlg.UnitBox),
              (std::vector<std::string>{"+UNIT 1 TYPE 1 TANK", "UNIT 2 TYPE 2 PRINTER", "UNIT 3 TYPE 3 PLOT"}));
    // The tank has no parameters, and its one input is fixed in this deck.
    EXPECT_TRUE(Rows(dlg.ParBox).empty());
    EXPECT_EQ(Rows(dlg.InpBox), std::vector<std::string>{"*Rate of change of the state, per hour"});
    // Making another unit current fills the parameter and input lists again with that unit's rows.
    dlg.UnitBox->setCurrentRow(1);
    // The printer writes to an ASSIGN file: that section of its file.
    EXPECT_EQ(Rows(dlg.ParBox),
              (std::vector<std::string>{" Interval between rows", " Logical unit of an ASSIGN statement"}));
    // All three of the printer's inputs are fixed in the example deck, so none of them can be
    // chosen.
    EXPECT_EQ(Rows(dlg.InpBox), std::vector<std::string>(3, "*Printed variable"));
    // The plot unit, type 3, describes its second parameter differently from the printer.
    dlg.UnitBox->setCurrentRow(2);
    EXPECT_EQ(Rows(dlg.ParBox)[1], " Logical unit, 0 for the deck's .PLT file");
}

TEST_F(BuilderDialog, SelectionsAllNoneAndFixedRows)
{
    // The small deck is written into the temporary directory; the returned string is its full
    // path.
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    TMakeQELDARDlg dlg(host_.state());
    ASSERT_TRUE(dlg.MakeDeck(deck));
    // The dialog is shown so that setting the focus and the mouse click below act on visible
    // widgets.
    dlg.show();
    // Row 1 is the printer, UNIT 2 of the small deck.
    dlg.UnitBox->setCurrentRow(1);
    // A parameter named by a constant is fixed.
    EXPECT_EQ(Rows(dlg.ParBox), (std::vector<std::string>{" Interval between rows", "*Logical unit, 0 for the deck's .OUT file"}));
    // All before any list was entered: the editable parameters.
    dlg.AllClick();
    // No list has been entered yet, so All acts on the parameters. It selects the editable
    // interval and leaves the fixed logical unit alone.
    EXPECT_EQ(Rows(dlg.ParBox)[0], "+ Interval between rows");
    EXPECT_EQ(Rows(dlg.ParBox)[1], "*Logical unit, 0 for the deck's .OUT file");
    // That All does not touch the inputs. The second input is fixed because it is connected to
    // 1,1.
    EXPECT_EQ(Rows(dlg.InpBox), (std::vector<std::string>{" Printed variable", "*Printed variable"}));
    // All after entering the inputs: the editable inputs.
    dlg.InpBox->setFocus();
    // Processes pending events so that the focus change reaches the dialog, which keeps track of
    // the list entered last.
    QCoreApplication::processEvents();
    // This All selects only the editable first input. The fixed second row stays unselected.
    dlg.AllClick();
    EXPECT_EQ(Rows(dlg.InpBox), (std::vector<std::string>{"+ Printed variable", "*Printed variable"}));
    // A click on a fixed input beeps and leaves it unselected.
    const int beeps = mvx::ui::script::beeps();
    // A left click at the centre of the fixed row, in the viewport coordinates that visualItemRect
    // gives.
    QTest::mouseClick(dlg.InpBox->viewport(), Qt::LeftButton, {}, dlg.InpBox->visualItemRect(dlg.InpBox->item(1)).center());
    EXPECT_EQ(mvx::ui::script::beeps(), beeps + 1);
    EXPECT_FALSE(dlg.InpBox->item(1)->isSelected());

    // The choice survives going to another unit and back.
    dlg.UnitBox->setCurrentRow(0);
    // The tank's input is unconnected in this deck, so its row is editable here. It was never
    // chosen.
    EXPECT_EQ(Rows(dlg.InpBox), std::vector<std::string>{" Rate of change of the state, per hour"});
    // Back on the printer, its parameter choice and input choice return, so the dialog keeps the
    // choices of each unit.
    dlg.UnitBox->setCurrentRow(1);
    EXPECT_EQ(Rows(dlg.ParBox)[0], "+ Interval between rows");
    EXPECT_EQ(Rows(dlg.InpBox)[0], "+ Printed variable");
    // None acts on the list entered last, the inputs. The parameter choice stays.
    dlg.NoneClick();
    EXPECT_EQ(Rows(dlg.InpBox)[0], " Printed variable");
    EXPECT_EQ(Rows(dlg.ParBox)[0], "+ Interval between rows");
}

TEST_F(BuilderDialog, OkWritesTheChosenFields)
{
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    TMakeQELDARDlg dlg(host_.state());
    // DeckFileName decides the name that the Save dialog proposes: SMALL.QLD, next to the deck.
    dlg.DeckFileName = deck;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    dlg.show();
    dlg.UnitBox->setCurrentRow(1);
    // Chooses the printer's interval parameter and its first input, whose initial value is 5.
    dlg.ParBox->item(0)->setSelected(true);
    dlg.InpBox->item(0)->setSelected(true);
    // With the header and the simulation card off, the form holds only the deck's lines and the
    // two fields.
    dlg.Header->setChecked(false);
    dlg.Simulationcard->setChecked(false);
    const std::string form = dir_.file("OUT.QLD");
    // The scripted Save dialog answers with OUT.QLD, so the proposed name and the file written are
    // different.
    push(Answer::file(DialogKind::Save, form));
    dlg.OKBtnClick();
    // Only the Save dialog appears. Its record keeps the proposed name and the filter.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].fileName, dir_.file("SMALL.QLD"));
    // The filter goes to the dialog as a description and a pattern separated by "|". A later test
    // shows the real dialog displaying it as "QELDAR File (*.QLD)".
    EXPECT_EQ(shown()[0].filter, "QELDAR File|*.QLD");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // After OK the dialog's model no longer holds the deck's units.
    EXPECT_TRUE(dlg.model.UnitList.empty());
    const std::string text = readAll(form);
    // The chosen parameter becomes a constant named INTERVAL with the deck's value 1, followed by
    // its descriptor line.
    EXPECT_NE(text.find("CONSTANTS  1\r\nINTERVAL=1\r\n*|Interval between rows"), std::string::npos) << text;
    // The chosen input was unconnected with initial value 5, so it becomes the constant PRINTED=5.
    EXPECT_NE(text.find("CONSTANTS  1\r\nPRINTED=5\r\n"), std::string::npos) << text;
    // In the unit's own lines, each constant takes the place of what it replaces. The first
    // parameter 1 becomes INTERVAL and LU stays. The input connection 0,0 becomes PRINTED and 1,1
    // stays. The initial-value line is copied as "5 0".
    EXPECT_NE(text.find("PARAMETERS  2\r\nINTERVAL LU \r\nINPUTS  2\r\nPRINTED 1,1 \r\n5 0 \r\n"), std::string::npos)
        << text;
}

// Space toggles the focused row only (no type-ahead to a row that begins
// with a blank); long rows are cut, never scrolled sideways.
// Decks as the kernel reads them: words separated by tabs, and a unit's
// connections and initial values on its INPUTS line, are described.
TEST_F(BuilderDialog, DecksAsTheKernelReadsThem)
{
    // Each case is a deck plus the rows expected for its last unit. The kernel's spellings must
    // give the same rows as the usual layout; in the tabs case the printer's value line even
    // begins with a tab.
    struct {
        const char* name;
        const char* deck;
        std::vector<std::string> units, params, inputs;
    } cases[] = {
        {"tabs", "UNIT\t1\tTYPE\t2\tPRINTER\r\nPARAMETERS\t2\r\n0.5\t0\r\nINPUTS\t2\r\n0,0\t1,1\r\n\t7\t0\r\n"
                 "SIMULATION\t0\t1\t1\r\nEND\r\n",
         {"+UNIT 1 TYPE 2 PRINTER"},
         {" Interval between rows", " Logical unit, 0 for the deck's .OUT file"},
         {" Printed variable", "*Printed variable"}},
        {"one line", "UNIT 1 TYPE 1\r\nINPUTS 1 0,0 7\r\nDERIVATIVES 1 0\r\nUNIT 2 TYPE 2\r\nPARAMETERS 2 1 0\r\n"
                     "INPUTS 3 0,0 0,0 1,1 4 5 0\r\nSIMULATION 0 1 1\r\nEND\r\n",
         {"UNIT 1 TYPE 1", "+UNIT 2 TYPE 2"},
         {" Interval between rows", " Logical unit, 0 for the deck's .OUT file"},
         {" Printed variable", " Printed variable", "*Printed variable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes DECK.DCK again, over the previous case's deck.
        const std::string deck = dir_.write("DECK.DCK", c.deck);
        TMakeQELDARDlg dlg(host_.state());
        ASSERT_TRUE(dlg.MakeDeck(deck));
        // Neither spelling produces a message.
        EXPECT_TRUE(shown().empty());
        // The last unit becomes current. In the one-line case that is the printer, whose INPUTS 3
        // line holds the connections 0,0 0,0 1,1 and then the initial values 4 5 0. The two
        // unconnected inputs are editable and the third, which is connected, is fixed.
        dlg.UnitBox->setCurrentRow(dlg.UnitBox->count() - 1);
        EXPECT_EQ(Rows(dlg.UnitBox), c.units);
        EXPECT_EQ(Rows(dlg.ParBox), c.params);
        EXPECT_EQ(Rows(dlg.InpBox), c.inputs);
    }
}

// A name of a component-information file that no constant can be made
// from refuses the file: the unit is without data.
TEST_F(BuilderDialog, NameThatNoConstantCanTake)
{
    // Information files are now looked for in this directory's INFO folder, as the file paths in
    // the messages of this group's last test show.
    host_.state().SetupPaths.ToolDirs[0] = dir_.path();
    // A type-2 information file in which the first parameter is named INTERVAL and the second is
    // named only by characters that no constant name can be made of.
    dir_.write("INFO/TYPE2.INF", "TYPE 2\r\nh\r\nINTERVAL\r\nInterval\r\nnone 0 9\r\n%%\r\nUnit\r\nnone 0 9\r\n");
    const std::string deck = dir_.write("P.DCK", "UNIT 1 TYPE 2\r\nPARAMETERS 2\r\n1 0\r\nEND\r\n");
    // One OK, for the one message that the build shows.
    push(Answer::message(mvx::ui::mrOk));
    TMakeQELDARDlg dlg(host_.state());
    // The build still succeeds; only the unit loses its data.
    ASSERT_TRUE(dlg.MakeDeck(deck));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "Parameter 2 for type 2 isn't defined correctly");
    // Instead of its type, the unit's row says that it has no data.
    EXPECT_EQ(Rows(dlg.UnitBox), std::vector<std::string>{"+UNIT 1 - NO DATA AVAILABLE"});
}

// A form built over a file keeps the old one as the form window's Save
// does, <name>.BAK, but never over the deck it is built from.
TEST_F(BuilderDialog, BuildingOverAFileKeepsItsBackup)
{
    struct {
        const char* deckName;
        const char* backup;
    } cases[] = {{"SMALL.DCK", "OUT.BAK"}, {"OUT.BAK", "OUT.QLD.BAK"}};
    // Each case gives the deck's name and the place where the old OUT.QLD is expected to be kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deckName);
        // A new directory for each case, so that a backup left by the first case can't satisfy the
        // second.
        TempDir dir;
        // In the second case the deck itself is OUT.BAK, which is the usual backup name of
        // OUT.QLD. The backup then goes to OUT.QLD.BAK and the deck is not overwritten.
        const std::string deck = dir.write(c.deckName, SmallDeck);
        const std::string form = dir.write("OUT.QLD", "*QELDAR\r\n* the old form\r\nEND\r\n");
        // Restarts the dialog script, so the dialogs and answers of one case don't carry over into
        // the next.
        mvx::ui::script::begin();
        TMakeQELDARDlg dlg(host_.state());
        dlg.DeckFileName = deck;
        ASSERT_TRUE(dlg.MakeDeck(deck));
        push(Answer::file(DialogKind::Save, form));
        dlg.OKBtnClick();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The backup holds the old form's text exactly.
        EXPECT_EQ(readAll(dir.file(c.backup)), "*QELDAR\r\n* the old form\r\nEND\r\n");
        // In both cases the deck is unchanged.
        EXPECT_EQ(readAll(deck), SmallDeck);
        // The new form was written over the old one.
        EXPECT_NE(readAll(form).find("UNIT 2 TYPE 2"), std::string::npos);
    }
    // A backup that cannot be written stops the build: the old form stays,
    // and the dialog stays open for another name.
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    const std::string form = dir_.write("OUT.QLD", "old");
    // A folder with the backup's name makes writing the backup fail.
    dir_.mkdir("OUT.BAK");
    TMakeQELDARDlg dlg(host_.state());
    dlg.DeckFileName = deck;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    mvx::ui::script::begin();
    push(Answer::file(DialogKind::Save, form));
    // OK for the message that follows the Save dialog.
    push(Answer::message(mvx::ui::mrOk));
    dlg.OKBtnClick();
    // The Save dialog, then the message.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].text,
              "The backup " + dir_.file("OUT.BAK") + " of " + form + " could not be written (" + dir_.file("OUT.BAK") +
                  " is a folder, not a regular file); " + form + " is left as it was.");
    // The old form's text is still there as it was.
    EXPECT_EQ(readAll(form), "old");
    // The dialog is not accepted, so it stays open for another try.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(BuilderDialog, KeyboardAndLongRows)
{
    // Both inputs are unconnected (0,0 0,0) and both parameters are plain numbers, so no row in
    // either list is fixed.
    const std::string deck = dir_.write(
        "TWO.DCK", "UNIT 2 TYPE 2\r\nPARAMETERS 2\r\n1 0\r\nINPUTS 2\r\n0,0 0,0\r\n1 2\r\nSIMULATION 0 1 1\r\nEND\r\n");
    TMakeQELDARDlg dlg(host_.state());
    ASSERT_TRUE(dlg.MakeDeck(deck));
    dlg.show();
    // Waits until the window is on screen, so that key events and scroll-bar ranges belong to a
    // laid-out window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    for (QListWidget* box : {dlg.ParBox, dlg.InpBox}) {
        ASSERT_EQ(box->count(), 2);
        box->setFocus();
        // Makes row 0 current without selecting it, so that any selection comes from the key
        // alone.
        box->setCurrentItem(box->item(0), QItemSelectionModel::NoUpdate);
        // Space selects row 0 only; row 1 stays unselected.
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(Rows(box), (std::vector<std::string>{"+" + box->item(0)->text().toStdString(),
                                                        box->item(1)->text().toStdString()}));
    }
    for (QListWidget* box : {dlg.UnitBox, dlg.ParBox, dlg.InpBox}) {
        // A 200-character row. Scrolling to it must leave the horizontal scroll bar with no range,
        // which means the row is cut and the list is not widened.
        box->item(0)->setText(QString(200, 'W'));
        box->scrollToItem(box->item(0));
        QApplication::processEvents();
        EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << box->objectName().toStdString();
    }
}

// The real Save dialog shows its filter as the user knows it.
TEST_F(BuilderDialog, SaveDialogShowsTheFiltersDescription)
{
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    TMakeQELDARDlg dlg(host_.state());
    dlg.DeckFileName = deck;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    // Ends the script, so that OKBtnClick opens a real QFileDialog instead of taking a scripted
    // answer.
    mvx::ui::script::end();
    QString shownFilter = "(no dialog)";
    // OKBtnClick blocks inside the file dialog's own event loop. This timer fires within that loop
    // and finds the dialog once it is the active modal widget.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // The timer is its own context object, so the connection ends when the timer is deleted.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &shownFilter] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The dialog is not shown yet: try again at the next timeout.
        if (!fd)
            return;
        // The timer stops and deletes itself from within its own slot, so the dialog is handled
        // once.
        poll->stop();
        poll->deleteLater();
        // The filter combo of Qt's own file dialog. If no such combo is found, shownFilter keeps
        // "(no dialog)" and the check below fails.
        if (auto* combo = fd->findChild<QComboBox*>("fileTypeCombo"))
            shownFilter = combo->currentText();
        // Rejecting cancels the save, which is why no SMALL.QLD exists afterwards.
        fd->reject();
    });
    poll->start();
    dlg.OKBtnClick();
    // Turns scripting back on for the tests that follow.
    mvx::ui::script::begin();
    EXPECT_EQ(shownFilter.toStdString(), "QELDAR File (*.QLD)");
    EXPECT_FALSE(mvx::isReadableFile(dir_.file("SMALL.QLD")));
}

TEST_F(BuilderDialog, CancelledSaveWritesNothing)
{
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    TMakeQELDARDlg dlg(host_.state());
    ASSERT_TRUE(dlg.MakeDeck(deck));
    // All, with no list entered, chooses the editable parameters, so the form would have something
    // to write.
    dlg.AllClick();
    push(Answer::cancelled(DialogKind::Save));
    dlg.OKBtnClick();
    // A cancelled save still ends the dialog as accepted and empties its model, but it writes no
    // file.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.model.UnitList.empty());
    EXPECT_FALSE(mvx::isReadableFile(dir_.file("SMALL.QLD")));
}

TEST_F(BuilderDialog, OkWithoutUnitsWritesTheDecksLines)
{
    // A deck with an equation and no unit at all.
    const std::string deck = dir_.write("NOUNIT.DCK", "EQUATIONS 1\r\nY = TIME\r\nSIMULATION 0 1 1\r\nEND\r\n");
    TMakeQELDARDlg dlg(host_.state());
    dlg.DeckFileName = deck;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    EXPECT_EQ(dlg.UnitBox->count(), 0);
    dlg.show();
    // Header and card are off, so the file holds only what comes from the deck.
    dlg.Header->setChecked(false);
    dlg.Simulationcard->setChecked(false);
    push(Answer::file(DialogKind::Save, dir_.file("NOUNIT.QLD")));
    dlg.OKBtnClick();
    // The Save dialog is the only dialog.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The form written: the *QELDAR line, then the SIMULATION line ahead of the equations, then a
    // "*|*" line, an empty line and END.
    EXPECT_EQ(readAll(dir_.file("NOUNIT.QLD")),
              "*QELDAR\r\nSIMULATION 0 1 1\r\nEQUATIONS 1\r\nY = TIME\r\n*|*\r\n\r\nEND\r\n");
}

TEST_F(BuilderDialog, ProposedNameAndSetupDefaults)
{
    // proposedName depends only on DeckFileName, so one dialog serves all three names.
    TMakeQELDARDlg dlg(host_.state());
    struct {
        const char* deck;
        const char* proposed;
    } names[] = {{"/work/HOUSE.DCK", "/work/HOUSE.QLD"}, {"/a.b/HOUSE.OLD.DCK", "/a.b/HOUSE.QLD"}, {"/w/DECK", "/w/DECK.QLD"}};
    // The file name loses everything from its first dot and gets .QLD; dots in folder names don't
    // count, and a name without a dot just gets .QLD. For example, /a.b/HOUSE.OLD.DCK becomes
    // /a.b/HOUSE.QLD.
    for (const auto& n : names) {
        dlg.DeckFileName = n.deck;
        EXPECT_EQ(dlg.proposedName(), n.proposed);
    }
    // Each pass sets the two options to opposite values and shows the dialog, which copies them
    // into its check boxes. The second pass reverses both, so a value kept from the first showing
    // would fail.
    for (const int on : {1, 0}) {
        host_.state().SetupOptions.IncludeHeader = on;
        host_.state().SetupOptions.IncludeSimCard = 1 - on;
        dlg.show();
        EXPECT_EQ(dlg.Header->isChecked(), on == 1);
        EXPECT_EQ(dlg.Simulationcard->isChecked(), on == 0);
        dlg.hide();
    }
}

TEST_F(BuilderDialog, MessagesOfTheBuildInOrder)
{
    // A MORVEX directory without information files.
    host_.state().SetupPaths.ToolDirs[0] = dir_.path();
    // The deck's types 1 and 2 both need information files, and this directory holds none.
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    // One OK for each information file that can't be opened.
    push(Answer::message(mvx::ui::mrOk));
    push(Answer::message(mvx::ui::mrOk));
    TMakeQELDARDlg dlg(host_.state());
    const int beeps = mvx::ui::script::beeps();
    ASSERT_TRUE(dlg.MakeDeck(deck));
    ASSERT_EQ(shown().size(), 2u);
    // The messages come in the order of the deck's units.
    EXPECT_EQ(shown()[0].text, "Error 2 was encountered while trying to open file " + dir_.path() + "/INFO/TYPE1.INF");
    EXPECT_EQ(shown()[1].text, "Error 2 was encountered while trying to open file " + dir_.path() + "/INFO/TYPE2.INF");
    // Each message beeps once.
    EXPECT_EQ(mvx::ui::script::beeps(), beeps + 2);
    // Unit 2 is listed without data.
    EXPECT_EQ(dlg.UnitBox->item(1)->text().toStdString(), "UNIT 2 - NO DATA AVAILABLE");
    // The current unit has no data, so the dialog shows no parameter rows.
    EXPECT_EQ(dlg.ParBox->count(), 0);

    // A deck that cannot be read: the message, and no dialog to show.
    push(Answer::message(mvx::ui::mrOk));
    // A deck that doesn't exist makes MakeDeck return false, so the caller has no dialog to show.
    TMakeQELDARDlg missing(host_.state());
    EXPECT_FALSE(missing.MakeDeck(dir_.file("NONE.DCK")));
}

} // namespace

// ---- the builder in the shell: forms that run as their decks -------------------

#include "platform/core/formlines.h"
#include "platform/core/textlines.h"
#include "platform/ui/texteditor.h"
#include "shell/editform.h"
#include "tests/support/shellfixture.h"
#include "tests/support/runhost.h"

namespace {

// The rows of an output file; its header names the inputs, which for an
// input that became a field is the constant's name.
std::vector<std::string> Rows(const std::string& file)
{
    // A file that can't be read yields no lines, so an output that is absent compares as empty.
    auto lines = mvx::readTextLines(file).value_or(std::vector<std::string>{});
    // The header line is left out of the comparison.
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

// Repeats s n times; the 400-character lines are built with it.
std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Builds forms through the real shell window w_, so the menu command, the deck editor and the
// dialogs are the ones a user gets.
class BuilderInTheShell : public ShellWindowTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; it provides w_.
        ShellWindowTest::SetUp();
        // Information files, header and run host of the program directory.
        w_.state().SetupPaths.ToolDirs[tdMORVEX] = Dist;
    }

    // Opens the deck in an editor and builds its form through the dialog,
    // every editable value of every unit chosen.
    void Build(const std::string& deck, const std::string& form, int messages)
    {
        // Opens the deck in a deck editor. The pending events are processed so that the editor is
        // the active child before the command runs.
        w_.ReadaFile(deck);
        QCoreApplication::processEvents();
        ASSERT_EQ(w_.activeChild()->Tag(), wkDeckEditor);
        // One OK per build message. These come before the dialog's answer because the messages
        // appear while the deck is read, before the dialog is shown.
        for (int i = 0; i < messages; ++i)
            push(Answer::message(mvx::ui::mrOk));
        // The dialog's scripted answer. For each unit it marks a list as entered last, presses All
        // on it (every editable parameter, then every editable input), and at the end presses OK.
        push(Answer::modal("OK", [](QDialog& d) {
            auto& dlg = static_cast<TMakeQELDARDlg&>(d);
            for (int row = 0; row < dlg.UnitBox->count(); ++row) {
                dlg.UnitBox->setCurrentRow(row);
                dlg.LastEntered = dlg.ParBox;
                dlg.AllClick();
                dlg.LastEntered = dlg.InpBox;
                dlg.AllClick();
            }
        }));
        // The Save dialog that OK opens writes the form to the case's path.
        push(Answer::file(DialogKind::Save, form));
        // Runs the menu command, as a user would.
        w_.command("MakeQELDARfile1")->trigger();
        // Every answer queued was used, so every expected dialog appeared.
        EXPECT_EQ(mvx::ui::script::pending(), 0u);
    }

    // One deck and what is expected of the form built from it.
    struct Case {
        const char* name;
        std::string deck;
        bool card = false;
        int messages = 0;   // build messages the deck gives
        const char* saveAs = "FORM.QLD";
        // Whether the deck prints at least three rows; false only for the deck without units.
        bool printed = true;
        // Component-information files in place of the program directory's.
        std::vector<std::pair<std::string, std::string>> info = {};
        // Constants the form defines for its fields ("NAME=value").
        std::vector<std::string> fields = {};
    };
    // Builds the case's form, runs deck and form through the run host and
    // compares what they print.
    void Check(const Case& c)
    {
        TempDir dir;
        w_.state().SetupOptions.IncludeSimCard = c.card;
        // The header is always included; the simulation card only when the case asks for it.
        w_.state().SetupOptions.IncludeHeader = 1;
        TempDir morvex;
        // A case with its own information files gets a MORVEX directory of its own, holding the
        // program directory's Header.txt and those files.
        if (!c.info.empty()) {
            morvex.write("Header.txt", readAll(Dist + "/Header.txt"));
            for (const auto& [name, text] : c.info)
                morvex.write("INFO/" + name, text);
            w_.state().SetupPaths.ToolDirs[tdMORVEX] = morvex.path();
        }
        const std::string deck = dir.write("DECK.DCK", c.deck);
        const std::string form = dir.file(c.saveAs);
        mvx::ui::script::begin();
        Build(deck, form, c.messages);
        // The program directory again, for the runs and the later cases.
        w_.state().SetupPaths.ToolDirs[tdMORVEX] = Dist;
        ASSERT_TRUE(mvx::isReadableFile(form));
        // The case's messages, plus the builder dialog and the Save dialog.
        EXPECT_EQ(shown().size(), static_cast<std::size_t>(c.messages) + 2);
        // Deck and form run in the same directory. Their outputs, DECK.OUT and FORM.OUT, are
        // compared below.
        ASSERT_EQ(runHostUnattended(Dist, deck, dir.path()), 0);
        ASSERT_EQ(runHostUnattended(Dist, form, dir.path()), 0);
        const std::vector<std::string> rows = Rows(dir.file("DECK.OUT"));
        // When printed is false, no row count is required.
        EXPECT_GE(rows.size(), c.printed ? 3u : 0u);
        // The form prints exactly what the deck prints, row for row.
        EXPECT_EQ(Rows(dir.file("FORM.OUT")), rows);

        // Every line of the deck that became no field is in the form, in
        // its order (an encoded form read decoded).
        const std::string bytes = readAll(form);
        // The form's lines: decoded when its name marks it as encoded, and never cut, so that the
        // long lines can be found whole.
        const auto formLines = mvx::forms::SplitFormLines(bytes, mvx::forms::IsEncodedFormName(form), mvx::kNoCut);
        ASSERT_FALSE(formLines.empty());
        EXPECT_EQ(formLines[0], "*QELDAR");
        // Each constant that the case names is a whole line of the form.
        for (const std::string& f : c.fields)
            EXPECT_NE(std::find(formLines.begin(), formLines.end(), f), formLines.end()) << f;
        // Position in the form of the last line found. Each search starts there, so the lines must
        // keep the deck's order.
        std::size_t at = 0;
        for (const std::string& line : mvx::splitLines(c.deck))
            if (line.starts_with("*") || line.size() > 255) {
                const auto found = std::find(formLines.begin() + static_cast<long>(at), formLines.end(), line);
                EXPECT_NE(found, formLines.end()) << line.substr(0, 60);
                // A line that isn't found leaves the position where it was, so the lines after it
                // are still checked.
                at = found == formLines.end() ? at : static_cast<std::size_t>(found - formLines.begin());
            }
    }
};

TEST_F(BuilderInTheShell, FormsRunAsTheirDecks)
{
    // A printer unit whose parameters are an interval of 1 and logical unit 0. Each case adds the
    // printer's INPUTS lines itself.
    const std::string printer = "UNIT 9 TYPE 2 PRINTER\r\nPARAMETERS 2\r\n1 0\r\n";
    // In the case with connections and values on one line, the first tank's unconnected inputs
    // with values 4 and 5 become RATE=4 and RATE1=5, and the third tank's 7 becomes RATE2=7. The
    // printer's connections run across lines as "2," and "1 3, 1", and its one unconnected input,
    // with value 3, becomes PRINTED=3. The second tank's input is connected to 1,2 and stays a
    // connection.
    const Case cases[] = {
        {"equations between units",
         "UNIT 1 TYPE 1 RAMP\r\nINPUTS 1\r\n0,0\r\n2\r\nDERIVATIVES 1\r\n0\r\nEQUATIONS 1\r\nDOUBLE = 2*[1,1]\r\n" +
             printer + "INPUTS 1\r\nDOUBLE\r\n0\r\nSIMULATION 0 3 1\r\nEND\r\n"},
        {"values on statement lines",
         "UNIT 1 TYPE 1\r\nINPUTS 1 0,0\r\n2\r\nDERIVATIVES 1 0\r\nUNIT 2 TYPE 2\r\nPARAMETERS 2 1 0\r\n"
         "INPUTS 2\r\n1,1 0,0\r\n0 7\r\nSIMULATION 0 3 1\r\nEND\r\n"},
        {"400-character lines",
         "CONSTANTS 1\r\nK = " + Repeat("0+", 208) + "0.78\r\nEQUATIONS 1\r\nX = " + Repeat("0*1+", 88) + "0.7\r\n" +
             printer + "INPUTS 2\r\nK X\r\n0 0\r\nSIMULATION 0 2 1\r\nEND\r\n"},
        {"the card's names in the deck",
         "CONSTANTS 5\r\nSTART = 1\r\nSTOP = 672\r\nSTEP = 1\r\nDAY = 5\r\nLENGTH = 28\r\nEQUATIONS 1\r\n"
         "PLOTS = DAY*LENGTH+TIME\r\nUNIT 9 TYPE 2\r\nPARAMETERS 2\r\n24 0\r\nINPUTS 1\r\nPLOTS\r\n0\r\n"
         "SIMULATION START STOP STEP\r\nEND\r\n",
         true},
        {"comments everywhere",
         "* first\r\nUNIT 1 TYPE 1\r\n* before inputs\r\nINPUTS 1\r\n* between statement and values\r\n0,0\r\n"
         "* between connections and values\r\n2\r\nDERIVATIVES 1\r\n0\r\n* after the unit\r\n\r\n" + printer +
             "INPUTS 1\r\n1,1\r\n0\r\n* last\r\nSIMULATION 0 3 1\r\nEND\r\n* after END\r\n"},
        {"a unit without data: a name that no constant can take",
         "EQUATIONS 1\r\nY = 3*TIME\r\nUNIT 9 TYPE 2\r\nPARAMETERS 2\r\n1 0\r\nINPUTS 1\r\nY 0\r\n"
         "SIMULATION 0 3 1\r\nEND\r\n",
         false, 1, "FORM.QLD", true,
         {{"TYPE2.INF", "TYPE 2\r\nh\r\nINTERVAL\r\nInterval\r\nnone 0 10\r\n--\r\nUnit\r\nnone 0 99\r\n"}}},
        {"words separated by tabs",
         "CONSTANTS\t1\r\n\tRATE\t=\t2.5\r\nUNIT\t1\tTYPE\t1\tTANK\r\nINPUTS\t1\r\n\t0,0\r\n2\t\r\n"
         "DERIVATIVES\t1\r\n0\r\n\t* a tabbed comment\r\nUNIT\t2\tTYPE\t2\r\nPARAMETERS\t2\r\n0.5\t0\r\n"
         "INPUTS\t3\r\n1,1\t0,0\tRATE\r\n0\t7\t0\r\nSIMULATION\t0\t3\t0.5\r\nEND\r\n",
         false, 0, "FORM.QLD", true, {},
         // The tank's input gives way to the deck's RATE.
         {"RATE1=2", "INTERVAL=0.5", "LU=0", "PRINTED=7"}},
        {"connections and initial values on one line",
         "UNIT 1 TYPE 1\r\nINPUTS 2\r\n0,0 0,0 4 5\r\nDERIVATIVES 2\r\n0 0\r\nUNIT 2 TYPE 1\r\nINPUTS 1 1,2 0\r\n"
         "DERIVATIVES 1 0\r\nUNIT 3 TYPE 1\r\nINPUTS 1 0,0 7\r\nDERIVATIVES 1\r\n0\r\n" + printer +
             "INPUTS 4 1,1 2,\r\n1 3, 1 0,0\r\n0 0 0 3\r\nSIMULATION 0 3 1\r\nEND\r\n",
         false, 0, "FORM.QLD", true, {}, {"RATE=4", "RATE1=5", "RATE2=7", "PRINTED=3"}},
        {"names the kernel cannot take as written",
         "CONSTANTS 1\r\nTIME1 = 3\r\nUNIT 1 TYPE 1\r\nINPUTS 5\r\n0,0 0,0 0,0 0,0 0,0\r\n1 2 3 4 5\r\n"
         "DERIVATIVES 5\r\n0 0 0 0 0\r\nUNIT 2 TYPE 2\r\nPARAMETERS 2\r\n1 0\r\nINPUTS 6\r\n"
         "1,1 1,2 1,3 1,4 1,5 0,0\r\n0 0 0 0 0 6\r\nSIMULATION 0 3 1\r\nEND\r\n",
         false, 0, "FORM.QLD", true,
         {{"TYPE1.INF", "TYPE 1\r\nh\r\nINPUTS\r\nTIME\r\nA\r\nnone -9 9\r\nEND\r\nB\r\nnone -9 9\r\n"
                        "max flow\r\nC\r\nnone -9 9\r\nQ-DOT\r\nD\r\nnone -9 9\r\n2RATE\r\nE\r\nnone -9 9\r\n"},
          {"TYPE2.INF", "TYPE 2\r\nh\r\nCOS\r\nInterval\r\nnone 0 10\r\nUNIT\r\nUnit\r\nnone 0 99\r\n"
                        "INPUTS\r\nREP\r\nA printed value, in percent\r\nPrinted\r\nnone -9 9\r\n"}},
         {"TIME2=1", "END1=2", "MAX_FLOW=3", "Q_DOT=4", "C2RATE=5", "COS1=1", "UNIT1=0", "A_PRINTED_VALUE_IN_P=6"}},
        {"no unit at all", "* equations only\r\nEQUATIONS 1\r\nY = 3*TIME\r\nSIMULATION 0 3 1\r\nEND\r\n", false, 0,
         "FORM.QLD", false},
        {"an encoded save",
         "UNIT 1 TYPE 1\r\nINPUTS 1\r\n0,0\r\n2\r\nDERIVATIVES 1\r\n0\r\n" + printer +
             "INPUTS 1\r\n1,1\r\n0\r\nSIMULATION 0 3 1\r\nEND\r\n",
         false, 0, "FORM.QLX"},
    };
    // In the case of names the kernel can't take, max flow becomes MAX_FLOW and Q-DOT becomes
    // Q_DOT. 2RATE becomes C2RATE, and TIME becomes TIME2 because the deck already holds TIME1. A
    // description is cut to the 20 characters A_PRINTED_VALUE_IN_P.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c);
    }
}

// The deck editor has unsaved edits, so making the deck's form first asks whether to save them.
TEST_F(BuilderInTheShell, UnsavedEditsAreOfferedForSavingFirst)
{
    TempDir dir;
    const std::string deck = dir.write("DECK.DCK", SmallDeck);
    w_.ReadaFile(deck);
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<TEditForm*>(w_.activeChild());
    ASSERT_NE(editor, nullptr);
    // Inserting text marks the editor as modified.
    editor->Editor->insertPlainText("* edited\n");
    const std::string question = "Do you wish to save file " + deck + " before making its QELDAR file?";

    // Cancel: no dialog.
    mvx::ui::script::begin();
    // Cancel stops at the question, and no dialog follows.
    push(Answer::message(mvx::ui::mrCancel));
    w_.MakeQELDARfile1Click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, question);

    // Yes saves, and the dialog reads what was saved.
    push(Answer::message(mvx::ui::mrYes));
    // Yes saves the deck; the dialog then opens and is cancelled.
    push(Answer::modal("Cancel"));
    w_.MakeQELDARfile1Click();
    // The first question, the second question and the dialog.
    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown()[2].caption, "Make QELDAR File");
    // The saved deck begins with the inserted line, written with CRLF.
    EXPECT_EQ(readAll(deck).rfind("* edited\r\n", 0), 0u);
    // After saving, the editor is no longer modified.
    EXPECT_FALSE(editor->Modified());

    // Nothing to save: no question.
    push(Answer::modal("Cancel"));
    // This time only the dialog appears.
    w_.MakeQELDARfile1Click();
    EXPECT_EQ(shown().size(), 4u);
}

} // namespace
