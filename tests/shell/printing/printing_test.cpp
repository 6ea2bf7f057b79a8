// The print service: margins, the line feed with its page break and page
// header, and the first-page header of a job.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <climits>

#include "platform/ui/dialogs.h"
#include "shell/printing.h"
#include "shell/shellstate.h"
#include "tests/support/pdfpages.h"
#include "tests/shell/printing/recorder.h"
#include "tests/support/tempdir.h"

namespace {

class PrintServiceTest : public ::testing::Test {};

// Arial 10 measured on the device plus one pixel, the line height a job is expected to use.
int LineHeightOn(QPaintDevice& dev)
{
    return QFontMetrics(QFont("Arial", 10), &dev).height() + 1;
}

// The clock may tick while the job starts, so the text may match the time before or after.
bool IsDateTimeNear(const QString& text, const QDateTime& before, const QDateTime& after)
{
    const std::string t = mvx::ui::fromQt(text);
    return t == Printu::DateTimeText(before, QLocale::system()) || t == Printu::DateTimeText(after, QLocale::system());
}

} // namespace

// PPI is the page height in portrait or its width in landscape divided by 11 and truncated:
// 7016/11 = 637. The margin is that inch and the left margin half of it; 100x21 portrait gives
// 21/11 = 1 and 1/2 = 0, so the flag, not the larger side, picks the dimension.
TEST(PrintMargins, LongSideCountsAsElevenInches)
{
    struct Case {
        int w, h;
        bool landscape;
        int ppi, margin, left;
    } cases[] = {
        {5100, 6600, false, 600, 600, 300},
        {6600, 5100, true, 600, 600, 300},
        {4961, 7016, false, 637, 637, 318},   // A4 at 600 dpi
        {7016, 4961, true, 637, 637, 318},
        {100, 21, false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const Printu::TPageMargins m = Printu::MarginsFor(c.w, c.h, c.landscape);
        EXPECT_EQ(m.PrinterPPI, c.ppi) << c.w << "x" << c.h;
        EXPECT_EQ(m.PageMargin, c.margin) << c.w << "x" << c.h;
        EXPECT_EQ(m.LeftMargin, c.left) << c.w << "x" << c.h;
    }
}

// A break happens only when y+h passes height-margin = 6000; the new Y is margin+h, so 5990+11
// gives 611 and the 5500 block gives 600+5500 = 6100.
TEST(PrintLineAdvance, BreaksOnlyPastTheBottomMarginWhilePrinting)
{
    // Page 6600 high, margin 600: the bottom margin is at 6000.
    struct Case {
        const char* name;
        std::int32_t y;
        int h;
        bool printing;
        std::int32_t expectY;
        bool expectBreak;
    } cases[] = {
        {"reaches the margin exactly", 5990, 10, true, 6000, false},
        {"one past the margin", 5990, 11, true, 611, true},
        {"a block taller than the rest of the page", 1000, 5500, true, 6100, true},
        {"not printing", 5990, 100, false, 6090, false},
        {"far past without printing", 100000, 7, false, 100007, false},
        {"saturates instead of wrapping", INT32_MAX - 5, 100, false, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        const Printu::TLineAdvance a = Printu::AdvanceLine(c.y, c.h, c.printing, 6600, 600);
        EXPECT_EQ(a.Y, c.expectY) << c.name;
        EXPECT_EQ(a.newPage, c.expectBreak) << c.name;
    }
}

TEST(PrintHeaderText, VersionIsCutToTwentyCharacters)
{
    // The whole header is cut to 20 characters: "MVXSHELL Ver. " takes 14, leaving 6 of the
    // version, so "1.0.123456" becomes "1.0.12".
    EXPECT_EQ(Printu::VersionHeader("1.0"), "MVXSHELL Ver. 1.0");
    EXPECT_EQ(Printu::VersionHeader("1.0.123456"), "MVXSHELL Ver. 1.0.12");
    EXPECT_EQ(Printu::VersionHeader(""), "MVXSHELL Ver. ");
    // The shell's own version fits whole.
    EXPECT_EQ(Printu::VersionHeader(ProgramVersion), std::string("MVXSHELL Ver. ") + ProgramVersion);
}

TEST(PrintHeaderText, DateAndTimeHaveNoTimeZone)
{
    // The locale decides the date and time formats; in both no time zone follows the seconds.
    const QDateTime when(QDate(2006, 1, 2), QTime(15, 4, 5));
    EXPECT_EQ(Printu::DateTimeText(when, QLocale::c()), "2 Jan 2006 15:04:05");
    EXPECT_EQ(Printu::DateTimeText(when, QLocale(QLocale::English, QLocale::UnitedStates)), "1/2/06 3:04:05 PM");
}

TEST_F(PrintServiceTest, AJobThatDidNotStartOnlyMovesThePosition)
{
    RecordingDevice dev;
    dev.failBegin = true;
    Printu::TPrintJob job0(dev);
    Printu::TPrintJob* job = &job0;
    // A job that did not start still tracks the position: no canvas, page 0, and no break even far
    // past the margin.
    ASSERT_FALSE(job->started());
    job->state().CurrentY = 100000;
    job->printNewLine(7);
    EXPECT_EQ(job->state().CurrentY, 100007);
    EXPECT_EQ(job->canvas(), nullptr);
    EXPECT_EQ(job->state().Page, 0);
}

TEST_F(PrintServiceTest, FirstPageHeaderAndStartOfTheJob)
{
    RecordingDevice dev;
    const QDateTime before = QDateTime::currentDateTime();
    auto job = std::make_unique<Printu::TPrintJob>(dev);
    ASSERT_TRUE(job->started());
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_TRUE(job->state().Printing);
    EXPECT_NE(job->canvas(), nullptr);
    EXPECT_EQ(job->state().Page, 1);
    // 6600/11 = 600 dots per inch; margin one inch, left margin half of it.
    EXPECT_EQ(job->state().PrinterPPI, 600);
    EXPECT_EQ(job->state().PageMargin, 600);
    EXPECT_EQ(job->state().LeftMargin, 300);
    const int lineHeight = LineHeightOn(dev);
    EXPECT_EQ(job->state().PrintLineHeight, lineHeight);
    // Body text starts three line heights below the header's top at 150.
    EXPECT_EQ(job->state().CurrentY, 150 + 3 * lineHeight);

    ASSERT_EQ(dev.texts.size(), 2u);
    const DrawnText& version = dev.texts[0];
    EXPECT_EQ(version.text, "MVXSHELL Ver. 1.0");
    EXPECT_NEAR(version.baseline.x(), 300, 0.5);
    EXPECT_NEAR(version.top, 150, 1);
    EXPECT_EQ(version.font.family(), "Arial");
    // The first-page header is Arial 9, while later page headers use size 10.
    EXPECT_EQ(version.font.pointSize(), 9);
    const DrawnText& date = dev.texts[1];
    EXPECT_TRUE(IsDateTimeNear(date.text, before, after)) << date.text.toStdString();
    // The date is right-aligned at 150 from the right edge of the 5100-wide page.
    EXPECT_NEAR(date.right, 5100 - 150, 1.5);
    EXPECT_NEAR(date.top, 150, 1);

    // Destroying the job ends painting after one page.
    job.reset();
    EXPECT_FALSE(dev.paintingActive());
    EXPECT_EQ(dev.pages, 1);
}

TEST_F(PrintServiceTest, LandscapeMarginsComeFromThePageWidth)
{
    RecordingDevice dev(6600, 5100);
    auto job = std::make_unique<Printu::TPrintJob>(dev);
    ASSERT_TRUE(job->started());
    EXPECT_EQ(job->state().PageMargin, 600);
    EXPECT_EQ(job->state().LeftMargin, 300);
    ASSERT_EQ(dev.texts.size(), 2u);
    // In landscape the date's right edge follows the 6600 width.
    EXPECT_NEAR(dev.texts[1].right, 6600 - 150, 1.5);
}

TEST_F(PrintServiceTest, DeviceThatDoesNotStartLeavesNoJob)
{
    RecordingDevice dev;
    dev.failBegin = true;
    const auto job = std::make_unique<Printu::TPrintJob>(dev);
    EXPECT_FALSE(job->started());
    // A device that fails to begin leaves Printing off, no canvas and nothing drawn.
    EXPECT_FALSE(job->state().Printing);
    EXPECT_EQ(job->canvas(), nullptr);
    EXPECT_TRUE(dev.texts.empty());
}

TEST_F(PrintServiceTest, LineFeedsBreakPagesWithNumberedHeaders)
{
    struct Case {
        const char* name;
        bool printing;
        std::int32_t startY;
        std::vector<int> feeds;
        int expectPages;
        std::int32_t expectY;
    } cases[] = {
        {"up to the bottom margin", true, 5990, {10}, 1, 6000},
        {"the line that breaks starts page 2", true, 5990, {11}, 2, 611},
        {"a tall block breaks, the next line breaks again", true, 5990, {11, 5400, 1}, 4, 601},
        {"no break while Printing is off", false, 5990, {100, 100}, 1, 6190},
    };
    for (const Case& c : cases) {
        RecordingDevice dev;
        auto job = std::make_unique<Printu::TPrintJob>(dev);
        ASSERT_TRUE(job->started()) << c.name;
        // Clearing Printing after start shows the break depends on the flag, not on the device.
        job->state().Printing = c.printing;
        job->state().CurrentY = c.startY;
        for (int h : c.feeds)
            job->printNewLine(h);
        EXPECT_EQ(dev.pages, c.expectPages) << c.name;
        EXPECT_EQ(job->state().Page, c.expectPages) << c.name;
        EXPECT_EQ(job->state().CurrentY, c.expectY) << c.name;
        for (int page = 2; page <= c.expectPages; ++page) {
            const std::vector<DrawnText> header = dev.onPage(page);
            ASSERT_EQ(header.size(), 2u) << c.name << " page " << page;
            EXPECT_EQ(header[0].text, QString("Page %1").arg(page)) << c.name;
            EXPECT_NEAR(header[0].baseline.x(), 300, 0.5) << c.name;
            EXPECT_NEAR(header[0].top, 150, 1) << c.name;
            EXPECT_EQ(header[0].font.pointSize(), 10) << c.name;
            EXPECT_NEAR(header[1].right, 5100 - 150, 1.5) << c.name;
        }
        job.reset();
    }
}

TEST_F(PrintServiceTest, PageBreakKeepsTheWindowsFontAndColour)
{
    RecordingDevice dev;
    auto job = std::make_unique<Printu::TPrintJob>(dev);
    ASSERT_TRUE(job->started());
    QPainter* c = job->canvas();
    QFont own("Courier New", 12);
    own.setItalic(true);
    c->setFont(own);
    c->setPen(Qt::red);
    job->state().CurrentY = 6000;
    // 6000+1 passes the bottom margin; the header is drawn in Arial, and the canvas gets back the
    // caller's font and pen.
    job->printNewLine(1);
    ASSERT_EQ(dev.pages, 2);
    EXPECT_EQ(c->font(), own);
    EXPECT_EQ(c->pen().color(), QColor(Qt::red));
    EXPECT_EQ(dev.onPage(2).at(0).font.family(), "Arial");
}

TEST_F(PrintServiceTest, EachJobStartsBlackInArialWhateverTheJobBeforeLeftOnItsPrinter)
{
    // One printer for both jobs: its engine has seen the first job's ink.
    TempDir dir;
    // One printer for both jobs, so anything a job fails to reset reaches the next.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string first = dir.file("FIRST.PDF"), second = dir.file("SECOND.PDF");
    printer.setOutputFileName(QString::fromStdString(first));
    auto job = std::make_unique<Printu::TPrintJob>(printer);
    ASSERT_TRUE(job->started());
    QPainter* c = job->canvas();
    QFont heading("Arial", 14);
    heading.setBold(true);
    c->setFont(heading);
    c->setPen(QPen(Qt::red, 20));
    c->setBrush(Qt::red);
    c->drawRect(job->state().LeftMargin, job->state().CurrentY, 600, 200);
    c->drawText(job->state().LeftMargin, job->state().CurrentY + 400, "RED HEADING");
    job.reset();

    printer.setOutputFileName(QString::fromStdString(second));
    job = std::make_unique<Printu::TPrintJob>(printer);
    ASSERT_TRUE(job->started());
    // Drawn with the pen and brush the new job sets, so red fill could only come from the first
    // job.
    job->canvas()->drawRect(job->state().LeftMargin, job->state().CurrentY, 600, 200);
    job.reset();

    const QImage page = PdfPage(second);
    ASSERT_FALSE(page.isNull());
    const Ink header = HeaderInk(page);
    EXPECT_GT(header.dark, 0);
    EXPECT_EQ(header.red, 0);
    // The rectangle is not filled with the last job's brush.
    EXPECT_EQ(InkIn(page, page.height() / 11, page.height()).red, 0);
    const std::string fonts = PdfTool("pdffonts", second);
    EXPECT_NE(fonts.find("Liberation"), std::string::npos) << fonts;   // Arial's stand-in
    // No bold font in the second PDF, so the first job's bold heading did not carry over.
    EXPECT_EQ(fonts.find("Bold"), std::string::npos) << fonts;
}

TEST(PrintJobTitle, NamesTheFirstWindowAndCountsTheOthers)
{
    struct Case {
        std::vector<std::string> names;
        const char* title;
    } cases[] = {
        {{}, "MVXSHELL"},
        {{"DECK.DCK"}, "MVXSHELL - DECK.DCK"},
        {{"DECK.DCK", "Plot 1"}, "MVXSHELL - DECK.DCK and 1 more"},
        {{"RUN.LST", "DECK.DCK", "Plot 2"}, "MVXSHELL - RUN.LST and 2 more"},
    };
    // With no names the title is the program name alone; otherwise the first name, and "and N
    // more" for the rest.
    for (const Case& c : cases)
        EXPECT_EQ(Printu::JobTitle(c.names), c.title);
}
