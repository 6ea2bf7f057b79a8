/*
 * Shows a file held by a LineFile in a read-only TextLinesArea. It answers the base class's
 * questions about lines (bytes, lengths, columns, parts from a tab stop, runs of a byte class) by
 * asking the file, so only what is painted or selected is read. Selected text leaves in two
 * shapes: selectionForOthers decodes Windows-1252 into a QString with LF line ends for the
 * clipboard and the primary selection, and textBetween gives raw bytes with CR LF. Searching reads
 * the file block by block behind a progress box. Events of the widget and its viewport run inside
 * withinMemory, so a failed allocation while reading a huge line puts the selection back and
 * reports readFailed afterwards.
 */
#include "platform/ui/textviewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <climits>
#include <new>

#include "platform/ui/dialogs.h"
#include "platform/ui/progressbox.h"

namespace mvx::ui {

namespace {

// Asks for the Terminal face at 10 points as a fixed-pitch typewriter font. QFontInfo reports what
// the system actually matched; when that is not fixed-pitch, the system's fixed font is taken at
// the same point size, because the column layout needs glyphs of equal width.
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

// Appends Windows-1252 bytes as text: Latin-1 but for 0x80 to 0x9F, so a
// huge selection is decoded at the speed of Latin-1.
void appendCp1252(QString& out, std::string_view bytes)
{
    // Built once, on the first call: entry i is the character toQt gives for byte 0x80 + i, so the
    // loop below only indexes this table and never converts byte by byte.
    static const std::array<QChar, 32> c1 = [] {
        std::array<QChar, 32> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = toQt(std::string(1, static_cast<char>(0x80 + i))).at(0);
        return t;
    }();
    auto special = [](char c) { return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F; };
    while (!bytes.empty()) {
        // n is the length of the plain Latin-1 run before the next byte from 0x80 to 0x9F, or the
        // whole rest when there is none; the run is appended in one call.
        const std::size_t n = static_cast<std::size_t>(std::find_if(bytes.begin(), bytes.end(), special) - bytes.begin());
        out.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(n)));
        if (n < bytes.size())
            out.append(c1[static_cast<unsigned char>(bytes[n]) - 0x80]);
        // Drops the run and the special byte after it. When the run reached the end, n equals the
        // size and min keeps remove_prefix in range. Example: "ab" then 0x85 then "c" gives n = 2,
        // appends "ab" and table entry 5, then loops on "c".
        bytes.remove_prefix(std::min(n + 1, bytes.size()));
    }
}

} // namespace

TextViewer::TextViewer(QWidget* parent) : TextLinesArea(parent)
{
    // The font is set before the scroll bars are sized, because the line height and column width
    // they use come from it.
    setTextFont(viewerFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    updateScrollBars();
}

TextViewer::~TextViewer()
{
    // The viewer's own selection is withdrawn while the file is still there, so the desktop's
    // primary selection, when it is ours, is cleared rather than copied.
    withdrawPublishedSelection();
}

bool TextViewer::open()
{
    // The old file's selection is withdrawn first, and the caret, anchor and goal column are reset
    // even when opening fails, so no position from the old file stays.
    withdrawPublishedSelection();
    const bool ok = file_.open(fileName_);
    anchor_ = caret_ = TextPos{};
    goalColumn_ = 0;
    // The index's longest line sets the horizontal range, so the width is known without reading
    // every line.
    widest_ = static_cast<std::size_t>(file_.index().longestLine());
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    return ok;
}

void TextViewer::close()
{
    withdrawPublishedSelection();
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
    return file_.lineLength(i);
}

std::size_t TextViewer::columnAt(std::size_t i, std::size_t pos) const
{
    return file_.columnOfByte(i, pos, tabSize());
}

TextLinesArea::LinePart TextViewer::linePart(std::size_t i, std::size_t col, std::size_t cols) const
{
    // Reading starts at the tab stop at or before col, so the tabs before it expand as they would
    // from the line's start. Example: col 20 with the stop at column 16, byte 10 reads 4 + cols
    // bytes from byte 10.
    const LineFile::LinePlace stop = file_.tabStopAtOrBefore(i, col, tabSize());
    // Every byte takes at least one column, so that many bytes are enough.
    return {file_.line(i, col - stop.column + cols, stop.byte), stop.byte, stop.column};
}

// ---------------------------------------------------------------- Selection

void TextViewer::setSelection(TextPos anchor, TextPos caret)
{
    anchor_ = anchor;
    caret_ = caret;
    // The goal column follows the new caret, so the next Up or Down keeps its column.
    goalColumn_ = columnOf(caret_);
    viewport()->update();
}

std::string TextViewer::selectedText() const
{
    return textBetween(selectionStart(), selectionEnd());
}

QString TextViewer::selectionForOthers(TextPos a, TextPos b) const
{
    // Decoded a block at a time, so that only the text itself is held;
    // line ends become LF.
    QString text;
    // Both positions become file offsets; an empty or reversed range gives an empty string. The
    // reserve of one character per byte is an upper bound, since a CR LF pair shrinks to one LF.
    const std::uint64_t from = file_.offsetOf(a.line, a.col), to = file_.offsetOf(b.line, b.col);
    if (to <= from)
        return text;
    text.reserve(static_cast<qsizetype>(to - from));
    std::string part;
    bool crPending = false;   // the block before ended in a CR
    file_.forEachBlock(from, to, [&](std::string_view block) {
        part.clear();
        // A CR held back from the previous block is dropped when this block starts with LF, so the
        // pair becomes one LF; otherwise it is put back.
        if (crPending && block.front() != '\n')
            part += '\r';
        // A CR at the block's end is held back, because the LF that may pair with it is in the
        // next block.
        crPending = block.back() == '\r';
        if (crPending)
            block.remove_suffix(1);
        for (std::size_t lf; (lf = block.find('\n')) != std::string_view::npos; block.remove_prefix(lf + 1)) {
            // Each line goes in without a CR just before its LF; a CR elsewhere in a line stays.
            part.append(block.substr(0, lf > 0 && block[lf - 1] == '\r' ? lf - 1 : lf));
            part += '\n';
        }
        part.append(block);
        appendCp1252(text, part);
        return true;
    }, readBlockBytes_);
    // A CR at the very end of the range has no block after it, so it is kept.
    if (crPending)
        text += QLatin1Char('\r');
    return text;
}

std::string TextViewer::textBetween(TextPos s, TextPos e) const
{
    // The file's bytes between, each line end CR LF.
    std::string out;
    // Unlike selectionForOthers, the bytes are not decoded; only line ends change.
    const std::uint64_t from = file_.offsetOf(s.line, s.col), to = file_.offsetOf(e.line, e.col);
    if (to <= from)
        return out;
    out.reserve(static_cast<std::size_t>(to - from));
    char last = 0;
    file_.forEachBlock(from, to, [&](std::string_view block) {
        for (std::size_t lf; (lf = block.find('\n')) != std::string_view::npos; block.remove_prefix(lf + 1)) {
            out.append(block.substr(0, lf));
            // A bare LF gains a CR before it. When the LF is a block's first byte, `last` carries
            // the previous block's final byte, so a CR at the end of one block and an LF at the
            // start of the next are not doubled.
            if ((lf > 0 ? block[lf - 1] : last) != '\r')
                out += '\r';
            out += '\n';
            last = '\n';
        }
        if (!block.empty()) {
            out.append(block);
            last = block.back();
        }
        return true;
    }, readBlockBytes_);
    return out;
}

void TextViewer::copy() const
{
    if (!hasSelection())
        return;
    QApplication::clipboard()->setText(selectionForOthers(selectionStart(), selectionEnd()));
}

// ------------------------------------------------------------------- Search

bool TextViewer::findNext(const std::string& text, const SearchOptions& options)
{
    // Cleared first, so findStopped reports only this search, even after an early return.
    findStopped_ = false;
    if (!isOpen() || text.empty() || lineCount() == 0)
        return false;
    // Down starts at the selection's end, so a match just selected is not found again; up starts
    // at its start.
    const TextPos from = options.down ? selectionEnd() : selectionStart();
    if (from.line >= lineCount())
        return false;
    // The box pumps events: the viewer may go meanwhile.
    const QPointer<TextViewer> self(this);
    // The box shows only after findProgressAfterMs_. The callback returns false, ending the
    // search, when Stop is pressed or the viewer has gone; the max keeps a total of zero from
    // dividing by zero.
    ProgressBox progress(this, "Find", findProgressAfterMs_);
    const FileMatch match = file_.find(text, options, from.line, from.col, [&](std::uint64_t done, std::uint64_t total) {
        return self && progress.update("Searching the file: " + std::to_string(done * 100 / std::max<std::uint64_t>(total, 1)) + "%");
    }, readBlockBytes_);
    if (!self)
        return false;
    findStopped_ = match.outcome == FileMatch::Outcome::Stopped;
    if (match.outcome != FileMatch::Outcome::Found)
        return false;
    const TextPos at{match.line, match.col};
    // A match lies on one line and is text.size() bytes long.
    const TextPos end{at.line, at.col + text.size()};
    setSelection(at, end);
    // The end is shown first and the start last, so when both cannot be on screen the start wins.
    ensureVisible(end);
    ensureVisible(at);
    return true;
}

void TextViewer::paintEvent(QPaintEvent* event)
{
    // The viewer's caret is one pixel wide, so it is not inverted.
    paintLines(event->rect(), selectionStart(), selectionEnd(), caret_, 1);
}

// -------------------------------------------------------------------- Input

template <class Handle>
bool TextViewer::withinMemory(Handle handle)
{
    // The selection and the goal column are saved so a failed allocation can put them back.
    const TextPos anchor = anchor_, caret = caret_;
    const std::size_t goal = goalColumn_;
    try {
        return handle();
    } catch (const std::bad_alloc&) {
        // A caret left where it cannot be shown would fail every paint.
        anchor_ = anchor;
        caret_ = caret;
        goalColumn_ = goal;
        // Queued, so readFailed arrives after the event has returned, when a message box can be
        // opened.
        QMetaObject::invokeMethod(this, &TextViewer::readFailed, Qt::QueuedConnection);
        // The event counts as handled, so it is not passed on.
        return true;
    }
}

bool TextViewer::event(QEvent* e)
{
    // Select All is the viewer's own key while it has the focus.
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->matches(QKeySequence::SelectAll)) {
        // Accepting the override makes Qt deliver the key as a key press to keyPressEvent instead
        // of to a window's shortcut.
        e->accept();
        return true;
    }
    return withinMemory([&] { return TextLinesArea::event(e); });
}

bool TextViewer::viewportEvent(QEvent* e)
{
    return withinMemory([&] { return TextLinesArea::viewportEvent(e); });
}

void TextViewer::keyPressEvent(QKeyEvent* event)
{
    // With no lines there is nothing to move, so the key goes to the parent.
    const std::size_t lines = lineCount();
    if (lines == 0) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // A viewer takes no text: every other key is left to the window.
    if (!moveCaretByKey(event, lines))
        event->ignore();
}

} // namespace mvx::ui
