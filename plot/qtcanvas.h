// The plot's canvas on a QPainter: a window's paint device, an image or a
// printer page.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>

#include "plot/plotcanvas.h"

class QPainter;

namespace mvx::plot {

class QPainterCanvas : public PlotCanvas {
public:
    // `passClip` is the clip of the whole drawing pass (the client area or
    // the page), in the painter's coordinates.
    QPainterCanvas(QPainter& painter, PlotBox passClip);

    void setPen(const PlotPen& pen) override;
    void setBrush(PlotRgb color) override;
    void drawLine(PlotPoint a, PlotPoint b) override;
    void drawPolyline(std::span<const PlotPoint> points) override;
    void drawPolygon(std::span<const PlotPoint> points) override;
    void drawEllipse(PlotBox box) override;
    void fillRect(PlotBox box, PlotRgb color) override;
    void setFont(const PlotFontSpec& font) override;
    int textWidth(std::string_view text) override;
    int textHeight(std::string_view text) override;
    void drawText(PlotPoint at, std::string_view text) override;
    void setClip(PlotBox box) override;
    void resetClip() override;

private:
    QPainter& p_;
    QRect passClip_;
    QFont font_;
    QFontMetrics metrics_;
    PlotRgb textColor_ = 0;
    bool rotated_ = false;
};

} // namespace mvx::plot
