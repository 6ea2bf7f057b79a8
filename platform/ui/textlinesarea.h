// What the text viewer and the text editor share: a scroll area of lines in
// a fixed-pitch font, scrolled by whole lines and columns, painted with a
// selection and a blinking caret, selected with the mouse (a drag, which
// scrolls past the window's edge, a double click for a word, a triple click
// for a line) and published as the primary selection.  Lines are bytes
// (Windows-1252), shown with tabs expanded and a CR or a NUL inside a line as
// its visible symbol.  One column width, the font's own fractional advance,
// places the glyphs, the caret, the selection and the mouse.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/lineindex.h"
#include "platform/core/texteditorbuffer.h"

namespace mvx::ui {

class PublishedSelection;

class TextLinesArea : public QAbstractScrollArea {
public:
    ~TextLinesArea() override;

    std::size_t topLine() const;
    void setTopLine(std::size_t line);
    // Lines that fit in the window (at least one).
    std::size_t visibleLineCount() const;

    // The width of one column in pixels (the font's advance, not rounded),
    // and the viewport's x of the boundary before display column `col`.
    qreal columnWidth() const { return advance_; }
    int xOfColumn(std::size_t col) const;
    // The pixel column a one-pixel caret at display column `col` takes.
    int caretX(std::size_t col) const;
    // The viewport's rectangle of the caret (its line's height).
    QRect caretRect() const;

protected:
    explicit TextLinesArea(QWidget* parent);

    // The lines shown, and the bytes of line i (at most maxBytes of them).
    virtual std::size_t linesShown() const = 0;
    virtual std::string lineBytes(std::size_t i, std::size_t maxBytes = static_cast<std::size_t>(-1)) const = 0;
    virtual std::size_t lineLength(std::size_t i) const { return lineBytes(i).size(); }
    // The display column of byte `pos` of line i.
    virtual std::size_t columnAt(std::size_t i, std::size_t pos) const;
    // Line i from a tab stop at or before display column `col` on, enough
    // of it for `cols` more columns: its bytes, and the byte and the column
    // they start at.  A long line is so read from where it is shown.
    struct LinePart {
        std::string bytes;
        std::size_t byte = 0;
        std::size_t column = 0;
    };
    virtual LinePart linePart(std::size_t i, std::size_t col, std::size_t cols) const;
    // The end of the run of bytes of `kind` from byte `from` of line i on,
    // and the start of the run that ends at byte `to`: what word moves and
    // the double click read, so a control can read them from the place on.
    virtual std::size_t runEnd(std::size_t i, std::size_t from, const ByteClass& kind) const;
    virtual std::size_t runStart(std::size_t i, std::size_t to, const ByteClass& kind) const;
    // The selected text as it goes to other programs.
    virtual QString selectionForOthers(TextPos a, TextPos b) const = 0;
    static constexpr int kTabSize = 8;

    int lineHeight() const;
    std::size_t visibleColumns() const;
    void updateScrollBars();
    void widenTo(std::size_t columns);
    // Scrolls so that position p is on screen.
    void scrollToShow(TextPos p);
    // The text position nearest to a point of the viewport: a point on a
    // glyph's right half goes to the boundary after it.
    TextPos positionAt(const QPointF& p) const;
    // Paints the lines on screen, the selection [s, e), the pre-edit text of
    // an input method at the caret and, with the focus, a caret
    // `caretWidth` wide (inverted when wider than one pixel).
    void paintLines(const QRect& area, TextPos s, TextPos e, TextPos caret, int caretWidth);

    // The selection, from the anchor to the caret.
    TextPos anchor_, caret_;
    std::size_t goalColumn_ = 0;   // display column kept while moving up and down
    TextPos clampPos(TextPos p) const;
    // Moves the caret (and the anchor unless extending), shows it, and
    // starts its blink anew.
    void setCaret(TextPos p, bool extend);
    // Selects the whole text; the view does not move.
    void selectAll();
    std::size_t columnOf(TextPos p) const;
    TextPos wordLeft(TextPos p) const;
    TextPos wordRight(TextPos p) const;
    // The word (or the run of other characters) around a position.
    std::pair<TextPos, TextPos> wordAt(TextPos p) const;
    // The caret's line after Page Up (-1) or Page Down (+1), with the view
    // moved by the same page.
    std::size_t pageMove(int direction);
    // Up and Down: the caret on `line` at the kept display column.
    TextPos onLineAtGoal(std::size_t line) const;
    // The caret moves of the arrows, Page Up and Down, Home and End (by
    // words and to the text's ends with Ctrl; Shift extends the selection)
    // among the first `lines` lines.  False, nothing moved, for another key.
    bool moveCaretByKey(const QKeyEvent* event, std::size_t lines);

    // The selection as the primary selection of the desktop (where it has
    // one); the text is only made when another program asks for it.
    void publishSelection();
    // Before the text changes: the published selection keeps what it held.
    void keepPublishedSelection();
    // Before the text goes (a viewer's file): the desktop's primary
    // selection, when it is ours, is cleared rather than copied.
    void withdrawPublishedSelection();

    // The pre-edit text of an input method, shown at the caret.
    QString preedit_;
    int preeditCursor_ = 0;
    // Where a drop would go, shown while a drag is over the window.
    std::optional<TextPos> dropCaret_;

    // The caret is drawn (blink phase); restartBlink shows it at once.
    void restartBlink();

    // Mouse selection shared by both controls; the editor adds the drag of
    // its selection and the middle button.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A press inside the selection starts a drag of it (editor only).
    virtual bool dragsSelection() const { return false; }
    virtual void startSelectionDrag() {}

    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    std::size_t widest_ = 0;   // display columns of the widest line seen

    // A point's glyph (not the nearest boundary): what a double click takes.
    TextPos glyphAt(const QPointF& p) const;
    // The font for text: kerning and shaping off, so every glyph takes its
    // column.
    void setTextFont(QFont font);

private:
    friend class PublishedSelection;
    enum class Unit { Character, Word, Line };
    TextPos pointToPosition(const QPointF& p, bool nearest) const;
    void updateMetrics();
    void extendSelectionTo(const QPointF& p);
    void autoScroll();
    void drawRun(QPainter& painter, qreal x, int baseline, const QString& text) const;

    qreal advance_ = 8;
    // Whether byte b's glyph has exactly the column's advance; others are
    // drawn one by one in their column.
    std::array<bool, 256> evenGlyph_{};

    bool caretOn_ = true;
    QBasicTimer blinkTimer_;
    QBasicTimer scrollTimer_;
    QPointF lastMouse_;
    bool selecting_ = false;
    bool pressedInSelection_ = false;
    QPointF pressAt_;
    Unit unit_ = Unit::Character;
    TextPos unitStart_, unitEnd_;   // the word or line the double or triple click took
    QBasicTimer tripleClickTimer_;
    QPointF doubleClickAt_;
    QPointer<PublishedSelection> published_;
};

// The visible symbols a CR and a NUL inside a line are shown as: drawn as
// blanks they would pass for spaces.
inline constexpr char16_t kCrSymbol = u'\u240D';
inline constexpr char16_t kNulSymbol = u'\u2400';

// A line's bytes as display text: a CR or a NUL inside it becomes its symbol.
QString lineDisplayText(const std::string& bytes);

} // namespace mvx::ui
