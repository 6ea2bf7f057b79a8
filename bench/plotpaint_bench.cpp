// Painting a plot of 50 solid curves of 100 000 points through the plot
// drawing, against drawing the same points as bare polylines on the same
// device: a repaint (points mapped already) and a first paint (decoding
// and mapping them too).  Each figure is the median of seven runs, the
// three timed in turn so that other work on the machine falls on all.
// Then a paint of a plot whose log axes span 1E-4900 to 1E4900, labelled in
// fixed point as the window labels them, against a paint of a plain plot of
// one line: their medians of 21 paints, taken in turn.
//   plotpaint_bench [curves] [points]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/plotdraw.h"
#include "shell/lib1.h"
#include "plot/qtcanvas.h"

namespace {

using namespace mvx::plot;
using Clock = std::chrono::steady_clock;

std::string label(mvx::TRealFmt, long double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1Lf", v);
    return buf;
}

double seconds(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int curves = argc > 1 ? std::atoi(argv[1]) : 50;
    const int points = argc > 2 ? std::atoi(argv[2]) : 100000;

    TPlotRec rec;
    rec.XMin = 0;
    rec.XMax = points;
    rec.YMin = -1.5L;
    rec.YMax = 1.5L;
    rec.XTickCount = 5;
    rec.YTickCount = 6;
    rec.XFormat = {1, 0};
    rec.YFormat = {1, 1};
    rec.XTitle = "Row";
    rec.YTitle = "Value";
    rec.LineCount = curves;
    for (int k = 0; k < curves; ++k) {
        TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        l.PointCount = points;
        l.LineType = 1;
        l.Color = k % 16;
        l.YName = "Y" + std::to_string(k);
        for (int i = 0; i < points; ++i) {
            l.XData.push_back(mvx::encodeReal6(i).bytes);
            l.YData.push_back(mvx::encodeReal6(std::sin(i * 0.001 + k * 0.1) * (1 + 0.01 * k)).bytes);
        }
    }

    QImage image(500, 340, QImage::Format_RGB32);
    PlotView view;
    PlotCurves cache;
    PlotTarget target;
    target.Clip = {0, 0, image.width(), image.height()};
    target.formatReal = label;
    const auto paintPlot = [&] {
        QPainter painter(&image);
        QPainterCanvas canvas(painter, target.Clip);
        DisplayPlot(rec, cache, view, canvas, target);
    };
    paintPlot();  // lays the window out (the plot area, the drawn box)

    // The same pixels as bare polylines, with the same pens and clip.
    AxisSpec x;
    x.Min = rec.XMin;
    x.Max = rec.XMax;
    x.origin = view.PlotLeft;
    x.span = view.PlotRight - view.PlotLeft;
    AxisSpec y;
    y.Min = rec.YMin;
    y.Max = rec.YMax;
    y.origin = view.PlotBottom;
    y.span = view.PlotTop - view.PlotBottom;
    std::vector<std::vector<QPoint>> bare(static_cast<std::size_t>(curves));
    for (int k = 0; k < curves; ++k) {
        const TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        for (int i = 0; i < points; ++i)
            bare[static_cast<std::size_t>(k)].emplace_back(
                ValueToPixel(x, mvx::decodeReal6(l.XData[static_cast<std::size_t>(i)])),
                ValueToPixel(y, mvx::decodeReal6(l.YData[static_cast<std::size_t>(i)])));
    }
    const auto paintBare = [&] {
        QPainter painter(&image);
        painter.setClipRect(QRect(view.PlotLeft, view.PlotTop, view.PlotRight - view.PlotLeft,
                                  view.PlotBottom - view.PlotTop));
        for (int k = 0; k < curves; ++k) {
            painter.setPen(QPen(QColor::fromRgb(PlotColor(k % 16)), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            const std::vector<QPoint>& pts = bare[static_cast<std::size_t>(k)];
            painter.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        }
    };

    std::vector<double> firsts, repaints, polylines;
    for (int run = 0; run < 7; ++run) {
        cache.invalidate();
        auto t0 = Clock::now();
        paintPlot();  // decodes and maps the points
        firsts.push_back(seconds(t0));
        t0 = Clock::now();
        paintPlot();
        repaints.push_back(seconds(t0));
        t0 = Clock::now();
        paintBare();
        polylines.push_back(seconds(t0));
    }
    const double first = median(firsts), repaint = median(repaints), polyline = median(polylines);

    std::printf("plot: %d curves x %d points on a %dx%d image\n", curves, points, image.width(), image.height());
    std::printf("bare polylines:           %8.4f s\n", polyline);
    std::printf("repaint (DisplayPlot):    %8.4f s\n", repaint);
    std::printf("first paint (decoding):   %8.4f s\n", first);
    std::printf("repaint / bare polylines: %8.3f (target at most 0.2)\n", repaint / polyline);
    std::printf("first paint / repaint:    %8.3f (target at most 3)\n", first / repaint);

    // A hostile log range and a plain plot, in the window's own labels.
    TPlotRec plain;
    plain.XMin = plain.YMin = 0;
    plain.XMax = plain.YMax = 10;
    plain.XTickCount = plain.YTickCount = 5;
    plain.XFormat = plain.YFormat = {1, 1};
    plain.LineCount = 1;
    plain.Lines[0].PointCount = 2;
    plain.Lines[0].LineType = 1;
    plain.Lines[0].YName = "A";
    for (double v : {1.0, 10.0}) {
        plain.Lines[0].XData.push_back(mvx::encodeReal6(v).bytes);
        plain.Lines[0].YData.push_back(mvx::encodeReal6(v).bytes);
    }
    TPlotRec hostile = plain;
    hostile.XLog = hostile.YLog = 1;
    hostile.XMin = hostile.YMin = 1e-4900L;
    hostile.XMax = hostile.YMax = 1e4900L;
    PlotTarget labelled = target;
    labelled.formatReal = RealToStr;
    const auto paintOne = [&](const TPlotRec& r) {
        PlotView v;
        PlotCurves c;
        const auto t0 = Clock::now();
        QPainter painter(&image);
        QPainterCanvas canvas(painter, labelled.Clip);
        DisplayPlot(r, c, v, canvas, labelled);
        return seconds(t0);
    };
    std::vector<double> plains, hostiles;
    for (int run = 0; run < 21; ++run) {
        plains.push_back(paintOne(plain));
        hostiles.push_back(paintOne(hostile));
    }
    const double plainPaint = median(plains), hostilePaint = median(hostiles);
    std::printf("plain plot paint:         %8.4f s\n", plainPaint);
    std::printf("log axes 1E-4900..1E4900: %8.4f s\n", hostilePaint);
    std::printf("hostile / plain:          %8.1f\n", hostilePaint / plainPaint);
    return 0;
}
