// The screen cursor with the original's value semantics: setting the
// hourglass twice and the normal cursor once restores the normal cursor
// (Qt's override cursor is a stack).  The application's override stack is
// the one record of it: our hourglass is a wait cursor on its top.
#pragma once

namespace mvx::ui {

enum class ScreenCursor { Default, HourGlass };

void setScreenCursor(ScreenCursor c);
ScreenCursor screenCursor();

// The hourglass while it lives; the normal cursor on every way out.
struct HourGlassWhile {
    HourGlassWhile() { setScreenCursor(ScreenCursor::HourGlass); }
    ~HourGlassWhile() { setScreenCursor(ScreenCursor::Default); }
    HourGlassWhile(const HourGlassWhile&) = delete;
    HourGlassWhile& operator=(const HourGlassWhile&) = delete;
};

} // namespace mvx::ui
