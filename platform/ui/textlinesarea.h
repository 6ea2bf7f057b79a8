// What the text viewer and the text editor share: a scroll area of lines in
// a fixed-pitch font, scrolled by whole lines and columns, painted with a
// selection and a caret.  Lines are bytes (Windows-1252), shown with tabs
// expanded and a CR inside a line as its visible symbol.
#pragma once

#include <QAbstractScrollArea>
#include <cstddef>
#include <string>

#include "platform/ui/texteditorbuffer.h"

namespace mvx::ui {

class TextLinesArea : public QAbstractScrollArea {
public:
    std::size_t topLine() const;
    void setTopLine(std::size_t line);
    // Lines that fit in the window (at least one).
    std::size_t visibleLineCount() const;

protected:
    explicit TextLinesArea(QWidget* parent);

    // The lines shown, and the bytes of line i (at most maxBytes of them).
    virtual std::size_t linesShown() const = 0;
    virtual std::string lineBytes(std::size_t i, std::size_t maxBytes = static_cast<std::size_t>(-1)) const = 0;
    static constexpr int kTabSize = 8;

    int charWidth() const;
    int lineHeight() const;
    std::size_t visibleColumns() const;
    void updateScrollBars();
    void widenTo(std::size_t columns);
    // Scrolls so that position p is on screen.
    void scrollToShow(TextPos p);
    // The text position under a point of the viewport.
    TextPos positionAt(const QPoint& p) const;
    // Paints the lines on screen, the selection [s, e) and, with the focus,
    // a caret `caretWidth` wide (inverted when wider than one pixel).
    void paintLines(TextPos s, TextPos e, TextPos caret, int caretWidth);

    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    std::size_t widest_ = 0;   // display columns of the widest line seen
};

// The visible symbol a CR inside a line is shown as.
inline constexpr char16_t kCrSymbol = u'\u240D';

// A line's bytes as display text: a CR inside it becomes its symbol.
QString lineDisplayText(const std::string& bytes);

} // namespace mvx::ui
