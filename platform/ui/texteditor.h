// The text-file editor control of the editor windows: a plain-text editor
// whose lines are the system's bytes (Windows-1252), of any length, with
// undo and redo, the clipboard and the primary selection, drag and drop,
// input methods, an insert/overwrite toggle (Insert key, block caret when
// overwriting), tabs kept as text, and a selection that stays visible while
// another window has the focus.  The text lives in a TextBuffer; only the
// lines on screen are ever turned into display text.
#pragma once

#include <QBasicTimer>
#include <string>
#include <vector>

#include "platform/ui/findreplace.h"
#include "platform/ui/textlinesarea.h"

namespace mvx::ui {

class TextEditor : public TextLinesArea {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);
    ~TextEditor() override;

    // Columns between tab stops, on screen and when printed.
    static constexpr int kTabWidth = kTabSize;

    // Lines as bytes.  A new or cleared editor holds no line; one loaded
    // with a single empty line keeps it.
    int lineCount() const;
    std::string line(int index) const;
    std::vector<std::string> lines() const;
    // Replaces the whole text; the result cannot be undone and is unmodified.
    void setLines(const std::vector<std::string>& lines);
    // The same from a file's bytes (LF or CR LF line ends), which the editor
    // takes over; and the text as a file's bytes, every line ending in CR LF.
    void setFileBytes(std::string bytes);
    std::string fileBytes() const;
    // Memory the text takes.
    std::size_t heldBytes() const { return buffer_.heldBytes(); }

    bool modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    bool canUndo() const { return !undo_.empty(); }
    void undo();
    // Redoes what undo took back; a new edit forgets it.
    bool canRedo() const { return !redo_.empty(); }
    void redo();

    void cut();
    void copy() const;
    // Pastes the clipboard over the selection.  Characters the text cannot
    // hold become "?", and a message says which they were.
    void paste();
    // Inserts text (lines separated by LF) at the caret, over the selection.
    void insertPlainText(const QString& text);
    // The text, lines separated by LF.
    QString toPlainText() const;

    // Removes the whole text as one step that Undo brings back.
    void clearText();

    // Selects from (line1, col1) to (line2, col2), 0-based; positions past a
    // line's end are kept to it.
    void selectRange(int line1, int col1, int line2, int col2);
    // Moves the selected text to `to` (outside the selection), or copies it
    // there, as one undo step; the text then stands selected at its new
    // place.  A drop of the selection within the editor does this.
    void moveSelectionTo(TextPos to, bool copy);

    TextPos anchor() const { return anchor_; }
    TextPos caret() const { return caret_; }
    bool hasSelection() const { return anchor_ != caret_; }
    TextPos selectionStart() const { return std::min(anchor_, caret_); }
    TextPos selectionEnd() const { return std::max(anchor_, caret_); }
    // The selected bytes, lines separated by LF.
    std::string selectedText() const { return buffer_.text(selectionStart(), selectionEnd()); }

    // Edits made between these two are one undo step.
    void beginEditBlock();
    void endEditBlock();
    // Inserts at a position, or removes a range, as part of the text's edits.
    TextPos insertAt(TextPos at, std::string_view bytes);
    void removeRange(TextPos a, TextPos b);

    // Searches from the caret (forward from the selection's end, backward
    // from its start) and selects the match.  False when nothing was found.
    bool findNext(const std::string& text, const SearchOptions& options);
    // Replaces, going forward from the selection's start (so a match just
    // found is the first replaced), the next match or, with `all`, every
    // match up to the end.  The caret ends after the last replacement.
    // Returns how many were replaced.
    int replaceText(const std::string& text, const std::string& by, bool all, const SearchOptions& options);

    bool overwriteMode() const { return overwrite_; }
    void setOverwriteMode(bool on);
    int cursorWidth() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // Every mouse press, before the editor acts on it.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void undoAvailable(bool available);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    std::size_t linesShown() const override { return static_cast<std::size_t>(lineCount()); }
    std::string lineBytes(std::size_t i, std::size_t maxBytes) const override;
    std::size_t lineLength(std::size_t i) const override { return buffer_.lineLength(i); }
    QString selectionForOthers(TextPos a, TextPos b) const override;
    bool dragsSelection() const override { return true; }
    void startSelectionDrag() override;

private:
    struct Change {
        TextPos at;
        std::string removed;    // what stood at `at` before
        std::string inserted;   // what stands there now
    };
    struct Step {
        std::vector<Change> changes;
        TextPos anchor, caret;   // the selection before the step
        bool typing = false;        // characters typed in a row, inserted
        bool overwriting = false;   // characters typed in a row over the text
    };

    // Replaces the selection with bytes (lines separated by LF).
    void typeBytes(std::string_view bytes, bool typing);
    // Removes [a, b) as one undo step that leaves no selection behind.
    void removeKeyed(TextPos a, TextPos b);
    // Typed or composed text at the caret, over the selection or, when
    // overwriting, over the characters after the caret.
    void typeText(const QString& text);
    // Typed bytes (no line end) over as many characters after the caret; a
    // run of them in a row is one undo step.
    void overwriteBytes(std::string_view bytes);
    // A click during a composition first commits the pre-edit text.
    void commitPreedit();
    // Pasted or dropped text: inserted, and the characters the text cannot
    // hold named in a message.
    void pasteText(const QString& text, const char* how, bool selectInserted);
    void edited();
    void reset();
    // Before [a, b) is removed: the widest line may go.
    void noteRemoval(TextPos a, TextPos b);
    void widenLines(std::size_t first, std::size_t last);
    void recountWidest();

    TextBuffer buffer_;
    // Whether an empty text stands for no line or for one empty line.
    bool emptyMeansNoLine_ = true;
    bool modified_ = false;
    bool overwrite_ = false;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    int blockDepth_ = 0;
    // The widest line may have become narrower: counted again when idle.
    QBasicTimer widthTimer_;
    // While a drag of the selection is under way: dropped here, it moves.
    bool draggingOut_ = false;
    bool droppedHere_ = false;
};

} // namespace mvx::ui
