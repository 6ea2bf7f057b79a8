// Where every control of a form goes: the next-row rules, the stacking of
// elements in groups and the sizes of labels, fields and pictures, from
// the fonts' real metrics, which the caller provides.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inputforms/formmodel.h"

namespace mvx::forms {

class TFormMetrics {
public:
    virtual ~TFormMetrics() = default;
    // Width in pixels of `text` drawn in `font`.
    virtual int textWidth(const TFontClass& font, std::string_view text) = 0;
    // The widest of `texts`, each followed by `suffix`, drawn in `font`; 0
    // for none.  Each is measured here.
    virtual int widestTextWidth(const TFontClass& font, const std::vector<std::string>& texts,
                                std::string_view suffix);
    // Height in pixels of "gh" in `font`.
    virtual int textHeight(const TFontClass& font) = 0;
    // Width and height of a bitmap file; none when it cannot be read.
    virtual std::optional<std::pair<int, int>> pictureSize(const std::string& path) = 0;
    // The top of a group box's inside, below its caption and frame line,
    // in a box of that font with or without a caption.
    virtual int groupContentTop(const TFontClass& font, bool captioned) = 0;
};

// Fixed sizes of the controls the layout does not measure.
inline constexpr int LinkButtonSize = 25;
inline constexpr int LinkButtonSpace = 30;  // the width a link button reserves
inline constexpr int ItemHeight = 17;
inline constexpr int EmptyGroupHeight = 24;
// What a field adds to its text's width: its one-pixel frame, the edit's
// own margins and the cursor.
inline constexpr int FieldFrameWidth = 8;
// The least room between a label's text and its automatically placed field.
inline constexpr int LabelGap = 4;
// The font a quoted picture text is drawn in (blue italic).
inline const TFontClass PictureTextFont{"Arial", 10, fsItalic, {0, 0, 255}, alLeft};

// The character height of a font in pixels at 96 pixels per inch.
int FontPixelHeight(const TFontClass& font);

// Lays out a document just read: every element's label, units label,
// control, link button and group box, in file order.  `unitSystem` 1 shows
// the primary units, any other value the secondary.
void LayoutForm(TFormDocument& doc, TFormMetrics& metrics, int unitSystem);

// The client width the window takes, or none when it keeps its own.
std::optional<int> FormClientWidth(const TFormDocument& doc);

} // namespace mvx::forms
