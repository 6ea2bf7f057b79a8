// The zoom window: the part of the online plot's page that a rubber band
// framed, from a snapshot taken when the zoom was made.
#pragma once

#include "runhost/onlineplot.h"

#include <QImage>
#include <QWidget>

namespace runhost {

class TZoomWindow : public QWidget {
    Q_OBJECT
public:
    explicit TZoomWindow(QWidget* parent = nullptr);

    // Shows a new zoom and brings the window to the front.
    void showZoom(const ZoomSnapshot& snapshot);

    const QImage& image() const { return Image; }
    const ZoomSnapshot& snapshot() const { return Snapshot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    ZoomSnapshot Snapshot;
    QImage Image;
};

} // namespace runhost
