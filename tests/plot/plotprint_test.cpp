// A printed plot shows on its page what the window shows: printed to a PDF
// file through the shell's File/Print and read back word by word, the
// whole plot lies on the page, centred as its window's drawing is, also
// when its points run far beyond the axis range.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "plot/plotfile.h"
#include "plot/plotwindow.h"
#include "shell/printing.h"
#include "shell/shellhost.h"
#include "tests/plot/plotshell.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;
using namespace mvx::plot;

namespace {

struct Word {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};

double attribute(const std::string& s, std::size_t from, const char* name)
{
    const std::size_t at = s.find(std::string(name) + "=\"", from);
    return at == std::string::npos ? NAN : std::stod(s.substr(at + std::string(name).size() + 2));
}

// The pages of a PDF file as pdftotext -bbox reads them.
std::vector<Page> ReadPages(const std::string& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const std::string html = p.readAllStandardOutput().toStdString();
    std::vector<Page> pages;
    for (std::size_t at = html.find("<page "); at != std::string::npos; at = html.find("<page ", at + 1)) {
        Page page;
        page.width = attribute(html, at, "width");
        page.height = attribute(html, at, "height");
        const std::size_t end = html.find("</page>", at);
        for (std::size_t w = html.find("<word ", at); w != std::string::npos && w < end;
             w = html.find("<word ", w + 1)) {
            Word word;
            word.xMin = attribute(html, w, "xMin");
            word.yMin = attribute(html, w, "yMin");
            word.xMax = attribute(html, w, "xMax");
            word.yMax = attribute(html, w, "yMax");
            const std::size_t open = html.find('>', w) + 1;
            word.text = html.substr(open, html.find("</word>", open) - open);
            page.words.push_back(word);
        }
        pages.push_back(page);
    }
    return pages;
}

const Word* Find(const Page& page, const std::string& text)
{
    for (const Word& w : page.words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// A plot of 48 hours, two lines with a legend, its X axis cut at 5 hours
// as Modify Plot leaves it.
TPlotRec CutPlot(double far)
{
    TPlotRec rec;
    rec.XTitle = "Hours";
    rec.YTitle = "Power";
    rec.XMin = 0;
    rec.XMax = 5;
    rec.YMin = 0;
    rec.YMax = 100;
    rec.XTickCount = 5;
    rec.YTickCount = 5;
    rec.XFormat = {1, 1};
    rec.YFormat = {1, 0};
    rec.Legend = 1;
    rec.LineCount = 2;
    for (int k = 0; k < 2; ++k) {
        TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        for (int i = 0; i <= 48; ++i) {
            l.XData.push_back(mvx::encodeReal6(i).bytes);
            l.YData.push_back(mvx::encodeReal6(50 + 30 * std::sin(i * 0.3 + k)).bytes);
        }
        // Points far beyond the range, on both sides of it.
        if (far != 0) {
            l.XData.push_back(mvx::encodeReal6(far).bytes);
            l.YData.push_back(mvx::encodeReal6(-far).bytes);
            l.XData.push_back(mvx::encodeReal6(-far).bytes);
            l.YData.push_back(mvx::encodeReal6(far).bytes);
        }
        l.PointCount = static_cast<std::int32_t>(l.XData.size());
        l.FromRow = 1;
        l.ToRow = l.PointCount;
        l.LineType = 1;
        l.Symbol = 2;
        l.Color = 1 + k;
        l.XName = "TIME";
        l.YName = k ? "QLOSS" : "QHEAT";
    }
    return rec;
}

class PlotPrintTest : public PlotShellTest {
protected:
    void TearDown() override
    {
        w_.state().Printer.outputFile.clear();
        PlotShellTest::TearDown();
    }
};

TEST_F(PlotPrintTest, ThePrintedPlotLiesOnItsPageCentredAsTheWindowDrawsIt)
{
    const struct {
        const char* name;
        double far;
    } cases[] = {{"48 hours on an axis cut at 5", 0}, {"points at 1E30", 1e30}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = data_.file("CUT" + std::to_string(++n) + ".MSP");
        ASSERT_TRUE(WritePlotFile(file, "Tank over two days", CutPlot(c.far)));
        w_.ReadaFile(file);
        QApplication::processEvents();
        auto* plot = qobject_cast<TPlotForm*>(w_.activeChild());
        ASSERT_NE(plot, nullptr);
        plot->surface->viewport()->grab();  // painted as the user sees it

        w_.state().Printer.printer().setOutputFormat(QPrinter::PdfFormat);
        w_.state().Printer.outputFile.clear();
        const std::string pdf = data_.file("CUT" + std::to_string(n) + ".PDF");
        script::push(Answer::modal("OK"));
        script::push(Answer::file(DialogKind::Save, pdf));
        w_.command("Print1")->trigger();

        const std::vector<Page> pages = ReadPages(pdf);
        if (pages.empty())
            GTEST_SKIP() << "pdftotext is not installed or read nothing";
        const Page* page = nullptr;
        for (const Page& p : pages)
            if (Find(p, "QLOSS") || Find(p, "Tank"))
                page = &p;
        ASSERT_NE(page, nullptr) << "the plot is on no page";
        // Every tick label, title and legend name is there, on the page.
        for (const char* word : {"Tank", "0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "0", "100", "Hours", "QHEAT",
                                 "QLOSS"})
            EXPECT_NE(Find(*page, word), nullptr) << word;
        const Word* caption = Find(*page, "Tank");
        ASSERT_NE(caption, nullptr);
        double left = page->width, right = 0;
        for (const Word& w : page->words) {
            EXPECT_GE(w.xMin, 0) << w.text;
            EXPECT_LE(w.xMax, page->width) << w.text;
            EXPECT_GE(w.yMin, 0) << w.text;
            EXPECT_LE(w.yMax, page->height) << w.text;
            if (w.yMin >= caption->yMin - 1) {  // the plot, not the page header
                left = std::min(left, w.xMin);
                right = std::max(right, w.xMax);
            }
        }
        // The labels run in order across the plot area, as in the window,
        // and the drawing is centred a left margin right of the page's
        // centre (the long side is 11 margins).
        const Word* x0 = Find(*page, "0.0");
        const Word* x5 = Find(*page, "5.0");
        ASSERT_TRUE(x0 && x5);
        EXPECT_GT(x5->xMin - x0->xMin, page->width / 3);
        const double leftMargin = std::max(page->width, page->height) / 11 / 2;
        EXPECT_NEAR((left + right) / 2, page->width / 2 + leftMargin, page->width / 20);
        // Closed as the user does, without saving.
        script::push(Answer::message(mvx::ui::mrNo));
        plot->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
