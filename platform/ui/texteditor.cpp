/*
 * Edits text held as single bytes of the system's code page in `buffer_`, converting to Qt strings
 * only for the clipboard, drag and drop and the input method. Every change goes through insertAt
 * and removeRange inside a beginEditBlock/endEditBlock pair, which records Change entries in the
 * top undo Step; the outermost endEditBlock calls edited() to mark the text modified, resize the
 * scroll bars and emit undoAvailable. Undo replays a step's changes backwards onto `redo_`, and
 * any new edit clears `redo_`. `widest_` grows at once as lines widen, while a removal that may
 * narrow it arms `widthTimer_` for a later full recount. Keys, input methods, paste and drops all
 * end in typeText, typeBytes or pasteText.
 */
#include "platform/ui/texteditor.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "platform/core/codepage.h"
#include "platform/core/lineindex.h"
#include "platform/ui/dialogs.h"

namespace mvx::ui {

namespace {

// Clipboard, dropped and typed text as the system's bytes, lines separated
// by LF.  A character the code page cannot hold becomes "?" (or is left out)
// and is listed once in `unheld`.
std::string systemBytes(const QString& text, bool keepUnheld, QString* unheld)
{
    // Each UTF-16 unit yields at most one byte (a surrogate pair or a CR LF yields one for two),
    // so the text's size bounds the result.
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Caches the conversion of each code point outside the directly mapped ranges, so a character
    // repeated many times is converted only once.
    std::unordered_map<char32_t, int> high;   // code point -> byte, -1 for none
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair becomes one code point; a lone surrogate stays as it is, finds no byte
        // and ends up unheld.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text.at(++i).unicode());
        // Only the CR is skipped and the LF is handled next, so "a\r\nb" gives "a\nb"; a lone CR
        // is below 0x80 and is kept as byte 13.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            continue;   // CR LF is one line end
        int b = -1;
        // These code points are their own byte, e.g. U+00E9 gives 0xE9; 0x80 to 0x9F and
        // everything above 0xFF go through the lookup below.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<int>(c);
        } else if (c == kCrSymbol) {
            b = '\r';
        } else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            b = '\n';
        } else if (const auto known = high.find(c); known != high.end()) {
            b = known->second;
        } else {
            // Accepted only when the conversion yields exactly one byte; anything else is cached
            // as -1 so the character is reported without being converted again.
            const std::optional<std::string> one = utf8ToCp1252Exact(QString::fromUcs4(&c, 1).toStdString());
            b = one && one->size() == 1 ? static_cast<unsigned char>((*one)[0]) : -1;
            high.emplace(c, b);
        }
        if (b >= 0) {
            out += static_cast<char>(b);
            continue;
        }
        // With `keepUnheld` false the character is simply dropped from the output.
        if (keepUnheld)
            out += '?';
        if (unheld) {
            // A lone surrogate cannot be displayed, so it is listed as the replacement character;
            // the contains test keeps each entry in the list once.
            const QString shown =
                QChar::isSurrogate(c) ? QString(QChar(QChar::ReplacementCharacter)) : QString::fromUcs4(&c, 1);
            if (!unheld->contains(shown))
                *unheld += shown;
        }
    }
    return out;
}

// The characters of `unheld`, blank between them, for a message; a long
// list is cut.
std::string listOf(const QString& unheld)
{
    // At most 20 characters, a surrogate pair counting as one; with 25 unheld, 20 are listed with
    // blanks between them and " ..." follows.
    constexpr int kShown = 20;
    QString list;
    int shown = 0;
    qsizetype i = 0;
    while (i < unheld.size() && shown < kShown) {
        const qsizetype len = unheld.at(i).isHighSurrogate() && i + 1 < unheld.size() ? 2 : 1;
        if (shown++ > 0)
            list += u' ';
        list += unheld.mid(i, len);
        i += len;
    }
    if (i < unheld.size())
        list += QStringLiteral(" ...");
    return list.toStdString();
}

bool isRedoKey(const QKeyEvent* k)
{
    // The keypad flag is masked so that keys on the numeric keypad match as well.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Y and Ctrl+Shift+Z count as redo on every platform, besides the platform's own redo
    // sequence.
    return k->matches(QKeySequence::Redo) || (mods == Qt::ControlModifier && k->key() == Qt::Key_Y) ||
           (mods == (Qt::ControlModifier | Qt::ShiftModifier) && k->key() == Qt::Key_Z);
}

bool isWordDeleteKey(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Backspace and Ctrl+Delete, which delete a word; event() also keeps these from acting as
    // menu shortcuts.
    return mods == Qt::ControlModifier && (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete);
}

// Bytes of the caret's line the input method sees on each side of it.
constexpr std::size_t kSurrounding = 1024;

// After an edit that may have narrowed the widest line, the lines are
// counted again this much later.
constexpr int kRecountDelayMs = 200;

// The position after `text` inserted at `at`.
TextPos endOf(TextPos at, std::string_view text)
{
    // E.g. at {2,5}: "ab" ends at {2,7}; "x\nyz" ends at {3,2}, the column being the bytes after
    // the last LF.
    const std::size_t nl = text.rfind('\n');
    if (nl == std::string_view::npos)
        return {at.line, at.col + text.size()};
    return {at.line + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), text.size() - nl - 1};
}

} // namespace

TextEditor::TextEditor(QWidget* parent) : TextLinesArea(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A family list: the first family that is installed is used, otherwise the system's fixed
    // font.
    font.setFamilies({"Terminal", font.family()});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    setTextFont(font);
    // Without this attribute, inputMethodEvent and inputMethodQuery would never be called.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Drops are accepted on the viewport, the widget the drag events reach.
    viewport()->setAcceptDrops(true);
    // The selection stays visible while another window has the focus.
    QPalette p = palette();
    // Copies the active highlight colours into the inactive group.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    updateScrollBars();
}

TextEditor::~TextEditor()
{
    // The same call every change path makes first, made here while `buffer_` still holds the text.
    keepPublishedSelection();
}

QString TextEditor::selectionForOthers(TextPos a, TextPos b) const
{
    return toQt(buffer_.text(a, b));
}

// ------------------------------------------------------------------- Text

int TextEditor::lineCount() const
{
    // A single empty line counts as no line only when the text was set or cleared as empty; the
    // count is capped at INT_MAX.
    if (emptyMeansNoLine_ && buffer_.lineCount() == 1 && buffer_.lineLength(0) == 0)
        return 0;
    return static_cast<int>(std::min<std::size_t>(buffer_.lineCount(), INT_MAX));
}

std::string TextEditor::line(int index) const
{
    // An index outside 0 to lineCount()-1 gives an empty string.
    return index >= 0 && index < lineCount() ? buffer_.line(static_cast<std::size_t>(index)) : std::string();
}

std::vector<std::string> TextEditor::lines() const
{
    // Sized by lineCount(), so a text marked empty yields an empty vector rather than one empty
    // line.
    std::vector<std::string> out(static_cast<std::size_t>(lineCount()));
    for (std::size_t i = 0; i < out.size(); ++i)
        buffer_.lineInto(i, out[i]);
    return out;
}

void TextEditor::reset()
{
    // The undo and redo steps hold positions in the old text, so both stacks go when the buffer is
    // assigned.
    keepPublishedSelection();
    undo_.clear();
    redo_.clear();
    widthTimer_.stop();
    preedit_.clear();
    modified_ = false;
    anchor_ = caret_ = TextPos{};
    goalColumn_ = 0;
    // Tabs widen lines further as they are shown.
    widest_ = buffer_.longestAssigned();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    // Both stacks are empty now, so nothing can be undone.
    emit undoAvailable(false);
}

void TextEditor::setLines(const std::vector<std::string>& lines)
{
    // Each line is followed by LF, e.g. {"a","b"} gives "a\nb\n"; an empty vector gives no bytes
    // and marks the text as having no line.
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
    // Empty bytes are read as a file with no line.
    emptyMeansNoLine_ = bytes.empty();
    buffer_.assign(std::move(bytes));
    reset();
}

std::string TextEditor::fileBytes() const
{
    // Every line, the last included, ends with CR LF, so "a","b" gives "a\r\nb\r\n"; the reserve
    // allows two bytes per line for them, and a text with no line gives an empty string.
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
    // Only the outermost block pushes a step, recording the selection before the edit so that undo
    // can restore it; nested blocks add their changes to that same step.
    if (blockDepth_++ == 0) {
        keepPublishedSelection();
        redo_.clear();
        undo_.push_back({{}, anchor_, caret_, false});
    }
}

void TextEditor::endEditBlock()
{
    // An unmatched end is ignored, and inner ends only decrement the depth.
    if (blockDepth_ == 0 || --blockDepth_ > 0)
        return;
    // A block that changed nothing leaves no step, though edited() still runs.
    if (undo_.back().changes.empty())
        undo_.pop_back();
    edited();
}

TextPos TextEditor::insertAt(TextPos at, std::string_view bytes)
{
    // The position is clamped into the text first, and inserting nothing records no change.
    at = buffer_.clamp(at);
    if (bytes.empty())
        return at;
    beginEditBlock();
    // The change is recorded at the clamped position, where undo will remove the inserted bytes.
    undo_.back().changes.push_back({at, {}, std::string(bytes)});
    const TextPos end = buffer_.insert(at, bytes);
    emptyMeansNoLine_ = false;
    // Each line the insert touched may now be the widest, e.g. all lines from at.line to end.line
    // for text holding LFs.
    widenLines(at.line, end.line);
    endEditBlock();
    return end;
}

void TextEditor::removeRange(TextPos a, TextPos b)
{
    // The ends are clamped and ordered, so removeRange(b, a) removes the same bytes as
    // removeRange(a, b); an empty range records nothing.
    a = buffer_.clamp(a);
    b = buffer_.clamp(b);
    if (b < a)
        std::swap(a, b);
    if (a == b)
        return;
    beginEditBlock();
    // The removed bytes are read, and the widest line checked, before the remove, while the lines
    // still hold them.
    undo_.back().changes.push_back({a, buffer_.text(a, b), {}});
    noteRemoval(a, b);
    buffer_.remove(a, b);
    endEditBlock();
}

void TextEditor::widenLines(std::size_t first, std::size_t last)
{
    // Passes the display column of each line's end, from `first` through `last` inclusive, to
    // widenTo.
    for (std::size_t k = first; k <= last; ++k)
        widenTo(columnOf({k, buffer_.lineLength(k)}));
}

void TextEditor::noteRemoval(TextPos a, TextPos b)
{
    // A recount already pending will read the whole text anyway.
    if (widthTimer_.isActive())
        return;
    // Only the widest line's going narrows the text; many lines at once are
    // simply counted again.
    constexpr std::size_t kChecked = 64;
    // More than 64 lines spanned arms the recount without looking at them.
    bool widest = b.line - a.line > kChecked;
    for (std::size_t k = a.line; k <= b.line && !widest; ++k) {
        const std::size_t len = buffer_.lineLength(k);
        // The byte bound len * kTabSize is tested first, so columnOf is reached only for a line
        // that could be as wide as `widest_`; the lengths are those before the removal.
        widest = len * kTabSize >= widest_ && columnOf({k, len}) >= widest_;
    }
    // Counted once the keys pause: a count reads the whole text.
    if (widest)
        widthTimer_.start(kRecountDelayMs, this);
}

void TextEditor::recountWidest()
{
    // Measures every line's full display column with tabs at kTabSize, so `widest_` can shrink
    // here as well as grow.
    std::size_t widest = 0;
    std::string l;
    for (std::size_t k = 0; k < buffer_.lineCount(); ++k) {
        buffer_.lineInto(k, l);
        widest = std::max(widest, columnOfByte(l, l.size(), kTabSize));
    }
    widest_ = widest;
    updateScrollBars();
    viewport()->update();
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
        // The run continues only when the last change inserted without removing and ended where
        // the caret is: typing "a" at {0,3} then "b" at {0,4} gives one change inserting "ab" at
        // {0,3}, so one undo removes both.
        if (last.removed.empty() && endOf(last.at, last.inserted) == s && bytes.find('\n') == std::string_view::npos) {
            keepPublishedSelection();
            redo_.clear();
            last.inserted += bytes;
            const TextPos end = buffer_.insert(s, bytes);
            emptyMeansNoLine_ = false;
            // This path bypasses insertAt, so it must widen the text and clear the no-line mark
            // itself.
            widenTo(columnOf(end));
            setCaret(end, false);
            edited();
            return;
        }
    }
    // Removal and insertion share one block, hence one undo step; the typing flag decides whether
    // later typing may join the step.
    beginEditBlock();
    undo_.back().typing = typing;
    removeRange(s, e);
    // Removing the selection leaves its start unchanged, so the insertion goes where the selection
    // began.
    const TextPos end = insertAt(s, bytes);
    endEditBlock();
    setCaret(end, false);
}

void TextEditor::insertPlainText(const QString& text)
{
    // Characters without a byte become "?", and the insert is an undo step of its own.
    typeBytes(systemBytes(text, true, nullptr), false);
}

void TextEditor::removeKeyed(TextPos a, TextPos b)
{
    // With a selection, the selection is deleted and `a` and `b` are not used.
    if (hasSelection()) {
        typeBytes({}, false);
        return;
    }
    if (a == b)
        return;
    // The step remembers the caret alone, so undoing it selects nothing.
    beginEditBlock();
    removeRange(a, b);
    endEditBlock();
    // The caret goes to the earlier end, where both Backspace and Delete leave it.
    setCaret(std::min(a, b), false);
}

void TextEditor::typeText(const QString& text)
{
    QString unheld;
    // Characters without a byte are dropped rather than replaced, with a beep.
    const std::string bytes = systemBytes(text, false, &unheld);
    if (!unheld.isEmpty())
        beep();   // a character the text cannot hold is not entered
    if (bytes.empty())
        return;
    // Overwriting applies only to a single-line insert with no selection; otherwise the bytes are
    // inserted, and in overwrite mode never as a typing run.
    if (overwrite_ && !hasSelection() && bytes.find('\n') == std::string::npos) {
        overwriteBytes(bytes);
        return;
    }
    typeBytes(bytes, !overwrite_);
}

void TextEditor::overwriteBytes(std::string_view bytes)
{
    const TextPos at = caret_;
    // The bytes cover at most the rest of the line: in "abcdef" with the caret at column 4, "xyz"
    // covers "ef" and the line becomes "abcdxyz".
    const TextPos over{at.line, std::min(at.col + bytes.size(), buffer_.lineLength(at.line))};
    keepPublishedSelection();
    redo_.clear();
    Change* change = nullptr;
    // Overwriting that goes on from where the last overwrite ended extends that step's change.
    if (blockDepth_ == 0 && !undo_.empty() && undo_.back().overwriting) {
        Change& last = undo_.back().changes.back();
        if (endOf(last.at, last.inserted) == at)
            change = &last;
    }
    if (!change) {
        // The step remembers the caret alone: an undo selects nothing.
        undo_.push_back({{{at, {}, {}}}, at, at, false, true});
        change = &undo_.back().changes.back();
    }
    // One change for the run: what it covered, and what was typed.
    change->removed += buffer_.text(at, over);
    change->inserted += bytes;
    // The widest line is checked while the covered bytes are still in the line.
    noteRemoval(at, over);
    buffer_.remove(at, over);
    const TextPos end = buffer_.insert(at, bytes);
    emptyMeansNoLine_ = false;
    widenTo(columnOf(end));
    setCaret(end, false);
    edited();
}

void TextEditor::pasteText(const QString& text, const char* how, bool selectInserted)
{
    QString unheld;
    const std::string bytes = systemBytes(text, true, &unheld);
    // The start is taken before typeBytes moves the caret, so that with `selectInserted` the
    // inserted text ends up selected from there to the caret.
    const TextPos at = selectionStart();
    typeBytes(bytes, false);
    if (selectInserted) {
        anchor_ = at;
        viewport()->update();
    }
    // The warning follows the insert, and names what was replaced with "?".
    if (!unheld.isEmpty())
        messageDlg(std::string("The ") + how + " text holds characters that the file's text cannot hold: " +
                       listOf(unheld) + ".  Each was replaced by \"?\".",
                   MsgType::Warning, mbOK, this);
}

void TextEditor::undo()
{
    // Changes are undone last first, each removing its inserted bytes and putting back its removed
    // ones, before the recorded selection is restored, clamped into the text.
    if (undo_.empty())
        return;
    keepPublishedSelection();
    Step step = std::move(undo_.back());
    undo_.pop_back();
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) {
        // The widest line is checked before the inserted bytes are removed.
        noteRemoval(c->at, endOf(c->at, c->inserted));
        buffer_.remove(c->at, endOf(c->at, c->inserted));
        widenLines(c->at.line, buffer_.insert(c->at, c->removed).line);
    }
    anchor_ = buffer_.clamp(step.anchor);
    caret_ = buffer_.clamp(step.caret);
    redo_.push_back(std::move(step));
    // Vertical moves start from the restored caret's column.
    goalColumn_ = columnOf(caret_);
    scrollToShow(caret_);
    restartBlink();
    edited();
}

void TextEditor::redo()
{
    if (redo_.empty())
        return;
    keepPublishedSelection();
    Step step = std::move(redo_.back());
    redo_.pop_back();
    // Changes are reapplied in their first order, each removing what it removed and inserting what
    // it inserted.
    for (const Change& c : step.changes) {
        noteRemoval(c.at, endOf(c.at, c.removed));
        buffer_.remove(c.at, endOf(c.at, c.removed));
        widenLines(c.at.line, buffer_.insert(c.at, c.inserted).line);
    }
    // The caret after the step's last change, as after the edit itself.
    if (!step.changes.empty())
        anchor_ = caret_ = buffer_.clamp(endOf(step.changes.back().at, step.changes.back().inserted));
    // A redone step is never extended by later typing or overwriting.
    step.typing = step.overwriting = false;
    undo_.push_back(std::move(step));
    goalColumn_ = columnOf(caret_);
    scrollToShow(caret_);
    restartBlink();
    edited();
}

void TextEditor::clearText()
{
    beginEditBlock();
    // Removes the whole text as one undo step; the mark is set after the block so that lineCount()
    // reports 0 lines.
    removeRange({}, buffer_.end());
    endEditBlock();
    emptyMeansNoLine_ = true;
    setCaret({}, false);
}

void TextEditor::copy() const
{
    if (!hasSelection())
        return;
    // Copies the selection, converted from the buffer's bytes, to the clipboard.
    QApplication::clipboard()->setText(toQt(selectedText()));
}

void TextEditor::cut()
{
    if (!hasSelection())
        return;
    // Copies first, then deletes the selection as its own undo step.
    copy();
    typeBytes({}, false);
}

void TextEditor::paste()
{
    // An empty clipboard inserts nothing.
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        pasteText(text, "pasted", false);
}

void TextEditor::moveSelectionTo(TextPos to, bool copy)
{
    const TextPos s = selectionStart();
    const TextPos e = selectionEnd();
    to = buffer_.clamp(to);
    // Nothing happens without a selection, for a target strictly inside it, or for a move onto one
    // of its own ends; a copy onto an end duplicates the text.
    if (s == e || (to > s && to < e) || (!copy && (to == s || to == e)))
        return;
    const std::string bytes = buffer_.text(s, e);
    beginEditBlock();
    TextPos at = to;
    if (!copy) {
        removeRange(s, e);
        // A place after the moved text comes back by what it held.
        if (to >= e)
            at = to.line == e.line ? TextPos{s.line, s.col + (to.col - e.col)}
                                   : TextPos{to.line - (e.line - s.line), to.col};
    }
    const TextPos end = insertAt(at, bytes);
    endEditBlock();
    // The text put in is selected, from where it went to its end.
    anchor_ = at;
    setCaret(end, true);
    goalColumn_ = columnOf(caret_);
}

// ----------------------------------------------------------------- Search

bool TextEditor::findNext(const std::string& text, const SearchOptions& options)
{
    // An empty search text finds nothing.
    if (text.empty())
        return false;
    LineMatcher matcher(text, options);
    // Searching down starts after the selection, so the match just found is not found again;
    // searching up starts before it.
    const TextPos from = options.down ? selectionEnd() : selectionStart();
    std::string l;
    const std::size_t n = buffer_.lineCount();
    for (std::size_t k = from.line; k < n; options.down ? ++k : --k) {
        buffer_.lineInto(k, l);
        // Only the starting line is searched from the selection's edge; other lines are searched
        // whole.
        const std::size_t p = options.down ? matcher.find(l, k == from.line ? from.col : 0)
                                           : matcher.findBackward(l, k == from.line ? from.col : l.size());
        if (p != std::string::npos) {
            // The match is selected, anchor at its start and caret `text.size()` bytes on.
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
    LineMatcher matcher(text, options);
    // Replacing runs forward from the selection's start to the end of the text; all replacements
    // form one undo step.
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
        // With l = "a.b.c", text "." and by "--", replacing all gives "a--b--c" and a count of 2;
        // the caret ends after the last "--".
        for (std::size_t p; (p = matcher.find(l, col)) != std::string::npos;) {
            replaced.append(l, copied, p - copied);
            replaced += by;
            // The search resumes after the match in the original line, so replacement text is
            // never searched again.
            copied = p + text.size();
            col = copied;
            ++count;
            any = true;
            caret_ = {k, replaced.size()};
            // A single replace stops at the first match, and its line is still rebuilt below.
            if (!all)
                break;
        }
        if (any) {
            // One change a line, so Replace All costs the lines it touches.
            replaced.append(l, copied, std::string::npos);
            // The line is removed whole and inserted again, one removal and one insertion for each
            // line touched.
            removeRange({k, 0}, {k, l.size()});
            insertAt({k, 0}, replaced);
            if (!all)
                break;
        }
    }
    endEditBlock();
    // The selection becomes the caret after the last replacement; with no match, the selection
    // stays as it was.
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
    // Negative lines and columns count as 0, and the result is clamped into the text.
    auto pos = [this](int l, int c) {
        return buffer_.clamp({static_cast<std::size_t>(std::max(l, 0)), static_cast<std::size_t>(std::max(c, 0))});
    };
    anchor_ = pos(line1, col1);
    caret_ = pos(line2, col2);
    goalColumn_ = columnOf(caret_);
    scrollToShow(caret_);
    viewport()->update();
}

std::string TextEditor::lineBytes(std::size_t i, std::size_t maxBytes) const
{
    std::string l;
    buffer_.lineInto(i, l);
    // A line longer than `maxBytes` is cut to its first `maxBytes` bytes.
    if (l.size() > maxBytes)
        l.resize(maxBytes);
    return l;
}

// --------------------------------------------------------------- Painting

int TextEditor::cursorWidth() const
{
    // The overwrite caret is one column wide, at least 2 pixels; the insert caret is 1 pixel.
    return overwrite_ ? std::max(2, static_cast<int>(std::lround(columnWidth()))) : 1;
}

void TextEditor::setOverwriteMode(bool on)
{
    overwrite_ = on;
    viewport()->update();
}

void TextEditor::paintEvent(QPaintEvent* event)
{
    // The selection is passed with its ends in order, whichever way it was made.
    paintLines(event->rect(), selectionStart(), selectionEnd(), caret_, cursorWidth());
}

void TextEditor::timerEvent(QTimerEvent* event)
{
    // The delayed recount of the widest line; other timers go to the base class.
    if (event->timerId() == widthTimer_.timerId()) {
        widthTimer_.stop();
        recountWidest();
        return;
    }
    TextLinesArea::timerEvent(event);
}

// ------------------------------------------------------------------ Input

bool TextEditor::event(QEvent* e)
{
    // The editor's own keys are not menu shortcuts while it has the focus.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override sends these keys to keyPressEvent instead of letting them fire
        // application shortcuts.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste) ||
            k->matches(QKeySequence::Undo) || k->matches(QKeySequence::SelectAll) || isRedoKey(k) ||
            isWordDeleteKey(k)) {
            e->accept();
            return true;
        }
    }
    // Tab is text here, not a move to the next control.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab &&
        !(static_cast<QKeyEvent*>(e)->modifiers() & ~Qt::KeypadModifier)) {
        // Handled here and reported as used, so the base class never turns a plain Tab into a
        // focus change.
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return TextLinesArea::event(e);
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Clipboard, undo, redo and select-all keys are handled before any caret movement or typing.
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
    if (isRedoKey(event)) {
        redo();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }

    // Left and Right without Shift leave a selection at its start or end.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && !shift && hasSelection()) {
        // Also resets the goal column, so that Up or Down starts from the new caret.
        setCaret(event->key() == Qt::Key_Left ? selectionStart() : selectionEnd(), false);
        goalColumn_ = columnOf(caret_);
        return;
    }
    // An empty text still has the line the caret stands on.
    if (moveCaretByKey(event, buffer_.lineCount()))
        return;

    const TextPos p = caret_;
    switch (event->key()) {
    case Qt::Key_Insert:
        // Insert with a modifier is left for others; plain Insert toggles overwrite mode.
        if (event->modifiers() != Qt::NoModifier) {
            event->ignore();
            return;
        }
        setOverwriteMode(!overwrite_);
        return;
    case Qt::Key_Backspace:
        if (ctrl)
            removeKeyed(wordLeft(p), p);
        else if (p != TextPos{} || hasSelection())
            removeKeyed(p.col > 0 ? TextPos{p.line, p.col - 1} : TextPos{p.line - 1, buffer_.lineLength(p.line - 1)}, p);
        return;
    // Delete at a line's end removes its break, joining the next line; at the end of the text with
    // no selection it does nothing.
    case Qt::Key_Delete:
        if (ctrl)
            removeKeyed(p, wordRight(p));
        else if (p != buffer_.end() || hasSelection())
            removeKeyed(p, p.col < buffer_.lineLength(p.line) ? TextPos{p.line, p.col + 1} : TextPos{p.line + 1, 0});
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A line break is never part of a typing run.
        typeBytes("\n", false);
        return;
    case Qt::Key_Tab:
        if (event->modifiers() & ~Qt::KeypadModifier) {
            event->ignore();
            return;
        }
        // Tab joins a typing run like a typed character.
        typeBytes("\t", true);
        return;
    default: {
        const QString text = event->text();
        // Only printable text typed without Ctrl is entered; other keys are ignored so they pass
        // on.
        if (!ctrl && !text.isEmpty() && text.at(0).isPrint()) {
            typeText(text);
            return;
        }
        event->ignore();
        return;
    }
    }
}

// ---------------------------------------------------------- Input methods

void TextEditor::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    // A replacement range is relative to the caret and is selected here, so the commit or the
    // deletion below replaces it.
    const bool replaces = event->replacementLength() > 0;
    if (replaces && !hasSelection()) {
        // Characters beside the caret that the input method takes back.
        const std::size_t len = buffer_.lineLength(caret_.line);
        // With the caret at column 10, start -2 and length 2 select columns 8 to 10; both ends are
        // kept within the caret's line.
        const qsizetype from = std::clamp<qsizetype>(static_cast<qsizetype>(caret_.col) + event->replacementStart(),
                                                     0, static_cast<qsizetype>(len));
        const qsizetype to = std::min<qsizetype>(from + event->replacementLength(), static_cast<qsizetype>(len));
        anchor_ = {caret_.line, static_cast<std::size_t>(from)};
        caret_ = {caret_.line, static_cast<std::size_t>(to)};
    }
    // Without a commit, a selection is deleted once a replacement is asked for or composing
    // begins.
    if (!commit.isEmpty())
        typeText(commit);
    else if (hasSelection() && (replaces || !event->preeditString().isEmpty()))
        typeBytes({}, false);

    // The composed text is kept for painting, its cursor at its end unless a Cursor attribute
    // places it, clamped into the text.
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes())
        if (a.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(a.start, 0, static_cast<int>(preedit_.size()));
    restartBlink();
    viewport()->update();
    event->accept();
}

QVariant TextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method sees the caret's line around the caret.
    const std::size_t from = caret_.col > kSurrounding ? caret_.col - kSurrounding : 0;
    auto offset = [&](TextPos p) {
        // Columns are clamped into the window, and a position on another line is reported at the
        // caret, so a selection spanning lines appears empty.
        return p.line == caret_.line ? static_cast<int>(std::min(p.col, from + 2 * kSurrounding) - std::min(p.col, from))
                                     : static_cast<int>(caret_.col - from);
    };
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return QVariant(static_cast<int>(inputMethodHints() | Qt::ImhMultiLine));
    case Qt::ImCursorRectangle:
        // The caret rectangle, moved from the viewport's coordinates into the editor's.
        return QRectF(caretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return offset(caret_);
    case Qt::ImAnchorPosition:
        return offset(anchor_);
    case Qt::ImSurroundingText: {
        const std::string l = buffer_.line(caret_.line);
        return toQt(l.substr(std::min(from, l.size()), 2 * kSurrounding));
    }
    case Qt::ImTextBeforeCursor: {
        const std::string l = buffer_.line(caret_.line);
        return toQt(l.substr(from, caret_.col - from));
    }
    case Qt::ImTextAfterCursor: {
        const std::string l = buffer_.line(caret_.line);
        return toQt(l.substr(std::min(caret_.col, l.size()), kSurrounding));
    }
    case Qt::ImCurrentSelection:
        // A selection spanning lines is reported as none.
        return anchor_.line == caret_.line ? toQt(selectedText()) : QString();
    default:
        return TextLinesArea::inputMethodQuery(query);
    }
}

// ------------------------------------------------------------------ Mouse

void TextEditor::commitPreedit()
{
    if (preedit_.isEmpty())
        return;
    // The input method commits what it composes; one that does not, or no
    // input method at all, leaves it to the editor.
    QGuiApplication::inputMethod()->commit();
    // A commit that reaches inputMethodEvent during the call above replaces `preedit_`; if it is
    // still not empty, the editor types it itself.
    if (preedit_.isEmpty())
        return;
    const QString text = preedit_;
    preedit_.clear();
    preeditCursor_ = 0;
    typeText(text);
    // The input method drops its composition, which the editor has now typed.
    QGuiApplication::inputMethod()->reset();
}

void TextEditor::mousePressEvent(QMouseEvent* event)
{
    // The composed text stays where it was composed, not where the click lands.
    commitPreedit();
    // Every button is reported before the editor acts on it.
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() == Qt::MiddleButton) {
        // The primary selection goes in where the middle button is pressed.
        QClipboard* clipboard = QApplication::clipboard();
        // Without a primary selection the middle button does nothing more.
        if (!clipboard->supportsSelection())
            return;
        const QString text = clipboard->text(QClipboard::Selection);
        setFocus(Qt::MouseFocusReason);
        // The caret goes to the click first, so the text is inserted there.
        setCaret(positionAt(event->position()), false);
        goalColumn_ = columnOf(caret_);
        if (!text.isEmpty())
            pasteText(text, "pasted", false);
        return;
    }
    // Other buttons go to the base class.
    TextLinesArea::mousePressEvent(event);
}

// ---------------------------------------------------------- Drag and drop

void TextEditor::startSelectionDrag()
{
    // setMimeData hands the data to the drag; `self` detects the editor being deleted while exec
    // runs its own event loop, after which no member may be touched.
    auto* data = new QMimeData;
    data->setText(toQt(selectedText()));
    QPointer<TextEditor> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // `draggingOut_` tells dropEvent the drop carries the editor's own selection; dropEvent sets
    // `droppedHere_`.
    draggingOut_ = true;
    droppedHere_ = false;
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (!self)
        return;
    draggingOut_ = false;
    // Moved to another window or program: it leaves this one.
    if (action == Qt::MoveAction && !droppedHere_)
        typeBytes({}, false);
}

void TextEditor::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without text are left unaccepted, so they cannot be dropped here.
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
}

void TextEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    // Marks where the text would go and scrolls it into view.
    dropCaret_ = positionAt(event->position());
    scrollToShow(*dropCaret_);
    viewport()->update();
    event->acceptProposedAction();
}

void TextEditor::dragLeaveEvent(QDragLeaveEvent*)
{
    // Clears the drop mark once the drag leaves.
    dropCaret_.reset();
    viewport()->update();
}

void TextEditor::dropEvent(QDropEvent* event)
{
    dropCaret_.reset();
    const TextPos at = positionAt(event->position());
    if (draggingOut_) {
        // The editor's own selection: moved, or copied with Ctrl.
        droppedHere_ = true;
        // The drop action decides between a move and a copy.
        const bool copying = event->dropAction() == Qt::CopyAction;
        moveSelectionTo(at, copying);
        // The action is reported back, so the drag's exec returns it.
        event->setDropAction(copying ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        return;
    }
    // Text from elsewhere is inserted at the drop point and selected, with unheld characters
    // replaced by "?" and reported.
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
    setCaret(at, false);
    pasteText(event->mimeData()->text(), "dropped", true);
}

} // namespace mvx::ui
