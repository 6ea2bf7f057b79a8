// The printer canvas of a form on a QPainter: what the print dialog's job
// (or a test's PDF writer) draws the form with.
#pragma once

#include <functional>

#include "inputforms/formprint.h"

class QPainter;

namespace mvx::forms {

class TPainterPrintCanvas : public TPrintCanvas {
public:
    // `newLine` and `currentY` stand for the shared print position
    // (PrintNewLine and CurrentY of the print service).
    TPainterPrintCanvas(QPainter& painter, std::function<void(int)> newLine, std::function<int()> currentY);

    int textWidth(const TFontClass& font, std::string_view text) override;
    int textHeight(const TFontClass& font) override;
    void Text(int x, int y, const TFontClass& font, std::string_view text) override;
    void frame(const TRect& r) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void circle(int x, int y, int r, bool filled) override;
    void Picture(const TFormElement& e, const TRect& r) override;
    void newLine(int h) override;
    int CurrentY() override;

private:
    QPainter& p_;
    std::function<void(int)> newLine_;
    std::function<int()> currentY_;
};

} // namespace mvx::forms
