/*
 * Builds the modal about dialog. The title names the product, QELDAR or MVXSHELL 32 according to
 * the shell state's mode. Beneath it are the version line and a default OK button that accepts the
 * dialog.
 */
#include "app/aboutbox.h"
#include "shell/shellstate.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(const TShellState& State, QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutBox");
    const QString product = State.QeldarMode ? "QELDAR" : "MVXSHELL 32";
    setWindowTitle(State.QeldarMode ? "About QELDAR" : "About MVXSHELL");

    auto* title = new QLabel(product, this);
    QFont f = title->font();
    // The title is six points larger than the label's own font, whatever that font's size is.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    auto* text = new QLabel(QString("Version %1\nDesktop for MORVEX simulations").arg(ProgramVersion), this);
    text->setAlignment(Qt::AlignCenter);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    // The button is the default, so Enter also accepts the dialog.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    setModal(true);
}
