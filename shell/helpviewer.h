// The project help viewer "Help": a project's help file as reflowed plain
// text in a read-only memo, or handed to the help program when it is a
// Windows help file.
#pragma once

#include <QDialog>
#include <string>

#include "platform/ui/help.h"

class QPlainTextEdit;
class QPushButton;

class TAddHelpDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAddHelpDlg(QWidget* parent = nullptr);

    // Loads HelpFileName into the memo, or starts the help program on it
    // (UsedWinHelp is then set and the viewer need not be shown).
    void SetupWindow();
    void CopyBClick();
    void HelpMemoMouseMove();

    std::string HelpFileName;
    std::string Subject;
    bool UsedWinHelp = false;
    // What shows an HTML help document: the desktop's viewer.
    mvx::ui::DocumentOpener OpenHtml = mvx::ui::openWithDesktop;

    QPlainTextEdit* HelpMemo = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CopyB = nullptr;

private:
    void showWinHelp();
};
