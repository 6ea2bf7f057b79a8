/*
 * Records what a print job draws instead of producing output. RecordingDevice is a QPdfWriter
 * whose paint engine ignores pixmaps and polygons and stores each text item with the current page
 * number, its baseline, its font, and the top and right edge computed from font metrics. newPage
 * only counts pages. metric reports the fixed size given to the constructor at 600 dpi, so the
 * page arithmetic in tests is exact. The engine refers back to the device that owns it, and the
 * helpers filter the recorded texts by page, by distance from the page top, or by exact text.
 */
#include "tests/shell/printing/recorder.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include "shell/printing.h"

class RecordingDevice::Engine : public QPaintEngine {
public:
    explicit Engine(RecordingDevice& dev) : QPaintEngine(AllFeatures), dev_(dev) {}
    // A true failBegin makes QPainter::begin on this device fail.
    bool begin(QPaintDevice*) override { return !dev_.failBegin; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        DrawnText t;
        // The page is read at drawing time, so text drawn after a newPage carries the next number.
        t.page = dev_.pages;
        t.text = item.text();
        t.baseline = p;
        t.font = item.font();
        // Metrics taken against the device use its 600 dpi; a baseline at y 100 with a 40-pixel
        // ascent gives a top of 60.
        const QFontMetricsF fm(t.font, &dev_);
        t.top = p.y() - fm.ascent();
        t.right = p.x() + fm.horizontalAdvance(t.text);
        dev_.texts.push_back(t);
    }
    Type type() const override { return User; }

private:
    RecordingDevice& dev_;
};

RecordingDevice::RecordingDevice(int width, int height)
    : QPdfWriter(&sink_), engine_(std::make_unique<Engine>(*this)), width_(width), height_(height)
{
    setResolution(600);
    if (width > height)
        setPageOrientation(QPageLayout::Landscape);
}

RecordingDevice::~RecordingDevice() = default;

bool RecordingDevice::newPage()
{
    // Only counts the page: nothing is added to the writer's output, and the job always goes on.
    ++pages;
    return true;
}

QPaintEngine* RecordingDevice::paintEngine() const
{
    return engine_.get();
}

int RecordingDevice::metric(PaintDeviceMetric id) const
{
    switch (id) {
    case PdmWidth: return width_;
    case PdmHeight: return height_;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    // Every resolution metric is a fixed 600; width and height come from the constructor and any
    // other metric from QPdfWriter.
    case PdmPhysicalDpiY: return 600;
    default: return QPdfWriter::metric(id);
    }
}

std::vector<DrawnText> RecordingDevice::onPage(int page) const
{
    std::vector<DrawnText> out;
    for (const DrawnText& t : texts)
        if (t.page == page)
            out.push_back(t);
    return out;
}

std::vector<QString> RecordingDevice::bodyTexts() const
{
    // Header lines sit a quarter margin from the top, above any body line.
    std::vector<QString> out;
    for (const DrawnText& t : texts)
        if (t.top > 600 / 4 + 50)
            out.push_back(t.text);
    return out;
}

const DrawnText* RecordingDevice::find(const QString& text) const
{
    // Only the first match is returned; the pointer goes into texts and is invalid once texts
    // grows.
    for (const DrawnText& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}
