// The builder's dialog on the example deck and on small decks: its rows,
// selections, All and None, fixed inputs, the save question and the file it
// writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

#include "inputforms/makeqeldardlg.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogscript.h"
#include "shell/globals.h"
#include "tests/support/tempdir.h"

using namespace mvx::ui::script;

namespace {

const std::string Dist = MVX_DIST_DIR_PATH;

class BuilderDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals::reset();
        // The MORVEX directory is the program directory.
        Globals::ProgramDir = Dist;
    }
    void TearDown() override { Globals::reset(); }

    std::vector<std::string> Rows(QListWidget* box)
    {
        std::vector<std::string> r;
        for (int i = 0; i < box->count(); ++i)
            r.push_back((box->item(i)->isSelected() ? "+" : "") + box->item(i)->text().toStdString());
        return r;
    }

    TempDir dir_;
};

// A printer whose first input is unconnected with a number, so it can be
// chosen, and whose second is connected to a unit's output.
const char* const SmallDeck = "UNIT 1 TYPE 1 TANK\r\nINPUTS 1\r\n0,0\r\n1\r\nDERIVATIVES 1\r\n0\r\n"
                              "UNIT 2 TYPE 2\r\nPARAMETERS 2\r\n1 LU\r\nINPUTS 2\r\n0,0 1,1\r\n5 0\r\n"
                              "SIMULATION 0 1 1\r\nEND\r\n";

TEST_F(BuilderDialog, ExampleDeckRows)
{
    TMakeQELDARDlg dlg;
    ASSERT_TRUE(dlg.MakeDeck(Dist + "/examples/EXAMPLE.DCK"));
    EXPECT_EQ(Rows(dlg.UnitBox),
              (std::vector<std::string>{"+UNIT 1 TYPE 1 TANK", "UNIT 2 TYPE 2 PRINTER", "UNIT 3 TYPE 3 PLOT"}));
    EXPECT_TRUE(Rows(dlg.ParBox).empty());
    EXPECT_EQ(Rows(dlg.InpBox), std::vector<std::string>{"*Rate of change of the state, per hour"});
    dlg.UnitBox->setCurrentRow(1);
    // The printer writes to an ASSIGN file: that section of its file.
    EXPECT_EQ(Rows(dlg.ParBox),
              (std::vector<std::string>{" Interval between rows", " Logical unit of an ASSIGN statement"}));
    EXPECT_EQ(Rows(dlg.InpBox), std::vector<std::string>(3, "*Printed variable"));
    dlg.UnitBox->setCurrentRow(2);
    EXPECT_EQ(Rows(dlg.ParBox)[1], " Logical unit, 0 for the deck's .PLT file");
}

TEST_F(BuilderDialog, SelectionsAllNoneAndFixedRows)
{
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    TMakeQELDARDlg dlg;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    dlg.show();
    dlg.UnitBox->setCurrentRow(1);
    // A parameter named by a constant is fixed.
    EXPECT_EQ(Rows(dlg.ParBox), (std::vector<std::string>{" Interval between rows", "*Logical unit, 0 for the deck's .OUT file"}));
    // All before any list was entered: the editable parameters.
    dlg.AllClick();
    EXPECT_EQ(Rows(dlg.ParBox)[0], "+ Interval between rows");
    EXPECT_EQ(Rows(dlg.ParBox)[1], "*Logical unit, 0 for the deck's .OUT file");
    EXPECT_EQ(Rows(dlg.InpBox), (std::vector<std::string>{" Printed variable", "*Printed variable"}));
    // All after entering the inputs: the editable inputs.
    dlg.InpBox->setFocus();
    QCoreApplication::processEvents();
    dlg.AllClick();
    EXPECT_EQ(Rows(dlg.InpBox), (std::vector<std::string>{"+ Printed variable", "*Printed variable"}));
    // A click on a fixed input beeps and leaves it unselected.
    const int beeps = mvx::ui::script::beeps();
    QTest::mouseClick(dlg.InpBox->viewport(), Qt::LeftButton, {}, dlg.InpBox->visualItemRect(dlg.InpBox->item(1)).center());
    EXPECT_EQ(mvx::ui::script::beeps(), beeps + 1);
    EXPECT_FALSE(dlg.InpBox->item(1)->isSelected());

    // The choice survives going to another unit and back.
    dlg.UnitBox->setCurrentRow(0);
    EXPECT_EQ(Rows(dlg.InpBox), std::vector<std::string>{" Rate of change of the state, per hour"});
    dlg.UnitBox->setCurrentRow(1);
    EXPECT_EQ(Rows(dlg.ParBox)[0], "+ Interval between rows");
    EXPECT_EQ(Rows(dlg.InpBox)[0], "+ Printed variable");
    dlg.NoneClick();
    EXPECT_EQ(Rows(dlg.InpBox)[0], " Printed variable");
    EXPECT_EQ(Rows(dlg.ParBox)[0], "+ Interval between rows");
}

TEST_F(BuilderDialog, OkWritesTheChosenFields)
{
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    TMakeQELDARDlg dlg;
    dlg.DeckFileName = deck;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    dlg.show();
    dlg.UnitBox->setCurrentRow(1);
    dlg.ParBox->item(0)->setSelected(true);
    dlg.InpBox->item(0)->setSelected(true);
    dlg.Header->setChecked(false);
    dlg.Simulationcard->setChecked(false);
    const std::string form = dir_.file("OUT.QLD");
    push(Answer::file(DialogKind::Save, form));
    dlg.OKBtnClick();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].fileName, dir_.file("SMALL.QLD"));
    EXPECT_EQ(shown()[0].filter, "QELDAR File|*.QLD");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Model.UnitList.empty());
    const std::string text = readAll(form);
    EXPECT_NE(text.find("CONSTANTS  1\r\nINTERVAL=1\r\n*|Interval between rows"), std::string::npos) << text;
    EXPECT_NE(text.find("CONSTANTS  1\r\nPRINTED=5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PARAMETERS 2\r\nINTERVAL LU \r\nINPUTS 2\r\nPRINTED 1,1 \r\n5 0 \r\n"), std::string::npos)
        << text;
}

TEST_F(BuilderDialog, CancelledSaveWritesNothing)
{
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    TMakeQELDARDlg dlg;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    dlg.AllClick();
    push(Answer::cancelled(DialogKind::Save));
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Model.UnitList.empty());
    EXPECT_FALSE(mvx::isReadableFile(dir_.file("SMALL.QLD")));
}

TEST_F(BuilderDialog, OkWithoutUnitsDoesNothing)
{
    const std::string deck = dir_.write("NOUNIT.DCK", "SIMULATION 0 1 1\r\nEND\r\n");
    TMakeQELDARDlg dlg;
    ASSERT_TRUE(dlg.MakeDeck(deck));
    EXPECT_EQ(dlg.UnitBox->count(), 0);
    dlg.OKBtnClick();   // no save question
    EXPECT_TRUE(shown().empty());
}

TEST_F(BuilderDialog, ProposedNameAndSetupDefaults)
{
    TMakeQELDARDlg dlg;
    struct {
        const char* deck;
        const char* proposed;
    } names[] = {{"/work/HOUSE.DCK", "/work/HOUSE.QLD"}, {"/a.b/HOUSE.OLD.DCK", "/a.b/HOUSE.QLD"}, {"/w/DECK", "/w/DECK.QLD"}};
    for (const auto& n : names) {
        dlg.DeckFileName = n.deck;
        EXPECT_EQ(dlg.ProposedName(), n.proposed);
    }
    for (const int on : {1, 0}) {
        Globals::SetupOptions.IncludeHeader = on;
        Globals::SetupOptions.IncludeSimCard = 1 - on;
        dlg.show();
        EXPECT_EQ(dlg.Header->isChecked(), on == 1);
        EXPECT_EQ(dlg.Simulationcard->isChecked(), on == 0);
        dlg.hide();
    }
}

TEST_F(BuilderDialog, MessagesOfTheBuildInOrder)
{
    // A MORVEX directory without information files.
    Globals::SetupPaths.ToolDirs[0] = dir_.path();
    const std::string deck = dir_.write("SMALL.DCK", SmallDeck);
    push(Answer::message(mvx::ui::mrOk));
    push(Answer::message(mvx::ui::mrOk));
    TMakeQELDARDlg dlg;
    const int beeps = mvx::ui::script::beeps();
    ASSERT_TRUE(dlg.MakeDeck(deck));
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].text, "Error 2 was encountered while trying to open file " + dir_.path() + "/INFO/TYPE1.INF");
    EXPECT_EQ(shown()[1].text, "Error 2 was encountered while trying to open file " + dir_.path() + "/INFO/TYPE2.INF");
    EXPECT_EQ(mvx::ui::script::beeps(), beeps + 2);
    EXPECT_EQ(dlg.UnitBox->item(1)->text().toStdString(), "UNIT 2 - NO DATA AVAILABLE");
    EXPECT_EQ(dlg.ParBox->count(), 0);

    // A deck that cannot be read: the message, and no dialog to show.
    push(Answer::message(mvx::ui::mrOk));
    TMakeQELDARDlg missing;
    EXPECT_FALSE(missing.MakeDeck(dir_.file("NONE.DCK")));
}

} // namespace
