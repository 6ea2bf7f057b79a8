// The menu-state matrix over every window kind, applied to the real menu
// items of the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/mainwindow.h"
#include "platform/ui/dialogscript.h"
#include "shell/menustate.h"
#include "shell/shellhost.h"
#include "tests/support/shellfixture.h"

namespace {

// Items in the order of the expectation strings below.
std::vector<QAction*> Items(TMVXSHELLFORM& w)
{
    // Returns 25 actions, grouped 4, 5, 3, 5, 1, 5 and 2 to match the spaced groups of each
    // expectation string. Submenus enter through their menuAction, so enabling a whole menu is
    // checked too.
    return {w.command("Save1"), w.command("Saveas1"), w.command("Print1"), w.menu("Edit1")->menuAction(),
            w.command("Undo1"), w.command("Cut1"), w.command("Copy1"), w.command("Paste1"), w.command("Clear1"),
            w.command("Find1"), w.command("Replace1"), w.command("SearchAgain1"), w.menu("MORVEX1")->menuAction(),
            w.command("Calculate1"), w.command("RunTable1"), w.command("CompileModule1"),
            w.command("RebuildMORVEX1"), w.command("MakeQELDARfile1"), w.menu("Parametrics1")->menuAction(),
            w.command("NewTable1"), w.command("AlterTable1"), w.command("InsertDeleteRuns1"),
            w.command("InsertDeleteVars1"), w.command("OverlayPlot1"), w.command("ModifyPlot1")};
}

struct Case {
    const char* name;
    // Kind 0 still creates a FakeChild and yields the "untagged window" case; only a negative kind
    // leaves the area empty.
    int kind;            // -1: no child at all
    const char* file;
    // Passed to FakeChild. It alone separates "deck .dek lower case" from "deck .DCK cannot undo",
    // whose strings differ only in the Undo position.
    bool canUndo;
    // One character per item: 1 on, 0 off, - keeps its state.
    const char* expected;
};

// Each string has 25 characters once spaces are removed. For example, "listing viewer" turns Save,
// Saveas, Print and Edit on, but within the edit group only Copy.
const Case kCases[] = {
    // Groups: Save Saveas Print Edit | Undo Cut Copy Paste Clear | Find Replace SearchAgain |
    //         MORVEX Calculate RunTable CompileModule Rebuild | MakeQELDAR |
    //         Parametrics NewTable Alter InsDelRuns InsDelVars | Overlay Modify
    {"no child", -1, "", false,                        "0000 ----- --- --0-- 0 0---- 00"},
    {"deck .dek lower case", wkDeckEditor, "/r/deck.dek", true, "1111 11111 111 11001 1 11000 00"},
    {"deck .DCK cannot undo", wkDeckEditor, "/r/DECK.DCK", false, "1111 01111 111 11001 1 11000 00"},
    {"module .FOR", wkTextEditor, "/r/MOD.FOR", true,   "1111 11111 111 10011 0 10000 00"},
    {".FORM counts as .FOR", wkTextEditor, "/r/A.FORM", false, "1111 01111 111 10011 0 10000 00"},
    {"input form source .QLD", wkQeldarSource, "/r/F.QLD", false, "1111 01111 111 11001 1 11000 00"},
    {"other text", wkTextEditor, "/r/NOTES.TXT", false, "1111 01111 111 10001 0 10000 00"},
    {"input form", wkInputForm, "/r/F.QLD", true,       "1111 01111 000 11001 0 11000 00"},
    {"listing viewer", wkListing, "/r/D.LST", true,     "1111 00100 101 10001 0 10000 00"},
    {"output viewer", wkOutput, "/r/D.OUT", false,      "1111 00100 101 10001 0 10000 00"},
    {"plot", wkPlot, "", false,                         "1111 00100 000 10001 - 10--- 11"},
    {"table", wkTable, "/r/D.TBL", false,               "1111 01111 001 10101 0 10111 00"},
    {"diagram", wkDiagram, "/r/D.BMP", true,            "1111 ----- --- 1--01 - 1---- 00"},
    {"untagged window", 0, "", false,                   "1111 ----- --- 1--01 - 1---- 00"},
};

// GoogleTest prints a Case by its name through this overload instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class MenuStateTest : public ::testing::TestWithParam<Case> {};

TEST_P(MenuStateTest, UpdateMenuFollowsTheActiveKind)
{
    const Case& c = GetParam();
    // Each case runs twice, first with every item disabled and then with every item enabled. A '-'
    // passes only when the item matches both starting states, which shows UpdateMenu left it
    // untouched.
    for (bool initial : {false, true}) {
        TMVXSHELLFORM w;
        std::vector<QAction*> items = Items(w);
        std::string expected = c.expected;
        // Removes the spaces, so expected[i] lines up with items[i].
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        ASSERT_EQ(expected.size(), items.size()) << c.name;

        FakeChild* child = nullptr;
        if (c.kind >= 0) {
            child = new FakeChild(w, c.kind, c.file, c.canUndo);
            w.addChild(child);
        }
        for (QAction* a : items)
            a->setEnabled(initial);
        // With a child, activation must drive the menu update. With no child, UpdateMenu is called
        // directly.
        if (child)
            child->Activated();
        else
            w.UpdateMenu();

        for (std::size_t i = 0; i < items.size(); ++i) {
            // For example, in "plot" the MakeQELDAR position is '-', so it expects false in the
            // first run and true in the second.
            const bool want = expected[i] == '-' ? initial : expected[i] == '1';
            EXPECT_EQ(items[i]->isEnabled(), want)
                << c.name << ": item " << items[i]->objectName().toStdString()
                << " (initial " << initial << ")";
        }
    }
}

// Test names may hold only letters, digits and underscores. For example, "deck .dek lower case"
// becomes "deck__dek_lower_case".
INSTANTIATE_TEST_SUITE_P(Kinds, MenuStateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(MenuExtension, ComparesFourUpperCasedCharactersOfTheLastComponent)
{
    // "DECK.QLDX" counts as a deck because only four characters are compared. A dot in a folder
    // name yields no extension, and "m.FO" is too short to match.
    struct { const char* file; bool deck; bool module; } cases[] = {
        {"C:\\RUNS.DCK\\NOTES", false, false},   // dotted folder, no extension
        {"deck.Dck", true, false},
        {"DECK.QLDX", true, false},
        {"x.dek", true, false},
        {"m.for", false, true},
        {"m.FO", false, false},
        {"noext", false, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(IsDeckName(k.file), k.deck) << k.file;
        EXPECT_EQ(IsModuleName(k.file), k.module) << k.file;
    }
}

TEST_F(ShellWindowTest, ADeckEditorEnablesNewTableButNotTheTableCommands)
{
    const std::string deck = data_.write("DECK.DCK", "SIMULATION 0 1 1\r\nEND\r\n");
    w_.show();
    w_.ReadaFile(deck);
    QCoreApplication::processEvents();
    ASSERT_NE(w_.activeChild(), nullptr);
    EXPECT_TRUE(w_.command("Calculate1")->isEnabled());
    EXPECT_TRUE(w_.menu("Parametrics1")->menuAction()->isEnabled());
    EXPECT_TRUE(w_.command("MakeQELDARfile1")->isEnabled());
    EXPECT_TRUE(w_.command("NewTable1")->isEnabled());
    // The deck editor enables NewTable, but none of the plot or table commands.
    for (QAction* a : {w_.command("NewPlot1"), w_.command("OverlayPlot1"), w_.command("ModifyPlot1"),
                       w_.command("RunTable1"), w_.command("AlterTable1"),
                       w_.command("InsertDeleteRuns1"), w_.command("InsertDeleteVars1")})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w_.command("EditQELDARfile1")->isEnabled());
}

TEST_F(ShellWindowTest, MakeQELDARfileBuildsFromTheActiveDeck)
{
    // A deck without units: the builder's dialog shows, Cancel closes it.
    const std::string deck = data_.write("DECK.DCK", "SIMULATION 0 1 1\r\nEND\r\n");
    w_.show();
    w_.ReadaFile(deck);
    QCoreApplication::processEvents();
    ASSERT_NE(w_.activeChild(), nullptr);
    using namespace mvx::ui::script;
    // Queues Cancel for the builder's modal dialog. The caption check shows that the dialog was
    // the one opened.
    push(Answer::modal("Cancel"));
    w_.command("MakeQELDARfile1")->trigger();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].caption, "Make QELDAR File");

    // A text file that is no deck: nothing.
    const std::string notes = data_.write("NOTES.TXT", "text\r\n");
    w_.ReadaFile(notes);
    QCoreApplication::processEvents();
    ASSERT_EQ(w_.activeChild()->Tag(), wkTextEditor);
    // Called directly on a text editor. The count of dialogs shown stays at 1, so nothing new
    // opened.
    w_.MakeQELDARfile1Click();
    EXPECT_EQ(shown().size(), 1u);
}
