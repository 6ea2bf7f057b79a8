// A paged device that records what a print job draws: every text with its
// page, position and font, and every page break.  Sizes are fixed so that
// page arithmetic is exact; begin can be made to fail like a printer that
// does not start.
#pragma once

#include <QBuffer>
#include <QFont>
#include <QPdfWriter>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

struct DrawnText {
    int page = 1;          // 1-based
    QString text;
    QPointF baseline;
    QFont font;
    double top = 0;        // top of the text: baseline less the font's ascent
    double right = 0;      // end of the text: x plus its advance
};

class RecordingDevice : public QPdfWriter {
public:
    // Letter-like portrait page of 5100 x 6600 pixels at 600 dpi: PrinterPPI
    // and PageMargin 600, LeftMargin 300, bottom margin at 6000.
    RecordingDevice(int width = 5100, int height = 6600);
    ~RecordingDevice() override;

    bool failBegin = false;
    int pages = 1;
    std::vector<DrawnText> texts;

    std::vector<DrawnText> onPage(int page) const;
    // The texts in drawing order, without the page headers' lines.
    std::vector<QString> bodyTexts() const;
    const DrawnText* find(const QString& text) const;

    bool newPage() override;
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric id) const override;

private:
    class Engine;
    QBuffer sink_;
    std::unique_ptr<Engine> engine_;
    int width_, height_;
};
