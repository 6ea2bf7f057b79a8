/*
 * Checks that setScreenCursor keeps at most one wait-cursor override of its own on Qt's stack.
 * Setting HourGlass twice is undone by a single Default, and Default leaves alone any override
 * pushed by other code. The fixture's teardown resets the cursor and pops every remaining
 * override, so each test starts with none.
 */
#include "platform/ui/cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace mvx::ui;

namespace {

// The override Qt shows now, or none.
std::optional<Qt::CursorShape> overrideShape()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    if (!c)
        return std::nullopt;
    return c->shape();
}

class Cursor : public testing::Test {
protected:
    void TearDown() override
    {
        // Reset through setScreenCursor first, so its own record of the cursor is Default as well,
        // and only then pop whatever overrides are left.
        setScreenCursor(ScreenCursor::Default);
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
};

TEST_F(Cursor, HourGlassSetTwiceIsRestoredOnce)
{
    setScreenCursor(ScreenCursor::HourGlass);
    EXPECT_EQ(screenCursor(), ScreenCursor::HourGlass);
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    setScreenCursor(ScreenCursor::HourGlass);
    setScreenCursor(ScreenCursor::Default);
    EXPECT_EQ(screenCursor(), ScreenCursor::Default);
    EXPECT_EQ(overrideShape(), std::nullopt);
    setScreenCursor(ScreenCursor::HourGlass);
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
}

TEST_F(Cursor, DefaultLeavesOverridesThatAreNotOurs)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    setScreenCursor(ScreenCursor::Default);
    EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    setScreenCursor(ScreenCursor::HourGlass);
    setScreenCursor(ScreenCursor::Default);
    setScreenCursor(ScreenCursor::Default);
    EXPECT_EQ(overrideShape(), Qt::CrossCursor);
}

} // namespace
