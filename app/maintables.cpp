// The main window's Parametrics menu: New Table, Alter Table, Insert/Delete
// Runs and Insert/Delete Vars.
#include <QMdiSubWindow>

#include "app/mainwindow.h"
#include "inputforms/deckconstants.h"
#include "platform/core/filenames.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/shellhost.h"
#include "tables/altervaluesdlg.h"
#include "tables/insertrunsdlg.h"
#include "tables/newtabledlg.h"
#include "tables/tablereshape.h"
#include "tables/tablewindow.h"

using mvx::forms::ReadDeckConstants;

TTableForm* TMVXSHELLFORM::tableForm() const
{
    return tableForm_;
}

// Runs only for an active child that holds a deck. The deck's constants are read first, and an
// empty result stops with a warning, so the dialog is never filled from nothing.
void TMVXSHELLFORM::NewTable1Click()
{
    CommandScope scope(*this);
    TMdiChild* a = activeChild();
    if (!a || !a->holdsDeck())
        return;
    const std::string Deck = a->FileName();
    DeckConstants = ReadDeckConstants(Deck);
    if (!DeckConstants) {
        mvx::ui::messageDlg("File " + mvx::displayName(Deck) + " does not have any MORVEX Comment statements.",
                            mvx::ui::MsgType::Warning, mvx::ui::mbOK, this);
        UpdateMenu();
        return;
    }
    TNewTableDlg dlg(this);
    dlg.DeckFileName = Deck;
    dlg.EditMode = false;
    dlg.fillFromConstants(*DeckConstants);
    // The table is made only if the dialog was accepted and every open table window agreed to go.
    // A refused save question leaves the old table where it was, and nothing new is created.
    if (mvx::ui::execModal(dlg) == QDialog::Accepted && DisposeMORVEXWindows(wkTable)) {
        // The open table has had its save question; the new one takes its
        // place under the deck's base name.
        auto* t = new TTableForm(*this, mvx::tables::NewTable(Deck, dlg.runCount(), dlg.chosenNames()));
        const std::string name = CompanionName(Deck, ".TBL");
        t->TableFileName = name;
        t->setWindowTitle(mvx::ui::captionToQt(name));
        addTableWindow(t);
        // From here on, Alter Table and the Insert/Delete commands act on this window, since each
        // of them starts from tableForm_.
        tableForm_ = t;
        setEntry(command("Table1"), "Table", name);
        t->Activated();
    }
    UpdateMenu();
}

void TMVXSHELLFORM::AlterTable1Click()
{
    if (!tableForm_)
        return;
    TAlterValuesDlg dlg(tableForm_, this);
    mvx::ui::execModal(dlg);
    UpdateMenu();
}

void TMVXSHELLFORM::InsertDeleteRuns1Click()
{
    if (!tableForm_)
        return;
    CommandScope scope(*this);
    TInsertRunsDlg dlg(tableForm_, this);
    mvx::ui::execModal(dlg);
    UpdateMenu();
}

void TMVXSHELLFORM::InsertDeleteVars1Click()
{
    // The guarded pointer turns null if the table window is destroyed while the modal dialog runs.
    // That is why T is tested again after the dialog returns.
    QPointer<TTableForm> T = tableForm_.data();
    if (!T)
        return;
    // The table's own deck offers the constants, whatever was read last.
    DeckConstants = ReadDeckConstants(T->DeckName());
    TNewTableDlg dlg(this);
    dlg.EditMode = true;
    // A deck without constants still opens the dialog, which is then filled with an empty constant
    // list beside the table.
    dlg.fillForTable(T->Table(), DeckConstants ? *DeckConstants : std::vector<mvx::forms::TConstItem>{});
    if (mvx::ui::execModal(dlg) == QDialog::Accepted && T) {
        const mvx::ui::HourGlassWhile busy;
        // The columns are rebuilt inside changeTable from the names chosen in the dialog, with the
        // hourglass shown until the rebuild returns.
        T->changeTable([&](mvx::tables::TTable& t) { mvx::tables::RebuildColumns(t, dlg.chosenNames()); });
    }
    UpdateMenu();
}
