// The print dialog: what it offers, the moves between its lists, and the
// print job over the chosen windows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <memory>

#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/printdlg.h"
#include "shell/printing.h"
#include "tests/shell/printing/fakewindows.h"
#include "tests/shell/printing/recorder.h"
#include "tests/support/activatechild.h"
#include "tests/support/pdfpages.h"
#include "tests/support/shellhost.h"
#include "tests/support/tempdir.h"

namespace script = mvx::ui::script;

namespace {

// The line height a job on a recording device prints with.
int JobLineHeight()
{
    // Builds a job on a fresh device only to read the line height it derives; the job ends when
    // the function returns.
    RecordingDevice dev;
    const Printu::TPrintJob job(dev);
    return job.state().PrintLineHeight;
}

// Item texts in list order, so comparisons also check the order.
QStringList Names(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList SelectedNames(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

// Clears first, then selects exactly the items whose text is in names; names not in the list are
// ignored.
void Select(QListWidget* list, const QStringList& names)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

// Which of the dialog's buttons are enabled: OK, <, <<, >, >>.
std::string Enabled(const TPrintDlg& d)
{
    // Enabled buttons' texts are joined by single spaces in that fixed order, so "OK < <<" means
    // only the print-list side has items.
    std::string s;
    for (QPushButton* b : {d.OKBtn, d.ExcludeBtn, d.ExAllBtn, d.IncludeBtn, d.IncAllBtn})
        if (b->isEnabled())
            s += (s.empty() ? "" : " ") + b->text().toStdString();
    return s;
}

// Each test gets its own host and a dialog built on it; TearDown destroys the dialog before the
// host it refers to.
class PrintDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = std::make_unique<TTestShellHost>();
        dlg_ = std::make_unique<TPrintDlg>(*main_);
    }
    void TearDown() override
    {
        dlg_.reset();
        main_.reset();
    }
    // Hands the child to the host and returns it with its own type, so tests can read the fake's
    // counters afterwards.
    template <class T>
    T* Add(T* child)
    {
        main_->addChild(child);
        return child;
    }
    FakeListing* addFile(const QString& caption, int kind = wkListing, int lines = 1)
    {
        return Add(new FakeListing(*main_, kind, caption, lines));
    }
    // Offers the windows, `active` preselected for printing.
    void activate(TMdiChild* active)
    {
        // A window with a sub-window is activated for real; otherwise, null included, the host
        // only reports it as active. FormActivate then refills both lists from that.
        if (active && active->subWindow())
            ActivateChild(active);
        else
            main_->pretendActive(active);
        dlg_->FormActivate();
    }

    std::unique_ptr<TTestShellHost> main_;
    std::unique_ptr<TPrintDlg> dlg_;
};

} // namespace

// The cases show that a caption containing "Plot " keeps what precedes its first ":", or all of it
// when there is no ":", and other captions keep what follows the last "\" or "/", so a trailing
// separator gives an empty name.
TEST(PrintDlgNames, ShortNameFromTheCaption)
{
    struct Case {
        const char* caption;
        const char* name;
    } cases[] = {
        {"C:\\MVX\\DECKS\\PUMP.DCK", "PUMP.DCK"},
        {"DECKS\\PUMP.LST", "PUMP.LST"},
        {"/tmp/mvx/decks/pump.dck", "pump.dck"},   // as this platform names it
        {"Untitled", "Untitled"},
        {"Plot 3: C:\\MVX\\PUMP.PLT", "Plot 3"},
        {"C:\\Plot Files\\PUMP.DCK", "C"},       // "Plot " in a folder: the drive letter
        {"Plot 12", "Plot 12"},                   // no ":" at all
        {"C:\\MVX\\", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortWindowName(c.caption), c.name) << c.caption;
}

TEST_F(PrintDlgTest, ListsTheBareNamesOfFilesAsTheFileSystemSpellsThem)
{
    // Captions hold full names with "/", in UTF-8: Ünïcödé/дека.LST.
    const QString name = QString::fromUtf8("\xd0\xb4\xd0\xb5\xd0\xba\xd0\xb0.LST");
    // The expected entry is built from the same bytes as the end of the caption, so the list must
    // keep them unchanged.
    FakeListing* listing = addFile(QString::fromUtf8("/tmp/\xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9/") + name);
    activate(listing);
    EXPECT_EQ(Names(dlg_->DstList), QStringList{name});
}

// With one window and it active, everything is already to print, so only OK and the two exclude
// buttons are enabled.
TEST_F(PrintDlgTest, OneWindowIsPreselectedForPrinting)
{
    FakeListing* only = addFile("C:\\MVX\\PUMP.LST");
    activate(only);
    EXPECT_EQ(Names(dlg_->DstList), QStringList{"PUMP.LST"});
    EXPECT_TRUE(Names(dlg_->SrcList).isEmpty());
    EXPECT_EQ(Enabled(*dlg_), "OK < <<");
    EXPECT_EQ(dlg_->windowTitle(), "Select Windows to Print");
}

TEST_F(PrintDlgTest, OtherWindowsAreOfferedSortedIgnoringCase)
{
    addFile("C:\\MVX\\c.lst");
    addFile("C:\\MVX\\B.DCK", wkDeckEditor);
    FakeListing* active = addFile("C:\\MVX\\Z.OUT", wkOutput);
    addFile("Plot 1: C:\\MVX\\A.PLT");
    activate(active);
    // Sorted ignoring case gives B, c, Plot; the active Z.OUT goes to the print list whatever its
    // place in that order.
    EXPECT_EQ(Names(dlg_->SrcList), (QStringList{"B.DCK", "c.lst", "Plot 1"}));
    EXPECT_EQ(Names(dlg_->DstList), QStringList{"Z.OUT"});
    EXPECT_EQ(Enabled(*dlg_), "OK < << > >>");
}

TEST_F(PrintDlgTest, ClosedActiveWindowIsNotOffered)
{
    addFile("C:\\MVX\\A.LST");
    FakeListing* last = addFile("C:\\MVX\\B.LST");
    ActivateChild(last);
    last->subWindow()->close();
    // Flushing deferred deletes destroys the closed window before the dialog refills.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlg_->FormActivate();
    // The area may have activated the other window meanwhile.
    EXPECT_EQ(Names(dlg_->SrcList) + Names(dlg_->DstList), QStringList{"A.LST"});

    // Nor is an active window that is not one of the main window's.
    FakeListing outside(*main_, wkListing, "C:\\MVX\\X.LST", 1);
    activate(&outside);
    EXPECT_EQ(Names(dlg_->SrcList), QStringList{"A.LST"});
    EXPECT_TRUE(Names(dlg_->DstList).isEmpty());
}

TEST_F(PrintDlgTest, RefilledEachTimeItIsShown)
{
    FakeListing* a = addFile("C:\\MVX\\A.LST");
    ActivateChild(a);
    QStringList src, dst;
    // Runs while the modal loop is up, so the lists are read as shown, after the refill on
    // showing.
    auto capture = [&](QDialog&) {
        src = Names(dlg_->SrcList);
        dst = Names(dlg_->DstList);
    };
    script::push(script::Answer::modal("Cancel", capture));
    EXPECT_EQ(mvx::ui::execModal(*dlg_), QDialog::Rejected);
    EXPECT_TRUE(src.isEmpty());
    EXPECT_EQ(dst, QStringList{"A.LST"});

    // A second showing discards the first contents: A, no longer active, moves to the offered
    // list.
    FakeListing* b = addFile("C:\\MVX\\B.LST");
    ActivateChild(b);
    script::push(script::Answer::modal("Cancel", capture));
    mvx::ui::execModal(*dlg_);
    EXPECT_EQ(src, QStringList{"A.LST"});
    EXPECT_EQ(dst, QStringList{"B.LST"});
}

TEST_F(PrintDlgTest, IncludeAppendsInReverseAndSelectsTheFormerPlace)
{
    addFile("A");
    addFile("B");
    addFile("C");
    FakeListing* d = addFile("D");
    activate(d);
    Select(dlg_->SrcList, {"B", "C"});
    // B and C are appended last-selected first, giving D, C, B.
    dlg_->IncludeBtn->click();
    EXPECT_EQ(Names(dlg_->DstList), (QStringList{"D", "C", "B"}));
    EXPECT_EQ(Names(dlg_->SrcList), QStringList{"A"});
    EXPECT_EQ(SelectedNames(dlg_->SrcList), QStringList{"A"});   // index of B, cut to the last item
    EXPECT_TRUE(SelectedNames(dlg_->DstList).isEmpty());

    Select(dlg_->DstList, {"C"});
    // C goes back to the end of the offered list, and the print list selects what now sits at C's
    // old index, B.
    dlg_->ExcludeBtn->click();
    EXPECT_EQ(Names(dlg_->SrcList), (QStringList{"A", "C"}));
    EXPECT_EQ(Names(dlg_->DstList), (QStringList{"D", "B"}));
    EXPECT_EQ(SelectedNames(dlg_->DstList), QStringList{"B"});

    // Include-all keeps the offered order, so A comes before C.
    dlg_->IncAllBtn->click();
    EXPECT_EQ(Names(dlg_->DstList), (QStringList{"D", "B", "A", "C"}));
    EXPECT_TRUE(Names(dlg_->SrcList).isEmpty());
    EXPECT_EQ(Enabled(*dlg_), "OK < <<");

    // Exclude-all leaves the offered list sorted, not in print order, with nothing selected.
    dlg_->ExAllBtn->click();
    EXPECT_EQ(Names(dlg_->SrcList), (QStringList{"A", "B", "C", "D"}));
    EXPECT_TRUE(Names(dlg_->DstList).isEmpty());
    EXPECT_TRUE(SelectedNames(dlg_->SrcList).isEmpty());
    EXPECT_EQ(Enabled(*dlg_), "> >>");
}

TEST_F(PrintDlgTest, MovesKeepTheirWindows)
{
    FakeListing* a = addFile("C:\\MVX\\A.LST");
    FakeListing* b = addFile("C:\\MVX\\B.LST");
    activate(nullptr);
    Select(dlg_->SrcList, {"B.LST"});
    // Including B before A makes the print order B, A, and printList follows that order rather
    // than the offered one.
    dlg_->IncludeBtnClick();
    Select(dlg_->SrcList, {"A.LST"});
    dlg_->IncludeBtnClick();

    RecordingDevice dev;
    ASSERT_TRUE(dlg_->printList(dev));
    EXPECT_EQ(a->printed, 1);
    EXPECT_EQ(b->printed, 1);
    EXPECT_EQ(dev.bodyTexts(), (std::vector<QString>{"C:\\MVX\\B.LST 1", "C:\\MVX\\A.LST 1"}));
}

TEST_F(PrintDlgTest, EmptiedListSelectsNothing)
{
    addFile("A");
    activate(nullptr);
    dlg_->IncAllBtnClick();
    EXPECT_EQ(dlg_->SrcList->count(), 0);
    // An emptied list has no current row.
    EXPECT_EQ(dlg_->SrcList->currentRow(), -1);
    dlg_->ExcAllBtnClick();
    EXPECT_EQ(dlg_->DstList->count(), 0);
    EXPECT_EQ(dlg_->DstList->currentRow(), -1);
    // Nothing selected to move: nothing moves, the first item gets selected.
    dlg_->IncludeBtnClick();
    EXPECT_TRUE(Names(dlg_->DstList).isEmpty());
    EXPECT_EQ(SelectedNames(dlg_->SrcList), QStringList{"A"});
}

TEST_F(PrintDlgTest, DropsActAsTheMoveButtons)
{
    addFile("A");
    addFile("B");
    dlg_->show();
    activate(nullptr);
    QMimeData mime;
    mime.setText("x");
    // A drag enters, moves over the list and is dropped on it.  Returns
    // whether every step was accepted and the drop left the source alone.
    auto dropOn = [&](QListWidget* list) {
        QWidget* target = list->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent over(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &over);
        QDropEvent drop(QPointF(6, 6), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // A MoveAction result would ask the drag source to remove the items itself; any other
        // action means only the dialog moves them.
        return enter.isAccepted() && over.isAccepted() && drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
    };

    // A drop on the print list acts as include of the offered selection, and a drop on the offered
    // list as exclude.
    Select(dlg_->SrcList, {"B"});
    EXPECT_TRUE(dropOn(dlg_->DstList));
    EXPECT_EQ(Names(dlg_->DstList), QStringList{"B"});
    EXPECT_EQ(Names(dlg_->SrcList), QStringList{"A"});

    Select(dlg_->DstList, {"B"});
    EXPECT_TRUE(dropOn(dlg_->SrcList));
    EXPECT_EQ(Names(dlg_->SrcList), (QStringList{"A", "B"}));
    EXPECT_TRUE(Names(dlg_->DstList).isEmpty());
}

TEST_F(PrintDlgTest, ThreePageListingKeepsItsFontOnEveryPage)
{
    RecordingDevice probe;
    // Arial 10 on the device plus one pixel, the line height the job uses.
    const int lh = QFontMetrics(QFont("Arial", 10), &probe).height() + 1;
    // Body lines run from 600 below each later header to the 6000 bottom margin, about 5400/lh
    // lines a page; five halves of that fill two and a half pages.
    const int lines = 5 * (5400 / lh) / 2;   // two and a half pages
    QFont courier("Courier New", 12);
    courier.setBold(true);
    auto* listing = Add(new FakeListing(*main_, wkListing, "L", lines, courier));
    auto* next = addFile("N", wkOutput);
    activate(listing);
    dlg_->IncAllBtnClick();

    RecordingDevice dev;
    ASSERT_TRUE(dlg_->printList(dev));
    EXPECT_EQ(dev.pages, 3);
    for (int page = 2; page <= 3; ++page) {
        const std::vector<DrawnText> texts = dev.onPage(page);
        // Each later page begins with its header and date, so texts[2] is the first body line.
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[0].text, QString("Page %1").arg(page));
        EXPECT_EQ(texts[0].font.family(), "Arial");
        // The line that broke the page is its first line.
        EXPECT_NEAR(texts[2].top, 600 + lh, 1) << "page " << page;
    }
    // Every listing line once and in order, then the next window's line: nothing is lost or
    // repeated at the breaks.
    std::vector<QString> expected;
    for (int n = 1; n <= lines; ++n)
        expected.push_back(listing->Line(n));
    expected.push_back(next->Line(1));
    EXPECT_EQ(dev.bodyTexts(), expected);
    // Listing lines printed after a break keep the window's bold Courier, although each header is
    // drawn in Arial.
    for (const DrawnText& t : dev.texts)
        if (t.text.startsWith("L ")) {
            EXPECT_EQ(t.font.family(), "Courier New") << t.text.toStdString();
            EXPECT_TRUE(t.font.bold()) << t.text.toStdString();
        }
    // The windows are two line heights apart.
    const DrawnText* last = dev.find(listing->Line(lines));
    const DrawnText* first = dev.find(next->Line(1));
    ASSERT_TRUE(last && first);
    EXPECT_EQ(first->page, 3);
    // The last line's own feed plus two blank lines puts three line heights between the two tops.
    EXPECT_NEAR(first->top - last->top, 3 * lh, 1.5);
}

TEST_F(PrintDlgTest, TwoPlotsPrintOnSeparatePagesAndEndWithAHeaderPage)
{
    // Each plot gets its own page: the first starts at the first-page body top 150+3lh, the second
    // at the top of page 2.
    auto* p1 = Add(new FakePlot(*main_, "Plot 1: A.PLT", 2000));
    auto* p2 = Add(new FakePlot(*main_, "Plot 2: B.PLT", 2000));
    activate(p1);
    dlg_->IncAllBtnClick();
    RecordingDevice dev;
    ASSERT_TRUE(dlg_->printList(dev));
    const int lh = JobLineHeight();
    EXPECT_EQ(p1->startPage, 1);
    EXPECT_EQ(p1->startY, 150 + 3 * lh);
    EXPECT_EQ(p2->startPage, 2);
    EXPECT_EQ(p2->startY, 600 + lh);
    EXPECT_EQ(dev.pages, 3);
    // A break after the last plot leaves page 3 with only its header and date.
    const std::vector<DrawnText> last = dev.onPage(3);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].text, "Page 3");
}

TEST_F(PrintDlgTest, PlotThatDoesNotFitStartsANewPage)
{
    RecordingDevice probe;
    const int lh = QFontMetrics(QFont("Arial", 10), &probe).height() + 1;
    // The listing ends about 1000 pixels above the bottom margin.
    auto* listing = Add(new FakeListing(*main_, wkListing, "L", (5000 - (150 + 3 * lh)) / lh));
    auto* plot = Add(new FakePlot(*main_, "Plot 1: A.PLT", 1500));
    activate(listing);
    dlg_->IncAllBtnClick();
    RecordingDevice dev;
    ASSERT_TRUE(dlg_->printList(dev));
    EXPECT_EQ(plot->startPage, 2);
    EXPECT_EQ(plot->startY, 600 + lh);
    EXPECT_EQ(dev.pages, 3);
    EXPECT_EQ(dev.onPage(2).back().text, "Plot 1: A.PLT");
}

TEST_F(PrintDlgTest, EachKindPrintsByItsOwnOperation)
{
    struct Case {
        int kind;
        bool prints;
    } cases[] = {
        {wkDeckEditor, true}, {wkInputForm, true}, {wkQeldarSource, true}, {wkListing, true},
        {wkTable, true},      {wkOutput, true},    {wkTextEditor, true},   {wkDiagram, true},
        {wkNone, false},      {9999, false},
        {wkPlot, false},   // a plot window without its printed height
    };
    for (const Case& c : cases) {
        // X follows W in the print list, so its start shows how far W moved the position.
        auto* w = addFile("W", c.kind, 1);
        auto* after = addFile("X", wkDeckEditor, 1);
        activate(w);
        Select(dlg_->SrcList, {"X"});
        dlg_->IncludeBtnClick();
        RecordingDevice dev;
        ASSERT_TRUE(dlg_->printList(dev));
        const int lh = JobLineHeight();
        EXPECT_EQ(w->printed, c.prints ? 1 : 0) << c.kind;
        // A printed window is followed by two blank lines.
        EXPECT_EQ(after->startY, 150 + 3 * lh + (c.prints ? 3 * lh : 0)) << c.kind;
        // Removes both windows so the next case offers only its own two.
        delete w->subWindow();
        delete after->subWindow();
    }
}

TEST_F(PrintDlgTest, JobShowsProgressAndHourglassAndRestoresTheCursor)
{
    auto* w = addFile("A");
    activate(w);
    bool hourglass = false;
    QString caption, label;
    w->duringPrint = [&](Printu::TPrintJob&) {
        // Read inside Print, while the job runs; afterwards the cursor must be default again and
        // the progress box gone.
        hourglass = mvx::ui::screenCursor() == mvx::ui::ScreenCursor::HourGlass;
        if (auto* box = dlg_->findChild<TPrintProgress*>()) {
            caption = box->windowTitle();
            label = box->ProgressL->text();
        }
    };
    RecordingDevice dev;
    ASSERT_TRUE(dlg_->printList(dev));
    // Painting has ended by the time printList returns.
    EXPECT_FALSE(dev.paintingActive());
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(caption, "Please wait");
    EXPECT_EQ(label, "Printing in progress... ");
    EXPECT_EQ(mvx::ui::screenCursor(), mvx::ui::ScreenCursor::Default);
    EXPECT_EQ(dlg_->findChild<TPrintProgress*>(), nullptr);
}

TEST_F(PrintDlgTest, PrinterThatDoesNotStartIsReported)
{
    auto* w = addFile("A");
    activate(w);
    // Queues the reply to the error box so showing it does not block the test.
    script::push(script::Answer::message(mrOk));
    RecordingDevice dev;
    dev.failBegin = true;
    EXPECT_FALSE(dlg_->printList(dev));
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "The printer could not be started.");
    EXPECT_EQ(script::shown()[0].msgType, int(mvx::ui::MsgType::Error));
    EXPECT_FALSE(dev.paintingActive());
    EXPECT_EQ(w->printed, 0);
    EXPECT_EQ(mvx::ui::screenCursor(), mvx::ui::ScreenCursor::Default);
    EXPECT_EQ(dlg_->findChild<TPrintProgress*>(), nullptr);
}

TEST_F(PrintDlgTest, OkPrintsOnTheSharedPrinterAndCloses)
{
    TempDir dir;
    const std::string pdf = dir.file("job.pdf");
    // PDF output on the host's printer, so the scripted Save answer below names the file the job
    // writes.
    main_->state().Printer.printer().setOutputFormat(QPrinter::PdfFormat);

    auto* w = addFile("A");
    ActivateChild(w);
    script::push(script::Answer::modal("OK"));
    script::push(script::Answer::file(script::DialogKind::Save, pdf));
    const int result = mvx::ui::execModal(*dlg_);

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(w->printed, 1);
    EXPECT_EQ(readAll(pdf).substr(0, 4), "%PDF");
}

TEST_F(PrintDlgTest, TheNextJobStartsBlackAfterAJobThatEndedInRed)
{
    TempDir dir;
    main_->state().Printer.printer().setOutputFormat(QPrinter::PdfFormat);
    auto* form = addFile("FORM.QLD", wkListing, 3);
    // Leaves red pen and brush on the canvas when the form's job ends.
    form->duringPrint = [](Printu::TPrintJob& job) {
        job.canvas()->setPen(Qt::red);
        job.canvas()->setBrush(Qt::red);
    };
    auto* deck = addFile("DECK.DCK", wkDeckEditor, 3);
    const std::string first = dir.file("FORM.PDF"), second = dir.file("DECK.PDF");
    for (const auto& [window, pdf] : {std::pair{form, first}, std::pair{deck, second}}) {
        ActivateChild(window);
        script::push(script::Answer::modal("OK"));
        script::push(script::Answer::file(script::DialogKind::Save, pdf));
        ASSERT_EQ(mvx::ui::execModal(*dlg_), QDialog::Accepted);
    }
    // The first PDF holds red ink, so the second job's lack of it cannot come from red never being
    // drawn.
    ASSERT_GT(InkIn(PdfPage(first), 0, 1000).red, 0);   // the form's lines were red
    const QImage page = PdfPage(second);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(HeaderInk(page).dark, 0);
    EXPECT_EQ(InkIn(page, 0, page.height()).red, 0);
    // Each job is named in the queue after what it prints.
    EXPECT_EQ(PdfTitle(first), "MVXSHELL - FORM.QLD");
    EXPECT_EQ(PdfTitle(second), "MVXSHELL - DECK.DCK");
}

TEST_F(PrintDlgTest, AJobOfSeveralWindowsIsNamedAfterTheFirstWithTheCount)
{
    TempDir dir;
    main_->state().Printer.printer().setOutputFormat(QPrinter::PdfFormat);
    auto* a = addFile("A.LST");
    addFile("B.LST");
    addFile("C.LST");
    ActivateChild(a);
    const std::string pdf = dir.file("ALL.PDF");
    // The callback includes every window before OK is pressed, so one job covers A, B and C.
    script::push(script::Answer::modal("OK", [](QDialog& d) { static_cast<TPrintDlg&>(d).IncAllBtnClick(); }));
    script::push(script::Answer::file(script::DialogKind::Save, pdf));
    ASSERT_EQ(mvx::ui::execModal(*dlg_), QDialog::Accepted);
    EXPECT_EQ(PdfTitle(pdf), "MVXSHELL - A.LST and 2 more");
}

TEST_F(PrintDlgTest, OkWithAnEmptyPrintListDoesNothing)
{
    auto* w = addFile("A");
    activate(nullptr);
    // With nothing in the print list, OK neither prints nor sets a result.
    dlg_->OKBtnClick();
    EXPECT_EQ(dlg_->result(), 0);
    EXPECT_EQ(w->printed, 0);
}
