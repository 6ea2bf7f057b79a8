// The editor window's decisions that need no widgets.
#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/saveasname.h"

namespace {

// Each case pairs a file name with its expected kind. Matching ignores case and uses the last dot,
// so "deck.old.dck" counts as dck. Only four characters from the dot are compared, so ".dckx"
// reads as ".dck". A name with no dot, or with a dot only in a folder, falls back to 7000.
TEST(EditKind, FollowsTheExtensionCutToFourCharacters)
{
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {
        {"deck.dck", 1000},
        {"DECK.DEK", 1000},
        {"C:\\RUNS\\Deck.Dek", 1000},
        {"deck.dckx", 1000},
        {"notes.txt", 7000},
        {"model.qld", 7000},
        {"deck", 7000},
        {"deck.dc", 7000},
        {"RUNS.DCK\\notes", 7000},   // a dotted folder gives no extension
        {"deck.old.dck", 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditKindForFileName(c.name), c.kind) << c.name;
}

TEST(EditNames, ADocumentWithoutANameIsAskedAboutAsThisFile)
{
    // The named question is what the windows' close tests read back.
    EXPECT_EQ(ChangedQuestion(""), "This file has been changed.  Save it?");
}

// Lines are given as first, last and the column where the selection ends.
TEST(CommentToggle, LinesOfASelection)
{
    struct Case {
        int first, last, lastColumn;
        std::optional<std::pair<int, int>> lines;
    };
    const Case cases[] = {
        {2, 4, 0, std::pair{2, 3}},   // ends in column 1 of the last line
        {2, 4, 1, std::pair{2, 4}},
        {3, 3, 5, std::pair{3, 3}},
        {3, 4, 0, std::pair{3, 3}},
        {3, 3, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommentLines(c.first, c.last, c.lastColumn), c.lines)
            << c.first << ".." << c.last << " col " << c.lastColumn;
}

TEST(SaveAs, ExtensionTable)
{
    struct Case {
        const char* name;
        int filterIndex;
        const char* defaultExt;
        int kind;   // -1: no row
    };
    // Matching uses the same four-character cut, so "a.formx" finds the FOR row. A name with no
    // extension gets row 9 with an empty default.
    const Case cases[] = {
        {"a.dck", 1, "DCK", 1000}, {"a.QLD", 2, "QLD", 2100}, {"a.dek", 3, "DEK", 1000},
        {"a.for", 4, "FOR", 7000}, {"a.msp", 5, "MSP", 0},    {"a.tbl", 8, "TBL", 0},
        {"a", 9, "", 0},           {"a.txt", 10, "TXT", 7000}, {"a.qlx", 0, "", -1},
        {"a.plt", 0, "", -1},      {"a.formx", 4, "FOR", 7000},
    };
    for (const Case& c : cases) {
        // The filter index and default extension are preset to values no row uses, so the test can
        // tell whether ProposeSaveAsName overwrote them.
        mvx::ui::FileDialogSpec dialog;
        dialog.filterIndex = 7;
        dialog.defaultExt = "OLD";
        const int kind = ProposeSaveAsName(dialog, c.name);
        EXPECT_EQ(dialog.fileName, c.name);
        if (c.kind < 0) {
            // No row: the filter entry stays, and no default extension.
            EXPECT_EQ(dialog.filterIndex, 7) << c.name;
            EXPECT_EQ(dialog.defaultExt, "") << c.name;
            EXPECT_EQ(kind, 0) << c.name;
            continue;
        }
        EXPECT_EQ(dialog.filterIndex, c.filterIndex) << c.name;
        EXPECT_EQ(dialog.defaultExt, c.defaultExt) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

} // namespace

// The argument of needsName is read here as whether a file with that name already exists.
TEST(EditDocument, NamesDecideSavingAndRunning)
{
    TEditDocument doc;
    doc.makeUp(3);
    EXPECT_EQ(doc.FileName, "NoName3.DCK");
    // A made-up name is saved without a question unless a file has it.
    EXPECT_FALSE(doc.needsName(false));
    EXPECT_TRUE(doc.needsName(true));
    doc.rename("/runs/deck.dck");
    EXPECT_FALSE(doc.needsName(true));
    EXPECT_TRUE(TEditDocument{}.needsName(false));

    struct Case {
        int kind;
        const char* deck;
    };
    // Only kinds 1000 and 2100 run the document's own file; any other kind gets an empty deck.
    const Case cases[] = {{1000, "/runs/deck.dck"}, {2100, "/runs/deck.dck"}, {7000, ""}, {0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(doc.runDeck(c.kind), c.deck) << c.kind;
}

TEST(EditDocument, SaveAsMovesOnlyPlainTextToAnotherKind)
{
    struct Case {
        int kind;
        const char* chosen;
        int after;
    };
    // Only kind 7000 changes. A dek name keeps 7000, even though EditKindForFileName maps dek to
    // 1000.
    const Case cases[] = {
        {7000, "form.qld", 2100}, {7000, "FORM.QLX", 2100}, {7000, "deck.dck", 1000},
        {7000, "deck.dek", 7000}, {7000, "notes.txt", 7000}, {1000, "notes.txt", 1000},
        {2100, "deck.dck", 2100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindAfterSaveAs(c.kind, c.chosen), c.after) << c.kind << " " << c.chosen;
}
