/*
 * Shows a long list of byte lines, supplied by a subclass through linesShown, lineBytes,
 * lineLength and linePart, on a fixed grid of columns one 'M' wide, where tabs run to the next
 * multiple of kTabSize. Points map to (line, byte) positions through linePart and byteAtColumn,
 * and positions map back to columns through columnAt. The caret and anchor move by keys, by
 * character, word or line mouse selection (scrolling on its own while the pointer is held
 * outside), and by selectAll; a non-empty selection can be published as the primary selection.
 * widest_ only grows as painting and scrolling measure lines, and it sets the horizontal scroll
 * range. paintLines draws the lines with the selection, the pre-edit text, the caret and a drop
 * caret.
 */
#include "platform/ui/textlinesarea.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "platform/core/lineindex.h"
#include "platform/ui/dialogs.h"

namespace mvx::ui {

namespace {

// Means no pre-edit on this line: screen(c) shifts no column, and std::min(preAt, lineEnd) turns
// its cut into the line's end.
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
// Interval of the timer that keeps extending the selection while the pointer is held outside the
// viewport.
constexpr int kAutoScrollMs = 50;

// Scroll bars take int values, so larger counts saturate at INT_MAX.
int clampToInt(std::size_t v)
{
    return static_cast<int>(std::min<std::size_t>(v, INT_MAX));
}

// The byte of a line nearest to fractional display column `col` (nearest:
// the boundary nearer to it; else the glyph that holds it).
std::size_t byteAtColumn(std::string_view line, double col, bool nearest, std::size_t tab)
{
    std::size_t c = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A tab runs to the next multiple of `tab`, so with tab 4 a tab at column 1 covers columns
        // 1 to 4.
        const std::size_t next = line[i] == '\t' ? (c / tab + 1) * tab : c + 1;
        if (col < static_cast<double>(next)) {
            if (!nearest)
                return i;
            // Example: in "a\tb" with tab 4, col 2.7 falls in the tab (columns 1 to 4); since (2.7
            // - 1) * 2 = 3.4 is not below 3, the nearer boundary is byte 2, after the tab, while
            // nearest == false gives byte 1.
            return (col - static_cast<double>(c)) * 2 < static_cast<double>(next - c) ? i : i + 1;
        }
        c = next;
    }
    // A column past the text maps to the line's end.
    return line.size();
}

// Space and tab make up kBlankBytes, so double-clicking a run of blanks selects the whole run.
bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// The primary selection: the text is made from the control when another
// program asks for it, and kept once the control's text changes or the
// control goes.
class PublishedSelection : public QMimeData {
public:
    // The positions are fixed when the selection is published; owner_ is a QPointer, so it reads
    // as null once the control is destroyed.
    PublishedSelection(TextLinesArea* owner, TextPos a, TextPos b) : owner_(owner), a_(a), b_(b) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return format == QLatin1String("text/plain"); }

    // Takes a snapshot of the text once; later calls change nothing, so the text stays as it was
    // when first kept.
    void keep()
    {
        if (!kept_) {
            text_ = made();
            kept_ = true;
        }
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        if (format != QLatin1String("text/plain"))
            return {};
        // Until kept, the text is rebuilt from the owner each time it is asked for.
        return kept_ ? text_ : made();
    }

private:
    // A selection too large for memory is given as nothing, not a crash.
    QString made() const
    {
        try {
            // With the owner gone, the selection gives an empty string.
            return owner_ ? owner_->selectionForOthers(a_, b_) : QString();
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

    QPointer<TextLinesArea> owner_;
    TextPos a_, b_;
    bool kept_ = false;
    QString text_;
};

// CR and NUL are replaced by visible symbols so that they take a glyph of their own.
QString lineDisplayText(const std::string& bytes)
{
    QString s = toQt(bytes);
    s.replace(u'\r', QChar(kCrSymbol));
    s.replace(QChar(u'\0'), QChar(kNulSymbol));
    return s;
}

// Runs updateMetrics so that advance_ and evenGlyph_ are set before the first paint or hit test.
TextLinesArea::TextLinesArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    updateMetrics();
}

TextLinesArea::~TextLinesArea() = default;

// With kerning off and no shaping, each character keeps its own advance, so text drawn in runs
// stays on the column grid.
void TextLinesArea::setTextFont(QFont font)
{
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    setFont(font);
    updateMetrics();
}

// advance_ is at least 1 because visibleColumns and pointToPosition divide by it.
void TextLinesArea::updateMetrics()
{
    const QFontMetricsF fm(font());
    advance_ = std::max<qreal>(1, fm.horizontalAdvance(QLatin1Char('M')));
    auto even = [&](QChar c) { return std::abs(fm.horizontalAdvance(c) - advance_) < 0.01; };
    for (int b = 0; b < 256; ++b) {
        const QString s = toQt(std::string(1, static_cast<char>(b)));
        // Only printable single characters whose advance is within 0.01 of a column count as even;
        // paintLines draws the others one per column.
        evenGlyph_[static_cast<std::size_t>(b)] = s.size() == 1 && s.at(0).isPrint() && even(s.at(0));
    }
    // CR and NUL are judged by the symbols lineDisplayText puts in their place.
    evenGlyph_['\r'] = even(QChar(kCrSymbol));
    evenGlyph_[0] = even(QChar(kNulSymbol));
    evenGlyph_['\t'] = true;   // shown as blanks
}

// At least 1, since visibleLineCount and pointToPosition divide by it.
int TextLinesArea::lineHeight() const
{
    return std::max(1, fontMetrics().height());
}

// Rounds to the nearest pixel; caretX floors instead. With advance 7.5 and no scroll, column 3
// lies at 22.5, giving 23 here and 22 from caretX.
int TextLinesArea::xOfColumn(std::size_t col) const
{
    const double left = horizontalScrollBar()->value();
    return static_cast<int>(std::lround((static_cast<double>(col) - left) * advance_));
}

int TextLinesArea::caretX(std::size_t col) const
{
    const double left = horizontalScrollBar()->value();
    return static_cast<int>(std::floor((static_cast<double>(col) - left) * advance_));
}

std::size_t TextLinesArea::visibleLineCount() const
{
    // Counts whole lines only, and never fewer than one, so a page move always goes somewhere.
    return static_cast<std::size_t>(std::max(1, viewport()->height() / lineHeight()));
}

std::size_t TextLinesArea::visibleColumns() const
{
    return static_cast<std::size_t>(std::max(1.0, std::floor(viewport()->width() / advance_)));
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
    // The last line can come to rest at the bottom: 100 lines with a page of 30 give the range
    // 0..70.
    verticalScrollBar()->setRange(0, clampToInt(lines > page ? lines - page : 0));
    verticalScrollBar()->setPageStep(static_cast<int>(page));
    verticalScrollBar()->setSingleStep(1);

    const std::size_t cols = visibleColumns();
    // The extra column leaves room for a caret after the widest line's end: widest 80 with 60
    // columns gives the range 0..21.
    horizontalScrollBar()->setRange(0, clampToInt(widest_ + 1 > cols ? widest_ + 1 - cols : 0));
    horizontalScrollBar()->setPageStep(static_cast<int>(cols));
    horizontalScrollBar()->setSingleStep(1);
}

// Only ever widens; nothing here narrows widest_.
void TextLinesArea::widenTo(std::size_t columns)
{
    if (columns <= widest_)
        return;
    widest_ = columns;
    updateScrollBars();
}

std::size_t TextLinesArea::columnAt(std::size_t i, std::size_t pos) const
{
    // Reads no more than `pos` bytes of the line; a pos past its end counts as the end.
    const std::string l = lineBytes(i, pos);
    return columnOfByte(l, std::min(pos, l.size()), kTabSize);
}

TextLinesArea::LinePart TextLinesArea::linePart(std::size_t i, std::size_t col, std::size_t cols) const
{
    // Every byte takes at least one column, so that many bytes are enough.
    return {lineBytes(i, col + cols), 0, 0};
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

    const std::size_t col = columnAt(p.line, p.col);
    // Widening first lets the horizontal range reach a caret past every line measured so far.
    widenTo(col);
    const std::size_t left = static_cast<std::size_t>(horizontalScrollBar()->value());
    const std::size_t cols = visibleColumns();
    if (col < left)
        horizontalScrollBar()->setValue(clampToInt(col));
    else if (col >= left + cols)
        horizontalScrollBar()->setValue(clampToInt(col - cols + 1));
}

// Clicks below the text land on the last line, and clicks left of the text land on column 0. The
// fractional column is looked up in a two-column part of the line around it.
TextPos TextLinesArea::pointToPosition(const QPointF& p, bool nearest) const
{
    const std::size_t lines = linesShown();
    if (lines == 0)
        return {};
    const double row = std::floor(p.y() / lineHeight());
    const double lineF = std::clamp(static_cast<double>(topLine()) + row, 0.0, static_cast<double>(lines - 1));
    const std::size_t line = static_cast<std::size_t>(lineF);
    const double col = std::max(0.0, horizontalScrollBar()->value() + p.x() / advance_);
    // The 1e15 bound keeps the conversion from double to size_t in range.
    const LinePart part = linePart(line, static_cast<std::size_t>(std::min(col, 1e15)), 2);
    const double within = col - static_cast<double>(part.column);
    return {line, part.byte + byteAtColumn(part.bytes, within, nearest, kTabSize)};
}

TextPos TextLinesArea::positionAt(const QPointF& p) const
{
    return pointToPosition(p, true);
}

TextPos TextLinesArea::glyphAt(const QPointF& p) const
{
    return pointToPosition(p, false);
}

// An empty view gives {0, 0}; otherwise both the line and the byte are clamped to the text.
TextPos TextLinesArea::clampPos(TextPos p) const
{
    const std::size_t lines = linesShown();
    if (lines == 0)
        return {};
    p.line = std::min(p.line, lines - 1);
    p.col = std::min(p.col, lineLength(p.line));
    return p;
}

// Without extend, the selection collapses to the caret. The blink restarts so that the caret shows
// at once after each move.
void TextLinesArea::setCaret(TextPos p, bool extend)
{
    caret_ = clampPos(p);
    if (!extend)
        anchor_ = caret_;
    scrollToShow(caret_);
    restartBlink();
    viewport()->update();
}

void TextLinesArea::selectAll()
{
    const std::size_t lines = linesShown();
    anchor_ = {};
    // The view stays where it is, as in the platform's text controls.
    caret_ = lines == 0 ? TextPos{} : TextPos{lines - 1, lineLength(lines - 1)};
    goalColumn_ = columnOf(caret_);
    restartBlink();
    viewport()->update();
    publishSelection();
}

std::size_t TextLinesArea::columnOf(TextPos p) const
{
    return columnAt(p.line, p.col);
}

namespace {

// Builds a table with one entry per byte value from a predicate.
template <class In>
ByteClass bytesWhere(In in)
{
    ByteClass kind{};
    for (std::size_t c = 0; c < kind.size(); ++c)
        kind[c] = in(static_cast<unsigned char>(c));
    return kind;
}

// Letters and digits make a word, blanks a run of blanks; any other
// character stands alone.
const ByteClass kWordBytes = bytesWhere([](unsigned char c) { return isWordByte(c); });
// Everything that is not a word byte, blanks included, so word moves skip punctuation and spaces
// alike.
const ByteClass kOtherBytes = bytesWhere([](unsigned char c) { return !isWordByte(c); });
const ByteClass kBlankBytes = bytesWhere([](unsigned char c) { return isBlankByte(static_cast<char>(c)); });

} // namespace

// Moves forward over bytes of the class, starting no further than the line's end.
std::size_t TextLinesArea::runEnd(std::size_t i, std::size_t from, const ByteClass& kind) const
{
    const std::string l = lineBytes(i);
    std::size_t c = std::min(from, l.size());
    while (c < l.size() && kind[static_cast<unsigned char>(l[c])])
        ++c;
    return c;
}

// Reads only the first `to` bytes of the line and moves back over bytes of the class.
std::size_t TextLinesArea::runStart(std::size_t i, std::size_t to, const ByteClass& kind) const
{
    const std::string l = lineBytes(i, to);
    std::size_t c = std::min(to, l.size());
    while (c > 0 && kind[static_cast<unsigned char>(l[c - 1])])
        --c;
    return c;
}

// Skips back over non-word bytes, then over a word. In "foo  bar", from byte 5 this gives 0; from
// byte 8 it gives 5. At column 0 it moves to the previous line's end.
TextPos TextLinesArea::wordLeft(TextPos p) const
{
    if (p.col == 0)
        return p.line > 0 ? TextPos{p.line - 1, lineLength(p.line - 1)} : p;
    const std::size_t c = runStart(p.line, std::min(p.col, lineLength(p.line)), kOtherBytes);
    return {p.line, runStart(p.line, c, kWordBytes)};
}

// Skips a word, then the non-word bytes after it: in "foo  bar", from byte 0 this gives 5. At a
// line's end it moves to the next line's start.
TextPos TextLinesArea::wordRight(TextPos p) const
{
    if (p.col >= lineLength(p.line))
        return p.line + 1 < linesShown() ? TextPos{p.line + 1, 0} : p;
    const std::size_t c = runEnd(p.line, p.col, kWordBytes);
    return {p.line, runEnd(p.line, c, kOtherBytes)};
}

// An empty line gives an empty range, and a position past the end uses the last byte. Next come a
// word run, then a blank run; any other byte stands alone, so "+" in "a+b" gives [1, 2).
std::pair<TextPos, TextPos> TextLinesArea::wordAt(TextPos p) const
{
    const std::size_t length = lineLength(p.line);
    if (length == 0)
        return {{p.line, 0}, {p.line, 0}};
    const std::size_t at = std::min(p.col, length - 1);
    for (const ByteClass* kind : {&kWordBytes, &kBlankBytes})
        if (const std::size_t b = runEnd(p.line, at, *kind); b > at)
            return {{p.line, runStart(p.line, at, *kind)}, {p.line, b}};
    return {{p.line, at}, {p.line, at + 1}};
}

std::size_t TextLinesArea::pageMove(int direction)
{
    const std::size_t lines = linesShown();
    if (lines == 0)
        return 0;
    const std::size_t page = visibleLineCount();
    const std::size_t top = topLine();
    const std::size_t maxTop = lines > page ? lines - page : 0;
    if (direction > 0) {
        setTopLine(std::min(top + page, maxTop));
        return std::min(caret_.line + page, lines - 1);
    }
    setTopLine(top > page ? top - page : 0);
    return caret_.line > page ? caret_.line - page : 0;
}

// Places the caret at goalColumn_ on the line, or at the line's end if the line is shorter.
TextPos TextLinesArea::onLineAtGoal(std::size_t line) const
{
    const LinePart part = linePart(line, goalColumn_, 1);
    return {line, part.byte + byteOfColumn(part.bytes, goalColumn_ - part.column, kTabSize)};
}

// Returns false for keys it does not handle, leaving them to the caller. Down and Ctrl+End use
// lines - 1, so lines must be at least one.
bool TextLinesArea::moveCaretByKey(const QKeyEvent* event, std::size_t lines)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    TextPos p = caret_;
    bool vertical = false;
    switch (event->key()) {
    case Qt::Key_Up:
        p = onLineAtGoal(p.line > 0 ? p.line - 1 : 0);
        vertical = true;
        break;
    case Qt::Key_Down:
        p = onLineAtGoal(std::min(p.line + 1, lines - 1));
        vertical = true;
        break;
    case Qt::Key_PageUp:
        p = onLineAtGoal(pageMove(-1));
        vertical = true;
        break;
    case Qt::Key_PageDown:
        p = onLineAtGoal(pageMove(1));
        vertical = true;
        break;
    case Qt::Key_Left:
        // A column left past the line's end is clamped first, so that one press moves the caret
        // visibly.
        p.col = std::min(p.col, lineLength(p.line));
        if (ctrl)
            p = wordLeft(p);
        else if (p.col > 0)
            --p.col;
        else if (p.line > 0)
            p = {p.line - 1, lineLength(p.line - 1)};
        break;
    case Qt::Key_Right:
        if (ctrl)
            p = wordRight(p);
        else if (p.col < lineLength(p.line))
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
        return false;
    }
    setCaret(p, shift);
    // Vertical moves keep goalColumn_: with a goal of 20, going through a line of 5 bytes puts the
    // caret at 5, and the next line puts it back at 20.
    if (!vertical)
        goalColumn_ = columnOf(caret_);
    // Only selections extended with Shift are published.
    if (shift)
        publishSelection();
    return true;
}

// ------------------------------------------------------ Primary selection

void TextLinesArea::publishSelection()
{
    // Each publish hands a new PublishedSelection to the clipboard, which owns it from then on.
    QClipboard* clipboard = QApplication::clipboard();
    // Does nothing for an empty selection or on platforms without a primary selection.
    if (anchor_ == caret_ || !clipboard->supportsSelection())
        return;
    auto* data = new PublishedSelection(this, std::min(anchor_, caret_), std::max(anchor_, caret_));
    clipboard->setMimeData(data, QClipboard::Selection);
    published_ = data;
}

void TextLinesArea::keepPublishedSelection()
{
    // Freezes the published text so that it no longer follows the control.
    if (published_)
        published_->keep();
}

void TextLinesArea::withdrawPublishedSelection()
{
    // Clears the system's primary selection only when this control has published one.
    if (published_)
        QApplication::clipboard()->clear(QClipboard::Selection);
}

// ---------------------------------------------------------------- Caret

QRect TextLinesArea::caretRect() const
{
    // During a composition the caret stands preeditCursor_ columns into the pre-edit text.
    const std::size_t col = columnOf(caret_) + (preedit_.isEmpty() ? 0 : static_cast<std::size_t>(preeditCursor_));
    const std::size_t top = topLine();
    // A caret above the top line gets row -1, which puts its rectangle above the viewport.
    const int row = caret_.line >= top ? clampToInt(caret_.line - top) : -1;
    return QRect(caretX(col), row * lineHeight(), std::max(1, static_cast<int>(std::lround(advance_))),
                 lineHeight());
}

void TextLinesArea::restartBlink()
{
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    // Each tick toggles the caret, so a flash time of 1000 ms gives a tick every 500 ms. Without
    // focus, or with a flash time of 0, nothing blinks.
    if (hasFocus() && flash > 0)
        blinkTimer_.start(flash / 2, this);
    else
        blinkTimer_.stop();
}

// --------------------------------------------------------------- Painting

void TextLinesArea::drawRun(QPainter& painter, qreal x, int baseline, const QString& text) const
{
    painter.drawText(QPointF(x, baseline), text);
}

// Draws the selection s to e, with s assumed to be the earlier position, plus the pre-edit text at
// caret and a caret caretWidth pixels wide. Only rows that meet `area` are drawn.
void TextLinesArea::paintLines(const QRect& area, TextPos s, TextPos e, TextPos caret, int caretWidth)
{
    QPainter painter(viewport());
    const int lh = lineHeight();
    const int ascent = fontMetrics().ascent();
    const std::size_t left = static_cast<std::size_t>(horizontalScrollBar()->value());
    // One more column covers a column only partly in view at the right edge.
    const std::size_t cols = visibleColumns() + 1;
    const std::size_t top = topLine();
    const std::size_t total = linesShown();
    // One more row covers a line only partly in view at the bottom.
    const std::size_t count = std::min(visibleLineCount() + 1, total > top ? total - top : 0);
    const QPalette& pal = palette();
    const std::size_t preeditLength = static_cast<std::size_t>(preedit_.size());

    for (std::size_t r = 0; r < count; ++r) {
        const int y = static_cast<int>(r) * lh;
        if (y >= area.bottom() + 1 || y + lh <= area.top())
            continue;
        const std::size_t k = top + r;
        // The line from a tab stop at or before the first column shown; `shown`
        // holds its display columns from `base` on.
        const LinePart part = linePart(k, left, cols);
        const std::size_t base = part.column;
        const std::string shown = expandTabs(part.bytes, kTabSize, left + cols - base);
        const std::size_t shownEnd = base + shown.size();
        // Painting is where line widths are learned, so the horizontal range grows as wider lines
        // come into view.
        widenTo(shownEnd);
        // The display column of a byte of the line; one before the part
        // stands left of everything drawn.
        auto columnOfPos = [&](std::size_t pos) {
            return pos <= part.byte ? base : base + columnOfByte(part.bytes, pos - part.byte, kTabSize);
        };

        // Selected display columns of this line; a selected line end shows
        // as one selected column past the text.
        std::size_t selA = 0, selB = 0;
        if (s != e && k >= s.line && k <= e.line) {
            selA = k == s.line ? columnOfPos(s.col) : 0;
            // A line wholly inside the selection has its line end highlighted as one extra column:
            // "abc" gives columns 0 to 4.
            selB = k == e.line ? columnOfPos(e.col) : shownEnd + 1;
        }
        // The pre-edit text stands at the caret; what follows moves right.
        const std::size_t preAt = preeditLength > 0 && k == caret.line ? columnOfPos(caret.col) : kNoColumn;
        // Columns at or after the pre-edit point move right by its length on screen.
        auto screen = [&](std::size_t c) { return c >= preAt ? c + preeditLength : c; };

        // Display columns [a, b) of the line, not across the pre-edit point.
        auto drawSpan = [&](std::size_t a, std::size_t b, bool selected) {
            if (b <= a)
                return;
            // Clips the span to the visible columns in screen terms, then moves a and b by the
            // same amounts in line columns.
            const std::size_t sa = std::max(screen(a), left);
            const std::size_t sb = std::min(screen(a) + (b - a), left + cols);
            if (sb <= sa)
                return;
            a += sa - screen(a);
            b = a + (sb - sa);
            if (selected) {
                painter.fillRect(QRect(QPoint(xOfColumn(sa), y), QPoint(xOfColumn(sb) - 1, y + lh - 1)),
                                 pal.color(QPalette::Highlight));
                painter.setPen(pal.color(QPalette::HighlightedText));
            } else {
                painter.setPen(pal.color(QPalette::Text));
            }
            // Runs of glyphs of the column's width go in one piece; any other
            // glyph is put in its own column.
            std::size_t run = std::max(a, base);
            const std::size_t end = std::min(b, shownEnd);
            auto flush = [&](std::size_t to) {
                if (to > run)
                    drawRun(painter, (static_cast<double>(screen(run)) - left) * advance_, y + ascent,
                            lineDisplayText(shown.substr(run - base, to - run)));
            };
            for (std::size_t i = run; i < end; ++i) {
                const unsigned char c = static_cast<unsigned char>(shown[i - base]);
                if (evenGlyph_[c])
                    continue;
                flush(i);
                drawRun(painter, (static_cast<double>(screen(i)) - left) * advance_, y + ascent,
                        lineDisplayText(shown.substr(i - base, 1)));
                run = i + 1;
            }
            flush(end);
        };
        const std::size_t lineEnd = std::max(shownEnd, selB);
        // The sorted cuts split the line into spans that are each wholly selected or not and never
        // cross the pre-edit point. With selA 2, selB 6, no pre-edit and lineEnd 10, the spans are
        // [0,2), [2,6), [6,10) and [10,10).
        std::size_t cuts[] = {0, selA, selB, std::min(preAt, lineEnd), lineEnd};
        std::sort(std::begin(cuts), std::end(cuts));
        for (std::size_t i = 0; i + 1 < std::size(cuts); ++i)
            drawSpan(cuts[i], cuts[i + 1], cuts[i] >= selA && cuts[i + 1] <= selB && selA < selB);

        // The pre-edit text is drawn over a Base background and underlined one pixel below the
        // baseline.
        if (preAt != kNoColumn) {
            const int x = xOfColumn(preAt);
            const int w = xOfColumn(preAt + preeditLength) - x;
            painter.setPen(pal.color(QPalette::Text));
            painter.fillRect(x, y, w, lh, pal.color(QPalette::Base));
            painter.drawText(QPointF((static_cast<double>(preAt) - left) * advance_, y + ascent), preedit_);
            painter.drawLine(x, y + ascent + 1, x + w - 1, y + ascent + 1);
        }
    }

    auto drawCaret = [&](TextPos at, std::size_t extra, int width) {
        // max(count, 1) still lets the caret show on the top row when there are no lines to count.
        if (at.line < top || at.line >= top + std::max<std::size_t>(count, 1))
            return;
        const std::size_t col = columnAt(at.line, at.col) + extra;
        if (col < left || col > left + cols)
            return;
        // A one-pixel caret takes the pixel its boundary falls in; a block
        // covers its column.
        const int x = width > 1 ? xOfColumn(col) : caretX(col);
        const int y = static_cast<int>(at.line - top) * lh;
        if (width > 1) {
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(x, y, width, lh, Qt::white);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            painter.fillRect(x, y, 1, lh, pal.color(QPalette::Text));
        }
    };
    // During a composition the caret is thin and stands inside the pre-edit text.
    if (hasFocus() && caretOn_)
        drawCaret(caret, preeditLength > 0 ? static_cast<std::size_t>(preeditCursor_) : 0,
                  preeditLength > 0 ? 1 : caretWidth);
    // The drop caret shows whether or not the control has focus or the caret is blinking.
    if (dropCaret_)
        drawCaret(*dropCaret_, 0, 1);
}

// ------------------------------------------------------------------ Mouse

void TextLinesArea::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects; other buttons leave the caret and the selection as they were.
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPointF p = event->position();
    lastMouse_ = p;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A third click counts when it comes before tripleClickTimer_ runs out and near the
    // double-click point.
    if (tripleClickTimer_.isActive() && (p - doubleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        // A third click takes the whole line, its line end included.
        tripleClickTimer_.stop();
        const std::size_t line = glyphAt(p).line;
        unit_ = Unit::Line;
        unitStart_ = {line, 0};
        // The last line has no line end, so its selection stops at the end of its text.
        unitEnd_ = line + 1 < linesShown() ? TextPos{line + 1, 0} : TextPos{line, lineLength(line)};
        anchor_ = unitStart_;
        setCaret(unitEnd_, true);
        selecting_ = true;
        return;
    }
    unit_ = Unit::Character;
    const TextPos at = positionAt(p);
    const TextPos s = std::min(anchor_, caret_), e = std::max(anchor_, caret_);
    // A press inside the selection, its ends included, decides nothing yet: a move starts a drag,
    // and a release places the caret.
    if (!shift && dragsSelection() && s != e && at >= s && at <= e) {
        // A drag of the selection, or a click that puts the caret there.
        pressedInSelection_ = true;
        pressAt_ = p;
        return;
    }
    selecting_ = true;
    setCaret(at, shift);
    goalColumn_ = columnOf(caret_);
}

void TextLinesArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    lastMouse_ = event->position();
    if (pressedInSelection_) {
        // Once the pointer has moved startDragDistance, the drag starts; clearing the flag keeps
        // the release from also moving the caret.
        if ((lastMouse_ - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            pressedInSelection_ = false;
            startSelectionDrag();
        }
        return;
    }
    if (!selecting_)
        return;
    extendSelectionTo(lastMouse_);
    // Held past the window's edge, the selection goes on scrolling.
    const bool outside = !QRectF(viewport()->rect()).contains(lastMouse_);
    // The timer starts once when the pointer leaves and stops when it comes back.
    if (outside && !scrollTimer_.isActive())
        scrollTimer_.start(kAutoScrollMs, this);
    else if (!outside)
        scrollTimer_.stop();
}

void TextLinesArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    scrollTimer_.stop();
    if (pressedInSelection_) {
        pressedInSelection_ = false;
        // A click in the selection that never became a drag collapses the selection at the point.
        setCaret(positionAt(event->position()), false);
        goalColumn_ = columnOf(caret_);
        return;
    }
    if (selecting_) {
        selecting_ = false;
        // The selection is published once the mouse has finished making it.
        publishSelection();
    }
}

void TextLinesArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->position();
    // glyphAt picks the character under the pointer rather than the nearest boundary, so the word
    // picked is the one clicked on.
    const auto [a, b] = wordAt(glyphAt(p));
    unit_ = Unit::Word;
    unitStart_ = a;
    unitEnd_ = b;
    pressedInSelection_ = false;
    selecting_ = true;
    anchor_ = a;
    setCaret(b, true);
    goalColumn_ = columnOf(caret_);
    doubleClickAt_ = p;
    // A third click within the double-click interval selects the line.
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
}

// Word and line modes keep the first unit selected and grow from its far end. With the first word
// at [5,8), dragging to 2 gives anchor 8 and caret min(word start, 2); dragging right gives anchor
// 5 and caret max(b, at, 8).
void TextLinesArea::extendSelectionTo(const QPointF& p)
{
    const TextPos at = positionAt(p);
    switch (unit_) {
    case Unit::Character:
        setCaret(at, true);
        break;
    case Unit::Word: {
        // Whole words from the one first taken.
        const auto [a, b] = wordAt(glyphAt(p));
        if (at < unitStart_) {
            anchor_ = unitEnd_;
            setCaret(std::min(a, at), true);
        } else {
            anchor_ = unitStart_;
            setCaret(std::max({b, at, unitEnd_}), true);
        }
        break;
    }
    case Unit::Line:
        if (at.line < unitStart_.line) {
            anchor_ = unitEnd_;
            setCaret({at.line, 0}, true);
        } else {
            anchor_ = unitStart_;
            setCaret(at.line + 1 < linesShown() ? TextPos{at.line + 1, 0} : TextPos{at.line, lineLength(at.line)},
                     true);
        }
        break;
    }
    goalColumn_ = columnOf(caret_);
}

void TextLinesArea::autoScroll()
{
    // Stops once the selection has ended or the left button is no longer held.
    if (!selecting_ || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        scrollTimer_.stop();
        return;
    }
    // The point outside the view maps to a line or column beyond it, and setCaret scrolls to show
    // it, so the view keeps moving while the pointer rests.
    extendSelectionTo(lastMouse_);
}

// ----------------------------------------------------------------- Events

void TextLinesArea::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blinkTimer_.timerId()) {
        caretOn_ = !caretOn_;
        // Repaints the caret's rectangle one pixel wider on each side, so that rounding leaves
        // nothing behind.
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == scrollTimer_.timerId()) {
        autoScroll();
    } else if (event->timerId() == tripleClickTimer_.timerId()) {
        // The triple-click window has closed; a later click starts over.
        tripleClickTimer_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextLinesArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page sizes of both scroll bars depend on the viewport's size.
    updateScrollBars();
}

void TextLinesArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes advance_ and the line height, so the scroll ranges are recomputed
        // from the new metrics.
        updateMetrics();
        updateScrollBars();
    }
}

void TextLinesArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn only with focus, so it shows again at once.
    restartBlink();
    viewport()->update();
}

void TextLinesArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Stops blinking and repaints without the caret; the selection is still drawn.
    blinkTimer_.stop();
    viewport()->update();
}

} // namespace mvx::ui
