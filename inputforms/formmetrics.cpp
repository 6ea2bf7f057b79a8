#include "inputforms/formmetrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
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

int TQtFormMetrics::widestTextWidth(const TFontClass& font, const std::vector<std::string>& texts,
                                    std::string_view suffix)
{
    // A list file of a million rows is not shaped a million times.  Each
    // text is estimated from its characters' advances and the kerning of
    // each pair of them (its bytes are Windows-1252: 256 advances, and the
    // pairs met, each measured once), and only the widest estimates are
    // measured whole, for as long as one of them, with the largest
    // underestimate seen so far, could still beat the widest found.
    constexpr std::size_t kMeasured = 1024;
    if (texts.size() <= kMeasured)
        return TFormMetrics::widestTextWidth(font, texts, suffix);
    const QFontMetricsF exact(FontOf(font));
    const auto qtText = [](std::initializer_list<char> bytes) {
        return QString::fromStdString(cp1252ToUtf8(std::string_view(std::data(bytes), bytes.size())));
    };
    std::array<double, 256> advance{};
    for (std::size_t b = 0; b < advance.size(); ++b)
        advance[b] = exact.horizontalAdvance(qtText({static_cast<char>(b)}));
    std::vector<double> kerning(256 * 256, std::numeric_limits<double>::quiet_NaN());
    const auto kern = [&](unsigned char a, unsigned char b) {
        double& k = kerning[a * 256u + b];
        if (std::isnan(k))
            k = exact.horizontalAdvance(qtText({static_cast<char>(a), static_cast<char>(b)})) - advance[a] - advance[b];
        return k;
    };
    const auto estimate = [&](std::string_view t) {
        double sum = 0;
        int previous = -1;
        for (std::string_view part : {t, suffix})
            for (const char c : part) {
                const auto b = static_cast<unsigned char>(c);
                sum += advance[b] + (previous >= 0 ? kern(static_cast<unsigned char>(previous), b) : 0);
                previous = b;
            }
        return sum;
    };
    std::vector<std::pair<double, std::size_t>> order(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        order[i] = {estimate(texts[i]), i};
    const auto measured = order.begin() + static_cast<std::ptrdiff_t>(kMeasured);
    std::partial_sort(order.begin(), measured, order.end(), std::greater<>());
    int widest = 0;
    double under = 0;
    std::string text;
    for (auto it = order.begin(); it != measured && it->first + under + 1 >= widest; ++it) {
        text.assign(texts[it->second]).append(suffix);
        const int width = textWidth(font, text);
        under = std::max(under, width - it->first);
        widest = std::max(widest, width);
    }
    return widest;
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
