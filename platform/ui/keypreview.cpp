#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace mvx::ui {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler))
{
}

KeyPreview::~KeyPreview()
{
    setActive(false);
}

void KeyPreview::setActive(bool active)
{
    if (active == active_ || !qApp)
        return;
    active_ = active;
    if (active)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !window_ || (target != window_ && !window_->isAncestorOf(target)))
        return false;
    // A key the focused control passes on reaches the filter again for each
    // parent; only its first delivery is previewed.
    QWidget* focus = QApplication::focusWidget();
    if (focus && target != focus && window_->isAncestorOf(focus))
        return false;
    return handler_(static_cast<QKeyEvent&>(*event));
}

} // namespace mvx::ui
