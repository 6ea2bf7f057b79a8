// The Parametrics commands in the shell: New Table from a deck's
// constants, Alter Table, Insert/Delete Runs and Insert/Delete Vars on the
// open table, each through its dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cstdlib>

#include "platform/core/filenames.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "shell/editform.h"
#include "shell/lib1.h"
#include "shell/shellhost.h"
#include "tables/altervaluesdlg.h"
#include "tables/insertrunsdlg.h"
#include "tables/newtabledlg.h"
#include "tables/tablewindow.h"
#include "tests/support/shellfixture.h"
#include "tests/tables/tablebytes.h"

namespace script = mvx::ui::script;
using script::Answer;
using namespace mvx::tables;

namespace {

// Shorthand for EnterValueMark, the value that each run of a freshly made column or a freshly
// inserted run holds in the expectations below.
constexpr long double E = EnterValueMark;

// Collects the texts top to bottom, so a comparison checks the order of the list as well as its
// members.
std::vector<std::string> Items(const QListWidget* l)
{
    std::vector<std::string> names;
    for (int i = 0; i < l->count(); ++i)
        names.push_back(l->item(i)->text().toStdString());
    return names;
}

// Clears the selection first, so only the named items end up selected; a name the list does not
// hold is simply skipped.
void Pick(QListWidget* l, std::initializer_list<const char*> names)
{
    l->clearSelection();
    for (int i = 0; i < l->count(); ++i)
        for (const char* n : names)
            if (l->item(i)->text() == n)
                l->item(i)->setSelected(true);
}

// Column is 1-based and slot 0 of Values is not a run, so slot 0 is skipped: Values {0, 10, 20,
// 30, 40} gives {10, 20, 30, 40}. The column must lie from 1 to the number of columns.
std::vector<long double> Runs(const TTable& t, int column)
{
    const auto& v = t.Columns[static_cast<std::size_t>(column - 1)].Values;
    return {v.begin() + 1, v.end()};
}

class TableDialogsTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so data_ and w_ exist before the deck is written.
        ShellWindowTest::SetUp();
        // Four constants in deck order MASS, POWER, AREA, CP; the tests expect New Table to offer
        // them sorted, not in this order.
        deck_ = data_.write("Runs/pump.dck",
                            "CONSTANTS 4\r\nMASS = 5\r\nPOWER = 1\r\nAREA = 2\r\nCP = 4\r\nEND\r\n");
    }

    // A new table of the deck through New Table, columns chosen by `pick`.
    TTableForm* newTableOf(std::function<void(TNewTableDlg&)> pick)
    {
        // New Table works on the file just read, so the deck is read first to make it the one
        // whose constants are offered.
        w_.ReadaFile(deck_);
        // The answer is queued before the trigger because the dialog runs modally inside it; the
        // script hands the dialog to pick and then presses OK.
        script::push(Answer::modal("OK", [pick](QDialog& d) { pick(static_cast<TNewTableDlg&>(d)); }));
        w_.command("NewTable1")->trigger();
        // Null when no table came of the command.
        return w_.tableForm();
    }

    // An open table of the deck: MASS and POWER over runs 1 to 4.
    TTableForm* openTable()
    {
        // Values[0] is a placeholder ahead of runs 1 to 4.
        TTable t = NewTable(deck_, 4, {"MASS", "POWER"});
        t.Columns[0].Values = {0, 1, 2, 3, 4};
        t.Columns[1].Values = {0, 10, 20, 30, 40};
        // The table goes to a file with empty geometry and is opened from there, so the form
        // starts unmodified and has a file name.
        w_.ReadaFile(data_.write("Runs/pump.tbl", Bytes(EncodeTable(t, {}))));
        return w_.tableForm();
    }

    // Path of the deck written in SetUp; a test may point it at another deck.
    std::string deck_;
};

} // namespace

TEST_F(TableDialogsTest, NewTableOffersTheDecksConstantsAndBuildsTheChosenOnes)
{
    std::vector<std::string> offered;
    TTableForm* t = newTableOf([&](TNewTableDlg& d) {
        offered = Items(d.SrcList);
        // OK stays disabled until at least one constant has been chosen.
        EXPECT_FALSE(d.OKBtn->isEnabled()) << "nothing chosen yet";
        Pick(d.SrcList, {"POWER", "CP"});
        d.IncludeBtn->click();
        // Three runs replace the run count the dialog offers.
        d.Runs->setText("3");
    });
    // Offered sorted, not in deck order.
    EXPECT_EQ(offered, (std::vector<std::string>{"AREA", "CP", "MASS", "POWER"}));
    ASSERT_NE(t, nullptr);
    // Selected entries arrive in reverse order.
    ASSERT_EQ(t->Table().Columns.size(), 2u);
    EXPECT_EQ(t->Table().Columns[0].Name, "POWER");
    EXPECT_EQ(t->Table().Columns[1].Name, "CP");
    EXPECT_EQ(t->Table().Runs(), 3);
    // Each run of a new column starts as E.
    EXPECT_EQ(Runs(t->Table(), 1), (std::vector<long double>{E, E, E}));
    EXPECT_EQ(t->DeckName(), deck_);
    // The table file is named after the deck's base name with ".TBL".
    const std::string name = mvx::baseName(deck_) + ".TBL";
    EXPECT_EQ(t->TableFileName, name);
    // The Table1 command's caption carries the table's name, passed through captionToQt.
    EXPECT_EQ(w_.command("Table1")->text(), "Table " + mvx::ui::captionToQt(name));
    // A new table that has never been saved counts as modified.
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(w_.activeChild(), t);
    // Once a table exists, all four commands that act on it are enabled.
    for (QAction* a : {w_.command("RunTable1"), w_.command("AlterTable1"), w_.command("InsertDeleteRuns1"),
                       w_.command("InsertDeleteVars1")})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(TableDialogsTest, NewTableRefusesARunCountOutsideOneTo9999)
{
    w_.ReadaFile(deck_);
    // Zero, one over the top, a negative, a fraction and a word; each is refused.
    for (const char* bad : {"0", "10000", "-2", "1.5", "ten"}) {
        script::push(Answer::modal("OK", [bad](QDialog& dlg) {
            auto& d = static_cast<TNewTableDlg&>(dlg);
            d.IncAllBtn->click();
            d.Runs->setText(bad);
        }));
        // Two answers per try: the dialog first, then OK on the message it raises.
        script::push(Answer::message(mvx::ui::mrOk));
        w_.command("NewTable1")->trigger();
        EXPECT_FALSE(w_.tableForm()) << bad;
        EXPECT_EQ(script::shown().back().text, "The number of runs must be a whole number from 1 to 9999.") << bad;
    }
    // No queued answer is left over, so every try showed both the dialog and the message.
    EXPECT_EQ(script::pending(), 0u);
}

TEST_F(TableDialogsTest, NewTableAsksTheOpenTablesQuestionBeforeReplacingIt)
{
    w_.ReadaFile(deck_);
    // Kept so the deck's editor can be made active again after the table takes focus.
    TMdiChild* editor = w_.activeChild();
    ASSERT_NE(editor, nullptr);
    QPointer<TTableForm> old = openTable();
    ASSERT_NE(old, nullptr);
    // Editing a cell marks the old table modified, which is what makes New Table ask the save
    // question.
    old->GridSetEditText(1, 1, "7");
    // The table opened is named as it was given.
    const std::string question = data_.file("Runs/pump.tbl") + " has been changed.  Save it?";

    // Cancel at the question: the old table stays as it is.
    editor->Activated();
    // The save question comes only after the dialog has been answered, so two answers are queued
    // in that order.
    script::push(Answer::modal("OK", [](QDialog& d) { static_cast<TNewTableDlg&>(d).IncAllBtn->click(); }));
    script::push(Answer::message(mvx::ui::mrCancel));
    w_.command("NewTable1")->trigger();
    EXPECT_EQ(script::shown().back().text, question);
    // Cancel keeps the very same form, and 172 shows its edit still in place.
    EXPECT_EQ(w_.tableForm(), old);
    EXPECT_EQ(old->Table().Columns[0].Values[1], 7);

    // No: the new table takes its place.
    editor->Activated();
    script::push(Answer::modal("OK", [](QDialog& d) { static_cast<TNewTableDlg&>(d).IncAllBtn->click(); }));
    script::push(Answer::message(mvx::ui::mrNo));
    w_.command("NewTable1")->trigger();
    ASSERT_TRUE(w_.tableForm());
    // The QPointer has gone null, so No deleted the old form rather than reusing it.
    EXPECT_FALSE(old);
    EXPECT_EQ(w_.tableForm()->Table().Columns.size(), 4u);
    // All four constants were taken and Runs was left untouched, which gives 10 runs.
    EXPECT_EQ(w_.tableForm()->Table().Runs(), 10);
}

TEST_F(TableDialogsTest, NewTableOnADeckWithoutConstantsWarns)
{
    // A deck with no CONSTANTS block.
    const std::string plain = data_.write("plain.dck", "SIMULATION 0 1 1\r\nEND\r\n");
    w_.ReadaFile(plain);
    // Only a message is answered: the warning comes in place of the dialog.
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("NewTable1")->trigger();
    EXPECT_EQ(script::shown().back().text,
              "File " + mvx::displayName(plain) + " does not have any MORVEX Comment statements.");
    EXPECT_FALSE(w_.tableForm());
}

TEST_F(TableDialogsTest, AlterTableFillsAColumnOverARunRange)
{
    TTableForm* t = openTable();
    ASSERT_NE(t, nullptr);
    // A table just read from its file starts unmodified.
    ASSERT_FALSE(t->Modified());
    script::push(Answer::modal("OK", [](QDialog& dlg) {
        auto& d = static_cast<TAlterValuesDlg&>(dlg);
        // The first run offered defaults to 1.
        EXPECT_EQ(d.FirstRunV->text(), "1");
        d.FirstRunV->setText("2");
        // 9999 is past the 4 runs; the range is cut to 2..4, as LastAlterRun shows below.
        d.LastRunV->setText("9999");
        // Row 1 of the list is the second column, POWER.
        d.ListBox->setCurrentRow(1);
        // With skLastValue, IncorLast is the last value, and values step evenly between the two:
        // runs 2 to 4 from 100 to 200 in two steps of 50 give 100, 150, 200.
        d.setStepKind(skLastValue);
        d.FirstValue->setText("100");
        d.IncorLast->setText("200");
    }));
    w_.command("AlterTable1")->trigger();
    EXPECT_EQ(Runs(t->Table(), 2), (std::vector<long double>{10, 100, 150, 200}));
    // The other column is left alone.
    EXPECT_EQ(Runs(t->Table(), 1), (std::vector<long double>{1, 2, 3, 4}));
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(t->FirstAlterRun, 2);
    EXPECT_EQ(t->LastAlterRun, 4);
    // The busy cursor is put back once the change is done.
    EXPECT_EQ(mvx::ui::screenCursor(), mvx::ui::ScreenCursor::Default);

    // The range is offered again; Clear Values empties it, Apply stays open.
    script::push(Answer::modal("Cancel", [](QDialog& dlg) {
        auto& d = static_cast<TAlterValuesDlg&>(dlg);
        // The range used last is offered again.
        EXPECT_EQ(d.FirstRunV->text(), "2");
        EXPECT_EQ(d.LastRunV->text(), "4");
        d.LastRunV->setText("3");
        // The dialog and its Apply button stay where they are.
        const QSize size = d.size();
        const QPoint apply = d.Button1->pos();
        // Clear Values hides the value fields, since nothing is to be entered.
        d.ClearValues->click();
        // Lets the layout settle before size and position are compared.
        QApplication::processEvents();
        EXPECT_FALSE(d.FirstValue->isVisible());
        EXPECT_EQ(d.size(), size);
        EXPECT_EQ(d.Button1->pos(), apply);
        // Button1 applies without closing; the scripted Cancel then closes the dialog, and the
        // applied change stays.
        d.Button1->click();
    }));
    w_.command("AlterTable1")->trigger();
    // Runs 2 and 3 of the first column, the list's first row, were cleared to E.
    EXPECT_EQ(Runs(t->Table(), 1), (std::vector<long double>{1, E, E, 4}));
}

TEST_F(TableDialogsTest, AlterTableRejectsAnEntryAndKeepsTheTable)
{
    TTableForm* t = openTable();
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* field;
        const char* text;
    } cases[] = {{"first run", "1.5"}, {"last run", "x"}, {"first value", "abc"}, {"second value", ""}};
    for (const Case& c : cases) {
        const int beeps = script::beeps();
        script::push(Answer::modal("OK", [&c](QDialog& dlg) {
            auto& d = static_cast<TAlterValuesDlg&>(dlg);
            // Both values are filled with valid text first, so only the case's own field is wrong.
            d.FirstValue->setText("1");
            d.IncorLast->setText("1");
            QLineEdit* e = std::string(c.field) == "first run"   ? d.FirstRunV
                           : std::string(c.field) == "last run"  ? d.LastRunV
                           : std::string(c.field) == "first value" ? d.FirstValue
                                                                  : d.IncorLast;
            e->setText(c.text);
        }));
        EXPECT_EQ(w_.command("AlterTable1")->isEnabled(), true);
        w_.command("AlterTable1")->trigger();
        // Each refusal beeps once and raises no message box, since none is queued.
        EXPECT_EQ(script::beeps(), beeps + 1) << c.field;
        // The table keeps its values and stays unmodified.
        EXPECT_EQ(Runs(t->Table(), 1), (std::vector<long double>{1, 2, 3, 4})) << c.field;
        EXPECT_FALSE(t->Modified()) << c.field;
    }
}

TEST_F(TableDialogsTest, InsertDeleteRunsInsertsAfterARunAndClosesWhenEveryRunGoes)
{
    TTableForm* t = openTable();
    ASSERT_NE(t, nullptr);
    script::push(Answer::modal("OK", [](QDialog& dlg) {
        auto& d = static_cast<TInsertRunsDlg&>(dlg);
        // The dialog opens in insert mode at the top, with the position field disabled until
        // AfterRow is chosen.
        EXPECT_TRUE(d.InsertButton->isChecked());
        EXPECT_TRUE(d.Attop->isChecked());
        EXPECT_FALSE(d.AfterRowEdit->isEnabled());
        d.AfterRow->click();
        // Two runs go in after run 2, the position left in AfterRowEdit: {1, 2, 3, 4} becomes {1,
        // 2, E, E, 3, 4}.
        d.RowsEdit->setText("2");
    }));
    w_.command("InsertDeleteRuns1")->trigger();
    EXPECT_EQ(Runs(t->Table(), 1), (std::vector<long double>{1, 2, E, E, 3, 4}));
    // The grid grows with the table.
    EXPECT_EQ(t->Grid->model()->rowCount(), 6);
    // LastAlterRun follows the new run count.
    EXPECT_EQ(t->LastAlterRun, 6);
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(mvx::ui::screenCursor(), mvx::ui::ScreenCursor::Default);

    // A position past the runs is refused and nothing changes.
    script::push(Answer::modal("OK", [](QDialog& dlg) {
        auto& d = static_cast<TInsertRunsDlg&>(dlg);
        d.AfterRow->click();
        // Past the 6 runs; 0, meaning the top, through 6 are the allowed positions.
        d.AfterRowEdit->setText("7");
    }));
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("InsertDeleteRuns1")->trigger();
    EXPECT_EQ(script::shown().back().text, "The run after which to insert or delete must lie between 0 and 6.");
    EXPECT_EQ(t->Table().Runs(), 6);

    // A negative count turns the mode round: -2 in insert mode deletes two
    // runs at the top, -1 in delete mode inserts one.
    const struct {
        bool insert;
        const char* count;
        std::vector<long double> after;
    } signs[] = {
        {true, "-2", {E, E, 3, 4}},
        {false, "-1", {E, E, E, 3, 4}},
        {true, "0", {E, E, E, 3, 4}},
    };
    // Starting from {1, 2, E, E, 3, 4}: -2 in insert mode drops runs 1 and 2, -1 in delete mode
    // adds one E at the top, and 0 changes nothing.
    for (const auto& c : signs) {
        script::push(Answer::modal("OK", [&c](QDialog& dlg) {
            auto& d = static_cast<TInsertRunsDlg&>(dlg);
            (c.insert ? d.InsertButton : d.DeleteButton)->click();
            d.RowsEdit->setText(c.count);
        }));
        w_.command("InsertDeleteRuns1")->trigger();
        EXPECT_EQ(Runs(t->Table(), 1), c.after) << c.count;
        // LastAlterRun ends at the run count after each case, including the one that changes
        // nothing.
        EXPECT_EQ(t->LastAlterRun, static_cast<int>(c.after.size())) << c.count;
    }

    // Deleting every run closes the table, after its save question: Cancel
    // keeps it with its runs, No closes it.
    auto deleteRuns = [&](const char* count, int answer) {
        script::push(Answer::modal("OK", [count](QDialog& dlg) {
            auto& d = static_cast<TInsertRunsDlg&>(dlg);
            d.DeleteButton->click();
            d.RowsEdit->setText(count);
        }));
        script::push(Answer::message(answer));
        w_.command("InsertDeleteRuns1")->trigger();
        // Runs posted events and pending deferred deletes, so a form closed by the command is
        // really gone before the checks.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // 9 is more than the 5 runs, so every run would go; Cancel at the save question keeps the
    // table with its 5 runs.
    deleteRuns("9", mvx::ui::mrCancel);
    EXPECT_EQ(script::shown().back().text, data_.file("Runs/pump.tbl") + " has been changed.  Save it?");
    ASSERT_TRUE(w_.tableForm());
    EXPECT_EQ(t->Table().Runs(), 5);
    // Exactly 5 deletes every run, and No closes the table without saving.
    deleteRuns("5", mvx::ui::mrNo);
    EXPECT_FALSE(w_.tableForm());
    // The table file is as it was.
    EXPECT_EQ(ReadTableFile(data_.file("Runs/pump.tbl"))->table.Runs(), 4);
}

TEST_F(TableDialogsTest, InsertDeleteVarsListsTheTablesColumnsAndItsOwnDecksConstants)
{
    TTableForm* t = openTable();
    ASSERT_NE(t, nullptr);
    // Another file's constants were read last (a New Table cancelled on an
    // editor of it); the table's own deck counts.
    auto* other = new TEditForm(w_);
    ASSERT_TRUE(other->Open(data_.write("other.dck", "CONSTANTS 1\r\nZETA = 1\r\nEND\r\n")));
    w_.addChild(other);
    other->Activated();
    script::push(Answer::modal("Cancel"));
    // Called directly instead of through the command.
    w_.NewTable1Click();
    // The cancel left the table form untouched.
    ASSERT_EQ(w_.tableForm(), t);
    // Makes the table the active child again, so Insert/Delete Vars acts on it.
    t->Activated();
    std::vector<std::string> src, dst;
    script::push(Answer::modal("OK", [&](QDialog& dlg) {
        auto& d = static_cast<TNewTableDlg&>(dlg);
        // The source list holds the deck's constants the table lacks, and the destination list the
        // table's columns; ZETA appears in neither.
        src = Items(d.SrcList);
        dst = Items(d.DstList);
        // MASS is dropped and AREA is added.
        Pick(d.DstList, {"MASS"});
        d.ExcludeBtn->click();
        Pick(d.SrcList, {"AREA"});
        d.IncludeBtn->click();
    }));
    w_.command("InsertDeleteVars1")->trigger();
    EXPECT_EQ(src, (std::vector<std::string>{"AREA", "CP"}));
    EXPECT_EQ(dst, (std::vector<std::string>{"MASS", "POWER"}));
    ASSERT_EQ(t->Table().Columns.size(), 2u);
    // The kept column keeps its values and moves to the front; the new one is appended with every
    // run E.
    EXPECT_EQ(t->Table().Columns[0].Name, "POWER");
    EXPECT_EQ(Runs(t->Table(), 1), (std::vector<long double>{10, 20, 30, 40}));
    EXPECT_EQ(t->Table().Columns[1].Name, "AREA");
    EXPECT_EQ(Runs(t->Table(), 2), (std::vector<long double>{E, E, E, E}));
    // The grid follows the new column count.
    EXPECT_EQ(t->Grid->model()->columnCount(), 2);
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(mvx::ui::screenCursor(), mvx::ui::ScreenCursor::Default);
}

TEST_F(TableDialogsTest, AHiddenTableMovesOffTheScreenAndBack)
{
    TTableForm* t = openTable();
    ASSERT_NE(t, nullptr);
    // The window is shown and events are run, so the subwindow has a real position to compare.
    w_.show();
    QApplication::processEvents();
    QMdiSubWindow* sub = t->subWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(t->Shown);
    const QPoint at = sub->pos();
    t->hide();
    EXPECT_FALSE(t->Shown);
    // Hiding shifts the subwindow 10000 pixels to the left instead of closing it, and Shown
    // follows.
    EXPECT_EQ(sub->pos(), at - QPoint(10000, 0));
    t->show();
    EXPECT_TRUE(t->Shown);
    EXPECT_EQ(sub->pos(), at);

    // Minimized, it stays in the frame.
    sub->showMinimized();
    QApplication::processEvents();
    // Minimized, it is not shifted off to the left.
    EXPECT_GT(sub->x(), -5000);
    sub->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(sub->pos(), at);
}

TEST_F(TableDialogsTest, NewTableRefusesMoreColumnsThanATableHolds)
{
    // 101 constants, C0 to C100, one more than a table holds.
    std::string deck = "CONSTANTS 101\r\n";
    for (int i = 0; i < 101; ++i)
        deck += "C" + std::to_string(i) + " = 1\r\n";
    deck_ = data_.write("wide.dck", deck + "END\r\n");
    w_.ReadaFile(deck_);
    // IncAllBtn chooses them all, and the refusal then raises a message instead of a table.
    script::push(Answer::modal("OK", [](QDialog& d) { static_cast<TNewTableDlg&>(d).IncAllBtn->click(); }));
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("NewTable1")->trigger();
    EXPECT_EQ(script::shown().back().text, "A table has at most 100 columns.");
    EXPECT_FALSE(w_.tableForm());
}

TEST_F(TableDialogsTest, ADropOnEitherListMovesTowardsIt)
{
    w_.ReadaFile(deck_);
    std::vector<std::string> afterIn, afterOut;
    script::push(Answer::modal("Cancel", [&](QDialog& dlg) {
        auto& d = static_cast<TNewTableDlg&>(dlg);
        Pick(d.SrcList, {"MASS"});
        // dropped() is called directly in place of a real drag.
        d.DstList->dropped();   // a drop on the chosen list means ">"
        afterIn = Items(d.DstList);
        Pick(d.DstList, {"MASS"});
        d.SrcList->dropped();   // on the offered list "<"
        afterOut = Items(d.DstList);
    }));
    w_.command("NewTable1")->trigger();
    EXPECT_EQ(afterIn, (std::vector<std::string>{"MASS"}));
    EXPECT_TRUE(afterOut.empty());
    EXPECT_FALSE(w_.tableForm()) << "Cancel makes no table";
}
