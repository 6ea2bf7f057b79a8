// The table window in the shell: a table file opens as a grid, edits,
// copies and pastes through the clipboard, prints, saves and opens again,
// and Run Table runs the real run host once per run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <sys/stat.h>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/process.h"
#include "shell/compiling.h"
#include "shell/lib1.h"
#include "shell/printing.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tables/tablewindow.h"
#include "tests/support/activatechild.h"
#include "tests/support/shellfixture.h"
#include "tests/tables/tablebytes.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;
using namespace mvx::tables;

namespace {

// The table file without the window's screen position, which a save takes
// from wherever the window stands.
std::string WithoutOrigin(std::string b)
{
    if (b.size() > 268)
        b.replace(264, 4, 4, '\0');
    return b;
}

class TableWindowTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        deck_ = data_.write("Runs/pump.dck", "CONSTANTS 2\r\nMASS = 5\r\nPOWER = 1\r\nEND\r\n");
        TTable t = NewTable(deck_, 3, {"MASS", "POWER"});
        t.Columns[0].Values = {0, 500, 600, 700};
        t.Columns[1].Values = {0, 8, BlankMark, EnterValueMark};
        table_ = data_.write("Runs/pump.tbl", Bytes(EncodeTable(t, {0, 0, 200, 120})));
    }

    TTableForm* Open()
    {
        w_.ReadaFile(table_);
        return w_.tableForm();
    }

    // Where keys go: the cell's editor once a key has opened it, else the grid.
    static QWidget* KeysOf(TTableForm* t)
    {
        QLineEdit* e = t->Grid->findChild<QLineEdit*>();
        return e && e->isVisibleTo(t->Grid->viewport()) ? static_cast<QWidget*>(e) : static_cast<QWidget*>(t->Grid);
    }

    void Select(TTableForm* t, int left, int top, int right, int bottom)
    {
        QAbstractItemModel* m = t->Grid->model();
        t->Grid->setCurrentIndex(m->index(top - 1, left - 1));
        t->Grid->selectionModel()->select(QItemSelection(m->index(top - 1, left - 1), m->index(bottom - 1, right - 1)),
                                          QItemSelectionModel::ClearAndSelect);
    }

    std::string deck_, table_;
};

} // namespace

TEST_F(TableWindowTest, OpensAsAGridOfRunsByConstants)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Tag(), wkTable);
    EXPECT_EQ(w_.activeChild(), t);
    EXPECT_EQ(t->Grid->model()->rowCount(), 3);
    EXPECT_EQ(t->Grid->model()->columnCount(), 2);
    EXPECT_EQ(t->Grid->model()->index(0, 0).data().toString(), "500.0");
    EXPECT_EQ(t->Grid->model()->index(1, 1).data().toString(), " ");
    EXPECT_EQ(t->Grid->model()->index(2, 1).data().toString(), "Enter value");
    EXPECT_EQ(t->GetS(2, 0), "POWER");
    EXPECT_EQ(t->windowTitle(), mvx::ui::captionToQt(table_));
    EXPECT_EQ(w_.command("Table1")->text(), "Table " + mvx::ui::captionToQt(table_));
    EXPECT_TRUE(w_.command("Table1")->isEnabled());
    EXPECT_TRUE(w_.command("RunTable1")->isEnabled());
    EXPECT_TRUE(w_.command("Paste1")->isEnabled());
    EXPECT_FALSE(t->Modified());
    // Closing an unchanged table asks nothing.
    EXPECT_TRUE(t->CloseQuery());
}

TEST_F(TableWindowTest, OpensAtTheCornerOrBelowTheWindowInFront)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->subWindow()->pos(), QPoint(10, 20));
    delete t->subWindow();

    w_.ReadaFile(deck_);
    TMdiChild* editor = w_.activeChild();
    ASSERT_NE(editor, nullptr);
    t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->subWindow()->pos(), editor->subWindow()->pos() + QPoint(24, 24));
}

TEST_F(TableWindowTest, EditsSaveAndOpenAgainByteForByte)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    t->GridSetEditText(2, 3, "9.5");
    EXPECT_TRUE(t->Modified());

    // The close question names the table; Cancel keeps it.
    script::push(Answer::message(mvx::ui::mrCancel));
    EXPECT_FALSE(t->CloseQuery());
    // A table file is found by its companion name, whatever its spelling.
    EXPECT_EQ(script::shown().back().text, table_ + " has been changed.  Save it?");

    w_.command("Save1")->trigger();
    EXPECT_FALSE(t->Modified());
    const std::string saved = readAll(table_);
    ASSERT_EQ(saved.size(), 866u);
    EXPECT_EQ(t->Table().Columns[1].Values[3], 9.5L);

    // Opened again, it shows the same and writes the same bytes.
    delete t->subWindow();
    t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetS(2, 3), "9.500");
    const std::string again = data_.file("again.tbl");
    ASSERT_TRUE(t->SaveTable(again));
    EXPECT_EQ(WithoutOrigin(readAll(again)), WithoutOrigin(saved));
}

TEST_F(TableWindowTest, ANewTableAsksUnderItsPhraseAndSavesThroughSaveAs)
{
    const std::string question = "This table has been changed.  Save it?";
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        bool closes;
        bool saved;
    } cases[] = {
        {"Cancel", {Answer::message(mvx::ui::mrCancel)}, false, false},
        {"Yes, Save as cancelled", {Answer::message(mvx::ui::mrYes), Answer::cancelled(DialogKind::Save)}, false,
         false},
        {"Yes, saved as", {Answer::message(mvx::ui::mrYes), Answer::file(DialogKind::Save, "")}, true, true},
        {"No", {Answer::message(mvx::ui::mrNo)}, true, false},
    };
    for (Case& c : cases) {
        script::begin();
        const std::string target = data_.file("Runs/new.tbl");
        std::remove(target.c_str());
        TTable table = NewTable(deck_, 2, {"MASS"});
        auto* t = new TTableForm(w_, std::move(table));
        w_.addChild(t);
        ASSERT_TRUE(t->Modified()) << c.what;
        for (Answer& a : c.answers) {
            if (a.kind == DialogKind::Save && !a.cancel)
                a.value = target;
            script::push(a);
        }
        EXPECT_EQ(t->CloseQuery(), c.closes) << c.what;
        ASSERT_FALSE(script::shown().empty()) << c.what;
        EXPECT_EQ(script::shown()[0].text, question) << c.what;
        EXPECT_EQ(FileExist(target), c.saved) << c.what;
        EXPECT_EQ(script::pending(), 0u) << c.what;
        delete t->subWindow();
    }
}

TEST_F(TableWindowTest, AChangedTableIsNotReplacedWithoutItsQuestion)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    t->GridSetEditText(1, 1, "1");
    const std::string question = table_ + " has been changed.  Save it?";

    // Opening the table again asks first; Cancel keeps the window and its edit.
    script::push(Answer::message(mvx::ui::mrCancel));
    w_.ReadaFile(table_);
    EXPECT_EQ(script::shown().back().text, question);
    EXPECT_EQ(w_.tableForm(), t);
    EXPECT_EQ(t->Table().Columns[0].Values[1], 1);

    // Yes saves it, then the file opens in a new window.
    script::push(Answer::message(mvx::ui::mrYes));
    w_.ReadaFile(table_);
    ASSERT_TRUE(w_.tableForm());
    EXPECT_NE(w_.tableForm(), t);
    EXPECT_EQ(w_.tableForm()->Table().Columns[0].Values[1], 1);
    EXPECT_FALSE(w_.tableForm()->Modified());
}

TEST_F(TableWindowTest, SaveAsWritesTheChosenFile)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    t->GridSetEditText(1, 1, "2");
    const std::string other = data_.file("Runs/other.tbl");
    script::push(Answer::file(DialogKind::Save, other));
    w_.command("Saveas1")->trigger();
    EXPECT_FALSE(t->Modified());
    EXPECT_EQ(t->TableFileName, other);
    EXPECT_EQ(t->windowTitle(), mvx::ui::captionToQt(other));
    const auto back = ReadTableFile(other);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->table.Columns[0].Values[1], 2);
    // The file it was read from is as it was.
    EXPECT_EQ(ReadTableFile(table_)->table.Columns[0].Values[1], 500);
}

TEST_F(TableWindowTest, CopiesAndPastesThroughTheClipboard)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    Select(t, 1, 1, 2, 2);
    w_.command("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "500.0\t8.000\r\n600.0\t ");

    QApplication::clipboard()->setText("1\t2\r\n3\t4\r\n");
    Select(t, 1, 2, 1, 2);
    w_.command("Paste1")->trigger();
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(t->Table().Columns[0].Values[2], 1);
    EXPECT_EQ(t->Table().Columns[1].Values[2], 2);
    EXPECT_EQ(t->Table().Columns[0].Values[3], 3);
    EXPECT_EQ(t->Table().Columns[1].Values[3], 4);

    // Cut copies, then the cells have no value.
    Select(t, 2, 1, 2, 1);
    w_.command("Cut1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "8.000");
    EXPECT_EQ(t->GetS(2, 1), "Enter value");

    // "Enter value" is no number.
    w_.command("Copy1")->trigger();
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("Paste1")->trigger();
    EXPECT_EQ(script::shown().back().text, "Bad number in row 1 column 2");
    EXPECT_EQ(script::beeps(), 1);

    // Clear puts the no-value mark in the selection only.
    Select(t, 1, 2, 1, 3);
    w_.command("Clear1")->trigger();
    EXPECT_EQ(t->GetS(1, 2), "Enter value");
    EXPECT_EQ(t->GetS(1, 1), "500.0");
}

TEST_F(TableWindowTest, TypingStoresEachKeystrokeAndEnterGoesDown)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    QAbstractItemModel* m = t->Grid->model();
    t->Grid->setCurrentIndex(m->index(1, 0));
    auto keys = [t] { return KeysOf(t); };
    QTest::keyClick(keys(), Qt::Key_1);
    QTest::keyClick(keys(), Qt::Key_2);
    EXPECT_EQ(t->Table().Columns[0].Values[2], 12);
    // A letter makes no number: the cell keeps the value of "12".
    QTest::keyClick(keys(), Qt::Key_X);
    EXPECT_EQ(t->Table().Columns[0].Values[2], 12);
    EXPECT_TRUE(t->Modified());
    QTest::keyClick(keys(), Qt::Key_Return);
    EXPECT_EQ(t->Grid->currentIndex().row(), 2);
    // Enter in the last run stays there.
    QTest::keyClick(keys(), Qt::Key_Return);
    EXPECT_EQ(t->Grid->currentIndex().row(), 2);
    EXPECT_EQ(t->GetS(1, 2), "12.00");
}

TEST_F(TableWindowTest, AShiftedCharacterInACellLeavesTheGridEditable)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    QAbstractItemModel* m = t->Grid->model();
    t->Grid->setCurrentIndex(m->index(0, 0));
    auto keys = [t] { return KeysOf(t); };
    // "1E2" as a keyboard types it: the Shift key itself is pressed and
    // released around the E, while the cell's editor has the keys.
    QTest::keyClick(keys(), Qt::Key_1);
    QTest::keyPress(keys(), Qt::Key_Shift);
    QTest::keyClick(keys(), Qt::Key_E, Qt::ShiftModifier);
    QTest::keyRelease(keys(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(keys(), Qt::Key_2);
    QTest::keyClick(keys(), Qt::Key_Return);
    EXPECT_EQ(t->GetS(1, 1), "100.0");
    // The next run still takes what is typed.
    QTest::keyClick(keys(), Qt::Key_3);
    QTest::keyClick(keys(), Qt::Key_Return);
    EXPECT_EQ(t->GetS(1, 2), "3.000");
}

TEST_F(TableWindowTest, ANumberNoRunCanTakeIsRefusedWhereItEnters)
{
    const std::string refused = "Parameter in the col #1, run #1 is out of MORVEX's range";
    // Beyond the doubles at the top, and so near 0 that it would run as 0.
    const struct {
        const char* text;
        long double value;
        long double typedBefore;   // the cell after the keystroke before the last
    } cases[] = {
        {"-1E400", -1e400L, -1e40L},
        {"1E-400", 1e-400L, 1e-40L},
    };
    for (const auto& c : cases) {
        script::begin();
        TTableForm* t = Open();
        ASSERT_NE(t, nullptr);
        QAbstractItemModel* m = t->Grid->model();

        // Typed: the keystroke that leaves MORVEX's range is refused, and the
        // cell holds what it held before the edit, not the keystroke before.
        t->Grid->setCurrentIndex(m->index(0, 0));
        auto keys = [t] { return KeysOf(t); };
        script::push(Answer::message(mvx::ui::mrOk));
        const std::string text = c.text;
        // Key by key: the first opens the cell's editor.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i + 1 == text.size()) {
                EXPECT_EQ(t->Table().Columns[0].Values[1], c.typedBefore) << c.text;
            }
            QTest::keyClick(keys(), text[i]);
        }
        // The message comes once the keystroke is done with.
        EXPECT_TRUE(script::shown().empty());
        QCoreApplication::processEvents();
        ASSERT_EQ(script::shown().size(), 1u) << c.text;
        EXPECT_EQ(script::shown()[0].text, refused);
        EXPECT_EQ(t->GetS(1, 1), "500.0") << c.text;
        QTest::keyClick(keys(), Qt::Key_Escape);

        // Pasted: the paste stops at it, as at a bad number.
        t->Grid->setCurrentIndex(m->index(1, 0));
        QApplication::clipboard()->setText(QString::fromStdString("1\t" + text + "\n"));
        script::push(Answer::message(mvx::ui::mrOk));
        w_.command("Paste1")->trigger();
        ASSERT_EQ(script::shown().size(), 2u) << c.text;
        EXPECT_EQ(script::shown()[1].text, "Parameter in the col #2, run #2 is out of MORVEX's range");
        EXPECT_EQ(t->GetS(1, 2), "1.000");
        EXPECT_EQ(t->GetS(2, 2), " ");
        delete t->subWindow();

        // Read from a table file: the cells come without a value, and the
        // window holds what the file does not.
        TTable bad = NewTable(deck_, 2, {"MASS", "POWER"});
        bad.Columns[0].Values = {0, c.value, 1};
        bad.Columns[1].Values = {0, 2, c.value};
        const std::string file = data_.write("Runs/bad.tbl", Bytes(EncodeTable(bad, {0, 0, 200, 120})));
        script::push(Answer::message(mvx::ui::mrOk));
        w_.ReadaFile(file);
        t = w_.tableForm();
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(script::shown().size(), 3u) << c.text;
        EXPECT_EQ(script::shown()[2].text, refused + " in " + mvx::displayName(file) +
                                               ", like 1 more value.  These cells show \"Enter value\".");
        EXPECT_EQ(t->GetS(1, 1), "Enter value");
        EXPECT_EQ(t->GetS(2, 2), "Enter value");
        EXPECT_EQ(t->GetS(2, 1), "2.000");
        EXPECT_TRUE(t->Modified());
        delete t->subWindow();
    }

    // A subnormal double runs as itself: it is taken, not refused.
    script::begin();
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    t->Grid->setCurrentIndex(t->Grid->model()->index(1, 0));
    QApplication::clipboard()->setText("1E-310\n");
    w_.command("Paste1")->trigger();
    EXPECT_TRUE(script::shown().empty());
    EXPECT_EQ(t->GetS(1, 2), "1.000E-310");
}

TEST_F(TableWindowTest, CellsShowTheirValuesWhole)
{
    TTable t = NewTable(deck_, 3, {"MASS", "POWER"});
    t.Columns[0].Fmt = {0, 6};
    t.Columns[0].Values = {0, 1.25L, 12345.678L, -2};
    t.Columns[1].Values = {0, 1, 2, -1};
    table_ = data_.write("Runs/fmt.tbl", Bytes(EncodeTable(t, {0, 0, 300, 120})));
    TTableForm* f = Open();
    ASSERT_NE(f, nullptr);
    // A column whose format is chosen per value shows 1 with as many
    // digits as 2.
    const struct {
        int c, r;
        const char* text;
    } cases[] = {{1, 1, "1.250000E+00"}, {1, 2, "1.234568E+04"}, {1, 3, "-2.000000E+00"},
                 {2, 1, "1.000"},        {2, 2, "2.000"},        {2, 3, "-1.000"}};
    for (const auto& c : cases)
        EXPECT_EQ(f->GetS(c.c, c.r), c.text) << c.c << "," << c.r;

    // The grid paints the whole text from the cell's left edge: its ink
    // reaches as far as the text is wide, where an ellipsis would stop short.
    QAbstractItemModel* m = f->Grid->model();
    f->Grid->setCurrentIndex(m->index(2, 1));
    f->Grid->clearSelection();
    const QFontMetrics fm(f->Grid->font());
    for (int r = 1; r <= 3; ++r) {
        const QRect cell = f->Grid->visualRect(m->index(r - 1, 0));
        const QImage img = f->Grid->viewport()->grab(cell).toImage();
        int rightmost = -1;
        for (int x = 0; x < img.width() - 1; ++x)
            for (int y = 0; y < img.height() - 1; ++y)
                if (qGray(img.pixel(x, y)) < 128)
                    rightmost = std::max(rightmost, x);
        const int width = fm.horizontalAdvance(QString::fromStdString(f->GetS(1, r)));
        EXPECT_GE(rightmost, 2 + width - 3) << f->GetS(1, r);
    }
}

TEST_F(TableWindowTest, ShiftCtrlEndAndHomeSelectTheBlockToTheEndAndTheStart)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    QAbstractItemModel* m = t->Grid->model();
    auto click = [&](int row, int column) {
        QTest::mouseClick(t->Grid->viewport(), Qt::LeftButton, {},
                          t->Grid->visualRect(m->index(row, column)).center());
    };
    click(1, 0);
    QTest::keyClick(t->Grid, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    w_.command("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "600.0\t \r\n700.0\tEnter value");

    click(1, 1);
    QTest::keyClick(t->Grid, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    w_.command("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "500.0\t8.000\r\n600.0\t ");

    // Without Shift, Ctrl+End goes to the last cell and selects it alone.
    QTest::keyClick(t->Grid, Qt::Key_End, Qt::ControlModifier);
    w_.command("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Enter value");
}

TEST_F(TableWindowTest, FileSaveWritesTheFileTheTableWasReadFrom)
{
    // Another table of the same deck lies beside it under the deck's name.
    const std::string other = data_.write("Runs/other.tbl", readAll(table_));
    const std::string deckTable = data_.write("Runs/PUMP.TBL", "another table");
    w_.ReadaFile(other);
    TTableForm* t = w_.tableForm();
    ASSERT_NE(t, nullptr);
    t->GridSetEditText(1, 1, "42");
    w_.command("Save1")->trigger();
    EXPECT_FALSE(t->Modified());
    EXPECT_EQ(ReadTableFile(other)->table.Columns[0].Values[1], 42);
    EXPECT_EQ(readAll(deckTable), "another table");
}

// Another shell saved the table (or another program replaced it) since
// this one read it: Save asks, and neither their file nor these edits are
// lost.
TEST_F(TableWindowTest, SaveOverATableChangedOnDiskAsksAndLosesNothing)
{
    const std::string question =
        table_ + " has been changed since this window read or saved it.  Save it under another name?";
    const std::string other = data_.file("Runs/mine.tbl");
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool saved;
    };
    const Case cases[] = {
        {"No", {Answer::message(mvx::ui::mrNo)}, false},
        {"Yes, Save as cancelled", {Answer::message(mvx::ui::mrYes), Answer::cancelled(DialogKind::Save)}, false},
        {"Yes, saved as", {Answer::message(mvx::ui::mrYes), Answer::file(DialogKind::Save, other)}, true},
    };
    const std::string original = readAll(table_);
    for (const Case& c : cases) {
        data_.write("Runs/pump.tbl", original);
        std::remove(other.c_str());
        TTableForm* t = Open();
        ASSERT_NE(t, nullptr);
        t->GridSetEditText(1, 1, "42");
        // Theirs: the same table with another value, written beside and
        // renamed over it as a save does.
        TTable theirs = ReadTableFile(table_)->table;
        theirs.Columns[0].Values[1] = 7;
        data_.write("Runs/theirs.tmp", Bytes(EncodeTable(theirs, {0, 0, 200, 120})));
        ASSERT_EQ(std::rename(data_.file("Runs/theirs.tmp").c_str(), table_.c_str()), 0);

        script::begin();
        for (const Answer& a : c.answers)
            script::push(a);
        w_.command("Save1")->trigger();
        ASSERT_GE(script::shown().size(), 1u) << c.name;
        EXPECT_EQ(script::shown()[0].text, question) << c.name;
        EXPECT_EQ(ReadTableFile(table_)->table.Columns[0].Values[1], 7) << c.name;
        EXPECT_EQ(t->Modified(), !c.saved) << c.name;
        EXPECT_EQ(t->Table().Columns[0].Values[1], 42) << c.name;
        if (c.saved) {
            EXPECT_EQ(ReadTableFile(other)->table.Columns[0].Values[1], 42) << c.name;
            EXPECT_EQ(t->FileName(), other) << c.name;
        } else {
            EXPECT_FALSE(FileExist(other)) << c.name;
        }
        script::begin();
        delete t->subWindow();
    }
}

TEST_F(TableWindowTest, AMaximizedTableFillsTheFrameAndATableWithoutColumnsShowsItsCaption)
{
    w_.resize(1000, 800);
    w_.show();
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    const QSize snapped = t->size();
    t->subWindow()->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(t->subWindow()->isMaximized());
    EXPECT_GT(t->width(), snapped.width() + 100);
    EXPECT_GT(t->height(), snapped.height() + 100);
    t->subWindow()->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(t->size(), snapped);
    delete t->subWindow();

    table_ = data_.write("Runs/none.tbl", Bytes(EncodeTable(NewTable(deck_, 3, {}), {})));
    t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->width(), 45 + 1 + 90 + 1);
}

TEST_F(TableWindowTest, ABadFileIsReportedAndOpensNothing)
{
    std::string bytes = readAll(table_);
    bytes.pop_back();
    mvx::writeFileAtomic(table_, bytes);
    script::push(Answer::message(mvx::ui::mrOk));
    EXPECT_EQ(Open(), nullptr);
    EXPECT_NE(script::shown().back().text.find("cannot be read: its size does not match its counts"),
              std::string::npos)
        << script::shown().back().text;
    for (TMdiChild* c : w_.mdiChildren())
        EXPECT_NE(c->Tag(), wkTable);
}

TEST_F(TableWindowTest, ADeckWithoutConstantsTriesTheDeckBesideTheTable)
{
    // The table names a deck that is gone; the one beside it has no constants.
    TTable t = NewTable(data_.file("gone/PUMP.DCK"), 1, {"MASS"});
    table_ = data_.write("Other/t.tbl", Bytes(EncodeTable(t, {})));
    data_.write("Other/t.DCK", "END\r\n");
    script::push(Answer::message(mvx::ui::mrOk));
    TTableForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(script::shown().back().text,
              "File " + mvx::displayName(data_.file("Other/t.DCK")) + " which is used by this table was not found.");
    EXPECT_EQ(f->DeckName(), data_.file("Other/t.DCK"));

    // A deck beside it that declares constants is taken silently.
    delete f->subWindow();
    data_.write("Other/t.DCK", "CONSTANTS 1\r\nMASS = 1\r\nEND\r\n");
    const std::size_t before = script::shown().size();
    f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(script::shown().size(), before);
    EXPECT_EQ(f->DeckName(), data_.file("Other/t.DCK"));
}

TEST_F(TableWindowTest, PrintsItsRunsUnderTheColumnNames)
{
    TTableForm* t = Open();
    ASSERT_NE(t, nullptr);
    const std::string pdf = data_.file("table.pdf");
    {
        QPdfWriter dev(QString::fromStdString(pdf));
        auto job = std::make_unique<Printu::TPrintJob>(dev);
        ASSERT_TRUE(job->started());
        t->Print(*job);
        job.reset();
    }
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    const std::string text = p.readAllStandardOutput().toStdString();
    EXPECT_NE(text.find(mvx::ui::captionToQt(table_).toStdString()), std::string::npos) << text;
    const std::size_t header = text.find("MASS");
    ASSERT_NE(header, std::string::npos) << text;
    EXPECT_NE(text.find("POWER", header), std::string::npos) << text;
    const std::size_t r1 = text.find("500.0", header), r2 = text.find("600.0", header), r3 = text.find("700.0");
    EXPECT_TRUE(r1 < r2 && r2 < r3) << text;
    EXPECT_NE(text.find("Enter value", r3), std::string::npos) << text;
}

namespace {

class RunTableTest : public DistRunHostTest {
protected:
    void SetUp() override
    {
        DistRunHostTest::SetUp();
        deck_ = data_.write("Runs/example.dck", readAll(distFile("examples/EXAMPLE.DCK")));
        ASSERT_FALSE(readAll(deck_).empty());
        hostAnswers("");
        box_ = new TCompiling(&w_);
        w_.setDialogs(nullptr, nullptr, nullptr, box_);
    }
    TTableForm* openTable(const std::vector<long double>& power)
    {
        TTable t = NewTable(deck_, static_cast<int>(power.size()), {"POWER", "UA"});
        for (std::size_t r = 0; r < power.size(); ++r) {
            t.Columns[0].Values[r + 1] = power[r];
            t.Columns[1].Values[r + 1] = 0.1L;
        }
        w_.ReadaFile(data_.write("Runs/example.tbl", Bytes(EncodeTable(t, {}))));
        return w_.tableForm();
    }
    // The tank temperature at the last hour of a run's printer file.
    std::string lastLine(const std::string& file)
    {
        const auto lines = mvx::readTextLines(file);
        return lines && !lines->empty() ? lines->back() : std::string("(none)");
    }

    TempDir io_;
    std::string deck_;
    TCompiling* box_ = nullptr;
};

} // namespace

TEST_F(RunTableTest, RunsTheRunHostOncePerRunAndRemovesTheRunDecks)
{
    TTableForm* t = openTable({2, 8, 16});
    ASSERT_NE(t, nullptr);
    mvx::setCurrentDir(prog_.path());
    w_.command("RunTable1")->trigger();

    EXPECT_EQ(hostLog(), "") << "the run host asked something";
    EXPECT_EQ(box_->label1->text(), "MORVEX Run ");
    EXPECT_EQ(box_->LineL->text(), "3");
    EXPECT_FALSE(box_->isVisible());
    EXPECT_EQ(mvx::currentDir(), mvx::resolvePath(prog_.path()));
    // Each run wrote its own printer file, as its heater power says.
    const std::string out[] = {data_.file("Runs/EXAMPLE.OUT"), data_.file("Runs/EXAMPLE1.OUT"),
                               data_.file("Runs/EXAMPLE2.OUT")};
    const std::string last[] = {lastLine(out[0]), lastLine(out[1]), lastLine(out[2])};
    for (const std::string& o : out)
        EXPECT_TRUE(mvx::isReadableFile(o)) << o;
    EXPECT_NE(last[0], last[1]);
    EXPECT_NE(last[1], last[2]);
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(mvx::isReadableFile(RunDeckName(deck_, r))) << RunDeckName(deck_, r);
}

TEST_F(RunTableTest, AMissingRunHostIsLookedForFromTheProgramDirectory)
{
    TTableForm* t = openTable({2, 8});
    ASSERT_NE(t, nullptr);
    const std::string dist = w_.state().SetupPaths.ToolDirs[tdMORVEX];
    const std::string empty = data_.mkdir("no-host-here");

    // Cancelled: nothing runs, and the run decks go.
    w_.state().SetupPaths.ToolDirs[tdMORVEX] = empty;
    script::push(Answer::cancelled(DialogKind::Directory));
    w_.command("RunTable1")->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].kind, DialogKind::Directory);
    EXPECT_EQ(script::shown()[0].initial, w_.state().ProgramDir);
    EXPECT_EQ(w_.state().SetupPaths.ToolDirs[tdMORVEX], empty);
    EXPECT_FALSE(mvx::isReadableFile(data_.file("Runs/EXAMPLE.OUT")));
    EXPECT_FALSE(mvx::isReadableFile(RunDeckName(deck_, 1)));

    // The chosen directory runs every row.
    script::push(Answer::text(DialogKind::Directory, dist));
    w_.command("RunTable1")->trigger();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].initial, w_.state().ProgramDir);
    EXPECT_EQ(w_.state().SetupPaths.ToolDirs[tdMORVEX], dist);
    EXPECT_TRUE(mvx::isReadableFile(data_.file("Runs/EXAMPLE1.OUT")));
}

TEST_F(RunTableTest, AnUndefinedValueRunsNothing)
{
    TTableForm* t = openTable({2, EnterValueMark});
    ASSERT_NE(t, nullptr);
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("RunTable1")->trigger();
    EXPECT_EQ(script::shown().back().text, "Parameter in the col #1, run #2 isn't defined");
    EXPECT_FALSE(mvx::isReadableFile(data_.file("Runs/EXAMPLE.OUT")));
    // The run deck of run 1 is not left behind.
    EXPECT_FALSE(mvx::isReadableFile(RunDeckName(deck_, 1)));
}

TEST_F(RunTableTest, AColumnWhoseConstantLeftTheDeckIsNamedAndRunsNothing)
{
    TTableForm* t = openTable({2, 8});
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(script::shown().empty());
    // UA becomes UAX in the deck, which still runs by itself.
    std::string deck = readAll(deck_);
    for (const std::string from : {"\nUA = 0.1", "QLOSS = UA*"}) {
        const std::size_t at = deck.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        deck.insert(at + from.find("UA") + 2, "X");
    }
    ASSERT_NE(deck.find("\nUAX = 0.1"), std::string::npos);
    ASSERT_NE(deck.find("QLOSS = UAX*"), std::string::npos);
    mvx::writeFileAtomic(deck_, deck);
    const std::string named = "Column #2 (UA) matches no constant of the deck " + mvx::displayName(deck_);

    // Before any run.
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("RunTable1")->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, named + ": its values would reach no run.  Nothing was run.");
    EXPECT_FALSE(mvx::isReadableFile(data_.file("Runs/EXAMPLE.OUT")));
    EXPECT_FALSE(mvx::isReadableFile(RunDeckName(deck_, 1)));

    // When the table is read.
    delete t->subWindow();
    script::push(Answer::message(mvx::ui::mrOk));
    ASSERT_NE(openTable({2, 8}), nullptr);
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].text,
              named + ": its values would reach no run, so Run Table runs nothing until the deck defines it.");
}

TEST_F(RunTableTest, ClosingTheShellDuringARunAsksAndLetsThatRunEnd)
{
    const struct {
        int answer;
        bool closes;
    } cases[] = {{mvx::ui::mrNo, false}, {mvx::ui::mrYes, true}};   // a shell once closed stays so
    w_.show();
    for (const auto& c : cases) {
        script::begin();
        for (const char* out : {"Runs/EXAMPLE.OUT", "Runs/EXAMPLE1.OUT", "Runs/EXAMPLE2.OUT"})
            std::remove(data_.file(out).c_str());
        if (w_.tableForm())
            delete w_.tableForm()->subWindow();
        ASSERT_NE(openTable({2, 8, 16}), nullptr);
        // The close box, once the first run host has started.
        QTimer closer;
        int closes = 0;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (w_.waitingForProgram() && closes++ == 0)
                w_.close();
        });
        closer.start(5);
        script::push(Answer::message(c.answer));
        w_.command("RunTable1")->trigger();
        closer.stop();

        ASSERT_EQ(closes > 0 ? script::shown().size() : 99u, 1u) << c.answer;
        EXPECT_EQ(script::shown()[0].text, "MORVEX is running run 1 of 3 of the table.  Close MVXSHELL when this run "
                                           "has ended?  The runs after it are not started.");
        EXPECT_EQ(w_.isVisible(), !c.closes) << c.answer;
        // The first run read its run deck to the end and wrote its results.
        EXPECT_FALSE(lastLine(data_.file("Runs/EXAMPLE.OUT")).empty()) << c.answer;
        EXPECT_EQ(mvx::isReadableFile(data_.file("Runs/EXAMPLE1.OUT")), !c.closes) << c.answer;
        EXPECT_EQ(mvx::isReadableFile(data_.file("Runs/EXAMPLE2.OUT")), !c.closes) << c.answer;
        for (int r = 1; r <= 3; ++r)
            EXPECT_FALSE(mvx::isReadableFile(RunDeckName(deck_, r))) << RunDeckName(deck_, r);
    }
}

TEST_F(RunTableTest, AChangedDeckIsOfferedForSavingFirst)
{
    w_.ReadaFile(deck_);
    TMdiChild* editor = w_.activeChild();
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText("* changed\n");
    editor->Paste();
    ASSERT_TRUE(editor->Modified());
    ASSERT_NE(openTable({2}), nullptr);

    script::push(Answer::message(mvx::ui::mrCancel));
    w_.RunTable1Click();
    EXPECT_EQ(script::shown().back().text, "Do you wish to save file " + deck_ + " before running the table?");
    EXPECT_FALSE(mvx::isReadableFile(data_.file("Runs/EXAMPLE.OUT")));
    EXPECT_TRUE(editor->Modified());
}

TEST_F(RunTableTest, TheDecksWindowIsFoundUnderAnotherSpellingOfItsName)
{
    w_.ReadaFile(deck_);
    TMdiChild* editor = w_.activeChild();
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText("* changed\n");
    editor->Paste();
    // A table saved elsewhere names the deck in capitals.
    const std::string spelt = data_.path() + "/Runs/EXAMPLE.DCK";
    TTable t = NewTable(spelt, 1, {"POWER"});
    t.Columns[0].Values[1] = 2;
    w_.ReadaFile(data_.write("Runs/example.tbl", Bytes(EncodeTable(t, {}))));
    ASSERT_TRUE(w_.tableForm());

    script::push(Answer::message(mvx::ui::mrCancel));
    w_.RunTable1Click();
    ASSERT_FALSE(script::shown().empty());
    EXPECT_EQ(script::shown().back().text, "Do you wish to save file " + spelt + " before running the table?");
    EXPECT_TRUE(editor->Modified());
}

TEST_F(RunTableTest, AFormsBeforeAndAfterCommandsRunAroundEachRun)
{
    for (const char* f : {"TANK.BMP", "TANK.TXT", "FLUIDS.DAT", "TANKHOUR.TXT"})
        data_.write(std::string("Runs/") + f, readAll(distFile(std::string("examples/") + f)));
    for (const char* f : {"Month1.dat", "Length.dat"})
        prog_.write(std::string("MVXWIN/") + f, readAll(distFile(std::string("MVXWIN/") + f)));
    // A small program that records how it was called, started as its own
    // argument list (the argument holds a blank and a quote); the BEFORE
    // line names it as the original system's files name programs.
    const std::string log = io_.file("commands.log");
    const std::string rec = io_.write("rec", "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> '" + log + "'\n");
    ASSERT_EQ(chmod(rec.c_str(), 0755), 0);
    std::string form = readAll(distFile("examples/TANKFORM.QLD"));
    const std::size_t firstLine = form.find('\n') + 1;
    form.insert(firstLine, "*|<BEFORE> " + rec + ".EXE before \"run it's\"\r\n*|<AFTER> " + rec + " after\r\n");
    deck_ = data_.write("Runs/tankform.qld", form);
    w_.ReadaFile(deck_);
    ASSERT_NE(w_.activeChild(), nullptr);
    ASSERT_EQ(w_.activeChild()->Tag(), wkInputForm);

    TTableForm* t = openTable({2, 8, 16});
    ASSERT_NE(t, nullptr);
    w_.command("RunTable1")->trigger();
    EXPECT_EQ(hostLog(), "") << "the run host asked something";
    EXPECT_EQ(readAll(log), "before|run it's\nafter|\nbefore|run it's\nafter|\nbefore|run it's\nafter|\n");
    // The runs themselves ran: each left its listing.
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(mvx::isReadableFile(RunDeckName(deck_, r))) << RunDeckName(deck_, r);
    EXPECT_TRUE(mvx::isReadableFile(data_.file("Runs/TANKFORM.LST")));
    EXPECT_TRUE(mvx::isReadableFile(data_.file("Runs/TANKFORM2.LST")));
}

namespace {

// A deck of one constant X whose printer writes Y = `equation` each hour
// into <short name>.OUT.
std::string SmallDeck(const std::string& shortName, const std::string& equation, const std::string& x = "1")
{
    return "CONSTANTS 1\r\nX = " + x + "\r\nEQUATIONS 1\r\nY = " + equation +
           "\r\nUNIT 1 TYPE 2 PRINTER\r\nPARAMETERS 2\r\n1 10\r\nINPUTS 1\r\nY\r\n0\r\nASSIGN " + shortName +
           ".OUT 10\r\nSIMULATION 0 2 1\r\nEND\r\n";
}

class RunTableOwnDeckTest : public RunTableTest {
protected:
    TTableForm* openTableOf(const std::string& deck, const std::vector<long double>& x)
    {
        TTable t = NewTable(deck, static_cast<int>(x.size()), {"X"});
        for (std::size_t r = 0; r < x.size(); ++r)
            t.Columns[0].Values[r + 1] = x[r];
        w_.ReadaFile(data_.write(mvx::folderPart(deck).substr(data_.path().size() + 1) + "/t.tbl",
                                 Bytes(EncodeTable(t, {}))));
        return w_.tableForm();
    }
    // The printer file of Calculate on the deck text, run from an editor
    // in a folder of its own.
    std::string calculated(const std::string& shortName, const std::string& deckText)
    {
        const std::string deck = data_.write("Calc" + std::to_string(++calcs_) + "/" + shortName + ".DCK", deckText);
        // The run host's end-of-run question is answered.
        hostAnswers("modal Continue\n");
        w_.ReadaFile(deck);
        for (TMdiChild* c : w_.mdiChildren())
            if (c->FileName() == deck)
                ActivateChild(c);
        w_.Calculate1Click();
        return readAll(data_.file("Calc" + std::to_string(calcs_) + "/" + shortName + ".OUT"));
    }
    int calcs_ = 0;
};

} // namespace

TEST_F(RunTableOwnDeckTest, ADeckNamedLikeARunDeckSurvivesItsTable)
{
    const std::string text = SmallDeck("FT", "X*10");
    const std::string deck = data_.write("Runs/FT.TMP", text);
    ASSERT_NE(openTableOf(deck, {2, 3}), nullptr);
    w_.command("RunTable1")->trigger();
    // Nothing was asked; the deck is as it was, and both runs ran.
    for (const auto& m : script::shown())
        ADD_FAILURE() << "asked: " << m.text;
    EXPECT_EQ(hostLog(), "");
    EXPECT_EQ(readAll(deck), text);
    const std::string out1 = readAll(data_.file("Runs/FT.OUT")), out2 = readAll(data_.file("Runs/FT1.OUT"));
    EXPECT_NE(out1.find("2.0000000E+01"), std::string::npos) << out1;
    EXPECT_NE(out2.find("3.0000000E+01"), std::string::npos) << out2;
    // No run deck is left.
    EXPECT_EQ(mvx::findFiles(data_.file("Runs"), "*.TMP"), std::vector<std::string>{"FT.TMP"});
}

TEST_F(RunTableOwnDeckTest, EachRunGivesWhatCalculateGivesWithTheRowsValues)
{
    // A 401-character sum, and values that four digits would round.
    std::string sum = "X";
    while (sum.size() < 401)
        sum += "+X";
    const std::string deck = data_.write("Runs/LONG.DCK", SmallDeck("LONG", sum));
    const std::vector<std::pair<long double, std::string>> rows = {{1234.5678L, "1234.5678"}, {-1e30L, "-1E30"}};
    std::vector<long double> x;
    for (const auto& r : rows)
        x.push_back(r.first);
    ASSERT_NE(openTableOf(deck, x), nullptr);
    w_.command("RunTable1")->trigger();
    EXPECT_EQ(hostLog(), "");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string run = readAll(data_.file("Runs/LONG" + RunSuffix(static_cast<int>(r + 1)) + ".OUT"));
        EXPECT_FALSE(run.empty()) << "run " << r + 1;
        EXPECT_EQ(run, calculated("LONG", SmallDeck("LONG", sum, rows[r].second))) << "run " << r + 1;
    }
}

TEST_F(RunTableOwnDeckTest, ADeckThatRunsByItselfRunsInItsTable)
{
    // A deck path of 79 characters, the longest the run host takes.
    const std::size_t room = 79 - (data_.path().size() + 1) - std::string("/A.DCK").size();
    const std::string folder = "R" + std::string(room - 1, 'd');
    const std::string deck = data_.write(folder + "/A.DCK", SmallDeck("A", "X*10"));
    ASSERT_EQ(deck.size(), 79u);
    TTableForm* t = openTableOf(deck, {1, 2, 3});
    ASSERT_NE(t, nullptr);
    w_.command("RunTable1")->trigger();
    for (const auto& m : script::shown())
        ADD_FAILURE() << "said: " << m.text;
    EXPECT_EQ(hostLog(), "");
    for (int r = 1; r <= 3; ++r) {
        const std::string out = readAll(data_.file(folder + "/A" + RunSuffix(r) + ".OUT"));
        EXPECT_NE(out.find(std::to_string(r) + ".0000000E+01"), std::string::npos) << r << ": " << out;
        EXPECT_LE(t->Table().RunDeckNames[static_cast<std::size_t>(r - 1)].size(), 79u);
    }

    // A folder that leaves no room for a name: it says so once and runs nothing.
    const std::string full = folder + "ddddd";
    const std::string longer = data_.write(full + "/A.DCK", SmallDeck("A", "X*10"));
    ASSERT_NE(openTableOf(longer, {1, 2, 3}), nullptr);
    script::push(Answer::message(mvx::ui::mrOk));
    const std::size_t before = script::shown().size();
    w_.command("RunTable1")->trigger();
    ASSERT_EQ(script::shown().size(), before + 1);
    EXPECT_EQ(script::shown().back().text.rfind("Runs without a run deck: 3 of 3, the first run 1.", 0), 0u)
        << script::shown().back().text;
    EXPECT_TRUE(mvx::findFiles(data_.file(full), "A*.OUT").empty());
}

TEST_F(RunTableOwnDeckTest, TheRunsMorvexFailedAreNamedWhenTheTableEnds)
{
    // EXP(X) is not finite for 1000: those runs stop with an error in the run host.
    const std::string deck = data_.write("Runs/SQ.DCK", SmallDeck("SQ", "EXP(X)"));
    ASSERT_NE(openTableOf(deck, {1, 1000, 2, 1000}), nullptr);
    hostAnswers("message OK\n");
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("RunTable1")->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "MORVEX reported errors in 2 of 4 runs: 2 and 4.");
    EXPECT_NE(hostLog(), "");
    EXPECT_NE(readAll(data_.file("Runs/SQ2.OUT")).find("7.3890561E+00"), std::string::npos);

    // A table whose runs all end well says nothing.
    ASSERT_NE(openTableOf(deck, {1, 2}), nullptr);
    w_.command("RunTable1")->trigger();
    EXPECT_EQ(script::shown().size(), 1u);
}

namespace {

// A deck whose printer writes <base>.OUT, named after the deck it runs.
std::string PrinterOnUnit0(const std::string& equation)
{
    return "CONSTANTS 1\r\nX = 1\r\nEQUATIONS 1\r\nY = " + equation +
           "\r\nUNIT 1 TYPE 2 PRINTER\r\nPARAMETERS 2\r\n1 0\r\nINPUTS 1\r\nY\r\n0\r\nSIMULATION 0 2 1\r\nEND\r\n";
}

} // namespace

TEST_F(RunTableOwnDeckTest, RunDecksOfFallbackNamesLeaveTheirOutputsUnderTheRunsNames)
{
    // Deck paths of 79 characters: from run 2 on, the run decks take short
    // fallback names; a file of such a name's outputs is already there.
    const std::size_t room = 79 - (data_.path().size() + 1) - std::string("/A.DCK").size();
    const std::string folder = "R" + std::string(room - 1, 'd');
    const std::string a = data_.write(folder + "/A.DCK", PrinterOnUnit0("X*10"));
    const std::string b = data_.write(folder + "/B.DCK", PrinterOnUnit0("X*100"));
    const std::string mine = data_.write(folder + "/~0.OUT", "mine");
    ASSERT_EQ(a.size(), 79u);
    ASSERT_NE(openTableOf(a, {1, 2, 3}), nullptr);
    w_.command("RunTable1")->trigger();
    ASSERT_NE(openTableOf(b, {4, 5, 6}), nullptr);
    w_.command("RunTable1")->trigger();
    for (const auto& m : script::shown())
        ADD_FAILURE() << "said: " << m.text;
    EXPECT_EQ(hostLog(), "");

    // Each run's listing and printer file are named as its own run deck
    // would have named them, and the second table replaced none of the first's.
    const struct {
        const char* name;
        const char* holds;
    } outputs[] = {{"A.OUT", "1.0000000E+01"}, {"A1.OUT", "2.0000000E+01"}, {"A2.OUT", "3.0000000E+01"},
                   {"B.OUT", "4.0000000E+02"}, {"B1.OUT", "5.0000000E+02"}, {"B2.OUT", "6.0000000E+02"}};
    for (const auto& o : outputs)
        EXPECT_NE(readAll(data_.file(folder + "/" + o.name)).find(o.holds), std::string::npos) << o.name;
    for (const char* l : {"A1.LST", "A2.LST", "B1.LST", "B2.LST"})
        EXPECT_TRUE(mvx::isReadableFile(data_.file(folder + "/" + l))) << l;
    EXPECT_EQ(mvx::findFiles(data_.file(folder), "~*"), std::vector<std::string>{"~0.OUT"});
    EXPECT_EQ(readAll(mine), "mine");
}

TEST_F(RunTableOwnDeckTest, TheProgressBoxIsNotLeftBehindAMessageAboutTheRunDecks)
{
    const std::string deck = data_.write("Runs/GONE.DCK", SmallDeck("GONE", "X"));
    ASSERT_NE(openTableOf(deck, {1, 2}), nullptr);
    mvx::removeFile(deck);
    // What the box shows while the message is up.
    bool boxShown = true;
    QString boxText;
    const auto fixture = script::unexpectedHandler();
    script::setUnexpectedHandler([&](const script::Shown& shown, const std::string&) {
        boxShown = box_->isVisible();
        boxText = box_->label1->text() + box_->LineL->text();
        EXPECT_EQ(shown.text, "The deck " + mvx::displayName(deck) + " could not be read.");
    });
    w_.command("RunTable1")->trigger();
    script::setUnexpectedHandler(fixture);
    EXPECT_FALSE(boxShown) << boxText.toStdString();
    EXPECT_FALSE(boxText.startsWith("Reading line")) << boxText.toStdString();
}

TEST_F(RunTableOwnDeckTest, LargeNegativeValuesAreRunDeckValues)
{
    const std::string deck = data_.write("Runs/NEG.DCK", SmallDeck("NEG", "X"));
    TTableForm* t = openTableOf(deck, {-1e30L, -BlankMark});
    ASSERT_NE(t, nullptr);
    const TRunDecks decks = t->WriteTableDeck();
    EXPECT_FALSE(decks.Failed);
    EXPECT_TRUE(script::shown().empty());
    ASSERT_EQ(decks.written.size(), 2u);
    EXPECT_EQ(mvx::readTextLines(decks.written[0])->at(1), "X=-1.0E+30");
    EXPECT_EQ(mvx::readTextLines(decks.written[1])->at(1), "X=-inf");
    DeleteRunDecks(decks.written);
}

TEST_F(RunTableOwnDeckTest, TheProgressBoxCountsTheRunDecksWhileTheWindowsPaint)
{
    const std::string deck = data_.write("Runs/P.DCK", SmallDeck("P", "X"));
    TTableForm* t = openTableOf(deck, std::vector<long double>(500, 1.0L));
    ASSERT_NE(t, nullptr);
    std::int64_t clock = 0;
    box_->TickCount = [&clock] { return clock += 60; };
    // A timer runs only when events are processed during the writing.
    QString seen;
    bool shown = false;
    QTimer::singleShot(0, box_, [&] {
        seen = box_->label1->text() + box_->LineL->text();
        shown = box_->isVisible();
    });
    const TRunDecks decks = t->WriteTableDeck();
    DeleteRunDecks(decks.written);
    EXPECT_EQ(decks.written.size(), 500u);
    EXPECT_TRUE(seen.startsWith("Writing run deck ")) << seen.toStdString();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(box_->isVisible());
}
