/*
 * Holds pointers to the online plot's state and drawing state plus a range, renders them into a
 * backing image the size of the window, and paints that image. showZoom stores them and grows the
 * window for the legend; refresh redraws only while the window is visible; after forget, render
 * fills the image grey.
 */
#include "runhost/zoomwindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace runhost {

TZoomWindow::TZoomWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("ZoomWindow"));
    setFont(zoomFont());
    setGeometry(200, 99, 435, 300);
}

void TZoomWindow::showZoom(const PlotState& state, const DrawState& draw, const ZoomRange& range)
{
    state_ = &state;
    draw_ = &draw;
    range_ = range;
    // Tall enough for the legend of every visible curve, as far as the
    // screen allows.
    int needed = zoomLegendBottom(state) + 4;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        needed = std::min(needed, screen->availableGeometry().height() - 40);
    if (height() < needed)
        resize(width(), needed);
    render();
    show();
    raise();
    activateWindow();
}

void TZoomWindow::refresh()
{
    if (isVisible())
        render();
}

void TZoomWindow::forget()
{
    state_ = nullptr;
    draw_ = nullptr;
}

void TZoomWindow::render()
{
    // At least 1 by 1, so a collapsed window still has a non-empty image to draw into.
    const QSize s = size().expandedTo(QSize(1, 1));
    if (Image.size() != s)
        Image = QImage(s, QImage::Format_RGB32);
    if (state_ && draw_)
        drawZoom(Image, *state_, range_, draw_->BlackBackground);
    else
        Image.fill(TextGrey);
    update();
}

void TZoomWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Image);
}

void TZoomWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    render();
}

} // namespace runhost
