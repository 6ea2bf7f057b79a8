#include "platform/ui/textlinesarea.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "platform/core/lineindex.h"
#include "platform/ui/dialogs.h"

namespace mvx::ui {

namespace {

int clampToInt(std::size_t v)
{
    return static_cast<int>(std::min<std::size_t>(v, INT_MAX));
}

} // namespace

QString lineDisplayText(const std::string& bytes)
{
    QString s = toQt(bytes);
    s.replace(u'\r', QChar(kCrSymbol));
    return s;
}

TextLinesArea::TextLinesArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

int TextLinesArea::charWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int TextLinesArea::lineHeight() const
{
    return std::max(1, fontMetrics().height());
}

std::size_t TextLinesArea::visibleLineCount() const
{
    return static_cast<std::size_t>(std::max(1, viewport()->height() / lineHeight()));
}

std::size_t TextLinesArea::visibleColumns() const
{
    return static_cast<std::size_t>(std::max(1, viewport()->width() / charWidth()));
}

std::size_t TextLinesArea::topLine() const
{
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

void TextLinesArea::setTopLine(std::size_t line)
{
    verticalScrollBar()->setValue(clampToInt(line));
}

void TextLinesArea::updateScrollBars()
{
    const std::size_t lines = linesShown();
    const std::size_t page = visibleLineCount();
    verticalScrollBar()->setRange(0, clampToInt(lines > page ? lines - page : 0));
    verticalScrollBar()->setPageStep(static_cast<int>(page));
    verticalScrollBar()->setSingleStep(1);

    const std::size_t cols = visibleColumns();
    horizontalScrollBar()->setRange(0, clampToInt(widest_ + 1 > cols ? widest_ + 1 - cols : 0));
    horizontalScrollBar()->setPageStep(static_cast<int>(cols));
    horizontalScrollBar()->setSingleStep(1);
}

void TextLinesArea::widenTo(std::size_t columns)
{
    if (columns <= widest_)
        return;
    widest_ = columns;
    updateScrollBars();
}

void TextLinesArea::scrollToShow(TextPos p)
{
    updateScrollBars();
    const std::size_t page = visibleLineCount();
    const std::size_t top = topLine();
    if (p.line < top)
        setTopLine(p.line);
    else if (p.line >= top + page)
        setTopLine(p.line - page + 1);

    const std::size_t col = columnOfByte(lineBytes(p.line, p.col), p.col, kTabSize);
    widenTo(col);
    const std::size_t left = static_cast<std::size_t>(horizontalScrollBar()->value());
    const std::size_t cols = visibleColumns();
    if (col < left)
        horizontalScrollBar()->setValue(clampToInt(col));
    else if (col >= left + cols)
        horizontalScrollBar()->setValue(clampToInt(col - cols + 1));
}

TextPos TextLinesArea::positionAt(const QPoint& p) const
{
    const std::size_t lines = linesShown();
    if (lines == 0)
        return {};
    const int row = std::max(0, p.y()) / lineHeight();
    const std::size_t line = std::min(topLine() + static_cast<std::size_t>(row), lines - 1);
    const std::size_t col = static_cast<std::size_t>(horizontalScrollBar()->value()) +
                            static_cast<std::size_t>(std::max(0, p.x())) / static_cast<std::size_t>(charWidth());
    return {line, byteOfColumn(lineBytes(line, col + 1), col, kTabSize)};
}

void TextLinesArea::paintLines(TextPos s, TextPos e, TextPos caret, int caretWidth)
{
    QPainter painter(viewport());
    const int cw = charWidth();
    const int lh = lineHeight();
    const int ascent = fontMetrics().ascent();
    const std::size_t left = static_cast<std::size_t>(horizontalScrollBar()->value());
    const std::size_t cols = visibleColumns() + 1;
    const std::size_t top = topLine();
    const std::size_t total = linesShown();
    const std::size_t count = std::min(visibleLineCount() + 1, total > top ? total - top : 0);
    const QPalette& pal = palette();

    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t k = top + r;
        // Every byte takes at least one column, so that many bytes are enough.
        const std::string bytes = lineBytes(k, left + cols);
        const std::string shown = expandTabs(bytes, kTabSize, left + cols);
        widenTo(shown.size());
        const int y = static_cast<int>(r) * lh;

        // Selected display columns of this line; a selected line end shows
        // as one selected column past the text.
        std::size_t selA = 0, selB = 0;
        if (s != e && k >= s.line && k <= e.line) {
            selA = k == s.line ? columnOfByte(bytes, s.col, kTabSize) : 0;
            selB = k == e.line ? columnOfByte(bytes, e.col, kTabSize) : shown.size() + 1;
        }
        auto drawSpan = [&](std::size_t a, std::size_t b, bool selected) {
            a = std::max(a, left);
            b = std::min(b, left + cols);
            if (b <= a)
                return;
            const int x = static_cast<int>(a - left) * cw;
            if (selected) {
                painter.fillRect(x, y, static_cast<int>(b - a) * cw, lh, pal.color(QPalette::Highlight));
                painter.setPen(pal.color(QPalette::HighlightedText));
            } else {
                painter.setPen(pal.color(QPalette::Text));
            }
            if (a < shown.size())
                painter.drawText(x, y + ascent, lineDisplayText(shown.substr(a, std::min(b, shown.size()) - a)));
        };
        drawSpan(0, selA, false);
        drawSpan(selA, selB, true);
        drawSpan(selB, std::max(shown.size(), selB), false);
    }

    if (hasFocus() && caret.line >= top && caret.line < top + std::max<std::size_t>(count, 1)) {
        const std::size_t col = columnOfByte(lineBytes(caret.line, caret.col), caret.col, kTabSize);
        if (col >= left && col <= left + cols) {
            const int x = static_cast<int>(col - left) * cw;
            const int y = static_cast<int>(caret.line - top) * lh;
            if (caretWidth > 1) {
                painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                painter.fillRect(x, y, caretWidth, lh, Qt::white);
            } else {
                painter.fillRect(x, y, 1, lh, pal.color(QPalette::Text));
            }
        }
    }
}

void TextLinesArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextLinesArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TextLinesArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace mvx::ui
