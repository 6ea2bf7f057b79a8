// The faces the system names resolve to installed faces of the same pitch.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include "platform/ui/fonts.h"

TEST(FontSubstitutes, NamedFacesResolveToInstalledFacesOfTheirPitch)
{
    // Installing twice lets the checks below show that a repeated call adds nothing: each face
    // must still list exactly two substitutes, and the table must hold one entry per case, six in
    // all.
    mvx::ui::installFontSubstitutes();
    mvx::ui::installFontSubstitutes();   // a second call changes nothing
    struct Case {
        const char* face;
        const char* installed;
        bool fixedPitch;
    } cases[] = {
        {"MS LineDraw", "Liberation Mono", true},
        {"Courier New", "Liberation Mono", true},
        {"Terminal", "Liberation Mono", true},
        {"Arial", "Liberation Sans", false},
        {"MS Sans Serif", "Liberation Sans", false},
        {"Times New Roman", "Liberation Serif", false},
    };
    for (const Case& c : cases) {
        const QFont f(QString::fromLatin1(c.face), 10);
        const QFontInfo info(f);
        EXPECT_EQ(info.family().toStdString(), c.installed) << c.face;
        const QFontMetricsF m(f);
        // Four narrow glyphs match four wide ones in advance only in a fixed-pitch face, so this
        // measures the pitch the face is really drawn with, not the one its name suggests.
        const bool sameAdvance = m.horizontalAdvance(QStringLiteral("iiii")) == m.horizontalAdvance(QStringLiteral("WWWW"));
        EXPECT_EQ(sameAdvance, c.fixedPitch) << c.face;
        EXPECT_EQ(QFont::substitutes(QString::fromLatin1(c.face)).count(), 2) << c.face;
    }
    EXPECT_EQ(mvx::ui::fontSubstitutes().size(), std::size(cases));
}
