// The surface the plot is drawn on: a screen or printer painter, or a
// recording of the calls for tests.  The plot's drawing relies on a current
// pen position (move to, line to, read back), which the canvas keeps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mvx::plot {

struct PlotPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PlotPoint&) const = default;
};

// left, top inclusive; right, bottom exclusive where a rectangle clips.
struct PlotBox {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PlotBox&) const = default;
};

using PlotRgb = std::uint32_t;  // 0xRRGGBB

enum class PenStyle { Solid, Dot, Dash, DashDot };

struct PlotPen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    PlotRgb color = 0;
    bool operator==(const PlotPen&) const = default;
};

// A font as the plot asks for it; platform/ui maps the faces to installed
// fonts of the same metrics.
struct PlotFontSpec {
    std::string family;  // empty: the default face
    bool fixedPitch = false;
    int pixelHeight = 12;  // character height in device units
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool rotated = false;  // a quarter turn counter-clockwise, reading upward
    PlotRgb color = 0;
    bool operator==(const PlotFontSpec&) const = default;
};

class PlotCanvas {
public:
    virtual ~PlotCanvas() = default;

    void moveTo(PlotPoint p) { pen_ = p; }
    void lineTo(PlotPoint p)
    {
        drawLine(pen_, p);
        pen_ = p;
    }
    // Draws the points as one line and leaves the pen on the last.
    void polylineFrom(std::span<const PlotPoint> points)
    {
        if (points.empty())
            return;
        if (points.size() > 1)
            drawPolyline(points);
        pen_ = points.back();
    }
    PlotPoint penPos() const { return pen_; }

    virtual void setPen(const PlotPen& pen) = 0;
    virtual void setBrush(PlotRgb color) = 0;
    virtual void drawLine(PlotPoint a, PlotPoint b) = 0;
    virtual void drawPolyline(std::span<const PlotPoint> points) = 0;
    // Outline with the pen, filled with the brush.
    virtual void drawPolygon(std::span<const PlotPoint> points) = 0;
    virtual void drawEllipse(PlotBox box) = 0;
    virtual void fillRect(PlotBox box, PlotRgb color) = 0;
    virtual void setFont(const PlotFontSpec& font) = 0;
    virtual int textWidth(std::string_view text) = 0;
    virtual int textHeight(std::string_view text) = 0;
    // Top-left corner of the text (of the unrotated text for a rotated font);
    // the text is Windows-1252 bytes; drawn with a transparent background.
    virtual void drawText(PlotPoint at, std::string_view text) = 0;
    // Narrows drawing to a rectangle, or back to the whole pass's clip.
    virtual void setClip(PlotBox box) = 0;
    virtual void resetClip() = 0;

private:
    PlotPoint pen_;
};

// Keeps every call, with the state it was drawn in.  Text metrics are a
// fixed rule (0.6 of the height per character), so layouts are testable
// without fonts.
class RecordingCanvas : public PlotCanvas {
public:
    enum class Op { Line, Polyline, Polygon, Ellipse, FillRect, Text };
    struct Item {
        Op op;
        std::vector<PlotPoint> points;  // Line: 2, rectangles: 2 corners
        std::string text;
        PlotPen pen;
        PlotRgb brush = 0;
        PlotFontSpec font;
        bool clipped = false;
        PlotBox clip;
    };

    void setPen(const PlotPen& pen) override { pen_ = pen; }
    void setBrush(PlotRgb color) override { brush_ = color; }
    void drawLine(PlotPoint a, PlotPoint b) override { add(Op::Line, {a, b}); }
    void drawPolyline(std::span<const PlotPoint> points) override;
    void drawPolygon(std::span<const PlotPoint> points) override;
    void drawEllipse(PlotBox box) override;
    void fillRect(PlotBox box, PlotRgb color) override;
    void setFont(const PlotFontSpec& font) override { font_ = font; }
    int textWidth(std::string_view text) override;
    int textHeight(std::string_view text) override;
    void drawText(PlotPoint at, std::string_view text) override;
    void setClip(PlotBox box) override
    {
        clipped_ = true;
        clip_ = box;
    }
    void resetClip() override { clipped_ = false; }

    const std::vector<Item>& items() const { return items_; }
    std::vector<const Item*> texts() const;
    void clear() { items_.clear(); }

private:
    void add(Op op, std::vector<PlotPoint> points, std::string text = {});

    std::vector<Item> items_;
    PlotPen pen_;
    PlotRgb brush_ = 0xFFFFFF;
    PlotFontSpec font_;
    bool clipped_ = false;
    PlotBox clip_;
};

} // namespace mvx::plot
