#include "inputforms/formmetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImageReader>

#include "platform/core/codepage.h"
#include "platform/ui/dialogs.h"

namespace mvx::forms {

QFont FontOf(const TFontClass& font)
{
    QFont f(QString::fromStdString(cp1252ToUtf8(font.Name)));
    f.setPointSize(font.Size > 0 ? font.Size : 10);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    return f;
}

const QFontMetrics& TQtFormMetrics::metrics(const TFontClass& font)
{
    for (const auto& [f, m] : metrics_)
        if (f == font)
            return m;
    metrics_.emplace_back(font, QFontMetrics(FontOf(font)));
    return metrics_.back().second;
}

int TQtFormMetrics::textWidth(const TFontClass& font, std::string_view text)
{
    return metrics(font).horizontalAdvance(QString::fromStdString(cp1252ToUtf8(text)));
}

int TQtFormMetrics::textHeight(const TFontClass& font)
{
    return metrics(font).height();
}

std::optional<std::pair<int, int>> TQtFormMetrics::pictureSize(const std::string& path)
{
    // The size of the picture as it is read, not as its header claims: the
    // window shows what the reader decodes, and a header may say anything.
    const QSize size = QImageReader(mvx::ui::nameToQt(path)).read().size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return std::pair{size.width(), size.height()};
}

int TQtFormMetrics::groupContentTop(const TFontClass& font, bool captioned)
{
    // The style decides where its caption and frame line go.
    QGroupBox box(captioned ? QStringLiteral("Xg") : QString());
    box.setFont(FontOf(font));
    box.resize(200, 100);
    box.ensurePolished();
    return box.contentsRect().top();
}

} // namespace mvx::forms
