// The zoom window: the part of the online plot's page that a rubber band
// framed, drawn from the plot's state, so that hidden curves and the
// background follow the online window.
#pragma once

#include "runhost/onlinedraw.h"
#include "runhost/onlineplot.h"

#include <QImage>
#include <QWidget>

namespace runhost {

class TZoomWindow : public QWidget {
    Q_OBJECT
public:
    explicit TZoomWindow(QWidget* parent = nullptr);

    // Shows a new zoom of the plot and brings the window to the front; the
    // state must outlive the window's showing of it.
    void showZoom(const PlotState& state, const DrawState& draw, const ZoomRange& range);
    // Draws again from the plot's state, when the window shows.
    void refresh();
    // The plot's state goes away: nothing more is drawn from it.
    void forget();

    const QImage& image() const { return Image; }
    const ZoomRange& range() const { return range_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    const PlotState* state_ = nullptr;
    const DrawState* draw_ = nullptr;
    ZoomRange range_;
    QImage Image;
};

} // namespace runhost
