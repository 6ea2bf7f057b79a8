/*
 * Paints the online plot window and the zoom window into QImages. OnlineRenderer works on a
 * PlotState and a DrawState held by reference. fullRepaint recomputes the plot rectangle, then
 * draws the axes, the labels, the time and all curves. drawNewPoint adds only the segments that
 * lead to the newest point. DrawLabels places the legend in columns chosen by legendColumns and
 * records each entry's LegendRects for later clicks. drawZoom paints a separate picture of a point
 * range and shares the tick, grid and label layout of both axis helpers.
 */
#include "runhost/onlinedraw.h"

#include "runhost/runarith.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace runhost {

const QColor TextGrey(192, 192, 192);
const QColor HiddenGrey(127, 127, 127);

namespace {

QFont sansFont(int pixels, bool bold)
{
    // A plain sans-serif face close to the original's line-draw face.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

enum class Align { Left, Right, Center };

int textWidth(const QPainter& p, const QString& s)
{
    return QFontMetrics(p.font()).horizontalAdvance(s);
}

// Text with its top at y on the grey label background, as the original's
// opaque text output.
int textOut(QPainter& p, int x, int y, const std::string& text, Align align, const QColor& color,
            const QColor& background = TextGrey)
{
    const QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const QFontMetrics m(p.font());
    const int w = m.horizontalAdvance(s);
    // Right puts the text's end at x and Center its middle: with x 100 and w 40, left becomes 100,
    // 60 or 80.
    const int left = align == Align::Left ? x : align == Align::Right ? x - w : x - w / 2;
    // The background is filled across the full text width and font height, so the text hides
    // whatever lay beneath it.
    p.fillRect(left, y, w, m.height(), background);
    p.setPen(color);
    // drawText takes the baseline, so adding the ascent puts the text's top at y.
    p.drawText(left, y + m.ascent(), s);
    return w;
}

// The dotted grid: its gaps show the grey of the label background.
void gridLine(QPainter& p, const QColor& dots, int x1, int y1, int x2, int y2)
{
    // A solid grey underlay goes first; the dashed pass, one pixel on and one off, then leaves
    // grey in every gap instead of the plot's background.
    p.setPen(QPen(TextGrey, 1));
    p.drawLine(x1, y1, x2, y2);
    QPen pen(dots, 1);
    pen.setDashPattern({1.0, 1.0});
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

int roundToInt(double v)
{
    return int(roundHalfEven(v));
}

QColor gridColor(bool black)
{
    return black ? Qt::black : Qt::white;
}

// Ticks use the colour opposite to the background flag.
QColor tickColor(bool black)
{
    return black ? Qt::white : Qt::black;
}

} // namespace

QFont labelFont()
{
    return sansFont(12, false);
}

QFont titleFont()
{
    return sansFont(14, true);
}

QFont zoomFont()
{
    return sansFont(13, true);
}

QColor toQColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

bool OnlineRenderer::drawable() const
{
    // A window too small for a plot gives an empty rectangle, and axes and curves are then
    // skipped.
    return draw_.PlotRect.width() > 0 && draw_.PlotRect.height() > 0;
}

void OnlineRenderer::fullRepaint(QImage& image, double simTime)
{
    {
        // The painter lives in this inner block so it has ended before DrawLabels and DrawTime
        // open their own; Qt allows only one active painter on an image.
        QPainter p(&image);
        p.fillRect(image.rect(), TextGrey);
        // The rectangle is derived anew from the client area on each full repaint, so a resize
        // takes effect here and in the hot rectangles.
        draw_.PlotRect = plotRectOf(draw_.client);
        draw_.HotRects = hotRectsOf(draw_.PlotRect);
        // Point 1 sits at the plot's left edge; drawCurves fills the x of points 2 onward.
        if (!state_.XPos.empty() && state_.XPos.size() > 1)
            state_.XPos[1] = draw_.PlotRect.left;
        if (drawable()) {
            const PxRect& r = draw_.PlotRect;
            p.fillRect(r.left, r.top, r.width(), r.height(), draw_.BlackBackground ? Qt::black : Qt::white);
            p.setPen(QPen(Qt::black, 1));
            // A one-pixel pen on drawRect covers width plus one pixels, so the minus one keeps the
            // border inside the rectangle.
            p.drawRect(r.left, r.top, r.width() - 1, r.height() - 1);
            DrawAxeX(p);
            DrawAxeY(p, 0);
            DrawAxeY(p, 1);
        }
    }
    // The legend is drawn with names and titles forced, indexed at the newest point.
    DrawLabels(image, state_.PointCount, true, true, false);
    DrawTime(image, 0, simTime);
    if (drawable()) {
        QPainter p(&image);
        const PxRect& r = draw_.PlotRect;
        // Curves are clipped to the plot, so segments that reach past it do not spill over the
        // axis labels.
        p.setClipRect(r.left, r.top, r.width(), r.height());
        drawCurves(p);
    }
}

void OnlineRenderer::drawCurves(QPainter& p)
{
    const PxRect& r = draw_.PlotRect;
    const int ppp = state_.paging.PointsPerPage;
    // The x of every point is recomputed from the current plot width, so XPos matches the
    // rectangle after a resize.
    for (int k = 2; k <= state_.PointCount && k < int(state_.XPos.size()); ++k)
        state_.XPos[std::size_t(k)] = pointX(r, k, ppp);
    for (const TPlotAxis& axis : state_.Axes) {
        for (int c = 0; c < axis.CurveCount; ++c) {
            if (!axis.Visible[std::size_t(c)])
                continue;
            p.setPen(QPen(toQColor(curveColor(axis.Color[std::size_t(c)])), 1));
            const std::vector<double>& d = axis.Data[std::size_t(c)];
            for (int k = 2; k <= state_.PointCount && k < int(d.size()); ++k) {
                const double v0 = d[std::size_t(k - 1)], v1 = d[std::size_t(k)];
                // A segment is skipped when its start lies above YMax, when either end is not a
                // drawn point, or when valueY gives no pixel row for an end.
                if (v0 > axis.YMax || !drawnPoint(v0) || !drawnPoint(v1))
                    continue;
                const std::optional<int> y0 = valueY(r, v0, axis.YMin, axis.YMax);
                const std::optional<int> y1 = valueY(r, v1, axis.YMin, axis.YMax);
                if (y0 && y1)
                    p.drawLine(state_.XPos[std::size_t(k - 1)], *y0, state_.XPos[std::size_t(k)], *y1);
            }
        }
    }
}

int OnlineRenderer::drawNewPoint(QImage& image)
{
    const PxRect& r = draw_.PlotRect;
    const int k = state_.PointCount;
    const int ppp = state_.paging.PointsPerPage;
    // x0 is computed with pointX, not read from XPos, so it needs no earlier repaint.
    const int x0 = pointX(r, k - 1, ppp);
    const int x1 = pointX(r, k, ppp);
    // XPos is stored before the drawable test, so it is kept even on a window without a plot area.
    if (k < int(state_.XPos.size()))
        state_.XPos[std::size_t(k)] = x1;
    if (!drawable())
        return x1;
    QPainter p(&image);
    p.setClipRect(r.left, r.top, r.width(), r.height());
    for (const TPlotAxis& axis : state_.Axes) {
        for (int c = 0; c < axis.CurveCount; ++c) {
            const std::vector<double>& d = axis.Data[std::size_t(c)];
            // Data is read before the visibility test, so every curve's data must reach index
            // PointCount, and PointCount must be at least 1.
            const double v0 = d[std::size_t(k - 1)], v1 = d[std::size_t(k)];
            // Here the new point must lie within [YMin, YMax]; a NaN fails both comparisons and is
            // skipped too.
            if (!axis.Visible[std::size_t(c)] || !(v1 >= axis.YMin && v1 <= axis.YMax) || !drawnPoint(v0))
                continue;
            const std::optional<int> y0 = valueY(r, v0, axis.YMin, axis.YMax);
            const std::optional<int> y1 = valueY(r, v1, axis.YMin, axis.YMax);
            if (!y0 || !y1)
                continue;
            p.setPen(QPen(toQColor(curveColor(axis.Color[std::size_t(c)])), 1));
            p.drawLine(x0, *y0, x1, *y1);
        }
    }
    return x1;
}

namespace {

// The time axis over [lo, hi], as the online and the zoom window draw it.
void drawTimeAxis(QPainter& p, const PxRect& r, double lo, double hi, int div, bool black)
{
    if (div < 1)
        return;
    const int w = r.width();
    p.setPen(QPen(tickColor(black), 1));
    // Each division gets three minor ticks; every fourth step is a division line and is skipped.
    // With div 5 and w 400, b 1 gives x left+20, and b 4 would give 80, the first division.
    for (int b = 1; b <= div * 4; ++b) {
        if (b % 4 == 0)
            continue;
        const int x = r.left + roundToInt(double(b) * w / div / 4);
        p.drawLine(x, r.bottom - 1, x, r.bottom - 3);
    }
    // The label format comes from the axis' top value and the size of one division.
    const TValueFormat fmt = ChooseAxisFormat(hi, (hi - lo) / div);
    p.setFont(labelFont());
    int lastRight = -999;
    for (int i = 0; i <= div; ++i) {
        const int x = r.left + roundToInt(double(i) * w / div);
        const std::string label = FormatValue(fmt, lo + (hi - lo) * i / div);
        const int lw = textWidth(p, QString::fromLatin1(label.c_str()));
        // A label is drawn only when its left half starts past the right end of the last drawn
        // label: one at x 100 and 40 wide sets lastRight to 120, so a 40-wide label at 130,
        // starting at 110, is left out.
        if (x - lw / 2 > lastRight) {
            textOut(p, x, r.bottom + 5, label, Align::Center, Qt::black);
            lastRight = x + lw / 2;
        }
        // Grid lines go only at inner divisions, because the two ends lie on the plot's border.
        if (i > 0 && i < div)
            gridLine(p, gridColor(black), x, r.top, x, r.bottom);
    }
}

// A value axis over [lo, hi]: ticks, labels and, on the left, the grid.
// Returns the widest label.
struct ValueAxisSpec {
    double lo = 0, hi = 1;
    int divisions = 5;
    bool left = true;
    // 5 for the online plot and 4 for the zoom window.
    int leftGap = 5;   // labels end this far left of the plot
    bool black = true;
};

int drawValueAxis(QPainter& p, const PxRect& r, const ValueAxisSpec& a)
{
    const int div = a.divisions;
    if (div < 1)
        return 0;
    const int h = r.height();
    p.setPen(QPen(tickColor(a.black), 1));
    for (int b = 1; b <= div * 4; ++b) {
        if (b % 4 == 0)
            continue;
        const int y = r.top + roundToInt(double(b) * h / div / 4);
        if (a.left)
            p.drawLine(r.left, y, r.left + 2, y);
        else
            p.drawLine(r.right - 1, y, r.right - 3, y);
    }
    const TValueFormat fmt = ChooseAxisFormat(a.hi, (a.hi - a.lo) / div);
    p.setFont(labelFont());
    const int labelHeight = QFontMetrics(p.font()).height();
    int widest = 0;
    // Labels go up from the bottom; one that would overlap the label below
    // it is left out (on a low window), as the time axis leaves them out.
    int lastTop = INT_MAX;
    for (int i = 0; i <= div; ++i) {
        const int y = r.bottom - roundToInt(double(i) * h / div);
        // A label is shown when its bottom does not reach below the top of the label drawn last.
        // For a 15-pixel label and a 50-pixel plot with 5 divisions, label 1 (bottom at bottom-5)
        // collides with label 0 (top at bottom-10) and is left out, while label 2 is shown.
        const bool shown = y - 10 + labelHeight <= lastTop;
        const std::string label = FormatValue(fmt, a.lo + (a.hi - a.lo) * i / div);
        if (shown) {
            lastTop = y - 10;
            // Left-axis labels end leftGap pixels left of the plot; right-axis labels start 4
            // pixels right of it.
            const int w = a.left ? textOut(p, r.left - a.leftGap, y - 10, label, Align::Right, Qt::black)
                                 : textOut(p, r.right + 4, y - 10, label, Align::Left, Qt::black);
            widest = std::max(widest, w);
        }
        // Only the left axis draws the grid, so the lines are not drawn twice.
        if (a.left && i > 0 && i < div)
            gridLine(p, gridColor(a.black), r.left, y, r.right, y);
    }
    return widest;
}

} // namespace

void OnlineRenderer::DrawAxeX(QPainter& p)
{
    drawTimeAxis(p, draw_.PlotRect, state_.pageStart(), state_.pageStart() + state_.pageSpan(), state_.XDivisions, draw_.BlackBackground);
}

void OnlineRenderer::DrawAxeY(QPainter& p, int a)
{
    const TPlotAxis& axis = state_.Axes[std::size_t(a)];
    const int widest = drawValueAxis(p, draw_.PlotRect, {axis.YMin, axis.YMax, axis.Divisions, a == 0, 5, draw_.BlackBackground});
    int& kept = a == 0 ? draw_.LeftLabelWidth : draw_.RightLabelWidth;
    // The kept width only grows, so titles placed from it stay clear of the widest label drawn on
    // any repaint.
    kept = std::max(kept, widest);
}

void OnlineRenderer::DrawLabels(QImage& image, int index, bool namesForced, bool withTitles, bool shiftHeld)
{
    QPainter p(&image);
    draw_.LegendIndex = index;
    // Names are drawn when forced, when titles are drawn, or when Shift is up and names are not on
    // show; otherwise Shift shows the values at index, and with neither nothing is written, though
    // the rows still advance.
    const bool namesMode = namesForced || withTitles || (!shiftHeld && !draw_.NamesShown);
    const PxRect& r = draw_.PlotRect;
    const int ph = r.height();

    if (withTitles) {
        p.setFont(titleFont());
        const QFontMetrics m(p.font());
        const struct {
            const std::string& text;
            int x;
        } titles[2] = {{state_.LeftTitle, leftTitleX(r, draw_.client, draw_.LeftLabelWidth)},
                       {state_.RightTitle, rightTitleX(r, draw_.client, draw_.RightLabelWidth, m.height())}};
        for (const auto& t : titles) {
            // A title longer than the plot is high is cut to it with "...";
            // one that would leave the window, or has no room, is left out.
            const QString s = m.elidedText(QString::fromLatin1(t.text.data(), qsizetype(t.text.size())),
                                           Qt::ElideRight, ph);
            // The rotated title spans from x to x plus the font height, so that whole band must
            // lie inside the client area.
            if (s.isEmpty() || t.x < draw_.client.left || t.x + m.height() > draw_.client.right)
                continue;
            const int w = m.horizontalAdvance(s);
            // Centres the title along the plot: with ph 300 and w 100, y is bottom-100 and the
            // text runs up to bottom-200.
            const int y = r.bottom - (ph - w) / 2;
            p.save();
            // Reading upwards: the text's top lies at x, its start at y.
            p.translate(t.x, y);
            p.rotate(-90);
            p.fillRect(0, 0, w, m.height(), TextGrey);
            p.setPen(Qt::black);
            p.drawText(0, m.ascent(), s);
            p.restore();
        }
    }

    p.setFont(labelFont());
    const int top = draw_.client.top;
    const std::array<int, 4> columns = legendColumns(QFontMetrics(p.font()));
    for (int a = 0; a < 2; ++a) {
        const TPlotAxis& axisC = state_.Axes[std::size_t(a)];
        // The same axis as axisC, written through to store its LegendRects.
        TPlotAxis& axis = state_.Axes[std::size_t(a)];
        const int firstColumn = columns[std::size_t(2 * a)];
        const int secondColumn = columns[std::size_t(2 * a + 1)];
        if (firstColumn != NoColumn) {
            // Up to the other axis' title, or the window's edge.
            const int room = (a == 0 && columns[2] != NoColumn ? columns[2] : draw_.client.right) - firstColumn - 4;
            const std::string& title = a == 0 ? state_.LeftTitle : state_.RightTitle;
            const QString cut = QFontMetrics(p.font()).elidedText(
                QString::fromLatin1(title.data(), qsizetype(title.size())), Qt::ElideRight, std::max(room, 0));
            const QByteArray latin = cut.toLatin1();
            textOut(p, firstColumn, top, std::string(latin.constData(), std::size_t(latin.size())), Align::Left,
                    Qt::black);
        }
        int y = top + 20;
        for (int c = 0; c < axisC.CurveCount; ++c) {
            const int x = c >= 5 ? secondColumn : firstColumn;
            if (x == NoColumn) {
                // Left out: not on the window, so no click finds it.
                axis.LegendRects[std::size_t(c)] = PxRect{};
                // Entries 0 to 4 fill the first column and 5 onward the second, 16 pixels apart,
                // both starting 20 pixels below the top.
                y = c == 4 ? top + 20 : y + 16;
                continue;
            }
            const QColor color = axis.Visible[std::size_t(c)] ? toQColor(curveColor(axis.Color[std::size_t(c)]))
                                                               : HiddenGrey;
            if (namesMode) {
                // NamesShown follows the left axis only.
                if (a == 0)
                    draw_.NamesShown = true;
                // The line beside the name always takes the curve's colour; only the name turns
                // grey for a hidden curve.
                p.setPen(QPen(toQColor(curveColor(axis.Color[std::size_t(c)])), 1));
                p.drawLine(x, y + 8, x + 15, y + 8);
                // The trailing blanks widen the grey background, so it covers a longer text drawn
                // there before, such as a read-out.
                const std::string text = axis.Names[std::size_t(c)] + std::string(13, ' ');
                const int w = textOut(p, x + 20, y, text, Align::Left, color);
                axis.LegendRects[std::size_t(c)] = PxRect{x, y, x + w, y + 19};
            } else if (shiftHeld) {
                if (a == 0)
                    draw_.NamesShown = false;
                const std::vector<double>& d = axis.Data[std::size_t(c)];
                // Out-of-range indices show 0.
                const double v = index >= 1 && index < int(d.size()) ? d[std::size_t(index)] : 0.0;
                const std::string text = readoutText(v) + std::string(a == 0 ? 12 : 14, ' ');
                textOut(p, x + 20, y, text, Align::Left, color);
            }
            y += 16;
            if (c == 4)
                y = top + 20;
        }
    }
}

std::array<int, 4> OnlineRenderer::legendColumns(const QFontMetrics& m) const
{
    // The legend's columns stand where they do on a window of a working
    // size: the left axis' at the plot's left and 100 pixels right of it,
    // the right axis' 200 and 100 pixels left of the plot's right.  On a
    // small window a column moves right past the one before it, and one
    // that then would leave the window is left out.
    const PxRect& r = draw_.PlotRect;
    const std::array<int, 4> wanted = {r.left, r.left + 100, r.right - 200, r.right - 100};
    std::array<int, 4> x{};
    int end = INT_MIN;
    for (std::size_t i = 0; i < 4; ++i) {
        const TPlotAxis& axis = state_.Axes[i / 2];
        const bool second = i % 2 == 1;
        // The axis' title above a first column is cut to the room it has
        // (DrawLabels); the entries below decide the column's width.
        int width = 0;
        bool any = false;
        // Each column is as wide as its longest name plus 20, the room of the colour line that
        // DrawLabels puts before each name.
        for (int c = second ? 5 : 0; c < axis.CurveCount && c < (second ? MaxCurves : 5); ++c) {
            const std::string& name = axis.Names[std::size_t(c)];
            width = std::max(width, 20 + m.horizontalAdvance(QString::fromLatin1(name.data(), qsizetype(name.size()))));
            any = true;
        }
        // A second column with no curves from 5 onward is dropped; an empty first column still
        // stands, for the axis' title.
        if (second && !any) {
            x[i] = NoColumn;
            continue;
        }
        // With the plot from 50 to 400 the wanted columns are 50, 150, 200 and 300; a first column
        // 120 wide ends at 174, so the next one moves from 150 to 174.
        const int at = std::max(wanted[i], end);
        if (at < draw_.client.left || at + width > draw_.client.right) {
            // A column that is dropped does not advance end, so the next one keeps its own place.
            x[i] = NoColumn;
            continue;
        }
        x[i] = at;
        end = at + width + 4;
    }
    return x;
}

void OnlineRenderer::DrawTime(QImage& image, int index, double time)
{
    // Index 0 shows the given time; any other index shows that point's time.
    if (index != 0)
        time = state_.pointTime(index);
    // The last call goes one step past the stop; nothing of it is written
    // or shown inside the page, so the time shown ends at the stop.
    time = std::min(time, state_.PlotTimeStop);
    QPainter p(&image);
    p.setFont(labelFont());
    const PxRect& r = draw_.PlotRect;
    // The time text starts 75 pixels left of the plot's centre, below the time labels.
    const int x = roundToInt((r.left + r.right) * 0.5 - 75);
    // Digits and blanks differ in width, so a shorter time would leave the
    // end of the longer one before it: clear past the text first.
    const std::string text = simulationTimeText(time);
    const QFontMetrics m(p.font());
    p.fillRect(x, r.bottom + 25, textWidth(p, QString::fromLatin1(text.data(), qsizetype(text.size()))) +
                                     m.horizontalAdvance(QStringLiteral("00000")),
               m.height(), TextGrey);
    textOut(p, x, r.bottom + 25, text, Align::Left, toQColor(ColorOf(2)));
}

// ---- zoom window ---------------------------------------------------------

std::vector<ZoomLegendLine> zoomLegendLines(const PlotState& s)
{
    // Lines are spaced 15 pixels apart with no gap for hidden curves. Two visible left curves give
    // rows 1, 20 and 35, "Axis-->" at 50, and the right axis' curves from 65 on.
    std::vector<ZoomLegendLine> lines{{"<--Axis", 1, 0}};
    int y = 20;
    for (int a = 0; a < 2; ++a) {
        if (a == 1) {
            lines.push_back({"Axis-->", y, 0});
            y += 15;
        }
        const TPlotAxis& axis = s.Axes[std::size_t(a)];
        for (int c = 0; c < axis.CurveCount; ++c) {
            if (!axis.Visible[std::size_t(c)])
                continue;
            lines.push_back({axis.Names[std::size_t(c)], y, axis.Color[std::size_t(c)]});
            y += 15;
        }
    }
    return lines;
}

int zoomLegendBottom(const PlotState& s)
{
    // The list always holds "<--Axis", so back() is safe to take.
    return zoomLegendLines(s).back().y + QFontMetrics(labelFont()).height();
}

PxRect zoomRectOf(const PxRect& client)
{
    // Leaves 130 pixels on the left for the legend, 70 on the right and 50 above and below.
    return PxRect{client.left + 100 + 30, client.top + 50, client.right - 100 + 30, client.bottom - 50};
}

namespace {

void drawZoomLegend(QPainter& p, const PlotState& s)
{
    p.setFont(labelFont());
    for (const ZoomLegendLine& line : zoomLegendLines(s))
        textOut(p, 1, line.y, line.text, Align::Left, line.curveColor ? toQColor(curveColor(line.curveColor)) : QColor(Qt::black));
}

} // namespace

void drawZoom(QImage& image, const PlotState& s, const ZoomRange& z, bool black)
{
    QPainter p(&image);
    p.fillRect(image.rect(), TextGrey);
    const PxRect client{0, 0, image.width(), image.height()};
    const PxRect r = zoomRectOf(client);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(r.left, r.top, r.width(), r.height(), black ? Qt::black : Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r.left, r.top, r.width() - 1, r.height() - 1);
    drawTimeAxis(p, r, z.xmin, z.xmax, s.XDivisions, black);
    drawZoomLegend(p, s);
    for (int a = 0; a < 2; ++a) {
        const TPlotAxis& axis = s.Axes[std::size_t(a)];
        // The value axes use the zoom range, not the plot's YMin and YMax.
        drawValueAxis(p, r, {axis.ZoomMin, axis.ZoomMax, axis.Divisions, a == 0, 4, black});
    }

    p.setClipRect(r.left, r.top, r.width(), r.height());
    const int span = z.last - z.first;
    // With fewer than two points, or a range starting before point 1, only the frame, the axes and
    // the legend are drawn.
    if (span < 1 || z.first < 1)
        return;
    const int w = r.width();
    // The curves start at the band's first point, as its time axis does.
    auto xOf = [&](int k) { return r.left + int(std::trunc(double(k - z.first) / span * w)); };
    for (const TPlotAxis& axis : s.Axes) {
        for (int c = 0; c < axis.CurveCount; ++c) {
            if (!axis.Visible[std::size_t(c)])
                continue;
            p.setPen(QPen(toQColor(curveColor(axis.Color[std::size_t(c)])), 1));
            const std::vector<double>& d = axis.Data[std::size_t(c)];
            // Points past the page's newest are not of this page.
            for (int k = z.first + 1; k <= z.last && k <= s.PointCount && k < int(d.size()); ++k) {
                const double v0 = d[std::size_t(k - 1)], v1 = d[std::size_t(k)];
                // The start must lie within the online axis' YMin and YMax, not the zoom range;
                // ends for which valueY gives no row are skipped.
                if (!(v0 >= axis.YMin && v0 <= axis.YMax) || !drawnPoint(v1))
                    continue;
                const std::optional<int> y0 = valueY(r, v0, axis.ZoomMin, axis.ZoomMax);
                const std::optional<int> y1 = valueY(r, v1, axis.ZoomMin, axis.ZoomMax);
                if (y0 && y1)
                    p.drawLine(xOf(k - 1), *y0, xOf(k), *y1);
            }
        }
    }
}

} // namespace runhost
