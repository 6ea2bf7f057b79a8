// What printing a form draws, apart from any printer: each shown element a
// line of its label, its value in a frame and its unit; group captions
// underlined; check-box and radio items with their marks; pictures scaled
// and centred.  The shell's print service stands behind the canvas.
#pragma once

#include <string_view>

#include "inputforms/formmodel.h"

namespace mvx::forms {

// The printer's canvas and the shared print position.  Coordinates are
// printer pixels; a text is drawn with its top-left corner at (x, y).
class TPrintCanvas {
public:
    virtual ~TPrintCanvas() = default;
    virtual int textWidth(const TFontClass& font, std::string_view text) = 0;
    // Height of "gh" in `font`.
    virtual int textHeight(const TFontClass& font) = 0;
    virtual void Text(int x, int y, const TFontClass& font, std::string_view text) = 0;
    // A black one-pixel frame.
    virtual void frame(const TRect& r) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // The circle of radius r around (x, y): a black outline, or filled black.
    virtual void circle(int x, int y, int r, bool filled) = 0;
    // A picture element stretched into r (its bitmap, or its quoted text).
    virtual void Picture(const TFormElement& e, const TRect& r) = 0;
    // The print position: PrintNewLine and CurrentY.
    virtual void newLine(int h) = 0;
    virtual int CurrentY() = 0;
};

struct TPrintPage {
    int LeftMargin = 0;
    int LineHeight = 0;    // PrintLineHeight
    int pageWidth = 0;
    double Scale = 1;      // printer pixels per screen pixel
};

void PrintForm(const TFormDocument& doc, TPrintCanvas& canvas, const TPrintPage& page);

} // namespace mvx::forms
