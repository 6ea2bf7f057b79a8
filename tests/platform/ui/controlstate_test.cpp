// Buttons set from the program, and the edit length, as the original
// class library had them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "platform/ui/controlstate.h"

namespace {

TEST(ControlState, ARadioGroupCanReturnToNoneChosen)
{
    QWidget group;
    auto* a = new QRadioButton("a", &group);
    auto* b = new QRadioButton("b", &group);
    int emitted = 0;
    for (QRadioButton* r : {a, b}) {
        QObject::connect(r, &QAbstractButton::toggled, [&] { ++emitted; });
        QObject::connect(r, &QAbstractButton::clicked, [&] { ++emitted; });
    }
    mvx::ui::setCheckedQuietly(a, true);
    EXPECT_TRUE(a->isChecked());
    mvx::ui::setCheckedQuietly(b, true);
    EXPECT_FALSE(a->isChecked());
    mvx::ui::setCheckedQuietly(b, false);
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    // Still one group afterwards: choosing one clears the other.
    EXPECT_TRUE(b->autoExclusive());
    mvx::ui::setCheckedQuietly(a, true);
    b->setChecked(true);
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(emitted, 2);  // only the two toggles of the plain setChecked
}

TEST(ControlState, ACheckBoxSetQuietlyRunsNoHandler)
{
    QCheckBox box;
    int emitted = 0;
    QObject::connect(&box, &QAbstractButton::toggled, [&] { ++emitted; });
    QObject::connect(&box, &QAbstractButton::clicked, [&] { ++emitted; });
    mvx::ui::setCheckedQuietly(&box, true);
    EXPECT_TRUE(box.isChecked());
    mvx::ui::setCheckedQuietly(&box, false);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(emitted, 0);
    // The handler is connected: a plain setChecked runs it.
    box.setChecked(true);
    EXPECT_EQ(emitted, 1);
}

TEST(ControlState, MaximumLengthZeroIsNoLimit)
{
    const struct {
        int max;
        int typed;
        int kept;
    } cases[] = {{0, 300, 300}, {-1, 40, 40}, {5, 40, 5}};
    for (const auto& c : cases) {
        QLineEdit e;
        mvx::ui::setMaxLengthOrNone(&e, c.max);
        e.setText(QString(c.typed, 'x'));
        EXPECT_EQ(e.text().size(), c.kept) << c.max;
    }
}

} // namespace
