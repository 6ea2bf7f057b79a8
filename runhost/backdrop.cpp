#include "runhost/backdrop.h"

#include <QApplication>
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
    qApp->installEventFilter(this);
}

void TForm1::changeEvent(QEvent* event)
{
    // FormDeactivate
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        hide();
    QWidget::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager may never activate the backdrop, and then never
    // deactivates it either: any other window of the run host showing (the
    // Open dialog, an error box) hides it as its deactivation would.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && isVisible())
        hide();
    return QWidget::eventFilter(watched, event);
}

} // namespace runhost
