/*
 * Records each drawing call as an Item that also holds the pen, brush, font and clip in force at
 * the call, so tests can inspect what was drawn. Text is measured by a fixed rule instead of a
 * real font.
 */
#include "plot/plotcanvas.h"

namespace mvx::plot {

void RecordingCanvas::add(Op op, std::vector<PlotPoint> points, std::string text)
{
    // Each item copies the current state, so later setPen, setFont or setClip calls leave earlier
    // items unchanged.
    items_.push_back(Item{op, std::move(points), std::move(text), pen_, brush_, font_, clipped_, clip_});
}

void RecordingCanvas::drawPolyline(std::span<const PlotPoint> points)
{
    add(Op::Polyline, {points.begin(), points.end()});
}

void RecordingCanvas::drawPolygon(std::span<const PlotPoint> points)
{
    add(Op::Polygon, {points.begin(), points.end()});
}

void RecordingCanvas::drawEllipse(PlotBox box)
{
    add(Op::Ellipse, {{box.left, box.top}, {box.right, box.bottom}});
}

void RecordingCanvas::fillRect(PlotBox box, PlotRgb color)
{
    // The fill colour goes in as the brush for this one item only. The brush set by setBrush is
    // back in place afterwards.
    const PlotRgb keep = brush_;
    brush_ = color;
    add(Op::FillRect, {{box.left, box.top}, {box.right, box.bottom}});
    brush_ = keep;
}

int RecordingCanvas::textWidth(std::string_view text)
{
    // The multiply comes before the truncating divide. For example, 5 characters at height 12 give
    // 5*12*6/10 = 36.
    return static_cast<int>(text.size()) * font_.pixelHeight * 6 / 10;
}

int RecordingCanvas::textHeight(std::string_view)
{
    return font_.pixelHeight;
}

void RecordingCanvas::drawText(PlotPoint at, std::string_view text)
{
    add(Op::Text, {at}, std::string(text));
}

std::vector<const RecordingCanvas::Item*> RecordingCanvas::texts() const
{
    // The pointers go into items_, so they hold only until the next add or clear.
    std::vector<const Item*> t;
    for (const Item& i : items_)
        if (i.op == Op::Text)
            t.push_back(&i);
    return t;
}

} // namespace mvx::plot
