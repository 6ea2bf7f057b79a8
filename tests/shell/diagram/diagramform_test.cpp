// The diagram window: loading bitmaps and metafiles, its tag, scrolling,
// damaged pictures, and printing at the shared print position.
#include <gtest/gtest.h>

#include <QBuffer>
#include <limits>
#include <unistd.h>
#include <QCoreApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "shell/diagramform.h"
#include "shell/indexdlg.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/printing.h"
#include "tests/platform/ui/wmfwriter.h"
#include "tests/support/shellhost.h"
#include "tests/support/tempdir.h"

namespace script = mvx::ui::script;

namespace {

// Opaque red and white as 32-bit ARGB values, to compare with pixels of images converted to
// Format_RGB32.
constexpr QRgb Red = 0xFFFF0000, White = 0xFFFFFFFF;

// Copies the writer's bytes one for one into a string, so they can be written to a file or cut
// with substr.
std::string Str(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// Builds a whole BMP file in memory with Qt's own BMP writer, every pixel one colour; the result
// is the file's exact bytes.
std::string BmpBytes(QSize size, QColor color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return out.toStdString();
}

// A bitmap file whose pixel offset is `offset` (its own when negative).
std::string WithPixelOffset(std::string bmp, long long offset)
{
    // Bytes 10 to 13 of a BMP file hold the offset of its pixel data, little-endian: 100000
    // (0x000186A0) is written there as A0 86 01 00. A negative offset leaves every byte as the
    // writer made it.
    if (offset >= 0)
        for (int i = 0; i < 4; ++i)
            bmp[10 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    return bmp;
}

// An 8-bit run-length-encoded bitmap of 4 x 2 pixels, all of colour 1
// (red); `complete` ends it with the end-of-bitmap mark.
std::string RleBmp(bool complete)
{
    // Without `complete` the pixel stream stops right after its last run, which the
    // damaged-picture test expects to be refused.
    std::string pixels = std::string("\x04\x01\x00\x00\x04\x01", 6) + (complete ? std::string("\x00\x01", 2) : "");
    // Encodes v as n little-endian bytes, the byte order of every BMP header field.
    const auto le = [](std::uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The pixels follow the 14-byte file header, the 40-byte info header and a palette of 256
    // four-byte entries: 14 + 40 + 1024 = 1078.
    const std::uint32_t at = 14 + 40 + 256 * 4;
    // File header: the "BM" mark, the total size (1078 plus the pixel stream), two reserved zero
    // words as one 4-byte zero, then the pixel offset.
    std::string f = "BM" + le(at + static_cast<std::uint32_t>(pixels.size()), 4) + le(0, 4) + le(at, 4);
    // Info header: its own size 40, width 4, height 2, one plane, 8 bits per pixel, compression 1
    // (8-bit run-length), the stream's size, zero resolutions, 256 colours used and 0 important.
    f += le(40, 4) + le(4, 4) + le(2, 4) + le(1, 2) + le(8, 2) + le(1, 4) +
         le(static_cast<std::uint32_t>(pixels.size()), 4) + le(0, 4) + le(0, 4) + le(256, 4) + le(0, 4);
    // Palette entry 0 is zero and entry 1 is 0x00FF0000, which in the BMP's
    // blue-green-red-reserved byte order is red; the other 254 entries are zero.
    f += le(0, 4) + le(0x00FF0000, 4) + std::string(254 * 4, '\0');
    return f + pixels;
}

// A red rectangle over the whole window of a placeable metafile.
std::string WmfBytes(int right, int bottom, int inch)
{
    // The placeable header scales right x bottom units at `inch` units per inch, so the picture's
    // screen size depends on both; the brush is selected as object 0 and the pen as object 1
    // before the rectangle is drawn.
    return Str(WmfWriter()
                   .placeable(0, 0, right, bottom, inch)
                   .windowExt(right, bottom)
                   .brush(kRed)
                   .select(0)
                   .nullPen()
                   .select(1)
                   .rectangle(0, 0, right, bottom)
                   .bytes());
}

QImage Grab(QWidget* w)
{
    // Converted to Format_RGB32 so pixel() gives values comparable with Red, White and the other
    // constants, whatever format the grab came in.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The outermost pixels of the image are all of one colour.
void ExpectFrame(const QImage& img, QRgb color)
{
    // Counts frame pixels of another colour along the top and bottom rows and the left and right
    // columns; corners are checked twice, which only adds to the count when they are wrong.
    int off = 0;
    for (int x = 0; x < img.width(); ++x)
        off += (img.pixel(x, 0) != color) + (img.pixel(x, img.height() - 1) != color);
    for (int y = 0; y < img.height(); ++y)
        off += (img.pixel(0, y) != color) + (img.pixel(img.width() - 1, y) != color);
    EXPECT_EQ(off, 0) << "pixels of the frame missing";
}

// A 600 dpi page of 5100 x 6600 pixels (PrinterPPI 600) that records where
// images and paths land, in page pixels.
class PrintRecorder : public QPdfWriter {
public:
    // One draw call as the engine saw it: the page it fell on (the value of pages at that moment),
    // its bounds mapped through the painter's transform into page pixels, and whether it was an
    // image or pixmap rather than a path.
    struct Drawn {
        int page;
        QRectF rect;
        bool image;
    };
    std::vector<Drawn> drawn;
    // Starts at 1 and goes up on each newPage, so the entries in drawn carry 1-based page numbers.
    int pages = 1;

    // The PDF output goes to an in-memory buffer; resolution 600 matches the metric below.
    PrintRecorder() : QPdfWriter(&sink_), engine_(*this) { setResolution(600); }
    // Only counts the page, so a test can see whether and when printing started a new one.
    bool newPage() override
    {
        ++pages;
        return true;
    }
    // Handing out the recording engine makes every QPainter on this device draw through it;
    // engine_ is mutable because this override is const.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric id) const override
    {
        // 5100 x 6600 pixels at 600 dpi make an 8.5 x 11 inch page; every other metric comes from
        // QPdfWriter.
        switch (id) {
        case PdmWidth: return 5100;
        case PdmHeight: return 6600;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 600;
        default: return QPdfWriter::metric(id);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claims every paint feature, so QPainter passes images, pixmaps and paths to this engine
        // as whole calls.
        explicit Engine(PrintRecorder& dev) : QPaintEngine(AllFeatures), dev_(dev) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Only the transform is kept: it is what maps each drawn rectangle into page pixels.
        void updateState(const QPaintEngineState& s) override
        {
            if (s.state() & DirtyTransform)
                transform_ = s.transform();
        }
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
        {
            dev_.drawn.push_back({dev_.pages, transform_.mapRect(r), true});
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
        {
            dev_.drawn.push_back({dev_.pages, transform_.mapRect(r), true});
        }
        void drawPath(const QPainterPath& path) override
        {
            dev_.drawn.push_back({dev_.pages, transform_.map(path).boundingRect(), false});
        }
        // Polygons and text are dropped, so drawn holds only images, pixmaps and paths.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        Type type() const override { return User; }

    private:
        PrintRecorder& dev_;
        QTransform transform_;
    };

    QBuffer sink_;
    mutable Engine engine_;
};

// Each test gets a shell host for its windows and a temporary folder for its files.
class DiagramFormTest : public ::testing::Test {
protected:
    TTestShellHost host_;
    TempDir dir_;
};

} // namespace

TEST_F(DiagramFormTest, OpensBitmapsAndMetafilesAtTheirSize)
{
    // The expected sizes are pixel counts worked out for 96 dpi, so they hold only on such a
    // screen.
    ASSERT_EQ(ScreenPPI(), 96.0) << "the sizes below assume a 96 dpi screen";
    struct Case {
        const char* file;
        std::string bytes;
        QSize size;
    };
    // Metafile sizes follow from the placeable header: 1440 x 960 units at 1440 per inch is 1 x
    // 2/3 inch, 96 x 64 pixels at 96 dpi; 300 x 200 at 96 per inch stays 300 x 200. The run-length
    // bitmap shows at its 4 x 2.
    const std::vector<Case> cases = {
        {"deck.bmp", BmpBytes({40, 30}, Qt::red), {40, 30}},
        {"deck.wmf", WmfBytes(1440, 960, 1440), {96, 64}},
        {"runs.bmp", RleBmp(true), {4, 2}},
        {"other.wmf", WmfBytes(300, 200, 96), {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir_.write(c.file, c.bytes);
        // A fresh window for each case, so no picture carries over.
        TDiagramForm form(host_);
        // The system names its files in upper case.
        ASSERT_TRUE(form.LoadFromFile(UpperStr(dir_.file(c.file))));
        EXPECT_EQ(form.pictureSize(), c.size);
        // The picture's size and the Image widget's size agree, so the picture is shown unscaled.
        EXPECT_EQ(form.Image->size(), c.size);
        // The stored name is the path exactly as given, upper case included.
        EXPECT_EQ(form.FileName(), UpperStr(dir_.file(c.file)));
        const QImage shown = Grab(form.Image);
        // The middle pixel and the bottom-right one are both red: the picture fills the widget to
        // its last row and column.
        EXPECT_EQ(shown.pixel(c.size.width() / 2, c.size.height() / 2), Red);
        EXPECT_EQ(shown.pixel(c.size.width() - 1, c.size.height() - 1), Red);
    }
}

TEST_F(DiagramFormTest, TaggedFromCreationAndOnEveryActivation)
{
    TTestShellHost main;
    auto* form = new TDiagramForm(main);
    // The tag is 8000 from construction, before the window joins the host, and activation leaves
    // it at 8000.
    EXPECT_EQ(form->Tag(), 8000);
    main.addChild(form);
    form->Activated();
    EXPECT_EQ(form->Tag(), 8000);
    EXPECT_EQ(main.activeChild(), form);
}

TEST_F(DiagramFormTest, LargePicturesScroll)
{
    struct Case {
        QSize picture;
        bool scrolls;
    };
    for (const Case& c : {Case{{400, 300}, true}, Case{{50, 40}, false}}) {
        dir_.write("deck.bmp", BmpBytes(c.picture, Qt::red));
        TDiagramForm form(host_);
        // A 200 x 150 window: a 400 x 300 picture overflows it both ways, a 50 x 40 one fits.
        form.resize(200, 150);
        form.show();
        ASSERT_TRUE(form.LoadFromFile(dir_.file("deck.bmp")));
        // Lets the layout run so the scroll area works out its ranges.
        QCoreApplication::processEvents();
        EXPECT_EQ(form.ScrollBox->horizontalScrollBar()->maximum() > 0, c.scrolls) << c.picture.width();
        EXPECT_EQ(form.ScrollBox->verticalScrollBar()->maximum() > 0, c.scrolls) << c.picture.width();
        if (c.scrolls) {
            // Scrolled fully right, the picture sits left of the viewport's origin.
            form.ScrollBox->horizontalScrollBar()->setValue(form.ScrollBox->horizontalScrollBar()->maximum());
            EXPECT_LT(form.Image->pos().x(), 0);
        }
    }
}

TEST_F(DiagramFormTest, DamagedPicturesGiveAMessageAndAnEmptyWindow)
{
    // Dropping the last 4 bytes leaves the records running past the end of the file.
    Bytes cutWmf = WmfWriter().windowExt(10, 10).rectangle(0, 0, 5, 5).eof(false).bytes();
    cutWmf.resize(cutWmf.size() - 4);
    struct Case {
        const char* file;
        std::string bytes;   // empty: no such file
        const char* reason;
    };
    // Each damaged input must give its reason after the common prefix of the message.
    const std::vector<Case> cases = {
        {"cut.wmf", Str(cutWmf), "runs past the end of the file"},
        {"nosize.wmf", Str(WmfWriter().rectangle(0, 0, 5, 5).bytes()), "gives no picture size"},
        {"text.wmf", "not a metafile at all", "not a Windows metafile"},
        {"cut.bmp", BmpBytes({20, 20}, Qt::red).substr(0, 40), "its header of 40 bytes does not fit the file"},
        {"notbmp.bmp", "GIF89a and more bytes than a header", "does not begin with the mark of a bitmap"},
        // Qt's reader would show these partly black.
        {"offset.bmp", WithPixelOffset(BmpBytes({20, 20}, Qt::red), 100000),
         "its pixels would start at byte 100000, past the end of the file"},
        {"short.bmp", BmpBytes({20, 20}, Qt::red).substr(0, BmpBytes({20, 20}, Qt::red).size() - 100),
         "its pixels are cut short ("},
        {"runs.bmp", RleBmp(false), "end before the end-of-bitmap mark"},
        {"missing.bmp", "", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.bytes.empty())
            dir_.write(c.file, c.bytes);
        // Only the dialogs shown during this load are counted, so earlier cases' messages do not
        // matter.
        const std::size_t before = script::shown().size();
        // The answer for the error box the failed load shows.
        script::push(script::Answer::message(mrOk));
        TDiagramForm form(host_);
        EXPECT_FALSE(form.LoadFromFile(dir_.file(c.file)));
        ASSERT_EQ(script::shown().size(), before + 1);
        const script::Shown& msg = script::shown().back();
        EXPECT_EQ(msg.msgType, int(mvx::ui::MsgType::Error));
        // rfind at position 0 can only match at the start: the message begins with the path and "
        // cannot be shown: ".
        EXPECT_EQ(msg.text.rfind(dir_.file(c.file) + " cannot be shown: ", 0), 0u) << msg.text;
        EXPECT_NE(msg.text.find(c.reason), std::string::npos) << msg.text;
        // After a failed load the window holds no picture, yet it still paints at a normal size
        // and can be printed.
        EXPECT_TRUE(form.pictureSize().isEmpty());
        form.resize(100, 100);
        EXPECT_FALSE(Grab(&form).isNull());
        // Printing an empty window draws nothing and keeps the position.
        PrintRecorder device;
        auto job = std::make_unique<Printu::TPrintJob>(device);
        ASSERT_TRUE(job->started());
        // The position before printing, which an empty window must leave as it was.
        const int y = job->state().CurrentY;
        form.Print(*job);
        EXPECT_EQ(job->state().CurrentY, y);
        EXPECT_TRUE(device.drawn.empty());
        // Ends the job while its device is still alive.
        job.reset();
    }
}

TEST(DiagramPrintRect, ScalesByPrinterOverScreenPixelsPerInch)
{
    struct Case {
        QSize size;
        int printerPpi;
        double screenPpi;
        QRect rect;
    };
    // 400 x 300 scaled by 600/96 gives 2500 x 1875; 3 x 1 by 48/96 gives 1.5 x 0.5; 100 x 100 by
    // 300/120 gives 250 x 250. The left and top, 300 and 1000, pass through unchanged.
    const std::vector<Case> cases = {
        {{400, 300}, 600, 96, {300, 1000, 2500, 1875}},
        {{3, 1}, 48, 96, {300, 1000, 2, 0}},   // 1.5 and 0.5 round to even
        {{100, 100}, 300, 120, {300, 1000, 250, 250}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiagramPrintRect(c.size, c.printerPpi, c.screenPpi, 300, 1000), c.rect) << c.size.width();
}

TEST_F(DiagramFormTest, PrintsAtThePrintPositionScaledToThePrinter)
{
    ASSERT_EQ(ScreenPPI(), 96.0) << "the sizes below assume a 96 dpi screen";
    struct Case {
        const char* file;
        std::string bytes;
        bool image;   // drawn as one image, else as metafile records
    };
    const std::vector<Case> cases = {
        {"deck.bmp", BmpBytes({400, 300}, Qt::red), true},
        {"deck.wmf", WmfBytes(400, 300, 96), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir_.write(c.file, c.bytes);
        TDiagramForm form(host_);
        ASSERT_TRUE(form.LoadFromFile(dir_.file(c.file)));
        PrintRecorder device;
        auto job = std::make_unique<Printu::TPrintJob>(device);
        ASSERT_TRUE(job->started());
        // At 600 printer pixels per inch, 400 x 300 screen pixels become 2500 x 1875.
        ASSERT_EQ(job->state().PrinterPPI, 600);
        const int top = job->state().CurrentY;
        // Drops anything starting the job drew, so only the picture's draw call is left.
        device.drawn.clear();
        form.Print(*job);
        // Exactly one draw call: a bitmap as one image, the metafile as its one rectangle path,
        // both at the left margin and the print position.
        ASSERT_EQ(device.drawn.size(), 1u);
        EXPECT_EQ(device.drawn[0].image, c.image);
        EXPECT_EQ(device.drawn[0].rect, QRectF(job->state().LeftMargin, top, 2500, 1875));
        // The position moves down by the printed height.
        EXPECT_EQ(job->state().CurrentY, top + 1875);
        EXPECT_EQ(device.pages, 1);
        job.reset();
    }
}

TEST_F(DiagramFormTest, PictureTallerThanTheRestOfThePageStartsTheNextOnANewPage)
{
    dir_.write("deck.bmp", BmpBytes({400, 300}, Qt::red));
    TDiagramForm form(host_);
    ASSERT_TRUE(form.LoadFromFile(dir_.file("deck.bmp")));
    PrintRecorder device;
    auto job = std::make_unique<Printu::TPrintJob>(device);
    ASSERT_TRUE(job->started());
    // 5000 plus the picture's 1875 passes the bottom margin.
    job->state().CurrentY = 5000; // the bottom margin is at 6000
    device.drawn.clear();
    form.Print(*job);
    ASSERT_EQ(device.drawn.size(), 1u);
    // The picture that does not fit still goes on page 1 at the current position; the new page is
    // started after it.
    EXPECT_EQ(device.drawn[0].page, 1);
    EXPECT_EQ(device.drawn[0].rect.top(), 5000);
    EXPECT_EQ(device.pages, 2);
    form.Print(*job);
    ASSERT_EQ(device.drawn.size(), 2u);
    // The next picture lands on page 2, above where the first began.
    EXPECT_EQ(device.drawn[1].page, 2);
    EXPECT_LT(device.drawn[1].rect.top(), 5000);
    job.reset();
}

TEST_F(DiagramFormTest, PrintInAJobThatDidNotStartDoesNothing)
{
    dir_.write("deck.bmp", BmpBytes({40, 30}, Qt::red));
    TDiagramForm form(host_);
    ASSERT_TRUE(form.LoadFromFile(dir_.file("deck.bmp")));
    PrintRecorder device;
    // A painter already active on the device keeps the job from beginning.
    QPainter other(&device);   // the device is taken: the job cannot start
    Printu::TPrintJob job(device);
    ASSERT_FALSE(job.started());
    // A position Print must leave untouched when the job never started.
    job.state().CurrentY = 123;
    form.Print(job);
    EXPECT_EQ(job.state().CurrentY, 123);
    EXPECT_TRUE(device.drawn.empty());
}

// A metafile of a 100 x 77 green bitmap inside a black frame around the
// whole picture, as the diagram window shows it in the shell: every row of
// the bitmap and every side of the frame, on the screen as on paper.
TEST_F(DiagramFormTest, AMetafilesBitmapAndFrameShowWholeInTheShell)
{
    using Grid = std::vector<std::vector<std::uint32_t>>;
    constexpr QRgb Green = 0xFF00FF00, Black = 0xFF000000;
    // A 24-bit bitmap of 77 rows of 100 green pixels.
    const Bytes dib = MakeDib(24, Grid(77, std::vector<std::uint32_t>(100, kGreen)));
    // The pen is black; the bitmap is stretched over columns 30 to 129 and rows 20 to 96, as the
    // loop below checks; then the rectangle over the whole 200 x 120 window is drawn last, so its
    // outline lies on top.
    dir_.write("DECK.WMF", Str(WmfWriter()
                                   .placeable(0, 0, 200, 120, 96)
                                   .windowExt(200, 120)
                                   .pen(kBlack)
                                   .select(0)
                                   .brush(kBlack, 1)
                                   .select(1)
                                   .raw(mvx::ui::wmf::StretchDib, StretchDibParams(0, 0, 100, 77, 30, 20, 100, 77) + dib)
                                   .rectangle(0, 0, 200, 120)
                                   .bytes()));
    TTestShellHost main;
    main.resize(700, 500);
    main.show();
    auto* opened = new TDiagramForm(main);
    // Loaded under the upper-case name before the form joins the host.
    ASSERT_TRUE(opened->LoadFromFile(UpperStr(dir_.file("DECK.WMF"))));
    // The subwindow is made 400 x 300, larger than the 200 x 120 picture.
    main.addChild(opened)->resize(400, 300);
    QCoreApplication::processEvents();
    // The form is fetched back through the host's children, so the checks are on the window the
    // host shows.
    auto* form = qobject_cast<TDiagramForm*>(main.mdiChildren().value(0));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->pictureSize(), QSize(200, 120));

    // The window drawn as the screen draws it: the whole frame at once, the
    // picture deep inside it.
    const QImage frame = Grab(&main);
    // The picture's top-left in the host's coordinates, to cut the picture out of a grab of the
    // whole host.
    const QPoint at = form->Image->mapTo(&main, QPoint(0, 0));
    const QImage shown = frame.copy(QRect(at, QSize(200, 120)));
    int greenRows = 0;
    // Rows 20 to 96 are the bitmap's 77 rows; a row counts only if its first column, 30, and its
    // last, 129, are both green.
    for (int y = 20; y < 97; ++y)
        greenRows += shown.pixel(30, y) == Green && shown.pixel(129, y) == Green ? 1 : 0;
    EXPECT_EQ(greenRows, 77);
    ExpectFrame(shown, Black);

    // Paper: the same picture played onto an image of its size.
    QImage paper(200, 120, QImage::Format_RGB32);
    // White paper, so only what the picture draws differs from it.
    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        // Plays the picture onto the image as printing does.
        form->Image->Picture().draw(p, QRectF(0, 0, 200, 120));
    }
    // What the picture draws (the rest is the window's background).
    int differing = 0, inked = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (paper.pixel(x, y) != White) {
                ++inked;
                differing += shown.pixel(x, y) != paper.pixel(x, y) ? 1 : 0;
            }
    // The bitmap's 7700 pixels plus a one-pixel frame: 200 on each of the top and bottom rows and
    // 118 on each side, whose corners are already in those rows. Nothing else is inked, so the
    // rectangle's inside is not painted.
    EXPECT_EQ(inked, 100 * 77 + 2 * 200 + 2 * 118);
    // Every inked pixel matches the screen exactly.
    EXPECT_EQ(differing, 0);
    // Deletes each child's subwindow before the host is destroyed.
    for (TMdiChild* c : main.mdiChildren())
        delete c->subWindow();
}

// A bitmap is read up to the end of its pixels, however large its file:
// a 1 x 1 bitmap (plain and run-length encoded) at the head of a sparse
// terabyte shows at once, in the diagram and in an index's preview, and
// Save as copies the bitmap itself.
TEST_F(DiagramFormTest, ABitmapIsReadUpToItsPixelsOnly)
{
    const struct {
        const char* name;
        std::string bytes;
        QSize size;
    } cases[] = {
        {"ONE.BMP", BmpBytes(QSize(1, 1), Qt::red), QSize(1, 1)},
        {"RLE.BMP", RleBmp(true), QSize(4, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // write returns the file's full path.
        const std::string file = dir_.write(c.name, c.bytes);
        // Extends the file to 2^40 bytes (1 TiB) with a hole after the bitmap; only the bitmap's
        // own bytes are real data.
        ASSERT_EQ(truncate(file.c_str(), off_t(1) << 40), 0);
        // The extent the headers give may pass the bitmap's own bytes by at most 16, allowing for
        // run lengths at their longest encoding.
        EXPECT_LE(BitmapExtent(c.bytes), c.bytes.size() + 16); // run lengths: their longest encoding
        TDiagramPicture picture;
        std::string error;
        // Read directly at a 96 dpi screen resolution; error holds the reason on failure.
        ASSERT_TRUE(LoadDiagramPicture(file, 96, picture, error)) << error;
        EXPECT_EQ(picture.size, c.size);
        // The index preview reads the same bitmap at the same size.
        EXPECT_EQ(IndexPreview(file).size(), c.size);
        const auto bytes = ReadPictureBytes(file);
        ASSERT_TRUE(bytes);
        // The saved bytes begin with the bitmap itself and stop within 16 bytes of its end, not at
        // the file's terabyte.
        EXPECT_EQ(bytes->substr(0, c.bytes.size()), c.bytes);
        EXPECT_LE(bytes->size(), c.bytes.size() + 16);
    }
    // Headers that say nothing of their extent leave the file to the checks.
    EXPECT_EQ(BitmapExtent("XY"), std::numeric_limits<std::uint64_t>::max());
}
