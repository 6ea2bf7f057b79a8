// Font metrics of the form's layout measured with Qt's fonts, and picture
// sizes read from the bitmap files: what the form window gives LayoutForm.
#pragma once

#include <QFontMetrics>
#include <utility>
#include <vector>

#include "inputforms/formlayout.h"

class QFont;

namespace mvx::forms {

// The Qt font of a font class (face, size in points, style).
QFont FontOf(const TFontClass& font);

class TQtFormMetrics : public TFormMetrics {
public:
    int textWidth(const TFontClass& font, std::string_view text) override;
    int widestTextWidth(const TFontClass& font, const std::vector<std::string>& texts,
                        std::string_view suffix) override;
    int textHeight(const TFontClass& font) override;
    std::optional<std::pair<int, int>> pictureSize(const std::string& path) override;
    int groupContentTop(const TFontClass& font, bool captioned) override;

private:
    // A form has a handful of fonts and thousands of texts to measure.
    const QFontMetrics& metrics(const TFontClass& font);
    std::vector<std::pair<TFontClass, QFontMetrics>> metrics_;
};

} // namespace mvx::forms
