#include "platform/ui/texteditor.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "platform/ui/dialogs.h"

namespace mvx::ui {

namespace {

// The document makes every CR a line break, so a CR inside a line is kept
// as its visible symbol and becomes a CR again when the line is read back.
constexpr char16_t kCrSymbol = u'\u240D';

QString lineToQt(const std::string& bytes)
{
    QString s = toQt(bytes);
    s.replace(u'\r', QChar(kCrSymbol));
    return s;
}

std::string lineFromQt(QString text)
{
    text.replace(QChar(kCrSymbol), u'\r');
    return fromQt(text);
}

} // namespace

TextEditor::TextEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({"Terminal", font.family()});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * TabWidth);
    // The right button belongs to the window (the comment toggle).
    setContextMenuPolicy(Qt::PreventContextMenu);
    keepSelectionVisible();
    updateCaret();
}

int TextEditor::lineCount() const
{
    const QTextDocument* doc = document();
    if (emptyMeansNoLine && doc->blockCount() == 1 && doc->firstBlock().length() <= 1)
        return 0;
    return doc->blockCount();
}

std::string TextEditor::line(int index) const
{
    const QTextBlock block = document()->findBlockByNumber(index);
    return block.isValid() ? lineFromQt(block.text()) : std::string();
}

std::vector<std::string> TextEditor::lines() const
{
    std::vector<std::string> out;
    if (lineCount() == 0)
        return out;
    out.reserve(static_cast<std::size_t>(document()->blockCount()));
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
        out.push_back(lineFromQt(b.text()));
    return out;
}

void TextEditor::setLines(const std::vector<std::string>& lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += u'\n';
        text += lineToQt(lines[i]);
    }
    setPlainText(text);
    emptyMeansNoLine = lines.empty();
    document()->clearUndoRedoStacks();
    setModified(false);
}

bool TextEditor::modified() const
{
    return document()->isModified();
}

void TextEditor::setModified(bool on)
{
    document()->setModified(on);
}

bool TextEditor::canUndo() const
{
    return document()->isUndoAvailable();
}

void TextEditor::clearText()
{
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    setTextCursor(c);
    emptyMeansNoLine = true;
}

void TextEditor::selectRange(int line1, int col1, int line2, int col2)
{
    auto position = [this](int line, int col) {
        QTextBlock b = document()->findBlockByNumber(std::max(line, 0));
        if (!b.isValid())
            b = document()->lastBlock();
        return b.position() + std::clamp(col, 0, b.length() - 1);
    };
    QTextCursor c(document());
    c.setPosition(position(line1, col1));
    c.setPosition(position(line2, col2), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TextEditor::searchText() const
{
    QString text;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
        if (b != document()->firstBlock())
            text += QChar::ParagraphSeparator;
        text += b.text();
    }
    return text;
}

bool TextEditor::findNext(const std::string& text, const SearchOptions& options)
{
    const QString pattern = toQt(text);
    const QTextCursor cur = textCursor();
    const auto pos = findInText(searchText(), pattern, options.down ? cur.selectionEnd() : cur.selectionStart(),
                                options);
    if (!pos)
        return false;
    QTextCursor c(document());
    c.setPosition(int(*pos));
    c.setPosition(int(*pos + pattern.size()), QTextCursor::KeepAnchor);
    setTextCursor(c);
    return true;
}

int TextEditor::replaceText(const std::string& text, const std::string& by, bool all, const SearchOptions& options)
{
    const QString pattern = toQt(text);
    const QString replacement = toQt(by);
    SearchOptions forward = options;
    forward.down = true;

    QTextCursor c(document());
    qsizetype from = textCursor().selectionStart();
    int count = 0;
    QString haystack = searchText();
    while (const auto pos = findInText(haystack, pattern, from, forward)) {
        if (count == 0)
            c.beginEditBlock();
        c.setPosition(int(*pos));
        c.setPosition(int(*pos + pattern.size()), QTextCursor::KeepAnchor);
        c.insertText(replacement);
        ++count;
        if (!all)
            break;
        haystack.replace(*pos, pattern.size(), replacement);
        from = *pos + replacement.size();
    }
    if (count > 0) {
        c.endEditBlock();
        setTextCursor(c);
    }
    return count;
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        updateCaret();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool TextEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void TextEditor::insertFromMimeData(const QMimeData* source)
{
    // A clipboard whose owner has gone offers data of no format at all, and
    // Qt's own insertion of that crashes: only text is taken, and no text
    // pastes nothing.
    if (!canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    if (!text.isEmpty())
        insertPlainText(text);
}

void TextEditor::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    QPlainTextEdit::mousePressEvent(event);
}

void TextEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        if (event->type() == QEvent::FontChange)
            setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * TabWidth);
        updateCaret();
    }
}

void TextEditor::updateCaret()
{
    setCursorWidth(overwriteMode() ? fontMetrics().horizontalAdvance(QLatin1Char(' ')) : 1);
}

void TextEditor::keepSelectionVisible()
{
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

} // namespace mvx::ui
