// Font metrics with round numbers, so tests can pin positions: every
// character is size - 3 pixels wide (one more in bold), text is size + 6
// pixels high.  Arial 10: 7 wide, 16 high; the line height is 18.
#pragma once

#include <map>

#include "inputforms/formlayout.h"

class FixedMetrics : public mvx::forms::TFormMetrics {
public:
    std::map<std::string, std::pair<int, int>> pictures;
    // Where a captioned group's inside begins; 0: at the top.
    int captionedContentTop = 0;

    int textWidth(const mvx::forms::TFontClass& font, std::string_view text) override
    {
        const int per = font.Size - 3 + ((font.Style & mvx::forms::fsBold) ? 1 : 0);
        return static_cast<int>(text.size()) * per;
    }
    int textHeight(const mvx::forms::TFontClass& font) override { return font.Size + 6; }
    std::optional<std::pair<int, int>> pictureSize(const std::string& path) override
    {
        auto it = pictures.find(path);
        return it == pictures.end() ? std::nullopt : std::optional<std::pair<int, int>>(it->second);
    }
    int groupContentTop(const mvx::forms::TFontClass&, bool captioned) override
    {
        return captioned ? captionedContentTop : 0;
    }
};
