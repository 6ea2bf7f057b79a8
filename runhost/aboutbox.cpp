/*
 * Builds a dialog with the program's name above an OK button that accepts it; the layout and both
 * widgets are parented to the dialog.
 */
#include "runhost/aboutbox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace runhost {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("MORVEX32"), this));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

} // namespace runhost
