// The editor window: decks (kind 1000), input-form files as text (2100) and
// any other text file (7000).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/filestamp.h"
#include "shell/editlogic.h"
#include "shell/lib1.h"
#include "shell/mdichild.h"

namespace mvx::ui {
class TextEditor;
class TFindDialog;
class TReplaceDialog;
class TSearchDialog;
struct FileDialogSpec;
} // namespace mvx::ui

class TEditForm : public TMdiChild {
    Q_OBJECT
public:
    explicit TEditForm(TShellHost& Host, QWidget* parent = nullptr);
    ~TEditForm() override;

    // Loads a file (a missing one gives an empty editor under that name).
    // False when an existing file could not be read; the message was shown.
    bool Open(const ShortStr& Name);
    // Edit QELDAR file: loads an input-form file as text (kind 2100).
    bool openQeldarSource(const ShortStr& Name);
    // Writes every line to FileName.  A made-up name that already names a
    // file goes to Save as instead, and so does the window's own file when
    // another program has changed it since it was read or saved (after a
    // question).  False when nothing was written (the failure was reported,
    // or Save as was cancelled); the window then stays modified.
    bool Save() override;
    // Save as of the editor: proposes FileName in the Save dialog, follows
    // the chosen extension with the kind, and saves.  False when cancelled
    // or not written.  Without a dialog, the editors' own one is used.
    bool saveAs(mvx::ui::FileDialogSpec& Dialog) override;
    bool saveAs();
    bool saveUnder(const std::string& Name) override;
    // Gives the window a new name (caption too), as Save as does.
    void setFileName(const ShortStr& Name);

    // Edit commands of the main window.
    void Undo() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Clear() override;
    void showFind();
    void showReplace();
    void Find() override { showFind(); }
    bool Replace() override
    {
        showReplace();
        return true;
    }
    void SearchAgain(bool FindActive, bool ReplaceActive) override;

    // Handlers of the dialogs' find and replace events.
    void Find(mvx::ui::TSearchDialog& Sender);
    void Replace(mvx::ui::TReplaceDialog& Sender);

    // The comment toggle of the right mouse button.
    void EditorMouseDown(Qt::MouseButton Button);

    bool Modified() const override;
    bool holdsEdits() const override { return true; }
    std::string runDeck() const override { return doc_.runDeck(Tag()); }

    // TMdiChild
    std::string FileName() const override { return doc_.FileName; }
    bool canUndo() const override;
    void Print(Printu::TPrintJob& job) override;

    mvx::ui::TextEditor* Editor = nullptr;
    mvx::ui::TFindDialog* FindDialog = nullptr;
    mvx::ui::TReplaceDialog* ReplaceDialog = nullptr;

protected:
    bool saveOnClose() override;

private:
    void FormCreate();
    void menuChanged();
    // Writes the text to FileName, whatever stands there.
    bool writeFile();

    TEditDocument doc_;
    // The file as the window last read or wrote it.
    mvx::TOwnFile own_;
};
