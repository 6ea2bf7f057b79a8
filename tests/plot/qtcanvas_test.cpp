// The plot drawn through the QPainter canvas onto an image: the white plot
// area, the curves in their colours inside it and nothing of them outside,
// the black frame, the labels and the legend.
#include "plot/plotdraw.h"
#include "plot/qtcanvas.h"
#include "tests/plot/testlabels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace mvx::plot;

TPlotRec samplePlot()
{
    TPlotRec r;
    r.XTitle = "Time";
    r.YTitle = "Power";
    r.XMin = 1;
    r.XMax = 1000;
    r.XLog = 1;
    r.YMin = 0;
    r.YMax = 10;
    r.XTickCount = 5;
    r.YTickCount = 5;
    r.XFormat = {0, 0};
    r.YFormat = {1, 1};
    r.XGridLines = 1;
    r.YGridLines = 1;
    r.YMinorCount = 1;
    r.Legend = 1;
    const struct {
        const char* name;
        int lineType, symbol, color;
    } lines[] = {{"QHEAT", 2, 2, 2}, {"QLOSS", 1, 8, 1}};
    for (const auto& l : lines) {
        TPlotLine& p = r.Lines[static_cast<std::size_t>(r.LineCount)];
        for (int i = 0; i <= 30; ++i) {
            const double x = std::pow(10.0, i / 10.0);
            const double y = r.LineCount == 0 ? 5 + 4 * std::sin(i / 4.0) : 12 - i * 0.4;  // runs off the top
            p.XData.push_back(mvx::encodeReal6(x).bytes);
            p.YData.push_back(mvx::encodeReal6(y).bytes);
        }
        p.PointCount = 31;
        p.YName = l.name;
        p.LineType = l.lineType;
        p.Symbol = l.symbol;
        p.Color = l.color;
        ++r.LineCount;
    }
    return r;
}

int countColour(const QImage& img, QRgb c, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

// Pixels of text, which is smoothed: dark grey as well as black.
int countDark(const QImage& img, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(img.pixel(x, y)) < 100;
    return n;
}

TEST(PlotQtCanvas, DrawsThePlotOnAnImage)
{
    QImage img(500, 340, QImage::Format_RGB32);
    img.fill(QColor(212, 208, 200));
    const TPlotRec rec = samplePlot();
    PlotView view;
    PlotCurves curves;
    PlotTarget target;
    target.Clip = {0, 0, 500, 340};
    target.formatReal = testFormat;
    DisplayResult result;
    {
        QPainter painter(&img);
        QPainterCanvas canvas(painter, target.Clip);
        result = DisplayPlot(rec, curves, view, canvas, target);
    }
    if (const char* out = std::getenv("MVX_PLOT_IMAGE"))
        img.save(out);

    const QRect inside(101, 21, 298, 203);
    EXPECT_GT(countColour(img, 0xFFFFFF, inside), 298 * 203 / 2);
    EXPECT_GT(countColour(img, 0xFF0000, inside), 100);  // QHEAT, red
    EXPECT_GT(countColour(img, 0x0000FF, inside), 100);  // QLOSS, blue
    // Gridlines in aqua, the frame in black.
    EXPECT_GT(countColour(img, 0x00FFFF, inside), 200);
    EXPECT_EQ(img.pixel(250, 225) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(img.pixel(100, 120) & 0xFFFFFF, 0x000000u);
    // The curve that runs off the top is clipped at the plot area.
    EXPECT_EQ(countColour(img, 0x0000FF, QRect(101, 0, 298, 19)), 0);
    // Labels below the plot area and the legend's names right of it.
    EXPECT_GT(countDark(img, QRect(90, 228, 320, 20)), 40);
    EXPECT_GT(countDark(img, QRect(452, 20, 40, 40)), 40);
    EXPECT_GT(result.scrollWidth, 450);
}

TEST(PlotQtCanvas, PrintsThePlotScaledOntoAPage)
{
    const TPlotRec rec = samplePlot();
    PlotView view;
    PlotCurves curves;
    PlotTarget screen;
    screen.Clip = {0, 0, 500, 340};
    screen.formatReal = testFormat;
    RecordingCanvas onScreen;
    DisplayPlot(rec, curves, view, onScreen, screen);

    // A page of 2480 x 3508 pixels; the print service's margins of it.
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(Qt::lightGray);
    const int pageMargin = 3508 / 11;
    PlotTarget print;
    print.Printing = true;
    print.Scale = PlotPrintScale(false, page.width(), page.height(), 492, 300);
    print.Clip = {0, 0, page.width(), page.height()};
    print.formatReal = testFormat;
    print.CurrentY = 600;
    print.LeftMargin = pageMargin / 2;
    print.pageWidth = page.width();
    print.Caption = "Tank temperatures";
    {
        QPainter painter(&page);
        QPainterCanvas canvas(painter, print.Clip);
        DisplayPlot(rec, curves, view, canvas, print);
    }
    if (const char* out = std::getenv("MVX_PLOT_PAGE_IMAGE"))
        page.save(out);

    const PlotBox area = view.PlotRect;  // the page's plot area, kept until the next screen paint
    EXPECT_NEAR(area.right - area.left, 300 * static_cast<double>(print.Scale), 2);
    EXPECT_EQ(qGray(page.pixel(area.left + 40, area.top + 40)), 255);
    EXPECT_NE(page.pixel(area.left - 400, area.top + 40) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_GT(countColour(page, 0xFF0000, QRect(area.left, area.top, area.right - area.left, area.bottom - area.top)),
              1000);
    // The caption above the plot area, centred on it; the labels scaled up.
    EXPECT_GT(countDark(page, QRect(area.left, 600, area.right - area.left, area.top - 600)), 200);
    EXPECT_GT(countDark(page, QRect(area.left - 100, area.bottom + 10, area.right - area.left + 200, 120)), 500);
    // The window's own plot area is the screen's again.
    EXPECT_EQ(view.PlotLeft, 100);
    EXPECT_EQ(view.PlotTop, 20);
}

} // namespace
