#include "platform/ui/texteditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "platform/core/lineindex.h"
#include "platform/ui/dialogs.h"

namespace mvx::ui {

namespace {

// Clipboard and typed text as bytes, lines separated by LF.
std::string bytesFromQt(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar(kCrSymbol), u'\r');
    return fromQt(text);
}

// The position after `text` inserted at `at`.
TextPos endOf(TextPos at, std::string_view text)
{
    const std::size_t nl = text.rfind('\n');
    if (nl == std::string_view::npos)
        return {at.line, at.col + text.size()};
    return {at.line + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), text.size() - nl - 1};
}

bool isWord(char c)
{
    return isWordByte(static_cast<unsigned char>(c));
}

} // namespace

TextEditor::TextEditor(QWidget* parent) : TextLinesArea(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({"Terminal", font.family()});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    setFont(font);
    // The selection stays visible while another window has the focus.
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    updateScrollBars();
}

// ------------------------------------------------------------------- Text

int TextEditor::lineCount() const
{
    if (emptyMeansNoLine_ && buffer_.lineCount() == 1 && buffer_.lineLength(0) == 0)
        return 0;
    return static_cast<int>(std::min<std::size_t>(buffer_.lineCount(), INT_MAX));
}

std::string TextEditor::line(int index) const
{
    return index >= 0 && index < lineCount() ? buffer_.line(static_cast<std::size_t>(index)) : std::string();
}

std::vector<std::string> TextEditor::lines() const
{
    std::vector<std::string> out(static_cast<std::size_t>(lineCount()));
    for (std::size_t i = 0; i < out.size(); ++i)
        buffer_.lineInto(i, out[i]);
    return out;
}

void TextEditor::reset()
{
    undo_.clear();
    modified_ = false;
    anchor_ = caret_ = TextPos{};
    goalColumn_ = 0;
    // Tabs widen lines further as they are shown.
    widest_ = buffer_.longestAssigned();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit undoAvailable(false);
}

void TextEditor::setLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines) {
        bytes += l;
        bytes += '\n';
    }
    buffer_.assign(std::move(bytes));
    emptyMeansNoLine_ = lines.empty();
    reset();
}

void TextEditor::setFileBytes(std::string bytes)
{
    emptyMeansNoLine_ = bytes.empty();
    buffer_.assign(std::move(bytes));
    reset();
}

std::string TextEditor::fileBytes() const
{
    std::string out;
    const std::size_t n = static_cast<std::size_t>(lineCount());
    out.reserve(buffer_.textBytes() + 2 * n);
    std::string l;
    for (std::size_t i = 0; i < n; ++i) {
        buffer_.lineInto(i, l);
        out += l;
        out += "\r\n";
    }
    return out;
}

QString TextEditor::toPlainText() const
{
    return toQt(buffer_.text({}, buffer_.end()));
}

// ------------------------------------------------------------------ Edits

void TextEditor::beginEditBlock()
{
    if (blockDepth_++ == 0)
        undo_.push_back({{}, anchor_, caret_, false});
}

void TextEditor::endEditBlock()
{
    if (blockDepth_ == 0 || --blockDepth_ > 0)
        return;
    if (undo_.back().changes.empty())
        undo_.pop_back();
    edited();
}

TextPos TextEditor::insertAt(TextPos at, std::string_view bytes)
{
    at = buffer_.clamp(at);
    if (bytes.empty())
        return at;
    beginEditBlock();
    undo_.back().changes.push_back({at, {}, std::string(bytes)});
    const TextPos end = buffer_.insert(at, bytes);
    emptyMeansNoLine_ = false;
    for (std::size_t k = at.line; k <= end.line; ++k)
        widenTo(columnOf({k, buffer_.lineLength(k)}));
    endEditBlock();
    return end;
}

void TextEditor::removeRange(TextPos a, TextPos b)
{
    a = buffer_.clamp(a);
    b = buffer_.clamp(b);
    if (b < a)
        std::swap(a, b);
    if (a == b)
        return;
    beginEditBlock();
    undo_.back().changes.push_back({a, buffer_.text(a, b), {}});
    buffer_.remove(a, b);
    endEditBlock();
}

void TextEditor::edited()
{
    modified_ = true;
    updateScrollBars();
    viewport()->update();
    emit undoAvailable(canUndo());
}

void TextEditor::typeBytes(std::string_view bytes, bool typing)
{
    const TextPos s = selectionStart();
    const TextPos e = selectionEnd();
    // Typed characters in a row make one undo step.
    if (typing && s == e && !undo_.empty() && undo_.back().typing && blockDepth_ == 0) {
        Change& last = undo_.back().changes.back();
        if (last.removed.empty() && endOf(last.at, last.inserted) == s && bytes.find('\n') == std::string_view::npos) {
            last.inserted += bytes;
            const TextPos end = buffer_.insert(s, bytes);
            emptyMeansNoLine_ = false;
            widenTo(columnOf(end));
            setCaret(end, false);
            edited();
            return;
        }
    }
    beginEditBlock();
    undo_.back().typing = typing;
    removeRange(s, e);
    const TextPos end = insertAt(s, bytes);
    endEditBlock();
    setCaret(end, false);
}

void TextEditor::insertPlainText(const QString& text)
{
    typeBytes(bytesFromQt(text), false);
}

void TextEditor::undo()
{
    if (undo_.empty())
        return;
    const Step step = std::move(undo_.back());
    undo_.pop_back();
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) {
        buffer_.remove(c->at, endOf(c->at, c->inserted));
        buffer_.insert(c->at, c->removed);
    }
    anchor_ = buffer_.clamp(step.anchor);
    caret_ = buffer_.clamp(step.caret);
    scrollToShow(caret_);
    edited();
}

void TextEditor::clearText()
{
    beginEditBlock();
    removeRange({}, buffer_.end());
    endEditBlock();
    emptyMeansNoLine_ = true;
    setCaret({}, false);
}

void TextEditor::copy() const
{
    if (!hasSelection())
        return;
    QApplication::clipboard()->setText(toQt(selectedText()));
}

void TextEditor::cut()
{
    if (!hasSelection())
        return;
    copy();
    typeBytes({}, false);
}

void TextEditor::paste()
{
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        insertPlainText(text);
}

// ----------------------------------------------------------------- Search

bool TextEditor::findNext(const std::string& text, const SearchOptions& options)
{
    if (text.empty())
        return false;
    LineMatcher matcher({text, options.matchCase, options.wholeWord});
    const TextPos from = options.down ? selectionEnd() : selectionStart();
    std::string l;
    const std::size_t n = buffer_.lineCount();
    for (std::size_t k = from.line; k < n; options.down ? ++k : --k) {
        buffer_.lineInto(k, l);
        const std::size_t p = options.down ? matcher.find(l, k == from.line ? from.col : 0)
                                           : matcher.findBackward(l, k == from.line ? from.col : l.size());
        if (p != std::string::npos) {
            anchor_ = {k, p};
            caret_ = {k, p + text.size()};
            scrollToShow(anchor_);
            scrollToShow(caret_);
            viewport()->update();
            return true;
        }
        if (!options.down && k == 0)
            break;
    }
    return false;
}

int TextEditor::replaceText(const std::string& text, const std::string& by, bool all, const SearchOptions& options)
{
    if (text.empty())
        return 0;
    LineMatcher matcher({text, options.matchCase, options.wholeWord});
    TextPos from = selectionStart();
    int count = 0;
    std::string l;
    beginEditBlock();
    for (std::size_t k = from.line; k < buffer_.lineCount(); ++k) {
        buffer_.lineInto(k, l);
        std::size_t col = k == from.line ? from.col : 0;
        std::string replaced;
        std::size_t copied = 0;
        bool any = false;
        for (std::size_t p; (p = matcher.find(l, col)) != std::string::npos;) {
            replaced.append(l, copied, p - copied);
            replaced += by;
            copied = p + text.size();
            col = copied;
            ++count;
            any = true;
            caret_ = {k, replaced.size()};
            if (!all)
                break;
        }
        if (any) {
            // One change a line, so Replace All costs the lines it touches.
            replaced.append(l, copied, std::string::npos);
            removeRange({k, 0}, {k, l.size()});
            insertAt({k, 0}, replaced);
            if (!all)
                break;
        }
    }
    endEditBlock();
    if (count > 0) {
        anchor_ = caret_;
        scrollToShow(caret_);
    }
    viewport()->update();
    return count;
}

// -------------------------------------------------------------- Selection

void TextEditor::selectRange(int line1, int col1, int line2, int col2)
{
    auto pos = [this](int l, int c) {
        return buffer_.clamp({static_cast<std::size_t>(std::max(l, 0)), static_cast<std::size_t>(std::max(c, 0))});
    };
    anchor_ = pos(line1, col1);
    caret_ = pos(line2, col2);
    goalColumn_ = columnOf(caret_);
    scrollToShow(caret_);
    viewport()->update();
}

void TextEditor::setCaret(TextPos p, bool extend)
{
    caret_ = buffer_.clamp(p);
    if (!extend)
        anchor_ = caret_;
    scrollToShow(caret_);
    viewport()->update();
}

std::size_t TextEditor::columnOf(TextPos p) const
{
    std::string l;
    buffer_.lineInto(p.line, l);
    return columnOfByte(l, std::min(p.col, l.size()), kTabSize);
}

TextPos TextEditor::wordLeft(TextPos p) const
{
    if (p.col == 0)
        return p.line > 0 ? TextPos{p.line - 1, buffer_.lineLength(p.line - 1)} : p;
    const std::string l = buffer_.line(p.line);
    std::size_t c = std::min(p.col, l.size());
    while (c > 0 && !isWord(l[c - 1]))
        --c;
    while (c > 0 && isWord(l[c - 1]))
        --c;
    return {p.line, c};
}

TextPos TextEditor::wordRight(TextPos p) const
{
    const std::string l = buffer_.line(p.line);
    if (p.col >= l.size())
        return p.line + 1 < buffer_.lineCount() ? TextPos{p.line + 1, 0} : p;
    std::size_t c = p.col;
    while (c < l.size() && isWord(l[c]))
        ++c;
    while (c < l.size() && !isWord(l[c]))
        ++c;
    return {p.line, c};
}

std::string TextEditor::lineBytes(std::size_t i, std::size_t maxBytes) const
{
    std::string l;
    buffer_.lineInto(i, l);
    if (l.size() > maxBytes)
        l.resize(maxBytes);
    return l;
}

// --------------------------------------------------------------- Painting

int TextEditor::cursorWidth() const
{
    return overwrite_ ? charWidth() : 1;
}

void TextEditor::setOverwriteMode(bool on)
{
    overwrite_ = on;
    viewport()->update();
}

void TextEditor::paintEvent(QPaintEvent*)
{
    paintLines(selectionStart(), selectionEnd(), caret_, cursorWidth());
}

// ------------------------------------------------------------------ Input

bool TextEditor::event(QEvent* e)
{
    // The editor's own keys are not menu shortcuts while it has the focus.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste) ||
            k->matches(QKeySequence::Undo) || k->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
    }
    // Tab is text here, not a move to the next control.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab &&
        !(static_cast<QKeyEvent*>(e)->modifiers() & ~Qt::KeypadModifier)) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        anchor_ = {};
        setCaret(buffer_.end(), true);
        return;
    }

    const std::size_t lines = buffer_.lineCount();
    const std::size_t page = visibleLineCount();
    TextPos p = caret_;
    bool vertical = false;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (event->modifiers() != Qt::NoModifier) {
            event->ignore();
            return;
        }
        setOverwriteMode(!overwrite_);
        return;
    case Qt::Key_Up:
        p.line = p.line > 0 ? p.line - 1 : 0;
        vertical = true;
        break;
    case Qt::Key_Down:
        p.line = std::min(p.line + 1, lines - 1);
        vertical = true;
        break;
    case Qt::Key_PageUp:
        p.line = p.line > page ? p.line - page : 0;
        vertical = true;
        break;
    case Qt::Key_PageDown:
        p.line = std::min(p.line + page, lines - 1);
        vertical = true;
        break;
    case Qt::Key_Left:
        if (!shift && hasSelection())
            p = selectionStart();
        else if (ctrl)
            p = wordLeft(p);
        else if (p.col > 0)
            --p.col;
        else if (p.line > 0)
            p = {p.line - 1, buffer_.lineLength(p.line - 1)};
        break;
    case Qt::Key_Right:
        if (!shift && hasSelection())
            p = selectionEnd();
        else if (ctrl)
            p = wordRight(p);
        else if (p.col < buffer_.lineLength(p.line))
            ++p.col;
        else if (p.line + 1 < lines)
            p = {p.line + 1, 0};
        break;
    case Qt::Key_Home:
        p = ctrl ? TextPos{} : TextPos{p.line, 0};
        break;
    case Qt::Key_End:
        p = ctrl ? buffer_.end() : TextPos{p.line, buffer_.lineLength(p.line)};
        break;
    case Qt::Key_Backspace:
        if (!hasSelection()) {
            if (p == TextPos{})
                return;
            anchor_ = p.col > 0 ? TextPos{p.line, p.col - 1} : TextPos{p.line - 1, buffer_.lineLength(p.line - 1)};
        }
        typeBytes({}, false);
        return;
    case Qt::Key_Delete:
        if (!hasSelection()) {
            if (p == buffer_.end())
                return;
            anchor_ = p.col < buffer_.lineLength(p.line) ? TextPos{p.line, p.col + 1} : TextPos{p.line + 1, 0};
        }
        typeBytes({}, false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        typeBytes("\n", false);
        return;
    case Qt::Key_Tab:
        if (event->modifiers() & ~Qt::KeypadModifier) {
            event->ignore();
            return;
        }
        typeBytes("\t", true);
        return;
    default: {
        const QString text = event->text();
        if (!ctrl && !text.isEmpty() && text.at(0).isPrint()) {
            const std::string bytes = bytesFromQt(text);
            if (overwrite_ && !hasSelection() && caret_.col < buffer_.lineLength(caret_.line))
                anchor_ = {caret_.line, std::min(caret_.col + bytes.size(), buffer_.lineLength(caret_.line))};
            typeBytes(bytes, !overwrite_);
            return;
        }
        event->ignore();
        return;
    }
    }
    if (vertical)
        p.col = byteOfColumn(buffer_.line(p.line), goalColumn_, kTabSize);
    setCaret(p, shift);
    if (!vertical)
        goalColumn_ = columnOf(caret_);
}

void TextEditor::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    setCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    goalColumn_ = columnOf(caret_);
}

void TextEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        setCaret(positionAt(event->position().toPoint()), true);
        goalColumn_ = columnOf(caret_);
    }
}

void TextEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TextPos p = positionAt(event->position().toPoint());
    const std::string l = buffer_.line(p.line);
    std::size_t a = std::min(p.col, l.size()), b = a;
    while (a > 0 && isWord(l[a - 1]))
        --a;
    while (b < l.size() && isWord(l[b]))
        ++b;
    anchor_ = {p.line, a};
    setCaret({p.line, b}, true);
}

} // namespace mvx::ui
