// The whole plot: plot area, curves, symbols, frame, legend; on the screen
// or mapped onto a printed page below the print position.
#include <algorithm>
#include <cmath>

#include "plot/plotmath.h"
#include "plot/plotpass.h"

namespace mvx::plot {

namespace {

bool sameMapping(const AxisSpec& a, const AxisSpec& b)
{
    return a.Min == b.Min && a.Max == b.Max && a.Log == b.Log && a.Origin == b.Origin && a.Span == b.Span;
}

bool intersects(PlotBox a, PlotBox b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The pen of a curve for its line type; 0 (no line) gives none.
bool curvePenType(int lineType, int& penType)
{
    switch (lineType) {
    case 0:
        return false;
    case 1:
        penType = 1;
        return true;
    case 2:
        penType = 3;
        return true;
    case 3:
        penType = 2;
        return true;
    default:
        penType = 0;  // keeps the current pen
        return true;
    }
}

struct PlotLineDrawer {
    DrawPass& pass;
    PlotCurves& curves;

    void draw(int k);
    void drawCurve(const PlotCurves::Curve& c, const TPlotLine& line);
    void drawSymbols(const PlotCurves::Curve& c, const TPlotLine& line);
};

void PlotLineDrawer::draw(int k)
{
    PlotView& v = pass.view;
    v.DrawnBox = v.PlotRect;
    pass.CurrentPlotColor = 0;
    pass.setUpAxes();
    if (k == 0)
        pass.drawAxes();
    const PlotBox visible =
        pass.target.Visible == PlotBox{} ? pass.target.Clip : pass.target.Visible;
    if (intersects(v.PlotRect, visible) || pass.target.Printing) {
        const TPlotLine& line = pass.rec.Lines[static_cast<std::size_t>(k)];
        const PlotCurves::Curve& c = curves.curve(pass.rec, k, pass.axes[0], pass.axes[1]);
        drawCurve(c, line);
        pass.setPlotPen(1, pass.CurrentPlotColor);
        if (line.Symbol > 0)
            drawSymbols(c, line);
        pass.drawFrame();
        pass.setPlotPen(1, pass.CurrentPlotColor);
    }
    pass.CurrentPlotColor = 0;
}

void PlotLineDrawer::drawCurve(const PlotCurves::Curve& c, const TPlotLine& line)
{
    pass.canvas.setClip(pass.view.PlotRect);
    int penType = 0;
    if (!curvePenType(line.LineType, penType)) {
        pass.canvas.resetClip();
        return;
    }
    pass.setPlotPen(penType, line.Color);
    pass.CurrentPlotColor = line.Color;
    if (c.pixels.size() >= 2) {
        // One polyline; the box grows by every point, as moving the pen
        // through them would make it.
        pass.canvas.moveTo(c.pixels.front());
        pass.canvas.polylineFrom(c.pixels);
        pass.fillPlotMinMax(c.bounds);
    }
    pass.canvas.resetClip();
}

void PlotLineDrawer::drawSymbols(const PlotCurves::Curve& c, const TPlotLine& line)
{
    pass.canvas.setClip(pass.view.PlotRect);
    for (const PlotPoint& p : c.pixels)
        DrawSymbol(pass.canvas, p, line.Symbol, line.Color, pass.scale());
    pass.pen = PlotPenFor(1, line.Color, pass.scale(), pass.pen);
    pass.canvas.resetClip();
}

void drawLegend(DrawPass& pass)
{
    PlotView& v = pass.view;
    PlotCanvas& canvas = pass.canvas;
    const TPlotRec& rec = pass.rec;
    pass.CurrentPlotColor = -1;
    pass.makeFont(1, 0, 1, false);
    if (!pass.target.Printing) {
        std::int32_t w = 0;
        for (int j = 0; j < rec.LineCount; ++j)
            w = std::max(w, canvas.textWidth(rec.Lines[static_cast<std::size_t>(j)].YName));
        const PlotBox box{v.PlotRight + 10, v.PlotTop, v.PlotRight + 45 + w, v.PlotTop + 20 * rec.LineCount};
        canvas.fillRect(box, 0xFFFFFF);
        canvas.setPen(PlotPen{PenStyle::Solid, 1, 0});
        canvas.moveTo({box.left, box.top});
        canvas.lineTo({box.right - 1, box.top});
        canvas.lineTo({box.right - 1, box.bottom - 1});
        canvas.lineTo({box.left, box.bottom - 1});
        canvas.lineTo({box.left, box.top});
    }
    const std::int32_t row = pass.scaled(20);
    const std::int32_t six = pass.scaled(6);
    int col = 0;
    std::int32_t y = v.PlotTop - 20;
    for (int j = 0; j < rec.LineCount; ++j) {
        const TPlotLine& line = rec.Lines[static_cast<std::size_t>(j)];
        y += row;
        if (y + row > v.PlotBottom) {
            y = v.PlotTop;
            ++col;
        }
        pass.setPlotPen(1, line.Color);
        pass.CurrentPlotColor = line.Color;
        std::int32_t x = v.PlotRight + pass.scaled(col * 55 + 20);
        DrawSymbol(canvas, {x, y + six}, line.Symbol, line.Color, pass.scale());
        pass.pen = PlotPenFor(1, line.Color, pass.scale(), pass.pen);
        int penType = 0;
        if (curvePenType(line.LineType, penType)) {
            pass.setPlotPen(penType, line.Color);
            canvas.drawLine({x - six, y + six}, {x + six, y + six});
        }
        x += pass.scaled(15);
        canvas.drawText({x, y}, line.YName);
        canvas.moveTo({x + canvas.textWidth(line.YName), y});
    }
    pass.fillPlotMinMax(canvas.penPos().x, canvas.penPos().y);
}

} // namespace

const PlotCurves::Curve& PlotCurves::curve(const TPlotRec& rec, int k, const AxisSpec& x, const AxisSpec& y)
{
    if (!valid_) {
        curves_.assign(MaxPlotLines, Curve{});
        for (int i = 0; i < rec.LineCount; ++i) {
            const TPlotLine& l = rec.Lines[static_cast<std::size_t>(i)];
            Curve& c = curves_[static_cast<std::size_t>(i)];
            const std::size_t n = std::min(l.XData.size(), l.YData.size());
            c.x.resize(n);
            c.y.resize(n);
            for (std::size_t p = 0; p < n; ++p) {
                c.x[p] = decodeReal6(l.XData[p]);
                c.y[p] = decodeReal6(l.YData[p]);
            }
        }
        valid_ = true;
    }
    Curve& c = curves_[static_cast<std::size_t>(k)];
    if (!c.mapped || !sameMapping(c.mapX, x) || !sameMapping(c.mapY, y)) {
        c.pixels.resize(c.x.size());
        PlotBox b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (std::size_t p = 0; p < c.x.size(); ++p) {
            const PlotPoint q{ValueToPixel(x, c.x[p]), ValueToPixel(y, c.y[p])};
            c.pixels[p] = q;
            b.left = std::min(b.left, q.x);
            b.right = std::max(b.right, q.x);
            b.top = std::min(b.top, q.y);
            b.bottom = std::max(b.bottom, q.y);
        }
        c.bounds = b;
        c.mapX = x;
        c.mapY = y;
        c.mapped = true;
    }
    return c;
}

DisplayResult DisplayPlot(const TPlotRec& rec, PlotCurves& curves, PlotView& view, PlotCanvas& canvas,
                          const PlotTarget& target)
{
    DrawPass pass{rec, view, canvas, target};
    const std::int32_t saved[4] = {view.PlotLeft, view.PlotRight, view.PlotBottom, view.PlotTop};
    // The box describes the screen drawing; a print leaves it as it was, so
    // a second print maps the same way.
    const PlotBox screenBox = view.DrawnBox;
    if (target.Printing) {
        const PlotBox box = view.DrawnBox;
        const auto toPage = [&](std::int32_t v, std::int32_t origin, std::int32_t offset) {
            return Trunc32((v - origin) * target.Scale) + offset;
        };
        view.PlotLeft = toPage(view.PlotLeft, box.left, 2 * target.LeftMargin);
        view.PlotRight = toPage(view.PlotRight, box.left, 2 * target.LeftMargin);
        view.PlotTop = toPage(view.PlotTop, box.top, target.CurrentY);
        view.PlotBottom = toPage(view.PlotBottom, box.top, target.CurrentY);
        const std::int32_t s =
            (target.PageWidth - 2 * target.LeftMargin - Round32((box.right - box.left) * target.Scale)) / 2;
        view.PlotLeft += s;
        view.PlotRight += s;
        view.PlotTop += pass.scaled(20);
        view.PlotBottom += pass.scaled(20);
        pass.makeFont(1, 0, 0, false);
        const std::string caption = target.Caption.substr(0, 255);
        const std::int32_t w = canvas.textWidth(caption);
        canvas.drawText({view.PlotLeft + (view.PlotRight - view.PlotLeft - w) / 2, target.CurrentY}, caption);
        if (target.PrintNewLine)
            target.PrintNewLine();
    }
    view.PlotRect = {view.PlotLeft, view.PlotTop, view.PlotRight, view.PlotBottom};
    view.HandleRect = {view.PlotRight - 10, view.PlotBottom - 10, view.PlotRight + 10, view.PlotBottom + 10};
    canvas.fillRect(view.PlotRect, 0xFFFFFF);

    const int lines = std::clamp<std::int32_t>(rec.LineCount, 0, MaxPlotLines);
    PlotLineDrawer drawer{pass, curves};
    for (int k = 0; k < lines; ++k)
        drawer.draw(k);
    if (rec.Legend)
        drawLegend(pass);

    DisplayResult result;
    if (target.Printing) {
        view.PlotLeft = saved[0];
        view.PlotRight = saved[1];
        view.PlotBottom = saved[2];
        view.PlotTop = saved[3];
        view.DrawnBox = screenBox;
    } else {
        result.ScrollWidth = view.DrawnBox.right + 50;
        result.ScrollHeight = view.DrawnBox.bottom + 50;
    }
    return result;
}

long double PlotPrintScale(bool landscape, int pageWidth, int pageHeight, int clientWidth, int clientHeight)
{
    if (clientWidth <= 0 || clientHeight <= 0)
        return 1.0L;
    if (!landscape) {
        const int a = pageHeight / 11;
        return static_cast<long double>(pageWidth - a) / clientWidth;
    }
    const int a = pageWidth / 11;
    return std::min(static_cast<long double>(pageHeight - a) / clientHeight,
                    static_cast<long double>(pageWidth - a) / clientWidth);
}

std::int32_t PlotPrintHeight(const PlotView& view, long double scale)
{
    return Round32((view.PlotBottom - view.PlotTop + 100) * scale);
}

} // namespace mvx::plot
