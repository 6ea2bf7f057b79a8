// The read-only viewer window: a listing (kind 3000), an output file (6000)
// or plot data shown as text (3000).
#pragma once

#include <string>

#include "shell/mdichild.h"

namespace mvx::ui {
class TextViewer;
class TFindDialog;
}

class TViewForm : public TMdiChild {
    Q_OBJECT
public:
    // A listing (or plot data as text), an output file, or a text of no
    // kind (help shown as text).
    explicit TViewForm(TShellHost& Host, int Kind = wkListing, QWidget* parent = nullptr);

    // What the window's find dialog holds between searches: Search Again
    // repeats the search with it.  There is no whole-word choice.
    struct TFindDialog {
        std::string findText;
        bool Down = true;
        bool matchCase = false;
    };

    mvx::ui::TextViewer* Viewer = nullptr;
    TFindDialog FindDialog;

    // The find dialog's find event; Search Again passes the window's own
    // FindDialog.  A text that is not found beeps.
    void Find(const TFindDialog& Sender);

    std::string FileName() const override;
    void Print(Printu::TPrintJob& job) override;
    // The edit commands serve listings and output files.
    void Copy() override;
    void Find() override;
    void SearchAgain(bool FindActive, bool ReplaceActive) override;

private:
    bool servesEditCommands() const;
    mvx::ui::TFindDialog* findDialogWindow();
};
