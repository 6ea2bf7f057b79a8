// The viewer window: its kind, its find handler with the beep, and its
// printing through the shared print service.
#include "shell/viewform.h"

#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <QTextItem>

#include <vector>

#include "platform/core/filenames.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/textviewer.h"
#include "shell/lib1.h"
#include "shell/printing.h"
#include "tests/support/shellhost.h"
#include "tests/support/tempdir.h"

namespace script = mvx::ui::script;
using mvx::TextPos;

namespace {

class ViewFormTest : public ::testing::Test {
protected:
    // The frame every window of a test is made for; it outlives them.
    TTestShellHost host_;
    // Writes the bytes to DECK.LST, opens them in the viewer and shows the form. The form is kept
    // in form_, so the fixture deletes it.
    TViewForm& Open(const std::string& bytes)
    {
        form_ = std::make_unique<TViewForm>(host_);
        form_->resize(400, 300);
        form_->Viewer->setFileName(dir_.write("DECK.LST", bytes));
        EXPECT_TRUE(form_->Viewer->open());
        form_->show();
        return *form_;
    }
    TempDir dir_;
    std::unique_ptr<TViewForm> form_;
};

// A new form is tagged wkListing. Its find settings start with Down on and match case off.
TEST_F(ViewFormTest, IsAListingUntilTheShellRetagsIt)
{
    TViewForm f(host_);
    EXPECT_EQ(f.Tag(), wkListing);
    f.Viewer->setFileName("DECK.OUT");
    EXPECT_EQ(f.FileName(), "DECK.OUT");
    EXPECT_TRUE(f.FindDialog.Down);
    EXPECT_FALSE(f.FindDialog.matchCase);
}

TEST_F(ViewFormTest, FindSelectsTheTextOrBeepsAndKeepsTheSelection)
{
    TViewForm& f = Open("Pump flow\r\nvalve\r\nPUMP head\r\npump speed\r\n");
    struct Step {
        const char* text;
        bool down;
        bool matchCase;
        TextPos start;   // selection start afterwards
        int beeps;       // beeps so far
    };
    const Step steps[] = {
        {"pump", true, false, {0, 0}, 0},
        {"pump", true, false, {2, 0}, 0},
        {"pump", true, true, {3, 0}, 0},
        {"pump", true, true, {3, 0}, 1},     // no more: beep, selection stays
        {"pump", false, false, {2, 0}, 1},   // Down off: toward the start
        {"PUMP", false, true, {2, 0}, 2},    // the match above is "Pump"
        {"absent", true, false, {2, 0}, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text + std::string(s.down ? " down" : " up") + (s.matchCase ? " case" : ""));
        f.Find({s.text, s.down, s.matchCase});
        EXPECT_EQ(f.Viewer->selectionStart(), s.start);
        EXPECT_EQ(script::beeps(), s.beeps);
    }
    EXPECT_EQ(f.Viewer->selectedText(), "PUMP");
}

TEST_F(ViewFormTest, SearchAgainRepeatsWithTheTextTakenOverFromTheDialog)
{
    TViewForm& f = Open("a target\r\nb\r\nc target\r\n");
    // Find copies the search text into FindDialog. Passing FindDialog back therefore continues
    // past the current match, moving from {0,2} to {2,2}.
    f.Find({"target", true, false});
    EXPECT_EQ(f.FindDialog.findText, "target");
    EXPECT_EQ(f.Viewer->selectionStart(), (TextPos{0, 2}));

    f.Find(f.FindDialog);
    EXPECT_EQ(f.Viewer->selectionStart(), (TextPos{2, 2}));
    EXPECT_EQ(script::beeps(), 0);
}

TEST_F(ViewFormTest, AStoppedFindDoesNotBeepAndAWindowClosedDuringOneIsLeftAlone)
{
    const std::string bytes = "top\r\n" + std::string(4000, '.') + "\r\nbottom\r\n";
    TViewForm& f = Open(bytes);
    // Slows the reading, so the search shows a progress box. The queued answer stops the search
    // there.
    f.Viewer->setReadPace(64, 0);
    script::push(script::Answer::progress(true));
    f.Find({"bottom", true, false});
    EXPECT_TRUE(f.Viewer->findStopped());
    // A stopped search leaves no selection and does not beep, but it keeps the search text.
    EXPECT_EQ(f.Viewer->selectionStart(), TextPos{});
    EXPECT_EQ(script::beeps(), 0);
    EXPECT_EQ(f.FindDialog.findText, "bottom");

    // Closed by something the search's events ran; nothing of it is touched after.
    TViewForm* form = form_.release();
    script::push(script::Answer::progress(false));
    QTimer::singleShot(0, [form] { delete form; });
    form->Find({"absent", true, false});
    EXPECT_EQ(script::beeps(), 0);
    EXPECT_EQ(script::shown().size(), 2u);
}

TEST_F(ViewFormTest, FindTextIsCutTo255Characters)
{
    const std::string line(255, 'q');
    TViewForm& f = Open("x\r\n" + line + "\r\n");
    f.Find({line + "MORE", true, false});
    EXPECT_EQ(script::beeps(), 0);
    EXPECT_EQ(f.Viewer->selectionStart(), (TextPos{1, 0}));
    EXPECT_EQ(f.Viewer->selectionEnd(), (TextPos{1, 255}));
}


// ------------------------------------------------------------------ Print

struct DrawnText {
    // page is the device's page count at the moment the text is drawn.
    int page;
    QPointF at;
    QString text;
    QString family;
};

// A paint engine that keeps the texts drawn on it.
class RecordingEngine : public QPaintEngine {
public:
    // Holds a reference to the device's page counter, so each recorded text carries the page it
    // was drawn on.
    explicit RecordingEngine(const int& page) : QPaintEngine(AllFeatures), page_(page) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Keeps each text with its position and font family; all other drawing is ignored.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({page_, p, item.text(), item.font().family()});
    }
    Type type() const override { return User; }
    std::vector<DrawnText> texts;

private:
    const int& page_;
};

// A page device that records instead of writing a document; its page size
// is the PDF writer's.
class RecordingDevice : public QPdfWriter {
public:
    // newPage only counts pages, starting from 1, and hands paintEngine the recording engine, so
    // the painter's text goes into the list instead of the PDF.
    explicit RecordingDevice(const QString& file) : QPdfWriter(file), engine_(pages) {}
    bool newPage() override
    {
        ++pages;
        return true;
    }
    const std::vector<DrawnText>& texts() const { return engine_.texts; }
    int pages = 1;

protected:
    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    // Mutable because paintEngine is const but must return a non-const engine.
    mutable RecordingEngine engine_;
};

class ViewFormPrintTest : public ViewFormTest {
protected:

    // Prints the form in a job of its own and returns the texts the form drew.
    std::vector<DrawnText> printForm(TViewForm& f, RecordingDevice& device, int& yBefore, int& yAfter)
    {
        // Texts drawn when the job starts are counted and skipped. Of the rest, only texts in the
        // MS LineDraw family are kept. The job ends at the closing brace, before the texts are
        // collected, and layout_ is copied while the job is still open.
        std::size_t header = 0;
        {
            Printu::TPrintJob job(device);
            EXPECT_TRUE(job.started());
            header = device.texts().size();
            yBefore = job.state().CurrentY;
            f.Print(job);
            yAfter = job.state().CurrentY;
            layout_ = job.state();
        }
        std::vector<DrawnText> mine;
        for (std::size_t i = header; i < device.texts().size(); ++i)
            if (device.texts()[i].family == "MS LineDraw")
                mine.push_back(device.texts()[i]);
        return mine;
    }

    Printu::TJobState layout_;   // the layout of the last job printForm ran
};

TEST_F(ViewFormPrintTest, PrintsEveryLineInOrderWithTabsExpandedAndCutTo255)
{
    // A tab expands to eight blanks, and the 300-character line is cut to 255. Each line starts at
    // LeftMargin, one PrintLineHeight below the one before, and CurrentY advances by four line
    // heights.
    TViewForm& f = Open("first\r\n\tindented\r\n" + std::string(300, 'w') + "\r\nlast");
    RecordingDevice device(QString::fromStdString(dir_.file("out.pdf")));
    int y0 = 0, y1 = 0;
    const auto texts = printForm(f, device, y0, y1);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "first");
    EXPECT_EQ(texts[1].text, "        indented");
    EXPECT_EQ(texts[2].text, QString(255, 'w'));
    EXPECT_EQ(texts[3].text, "last");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].at.x(), layout_.LeftMargin);
        if (i > 0) {
            EXPECT_EQ(texts[i].at.y() - texts[i - 1].at.y(), layout_.PrintLineHeight);
        }
    }
    EXPECT_EQ(y1 - y0, 4 * layout_.PrintLineHeight);
    EXPECT_EQ(device.pages, 1);
}

TEST_F(ViewFormPrintTest, ALongListingBreaksPagesAndKeepsItsFont)
{
    RecordingDevice device(QString::fromStdString(dir_.file("out.pdf")));
    // Lines for a bit more than two pages of the device.
    auto probe = std::make_unique<Printu::TPrintJob>(device);
    ASSERT_TRUE(probe->started());
    const int perPage = (probe->pageHeight() - 2 * probe->state().PageMargin) / probe->state().PrintLineHeight;
    probe.reset();
    std::string bytes;
    const int count = 2 * perPage + 10;
    for (int i = 0; i < count; ++i)
        bytes += "row " + std::to_string(i) + "\r\n";
    TViewForm& f = Open(bytes);

    // A second device keeps the probe's own drawing out of the job's texts.
    RecordingDevice job(QString::fromStdString(dir_.file("job.pdf")));
    int y0 = 0, y1 = 0;
    const auto texts = printForm(f, job, y0, y1);
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(texts.back().text, QString("row %1").arg(count - 1));
    EXPECT_EQ(job.pages, 3);
    EXPECT_EQ(texts.back().page, 3);
    // Every page header is there, in its own font.
    int headers = 0;
    for (const DrawnText& t : job.texts())
        if (t.text.startsWith("Page "))
            ++headers;
    // Across the three pages, two drawn texts begin with "Page ".
    EXPECT_EQ(headers, 2);
}

TEST_F(ViewFormPrintTest, AnEmptyFilePrintsNothing)
{
    // An empty file draws nothing and leaves CurrentY where it was.
    TViewForm& f = Open("");
    RecordingDevice device(QString::fromStdString(dir_.file("out.pdf")));
    int y0 = 0, y1 = 0;
    EXPECT_TRUE(printForm(f, device, y0, y1).empty());
    EXPECT_EQ(y1, y0);
}

TEST_F(ViewFormPrintTest, AJobThatDidNotStartDrawsNothing)
{
    TViewForm& f = Open("line\r\n");
    RecordingDevice device(QString::fromStdString(dir_.file("out.pdf")));
    // A painter already active on the device keeps the job from starting. Print then draws nothing
    // and leaves CurrentY unchanged.
    QPainter other(&device);   // the device is taken: the job cannot start
    Printu::TPrintJob job(device);
    ASSERT_FALSE(job.started());
    const int y = job.state().CurrentY;
    f.Print(job);
    EXPECT_EQ(job.state().CurrentY, y);
    EXPECT_TRUE(device.texts().empty());
}

} // namespace
