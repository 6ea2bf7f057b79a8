#include "platform/ui/textviewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "platform/ui/dialogs.h"

namespace mvx::ui {

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

QFont viewerFont()
{
    QFont f(QStringLiteral("Terminal"), 10);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    if (!QFontInfo(f).fixedPitch()) {
        const int size = f.pointSize();
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(size);
    }
    return f;
}

} // namespace

TextViewer::TextViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(viewerFont());
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    updateScrollBars();
}

bool TextViewer::open()
{
    const bool ok = file_.open(fileName_);
    anchor_ = caret_ = TextPos{};
    widest_ = static_cast<std::size_t>(file_.index().longestLine());
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    return ok;
}

void TextViewer::close()
{
    file_.close();
    anchor_ = caret_ = TextPos{};
    widest_ = 0;
    updateScrollBars();
    viewport()->update();
}

std::string TextViewer::displayText(std::size_t i, std::size_t maxColumns) const
{
    // Every byte takes at least one column, so maxColumns bytes are enough.
    return expandTabs(file_.line(i, maxColumns), tabSize(), maxColumns);
}

std::size_t TextViewer::lineLength(std::size_t i) const
{
    return file_.line(i).size();
}

// ---------------------------------------------------------------- Selection

void TextViewer::setSelection(TextPos anchor, TextPos caret)
{
    anchor_ = anchor;
    caret_ = caret;
    viewport()->update();
}

std::string TextViewer::selectedText() const
{
    const TextPos s = selectionStart();
    const TextPos e = selectionEnd();
    std::string out;
    if (s == e)
        return out;
    file_.forEachLine(s.line, false, [&](std::size_t k, std::string_view text) {
        const std::size_t a = k == s.line ? std::min(s.col, text.size()) : 0;
        const std::size_t b = k == e.line ? std::min(e.col, text.size()) : text.size();
        if (b > a)
            out.append(text.substr(a, b - a));
        if (k == e.line)
            return false;
        out += "\r\n";
        return true;
    });
    return out;
}

void TextViewer::copy() const
{
    if (!hasSelection())
        return;
    QString text = toQt(selectedText());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QApplication::clipboard()->setText(text);
}

// ------------------------------------------------------------------- Search

bool TextViewer::findNext(const std::string& text, const FindOptions& options)
{
    if (!isOpen() || text.empty() || lineCount() == 0)
        return false;
    LineMatcher matcher({text, options.matchCase, options.wholeWord});
    const TextPos from = options.down ? selectionEnd() : selectionStart();
    if (from.line >= lineCount())
        return false;
    bool found = false;
    TextPos at;
    file_.forEachLine(from.line, !options.down, [&](std::size_t k, std::string_view line) {
        const std::size_t p = options.down ? matcher.find(line, k == from.line ? from.col : 0)
                                           : matcher.findBackward(line, k == from.line ? from.col : npos);
        if (p == npos)
            return true;
        found = true;
        at = {k, p};
        return false;
    });
    if (!found)
        return false;
    const TextPos end{at.line, at.col + text.size()};
    setSelection(at, end);
    ensureVisible(end);
    ensureVisible(at);
    return true;
}

// ---------------------------------------------------------------- Scrolling

int TextViewer::charWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int TextViewer::lineHeight() const
{
    return std::max(1, fontMetrics().height());
}

std::size_t TextViewer::visibleLineCount() const
{
    return static_cast<std::size_t>(std::max(1, viewport()->height() / lineHeight()));
}

std::size_t TextViewer::visibleColumns() const
{
    return static_cast<std::size_t>(std::max(1, viewport()->width() / charWidth()));
}

std::size_t TextViewer::topLine() const
{
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

void TextViewer::setTopLine(std::size_t line)
{
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(line, INT_MAX)));
}

void TextViewer::updateScrollBars()
{
    const std::size_t lines = lineCount();
    const std::size_t page = visibleLineCount();
    const std::size_t vmax = lines > page ? lines - page : 0;
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::size_t>(vmax, INT_MAX)));
    verticalScrollBar()->setPageStep(static_cast<int>(page));
    verticalScrollBar()->setSingleStep(1);

    const std::size_t cols = visibleColumns();
    const std::size_t hmax = widest_ + 1 > cols ? widest_ + 1 - cols : 0;
    horizontalScrollBar()->setRange(0, static_cast<int>(std::min<std::size_t>(hmax, INT_MAX)));
    horizontalScrollBar()->setPageStep(static_cast<int>(cols));
    horizontalScrollBar()->setSingleStep(1);
}

void TextViewer::widenTo(std::size_t columns)
{
    if (columns <= widest_)
        return;
    widest_ = columns;
    updateScrollBars();
}

void TextViewer::ensureVisible(TextPos p)
{
    const std::size_t page = visibleLineCount();
    const std::size_t top = topLine();
    if (p.line < top)
        setTopLine(p.line);
    else if (p.line >= top + page)
        setTopLine(p.line - page + 1);

    const std::string text = file_.line(p.line, p.col);
    const std::size_t col = columnOfByte(text, p.col, tabSize());
    widenTo(col);
    const std::size_t left = static_cast<std::size_t>(horizontalScrollBar()->value());
    const std::size_t cols = visibleColumns();
    if (col < left)
        horizontalScrollBar()->setValue(static_cast<int>(col));
    else if (col >= left + cols)
        horizontalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(col - cols + 1, INT_MAX)));
}

void TextViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// ----------------------------------------------------------------- Painting

void TextViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int cw = charWidth();
    const int lh = lineHeight();
    const int ascent = fontMetrics().ascent();
    const std::size_t left = static_cast<std::size_t>(horizontalScrollBar()->value());
    const std::size_t cols = visibleColumns() + 1;
    const std::size_t top = topLine();
    const std::size_t count = std::min(visibleLineCount() + 1, lineCount() > top ? lineCount() - top : 0);
    const TextPos s = selectionStart();
    const TextPos e = selectionEnd();
    const QPalette& pal = palette();

    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t k = top + r;
        const std::string bytes = file_.line(k, left + cols);
        const std::string shown = expandTabs(bytes, tabSize(), left + cols);
        widenTo(shown.size());
        const int y = static_cast<int>(r) * lh;

        // Selected display columns of this line; a selected line end shows
        // as one selected column past the text.
        std::size_t selA = 0, selB = 0;
        if (s != e && k >= s.line && k <= e.line) {
            selA = k == s.line ? columnOfByte(bytes, s.col, tabSize()) : 0;
            selB = k == e.line ? columnOfByte(bytes, e.col, tabSize()) : shown.size() + 1;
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
                painter.drawText(x, y + ascent, toQt(shown.substr(a, std::min(b, shown.size()) - a)));
        };
        drawSpan(0, selA, false);
        drawSpan(selA, selB, true);
        drawSpan(selB, std::max(shown.size(), selB), false);
    }

    if (hasFocus() && caret_.line >= top && caret_.line < top + count) {
        const std::string bytes = file_.line(caret_.line, caret_.col);
        const std::size_t col = columnOfByte(bytes, caret_.col, tabSize());
        if (col >= left && col <= left + cols) {
            const int x = static_cast<int>(col - left) * cw;
            const int y = static_cast<int>(caret_.line - top) * lh;
            painter.fillRect(x, y, 1, lh, pal.color(QPalette::Text));
        }
    }
}

// -------------------------------------------------------------------- Input

TextPos TextViewer::posAt(const QPoint& p) const
{
    if (lineCount() == 0)
        return {};
    const int row = std::max(0, p.y()) / lineHeight();
    const std::size_t line = std::min(topLine() + static_cast<std::size_t>(row), lineCount() - 1);
    const std::size_t col = static_cast<std::size_t>(horizontalScrollBar()->value()) +
                            static_cast<std::size_t>(std::max(0, p.x()) / charWidth());
    return {line, byteOfColumn(file_.line(line, col + 1), col, tabSize())};
}

void TextViewer::moveCaret(TextPos p, bool extend)
{
    caret_ = p;
    if (!extend)
        anchor_ = p;
    ensureVisible(p);
    viewport()->update();
}

void TextViewer::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::size_t lines = lineCount();
    if (lines == 0) {
        event->ignore();
        return;
    }
    TextPos p = caret_;
    const std::size_t page = visibleLineCount();
    switch (event->key()) {
    case Qt::Key_Up:
        if (p.line > 0)
            --p.line;
        break;
    case Qt::Key_Down:
        if (p.line + 1 < lines)
            ++p.line;
        break;
    case Qt::Key_PageUp:
        p.line = p.line > page ? p.line - page : 0;
        break;
    case Qt::Key_PageDown:
        p.line = std::min(p.line + page, lines - 1);
        break;
    case Qt::Key_Left:
        p.col = std::min(p.col, lineLength(p.line));
        if (p.col > 0)
            --p.col;
        else if (p.line > 0)
            p = {p.line - 1, lineLength(p.line - 1)};
        break;
    case Qt::Key_Right:
        if (p.col < lineLength(p.line))
            ++p.col;
        else if (p.line + 1 < lines)
            p = {p.line + 1, 0};
        break;
    case Qt::Key_Home:
        p = ctrl ? TextPos{} : TextPos{p.line, 0};
        break;
    case Qt::Key_End:
        p = ctrl ? TextPos{lines - 1, lineLength(lines - 1)} : TextPos{p.line, lineLength(p.line)};
        break;
    default:
        // A viewer takes no text: every other key is left to the window.
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp ||
        event->key() == Qt::Key_PageDown)
        p.col = std::min(p.col, lineLength(p.line));
    moveCaret(p, shift);
}

void TextViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    moveCaret(posAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TextViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        moveCaret(posAt(event->position().toPoint()), true);
}

void TextViewer::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TextViewer::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace mvx::ui
