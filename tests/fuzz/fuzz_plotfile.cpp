// Plot description files (.MSP): whatever the bytes, the record keeps its
// limits, every line kept holds the points it counts, what was read writes
// back and reads back the same, field by field, and the plot draws without
// hanging.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "plot/plotcanvas.h"
#include "plot/plotdraw.h"
#include "plot/plotfile.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using namespace mvx::plot;

bool sameLine(const TPlotLine& a, const TPlotLine& b)
{
    return a.PointCount == b.PointCount && a.SourceRows == b.SourceRows && a.RowsEditable == b.RowsEditable &&
           a.LineNo == b.LineNo && a.XColumn == b.XColumn && a.YColumn == b.YColumn && a.XName == b.XName &&
           a.YName == b.YName && a.XUnits == b.XUnits && a.YUnits == b.YUnits && a.XData == b.XData &&
           a.YData == b.YData && a.FromRow == b.FromRow && a.ToRow == b.ToRow && a.LineType == b.LineType &&
           a.Symbol == b.Symbol && a.Color == b.Color && a.Smoothing == b.Smoothing;
}

bool sameReal(long double a, long double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The record's own fields, before its lines.
bool sameHead(const TPlotRec& a, const TPlotRec& b)
{
    return a.LineCount == b.LineCount && a.XTitle == b.XTitle && a.YTitle == b.YTitle && sameReal(a.XMin, b.XMin) &&
           sameReal(a.YMin, b.YMin) && sameReal(a.XMax, b.XMax) && sameReal(a.YMax, b.YMax) &&
           a.XGridLines == b.XGridLines && a.YGridLines == b.YGridLines && a.XMinorCount == b.XMinorCount &&
           a.YMinorCount == b.YMinorCount && a.XTickCount == b.XTickCount && a.YTickCount == b.YTickCount &&
           a.XLog == b.XLog && a.YLog == b.YLog && a.XFormat == b.XFormat && a.YFormat == b.YFormat &&
           a.Legend == b.Legend;
}

// Counts what is drawn instead of keeping it: a plot of millions of ticks
// draws in the time the window paints it.  Text metrics follow the
// recording canvas's rule.
class CountingCanvas : public PlotCanvas {
public:
    std::size_t lines = 0, points = 0, shapes = 0, fills = 0, texts = 0;

    void setPen(const PlotPen&) override {}
    void setBrush(PlotRgb) override {}
    void drawLine(PlotPoint, PlotPoint) override { ++lines; }
    void drawPolyline(std::span<const PlotPoint> p) override { points += p.size(); }
    void drawPolygon(std::span<const PlotPoint> p) override
    {
        ++shapes;
        points += p.size();
    }
    void drawEllipse(PlotBox) override { ++shapes; }
    void fillRect(PlotBox, PlotRgb) override { ++fills; }
    void setFont(const PlotFontSpec& font) override { height_ = font.pixelHeight; }
    int textWidth(std::string_view text) override { return static_cast<int>(text.size()) * height_ * 6 / 10; }
    int textHeight(std::string_view) override { return height_; }
    void drawText(PlotPoint, std::string_view) override { ++texts; }
    void setClip(PlotBox) override {}
    void resetClip() override {}

private:
    int height_ = 12;
};

std::string label(mvx::TRealFmt f, long double v)
{
    // Exponent-form texts exercise the typeset labels.
    return f.Kind == 1 ? "1.5" : (v < 0 ? "-1E+03" : "2.5E-04");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PlotFileContents c = DecodePlotFile(fuzz::text(data, size));
    FUZZ_CHECK(c.rec.LineCount >= 0 && c.rec.LineCount <= MaxPlotLines);
    FUZZ_CHECK(c.complete == c.problem.empty());
    for (int k = 0; k < c.rec.LineCount; ++k) {
        const TPlotLine& l = c.rec.Lines[static_cast<std::size_t>(k)];
        FUZZ_CHECK(l.PointCount > 0);
        FUZZ_CHECK(l.XData.size() == static_cast<std::size_t>(l.PointCount));
        FUZZ_CHECK(l.YData.size() == static_cast<std::size_t>(l.PointCount));
    }

    std::vector<std::uint8_t> bytes;
    FUZZ_CHECK(EncodePlotFile(c.caption, c.rec, bytes));
    const PlotFileContents back = DecodePlotFile({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    FUZZ_CHECK(back.complete);
    FUZZ_CHECK(back.caption == c.caption);
    FUZZ_CHECK(sameHead(back.rec, c.rec));
    for (int k = 0; k < c.rec.LineCount; ++k)
        FUZZ_CHECK(sameLine(back.rec.Lines[static_cast<std::size_t>(k)], c.rec.Lines[static_cast<std::size_t>(k)]));
    std::vector<std::uint8_t> again;
    FUZZ_CHECK(EncodePlotFile(back.caption, back.rec, again));
    FUZZ_CHECK(again == bytes);

    CountingCanvas canvas;
    PlotView view;
    PlotCurves curves;
    PlotTarget target;
    target.Clip = {0, 0, 500, 340};
    target.formatReal = label;
    DisplayPlot(c.rec, curves, view, canvas, target);
    // The white plot area at least.
    FUZZ_CHECK(canvas.fills >= 1);
    return 0;
}
