// The plot window in the shell: a plot description file written byte by
// byte opens, paints, prints, saves back byte for byte, and asks its close
// question; the plot area moves with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "plot/plotwindow.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/printdlg.h"
#include "shell/printing.h"
#include "app/startup.h"
#include "shell/shellhost.h"
#include "tests/plot/mspimage.h"
#include "tests/plot/plotshell.h"
#include "tests/plot/testplots.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;
using namespace mvx::plot;

namespace {

// Returns the image's bytes as a string. That lets data_.write store them and lets a test compare
// them with readAll's result byte for byte.
std::string Bytes(const msp::Image& f)
{
    return std::string(f.view());
}

// Each test opens its plot files in the shown shell that PlotShellTest sets up. The helpers below
// reach the plot only through the shell: ReadaFile, its commands, and the dialog script.
class PlotWindowTest : public PlotShellTest {
protected:
    void TearDown() override
    {
        // Empties the output file the prints left on the shell's printer state before the base
        // class deletes the windows. printToPdf empties it as well before each print.
        w_.state().Printer.outputFile.clear();
        PlotShellTest::TearDown();
    }
    TPlotForm* openPlot(const std::string& name)
    {
        // The event pass lets the new child become active. qobject_cast then returns null if the
        // active child is no plot form, so callers see any failure to open as a null pointer.
        w_.ReadaFile(name);
        QApplication::processEvents();
        return qobject_cast<TPlotForm*>(w_.activeChild());
    }
    // File/Print of the active window into a PDF file of this name.
    std::string printToPdf(const std::string& file)
    {
        // The answers are queued before the command runs, in the order the print asks for them: OK
        // for the modal dialog, then the PDF's name for the Save dialog.
        w_.state().Printer.printer().setOutputFormat(QPrinter::PdfFormat);
        w_.state().Printer.outputFile.clear();
        const std::string pdf = data_.file(file);
        script::push(Answer::modal("OK"));
        script::push(Answer::file(DialogKind::Save, pdf));
        w_.command("Print1")->trigger();
        return pdf;
    }
    // A plot written as a plot file and opened in the shell.
    TPlotForm* openRecord(const std::string& name, const TPlotRec& rec)
    {
        const std::string file = data_.file(name);
        // A failed write returns null, the same as a failed open, so one ASSERT_NE in the caller
        // covers both.
        if (!WritePlotFile(file, "Test plot", rec))
            return nullptr;
        return openPlot(file);
    }
    // Closes a window through its frame, as the close box does.
    static bool closeThroughFrame(TPlotForm* plot)
    {
        // The QPointer turns null when the form is destroyed. Deletion may be posted rather than
        // done at once, so deferred deletes are flushed first. True therefore means the close was
        // accepted and the form is gone.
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
    // QRect's right and bottom are inclusive. QRect(101, 21, 298, 203) therefore scans x 101..398
    // and y 21..223, 60 494 pixels, and counts every one that is not pure white.
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) != Qt::white)
                ++ink;
    return ink;
}

std::string RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that fails to start or runs past 30 s gives an empty string. The exit code is not
    // checked, so whatever output there is gets returned.
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

// The words of a PDF's first page with their boxes, in points.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0;
};

std::vector<PdfWord> FirstPageWords(const std::string& pdf)
{
    // -f 1 -l 1 limits the output to page 1, and -bbox gives each word its box.
    const std::string out = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(pdf), "-"});
    std::vector<PdfWord> words;
    for (std::size_t at = out.find("<word "); at != std::string::npos; at = out.find("<word ", at + 1)) {
        const std::size_t close = out.find('>', at), end = out.find("</word>", at);
        // Stops at the first word whose tag or end is missing, keeping the words read before it.
        if (close == std::string::npos || end == std::string::npos)
            break;
        const std::string tag = out.substr(at, close - at);
        auto attr = [&](const char* name) {
            const std::size_t p = tag.find(std::string(name) + "=\"");
            // The attribute is looked up only inside this word's tag, and a missing one reads as
            // 0.0. stod parses the number after the quote and stops at the closing quote, so
            // xMin="72.5" gives 72.5.
            return p == std::string::npos ? 0.0 : std::stod(tag.substr(p + std::strlen(name) + 2));
        };
        // The word's text is kept exactly as it appears between the tags; no entities are decoded.
        words.push_back({out.substr(close + 1, end - close - 1), attr("xMin"), attr("yMin")});
    }
    return words;
}

const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text)
{
    // Returns the first word with exactly this text. The pointer stays valid only while the vector
    // lives.
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// The first page of a PDF as an image at `dpi`.
QImage FirstPageImage(const std::string& pdf, int dpi)
{
    const std::string prefix = pdf + "-page";
    // -singlefile makes pdftoppm write exactly prefix.png. If it wrote nothing, the QImage is
    // null, which callers check.
    RunTool("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", "-png",
                         QString::fromStdString(pdf), QString::fromStdString(prefix)});
    return QImage(QString::fromStdString(prefix + ".png"));
}

// The rows of column x whose pixel is mostly the colour `want` (a pure
// primary: one channel high, the other two low).
int RowsOf(const QImage& img, int x, QRgb want)
{
    // Counts every matching row in the column, joined or not, so the result is the total thickness
    // of lines of that colour at x.
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QColor c = img.pixelColor(x, y);
        const int channels[3] = {c.red(), c.green(), c.blue()};
        const int wanted[3] = {qRed(want), qGreen(want), qBlue(want)};
        bool match = true;
        for (int i = 0; i < 3; ++i)
            match = match && (wanted[i] > 128 ? channels[i] > 160 : channels[i] < 96);
        rows += match ? 1 : 0;
    }
    return rows;
}

} // namespace

TEST_F(PlotWindowTest, OpensAPlotFileAndSavesItBackByteForByte)
{
    const msp::Image f = msp::twoLineFile();
    const std::string name = data_.write("TANK.MSP", Bytes(f));
    TPlotForm* plot = openPlot(name);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->Tag(), wkPlot);
    EXPECT_EQ(plot->windowTitle(), "Tank temperatures");
    EXPECT_EQ(plot->plotFileName, name);
    ASSERT_EQ(plot->PlotRec.LineCount, 2);
    EXPECT_EQ(plot->PlotRec.XLog, 1);
    // The opened window gets this fixed frame size. The pixel rectangles below rely on it.
    EXPECT_EQ(plot->subWindow()->size(), QSize(500, 340));
    EXPECT_TRUE(w_.command("ModifyPlot1")->isEnabled());
    EXPECT_TRUE(w_.command("OverlayPlot1")->isEnabled());

    // The plot area holds the curves, the legend lies right of it.
    const QImage shot = plot->surface->viewport()->grab().toImage();
    // When the variable names a file, the screenshot is saved there so the drawing can be
    // inspected.
    if (const char* out = std::getenv("MVX_PLOT_WINDOW_IMAGE"))
        shot.save(out);
    // The first rectangle is the plot area and should hold the curves. The second lies right of it
    // and should hold the legend.
    EXPECT_GT(InkIn(shot, QRect(101, 21, 298, 203)), 200);
    EXPECT_GT(InkIn(shot, QRect(411, 21, 40, 38)), 20);

    // File/Save writes the plot under its own name, without a dialog.
    std::remove(name.c_str());
    w_.command("Save1")->trigger();
    EXPECT_TRUE(script::shown().empty());
    EXPECT_EQ(readAll(name), Bytes(f));
}

TEST_F(PlotWindowTest, ADamagedFileShowsTheLinesReadWholeAndIsNotItsFile)
{
    struct Case {
        const char* what;
        void (*damage)(msp::Image&);
        const char* named;   // what the message names
        std::int32_t lines;
    } cases[] = {
        {"the second line's points cut short", [](msp::Image& f) { f.b.resize(f.b.size() - 4); }, "line 2 ", 1},
        // Both lines are there; the count is what is wrong.
        {"a line count of 51", [](msp::Image& f) { f.i32(256, 51); }, "line count 51 ", 2},
    };
    for (const Case& c : cases) {
        // Each case starts a fresh script, so shown() lists only this case's dialogs.
        script::begin();
        msp::Image f = msp::twoLineFile();
        c.damage(f);
        const std::string name = data_.write("CUT.MSP", Bytes(f));
        script::push(Answer::message(mrOk));
        TPlotForm* plot = openPlot(name);
        ASSERT_NE(plot, nullptr) << c.what;
        ASSERT_EQ(script::shown().size(), 1u) << c.what;
        EXPECT_NE(script::shown()[0].text.find(c.named), std::string::npos) << script::shown()[0].text;
        EXPECT_EQ(plot->PlotRec.LineCount, c.lines) << c.what;
        // An empty plotFileName means Save cannot write over the damaged file.
        EXPECT_EQ(plot->plotFileName, "") << c.what;
        delete plot->subWindow();
    }
    script::begin();

    // A file that cannot be read gives no window, and the message says why.
    const std::string huge = data_.write("HUGE.MSP", Bytes(msp::twoLineFile()));
    // One byte over MaxPlotFileSize() is enough to be refused. Growing the file by resizing leaves
    // it sparse wherever the filesystem allows.
    std::filesystem::resize_file(huge, MaxPlotFileSize() + 1);   // sparse
    const struct {
        std::string name;
        const char* why;
    } unreadable[] = {
        {data_.file("MISSING.MSP"), ": it cannot be read."},
        {huge, ": it is larger than any plot."},
    };
    for (const auto& c : unreadable) {
        script::begin();
        script::push(Answer::message(mrOk));
        // Windows are counted before the open, so the check holds whatever is already open.
        const int windows = static_cast<int>(w_.mdiChildren().size());
        w_.ReadaFile(c.name);
        // Flushing deferred deletes removes any window that was created and then dropped before
        // the count is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(static_cast<int>(w_.mdiChildren().size()), windows) << c.name;
        ASSERT_EQ(script::shown().size(), 1u) << c.name;
        EXPECT_NE(script::shown()[0].text.find(mvx::displayName(c.name) + " cannot be read" + c.why),
                  std::string::npos)
            << script::shown()[0].text;
    }
}

TEST_F(PlotWindowTest, AxesThatCannotBeDrawnAreScaledToTheData)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Case {
        const char* what;
        TPlotRec rec;
        const char* says;   // empty: opens without a word
        long double xmin, xmax, ymin, ymax;
    } cases[] = {
        {"X from nan to -inf", plotOf(nan, -inf, 0, 20), "the range of its X axis is not a number. The axis is", 1, 10,
         0, 20},
        {"log axes of 0 over zeros and negatives",
         [] {
             TPlotRec r = plotOf(0, 0, 0, 0);
             r.XLog = r.YLog = 1;
             return r;
         }(),
         "Y axis is not above 0 on a log scale. Both axes are", -10, 0, -10, 0},
        {"a log axis above 0", [] {
             TPlotRec r = plotOf(1, 10, 0, 20);
             r.XLog = 1;
             return r;
         }(), "", 1, 10, 0, 20},
    };
    for (Case& c : cases) {
        script::begin();
        // The log-zero case gets points at 0 and -10, none above 0. Both axes then fall back to
        // linear over the data, -10..0. Every other case gets points at 1 and 10.
        if (c.rec.XLog == 1 && c.rec.XMin == 0)
            addLine(c.rec, {{0, 0}, {-10, -10}}, 1, 0, 0, "A");
        else
            addLine(c.rec, {{1, 1}, {10, 10}}, 1, 0, 0, "A");
        // A non-empty says means one message is expected, so its OK answer is queued.
        if (*c.says)
            script::push(Answer::message(mrOk));
        TPlotForm* plot = openRecord("AXES.MSP", c.rec);
        ASSERT_NE(plot, nullptr) << c.what;
        if (*c.says) {
            ASSERT_EQ(script::shown().size(), 1u) << c.what;
            EXPECT_NE(script::shown()[0].text.find(c.says), std::string::npos) << script::shown()[0].text;
            EXPECT_EQ(plot->PlotRec.XLog, 0) << c.what;
        } else {
            EXPECT_TRUE(script::shown().empty()) << c.what;
        }
        const TPlotRec& r = plot->PlotRec;
        // The ranges are compared exactly, since the expected values are the data's own end
        // points.
        EXPECT_EQ(r.XMin, c.xmin) << c.what;
        EXPECT_EQ(r.XMax, c.xmax) << c.what;
        EXPECT_EQ(r.YMin, c.ymin) << c.what;
        EXPECT_EQ(r.YMax, c.ymax) << c.what;
        // The curve shows inside the plot area.
        EXPECT_GT(InkIn(plot->surface->viewport()->grab().toImage(), QRect(101, 21, 298, 203)), 200) << c.what;
        delete plot->subWindow();
    }
}

// Named cases whose file another shell saved meanwhile: Yes asks again
// before writing over it, and neither their file nor the plot is lost.
TEST_F(PlotWindowTest, TheCloseQuestion)
{
    const std::string question = " has been changed.  Save it?";
    const std::string changedQuestion =
        " has been changed since this window read or saved it.  Save it under another name?";
    struct Case {
        const char* what;
        bool named;
        std::vector<Answer> answers;
        bool closes;
        bool saved;
        bool theirsMeanwhile = false;
    } cases[] = {
        {"unnamed, Cancel", false, {Answer::message(mrCancel)}, false, false},
        {"unnamed, No", false, {Answer::message(mrNo)}, true, false},
        {"unnamed, Yes, Save as cancelled", false, {Answer::message(mrYes), Answer::cancelled(DialogKind::Save)},
         false, false},
        {"unnamed, Yes, saved as", false, {Answer::message(mrYes), Answer::file(DialogKind::Save, "")}, true, true},
        {"named, Yes saves under its name", true, {Answer::message(mrYes)}, true, true},
        {"changed on disk, No", true, {Answer::message(mrYes), Answer::message(mrNo)}, false, false, true},
        {"changed on disk, Save as cancelled", true,
         {Answer::message(mrYes), Answer::message(mrYes), Answer::cancelled(DialogKind::Save)}, false, false, true},
        {"changed on disk, saved as", true,
         {Answer::message(mrYes), Answer::message(mrYes), Answer::file(DialogKind::Save, "")}, true, true, true},
    };
    const std::string original = Bytes(msp::twoLineFile());
    // Their version differs from the original by a suffix, so any write over it changes
    // readAll(file).
    const std::string theirs = original + "theirs";
    for (Case& c : cases) {
        script::begin();
        const std::string file = data_.write("P.MSP", original);
        const std::string target = data_.file("NEW.MSP");
        std::remove(target.c_str());
        TPlotForm* plot = openPlot(file);
        ASSERT_NE(plot, nullptr) << c.what;
        // The changed title marks the window as modified. The word "Changed" is also what the
        // check at the end looks for in the written file.
        plot->PlotRec.XTitle = "Changed";
        if (!c.named)
            plot->plotFileName.clear();
        // The file is rewritten after opening, so the window finds it changed on disk when it goes
        // to save.
        if (c.theirsMeanwhile)
            data_.write("P.MSP", theirs);
        for (Answer& a : c.answers) {
            // Cases hold an empty name for a Save that goes ahead. The fresh target path is filled
            // in here, and cancelled answers are left alone.
            if (a.kind == DialogKind::Save && !a.cancel)
                a.value = target;
            script::push(a);
        }
        const bool closed = closeThroughFrame(plot);
        EXPECT_EQ(closed, c.closes) << c.what;
        ASSERT_FALSE(script::shown().empty()) << c.what;
        EXPECT_EQ(script::shown()[0].text, (c.named ? mvx::displayName(file) : std::string("This plot")) + question) << c.what;
        // Only a named, unchanged case writes its own file; every other save goes to NEW.MSP.
        // NEW.MSP was removed beforehand, so it contains "Changed" only if this close wrote it.
        const std::string written = c.named && !c.theirsMeanwhile ? file : target;
        const bool saved = readAll(written).find("Changed") != std::string::npos;
        EXPECT_EQ(saved, c.saved) << c.what;
        if (c.theirsMeanwhile) {
            ASSERT_GE(script::shown().size(), 2u) << c.what;
            // In "changed on disk, saved as", the answers Yes, Yes and a file name lead to the
            // first question, this second question, and a write to NEW.MSP. P.MSP keeps their
            // bytes.
            EXPECT_EQ(script::shown()[1].text, mvx::displayName(file) + changedQuestion) << c.what;
            EXPECT_EQ(readAll(file), theirs) << c.what;
        }
        if (!closed)
            delete plot->subWindow();
        // Every queued answer was used, so each scripted dialog was actually asked.
        EXPECT_EQ(script::pending(), 0u) << c.what;
    }
}

TEST_F(PlotWindowTest, SaveAsProposesThePlotsOwnFile)
{
    const std::string name = data_.write("OWN.MSP", Bytes(msp::twoLineFile()));
    TPlotForm* plot = openPlot(name);
    ASSERT_NE(plot, nullptr);
    const std::string other = data_.file("OTHER.MSP");
    script::push(Answer::file(DialogKind::Save, other));
    w_.command("Saveas1")->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    // The Save dialog proposes the window's own file, with filter 5 selected.
    EXPECT_EQ(script::shown()[0].fileName, name);
    EXPECT_EQ(script::shown()[0].filterIndex, 5);
    EXPECT_EQ(plot->plotFileName, other);
    // Upper-cased, as every window shows its file (the folder is "/tmp/...").
    ASSERT_NE(mvx::ui::captionToQt(other), mvx::ui::nameToQt(other));
    EXPECT_EQ(plot->windowTitle(), mvx::ui::captionToQt(other));
    // The caption written into the file is the upper-cased window title, converted back.
    EXPECT_EQ(DecodePlotFile(readAll(other)).caption, mvx::ui::nameFromQt(mvx::ui::captionToQt(other)));
}

TEST_F(PlotWindowTest, AFailedSaveAsKeepsTheCaptionAndTheFile)
{
    const std::string name = data_.write("OWN.MSP", Bytes(msp::twoLineFile()));
    TPlotForm* plot = openPlot(name);
    ASSERT_NE(plot, nullptr);
    const QString caption = plot->windowTitle();
    // The folder does not exist, so the write fails. The Save dialog is followed by a message,
    // hence the two queued answers.
    const std::string nowhere = data_.file("NO/SUCH/FOLDER/OTHER.MSP");
    script::push(Answer::file(DialogKind::Save, nowhere));
    script::push(Answer::message(mrOk));
    w_.command("Saveas1")->trigger();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_NE(script::shown()[1].text.find("could not be saved"), std::string::npos) << script::shown()[1].text;
    EXPECT_EQ(plot->windowTitle(), caption);
    // The file on disk still carries the caption the window shows.
    EXPECT_EQ(plot->Caption(), DecodePlotFile(readAll(name)).caption);
    EXPECT_EQ(plot->plotFileName, name);
}

TEST_F(PlotWindowTest, DraggingMovesAndResizesThePlotArea)
{
    TPlotForm* plot = openPlot(data_.write("D.MSP", Bytes(msp::twoLineFile())));
    ASSERT_NE(plot, nullptr);
    QWidget* area = plot->surface->viewport();
    // The handle is a 20-pixel square centred on the plot area's lower right corner, here (400,
    // 225).
    EXPECT_EQ(plot->view.HandleRect, (PlotBox{390, 215, 410, 235}));

    // Outside the plot area and the handle: no drag.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_FALSE(plot->Moving || plot->Resizing);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(20, 300));

    const QImage before = area->grab().toImage();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
    // Pressing inside the plot area starts a move.
    EXPECT_TRUE(plot->Moving);
    QTest::mouseMove(area, QPoint(230, 100));
    // While dragging: the plot as it stood, and the frame over it.
    const QImage during = area->grab().toImage();
    ASSERT_EQ(during.size(), before.size());
    const PlotBox f = plot->DragRect;
    int framePixels = 0;
    // Every pixel that changed from the frame before the drag must lie on DragRect's outline. The
    // plot itself is not redrawn while dragging.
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
    // The 30-pixel drag from x 200 to 230 shifts both sides by 30, and the handle moves with the
    // corner, 390..410 becoming 420..440.
    EXPECT_EQ(plot->view.PlotLeft, 130);
    EXPECT_EQ(plot->view.PlotRight, 430);
    // The next display puts the handle on the new corner.
    EXPECT_EQ(plot->view.HandleRect, (PlotBox{420, 215, 440, 235}));

    // (430, 225) is the handle's new centre, so this press resizes instead of moving.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(430, 225));
    EXPECT_TRUE(plot->Resizing);
    QTest::mouseMove(area, QPoint(380, 200));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(380, 200));
    // Resizing moves only the right and bottom edges to the release point (380, 200); the left
    // edge stays at 130.
    EXPECT_EQ(plot->view.PlotLeft, 130);
    EXPECT_EQ(plot->view.PlotRight, 380);
    EXPECT_EQ(plot->view.PlotBottom, 200);
}

TEST_F(PlotWindowTest, PrintsToPdf)
{
    TPlotForm* plot = openPlot(data_.write("PR.MSP", Bytes(msp::twoLineFile())));
    ASSERT_NE(plot, nullptr);
    const std::string pdf = printToPdf("PLOT.PDF");

    QProcess p;
    p.start("pdftotext", {QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string text = p.readAllStandardOutput().toStdString();
    for (const char* word : {"Tank temperatures", "Time", "Power", "1000.00", "Page 2"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
    // The screen scale is back for the next paint.
    const QImage shot = plot->surface->viewport()->grab().toImage();
    EXPECT_GT(InkIn(shot, QRect(101, 21, 298, 203)), 200);
}

TEST_F(PlotWindowTest, PrintingLeavesTheWindowsGeometryAsItFoundIt)
{
    TPlotForm* plot = openPlot(data_.write("GEO.MSP", Bytes(msp::twoLineFile())));
    ASSERT_NE(plot, nullptr);
    QWidget* area = plot->surface->viewport();
    // Painting once lays out the view, so the snapshot holds the geometry the print must leave
    // unchanged.
    area->grab();
    const PlotView before = plot->view;
    const std::vector<PdfWord> first = FirstPageWords(printToPdf("FIRST.PDF"));
    EXPECT_EQ(plot->view.PlotRect, before.PlotRect);
    EXPECT_EQ(plot->view.HandleRect, before.HandleRect);
    EXPECT_EQ(plot->view.DrawnBox, before.DrawnBox);

    // With no repaint after the print, the handle resizes the plot area.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(400, 225));
    EXPECT_TRUE(plot->Resizing);
    QTest::mouseMove(area, QPoint(300, 125));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(300, 125));
    EXPECT_EQ(plot->view.PlotBottom, 125);

    // The next page shows the smaller plot area: its X title sits nearer
    // the caption above it.
    const std::vector<PdfWord> second = FirstPageWords(printToPdf("SECOND.PDF"));
    const PdfWord *cap1 = FindWord(first, "Tank"), *title1 = FindWord(first, "Time");
    const PdfWord *cap2 = FindWord(second, "Tank"), *title2 = FindWord(second, "Time");
    ASSERT_TRUE(cap1 && title1 && cap2 && title2);
    // The distance from caption to X title measures the plot area's height on the page. Moving the
    // bottom from 225 to 125 roughly halves it, and 0.75 leaves room for the fixed labels around
    // it.
    const double tall1 = title1->yMin - cap1->yMin, tall2 = title2->yMin - cap2->yMin;
    EXPECT_GT(tall1, 0);
    EXPECT_LT(tall2, tall1 * 0.75) << tall1 << " " << tall2;
}

TEST_F(PlotWindowTest, AThickLineIsNeverThinnerThanAThinOne)
{
    // A thin red line at Y 3 and a thick blue one at Y 7, across the plot.
    TPlotRec rec = plotOf(0, 10, 0, 10);
    addLine(rec, {{0, 3}, {10, 3}}, 1, 0, 2, "Thin");
    addLine(rec, {{0, 7}, {10, 7}}, 2, 0, 1, "Thick");
    TPlotForm* plot = openRecord("PENS.MSP", rec);
    ASSERT_NE(plot, nullptr);
    const QImage screen = plot->surface->viewport()->grab().toImage();
    // On screen the thin line covers 1 row at x 250 and the thick one covers 2.
    EXPECT_EQ(RowsOf(screen, 250, qRgb(255, 0, 0)), 1);
    EXPECT_EQ(RowsOf(screen, 250, qRgb(0, 0, 255)), 2);

    const QImage page = FirstPageImage(printToPdf("PENS.PDF"), 150);
    ASSERT_FALSE(page.isNull());
    // On the page only the order is checked: the thick line has more rows than the thin one.
    const int thin = RowsOf(page, page.width() / 2, qRgb(255, 0, 0));
    const int thick = RowsOf(page, page.width() / 2, qRgb(0, 0, 255));
    EXPECT_GT(thin, 0);
    EXPECT_GT(thick, thin) << "thin " << thin << ", thick " << thick;
}

TEST_F(PlotWindowTest, TheZeroTickOfASymmetricAxisIsZero)
{
    // Ten steps of 0.2 from -1 add up to a sliver off zero.
    TPlotRec rec = plotOf(0, 10, 0, 10);
    // From -1 to 1 in 10 ticks, each step is 0.2.
    rec.XMin = rec.YMin = -1;
    rec.XMax = rec.YMax = 1;
    rec.XTickCount = rec.YTickCount = 10;
    addLine(rec, {{-1, -1}, {1, 1}}, 1, 0, 0, "A");
    ASSERT_NE(openRecord("ZERO.MSP", rec), nullptr);
    const std::vector<PdfWord> words = FirstPageWords(printToPdf("ZERO.PDF"));
    int zeros = 0;
    for (const PdfWord& w : words) {
        // Neither axis may label its middle tick -0.0.
        EXPECT_NE(w.text, "-0.0");
        zeros += w.text == "0.0" ? 1 : 0;
    }
    EXPECT_EQ(zeros, 2);   // one label on each axis
}

TEST_F(PlotWindowTest, EditCopyPutsThePlotsPictureOnTheClipboard)
{
    TPlotForm* plot = openPlot(data_.write("COPY.MSP", Bytes(msp::twoLineFile())));
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(w_.command("Copy1")->isEnabled());
    // The clipboard is cleared first, so the image read back can only come from Copy.
    QGuiApplication::clipboard()->clear();
    w_.command("Copy1")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    const QImage shown = plot->surface->viewport()->grab().toImage();
    ASSERT_EQ(copied.size(), shown.size());
    EXPECT_GT(InkIn(copied, QRect(101, 21, 298, 203)), 200);
    // Both images are brought to one format, since the clipboard may hand the image back in
    // another one.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PlotWindowTest, AHostileLogRangePaintsInAboutTheTimeOfAPlainPlot)
{
    TPlotRec plain = plotOf(0, 10, 0, 10);
    addLine(plain, {{1, 1}, {10, 10}}, 1, 0, 0, "A");
    // Nearly 10 000 decades on each axis, labelled in fixed point.
    TPlotRec hostile = plain;
    hostile.XLog = hostile.YLog = 1;
    // From 1e-4900 to 1e4900 is 9 800 decades on each axis.
    hostile.XMin = hostile.YMin = 1e-4900L;
    hostile.XMax = hostile.YMax = 1e4900L;
    TPlotForm* a = openRecord("PLAIN.MSP", plain);
    TPlotForm* b = openRecord("HOSTILE.MSP", hostile);
    ASSERT_TRUE(a && b);
    // The fastest of five paints of each, measured side by side: a busy
    // machine slows some paints, never speeds one up.
    const auto paint = [](TPlotForm* p) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            p->surface->viewport()->grab();
            best = std::min(best, t.nsecsElapsed());
        }
        return best;
    };
    // A first, discarded round of paints keeps one-time costs out of the plain plot's time.
    paint(a);
    const qint64 plainNs = paint(a), hostileNs = paint(b);
    std::printf("paint: plain %.1f ms, hostile %.1f ms\n", plainNs / 1e6, hostileNs / 1e6);
    // Its ticks and labels follow the axes' pixels, not their 10 000 decades.
    EXPECT_LT(hostileNs, 25 * plainNs);
    // It still shows its axes: labels left of and below the plot area.
    const QImage shot = b->surface->viewport()->grab().toImage();
    // The first rectangle lies left of the plot area, where the Y labels go. The second lies below
    // it, where the X labels go.
    EXPECT_GT(InkIn(shot, QRect(0, 21, 95, 203)), 50);
    EXPECT_GT(InkIn(shot, QRect(101, 230, 298, 30)), 50);
}
