#include "platform/ui/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace mvx::ui {

namespace {

// Whether our hourglass is what the application shows: at most one of
// ours is on its stack, and no one else sets a wait cursor.
bool hourGlassShown()
{
    const QCursor* c = qGuiApp ? QGuiApplication::overrideCursor() : nullptr;
    return c && c->shape() == Qt::WaitCursor;
}

} // namespace

void setScreenCursor(ScreenCursor c)
{
    if (!qGuiApp || (c == ScreenCursor::HourGlass) == hourGlassShown())
        return;
    if (c == ScreenCursor::HourGlass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

ScreenCursor screenCursor()
{
    return hourGlassShown() ? ScreenCursor::HourGlass : ScreenCursor::Default;
}

} // namespace mvx::ui
