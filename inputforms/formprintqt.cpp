/*
 * Implements TPrintCanvas on a QPainter. Form text in Windows-1252 is converted to Unicode, and
 * fonts and metrics are taken for the painter's device, so every size is in printer pixels. The
 * print position is delegated to the two callbacks given at construction.
 */
#include "inputforms/formprintqt.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "inputforms/formlayout.h"
#include "inputforms/formmetrics.h"
#include "platform/core/codepage.h"
#include "platform/ui/dialogs.h"

namespace mvx::forms {

namespace {

QString qtext(std::string_view text)
{
    // Form text is Windows-1252; Qt takes it in through UTF-8.
    return QString::fromStdString(cp1252ToUtf8(text));
}

QColor colorOf(const TRgb& c)
{
    return QColor(c.R, c.G, c.B);
}

} // namespace

TPainterPrintCanvas::TPainterPrintCanvas(QPainter& painter, std::function<void(int)> newLine,
                                         std::function<int()> currentY)
    : p_(painter), newLine_(std::move(newLine)), currentY_(std::move(currentY))
{
}

int TPainterPrintCanvas::textWidth(const TFontClass& font, std::string_view text)
{
    // Metrics for the painter's device, so widths match what drawText lays down on the printer.
    return QFontMetrics(FontOf(font), p_.device()).horizontalAdvance(qtext(text));
}

int TPainterPrintCanvas::textHeight(const TFontClass& font)
{
    return QFontMetrics(FontOf(font), p_.device()).height();
}

void TPainterPrintCanvas::Text(int x, int y, const TFontClass& font, std::string_view text)
{
    const QFont f(FontOf(font), p_.device());
    p_.setFont(f);
    p_.setPen(colorOf(font.Color));
    // drawText takes a baseline, so the ascent is added to honour the canvas's top-left y.
    p_.drawText(x, y + QFontMetrics(f, p_.device()).ascent(), qtext(text));
}

void TPainterPrintCanvas::frame(const TRect& r)
{
    p_.setPen(QPen(Qt::black, 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(r.Left, r.Top, r.Width, r.Height);
}

void TPainterPrintCanvas::Line(int x1, int y1, int x2, int y2)
{
    p_.setPen(QPen(Qt::black, 1));
    p_.drawLine(x1, y1, x2, y2);
}

void TPainterPrintCanvas::circle(int x, int y, int r, bool filled)
{
    p_.setPen(QPen(Qt::black, 1));
    p_.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p_.drawEllipse(x - r, y - r, 2 * r, 2 * r);
    // The brush is reset so a later drawRect or drawEllipse is not filled.
    p_.setBrush(Qt::NoBrush);
}

void TPainterPrintCanvas::Picture(const TFormElement& e, const TRect& r)
{
    const QRect target(r.Left, r.Top, r.Width, r.Height);
    // A quoted picture prints its text centred in the rectangle. Otherwise the image file is
    // loaded, and one that does not load leaves the space blank.
    if (e.isQuoted) {
        QFont f(FontOf(PictureTextFont), p_.device());
        p_.setFont(f);
        p_.setPen(colorOf(PictureTextFont.Color));
        p_.drawText(target, Qt::AlignCenter, qtext(e.PictureText));
        return;
    }
    const QImage image(mvx::ui::nameToQt(e.picturePath));
    if (!image.isNull())
        p_.drawImage(target, image);
}

void TPainterPrintCanvas::newLine(int h)
{
    newLine_(h);
}

int TPainterPrintCanvas::CurrentY()
{
    return currentY_();
}

} // namespace mvx::forms
