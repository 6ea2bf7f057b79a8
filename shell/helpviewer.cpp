/*
 * Shows a project help file as plain text in a read-only memo, or passes it to the help document
 * opener when the loader classes it as a Windows help file. The constructor builds the memo with a
 * placeholder text, an OK button and a disabled Copy button. SetupWindow is called after
 * HelpFileName and Subject are set; it fills the memo or says why it cannot. UsedWinHelp tells the
 * caller whether the dialog still needs showing. Copy is enabled only while the memo holds a
 * selection.
 */
#include "shell/helpviewer.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"
#include "platform/ui/help.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/projectindex.h"

namespace {

// The memo keeps one line end per line; the help text has CR LF.
QString MemoText(const std::string& bytes)
{
    QString text = mvx::ui::toQt(bytes);
    // Order matters: replacing lone CR first would turn each CR LF into two line ends, with an
    // empty line between every pair.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

} // namespace

TAddHelpDlg::TAddHelpDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("AddHelpDlg");
    setWindowTitle("Help");
    // The title bar shows only the title, with no close or other buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    HelpMemo = new QPlainTextEdit(this);
    HelpMemo->setObjectName("HelpMemo");
    HelpMemo->setReadOnly(true);
    HelpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = HelpMemo->font();
    f.setPointSize(11);
    HelpMemo->setFont(f);
    HelpMemo->setPlainText("Help is not available for this subject");
    HelpMemo->setMinimumSize(420, 300);

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CopyB = new QPushButton("Copy", this);
    CopyB->setObjectName("CopyB");
    CopyB->setEnabled(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CopyB, &QPushButton::clicked, this, &TAddHelpDlg::CopyBClick);
    // Copy follows the selection however it was made, mouse or keys.
    connect(HelpMemo, &QPlainTextEdit::selectionChanged, this, &TAddHelpDlg::HelpMemoMouseMove);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CopyB);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HelpMemo);
    layout->addLayout(buttons);
}

void TAddHelpDlg::SetupWindow()
{
    // Cleared first so that a second call starts afresh; only the WinHelp case sets it.
    UsedWinHelp = false;
    setWindowTitle(mvx::ui::toQt("Help for " + Subject));

    const THelpLoad load = LoadHelpFile(HelpFileName);
    switch (load.kind) {
    case THelpLoad::WinHelp:
        UsedWinHelp = true;
        showWinHelp();
        return;
    case THelpLoad::TooLarge:
        // Too large: only a message, and the memo keeps its placeholder text.
        MsgDlg("This file contains " + IntStr(static_cast<long long>(load.size)) +
                   " characters.  The maximum is 60000 characters.  Sorry...",
               mkInformation, true);
        return;
    case THelpLoad::Unreadable:
        HelpMemo->setPlainText("Help information is not available for this subject.");
        return;
    case THelpLoad::Text:
        HelpMemo->setPlainText(MemoText(load.text));
        return;
    }
}

// A Windows help file is served by the readable document of its name, as
// the main window's help commands do.
void TAddHelpDlg::showWinHelp()
{
    const auto doc = mvx::ui::findHelpDocument(HelpFileName);
    if (!doc) {
        MsgDlg("The help file " + HelpFileName + " was not found.", mkInformation, false);
        return;
    }
    if (!mvx::ui::openHelpDocument(*doc, {}, OpenHtml))
        MsgDlg("The help file " + *doc + " could not be opened.", mkError, true);
}

void TAddHelpDlg::HelpMemoMouseMove()
{
    CopyB->setEnabled(HelpMemo->textCursor().hasSelection());
}

void TAddHelpDlg::CopyBClick()
{
    HelpMemo->copy();
}
