/*
 * Keeps four link button glyphs, numbered 1 to 4, in one table made on first use and never
 * destroyed. Each starts as a drawn 16-by-16 pale yellow page with three lines. LoadLinkGlyph
 * replaces one glyph from a picture file, splitting a 32-pixel-wide picture into a normal half and
 * a disabled half. ResetLinkGlyphs restores all the drawn ones.
 */
#include "shell/linkglyphs.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

#include <array>

#include "platform/core/filenames.h"

namespace {

QIcon BuiltInGlyph()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 192));
    p.drawRect(2, 1, 11, 13);
    p.drawLine(4, 5, 11, 5);
    p.drawLine(4, 8, 11, 8);
    p.drawLine(4, 11, 9, 11);
    return QIcon(pm);
}

std::array<TLinkGlyph, 4> BuiltInGlyphs()
{
    std::array<TLinkGlyph, 4> g;
    g.fill({BuiltInGlyph()});
    return g;
}

// Made once and kept to the end: pixmaps must not outlive the application
// object, which a static's destructor would make them do.
std::array<TLinkGlyph, 4>& Glyphs()
{
    static auto* glyphs = new std::array<TLinkGlyph, 4>(BuiltInGlyphs());
    return *glyphs;
}

} // namespace

const TLinkGlyph& LinkGlyph(int k)
{
    // k counts from 1, so glyph 1 is element 0.
    return Glyphs()[static_cast<std::size_t>(k - 1)];
}

bool LoadLinkGlyph(int k, const std::string& FileName)
{
    QPixmap pm;
    if (!pm.load(QFile::decodeName(QByteArray::fromStdString(mvx::resolvePath(FileName)))))
        return false;
    TLinkGlyph g;
    // A 32-wide picture holds two 16-wide glyphs side by side: the left one for normal, the right
    // one for disabled.
    if (pm.width() == 32) {
        g.NumGlyphs = 2;
        g.icon.addPixmap(pm.copy(0, 0, 16, pm.height()), QIcon::Normal);
        g.icon.addPixmap(pm.copy(16, 0, 16, pm.height()), QIcon::Disabled);
        g.Size = QSize(16, pm.height());
    } else {
        g.icon.addPixmap(pm);
        g.Size = pm.size();
    }
    Glyphs()[static_cast<std::size_t>(k - 1)] = g;
    return true;
}

void ResetLinkGlyphs()
{
    Glyphs() = BuiltInGlyphs();
}
