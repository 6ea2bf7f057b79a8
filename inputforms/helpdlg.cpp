/*
 * A dialog of fixed size that shows a caption and read-only text above a single OK button, which
 * closes it as accepted.
 */
#include "inputforms/helpdlg.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/dialogs.h"

THelpDlg::THelpDlg(const std::string& Caption, const std::string& Text, QWidget* parent) : QDialog(parent)
{
    setObjectName("HelpDlg");
    setWindowTitle(mvx::ui::toQt(Caption));
    QFont f("MS Sans Serif");
    f.setBold(true);
    setFont(f);
    setFixedSize(523, 220);
    Info1 = new QPlainTextEdit(this);
    Info1->setObjectName("Info1");
    Info1->setReadOnly(true);
    Info1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text leaves the bottom strip of the 220-pixel height free for the button.
    Info1->setGeometry(1, 1, 521, 169);
    Info1->setPlainText(mvx::ui::toQt(Text));
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    // (523 − 75) / 2 = 224 centres the 75-pixel button across the dialog's width.
    OKBtn->setGeometry((523 - 75) / 2, 182, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}
