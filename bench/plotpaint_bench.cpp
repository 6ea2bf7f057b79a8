// Painting a plot of 50 curves of 100 000 points through the plot drawing,
// against drawing the same points as bare polylines on the same device.
//   plotpaint_bench [curves] [points]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/besttime.h"
#include "plot/plotdraw.h"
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
    target.FormatReal = label;
    const auto paintPlot = [&] {
        QPainter painter(&image);
        QPainterCanvas canvas(painter, target.Clip);
        DisplayPlot(rec, cache, view, canvas, target);
    };
    const auto t0 = Clock::now();
    paintPlot();  // decodes and maps the points once
    const double first = std::chrono::duration<double>(Clock::now() - t0).count();
    const double plot = bestOf(5, paintPlot);

    // The same pixels as bare polylines, with the same pens and clip.
    AxisSpec x;
    x.Min = rec.XMin;
    x.Max = rec.XMax;
    x.Origin = view.PlotLeft;
    x.Span = view.PlotRight - view.PlotLeft;
    AxisSpec y;
    y.Min = rec.YMin;
    y.Max = rec.YMax;
    y.Origin = view.PlotBottom;
    y.Span = view.PlotTop - view.PlotBottom;
    std::vector<std::vector<QPoint>> bare(static_cast<std::size_t>(curves));
    for (int k = 0; k < curves; ++k) {
        const TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        for (int i = 0; i < points; ++i)
            bare[static_cast<std::size_t>(k)].emplace_back(
                ValueToPixel(x, mvx::decodeReal6(l.XData[static_cast<std::size_t>(i)])),
                ValueToPixel(y, mvx::decodeReal6(l.YData[static_cast<std::size_t>(i)])));
    }
    const double polylines = bestOf(5, [&] {
        QPainter painter(&image);
        painter.setClipRect(QRect(view.PlotLeft, view.PlotTop, view.PlotRight - view.PlotLeft,
                                  view.PlotBottom - view.PlotTop));
        for (int k = 0; k < curves; ++k) {
            painter.setPen(QPen(QColor::fromRgb(PlotColor(k % 16)), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            const std::vector<QPoint>& pts = bare[static_cast<std::size_t>(k)];
            painter.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        }
    });

    std::printf("plot: %d curves x %d points on a %dx%d image\n", curves, points, image.width(), image.height());
    std::printf("bare polylines:         %8.3f s\n", polylines);
    std::printf("DisplayPlot:            %8.3f s\n", plot);
    std::printf("ratio:                  %8.2f\n", plot / polylines);
    std::printf("first paint (decoding): %8.3f s\n", first);
    return 0;
}
