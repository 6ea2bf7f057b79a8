// One drawing pass of a plot: the state the drawing steps share while they
// draw (pen colour, text alignment, label spacing, the bounding box).
// Internal to the plot library.
#pragma once

#include "plot/plotdraw.h"

namespace mvx::plot {

struct DrawPass {
    DrawPass(const TPlotRec& r, PlotView& v, PlotCanvas& c, const PlotTarget& t)
        : rec(r), view(v), canvas(c), target(t)
    {
    }

    const TPlotRec& rec;
    PlotView& view;
    PlotCanvas& canvas;
    const PlotTarget& target;

    int CurrentPlotColor = 0;
    int TextAlignH = 1;  // 1 left, 2 centre, 3 right
    int TextAlignV = 1;  // 1 top, 2 middle, 3 bottom
    PlotPen pen;
    PlotFontSpec font;
    int fontEntry = -1;  // the table entry `font` was made from
    int MaxYLabelWidth = 0;
    std::int32_t PrevLabelX = -1000;
    std::int32_t PrevLabelY = -100;
    std::array<AxisSpec, 2> axes;

    long double scale() const { return target.Scale; }
    std::int32_t scaled(long double v) const;

    // Primitives.
    void setPlotPen(int type, int colorIndex);
    void makeFont(int entry, int sizeAdd, int styleAdd, bool rotated);
    void makeSmallFont(int entry, int size);
    void setTextAlign(int h, int v)
    {
        TextAlignH = h;
        TextAlignV = v;
    }
    void plotTextOut(std::int32_t x, std::int32_t y, const std::string& s);
    void plotMoveTo(std::int32_t x, std::int32_t y);
    void plotLineTo(std::int32_t x, std::int32_t y);
    void fillPlotMinMax(std::int32_t x, std::int32_t y);
    void fillPlotMinMax(PlotBox b);

    // Axes.
    void setUpAxes();
    void drawAxes();
    void drawTickLabel(int axis, std::int32_t x, std::int32_t y, const std::string& text);
    void minorTicks(int axis, std::int32_t a, std::int32_t b, std::int32_t n, bool log);
    void drawFrame();
};

} // namespace mvx::plot
