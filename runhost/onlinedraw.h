// Drawing of the online plot and the zoom window into their backing
// images.  The windows only show these images and draw their overlays (the
// rubber band and the read-out line) on top.
#pragma once

#include "runhost/onlineplot.h"

#include <QColor>
#include <QFontMetrics>
#include <QFont>
#include <QImage>

#include <array>
#include <climits>

class QPainter;

namespace runhost {

// The faces the system names are not on this platform; these stand in.
QFont labelFont();   // face 0, 12 pixels
QFont titleFont();   // face 0, 14 pixels, bold (drawn reading upwards)
QFont zoomFont();    // "System", 13 pixels

QColor toQColor(Rgb c);
extern const QColor TextGrey;     // 192, 192, 192: label backgrounds
extern const QColor HiddenGrey;   // 127, 127, 127: legend of hidden curves

// What the online window's drawing keeps between repaints.
struct DrawState {
    PxRect client;
    PxRect PlotRect;
    std::array<PxRect, 4> HotRects{};
    int LeftLabelWidth = 25;
    int RightLabelWidth = 25;
    int LegendIndex = 1;
    bool NamesShown = false;
    bool BlackBackground = true;
};

class OnlineRenderer {
public:
    OnlineRenderer(PlotState& state, DrawState& draw) : state_(state), draw_(draw) {}

    // Redraws the whole client area of `image` from the plot state.
    void fullRepaint(QImage& image, double simTime);
    // The segments to the newest point; its x goes into XPos.  Returns the
    // x of that point.
    int drawNewPoint(QImage& image);
    void DrawLabels(QImage& image, int index, bool namesForced, bool withTitles, bool shiftHeld);
    void DrawTime(QImage& image, int index, double time);

    // Where the legend's four columns start (left axis first and second,
    // right axis first and second), or NoColumn where one is left out.
    static constexpr int NoColumn = INT_MIN;
    std::array<int, 4> legendColumns(const QFontMetrics& m) const;

private:
    void DrawAxeX(QPainter& p);
    void DrawAxeY(QPainter& p, int a);
    void drawCurves(QPainter& p);
    bool drawable() const;

    PlotState& state_;
    DrawState& draw_;
};

// The zoom window's picture of range `z` of the plot's current page.
void drawZoom(QImage& image, const PlotState& s, const ZoomRange& z, bool blackBackground);
// Its plot area within a client area.
PxRect zoomRectOf(const PxRect& client);
// The zoom window's legend, left of its plot: "<--Axis", the visible
// curves of the left axis, "Axis-->" and those of the right one.
struct ZoomLegendLine {
    std::string text;
    int y = 0;
    int curveColor = 0;   // global curve index; 0 for the black captions
};
std::vector<ZoomLegendLine> zoomLegendLines(const PlotState& s);
// The lowest pixel row the legend takes.
int zoomLegendBottom(const PlotState& s);

} // namespace runhost
