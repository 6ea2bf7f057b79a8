// Drawing a plot: colours, pens, symbols and fonts; the axes with their
// ticks, labels, gridlines and titles; the curves, the legend and the whole
// plot on a screen or a printed page.  Everything is drawn through a
// PlotCanvas; the drawing scale and the target are passed in, never kept in
// globals.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/reals.h"
#include "plot/plotcanvas.h"
#include "plot/plotfile.h"

namespace mvx::plot {

// The 16-colour table; any other index is black.
PlotRgb PlotColor(int Index);

// Pen types 1..6 at a drawing scale; `current` is kept for any other type
// (its width becomes the thin width).
PlotPen PlotPenFor(int Type, int ColorIndex, long double Scale, const PlotPen& current);

// One entry of a plot window's font table.
struct PlotFontEntry {
    int FontColor = 0;
    int FontStyle = 0;  // bits: 1 bold, 2 italic, 4 underline; 8 the Symbol face
    int FontFace = 1;   // 1 Arial, 2 Times, 3 fixed pitch, 4 and 8 Symbol
    int FontSize = 12;  // character height in screen pixels
};
PlotFontSpec MakePlotFont(int Face, int Size, long double Scale, bool Printing, bool Rotated, int ColorIndex,
                          int Style);

// Symbol Number (any integer; above 15 wraps into 1..15, 0 and below draw
// nothing) centred on (X, Y); sets the pen to a thin line of the colour.
void DrawSymbol(PlotCanvas& canvas, PlotPoint at, int Number, int ColorIndex, long double Scale);

// Text of a tick label: the shell's RealToStr.
using RealFormatter = std::function<std::string(TRealFmt, long double)>;

// One axis as the tick sequence and the pixel mapping see it.
struct AxisSpec {
    long double Min = 0, Max = 1;
    bool Log = false;
    std::int32_t TickCount = 5;  // its absolute value is used
    std::int32_t Decades = 0;    // log axes: rounded decades of the range
    std::int32_t origin = 0;     // pixel of Min
    std::int32_t span = 0;       // pixels from Min to Max (negative for Y)
    TRealFmt Format;
};

std::int32_t ValueToPixel(const AxisSpec& axis, long double V);

struct Tick {
    long double Value = 0;
    std::int32_t Pixel = 0;
    bool Done = false;
    bool Labelled = false;
    std::string Text;
};
// Tick K (1-based) given the value of tick K - 1.
Tick NextTick(const AxisSpec& axis, int K, long double Prev, const RealFormatter& format);
// Every tick of an axis, as the axes drawing walks them; the walk stops
// at the maximum, at a tick that cannot advance, and at a cap.
std::vector<Tick> AxisTicks(const AxisSpec& axis, const RealFormatter& format);

// A tick as the axes drawing draws it: a run of ticks on one pixel draws
// the same mark and overprints its labels, so it is drawn once, as its
// first labelled tick (its first tick when none is); `repeated` when the
// pixel holds more than one.  The walk goes from pixel to pixel, so a
// paint costs what the axis' pixels hold, not the ticks of its range.
// Texts are left out: the drawing makes only those it uses.
struct DrawnTick {
    Tick tick;
    bool repeated = false;
};
std::vector<DrawnTick> DrawnTicks(const AxisSpec& axis);

// What a plot window keeps for drawing besides its plot record.
struct PlotView {
    std::int32_t PlotLeft = 100, PlotRight = 400, PlotBottom = 225, PlotTop = 20;
    PlotBox PlotRect{100, 20, 400, 225};
    PlotBox HandleRect{390, 215, 410, 235};
    PlotBox DrawnBox{};  // bounding box of the last screen drawing
    std::array<PlotFontEntry, 4> Fonts;
    int AxisColor = 0;
    int GridColor = 9;
    int MajorTickLength = 4;
    int MinorTickLength = 3;
    bool ThickFrame = false;
};

// Where a drawing pass goes.
struct PlotTarget {
    long double Scale = 1.0;  // screen 1; the print scale on a printer
    bool Printing = false;
    PlotBox Clip;             // the pass's clip: the client area or the page
    PlotBox Visible;          // the part being painted (the clip when empty)
    RealFormatter formatReal;
    // Printing: the page layout of the shared print service.
    std::int32_t CurrentY = 0;
    std::int32_t LeftMargin = 0;
    std::int32_t pageWidth = 0;
    std::string Caption;
    std::function<void()> PrintNewLine;
};

// A run of consecutive points in one pixel column: where it starts (it
// ends where the next starts) and its column.
struct ColumnRun {
    std::size_t first = 0;
    std::int32_t column = 0;
};

// The lines' points as the drawing needs them, mapped to pixels once per
// axis mapping: a solid line's few points per pixel column, every point
// for a patterned pen, each symbol position once.  A repaint costs the
// pixels drawn, not the points.
class PlotCurves {
public:
    // After the record's lines change (opened, edited, lines deleted).  The
    // buffers stay for the next mapping: freeing and growing them again
    // costs a first paint more than the mapping itself.
    void invalidate()
    {
        for (Curve& c : curves_)
            c.lineMap.valid = c.symbolMap.valid = false;
        shared_.valid = false;
    }

    // Line k (0-based) for these axes: the points to draw its line
    // through; `solid` for a solid pen.
    const std::vector<PlotPoint>& line(const TPlotLine& l, int k, const AxisSpec& x, const AxisSpec& y,
                                       bool solid);
    // Where its symbols go, for symbols that reach no further than `reach`.
    const std::vector<PlotPoint>& symbols(const TPlotLine& l, int k, const AxisSpec& x, const AxisSpec& y,
                                          PlotBox reach);

private:
    struct Mapping {
        AxisSpec x, y;
        bool valid = false;
    };
    struct Curve {
        Mapping lineMap, symbolMap;
        bool solid = false;
        PlotBox reach{};
        std::vector<PlotPoint> line, symbols;
    };
    // The column runs of the X values last mapped for a solid line: lines
    // of one X column (the usual plot of variables over time) share them.
    struct SharedRuns {
        AxisSpec x;
        std::vector<Real6Bytes> xs;
        std::vector<ColumnRun> runs;
        bool valid = false;
    };
    Curve& at(int k);
    const std::vector<ColumnRun>& columnRuns(std::span<const Real6Bytes> xs, const AxisSpec& x);
    std::vector<Curve> curves_;
    SharedRuns shared_;
};

struct DisplayResult {
    std::int32_t scrollWidth = 0;   // screen: horizontal scroll range
    std::int32_t scrollHeight = 0;  // screen: vertical scroll range
};

// Draws the whole plot: the white plot area, each line with its curve,
// symbols and the frame (axes with the first line), then the legend.  The
// one entry for a window's paint and for printing.
DisplayResult DisplayPlot(const TPlotRec& rec, PlotCurves& curves, PlotView& view, PlotCanvas& canvas,
                          const PlotTarget& target);

// The print scale for a page and a window's client size, and the height the
// plot takes on the page at that scale.
long double PlotPrintScale(bool landscape, int pageWidth, int pageHeight, int clientWidth, int clientHeight);
std::int32_t PlotPrintHeight(const PlotView& view, long double scale);

} // namespace mvx::plot
