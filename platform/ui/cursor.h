// The screen cursor with the original's value semantics: setting the
// hourglass twice and the normal cursor once restores the normal cursor
// (Qt's override cursor is a stack).
#pragma once

namespace mvx::ui {

enum class ScreenCursor { Default, HourGlass };

void setScreenCursor(ScreenCursor c);
ScreenCursor screenCursor();

} // namespace mvx::ui
