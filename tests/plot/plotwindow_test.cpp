// The plot window in the shell: a plot description file written byte by
// byte opens, paints, prints, saves back byte for byte, and asks its close
// question; the plot area moves with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "plot/plotwindow.h"
#include "shell/globals.h"
#include "shell/lib1.h"
#include "shell/printdlg.h"
#include "shell/printing.h"
#include "shell/startup.h"
#include "tests/plot/mspimage.h"
#include "tests/plot/plotshell.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;
using namespace mvx::plot;

namespace {

std::string Bytes(const msp::Image& f)
{
    return std::string(f.view());
}

class PlotWindowTest : public PlotShellTest {
protected:
    void TearDown() override
    {
        Printu::Printer().setOutputFileName(QString());
        PlotShellTest::TearDown();
    }
    TPlotForm* OpenPlot(const std::string& name)
    {
        w_.ReadaFile(name);
        QApplication::processEvents();
        return qobject_cast<TPlotForm*>(Globals::ActiveChild.data());
    }
    // Closes a window through its frame, as the close box does.
    static bool CloseThroughFrame(TPlotForm* plot)
    {
        QPointer<TPlotForm> p = plot;
        p->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p.isNull();
    }
};

// Pixels of the window's client area that are neither white nor the
// background: the drawing.
int InkIn(const QImage& img, const QRect& r)
{
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) != Qt::white)
                ++ink;
    return ink;
}

} // namespace

TEST_F(PlotWindowTest, OpensAPlotFileAndSavesItBackByteForByte)
{
    const msp::Image f = msp::twoLineFile();
    const std::string name = data_.write("TANK.MSP", Bytes(f));
    TPlotForm* plot = OpenPlot(name);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->Tag, wkPlot);
    EXPECT_EQ(plot->windowTitle(), "Tank temperatures");
    EXPECT_EQ(plot->PlotFileName, name);
    ASSERT_EQ(plot->PlotRec.LineCount, 2);
    EXPECT_EQ(plot->PlotRec.XLog, 1);
    EXPECT_EQ(plot->subWindow()->size(), QSize(500, 340));
    EXPECT_TRUE(w_.ModifyPlot1->isEnabled());
    EXPECT_TRUE(w_.OverlayPlot1->isEnabled());

    // The plot area holds the curves, the legend lies right of it.
    const QImage shot = plot->Surface->viewport()->grab().toImage();
    if (const char* out = std::getenv("MVX_PLOT_WINDOW_IMAGE"))
        shot.save(out);
    EXPECT_GT(InkIn(shot, QRect(101, 21, 298, 203)), 200);
    EXPECT_GT(InkIn(shot, QRect(411, 21, 40, 38)), 20);

    // File/Save writes the plot under its own name, without a dialog.
    std::remove(name.c_str());
    w_.Save1->trigger();
    EXPECT_TRUE(script::shown().empty());
    EXPECT_EQ(readAll(name), Bytes(f));
}

TEST_F(PlotWindowTest, ADamagedFileShowsTheLinesReadWholeAndIsNotItsFile)
{
    msp::Image f = msp::twoLineFile();
    f.b.resize(f.b.size() - 4);   // the second line's points cut short
    const std::string name = data_.write("CUT.MSP", Bytes(f));
    script::push(Answer::message(mrOk));
    TPlotForm* plot = OpenPlot(name);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_NE(script::shown()[0].text.find("line 2 "), std::string::npos) << script::shown()[0].text;
    EXPECT_EQ(plot->PlotRec.LineCount, 1);
    EXPECT_EQ(plot->PlotFileName, "");

    // A file that cannot be read gives no window.
    script::push(Answer::message(mrOk));
    const int windows = static_cast<int>(w_.MdiChildren().size());
    w_.ReadaFile(data_.file("MISSING.MSP"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(static_cast<int>(w_.MdiChildren().size()), windows);
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_NE(script::shown()[1].text.find("cannot be read"), std::string::npos);
}

TEST_F(PlotWindowTest, TheCloseQuestion)
{
    const std::string question = " has been changed.  Save it?";
    struct Case {
        const char* what;
        bool named;
        std::vector<Answer> answers;
        bool closes;
        bool saved;
    } cases[] = {
        {"unnamed, Cancel", false, {Answer::message(mrCancel)}, false, false},
        {"unnamed, No", false, {Answer::message(mrNo)}, true, false},
        {"unnamed, Yes, Save as cancelled", false, {Answer::message(mrYes), Answer::cancelled(DialogKind::Save)},
         false, false},
        {"unnamed, Yes, saved as", false, {Answer::message(mrYes), Answer::file(DialogKind::Save, "")}, true, true},
        {"named, Yes saves under its name", true, {Answer::message(mrYes)}, true, true},
    };
    const std::string original = Bytes(msp::twoLineFile());
    for (Case& c : cases) {
        script::begin();
        const std::string file = data_.write("P.MSP", original);
        const std::string target = data_.file("NEW.MSP");
        std::remove(target.c_str());
        TPlotForm* plot = OpenPlot(file);
        ASSERT_NE(plot, nullptr) << c.what;
        plot->PlotRec.XTitle = "Changed";
        if (!c.named)
            plot->PlotFileName.clear();
        for (Answer& a : c.answers) {
            if (a.kind == DialogKind::Save && !a.cancel)
                a.value = target;
            script::push(a);
        }
        const bool closed = CloseThroughFrame(plot);
        EXPECT_EQ(closed, c.closes) << c.what;
        ASSERT_FALSE(script::shown().empty()) << c.what;
        EXPECT_EQ(script::shown()[0].text, (c.named ? mvx::displayName(file) : std::string("This plot")) + question) << c.what;
        const std::string written = c.named ? file : target;
        const bool saved = readAll(written).find("Changed") != std::string::npos;
        EXPECT_EQ(saved, c.saved) << c.what;
        if (!closed)
            delete plot->subWindow();
        EXPECT_EQ(script::pending(), 0u) << c.what;
    }
}

TEST_F(PlotWindowTest, SaveAsProposesThePlotsOwnFile)
{
    const std::string name = data_.write("OWN.MSP", Bytes(msp::twoLineFile()));
    TPlotForm* plot = OpenPlot(name);
    ASSERT_NE(plot, nullptr);
    const std::string other = data_.file("OTHER.MSP");
    script::push(Answer::file(DialogKind::Save, other));
    w_.Saveas1->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].fileName, name);
    EXPECT_EQ(script::shown()[0].filterIndex, 5);
    EXPECT_EQ(plot->PlotFileName, other);
    EXPECT_EQ(plot->windowTitle(), mvx::ui::messageToQt(other));
    EXPECT_EQ(DecodePlotFile(readAll(other)).caption, other);
}

TEST_F(PlotWindowTest, AFailedSaveAsKeepsTheCaptionAndTheFile)
{
    const std::string name = data_.write("OWN.MSP", Bytes(msp::twoLineFile()));
    TPlotForm* plot = OpenPlot(name);
    ASSERT_NE(plot, nullptr);
    const QString caption = plot->windowTitle();
    const std::string nowhere = data_.file("NO/SUCH/FOLDER/OTHER.MSP");
    script::push(Answer::file(DialogKind::Save, nowhere));
    script::push(Answer::message(mrOk));
    w_.Saveas1->trigger();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_NE(script::shown()[1].text.find("could not be saved"), std::string::npos) << script::shown()[1].text;
    EXPECT_EQ(plot->windowTitle(), caption);
    EXPECT_EQ(plot->Caption(), DecodePlotFile(readAll(name)).caption);
    EXPECT_EQ(plot->PlotFileName, name);
}

TEST_F(PlotWindowTest, DraggingMovesAndResizesThePlotArea)
{
    TPlotForm* plot = OpenPlot(data_.write("D.MSP", Bytes(msp::twoLineFile())));
    ASSERT_NE(plot, nullptr);
    QWidget* area = plot->Surface->viewport();
    EXPECT_EQ(plot->View.HandleRect, (PlotBox{390, 215, 410, 235}));

    // Outside the plot area and the handle: no drag.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_FALSE(plot->Moving || plot->Resizing);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(20, 300));

    const QImage before = area->grab().toImage();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_TRUE(plot->Moving);
    QTest::mouseMove(area, QPoint(230, 100));
    // While dragging: the plot as it stood, and the frame over it.
    const QImage during = area->grab().toImage();
    ASSERT_EQ(during.size(), before.size());
    const PlotBox f = plot->DragRect;
    int framePixels = 0;
    for (int y = 0; y < during.height(); ++y)
        for (int x = 0; x < during.width(); ++x) {
            if (during.pixel(x, y) == before.pixel(x, y))
                continue;
            const bool onFrame = ((x == f.left || x == f.right) && y >= f.top && y <= f.bottom) ||
                                 ((y == f.top || y == f.bottom) && x >= f.left && x <= f.right);
            ASSERT_TRUE(onFrame) << x << "," << y;
            ++framePixels;
        }
    EXPECT_GT(framePixels, 0);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(230, 100));
    EXPECT_FALSE(plot->Moving);
    EXPECT_EQ(plot->View.PlotLeft, 130);
    EXPECT_EQ(plot->View.PlotRight, 430);
    // The next display puts the handle on the new corner.
    EXPECT_EQ(plot->View.HandleRect, (PlotBox{420, 215, 440, 235}));

    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(430, 225));
    EXPECT_TRUE(plot->Resizing);
    QTest::mouseMove(area, QPoint(380, 200));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(380, 200));
    EXPECT_EQ(plot->View.PlotLeft, 130);
    EXPECT_EQ(plot->View.PlotRight, 380);
    EXPECT_EQ(plot->View.PlotBottom, 200);
}

TEST_F(PlotWindowTest, PrintsToPdf)
{
    TPlotForm* plot = OpenPlot(data_.write("PR.MSP", Bytes(msp::twoLineFile())));
    ASSERT_NE(plot, nullptr);
    Printu::Printer().setOutputFormat(QPrinter::PdfFormat);
    Printu::Printer().setOutputFileName(QString());
    const std::string pdf = data_.file("PLOT.PDF");
    script::push(Answer::modal("OK"));
    script::push(Answer::file(DialogKind::Save, pdf));
    w_.Print1->trigger();
    EXPECT_FALSE(Printu::Printing);

    QProcess p;
    p.start("pdftotext", {QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string text = p.readAllStandardOutput().toStdString();
    for (const char* word : {"Tank temperatures", "Time", "Power", "1000.00", "Page 2"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
    // The screen scale is back for the next paint.
    const QImage shot = plot->Surface->viewport()->grab().toImage();
    EXPECT_GT(InkIn(shot, QRect(101, 21, 298, 203)), 200);
}
