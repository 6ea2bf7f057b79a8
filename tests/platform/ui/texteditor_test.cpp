// The editor control as a user meets it: the caret, the selection and the
// mouse against the glyphs drawn, input methods, redo, word deletion, pages,
// the scroll range, mouse selection by word and line, moving the selection,
// the caret's blink, and pasted or dropped text the code page cannot hold.
#include "platform/ui/texteditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "tests/platform/ui/glyphgrid.h"

namespace {

namespace script = mvx::ui::script;
using mvx::ui::TextEditor;
using mvx::TextPos;
using Lines = std::vector<std::string>;

// Holds one editor at a time: each Show replaces editor_ and destroys the one before, so the
// helpers below always act on the editor shown last.
class TextEditorTest : public ::testing::Test {
protected:
    // A shown editor with the focus, about `rows` lines high.
    TextEditor& Show(const Lines& lines, int width = 900, int rows = 10)
    {
        editor_ = std::make_unique<TextEditor>();
        // The height is `rows` line heights plus the horizontal scroll bar's hint, so about `rows`
        // whole lines fit in the viewport even when the bar is shown; with a 16-pixel line, rows =
        // 10 leaves 160 pixels for the text.
        editor_->resize(width, rows * editor_->fontMetrics().height() + editor_->horizontalScrollBar()->sizeHint().height());
        editor_->setLines(lines);
        editor_->show();
        // Activating the window and giving it the focus before waiting for exposure lets keys
        // reach the editor and the caret be drawn; tests that rely on the focus assert it first.
        QApplication::setActiveWindow(editor_.get());
        editor_->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor_.get()));
        return *editor_;
    }
    // Only the viewport is grabbed, so image coordinates are the same viewport coordinates that
    // ClickAt and the glyph measurements use.
    QImage Grab() const { return editor_->viewport()->grab().toImage(); }
    int LineHeight() const { return editor_->fontMetrics().height(); }
    void ClickAt(double x, int line, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(editor_->viewport(), Qt::LeftButton, mods,
                          QPoint(static_cast<int>(std::lround(x)), line * LineHeight() + LineHeight() / 2));
    }
    void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(editor_.get(), Qt::Key(key), mods); }

    std::unique_ptr<TextEditor> editor_;
};

// ---- positions against the glyphs --------------------------------------------

TEST_F(TextEditorTest, CaretSelectionAndClicksMeetTheGlyphsDrawn)
{
    constexpr int n = 80;
    TextEditor& e = Show({std::string(n, '|'), std::string(n, ' '), std::string(n, 'M')});
    ASSERT_TRUE(e.hasFocus());
    e.selectRange(1, 0, 1, 0);   // the caret off the measured line
    const int lh = LineHeight();
    const std::vector<double> centres = testgrid::strokeCentres(Grab(), 0, lh);
    // One stroke per bar is required before any indexing, so merged or missing strokes fail here
    // instead of giving wrong boundaries.
    ASSERT_EQ(centres.size(), std::size_t(n));
    const std::vector<double> bounds = testgrid::boundaries(centres);
    // The mean advance over the n - 1 gaps between first and last centre; clicks below are placed
    // 0.3 of it left or right of a centre, inside the glyph.
    const double advance = (centres.back() - centres.front()) / (n - 1);
    const QColor text = e.palette().color(QPalette::Text);

    // The caret, drawn on the blank line below, stands on every boundary.
    for (int k = 0; k <= n; ++k) {
        e.selectRange(1, k, 1, k);
        const std::vector<int> caret = testgrid::columnsOf(Grab(), lh, lh, text);
        ASSERT_EQ(caret.size(), 1u) << "column " << k;
        // Pixel column x covers [x, x + 1), so its middle x + 0.5 is compared with boundary k,
        // within one pixel.
        EXPECT_LE(std::abs(caret[0] + 0.5 - bounds[std::size_t(k)]), 1.0) << "column " << k;
    }

    // A click on a glyph's left part goes before it, on its right part after it.
    for (int k = 0; k < n; ++k) {
        // 0.3 of an advance from the centre stays within the glyph, on the side being tested.
        ClickAt(centres[std::size_t(k)] - 0.3 * advance, 0);
        EXPECT_EQ(e.caret(), (TextPos{0, std::size_t(k)})) << "left of glyph " << k;
        ClickAt(centres[std::size_t(k)] + 0.3 * advance, 0);
        EXPECT_EQ(e.caret(), (TextPos{0, std::size_t(k) + 1})) << "right of glyph " << k;
    }

    // A click on column 75 of a line of M types there.
    ClickAt(centres[75] - 0.3 * advance, 2);
    QTest::keyClicks(&e, "x");
    // The click on the left part of glyph 75 puts the caret after 75 M's, so the x lands there and
    // the 5 M's of the 80 remain after it.
    EXPECT_EQ(e.line(2), std::string(75, 'M') + "x" + std::string(5, 'M'));

    // The selection covers its glyphs from boundary to boundary, without gaps.
    const QColor highlight = e.palette().color(QPalette::Highlight);
    // The ranges take in the first glyph, a run in the middle, a single glyph and a run to the
    // line's end, so both edges of the line are covered.
    for (auto [a, b] : {std::pair{0, 1}, {3, 17}, {40, 41}, {72, 80}}) {
        e.selectRange(0, a, 0, b);
        const std::vector<int> lit = testgrid::columnsOf(Grab(), 0, lh, highlight);
        ASSERT_FALSE(lit.empty());
        // The count of lit columns equals their span only when no column between the first and the
        // last is missing.
        EXPECT_EQ(lit.back() - lit.front() + 1, int(lit.size())) << a << ".." << b << " has a gap";
        EXPECT_LE(std::abs(lit.front() - bounds[std::size_t(a)]), 1.0) << a << ".." << b;
        // lit.back() + 1 is the right edge of the last lit column, the one to compare with end
        // boundary b.
        EXPECT_LE(std::abs(lit.back() + 1 - bounds[std::size_t(b)]), 1.0) << a << ".." << b;
    }
}

// ---- input methods ----------------------------------------------------------

TEST_F(TextEditorTest, InputMethodsComposeIntoTheCodePage)
{
    TextEditor& e = Show({"ab"});
    // The editor must accept input methods both as a widget attribute and when the method asks.
    EXPECT_TRUE(e.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(e.inputMethodQuery(Qt::ImEnabled).toBool());
    e.selectRange(0, 1, 0, 1);
    // With the caret at column 1 of "ab", the method is told the whole line and a cursor position
    // of 1.
    EXPECT_EQ(e.inputMethodQuery(Qt::ImSurroundingText).toString(), "ab");
    EXPECT_EQ(e.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    const QRect caretRect = e.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The method's rectangle is in the editor's coordinates, so the viewport's offset is added to
    // caretRect's top left; its height is one line.
    EXPECT_EQ(caretRect.topLeft(), e.caretRect().topLeft() + e.viewport()->pos());
    EXPECT_EQ(caretRect.height(), LineHeight());
    const QImage before = Grab();

    // Pre-edit text is shown at the caret but is not yet text.
    QInputMethodEvent preedit(QString::fromUtf8("\u00a8"), {{QInputMethodEvent::Cursor, 1, 1, {}}});
    // Pre-edit text must change what is drawn while leaving the lines and the modified flag as
    // they were.
    QApplication::sendEvent(&e, &preedit);
    EXPECT_EQ(e.lines(), (Lines{"ab"}));
    EXPECT_FALSE(e.modified());
    EXPECT_NE(Grab(), before);

    struct Case {
        const char* commit;
        int replaceFrom, replaceLength;
        const char* line;
        int beeps;
    };
    // Each commit goes in at the caret left by the one before; expected lines are bytes of the
    // code page, and replaceFrom -1 with length 1 makes the commit take the place of the character
    // before the caret.
    const Case cases[] = {
        {"\u00e4", 0, 0, "a\xE4" "b", 0},      // a dead key and a: a-umlaut
        {"\u00e9", 0, 0, "a\xE4\xE9" "b", 0},  // e-acute
        {"\u00e0", -1, 1, "a\xE4\xE0" "b", 0}, // the method takes the character before back
        {"\u0152", 0, 0, "a\xE4\xE0\x8C" "b", 0},
        {"\u4e2d", 0, 0, "a\xE4\xE0\x8C" "b", 1}, // the code page has no place for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commit);
        // The beep count is read before each commit, so the difference counts only that commit's
        // beeps; the last case expects one beep and the line unchanged.
        const int beeps = script::beeps();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.commit), c.replaceFrom, c.replaceLength);
        QApplication::sendEvent(&e, &commit);
        EXPECT_EQ(e.line(0), c.line);
        EXPECT_EQ(script::beeps() - beeps, c.beeps);
    }
    // Committed text, unlike pre-edit text, marks the editor modified.
    EXPECT_TRUE(e.modified());

    // Composed in overwrite mode, the character takes the place of the next.
    e.setOverwriteMode(true);
    // In overwrite mode at column 0, the commit replaces the first byte instead of pushing the
    // line right.
    e.selectRange(0, 0, 0, 0);
    QInputMethodEvent over;
    over.setCommitString(QString::fromUtf8("\u00fc"));
    QApplication::sendEvent(&e, &over);
    EXPECT_EQ(e.line(0), "\xFC\xE4\xE0\x8C" "b");
}

TEST_F(TextEditorTest, AClickDuringAPreeditCommitsItWhereItWasComposedAndThenMoves)
{
    TextEditor& e = Show({"ABCDEF", "GHIJ"});
    e.selectRange(0, 1, 0, 1);
    QInputMethodEvent preedit(QStringLiteral("xy"), {{QInputMethodEvent::Cursor, 2, 1, {}}});
    QApplication::sendEvent(&e, &preedit);
    ASSERT_EQ(e.lines(), (Lines{"ABCDEF", "GHIJ"}));

    // The composed text takes its place at once; the click then lands in
    // the text as it stands with it.
    ClickAt(e.xOfColumn(2), 1);
    EXPECT_EQ(e.lines(), (Lines{"AxyBCDEF", "GHIJ"}));
    EXPECT_EQ(e.caret(), (TextPos{1, 2}));
    EXPECT_TRUE(e.modified());
    QTest::keyClicks(&e, "z");
    EXPECT_EQ(e.lines(), (Lines{"AxyBCDEF", "GHzIJ"}));
    // Nothing is left of the composition to be drawn or committed again.
    QInputMethodEvent done;
    // An empty event ends the composition; the unchanged lines show the earlier pre-edit is not
    // committed a second time.
    QApplication::sendEvent(&e, &done);
    EXPECT_EQ(e.lines(), (Lines{"AxyBCDEF", "GHzIJ"}));
}

TEST_F(TextEditorTest, NulAndCrInsideALineAreDrawnVisibly)
{
    for (const char b : {'\0', '\r'}) {
        SCOPED_TRACE(static_cast<int>(b));
        TextEditor& e = Show({std::string{'A', b, 'B'}, "A B"});
        const QImage img = Grab();
        const int lh = LineHeight();
        auto inkOf = [&](int line) {
            // Ink in the cell between the x of column 1 and that of column 2, over the whole
            // height of the given line.
            return testgrid::inkIn(img, e.xOfColumn(1), e.xOfColumn(2), line * lh, (line + 1) * lh);
        };
        EXPECT_EQ(inkOf(1), 0); // a space is blank
        EXPECT_GT(inkOf(0), 0); // the byte is not
    }
}

TEST_F(TextEditorTest, AnOverwrittenRunIsOneUndoStep)
{
    struct Case {
        const char* name;
        Lines text;
        TextPos at;
        const char* typed; // "|" moves the caret one to the right
        Lines typedText, afterOneUndo;
    };
    const Case cases[] = {
        {"within the line", {"ABCDE"}, {0, 1}, "xyz", {"AxyzE"}, {"ABCDE"}},
        {"on past the line's end", {"ABC"}, {0, 1}, "wxyz", {"Awxyz"}, {"ABC"}},
        {"at the line's end", {"AB", "C"}, {0, 2}, "xy", {"ABxy", "C"}, {"AB", "C"}},
        {"a move ends the run", {"ABCDE"}, {0, 0}, "x|y", {"xByDE"}, {"xBCDE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditor& e = Show(c.text);
        // Insert switches overwrite mode on; the assertion stops the case if it did not.
        Key(Qt::Key_Insert);
        ASSERT_TRUE(e.overwriteMode());
        e.selectRange(static_cast<int>(c.at.line), static_cast<int>(c.at.col), static_cast<int>(c.at.line),
                      static_cast<int>(c.at.col));
        // Each character is typed as a key of its own, and "|" becomes a Right key between them.
        for (const char* t = c.typed; *t; ++t) {
            if (*t == '|')
                Key(Qt::Key_Right);
            else
                QTest::keyClicks(&e, QString(QChar(*t)));
        }
        EXPECT_EQ(e.lines(), c.typedText);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.lines(), c.afterOneUndo);
        // Only when one undo brings back the text as it was: the move case leaves "xBCDE" after
        // its undo and skips these checks. Otherwise the caret is back where typing began and
        // nothing is selected.
        if (c.afterOneUndo == c.text) {
            EXPECT_FALSE(e.canUndo());
            EXPECT_EQ(e.caret(), c.at);
            EXPECT_FALSE(e.hasSelection());
        }
        // Ctrl+Y redoes the whole run in one step.
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(e.lines(), c.typedText);
    }
}

// ---- keys -------------------------------------------------------------------

TEST_F(TextEditorTest, RedoTakesTheUndoneStepAgainWithEitherKey)
{
    TextEditor& e = Show({"x"});
    e.selectRange(0, 1, 0, 1);
    QTest::keyClicks(&e, "abc");
    // Two redo keys, Ctrl+Y and Ctrl+Shift+Z; each pass undoes "abc", typed in one go, as a single
    // step, then redoes it with one of them.
    for (auto redo : {std::pair{Qt::Key_Y, Qt::KeyboardModifiers(Qt::ControlModifier)},
                      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}}) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.lines(), (Lines{"x"}));
        EXPECT_TRUE(e.canRedo());
        Key(redo.first, redo.second);
        EXPECT_EQ(e.lines(), (Lines{"xabc"}));
        // After redo the caret stands after the redone text, at column 4 of "xabc".
        EXPECT_EQ(e.caret(), (TextPos{0, 4}));
        EXPECT_FALSE(e.canRedo());
    }
    // A new edit forgets what was undone.
    Key(Qt::Key_Z, Qt::ControlModifier);
    // Typing after an undo clears the redo step, so Ctrl+Y then leaves "xq" unchanged.
    QTest::keyClicks(&e, "q");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(e.lines(), (Lines{"xq"}));
}

TEST_F(TextEditorTest, RedoOfAReplaceAllIsOneStep)
{
    TextEditor& e = Show(Lines(2000, "a-a-a"));
    // Three "a" on each of 2000 lines give 6000 replacements.
    EXPECT_EQ(e.replaceText("a", "bb", true, {}), 6000);
    e.undo();
    EXPECT_EQ(e.line(1999), "a-a-a");
    // One redo must restore the first and the last line alike, and one undo after it must take the
    // whole replacement back with nothing more to undo.
    e.redo();
    EXPECT_EQ(e.line(0), "bb-bb-bb");
    EXPECT_EQ(e.line(1999), "bb-bb-bb");
    e.undo();
    EXPECT_EQ(e.line(0), "a-a-a");
    EXPECT_FALSE(e.canUndo());
}

TEST_F(TextEditorTest, CtrlBackspaceAndCtrlDeleteRemoveWords)
{
    struct Case {
        int key, col;
        const char* line;
        int caret;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, 11, "UNIT 1 TYPE 2", 7},   // "UNIT 1 TYPE| 2": the word before
        {Qt::Key_Backspace, 12, "UNIT 1 TYPE 2", 7},   // and the blank after it
        {Qt::Key_Backspace, 9, "UNIT 1 TYPE 2", 7},    // from inside a word: its start
        {Qt::Key_Delete, 5, "UNIT 1 TYPE 2", 5},       // the word after and its blank
        {Qt::Key_Delete, 13, "UNIT 1 TYPE 2", 13},     // at the end: the line end
    };
    // Results, indexed by i alongside cases; for example Ctrl+Backspace at column 11 removes
    // "TYPE" (columns 7 to 11) to give "UNIT 1  2" with the caret at 7, and Ctrl+Delete at column
    // 13, the line's end, joins "END" onto it.
    const char* results[] = {"UNIT 1  2", "UNIT 1 2", "UNIT 1 PE 2", "UNIT TYPE 2", "UNIT 1 TYPE 2END"};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        TextEditor& e = Show({c.line, "END"});
        e.selectRange(0, c.col, 0, c.col);
        Key(c.key, Qt::ControlModifier);
        EXPECT_EQ(e.line(0), results[i]);
        EXPECT_EQ(e.caret(), (TextPos{0, std::size_t(c.caret)}));
        // One step back, with nothing selected.
        e.undo();
        EXPECT_EQ(e.line(0), c.line);
        // Undo puts the line back as a single step and selects nothing.
        EXPECT_FALSE(e.hasSelection());
        ++i;
    }
}

TEST_F(TextEditorTest, UndoOfAnOverwriteOrADeletionSelectsNothing)
{
    TextEditor& e = Show({"ABC"});
    e.setOverwriteMode(true);
    e.selectRange(0, 1, 0, 1);
    QTest::keyClicks(&e, "X");
    EXPECT_EQ(e.line(0), "AXC");
    e.undo();
    EXPECT_EQ(e.line(0), "ABC");
    EXPECT_FALSE(e.hasSelection());
    // Undo of the overwritten byte puts the caret back at column 1, where it was typed.
    EXPECT_EQ(e.caret(), (TextPos{0, 1}));

    e.setOverwriteMode(false);
    // Backspace at column 2 removes "B" and Delete removes "C"; either way undo restores "ABC"
    // with the caret at 2 and no selection.
    for (int key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        e.selectRange(0, 2, 0, 2);
        Key(key);
        e.undo();
        EXPECT_EQ(e.line(0), "ABC");
        EXPECT_FALSE(e.hasSelection());
        EXPECT_EQ(e.caret(), (TextPos{0, 2}));
    }
}

TEST_F(TextEditorTest, PageKeysMoveTheCaretWithTheView)
{
    Lines lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back("line " + std::to_string(i));
    TextEditor& e = Show(lines);
    // page is the count of whole lines in view; more than 3 are needed so that the page moves are
    // told apart from line moves.
    const std::size_t page = e.visibleLineCount();
    ASSERT_GT(page, 3u);
    e.selectRange(2, 3, 2, 3);
    // PageDown moves the view and the caret by the same count of lines and keeps the caret's
    // column: from {2, 3} the caret goes to {2 + page, 3}.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(e.topLine(), page);
    EXPECT_EQ(e.caret(), (TextPos{2 + page, 3}));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(e.topLine(), 2 * page);
    EXPECT_EQ(e.caret().line, 2 + 2 * page);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(e.topLine(), page);
    EXPECT_EQ(e.caret().line, 2 + page);
    // At the end the view stops and the caret goes on to the last line.
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(e.caret().line, 99u);
    EXPECT_EQ(e.topLine(), 100 - page);
}

TEST_F(TextEditorTest, TheScrollRangeShrinksWhenTheLongLineGoes)
{
    // At a width of 300 the 500-byte line is far wider than the view; once it is deleted, the
    // widest line left is the short one with two tabs.
    TextEditor& e = Show({"short", std::string(500, 'w'), "\t\tx"}, 300);
    QScrollBar* h = e.horizontalScrollBar();
    const int wide = h->maximum();
    // Maximum plus page step is the whole scrollable extent; it must reach at least 500, the long
    // line's length.
    EXPECT_GE(wide + h->pageStep(), 500);
    e.selectRange(1, 0, 1, 500);
    Key(Qt::Key_Delete);
    // Waited for up to three seconds, so the range may shrink some time after the deletion instead
    // of at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h->maximum() + h->pageStep() < 40; }, 3000));
    e.undo();
    // Undo brings back the long line and with it exactly the range it had before.
    EXPECT_EQ(h->maximum(), wide);
}

// ---- the mouse ------------------------------------------------------------------

TEST_F(TextEditorTest, DoubleClickTakesAWordAndATripleClickTheLine)
{
    TextEditor& e = Show({"UNIT 12 TYPE", "SECOND"});
    const double w = e.columnWidth();
    // 6.5 column widths is the middle of column 6, the "2" of "12".
    const QPoint onTwo(static_cast<int>(6.5 * w), LineHeight() / 2);   // the "2" of "12"
    QTest::mouseDClick(e.viewport(), Qt::LeftButton, {}, onTwo);
    EXPECT_EQ(e.selectedText(), "12");
    // A press and release at the same point straight after the double click count as a third
    // click, which selects the whole line with its line end.
    QTest::mousePress(e.viewport(), Qt::LeftButton, {}, onTwo);
    QTest::mouseRelease(e.viewport(), Qt::LeftButton, {}, onTwo);
    EXPECT_EQ(e.selectedText(), "UNIT 12 TYPE\n");
}

TEST_F(TextEditorTest, ADragHeldBelowTheWindowGoesOnScrollingUntilReleased)
{
    TextEditor& e = Show(Lines(300, "line"));
    // Through the window system, so the application knows the button is held.
    QWindow* window = e.windowHandle();
    ASSERT_NE(window, nullptr);
    // Maps viewport points into the editor, the window's top-level widget, because these events go
    // to the window.
    auto inWindow = [&](QPoint p) { return e.viewport()->mapTo(&e, p); };
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(QPoint(2, 2 * LineHeight() + LineHeight() / 2)));
    // One move to a line below the viewport and no more: any further scrolling must come from the
    // editor itself while the button stays held.
    QTest::mouseMove(window, inWindow(QPoint(2, e.viewport()->height() + LineHeight())));
    const std::size_t page = e.visibleLineCount();
    // Waits until the view has gone more than two pages down, with the anchor kept at the press
    // and the caret at or below the bottom visible line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.topLine() > 2 * page; }, 5000));
    EXPECT_EQ(e.anchor(), (TextPos{2, 0}));
    EXPECT_GE(e.caret().line, e.topLine() + page - 1);

    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(QPoint(2, e.viewport()->height() + LineHeight())));
    const std::size_t top = e.topLine();
    // After the release, 300 ms must pass with the view standing still.
    QTest::qWait(300);
    EXPECT_EQ(e.topLine(), top);
}

TEST_F(TextEditorTest, MovingTheSelectionIsOneStep)
{
    struct Case {
        TextPos a, b, to;
        bool copy;
        Lines result;
        const char* selected;
    };
    // Positions in to are taken in the text before the move: in the first case "UNIT" goes to the
    // end of "TWO", giving "TWOUNIT"; in the third "ONE\nT" goes after "END", splitting the lines
    // as shown. The last case drops into itself and leaves the text unchanged.
    const Case cases[] = {
        {{0, 0}, {0, 4}, {1, 3}, false, {" ONE", "TWOUNIT", "END"}, "UNIT"},
        {{1, 0}, {1, 3}, {0, 0}, false, {"TWOUNIT ONE", "", "END"}, "TWO"},
        {{0, 5}, {1, 1}, {2, 3}, false, {"UNIT WO", "ENDONE", "T"}, "ONE\nT"},
        {{0, 0}, {0, 4}, {2, 0}, true, {"UNIT ONE", "TWO", "UNITEND"}, "UNIT"},
        {{0, 0}, {0, 8}, {0, 2}, false, {"UNIT ONE", "TWO", "END"}, "UNIT ONE"},   // into itself: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        TextEditor& e = Show({"UNIT ONE", "TWO", "END"});
        e.selectRange(int(c.a.line), int(c.a.col), int(c.b.line), int(c.b.col));
        e.moveSelectionTo(c.to, c.copy);
        EXPECT_EQ(e.lines(), c.result);
        EXPECT_EQ(e.selectedText(), c.selected);
        // Only a move that changed the text leaves an undo step; one undo must restore the
        // original and leave nothing more to undo, so the move was one step.
        if (e.canUndo()) {
            e.undo();
            EXPECT_EQ(e.lines(), (Lines{"UNIT ONE", "TWO", "END"}));
            EXPECT_FALSE(e.canUndo());
        }
    }
}

TEST_F(TextEditorTest, TheCaretBlinksAtThePlatformsFlashTime)
{
    // The flash time is application-wide, so it is saved here and put back after both passes.
    const int saved = QApplication::cursorFlashTime();
    // 300 ms should blink the caret; 0 should keep it drawn.
    for (int flash : {300, 0}) {
        SCOPED_TRACE(flash);
        QApplication::setCursorFlashTime(flash);
        TextEditor& e = Show({"", ""});
        ASSERT_TRUE(e.hasFocus());
        e.selectRange(1, 0, 1, 0);
        int on = 0, off = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 900) {
            QTest::qWait(20);
            (testgrid::columnsOf(Grab(), LineHeight(), LineHeight(), e.palette().color(QPalette::Text)).empty() ? off
                                                                                                                : on)++;
        }
        EXPECT_GT(on, 0);
        if (flash > 0)
            EXPECT_GT(off, 0);
        else
            EXPECT_EQ(off, 0);
    }
    QApplication::setCursorFlashTime(saved);
}

// ---- text from outside ------------------------------------------------------

TEST_F(TextEditorTest, PastedOrDroppedCharactersTheCodePageCannotHoldAreNamed)
{
    TextEditor& e = Show({"AB"});
    e.selectRange(0, 1, 0, 1);
    // x, Greek omega, a CJK character, the euro sign, omega again and y: the euro sign becomes one
    // byte of the code page, and the others outside it become "?".
    QApplication::clipboard()->setText(QString::fromUtf8("x\u03a9\u4e2d\u20ac\u03a9y"));
    // An OK answer is queued for the warning the paste brings up; script::shown records the box.
    script::push(script::Answer::message(mvx::ui::mrOk));
    e.paste();
    EXPECT_EQ(e.line(0), "Ax??\x80?yB");
    ASSERT_EQ(script::shown().size(), 1u);
    // Each character the code page lacks is named once, so omega appears once though pasted twice.
    EXPECT_EQ(script::shown()[0].text,
              "The pasted text holds characters that the file's text cannot hold: \u03a9 \u4e2d.  "
              "Each was replaced by \"?\".");
    EXPECT_EQ(script::shown()[0].msgType, int(mvx::ui::MsgType::Warning));

    // Text the code page holds pastes without a word.
    QApplication::clipboard()->setText(QString::fromUtf8("\u00e9\u2014"));
    e.paste();
    // Both characters fit the code page, so no second box is recorded.
    EXPECT_EQ(script::shown().size(), 1u);

    // A drop from another program goes where it was dropped, selected.
    QMimeData data;
    data.setText(QString::fromUtf8("\u4e2d!"));
    script::push(script::Answer::message(mvx::ui::mrOk));
    const QPoint where(static_cast<int>(0.2 * e.columnWidth()), LineHeight() / 2);
    // Enter, move and drop, in the order a drag from another program delivers them to the
    // viewport.
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(e.viewport(), &enter);
    QDragMoveEvent over(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(e.viewport(), &over);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(e.viewport(), &drop);
    // The CJK character becomes "?" and, with "!", goes in before "A" and is left selected.
    EXPECT_EQ(e.line(0).substr(0, 3), "?!A");
    EXPECT_EQ(e.selectedText(), "?!");
    ASSERT_EQ(script::shown().size(), 2u);
    // The second box names its text as dropped where the first named it as pasted.
    EXPECT_EQ(script::shown()[1].text.substr(0, 17), "The dropped text ");
}

} // namespace
