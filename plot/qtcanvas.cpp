/*
 * Adapts the plot's drawing calls onto a QPainter, converting packed colours, exclusive-edge boxes
 * and cp1252 text to their Qt forms. The constructor fixes the pass clip, which every later clip
 * is confined to. Pen, brush and font are state set first and used by the drawing calls that
 * follow. Text keeps its own colour and rotation, taken from the last setFont.
 */
#include "plot/qtcanvas.h"

#include <QColor>
#include <QPainter>
#include <QPoint>

#include "platform/core/codepage.h"

namespace mvx::plot {

namespace {

QColor qcolor(PlotRgb c)
{
    // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
    // 0x00FF8000 gives red 255, green 128, blue 0.
    return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}

QRect qrect(PlotBox b)
{
    // PlotBox's right and bottom lie just outside the box, while QRect's corners are inclusive:
    // the box 0,0 to 10,10 becomes QRect 0,0 to 9,9, which is 10 pixels wide as before.
    return QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
}

QString qtext(std::string_view bytes)
{
    return QString::fromStdString(cp1252ToUtf8(bytes));
}

Qt::PenStyle qstyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Dot:
        return Qt::DotLine;
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::DashDot:
        return Qt::DashDotLine;
    case PenStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, PlotBox passClip)
    : p_(painter), passClip_(qrect(passClip)), metrics_(font_, painter.device())
{
    p_.setClipRect(passClip_);
    p_.setBackgroundMode(Qt::TransparentMode);
}

void QPainterCanvas::setPen(const PlotPen& pen)
{
    // Bevelled joins: a wide line through a pixel column's few points
    // covers what one through all of them does (a mitre or round join
    // adds ink at every turn).
    QPen q(qcolor(pen.color), pen.width, qstyle(pen.style), Qt::FlatCap, Qt::BevelJoin);
    p_.setPen(q);
}

void QPainterCanvas::setBrush(PlotRgb color)
{
    p_.setBrush(qcolor(color));
}

void QPainterCanvas::drawLine(PlotPoint a, PlotPoint b)
{
    p_.drawLine(a.x, a.y, b.x, b.y);
}

void QPainterCanvas::drawPolyline(std::span<const PlotPoint> points)
{
    // PlotPoint is two 32-bit ints, as QPoint is.
    static_assert(sizeof(PlotPoint) == sizeof(QPoint));
    p_.drawPolyline(reinterpret_cast<const QPoint*>(points.data()), static_cast<int>(points.size()));
}

void QPainterCanvas::drawPolygon(std::span<const PlotPoint> points)
{
    p_.drawPolygon(reinterpret_cast<const QPoint*>(points.data()), static_cast<int>(points.size()));
}

void QPainterCanvas::drawEllipse(PlotBox box)
{
    p_.drawEllipse(qrect(box));
}

void QPainterCanvas::fillRect(PlotBox box, PlotRgb color)
{
    p_.fillRect(qrect(box), qcolor(color));
}

void QPainterCanvas::setFont(const PlotFontSpec& f)
{
    QFont font(QString::fromStdString(f.family));
    // An empty family name falls back to Qt's default font rather than an unnamed family.
    if (f.family.empty())
        font = QFont();
    if (f.fixedPitch) {
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    // A height of zero or less still gives a 1-pixel font.
    font.setPixelSize(std::max(1, f.pixelHeight));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font_ = font;
    metrics_ = QFontMetrics(font_, p_.device());
    textColor_ = f.color;
    rotated_ = f.rotated;
}

int QPainterCanvas::textWidth(std::string_view text)
{
    return metrics_.horizontalAdvance(qtext(text));
}

int QPainterCanvas::textHeight(std::string_view)
{
    // Every string gets the font's full line height, whatever its characters.
    return metrics_.height();
}

void QPainterCanvas::drawText(PlotPoint at, std::string_view text)
{
    // The text colour is separate from the line pen, so the pen is kept and put back for later
    // lines.
    const QPen keep = p_.pen();
    p_.setPen(qcolor(textColor_));
    p_.setFont(font_);
    if (rotated_) {
        p_.save();
        p_.translate(at.x, at.y);
        // Rotated text runs upward from `at`, with `at` as its top-left before the turn.
        p_.rotate(-90);
        p_.drawText(0, metrics_.ascent(), qtext(text));
        p_.restore();
    } else {
        // Qt places text on its baseline, so the ascent is added to treat `at` as the top of the
        // text.
        p_.drawText(at.x, at.y + metrics_.ascent(), qtext(text));
    }
    p_.setPen(keep);
}

void QPainterCanvas::setClip(PlotBox box)
{
    // A plot clip can narrow the pass clip but never reach past it.
    p_.setClipRect(qrect(box).intersected(passClip_));
}

void QPainterCanvas::resetClip()
{
    p_.setClipRect(passClip_);
}

} // namespace mvx::plot
