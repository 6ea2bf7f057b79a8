/*
 * The editor window's widget side: a text editor filling the window, find and replace dialogs
 * wired to it, and the open, save, print and comment-toggle paths. The constructor builds the
 * widgets, connects the dialogs' signals to Find and Replace, and ends in FormCreate, which gives
 * the window a made-up name from the shared NoNameCount. The name and its untitled flag live in
 * doc_, while own_ records the file as last read or written. Open takes own_ before reading, and
 * Save consults both before calling writeFile, the only method that writes; it then refreshes own_
 * and clears the modified flag.
 */
#include "shell/editform.h"

#include <QPainter>
#include <QVBoxLayout>

#include "platform/core/filenames.h"
#include "platform/core/lineindex.h"
#include "platform/core/textlines.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/findreplace.h"
#include "platform/ui/texteditor.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/lib1ui.h"
#include "shell/printing.h"
#include "shell/saveasname.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"

using mvx::ui::fromQt;
using mvx::ui::toQt;


namespace {

// One Save dialog spec is shared by every editor window and built on first use with the Save
// filter and an overwrite prompt; being static, any change made through the returned reference
// persists into the next Save as.
mvx::ui::FileDialogSpec& EditSaveDialog()
{
    static mvx::ui::FileDialogSpec setup = [] {
        mvx::ui::FileDialogSpec s;
        s.filter = SaveFilter;
        s.overwritePrompt = true;
        return s;
    }();
    return setup;
}

} // namespace

TEditForm::TEditForm(TShellHost& Host, QWidget* parent) : TMdiChild(Host, wkDeckEditor, parent)
{
    setObjectName("EditForm");
    Editor = new mvx::ui::TextEditor(this);
    Editor->setObjectName("Editor");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Editor);
    setFocusProxy(Editor);

    FindDialog = new mvx::ui::TFindDialog(this);
    FindDialog->setObjectName("FindDialog");
    ReplaceDialog = new mvx::ui::TReplaceDialog(this);
    ReplaceDialog->setObjectName("ReplaceDialog");
    // Both dialogs' find signals reach the same Find, which afterwards copies the searched text
    // into both dialogs.
    connect(FindDialog, &mvx::ui::TSearchDialog::find, this, [this] { Find(*FindDialog); });
    connect(ReplaceDialog, &mvx::ui::TSearchDialog::find, this, [this] { Find(*ReplaceDialog); });
    connect(ReplaceDialog, &mvx::ui::TReplaceDialog::replace, this, [this] { Replace(*ReplaceDialog); });

    // Only the button is passed on; EditorMouseDown ignores the modifiers and the position.
    connect(Editor, &mvx::ui::TextEditor::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { EditorMouseDown(button); });
    // Undo's menu state follows the editor's.
    connect(Editor, &mvx::ui::TextEditor::undoAvailable, this, [this](bool) { menuChanged(); });

    // FormCreate must run after Editor exists, since it clears the editor's lines.
    FormCreate();
}

TEditForm::~TEditForm()
{
    // The editor outlives this part of the window; its last signals must
    // not reach it.
    disconnect(Editor, nullptr, this, nullptr);
}

void TEditForm::FormCreate()
{
    // NoNameCount is shared host state, so each new editor gets the next number: with the count at
    // 2, this window becomes NoName3.DCK.
    std::int32_t& count = host().state().NoNameCount;
    ++count;
    doc_.makeUp(count);
    setWindowTitle(toQt(doc_.FileName));
    setKind(wkDeckEditor);
    Editor->setLines({});
}

void TEditForm::setFileName(const ShortStr& Name)
{
    doc_.rename(Name);
    setWindowTitle(mvx::ui::captionToQt(Name));
}

void TEditForm::menuChanged()
{
    host().UpdateMenu();
}

bool TEditForm::Open(const ShortStr& Name)
{
    // The kind comes from the name before anything is read: a .DCK or .DEK name gives a deck
    // editor, any other name a text editor.
    setKind(EditKindForFileName(Name));
    setFileName(Name);

    // Taken before the read: a write in between is noticed at Save rather
    // than missed.
    own_.take(Name);
    std::optional<std::string> bytes = mvx::readFileBytes(Name);
    const std::optional<std::string> notRegular = bytes ? std::nullopt : mvx::notRegularFileMessage(Name);
    // A missing name that notRegularFileMessage has nothing to report on counts as success and
    // gives an empty editor under that name; an existing file that could not be read, or any name
    // with a not-regular message, fails.
    const bool ok = bytes || (!FileExist(Name) && !notRegular);
    // Shows the start, unmodified.
    Editor->setFileBytes(bytes ? std::move(*bytes) : std::string());
    if (!ok)
        MsgDlg(notRegular ? *notRegular : "Cannot read " + Name + ".", mkError, false);
    return ok;
}

bool TEditForm::openQeldarSource(const ShortStr& Name)
{
    const bool ok = Open(Name);
    // The kind that Open picked from the extension is overridden, so the text is treated as an
    // input-form source whatever its name.
    setKind(wkQeldarSource);
    return ok;
}

bool TEditForm::Save()
{
    // A made-up name must not silently replace a file that is not ours.
    if (doc_.needsName(FileExist(doc_.FileName)))
        return saveAs();
    // When saveElsewhereIfChanged returns a value, that value is the result and writeFile is
    // skipped; an empty optional falls through to the plain write.
    if (const auto elsewhere = saveElsewhereIfChanged(own_, doc_.FileName, [this] { return saveAs(); }))
        return *elsewhere;
    return writeFile();
}

bool TEditForm::writeFile()
{
    std::string error;
    // On failure nothing below runs, so the window stays modified and own_ keeps the state of the
    // last read or write.
    if (!mvx::writeFileAtomic(doc_.FileName, Editor->fileBytes(), &error)) {
        MsgDlg(mvx::displayName(doc_.FileName) + " could not be saved: " + error, mkError, false);
        return false;
    }
    // Taking own_ after the write makes this write the new baseline, so the next Save does not
    // mistake it for a change by another program.
    own_.take(doc_.FileName);
    // The name is now the window's own, so needsName stops asking for one even though the file
    // exists.
    doc_.untitled = false;
    Editor->setModified(false);
    return true;
}

bool TEditForm::saveAs()
{
    return saveAs(EditSaveDialog());
}

bool TEditForm::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    // A non-zero kind from ProposeSaveAsName is applied before the dialog appears; zero leaves the
    // kind as it is.
    if (const int kind = ProposeSaveAsName(Dialog, doc_.FileName))
        setKind(kind);
    bool saved = false;
    if (const auto chosen = mvx::ui::saveFileDialog(Dialog, this)) {
        // Only a plain text editor changes kind here: saved as X.QLD it becomes an input-form
        // source, saved as X.DCK a deck editor.
        setKind(KindAfterSaveAs(Tag(), *chosen));
        setFileName(*chosen);
        // The user chose the name, and the dialog asked before replacing.
        saved = writeFile();
    }
    // Menus are refreshed even when the dialog was cancelled, because the kind may already have
    // changed at the proposal step.
    menuChanged();
    return saved;
}

bool TEditForm::saveUnder(const std::string& Name)
{
    // Renames without a dialog and writes, replacing whatever stands at Name.
    setFileName(Name);
    return writeFile();
}

bool TEditForm::Modified() const
{
    return Editor->modified();
}

bool TEditForm::canUndo() const
{
    return Editor->canUndo();
}

void TEditForm::Undo()
{
    Editor->undo();
}

void TEditForm::Cut()
{
    Editor->cut();
}

void TEditForm::Copy()
{
    Editor->copy();
}

void TEditForm::Paste()
{
    Editor->paste();
}

void TEditForm::Clear()
{
    Editor->clearText();
}

void TEditForm::showFind()
{
    FindDialog->Execute();
}

void TEditForm::showReplace()
{
    ReplaceDialog->Execute();
}

void TEditForm::SearchAgain(bool FindActive, bool ReplaceActive)
{
    // When both dialogs are active, Find takes precedence.
    if (FindActive)
        Find(*FindDialog);
    else if (ReplaceActive)
        Replace(*ReplaceDialog);
}

void TEditForm::Find(mvx::ui::TSearchDialog& Sender)
{
    // The editor searches the CutStr form of the dialog's text, but both dialogs are then given
    // the text exactly as typed.
    const std::string text = CutStr(Sender.findText());
    if (!Editor->findNext(text, Sender.Options()))
        Beep();
    // Either dialog starts with the text searched last.
    const std::string shown = Sender.findText();
    FindDialog->setFindText(shown);
    ReplaceDialog->setFindText(shown);
}

void TEditForm::Replace(mvx::ui::TReplaceDialog& Sender)
{
    const bool all = Sender.replaceAll();
    const int count =
        Editor->replaceText(CutStr(Sender.findText()), CutStr(Sender.replaceText()), all, Sender.Options());
    // A replace-all that found nothing stays silent; only a single replace that matched nothing
    // beeps.
    if (count == 0 && !all)
        Beep();
    menuChanged();
}

void TEditForm::EditorMouseDown(Qt::MouseButton Button)
{
    // Comments are toggled only on a right click in a window that holds a deck and has a
    // selection.
    if (Button != Qt::RightButton || !holdsDeck())
        return;
    if (!Editor->hasSelection())
        return;
    const mvx::TextPos first = Editor->selectionStart();
    const mvx::TextPos last = Editor->selectionEnd();
    const auto range = CommentLines(static_cast<int>(first.line), static_cast<int>(last.line),
                                    static_cast<int>(last.col));
    if (!range)
        return;

    // The text is edited in place, as one undo step; the clipboard is not
    // touched.  The selection stays over the text it held.
    mvx::TextPos anchor = Editor->anchor();
    mvx::TextPos caret = Editor->caret();
    Editor->beginEditBlock();
    for (int n = range->first; n <= range->second; ++n) {
        const mvx::TextPos start{static_cast<std::size_t>(n), 0};
        // Each line is toggled on its own, so a selection that mixes commented and plain lines has
        // each line flipped rather than made uniform.
        const bool added = !Editor->line(n).starts_with(CommentMark);
        if (added)
            Editor->insertAt(start, CommentMark);
        else
            Editor->removeRange(start, {start.line, std::char_traits<char>::length(CommentMark)});
        // An anchor or caret on a toggled line moves with the two-character mark: column 5 becomes
        // 7 when it is added, and 3 when it is removed; column 1 becomes 0 on removal.
        for (mvx::TextPos* p : {&anchor, &caret})
            if (p->line == start.line)
                p->col = ColumnAfterToggle(p->col, added);
    }
    Editor->endEditBlock();
    // Selecting from anchor to caret keeps the selection's direction as well as its text.
    Editor->selectRange(static_cast<int>(anchor.line), static_cast<int>(anchor.col), static_cast<int>(caret.line),
                        static_cast<int>(caret.col));
}

bool TEditForm::saveOnClose()
{
    // Save asks for a name itself when the window has none of its own.
    return Save();
}

void TEditForm::Print(Printu::TPrintJob& job)
{
    QPainter* canvas = job.canvas();
    // Without a canvas the job prints nothing for this window.
    if (!canvas)
        return;
    QFont font = canvas->font();
    // Only the family changes; the canvas's size and style are kept.
    font.setFamily("MS LineDraw");
    canvas->setFont(font);
    for (int i = 0; i < Editor->lineCount(); ++i) {
        // Tabs are expanded to the editor's tab width so that the columns line up as they do on
        // screen.
        const std::string shown = mvx::expandTabs(Editor->line(i), mvx::ui::TextEditor::kTabWidth, 255);
        // y is the top of the line, as the print service counts it.
        canvas->drawText(job.state().LeftMargin, job.state().CurrentY + canvas->fontMetrics().ascent(),
                         toQt(shown));
        // Each line advances the job's shared CurrentY by the common line height, so the next line
        // is drawn below it.
        job.printNewLine(job.state().PrintLineHeight);
    }
}
