#include "platform/ui/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace mvx::ui {

namespace {

// The value the system last set; at most one override of ours is on Qt's
// stack at any time.
ScreenCursor current = ScreenCursor::Default;
bool overridden = false;

} // namespace

void setScreenCursor(ScreenCursor c)
{
    if (c == current)
        return;
    current = c;
    if (c == ScreenCursor::HourGlass && qGuiApp) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        overridden = true;
    } else if (c == ScreenCursor::Default && overridden) {
        QGuiApplication::restoreOverrideCursor();
        overridden = false;
    }
}

ScreenCursor screenCursor()
{
    return current;
}

} // namespace mvx::ui
