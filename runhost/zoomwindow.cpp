#include "runhost/zoomwindow.h"

#include "runhost/onlinedraw.h"

#include <QPainter>

namespace runhost {

TZoomWindow::TZoomWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("ZoomWindow"));
    setFont(zoomFont());
    setGeometry(200, 99, 435, 300);
}

void TZoomWindow::showZoom(const ZoomSnapshot& snapshot)
{
    Snapshot = snapshot;
    render();
    show();
    raise();
    activateWindow();
}

void TZoomWindow::render()
{
    const QSize s = size().expandedTo(QSize(1, 1));
    if (Image.size() != s)
        Image = QImage(s, QImage::Format_RGB32);
    drawZoom(Image, Snapshot);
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
