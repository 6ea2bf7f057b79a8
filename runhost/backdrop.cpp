#include "runhost/backdrop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace runhost {

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("MORVEX"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->geometry().size();
        setGeometry(0, 0, s.width(), s.height() - 40);
    }
}

void TForm1::changeEvent(QEvent* event)
{
    // FormDeactivate
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        hide();
    QWidget::changeEvent(event);
}

} // namespace runhost
