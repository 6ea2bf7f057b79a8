// The whole plot: plot area, curves, symbols, frame, legend; on the screen
// or mapped onto a printed page below the print position.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plot/plotcurves.h"
#include "plot/plotmath.h"
#include "plot/plotpass.h"

namespace mvx::plot {

namespace {

// Every field takes part, so a cached mapping is reused only when the axis limits, log setting,
// origin and span all match exactly.
bool sameMapping(const AxisSpec& a, const AxisSpec& b)
{
    return a.Min == b.Min && a.Max == b.Max && a.Log == b.Log && a.origin == b.origin && a.span == b.span;
}

// Strict comparisons treat boxes as half-open: boxes that only touch at an edge do not intersect.
bool intersects(PlotBox a, PlotBox b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The pen of a curve for its line type; 0 (no line) gives none.
bool curvePenType(int lineType, int& penType)
{
    // Line types 2 and 3 swap pen types (2 gives pen 3, 3 gives pen 2); any type above 3 draws
    // with pen type 0.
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
    void drawCurve(int k, const TPlotLine& line);
    void drawSymbols(int k, const TPlotLine& line);
};

// Draws curve k; the caller passes k in order from 0, so the axes are drawn once, under the first
// curve, while each curve sets up the axes again.
void PlotLineDrawer::draw(int k)
{
    PlotView& v = pass.view;
    pass.CurrentPlotColor = 0;
    pass.setUpAxes();
    if (k == 0)
        pass.drawAxes();
    // An empty Visible box means none was given, and the clip box stands in for what can be seen.
    const PlotBox visible =
        pass.target.Visible == PlotBox{} ? pass.target.Clip : pass.target.Visible;
    // A print draws every curve; on the screen a curve is skipped when the plot area lies wholly
    // outside what can be seen.
    if (intersects(v.PlotRect, visible) || pass.target.Printing) {
        const TPlotLine& line = pass.rec.Lines[static_cast<std::size_t>(k)];
        drawCurve(k, line);
        // Resets to pen type 1 in the current colour so the symbols and the frame do not draw with
        // the curve's dash pattern.
        pass.setPlotPen(1, pass.CurrentPlotColor);
        if (line.Symbol > 0)
            drawSymbols(k, line);
        pass.drawFrame();
        pass.setPlotPen(1, pass.CurrentPlotColor);
    }
    pass.CurrentPlotColor = 0;
}

void PlotLineDrawer::drawCurve(int k, const TPlotLine& line)
{
    // The clip is set before the early return, so that path must also reset it.
    pass.canvas.setClip(pass.view.PlotRect);
    int penType = 0;
    if (!curvePenType(line.LineType, penType)) {
        pass.canvas.resetClip();
        return;
    }
    pass.setPlotPen(penType, line.Color);
    pass.CurrentPlotColor = line.Color;
    // A patterned pen's dashes follow the path, so it gets every point.
    const bool solid = pass.pen.style == PenStyle::Solid;
    // Solid pens take reduced runs built from the shared x-column runs; patterned pens take the
    // full point list.
    const std::vector<PlotPoint>& points = curves.line(line, k, pass.axes[0], pass.axes[1], solid);
    if (points.size() >= 2) {
        // The curve is clipped to the plot area, which the drawn box holds.
        pass.canvas.moveTo(points.front());
        pass.canvas.polylineFrom(points);
    }
    pass.canvas.resetClip();
}

void PlotLineDrawer::drawSymbols(int k, const TPlotLine& line)
{
    const PlotBox& area = pass.view.PlotRect;
    pass.canvas.setClip(area);
    // A symbol reaches its radius and its outline's width (with the
    // corners of a wide outline) beyond its point.
    const std::int32_t r = pass.scaled(3);
    const std::int32_t w = PlotPenFor(1, line.Color, pass.scale(), pass.pen).width;
    // For example r = 3 and w = 1 give m = 7, so a symbol whose point lies up to 7 units outside
    // the plot area is still drawn and clipped at the edge.
    const std::int32_t m = r + 2 * w + 2;
    const PlotBox reach{area.left - m, area.top - m, area.right + m, area.bottom + m};
    for (const PlotPoint& p : curves.symbols(line, k, pass.axes[0], pass.axes[1], reach))
        DrawSymbol(pass.canvas, p, line.Symbol, line.Color, pass.scale());
    // Records the width-1 pen in the line's colour as the current pen after the symbols are drawn.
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
    // The white legend box is drawn only on the screen and is added to the drawn box. Its width is
    // 35 plus the widest Y name, and its height is 20 per line.
    if (!pass.target.Printing) {
        std::int32_t w = 0;
        for (int j = 0; j < rec.LineCount; ++j)
            w = std::max(w, canvas.textWidth(rec.Lines[static_cast<std::size_t>(j)].YName));
        const PlotBox box{v.PlotRight + 10, v.PlotTop, v.PlotRight + 45 + w, v.PlotTop + 20 * rec.LineCount};
        canvas.fillRect(box, 0xFFFFFF);
        canvas.setPen(PlotPen{PenStyle::Solid, 1, 0});
        canvas.moveTo({box.left, box.top});
        // The box's right and bottom are exclusive, so the outline is drawn one unit inside them.
        canvas.lineTo({box.right - 1, box.top});
        canvas.lineTo({box.right - 1, box.bottom - 1});
        canvas.lineTo({box.left, box.bottom - 1});
        canvas.lineTo({box.left, box.top});
        pass.fillPlotMinMax(box);
    }
    const std::int32_t row = pass.scaled(20);
    const std::int32_t six = pass.scaled(6);
    const std::int32_t r = pass.scaled(3);  // a symbol's radius
    int col = 0;
    // The first row lands at PlotTop + row - 20, which is PlotTop when row is 20. A row that would
    // pass PlotBottom starts a new column, 55 scaled units to the right, back at PlotTop.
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
            // The line sample is 2 × six wide and centred on the symbol, at the symbol's height.
            canvas.drawLine({x - six, y + six}, {x + six, y + six});
        }
        x += pass.scaled(15);
        canvas.drawText({x, y}, line.YName);
        canvas.moveTo({x + canvas.textWidth(line.YName), y});
        // Adds the row's whole extent to the drawn box: from the left end of the sample line or
        // symbol to the end of the name, and as tall as the text or the sample, whichever is
        // taller.
        pass.fillPlotMinMax({x - pass.scaled(15) - six - r, y, x + canvas.textWidth(line.YName),
                             y + std::max(canvas.textHeight(line.YName), 2 * six)});
    }
    pass.fillPlotMinMax(canvas.penPos().x, canvas.penPos().y);
}

} // namespace

PlotCurves::Curve& PlotCurves::at(int k)
{
    // The slots are made on first use; k must be below MaxPlotLines, which DisplayPlot's clamp
    // ensures.
    if (curves_.empty())
        curves_.resize(MaxPlotLines);
    return curves_[static_cast<std::size_t>(k)];
}

const std::vector<ColumnRun>& PlotCurves::columnRuns(std::span<const Real6Bytes> xs, const AxisSpec& x)
{
    SharedRuns& s = shared_;
    // One cache is shared by all curves. It is rebuilt only when the x mapping or the bytes of the
    // x column differ, so curves on the same x column reuse one set of runs. An empty column skips
    // memcmp.
    if (!s.valid || !sameMapping(s.x, x) || s.xs.size() != xs.size() ||
        (!xs.empty() && std::memcmp(s.xs.data(), xs.data(), xs.size_bytes()) != 0)) {
        MapColumnRuns(xs, x, s.runs);
        s.xs.assign(xs.begin(), xs.end());
        s.x = x;
        s.valid = true;
    }
    return s.runs;
}

const std::vector<PlotPoint>& PlotCurves::line(const TPlotLine& l, int k, const AxisSpec& x, const AxisSpec& y,
                                               bool solid)
{
    Curve& c = at(k);
    // The cache per curve is keyed on the two mappings and on solid, since solid and patterned
    // pens build different point lists.
    if (!c.lineMap.valid || c.solid != solid || !sameMapping(c.lineMap.x, x) || !sameMapping(c.lineMap.y, y)) {
        if (solid) {
            // Both columns are cut to the shorter length, so each run's x index has a y value.
            const std::size_t n = std::min(l.XData.size(), l.YData.size());
            MapSolidRuns(columnRuns(std::span(l.XData).first(n), x), std::span(l.YData).first(n), y, c.line);
        } else
            MapCurve(l.XData, l.YData, x, y, c.line);
        c.lineMap = {x, y, true};
        c.solid = solid;
    }
    return c.line;
}

const std::vector<PlotPoint>& PlotCurves::symbols(const TPlotLine& l, int k, const AxisSpec& x, const AxisSpec& y,
                                                  PlotBox reach)
{
    Curve& c = at(k);
    // Symbols are mapped again when the reach box changes, for example when a line's pen width
    // changes m.
    if (!c.symbolMap.valid || c.reach != reach || !sameMapping(c.symbolMap.x, x) ||
        !sameMapping(c.symbolMap.y, y)) {
        MapSymbols(l.XData, l.YData, x, y, reach, c.symbols);
        c.symbolMap = {x, y, true};
        c.reach = reach;
    }
    return c.symbols;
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
        // Maps a screen coordinate onto the page. For example, PlotLeft 110, box.left 10, Scale 4
        // and LeftMargin 50 give 400 + 100 = 500.
        const auto toPage = [&](std::int32_t v, std::int32_t origin, std::int32_t offset) {
            return Trunc32((v - origin) * target.Scale) + offset;
        };
        view.PlotLeft = toPage(view.PlotLeft, box.left, 2 * target.LeftMargin);
        view.PlotRight = toPage(view.PlotRight, box.left, 2 * target.LeftMargin);
        view.PlotTop = toPage(view.PlotTop, box.top, target.CurrentY);
        view.PlotBottom = toPage(view.PlotBottom, box.top, target.CurrentY);
        // Centres the scaled drawn box between the page margins; the same shift is applied to the
        // left and right edges.
        const std::int32_t s =
            (target.pageWidth - 2 * target.LeftMargin - Round32((box.right - box.left) * target.Scale)) / 2;
        view.PlotLeft += s;
        view.PlotRight += s;
        // Moves the plot below the caption line printed at CurrentY.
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
    // A 20-unit square centred on the plot's bottom-right corner.
    view.HandleRect = {view.PlotRight - 10, view.PlotBottom - 10, view.PlotRight + 10, view.PlotBottom + 10};
    // The box gathers all that every line and the legend draw.
    if (!target.Printing)
        view.DrawnBox = view.PlotRect;
    canvas.fillRect(view.PlotRect, 0xFFFFFF);

    // The clamp guards against a negative count and keeps k within the slots of PlotCurves::at.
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
        // The scroll area covers everything drawn plus a 50-unit margin.
        result.scrollWidth = view.DrawnBox.right + 50;
        result.scrollHeight = view.DrawnBox.bottom + 50;
    }
    return result;
}

long double PlotPrintScale(bool landscape, int pageWidth, int pageHeight, int clientWidth, int clientHeight)
{
    // A client area of zero or negative size gives scale 1, which avoids a division by zero.
    if (clientWidth <= 0 || clientHeight <= 0)
        return 1.0L;
    if (!landscape) {
        // In portrait, a twelfth-ish margin (pageHeight / 11) is taken off the width. For example,
        // width 4800, height 6600 and clientWidth 840 give (4800 - 600) / 840 = 5.
        const int a = pageHeight / 11;
        return static_cast<long double>(pageWidth - a) / clientWidth;
    }
    const int a = pageWidth / 11;
    // In landscape, the smaller of the height fit and the width fit is used, so the plot fits both
    // ways.
    return std::min(static_cast<long double>(pageHeight - a) / clientHeight,
                    static_cast<long double>(pageWidth - a) / clientWidth);
}

std::int32_t PlotPrintHeight(const PlotView& view, long double scale)
{
    // The plot height plus 100 units for the caption and the margin, scaled and rounded. For
    // example, a height of 400 at scale 5 gives 2500.
    return Round32((view.PlotBottom - view.PlotTop + 100) * scale);
}

} // namespace mvx::plot
