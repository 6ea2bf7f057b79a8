// The text-file editor control of the editor windows: a plain-text editor
// whose lines are the system's bytes (Windows-1252), of any length, with
// undo, the clipboard, an insert/overwrite toggle (Insert key, block caret
// when overwriting), tabs kept as text, and a selection that stays visible
// while another window has the focus.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "platform/ui/findreplace.h"

namespace mvx::ui {

class TextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);

    // Columns between tab stops, on screen and when printed.
    static constexpr int TabWidth = 8;

    // Lines as bytes.  A new or cleared editor holds no line; one loaded
    // with a single empty line keeps it.
    int lineCount() const;
    std::string line(int index) const;
    std::vector<std::string> lines() const;
    // Replaces the whole text; the result cannot be undone and is unmodified.
    void setLines(const std::vector<std::string>& lines);

    bool modified() const;
    void setModified(bool on);
    bool canUndo() const;

    // Removes the whole text as one step that Undo brings back.
    void clearText();

    // Selects from (line1, col1) to (line2, col2), 0-based; positions past a
    // line's end are kept to it.
    void selectRange(int line1, int col1, int line2, int col2);

    // Searches from the caret (forward from the selection's end, backward
    // from its start) and selects the match.  False when nothing was found.
    bool findNext(const std::string& text, const SearchOptions& options);
    // Replaces, going forward from the selection's start (so a match just
    // found is the first replaced), the next match or, with `all`, every
    // match up to the end.  The caret ends after the last replacement.
    // Returns how many were replaced.
    int replaceText(const std::string& text, const std::string& by, bool all, const SearchOptions& options);

signals:
    // Every mouse press, before the editor acts on it.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateCaret();
    void keepSelectionVisible();
    // The document's text with one separator per line end, so that indexes
    // are document positions.
    QString searchText() const;

    // Whether an empty text stands for no line or for one empty line.
    bool emptyMeansNoLine = true;
};

} // namespace mvx::ui
