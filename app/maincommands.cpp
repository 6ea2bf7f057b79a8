// The main window's commands on the active window: saving, the Edit menu,
// search, printing, help and the web page.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "app/mainwindow.h"
#include "inputforms/makeqeldardlg.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/help.h"
#include "platform/ui/printsetup.h"
#include "platform/ui/process.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/mdichild.h"
#include "shell/printdlg.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"

// Sets the fixed parts of the three file dialogs. Open and Save start on their first filter. Open
// refuses names that do not exist, and Save asks before it overwrites a file.
void TMVXSHELLFORM::setUpFileDialogs()
{
    OpenDialog.filter = OpenFilter;
    OpenDialog.filterIndex = 1;
    OpenDialog.defaultExt = "DCK";
    // A name starting with '*' is the pattern form that Open1Click tests for before it replaces
    // the name.
    OpenDialog.fileName = "*.DCK";
    OpenDialog.fileMustExist = true;

    SaveDialog.filter = SaveFilter;
    SaveDialog.filterIndex = 1;
    SaveDialog.overwritePrompt = true;

    OpenQLDDialog.filter = "QELDAR Files|*.QLD|All files|*.*";
    OpenQLDDialog.defaultExt = "QLD";
    OpenQLDDialog.fileName = "*.QLD";
}

// ---- Saving ---------------------------------------------------------------

void TMVXSHELLFORM::Save1Click()
{
    // Each child is held through a QPointer because saving one can show dialogs. A child deleted
    // meanwhile reads as null and is skipped.
    for (const QPointer<TMdiChild> c : mdiChildren()) {
        if (!c)
            continue;
        // A window that holds edits but has never had a file name goes through Save As, with its
        // title as caption and its tag as kind. Every other window saves itself.
        if (c->holdsEdits() && c->FileName().empty())
            SaveWindowAs(c, mvx::ui::nameFromQt(c->windowTitle()), c->Tag());
        else
            c->Save();
    }
    UpdateMenu();
}

void TMVXSHELLFORM::SaveWindowAs(TMdiChild* Window, const std::string& Caption, int Kind)
{
    // The name field starts as a pattern: '*' followed by the default extension for the window's
    // kind.
    SaveDialog.fileName = "*" + SaveWindowDefaultExt(Kind);
    SaveDialog.title = "Saving window " + Caption;
    // The window may close while the modal dialog runs. A chosen name is then dropped rather than
    // saved into a deleted window.
    QPointer<TMdiChild> w = Window;
    const auto chosen = mvx::ui::saveFileDialog(SaveDialog, this);
    if (chosen && w)
        w->saveUnder(*chosen);
}

void TMVXSHELLFORM::Saveas1Click()
{
    QPointer<TMdiChild> active = activeChild();
    if (!active)
        return;
    active->saveAs(SaveDialog);
    UpdateMenu();
}

// ---- Edit menu ------------------------------------------------------------

void TMVXSHELLFORM::Undo1Click()
{
    if (TMdiChild* c = activeChild())
        c->Undo();
}

void TMVXSHELLFORM::Cut1Click()
{
    if (TMdiChild* c = activeChild())
        c->Cut();
    UpdateMenu();
}

void TMVXSHELLFORM::Copy1Click()
{
    if (TMdiChild* c = activeChild())
        c->Copy();
}

void TMVXSHELLFORM::Paste1Click()
{
    if (TMdiChild* c = activeChild())
        c->Paste();
    UpdateMenu();
}

void TMVXSHELLFORM::Clear1Click()
{
    if (TMdiChild* c = activeChild())
        c->Clear();
    UpdateMenu();
}

void TMVXSHELLFORM::Find1Click()
{
    if (TMdiChild* c = activeChild())
        c->Find();
    // These flags are what SearchAgain1Click passes to the child. They are set even when no window
    // is active.
    FindActive = true;
    ReplaceActive = false;
    UpdateMenu();
}

void TMVXSHELLFORM::Replace1Click()
{
    TMdiChild* c = activeChild();
    // The mode switches only when the child's Replace reports true. Otherwise the earlier Find or
    // Replace mode stays for Search Again, and the menu is not refreshed.
    if (c && c->Replace()) {
        FindActive = false;
        ReplaceActive = true;
        UpdateMenu();
    }
}

void TMVXSHELLFORM::SearchAgain1Click()
{
    if (TMdiChild* c = activeChild())
        c->SearchAgain(FindActive, ReplaceActive);
    UpdateMenu();
}

// ---- QELDAR menu ----------------------------------------------------------

void TMVXSHELLFORM::MakeQELDARfile1Click()
{
    TMdiChild* c = activeChild();
    // Only a deck editor can be made into a QELDAR file. For any other window, only the menu is
    // refreshed.
    if (c && c->kindTraits().deckEditor) {
        // The builder reads the deck from disk: unsaved edits are offered
        // for saving first, as before a run.
        if (c->Modified()) {
            const int answer = MsgDlg("Do you wish to save file " + c->FileName() + " before making its QELDAR file?",
                                      mkWarningYesNoCancel, true);
            // Cancel, a closed box (0) or a save that fails ends the command with nothing built.
            // Answering No builds from the file as it is on disk.
            if (answer == mrCancel || answer == 0 || (answer == mrYes && !c->Save())) {
                UpdateMenu();
                return;
            }
        }
        TMakeQELDARDlg MakeQELDARDlg(state(), this);
        MakeQELDARDlg.DeckFileName = c->FileName();
        // The dialog is shown only when MakeDeck succeeds for the deck's file.
        if (MakeQELDARDlg.MakeDeck(MakeQELDARDlg.DeckFileName))
            mvx::ui::execModal(MakeQELDARDlg);
    }
    UpdateMenu();
}

void TMVXSHELLFORM::EditQELDARfile1Click()
{
    CommandScope scope(*this);
    const auto chosen = mvx::ui::openFileDialog(OpenQLDDialog, this);
    if (chosen) {
        // Only a .QLD choice goes further; any other extension leaves every window as it was.
        if (OpenExtension(*chosen) == ".QLD") {
            for (TMdiChild* c : mdiChildren())
                if (c->isKind(wkQeldarSource) && c->FileName() == *chosen) {
                    // An open source window on the same file closes first, after asking. Refusing
                    // cancels the whole command.
                    if (!askBeforeFreeing(c)) {
                        UpdateMenu();
                        return;
                    }
                    delete c->subWindow();
                }
            // Input forms and deck editors must both close before the file becomes the input file.
            // Either may refuse, and then nothing opens.
            if (DisposeMORVEXWindows(wkInputForm) && DisposeMORVEXWindows(wkDeckEditor)) {
                InputFileName = *chosen;
                openTextEditor(*chosen, true);
                refreshCompanionEntries(*chosen, true);
            }
        }
    }
    UpdateMenu();
}

// ---- Printing -------------------------------------------------------------

void TMVXSHELLFORM::Print1Click()
{
    if (!PrintDlg)
        return;
    // The job's dialogs and progress box come and go on top; the keyboard
    // goes back to the window the user printed from.
    QPointer<QWidget> focus = QApplication::focusWidget();
    mvx::ui::execModal(*PrintDlg);
    activateWindow();
    // The widget that had focus may have been deleted while the print dialog ran, hence the check.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void TMVXSHELLFORM::PrintSetup1Click()
{
    // The printer or a PDF file, paper and orientation; nothing is printed
    // from it.
    mvx::ui::TPrintSetupDialog dlg(state_.Printer.printer(), this);
    mvx::ui::execModal(dlg);
}

// ---- Help -----------------------------------------------------------------

void TMVXSHELLFORM::showHelpFile(const std::string& helpFile)
{
    const auto doc = mvx::ui::findHelpDocument(helpFile);
    if (!doc) {
        std::string names;
        const std::vector<std::string> looked = mvx::ui::helpDocumentNames(helpFile);
        // Joins the names looked for. With A, B and C it gives "A, B or C", with two names "A or
        // B", and with one just "A".
        for (std::size_t i = 0; i < looked.size(); ++i)
            names += (i == 0 ? "" : i + 1 == looked.size() ? " or " : ", ") + looked[i];
        MsgDlg("The help file " + mvx::displayName(helpFile) + " was not found: no " + names + " in " +
                   mvx::displayName(mvx::folderPart(helpFile)) + ".",
               mkInformation, false);
        return;
    }
    // The lambda opens plain-text help in a shell viewer and reports whether it opened. A false
    // overall result is reported as an error.
    const bool opened = mvx::ui::openHelpDocument(*doc, [this](const std::string& path) {
        // Plain-text help in the shell's own viewer; it belongs to no kind.
        TMdiChild* v = openViewer(path, mvx::fileNamePart(path), wkNone);
        return v != nullptr;
    }, state_.OpenHtml);
    if (!opened)
        MsgDlg("The help file " + mvx::displayName(*doc) + " could not be opened.", mkError, true);
}

void TMVXSHELLFORM::MORVEXIndex1Click()
{
    // The index follows the mode: QELDAR.HLP in QELDAR mode and MVXSHELL.HLP otherwise, both in
    // the program directory.
    showHelpFile(mvx::joinName(state_.ProgramDir, state_.QeldarMode ? "QELDAR.HLP" : "MVXSHELL.HLP"));
}

void TMVXSHELLFORM::TypesIndex1Click()
{
    showHelpFile(mvx::joinName(state_.ProgramDir, "Types.Hlp"));
}

void TMVXSHELLFORM::MORVEXIndex2Click()
{
    showHelpFile(mvx::joinName(state_.ProgramDir, "Typeindx.Hlp"));
}

void TMVXSHELLFORM::MORVEXErrorMessges1Click()
{
    showHelpFile(mvx::joinName(state_.ProgramDir, "Error.Hlp"));
}

void TMVXSHELLFORM::WebSiteClick()
{
    // With no address set, the user is told and no program is started.
    if (state_.WebSite.empty()) {
        MsgDlg("No address is set for the MORVEX web page.", mkInformation, false);
        return;
    }
    const std::string browser = mvx::ui::associatedProgram("HTM");
    if (browser.empty())
        return;   // no browser known: nothing to start, as with no registration
    int error = 0;
    mvx::ui::startDetached({browser, state_.WebSite}, "", error);
}
