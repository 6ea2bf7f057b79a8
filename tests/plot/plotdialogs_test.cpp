// New Plot, Overlay Plot and Modify Plot from the shell's Plot menu: the
// dialogs driven through their handlers on plot data beside a deck, and the
// whole road from a run of the example deck to a plot file opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "plot/modplotdlg.h"
#include "plot/plotsetupdlg.h"
#include "plot/plotwindow.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "app/startup.h"
#include "shell/shellhost.h"
#include "tests/plot/mspimage.h"
#include "tests/plot/plotshell.h"
#include "tests/support/findchild.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;
using namespace mvx::plot;

namespace {

// Returns the edit's text as a std::string, so checks can compare it with plain string literals.
std::string Text(const QLineEdit* e)
{
    return e->text().toStdString();
}

// Collects every entry of a combo box in list order. The tests use it to compare the offered
// plot-data files and the lines Modify Plot lists.
std::vector<std::string> Entries(const QComboBox* c)
{
    std::vector<std::string> v;
    for (int i = 0; i < c->count(); ++i)
        v.push_back(c->itemText(i).toStdString());
    return v;
}

// Returns the indices of the selected items in ascending order. For example, {1} means only the
// second entry is selected.
std::vector<int> Selected(const QListWidget* l)
{
    std::vector<int> v;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            v.push_back(i);
    return v;
}

// Adds two things to PlotShellTest: a deck with plot data beside it, and a helper that runs New
// Plot through a scripted modal answer. deck_ holds the deck's path once deckWithPlotData has run.
class PlotDialogsTest : public PlotShellTest {
protected:
    // A deck with plot data beside it: DECK.PLT of three columns over 200
    // rows, an output file, and MORVEX.OUT, which is never offered.
    void deckWithPlotData()
    {
        // The first line names the three columns and the second gives their units. With r from 0
        // to 199, TIME runs 0 to 99.5, T1 runs 10 + 199 × 0.4 = 89.6, and T2 falls from 3 to 3 −
        // 1.99 = 1.01. The range checks in the tests depend on these numbers.
        std::string plt = "TIME T1 T2\r\nh C C\r\n";
        for (int r = 0; r < 200; ++r)
            plt += std::to_string(r * 0.5) + " " + std::to_string(10 + r * 0.4) + " " + std::to_string(3 - r * 0.01) +
                   "\r\n";
        data_.write("DECK.PLT", plt);
        // DECK.OUT becomes the second entry of the file list after DECK.PLT, and it is the file
        // the tests switch to or break.
        data_.write("DECK.OUT", "TIME Q\r\n0 1\r\n");
        data_.write("MORVEX.OUT", "x\r\n");
        deck_ = data_.write("DECK.DCK", "SIMULATION 0 1 1\r\nEND\r\n");
        // Opening the deck is what puts its plot data in reach of the Plot menu. processEvents
        // lets the work queued by the open be handled before any command is used.
        w_.ReadaFile(deck_);
        QApplication::processEvents();
    }
    // New Plot: `choose` runs on the live dialog before OK.
    TPlotForm* newPlot(const std::function<void(TPlotSetup&)>& choose = {})
    {
        // The answer is queued before the command is triggered. The dialog is modal, so the
        // command returns only after the answer has closed it. choose is captured by value so the
        // lambda keeps its own copy.
        script::push(Answer::modal("OK", [choose](QDialog& d) {
            if (choose)
                choose(static_cast<TPlotSetup&>(d));
        }));
        // The tests check NewPlot1 only after the menu has opened, so the menu is opened here
        // before the command is triggered.
        w_.Plot1Click();   // the Plot menu opens
        w_.command("NewPlot1")->trigger();
        QApplication::processEvents();
        // This is the form the setup dialog records as made by its last OK. The tests check it
        // against null before using it.
        return dialogs_.PlotSetup.lastPlot;
    }
    std::string deck_;
};

} // namespace

// Checks what the dialog proposes for DECK.PLT, the plot it makes, and how Save as and Save name
// that unnamed plot.
TEST_F(PlotDialogsTest, NewPlotListsThePlotDataAndPlotsTheChosenColumns)
{
    deckWithPlotData();
    w_.Plot1Click();
    ASSERT_TRUE(w_.command("NewPlot1")->isEnabled());
    std::vector<std::string> files, xs, ys;
    std::vector<int> ySelected;
    std::string minX, maxX, ticksX, minY, maxY, toRow;
    // The lambda only copies the dialog's state into locals. The checks run once the dialog has
    // closed and the plot exists.
    TPlotForm* plot = newPlot([&](TPlotSetup& d) {
        files = Entries(Child<QComboBox>(d, "PlotFileList"));
        for (int i = 0; i < Child<QListWidget>(d, "ListBoxX")->count(); ++i)
            xs.push_back(Child<QListWidget>(d, "ListBoxX")->item(i)->text().toStdString());
        ySelected = Selected(Child<QListWidget>(d, "ListBoxY"));
        minX = Text(Child<QLineEdit>(d, "MinXV"));
        maxX = Text(Child<QLineEdit>(d, "MaxXV"));
        ticksX = Text(Child<QLineEdit>(d, "TicksVX"));
        minY = Text(Child<QLineEdit>(d, "MinYV"));
        maxY = Text(Child<QLineEdit>(d, "MaxYV"));
        toRow = Text(Child<QLineEdit>(d, "ToRowV"));
        EXPECT_FALSE(Child<QRadioButton>(d, "LogX")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>(d, "LinearY")->isChecked());
        EXPECT_EQ(d.FileName, "DECK.PLT");
    });
    // MORVEX.OUT is left out of the list, and the data file that shares the deck's name comes
    // first.
    EXPECT_EQ(files, (std::vector<std::string>{"DECK.PLT", "DECK.OUT"}));
    EXPECT_EQ(xs, (std::vector<std::string>{"TIME", "T1", "T2"}));
    // X lists all three columns, while Y starts with only T1, the second column, selected.
    EXPECT_EQ(ySelected, (std::vector<int>{1}));
    // To Row starts at the row count, so all 200 rows are plotted unless it is changed.
    EXPECT_EQ(toRow, "200");
    // TIME 0..99.5, T1 10..89.6: rounded outward and trimmed to their data.
    EXPECT_EQ(minX, "0.0");
    // Ten ticks over 0 to 100 give a step of 10. The Y range 10 to 90 covers T1's 10 to 89.6.
    EXPECT_EQ(maxX, "100");
    EXPECT_EQ(ticksX, "10");
    EXPECT_EQ(minY, "10");
    EXPECT_EQ(maxY, "90");

    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->windowTitle(), "Plot 1: from DECK.PLT");
    // Inside the dialog FileName was DECK.PLT. Once it closes, FileName holds the deck's path
    // again.
    EXPECT_EQ(dialogs_.PlotSetup.FileName, deck_);   // put back when the dialog closed
    const TPlotRec& r = plot->PlotRec;
    ASSERT_EQ(r.LineCount, 1);
    EXPECT_EQ(r.XTitle, "TIME h");
    EXPECT_EQ(r.YTitle, "T1 C");
    EXPECT_EQ(r.XMin, 0);
    EXPECT_EQ(r.XMax, 100);
    EXPECT_EQ(r.YMin, 10);
    EXPECT_EQ(r.YMax, 90);
    EXPECT_EQ(r.XTickCount, 10);
    EXPECT_EQ(r.XFormat, (TRealFmt{1, 0}));
    EXPECT_EQ(r.Lines[0].PointCount, 200);
    EXPECT_EQ(r.Lines[0].LineType, 1);
    // A new plot window opens at 500 by 340.
    EXPECT_EQ(plot->subWindow()->size(), QSize(500, 340));
    EXPECT_TRUE(w_.command("ModifyPlot1")->isEnabled());

    // Save as proposes the deck's name with .MSP, not its plot data.
    script::push(Answer::cancelled(DialogKind::Save));
    w_.command("Saveas1")->trigger();
    ASSERT_EQ(script::shown().back().kind, DialogKind::Save);
    EXPECT_EQ(script::shown().back().fileName, data_.file("DECK.MSP"));
    // File/Save asks the unnamed plot for a name; the deck is saved as is.
    const std::string named = data_.file("NAMED.MSP");
    // The answered path becomes the plot's file name. Decoding the written file confirms that the
    // single line was stored.
    script::push(Answer::file(DialogKind::Save, named));
    w_.command("Save1")->trigger();
    ASSERT_EQ(script::shown().back().kind, DialogKind::Save);
    EXPECT_EQ(script::shown().back().caption, "Saving window Plot 1: from DECK.PLT");
    EXPECT_EQ(script::shown().back().fileName, "*.MSP");
    EXPECT_EQ(plot->plotFileName, named);
    EXPECT_EQ(DecodePlotFile(readAll(named)).rec.LineCount, 1);
}

TEST_F(PlotDialogsTest, TheDialogsRulesBeforeOk)
{
    deckWithPlotData();
    // This dialog is cancelled once its checks are done, so no plot is made. The FileName check
    // after it shows the name is restored on Cancel as well as on OK.
    script::push(Answer::modal("Cancel", [](QDialog& dlg) {
        auto& d = static_cast<TPlotSetup&>(dlg);
        // Deselecting every Y column disables OK; one again enables it
        // and recomputes the range.
        Child<QListWidget>(d, "ListBoxY")->item(1)->setSelected(false);
        // After each change to the selection, the click handler is called directly. That handler
        // recomputes whether OK is enabled and what Y range is shown.
        d.ListBoxYClick();
        EXPECT_FALSE(Child<QPushButton>(d, "OKBtn")->isEnabled());
        Child<QListWidget>(d, "ListBoxY")->item(2)->setSelected(true);
        d.ListBoxYClick();
        EXPECT_TRUE(Child<QPushButton>(d, "OKBtn")->isEnabled());
        // With only T2 selected, whose values run 1.01 to 3, the maximum is shown as 3.0.
        EXPECT_EQ(Text(Child<QLineEdit>(d, "MaxYV")), "3.0");

        // Spin arrows: the lower one steps forward, with wrap-around.
        Child<TSpinButton>(d, "SpinLine")->Tag = 3;
        Child<TSpinButton>(d, "SpinLine")->DownClick();
        EXPECT_EQ(Child<TSpinButton>(d, "SpinLine")->Tag, 0);
        Child<TSpinButton>(d, "SpinColor")->Tag = 0;
        Child<TSpinButton>(d, "SpinColor")->UpClick();
        EXPECT_EQ(Child<TSpinButton>(d, "SpinColor")->Tag, 15);
        Child<TSpinButton>(d, "SpinSymbol")->Tag = 15;
        Child<TSpinButton>(d, "SpinSymbol")->DownClick();
        EXPECT_EQ(Child<TSpinButton>(d, "SpinSymbol")->Tag, 0);

        // Another file: a file of one column leaves no Y column.
        Child<QComboBox>(d, "PlotFileList")->setCurrentIndex(1);
        // The change handler is called after setCurrentIndex to load the chosen file's columns,
        // and FileName follows the chosen entry.
        d.PlotFileListChange();
        EXPECT_EQ(d.FileName, "DECK.OUT");
        EXPECT_EQ(Selected(Child<QListWidget>(d, "ListBoxY")), (std::vector<int>{1}));
    }));
    // After Cancel, FileName is the deck's path again, just as after OK.
    w_.NewPlot1Click();
    EXPECT_EQ(dialogs_.PlotSetup.FileName, deck_);

    // Each case changes one field and presses OK. The dialog must stay open and no window may be
    // added. A non-empty message also expects a message box whose text contains it.
    struct Case {
        const char* what;
        void (*change)(TPlotSetup&);
        const char* message;   // empty: refused without one
    } cases[] = {
        {"From Row beyond the rows", [](TPlotSetup& d) { Child<QLineEdit>(d, "FromRowV")->setText("300"); },
         "From Row 300 is beyond"},
        {"ticks that are no integer", [](TPlotSetup& d) { Child<QLineEdit>(d, "TicksVY")->setText("x"); },
         "'x' is not a valid integer value"},
        {"To Row that is no whole number", [](TPlotSetup& d) { Child<QLineEdit>(d, "ToRowV")->setText("1.5"); }, ""},
        {"a maximum below the minimum", [](TPlotSetup& d) { Child<QLineEdit>(d, "MaxXV")->setText("-1"); }, ""},
    };
    for (const Case& c : cases) {
        // script::begin starts each case afresh, so shown() holds only this case's dialogs: the
        // setup dialog first, then any message.
        script::begin();
        bool open = false;
        const int windows = static_cast<int>(w_.mdiChildren().size());
        script::push(Answer::modal("Cancel", [&](QDialog& dlg) {
            auto& d = static_cast<TPlotSetup&>(dlg);
            c.change(d);
            d.OKBtnClick();
            // QDialog's result stays Rejected until the dialog is done. A visible, still-rejected
            // dialog therefore shows that OK did not close it.
            open = d.isVisible() && d.result() == QDialog::Rejected;
        }));
        // A message answer is queued only for cases that give one. The cases with an empty message
        // must show nothing beyond the setup dialog.
        if (*c.message)
            script::push(Answer::message(mrOk));
        w_.NewPlot1Click();
        EXPECT_TRUE(open) << c.what;
        // An unchanged count of MDI children shows that no plot window was made.
        EXPECT_EQ(static_cast<int>(w_.mdiChildren().size()), windows) << c.what;
        if (*c.message) {
            ASSERT_EQ(script::shown().size(), 2u) << c.what;
            EXPECT_NE(script::shown()[1].text.find(c.message), std::string::npos) << script::shown()[1].text;
        } else {
            EXPECT_EQ(script::shown().size(), 1u) << c.what;
        }
    }
}

TEST_F(PlotDialogsTest, ColumnsChosenWithTheKeysCountAsClicks)
{
    deckWithPlotData();
    std::string minX, maxX, minY, maxY;
    bool okWithoutY = true, okWithT2 = false;
    TPlotForm* plot = newPlot([&](TPlotSetup& d) {
        auto* xs = Child<QListWidget>(d, "ListBoxX");
        auto* ys = Child<QListWidget>(d, "ListBoxY");
        // X: TIME -> T1 -> T2 with the arrow key.
        xs->setFocus();
        // Two Down presses move X from TIME through T1 to T2, so the X range is taken from T2.
        QTest::keyClick(xs, Qt::Key_Down);
        QTest::keyClick(xs, Qt::Key_Down);
        minX = Text(Child<QLineEdit>(d, "MinXV"));
        maxX = Text(Child<QLineEdit>(d, "MaxXV"));
        // Y: Space takes T1 off, then puts T2 on.
        ys->setFocus();
        QTest::keyClick(ys, Qt::Key_Home);
        QTest::keyClick(ys, Qt::Key_Down);
        // Home then Down reaches T1, and Space takes it off. That leaves no Y column, so OK must
        // be disabled.
        QTest::keyClick(ys, Qt::Key_Space);
        okWithoutY = Child<QPushButton>(d, "OKBtn")->isEnabled();
        QTest::keyClick(ys, Qt::Key_Down);
        QTest::keyClick(ys, Qt::Key_Space);
        okWithT2 = Child<QPushButton>(d, "OKBtn")->isEnabled();
        minY = Text(Child<QLineEdit>(d, "MinYV"));
        maxY = Text(Child<QLineEdit>(d, "MaxYV"));
    });
    // T2 runs from 1.01 to 3.
    EXPECT_EQ(minX, "1.00");   // two significant digits, as the proposal shows 1
    EXPECT_EQ(maxX, "3.0");
    EXPECT_FALSE(okWithoutY);
    EXPECT_TRUE(okWithT2);
    EXPECT_EQ(minY, "1.00");
    EXPECT_EQ(maxY, "3.0");
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->PlotRec.LineCount, 1);
    const TPlotLine& line = plot->PlotRec.Lines[0];
    // Both indices count from 0, so 2 is T2 for the X axis and for the Y axis alike.
    EXPECT_EQ(line.XColumn, 2);
    EXPECT_EQ(line.YColumn, 2);
    // Every point lies inside the axes: the plot is not empty.
    EXPECT_EQ(plot->PlotRec.XMin, 1);
    // T2's 1.01 to 3 gives axes from 1 to 3.
    EXPECT_EQ(plot->PlotRec.XMax, 3);
}

TEST_F(PlotDialogsTest, APlotDataFileThatCannotBeReadSaysSoAndOffersNoColumns)
{
    deckWithPlotData();
    const std::string out = data_.file("DECK.OUT");
    // Each case breaks DECK.OUT in a different way after the list has been built, then switches to
    // it.
    const struct {
        const char* what;
        void (*change)(const std::string&);
    } cases[] = {
        {"removed after it was listed", [](const std::string& f) { std::filesystem::remove(f); }},
        {"a folder in its place",
         [](const std::string& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         }},
    };
    for (const auto& c : cases) {
        script::begin();
        // remove_all also clears the folder left by the previous case, and then a readable
        // DECK.OUT is written again.
        std::filesystem::remove_all(out);
        data_.write("DECK.OUT", "TIME Q\r\n0 1\r\n");
        int xs = -1, ys = -1;
        bool ok = true;
        script::push(Answer::modal("Cancel", [&](QDialog& dlg) {
            auto& d = static_cast<TPlotSetup&>(dlg);
            // The entry is checked before the file is broken, which proves it was listed while it
            // could still be read.
            ASSERT_EQ(Child<QComboBox>(d, "PlotFileList")->itemText(1), "DECK.OUT");
            c.change(out);
            Child<QComboBox>(d, "PlotFileList")->setCurrentIndex(1);
            d.PlotFileListChange();
            xs = Child<QListWidget>(d, "ListBoxX")->count();
            ys = Child<QListWidget>(d, "ListBoxY")->count();
            ok = Child<QPushButton>(d, "OKBtn")->isEnabled();
        }));
        // This answer closes the message saying the file cannot be read. The dialog itself is then
        // cancelled.
        script::push(Answer::message(mrOk));
        w_.NewPlot1Click();
        ASSERT_EQ(script::shown().size(), 2u) << c.what;
        EXPECT_EQ(script::shown()[1].text,
                  "The plot-data file " + mvx::displayName(out) + " cannot be used: it cannot be read.")
            << c.what;
        // A file that cannot be read leaves both lists empty and OK disabled.
        EXPECT_EQ(xs, 0) << c.what;
        EXPECT_EQ(ys, 0) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
    // The removal ensures no folder of that name is left behind.
    std::filesystem::remove_all(out);
}

TEST_F(PlotDialogsTest, OverlayAddsLinesToTheLastPlot)
{
    deckWithPlotData();
    TPlotForm* plot = newPlot([](TPlotSetup& d) {
        // Together with T1, which starts selected, this gives two lines.
        Child<QListWidget>(d, "ListBoxY")->item(2)->setSelected(true);   // T1 and T2
        Child<TSpinButton>(d, "SpinColor")->Tag = 4;
        Child<TSpinButton>(d, "SpinSymbol")->Tag = 2;
    });
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->PlotRec.LineCount, 2);
    EXPECT_EQ(plot->PlotRec.Lines[1].Color, 5);
    EXPECT_EQ(plot->PlotRec.Lines[1].Symbol, 3);
    // A copy is kept so the overlay can be compared with the plot as it was.
    const TPlotRec before = plot->PlotRec;

    std::string minY, shownFile;
    bool axesLocked = false;
    script::push(Answer::modal("OK", [&](QDialog& dlg) {
        auto& d = static_cast<TPlotSetup&>(dlg);
        shownFile = Child<QComboBox>(d, "PlotFileList")->currentText().toStdString();
        minY = Text(Child<QLineEdit>(d, "MinYV"));
        // An overlay adds to an existing plot, so its axis fields, scale buttons and tick counts
        // are disabled.
        axesLocked = !Child<QLineEdit>(d, "MinXV")->isEnabled() && !Child<QRadioButton>(d, "LogY")->isEnabled() &&
                     !Child<QLineEdit>(d, "TicksVX")->isEnabled();
        Child<QListWidget>(d, "ListBoxY")->item(0)->setSelected(true);   // TIME and T1
    }));
    w_.command("OverlayPlot1")->trigger();
    EXPECT_EQ(shownFile, "DECK.PLT");
    EXPECT_EQ(minY, RealToStr(before.YFormat, before.YMin));
    EXPECT_TRUE(axesLocked);
    ASSERT_EQ(plot->PlotRec.LineCount, 4);
    EXPECT_EQ(plot->PlotRec.Lines[2].YName, "TIME");
    EXPECT_EQ(plot->PlotRec.Lines[3].YName, "T1");
    EXPECT_EQ(plot->PlotRec.Lines[2].LineNo, 3);
    // The colours start again from the dialog's.
    EXPECT_EQ(plot->PlotRec.Lines[2].Color, 4);
    EXPECT_EQ(plot->PlotRec.Lines[3].Color, 5);
    EXPECT_EQ(plot->PlotRec.XTitle, before.XTitle);
    EXPECT_EQ(plot->PlotRec.YMax, before.YMax);
    EXPECT_EQ(plot->windowTitle(), "Plot 1: from DECK.PLT");

    // An overlay beyond 50 lines is refused.
    plot->PlotRec.LineCount = 49;
    script::push(Answer::modal("Cancel", [](QDialog& dlg) {
        auto& d = static_cast<TPlotSetup&>(dlg);
        Child<QListWidget>(d, "ListBoxY")->item(0)->setSelected(true);
        d.OKBtnClick();
    }));
    script::push(Answer::message(mrOk));
    w_.command("OverlayPlot1")->trigger();
    EXPECT_EQ(plot->PlotRec.LineCount, 49);
    EXPECT_NE(script::shown().back().text.find("at most 50 lines"), std::string::npos);
}

TEST_F(PlotDialogsTest, ModifyChangesThePlotAndDeletesLines)
{
    deckWithPlotData();
    TPlotForm* plot = newPlot([](TPlotSetup& d) { Child<QListWidget>(d, "ListBoxY")->item(2)->setSelected(true); });
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->PlotRec.LineCount, 2);

    std::vector<std::string> lines;
    std::string caption;
    script::push(Answer::modal("OK", [&](QDialog& dlg) {
        auto& d = static_cast<TModPlot&>(dlg);
        caption = d.windowTitle().toStdString();
        lines = Entries(Child<QComboBox>(d, "PlotLineBox"));
        // The current entry is the last line, the second one.
        EXPECT_EQ(Child<QComboBox>(d, "PlotLineBox")->currentIndex(), 1);
        // A log axis with a minimum of 0 is refused, and nothing is written.
        Child<QRadioButton>(d, "LogY")->setChecked(true);
        Child<QLineEdit>(d, "MinYV")->setText("0");
        Child<QLineEdit>(d, "XAxisLabel")->setText("Hours");
        // OK with a log axis and a minimum of 0 is refused before anything is copied, so the label
        // typed just before it is not applied either.
        d.OKBtnClick();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.TargetPlot->PlotRec.XTitle, "TIME h");
        EXPECT_EQ(d.TargetPlot->PlotRec.YLog, 0);
        Child<QLineEdit>(d, "MinYV")->setText("0.1");
        Child<QLineEdit>(d, "MaxXV")->setText("60");
        Child<QLineEdit>(d, "TicksVX")->setText("6");
        Child<QCheckBox>(d, "YGridLines")->setChecked(true);
        Child<QComboBox>(d, "YStyle")->setCurrentIndex(0);
        // Style entry 0 and digits entry 2 are stored as the format {0, 2}.
        Child<QComboBox>(d, "YDigits")->setCurrentIndex(2);
        Child<QCheckBox>(d, "LegendBox")->setChecked(true);
        Child<TSpinButton>(d, "SpinSymbol")->Tag = 7;
    }));
    w_.command("ModifyPlot1")->trigger();
    EXPECT_EQ(caption, "Modify Plot 1: from DECK.PLT");
    EXPECT_EQ(lines, (std::vector<std::string>{"T1 vs. TIME", "T2 vs. TIME"}));
    EXPECT_GE(script::beeps(), 2);
    const TPlotRec& r = plot->PlotRec;
    EXPECT_EQ(r.XTitle, "Hours");
    EXPECT_EQ(r.YLog, 1);
    EXPECT_EQ(r.YMin, 0.1L);
    EXPECT_EQ(r.XMax, 60);
    EXPECT_EQ(r.XTickCount, 6);
    EXPECT_EQ(r.YGridLines, 1);
    EXPECT_EQ(r.YFormat, (TRealFmt{0, 2}));
    EXPECT_EQ(r.Legend, 1);
    // The symbol applies only to the line that is current in the box, so the first line keeps
    // symbol 0.
    EXPECT_EQ(r.Lines[1].Symbol, 7);
    EXPECT_EQ(r.Lines[0].Symbol, 0);

    // A double-click on the plot opens the dialog; Delete takes line 1.
    script::push(Answer::modal("Cancel", [](QDialog& dlg) {
        auto& d = static_cast<TModPlot&>(dlg);
        Child<QComboBox>(d, "PlotLineBox")->setCurrentIndex(0);
        // The line box's click handler is called after the index change, which makes the first
        // line the one Delete removes.
        d.PlotLineBoxClick();
        d.DeleteClick();
    }));
    // A double-click on the plot's viewport opens Modify Plot for that plot.
    QTest::mouseDClick(plot->surface->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
    ASSERT_EQ(r.LineCount, 1);
    EXPECT_EQ(r.Lines[0].YName, "T2");

    // Deleting the only line closes the window without a question.
    QPointer<TPlotForm> p = plot;
    script::push(Answer::modal("Cancel", [](QDialog& dlg) { static_cast<TModPlot&>(dlg).DeleteClick(); }));
    w_.command("ModifyPlot1")->trigger();
    // Handling the deferred deletes is what actually destroys the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

// Calculate on the example deck, a plot of two columns made through the
// dialog's handlers, saved as a plot file and opened again.
TEST_F(PlotDialogsTest, FromARunToAPlotFileAndBack)
{
    useDistRunHost();
    // The scripted host answers the run's modal dialog with Continue.
    hostAnswers("modal Continue\n");
    const std::string deck = data_.write("EXAMPLE.DCK", readAll(distFile("examples/EXAMPLE.DCK")));
    w_.ReadaFile(deck);
    QApplication::processEvents();
    w_.Calculate1Click();
    // The host's log is printed if the run left no plot data.
    ASSERT_TRUE(FileExist(data_.file("EXAMPLE.PLT"))) << hostLog();

    w_.Plot1Click();
    ASSERT_TRUE(w_.command("NewPlot1")->isEnabled());
    TPlotForm* plot = newPlot([](TPlotSetup& d) {
        // TIME against the tank temperature and the heater power.
        Child<QListWidget>(d, "ListBoxY")->item(1)->setSelected(true);
        Child<QListWidget>(d, "ListBoxY")->item(2)->setSelected(true);
        // The handler is called after both selections so the Y range is recomputed for the two
        // columns.
        d.ListBoxYClick();
        Child<TSpinButton>(d, "SpinSymbol")->Tag = 1;
        Child<QCheckBox>(d, "LegendBox")->setChecked(true);
    });
    ASSERT_NE(plot, nullptr);
    const TPlotRec made = plot->PlotRec;
    ASSERT_EQ(made.LineCount, 2);
    EXPECT_EQ(made.Lines[0].PointCount, 97);   // every half hour over 48 hours
    EXPECT_EQ(made.XMin, 0);
    EXPECT_EQ(made.XMax, 50);

    const std::string msp = data_.file("EXAMPLE.MSP");
    script::push(Answer::file(DialogKind::Save, msp));
    w_.command("Saveas1")->trigger();
    ASSERT_EQ(plot->plotFileName, msp);
    // Deleting the sub-window closes the plot, so opening the file again must make a new window.
    delete plot->subWindow();

    w_.ReadaFile(msp);
    QApplication::processEvents();
    auto* again = qobject_cast<TPlotForm*>(w_.activeChild());
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, plot);
    const TPlotRec& r = again->PlotRec;
    ASSERT_EQ(r.LineCount, 2);
    EXPECT_EQ(r.XTitle, made.XTitle);
    EXPECT_EQ(r.YTitle, made.YTitle);
    EXPECT_EQ(r.XMin, made.XMin);
    EXPECT_EQ(r.XMax, made.XMax);
    EXPECT_EQ(r.YMin, made.YMin);
    EXPECT_EQ(r.YMax, made.YMax);
    EXPECT_EQ(r.Legend, 1);
    // Each line's name, symbol and point data must survive the write and the read unchanged.
    for (int k = 0; k < 2; ++k) {
        const TPlotLine &a = r.Lines[static_cast<std::size_t>(k)], &b = made.Lines[static_cast<std::size_t>(k)];
        EXPECT_EQ(a.YName, b.YName);
        EXPECT_EQ(a.Symbol, b.Symbol);
        EXPECT_EQ(a.XData, b.XData);
        EXPECT_EQ(a.YData, b.YData);
    }
    EXPECT_EQ(again->windowTitle(), mvx::ui::captionToQt(msp));   // upper-cased, as other windows show files
}

TEST_F(PlotDialogsTest, TickCountsBelowOneAreTakenAsTheRecordTakesThem)
{
    deckWithPlotData();
    TPlotForm* made = newPlot([](TPlotSetup& d) {
        // Tick counts of 0 and −4 are stored as typed, with no beep.
        Child<QLineEdit>(d, "TicksVX")->setText("0");
        Child<QLineEdit>(d, "TicksVY")->setText("-4");
    });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PlotRec.XTickCount, 0);
    EXPECT_EQ(made->PlotRec.YTickCount, -4);
    EXPECT_EQ(script::beeps(), 0);

    // A file whose Y tick count is -8 passes Modify Plot's OK untouched.
    w_.ReadaFile(data_.write("NEG.MSP", std::string(msp::twoLineFile().view())));
    QApplication::processEvents();
    auto* plot = qobject_cast<TPlotForm*>(w_.activeChild());
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->PlotRec.YTickCount, -8);
    bool accepted = false;
    script::push(Answer::modal("Cancel", [&](QDialog& dlg) {
        auto& d = static_cast<TModPlot&>(dlg);
        // OK is pressed directly, and the dialog's result records whether it accepted.
        d.OKBtnClick();
        accepted = d.result() == QDialog::Accepted;
    }));
    w_.command("ModifyPlot1")->trigger();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(script::beeps(), 0);
    EXPECT_EQ(plot->PlotRec.YTickCount, -8);
    EXPECT_EQ(plot->PlotRec.XTickCount, 5);
}

TEST_F(PlotDialogsTest, TheFirstOverlayOfASessionGivesVisibleLines)
{
    deckWithPlotData();
    w_.ReadaFile(data_.write("FIRST.MSP", std::string(msp::twoLineFile().view())));
    QApplication::processEvents();
    auto* plot = qobject_cast<TPlotForm*>(w_.activeChild());
    ASSERT_NE(plot, nullptr);
    script::push(Answer::modal("OK"));
    // Pressing OK without changing anything adds the preselected T1 as the third line.
    w_.command("OverlayPlot1")->trigger();
    ASSERT_EQ(plot->PlotRec.LineCount, 3);
    const TPlotLine& added = plot->PlotRec.Lines[2];
    EXPECT_EQ(added.YName, "T1");
    // What New Plot gives: a thin line, no symbol, black.
    EXPECT_EQ(added.LineType, 1);
    EXPECT_EQ(added.Symbol, 0);
    EXPECT_EQ(added.Color, 0);
}

// Plot windows open when a run ends: the run's refresh closes them, asking
// first those with changes not yet saved.
TEST_F(PlotDialogsTest, ARunAsksBeforeClosingAPlotWithUnsavedChanges)
{
    useDistRunHost();
    const std::string deck = data_.write("EXAMPLE.DCK", readAll(distFile("examples/EXAMPLE.DCK")));
    // Plot data beside the deck before the run, for a new plot.
    data_.write("EXAMPLE.PLT", "TIME T\r\nh C\r\n0 1\r\n1 2\r\n2 4\r\n");
    w_.ReadaFile(deck);
    QApplication::processEvents();
    auto* editor = w_.activeChild();
    ASSERT_NE(editor, nullptr);

    const std::string original(msp::twoLineFile().view());
    // Opens a copy of the two-line file. When change is set, Modify Plot gives it a new X label,
    // so it has unsaved changes.
    auto open = [&](const char* name, bool change) {
        w_.ReadaFile(data_.write(name, original));
        QApplication::processEvents();
        QPointer<TPlotForm> p = qobject_cast<TPlotForm*>(w_.activeChild());
        if (p && change) {
            script::push(Answer::modal("OK", [](QDialog& d) {
                Child<QLineEdit>(d, "XAxisLabel")->setText("Changed");
            }));
            w_.command("ModifyPlot1")->trigger();
        }
        return p;
    };
    QPointer<TPlotForm> saved = open("SAVED.MSP", false);
    QPointer<TPlotForm> yes = open("YES.MSP", true);
    QPointer<TPlotForm> no = open("NO.MSP", true);
    // The new plot has no file name, so the question about it says "This plot".
    QPointer<TPlotForm> made = newPlot();
    ASSERT_TRUE(saved && yes && no && made);
    ASSERT_EQ(yes->PlotRec.XTitle, "Changed");

    hostAnswers("modal Continue\n");
    const std::size_t before = script::shown().size();
    // The answers are taken in the order of asking: Yes for YES.MSP, No for NO.MSP, and Cancel for
    // the new plot.
    script::push(Answer::message(mrYes));
    script::push(Answer::message(mrNo));
    script::push(Answer::message(mrCancel));
    // The deck's editor is activated again before Calculate, because the plot windows were
    // activated after it.
    editor->Activated();
    w_.Calculate1Click();
    // Deferred deletes are handled so the QPointers of the closed windows become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const std::string question = " has been changed.  Save it?";
    std::vector<std::string> asked;
    for (std::size_t i = before; i < script::shown().size(); ++i)
        asked.push_back(script::shown()[i].text);
    EXPECT_EQ(asked, (std::vector<std::string>{mvx::displayName(data_.file("YES.MSP")) + question,
                                               mvx::displayName(data_.file("NO.MSP")) + question,
                                               "This plot" + question}))
        << hostLog();
    // No queued answer is left over, so exactly the three questions were asked.
    EXPECT_EQ(script::pending(), 0u);
    EXPECT_TRUE(saved.isNull());
    EXPECT_TRUE(yes.isNull());
    EXPECT_TRUE(no.isNull());
    // Cancel keeps the new plot open.
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->PlotRec.LineCount, 1);
    // Only YES.MSP was written with the change. NO.MSP and SAVED.MSP still hold the original
    // bytes.
    EXPECT_EQ(DecodePlotFile(readAll(data_.file("YES.MSP"))).rec.XTitle, "Changed");
    EXPECT_EQ(readAll(data_.file("NO.MSP")), original);
    EXPECT_EQ(readAll(data_.file("SAVED.MSP")), original);
}
