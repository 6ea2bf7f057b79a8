// The lazy text viewer control: opening, searching the whole file, the
// selection and its copy, read-only keys and what it paints.
#include "platform/ui/textviewer.h"
#include "platform/ui/texteditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/dialogscript.h"
#include "tests/platform/ui/glyphgrid.h"
#include "tests/support/tempdir.h"

namespace {

using mvx::SearchOptions;
using mvx::TextPos;
using mvx::ui::TextViewer;

// Holds a temporary directory for the files and one viewer; each Open replaces the viewer shown
// before it.
class TextViewerTest : public ::testing::Test {
protected:
    // A shown viewer of about ten lines on the given bytes.
    TextViewer& Open(const std::string& bytes, const std::string& name = "T.LST")
    {
        viewer_ = std::make_unique<TextViewer>();
        viewer_->resize(400, 10 * viewer_->fontMetrics().height());
        // The bytes are written to a file in the temporary directory whose path the viewer opens;
        // the open is expected to succeed.
        viewer_->setFileName(dir_.write(name, bytes));
        EXPECT_TRUE(viewer_->open());
        viewer_->show();
        return *viewer_;
    }

    static bool shows(const TextViewer& v, std::size_t line)
    {
        // True when line lies in [topLine, topLine + visibleLineCount).
        return line >= v.topLine() && line < v.topLine() + v.visibleLineCount();
    }

    TempDir dir_;
    std::unique_ptr<TextViewer> viewer_;
};

// Lines "line <n>" with the word "target" on the given lines.
std::string Numbered(std::size_t count, std::initializer_list<std::size_t> targets, const char* eol = "\r\n")
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += "line " + std::to_string(i);
        for (std::size_t t : targets)
            if (t == i)
                out += " target";
        out += eol;
    }
    return out;
}

TEST_F(TextViewerTest, EmptyFileShowsNothingAndFindsNothing)
{
    TextViewer& v = Open("");
    EXPECT_TRUE(v.isOpen());
    EXPECT_EQ(v.lineCount(), 0u);
    EXPECT_FALSE(v.findNext("a", {}));
    EXPECT_EQ(v.selectedText(), "");
    // Ctrl+End and Shift+Down have nowhere to go in an empty file and leave the caret at the
    // start.
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(v.caret(), TextPos{});
}

TEST_F(TextViewerTest, MissingFileLeavesTheViewerEmpty)
{
    TextViewer v;
    v.setFileName(dir_.file("NONE.LST"));
    EXPECT_FALSE(v.open());
    EXPECT_FALSE(v.isOpen());
    EXPECT_EQ(v.lineCount(), 0u);
    // The name stays set even though the open failed.
    EXPECT_EQ(v.fileName(), dir_.file("NONE.LST"));
}

TEST_F(TextViewerTest, FindSearchesTheWholeFileBeyondTheVisibleLines)
{
    // The same checks run on CRLF and on LF line ends, each in a file of its own name.
    for (const char* eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "crlf" : "lf");
        TextViewer& v = Open(Numbered(20000, {15000, 17000}), eol[0] == '\r' ? "CRLF.OUT" : "LF.OUT");
        ASSERT_EQ(v.lineCount(), 20000u);
        // The first match starts off screen, so the search must go beyond the lines in view.
        ASSERT_FALSE(shows(v, 15000));

        ASSERT_TRUE(v.findNext("TARGET", {}));
        EXPECT_EQ(v.selectionStart(), (TextPos{15000, 11}));
        EXPECT_EQ(v.selectionEnd(), (TextPos{15000, 17}));
        EXPECT_EQ(v.selectedText(), "target");
        EXPECT_TRUE(shows(v, 15000));

        // From the end of the selection on, so the same match is not found again.
        ASSERT_TRUE(v.findNext("target", {}));
        EXPECT_EQ(v.selectionStart(), (TextPos{17000, 11}));
        EXPECT_TRUE(shows(v, 17000));
        // A search past the last match fails without wrapping and leaves the selection on the last
        // one.
        EXPECT_FALSE(v.findNext("target", {}));
        EXPECT_EQ(v.selectionStart(), (TextPos{17000, 11}));

        SearchOptions up;
        up.down = false;
        ASSERT_TRUE(v.findNext("target", up));
        EXPECT_EQ(v.selectionStart(), (TextPos{15000, 11}));
        EXPECT_TRUE(shows(v, 15000));
        EXPECT_FALSE(v.findNext("target", up));
        EXPECT_EQ(v.selectionStart(), (TextPos{15000, 11}));

        // Backward from the file's end reaches the last line.
        v.setSelection({19999, 10}, {19999, 10});
        ASSERT_TRUE(v.findNext("line 19999", up));
        EXPECT_EQ(v.selectionStart(), (TextPos{19999, 0}));
    }
}

TEST_F(TextViewerTest, FindHonoursCaseAndWholeWord)
{
    TextViewer& v = Open("Overflow\r\nflow FLOW\r\n");
    SearchOptions o;
    o.matchCase = true;
    ASSERT_TRUE(v.findNext("FLOW", o));
    EXPECT_EQ(v.selectionStart(), (TextPos{1, 5}));

    // The caret goes back to the start of the file before the whole-word search.
    v.setSelection({}, {});
    o = {};
    o.wholeWord = true;
    ASSERT_TRUE(v.findNext("flow", o));
    EXPECT_EQ(v.selectionStart(), (TextPos{1, 0}));
}

TEST_F(TextViewerTest, CopyPutsTheSelectionOnTheClipboard)
{
    TextViewer& v = Open("alpha\r\nbeta\r\ncaf\xE9 gamma\r\n");
    v.setSelection({2, 6}, {0, 2});   // the anchor may lie after the caret
    EXPECT_EQ(v.selectedText(), "pha\r\nbeta\r\ncaf\xE9 g");
    v.copy();
    // selectedText keeps the file's CRLF and raw byte, while the clipboard gets LF line ends and
    // the character as Unicode.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("pha\nbeta\ncaf\u00e9 g"));

    // A selection that takes in a line end copies it.
    v.setSelection({0, 3}, {1, 0});
    EXPECT_EQ(v.selectedText(), "ha\r\n");

    // Nothing selected: the clipboard keeps what it had.
    QApplication::clipboard()->setText("kept");
    v.setSelection({1, 2}, {1, 2});
    v.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(TextViewerTest, CopyReachesBeyondTheVisibleLines)
{
    TextViewer& v = Open(Numbered(5000, {}, "\n"));
    v.setSelection({10, 0}, {4999, 9});
    const std::string text = v.selectedText();
    // The file has LF line ends, yet the selected text joins its lines with CRLF.
    EXPECT_EQ(text.substr(0, 9), "line 10\r\n");
    EXPECT_EQ(text.substr(text.size() - 9), "line 4999");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4989);
}

TEST_F(TextViewerTest, CopyReadInSmallBlocksKeepsEveryLineEndAndLoneCr)
{
    // Line ends of both kinds and a lone CR at every place a block of 1 to
    // 4 bytes can cut them,
    // and the code page's own characters beside Latin-1's.
    const std::string bytes = "ab\r\ncd\ne\rf\r\r\n\r\ng\x80\xE9\x9F\r";
    // joined differs from bytes only where the LF after "cd" becomes CRLF; lone CRs and the CR
    // before a CRLF stay. The file splits into "ab", "cd", "e\rf\r", "" and a last line ending in
    // its lone CR.
    const std::string joined = "ab\r\ncd\r\ne\rf\r\r\n\r\ng\x80\xE9\x9F\r";
    // For the clipboard each CRLF and the LF become "\n" while lone CRs are kept.
    const QString forOthers = QString::fromUtf8("ab\ncd\ne\rf\r\n\ng\u20ac\u00e9\u0178\r");
    // Blocks of 1 to 4 bytes cut the two-byte line ends at each offset; 1 << 20 reads the whole
    // file in one block for comparison.
    for (std::size_t block : {1u, 2u, 3u, 4u, 1u << 20}) {
        SCOPED_TRACE(block);
        TextViewer& v = Open(bytes);
        v.setReadPace(block, 0);
        QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(v.selectedText(), joined);
        v.copy();
        EXPECT_EQ(QApplication::clipboard()->text(), forOthers);
        v.setSelection({2, 2}, {4, 0});
        EXPECT_EQ(v.selectedText(), "f\r\r\n\r\n");
        v.copy();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1("f\r\n\n"));
    }
}

TEST_F(TextViewerTest, FindInSmallBlocksFindsMatchesAcrossThemBothWays)
{
    // "needle" cut by blocks of 4 bytes wherever the search starts, in a
    // line longer than many blocks, and on a line of its own.
    const std::string bytes = std::string(50, '.') + "needle" + std::string(50, '.') + "\r\nNEEDLE\r\n" +
                              std::string(37, '-') + "needle";
    TextViewer& v = Open(bytes);
    v.setReadPace(4, 60000);
    SearchOptions down, up;
    up.down = false;
    const struct {
        TextPos from;
        SearchOptions options;
        TextPos found;
    } cases[] = {
        {{0, 0}, down, {0, 50}}, {{0, 51}, down, {1, 0}},  {{1, 1}, down, {2, 37}},
        {{2, 43}, up, {2, 37}},  {{2, 42}, up, {1, 0}},    {{1, 5}, up, {0, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.line) + ":" + std::to_string(c.from.col) + (c.options.down ? " down" : " up"));
        v.setSelection(c.from, c.from);
        ASSERT_TRUE(v.findNext("needle", c.options));
        EXPECT_EQ(v.selectionStart(), c.found);
        EXPECT_EQ(v.selectionEnd(), (TextPos{c.found.line, c.found.col + 6}));
        // None of these searches is reported as stopped.
        EXPECT_FALSE(v.findStopped());
    }
    // Nothing up from the first match, nothing down from the last.
    v.setSelection({0, 55}, {0, 55});
    EXPECT_FALSE(v.findNext("needle", up));
    EXPECT_EQ(v.caret(), (TextPos{0, 55}));
    // Column 38 is past the start of the last match, so nothing lies after it.
    v.setSelection({2, 38}, {2, 38});
    EXPECT_FALSE(v.findNext("needle", down));
    EXPECT_FALSE(v.findStopped());
    EXPECT_EQ(v.caret(), (TextPos{2, 38}));
}

TEST_F(TextViewerTest, ALongFindShowsItsProgressAndAStoppedOneKeepsTheSelection)
{
    namespace script = mvx::ui::script;
    // 5000 x's between "start" and "far away" make about eighty 64-byte blocks to read.
    const std::string bytes = "start\r\n" + std::string(5000, 'x') + "\r\nfar away\r\n";
    for (bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        TextViewer& v = Open(bytes);
        // Every block of 64 bytes a step; the box shows at once.
        v.setReadPace(64, 0);
        SearchOptions o;
        o.down = down;
        // Down from column 2 of "start" looks for "far"; up from the end of "far away" looks for
        // "start".
        const TextPos from = down ? TextPos{0, 2} : TextPos{2, 8};
        v.setSelection(from, from);

        // The progress answer given as true is expected to stop the search: it returns false,
        // reports findStopped and leaves the caret where it was.
        script::push(script::Answer::progress(true));
        EXPECT_FALSE(v.findNext(down ? "far" : "start", o));
        EXPECT_TRUE(v.findStopped());
        EXPECT_EQ(v.selectionStart(), from);
        EXPECT_EQ(v.selectionEnd(), from);
        ASSERT_EQ(script::shown().size(), 1u);
        EXPECT_EQ(script::shown()[0].kind, script::DialogKind::Progress);
        EXPECT_EQ(script::shown()[0].caption, "Find");
        // The box went with the search.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // With the answer false the search runs on to its match and shows a second box.
        script::push(script::Answer::progress(false));
        ASSERT_TRUE(v.findNext(down ? "far" : "start", o));
        EXPECT_FALSE(v.findStopped());
        EXPECT_EQ(v.selectionStart(), (down ? TextPos{2, 0} : TextPos{0, 0}));
        EXPECT_EQ(script::shown().size(), 2u);
        // The record is restarted so the second direction again counts its boxes from none.
        script::begin();
    }
}

TEST_F(TextViewerTest, AFindThatEndsSoonShowsNoProgress)
{
    TextViewer& v = Open("one\r\ntwo\r\n");
    // One-byte blocks with 60000 as the second argument: a find this short ends with no box
    // recorded.
    v.setReadPace(1, 60000);
    ASSERT_TRUE(v.findNext("two", {}));
    EXPECT_TRUE(mvx::ui::script::shown().empty());
}

TEST_F(TextViewerTest, KeysMoveAndSelectButNeverEdit)
{
    const std::string bytes = "first line\r\nsecond\r\nlast";
    TextViewer& v = Open(bytes, "RO.LST");
    QApplication::clipboard()->setText("pasted");
    QTest::keyClicks(&v, "typed");
    // Typed text, editing keys and, after them, paste and cut must leave both the file's bytes and
    // the shown lines unchanged.
    for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Tab})
        QTest::keyClick(&v, k);
    QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(readAll(dir_.file("RO.LST")), bytes);
    EXPECT_EQ(v.lineCount(), 3u);
    EXPECT_EQ(v.line(0), "first line");
    // None of these keys moves the caret.
    EXPECT_EQ(v.caret(), TextPos{});

    QTest::keyClick(&v, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(v.selectedText(), "first line");
    QTest::keyClick(&v, Qt::Key_Down);
    // Down from column 10 of "first line" ends at column 6, the end of "second".
    EXPECT_EQ(v.caret(), (TextPos{1, 6}));   // kept within the shorter line
    EXPECT_FALSE(v.hasSelection());
    // Right at a line's end goes to the start of the next line.
    QTest::keyClick(&v, Qt::Key_Right);
    EXPECT_EQ(v.caret(), (TextPos{2, 0}));
    QTest::keyClick(&v, Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left back over the line end selects its two bytes.
    EXPECT_EQ(v.selectedText(), "\r\n");
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(v.caret(), (TextPos{2, 4}));
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v.caret(), TextPos{});
}

TEST_F(TextViewerTest, VeryLongLinesCanBeScrolledToTheirEnd)
{
    const std::string longLine = std::string(100000, 'a') + "END";
    TextViewer& v = Open("short\r\n" + longLine + "\r\n");
    EXPECT_EQ(v.line(1), longLine);
    // With 80 as the second argument only the first 80 characters of the line are given.
    EXPECT_EQ(v.displayText(1, 80), std::string(80, 'a'));
    // The scroll range must reach all 100003 columns of the long line.
    EXPECT_GE(v.horizontalScrollBar()->maximum() + v.horizontalScrollBar()->pageStep(), 100003);

    ASSERT_TRUE(v.findNext("END", {}));
    EXPECT_EQ(v.selectionStart(), (TextPos{1, 100000}));
    // The find scrolls the view to the match near column 100000.
    EXPECT_GT(v.horizontalScrollBar()->value(), 99000);
}

TEST_F(TextViewerTest, FarAlongALongLineWithTabsClicksAndColumnsStayExact)
{
    // Tabs before and among the x's make display columns differ from byte offsets, so the click
    // and the Down key must convert between them.
    const std::string first = "\tab\t" + std::string(3001, 'x') + "\tEND";
    const std::string second = "\t" + std::string(3100, 'y');
    TextViewer& v = Open(first + "\r\n" + second + "\r\n");
    QTest::keyClick(&v, Qt::Key_End);
    const int left = v.horizontalScrollBar()->value();
    // End scrolls far right; left is the first column in view.
    ASSERT_GT(left, 2900);
    const std::size_t e = first.size() - 3; // the "E"
    // col is the display column of the "E", with tabs expanded at the viewer's tab size.
    const std::size_t col = mvx::columnOfByte(first, e, v.tabSize());
    const int lh = v.fontMetrics().height();
    // 0.3 of a column into the "E"'s cell, measured from the first column in view: its left part,
    // so the caret goes before it, at byte e.
    const auto x = static_cast<int>(std::lround((double(col) - left + 0.3) * v.columnWidth()));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(x, lh / 2));
    EXPECT_EQ(v.caret(), (TextPos{0, e}));
    QTest::keyClick(&v, Qt::Key_Down);
    // Down keeps the display column: byteOfColumn turns col back into a byte offset of the second
    // line, and the view does not scroll.
    EXPECT_EQ(v.caret(), (TextPos{1, mvx::byteOfColumn(second, col, v.tabSize())}));
    EXPECT_EQ(v.horizontalScrollBar()->value(), left);
}

TEST_F(TextViewerTest, TabsShowAtTheViewersTabStops)
{
    TextViewer& v = Open("a\tb\r\n\tc\r\n");
    // Tab stops fall every eight columns here: after "a" in column 0 the tab fills columns 1 to 7,
    // so "b" is at column 8.
    EXPECT_EQ(v.displayText(0), "a       b");
    EXPECT_EQ(v.displayText(1), "        c");
    EXPECT_EQ(v.line(0), "a\tb");
}

// Pixels in the band of one line that are not the white background.
int InkInLine(const QImage& img, int lineHeight, int line)
{
    // Counts pixels that are not pure white, one per pixel whatever its darkness.
    int ink = 0;
    for (int y = line * lineHeight; y < (line + 1) * lineHeight && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != Qt::white)
                ++ink;
    return ink;
}

TEST_F(TextViewerTest, PaintsTheVisibleLinesAndTheSelection)
{
    TextViewer& v = Open("XXXXXXXX\r\n\r\nXXXXXXXX\r\n");
    const int lh = v.fontMetrics().height();
    QImage img = v.viewport()->grab().toImage();
    EXPECT_GT(InkInLine(img, lh, 0), 0);
    EXPECT_EQ(InkInLine(img, lh, 1), 0);
    EXPECT_GT(InkInLine(img, lh, 2), 0);
    EXPECT_EQ(InkInLine(img, lh, 3), 0);

    const QColor highlight = v.palette().color(QPalette::Highlight);
    auto hasHighlight = [&](const QImage& im) {
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < im.width(); ++x)
                if (im.pixelColor(x, y) == highlight)
                    return true;
        return false;
    };
    EXPECT_FALSE(hasHighlight(img));
    v.setSelection({0, 0}, {0, 4});
    EXPECT_TRUE(hasHighlight(v.viewport()->grab().toImage()));
}

// ---- moving and selecting as a desktop text control does -------------------------

TEST_F(TextViewerTest, UpAndDownKeepTheColumnAcrossTabs)
{
    TextViewer& v = Open("0123456789abcdef\r\n\t\tX\r\n0123456789abcdef\r\nab\r\n0123456789abcdef\r\n");
    v.setSelection({0, 12}, {0, 12});
    QTest::keyClick(&v, Qt::Key_Down);
    // Column 12 lies within the second tab (columns 8 to 15): beside it.
    EXPECT_EQ(v.caret().line, 1u);
    EXPECT_GE(v.caret().col, 1u);
    EXPECT_LE(v.caret().col, 2u);
    QTest::keyClick(&v, Qt::Key_Down);
    EXPECT_EQ(v.caret(), (TextPos{2, 12}));
    QTest::keyClick(&v, Qt::Key_Down);
    // "ab" is shorter, so the caret ends at its end, column 2.
    EXPECT_EQ(v.caret(), (TextPos{3, 2}));
    QTest::keyClick(&v, Qt::Key_Down);
    EXPECT_EQ(v.caret(), (TextPos{4, 12}));
    QTest::keyClick(&v, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(v.caret(), (TextPos{3, 2}));
    EXPECT_EQ(v.selectedText(), "\r\n0123456789ab");
}

TEST_F(TextViewerTest, CtrlArrowsMoveByWordsAndCtrlASelectsAll)
{
    const std::string bytes = "UNIT 12 TYPE\r\nEND";
    TextViewer& v = Open(bytes);
    const std::pair<Qt::Key, TextPos> moves[] = {
        {Qt::Key_Right, {0, 5}}, {Qt::Key_Right, {0, 8}}, {Qt::Key_Right, {0, 12}}, {Qt::Key_Right, {1, 0}},
        {Qt::Key_Left, {0, 12}}, {Qt::Key_Left, {0, 8}},  {Qt::Key_Left, {0, 5}},
    };
    for (const auto& [key, at] : moves) {
        QTest::keyClick(&v, key, Qt::ControlModifier);
        EXPECT_EQ(v.caret(), at);
    }
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v.selectedText(), bytes);
    // Selecting all must not touch the file.
    EXPECT_EQ(readAll(dir_.file("T.LST")), bytes);

    // Selecting all leaves the view where it was; the next key shows the caret.
    TextViewer& many = Open(Numbered(200, {}), "MANY.LST");
    QTest::keyClick(&many, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(many.topLine(), 0u);
    EXPECT_EQ(many.selectionStart(), TextPos{});
    EXPECT_EQ(many.selectionEnd(), (TextPos{199, 8}));
    QTest::keyClick(&many, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(many.caret(), (TextPos{198, 8}));
    EXPECT_TRUE(shows(many, 198));
}

TEST_F(TextViewerTest, ADoubleClickSelectsAWordAndADragCopiesWhatItCovers)
{
    constexpr int n = 45;
    TextViewer& v = Open(std::string(n, '|') + "\r\nVALUE = 12.5 at column\r\n" + std::string(n, 'x') + "\r\n");
    const int lh = v.fontMetrics().height();
    const std::vector<double> centres = testgrid::strokeCentres(v.viewport()->grab().toImage(), 0, lh);
    ASSERT_EQ(centres.size(), std::size_t(n));
    const double w = (centres.back() - centres.front()) / (n - 1);
    // Glyph 0's centre is at column 0.5, so a column maps onto x as centres[0] + (col - 0.5) * w;
    // col 2.5 is the middle of glyph 2.
    auto at = [&](double col, int line) {
        return QPoint(static_cast<int>(std::lround(centres[0] + (col - 0.5) * w)), line * lh + lh / 2);
    };
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, at(2.5, 1));
    EXPECT_EQ(v.selectedText(), "VALUE");
    // Glyph 9 is the "2" of "12.5"; the word selected is "12", so the "." ends it.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, at(9.5, 1));
    EXPECT_EQ(v.selectedText(), "12");

    // From the left part of glyph 10 to the right part of glyph 39: 30 glyphs.
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, at(10.2, 2));
    // A move carrying the held left button, sent between the press and the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(at(39.8, 2)), v.viewport()->mapToGlobal(QPointF(at(39.8, 2))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &move);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, at(39.8, 2));
    EXPECT_EQ(v.selectionStart(), (TextPos{2, 10}));
    // 10.2 is in the left part of glyph 10 and 39.8 in the right part of glyph 39, so the
    // selection runs from 10 to 40: 30 x's.
    EXPECT_EQ(v.selectedText(), std::string(30, 'x'));
}

TEST_F(TextViewerTest, WordMovesAndDoubleClicksAlongALineLongerThanTheBlocksTheyRead)
{
    // Words and blanks of tens of kilobytes: each read goes over several
    // blocks from the caret.
    const std::size_t a = 40000, gap = 3, b = 30000;
    const std::string line = std::string(a, 'w') + std::string(gap, ' ') + std::string(b, 'v') + "\t.";
    TextViewer& v = Open(line + "\r\nnext\r\n");
    // The line is 40000 w's, 3 blanks, 30000 v's, a tab and ".": 70005 bytes.
    const std::size_t end = line.size();
    const std::pair<Qt::Key, TextPos> moves[] = {
        {Qt::Key_Right, {0, a + gap}}, {Qt::Key_Right, {0, end}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Left, {0, end}},
        {Qt::Key_Left, {0, a + gap}},  {Qt::Key_Left, {0, 0}},
    };
    for (const auto& [key, at] : moves) {
        QTest::keyClick(&v, key, Qt::ControlModifier);
        EXPECT_EQ(v.caret(), at);
    }

    // A double click where the window shows the far part of the line.
    const struct {
        std::size_t col;
        std::size_t from, to;
    } clicks[] = {
        {a + gap + 12345, a + gap, a + gap + b},   // inside the second word
        {a + 1, a, a + gap},                       // on the blanks
        {a - 7, 0, a},                             // inside the first word
        {end - 1, end - 1, end},                   // a character that stands alone
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.col);
        v.setSelection({0, c.col}, {0, c.col});
        // The view is scrolled to the column, and the click goes half a column into the caret's
        // cell, on that character.
        v.ensureVisible({0, c.col});
        const QRect r = v.caretRect();
        QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, QPoint(r.x() + static_cast<int>(v.columnWidth() / 2), r.center().y()));
        EXPECT_EQ(v.selectionStart(), (TextPos{0, c.from}));
        EXPECT_EQ(v.selectionEnd(), (TextPos{0, c.to}));
        // Waiting past the double-click interval keeps the next double click from being taken as a
        // third click.
        QTest::qWait(QApplication::doubleClickInterval() + 10);   // no triple click
    }
}

TEST_F(TextViewerTest, PageDownMovesTheViewAndTheCaretTogether)
{
    TextViewer& v = Open(Numbered(200, {}));
    const std::size_t page = v.visibleLineCount();
    v.setSelection({1, 2}, {1, 2});
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_EQ(v.topLine(), page);
    // PageDown from {1, 2} moves view and caret down one page with the column kept; PageUp takes
    // both back.
    EXPECT_EQ(v.caret(), (TextPos{1 + page, 2}));
    QTest::keyClick(&v, Qt::Key_PageUp);
    EXPECT_EQ(v.topLine(), 0u);
    EXPECT_EQ(v.caret(), (TextPos{1, 2}));
}

TEST_F(TextViewerTest, NulInsideALineIsDrawnVisibly)
{
    // The length 10 is passed so the string keeps its NUL and everything after it.
    TextViewer& v = Open(std::string("A\0B\r\nA B\r\n", 10));
    const QImage img = v.viewport()->grab().toImage();
    const int lh = v.fontMetrics().height();
    auto inkOf = [&](int line) {
        return testgrid::inkIn(img, v.xOfColumn(1), v.xOfColumn(2), line * lh, (line + 1) * lh);
    };
    EXPECT_EQ(inkOf(1), 0);
    EXPECT_GT(inkOf(0), 0);
}

// Every text window opens at its first line, with the scroll range of its
// text, whatever the order in which it gets its text, its size and its
// showing.
TEST_F(TextViewerTest, TextWindowsOpenAtTheirFirstLineWithTheRangeOfTheirText)
{
    using mvx::ui::TextEditor;
    using mvx::ui::TextLinesArea;
    // One line height for both kinds of window, taken from a viewer's font.
    const int lh = QFontMetrics(TextViewer().font()).height();
    // Ten and a half lines high, so exactly 10 whole lines fit.
    const QSize final(400, 10 * lh + lh / 2);
    struct Window {
        std::unique_ptr<TextLinesArea> area;
        std::function<void()> load;
    };
    // Builds a window without its text; load gives the text later, so each order below can choose
    // when.
    auto make = [&](bool editor, std::size_t lines) {
        const std::string text = Numbered(lines, {});
        if (editor) {
            auto e = std::make_unique<TextEditor>();
            TextEditor* p = e.get();
            // p stays valid as long as the Window that owns the area.
            return Window{std::move(e), [p, text] { p->setFileBytes(text); }};
        }
        auto v = std::make_unique<TextViewer>();
        TextViewer* p = v.get();
        p->setFileName(dir_.write("W.LST", text));
        return Window{std::move(v), [p] { EXPECT_TRUE(p->open()); }};
    };
    enum Order {
        LoadedThenShown,
        ShownSmallThenLoadedAndGrown,
        LoadedHiddenThenGrownAndShown,
        ShownTallThenLoadedAndShrunk
    };
    // 2 kinds, 3 lengths and 4 orders make 24 windows; 3 lines are fewer than a page, 10 exactly
    // one, 200 many more.
    for (const bool editor : {true, false})
        for (const std::size_t lines : {std::size_t(3), std::size_t(10), std::size_t(200)})
            for (const Order order : {LoadedThenShown, ShownSmallThenLoadedAndGrown, LoadedHiddenThenGrownAndShown,
                                      ShownTallThenLoadedAndShrunk}) {
                SCOPED_TRACE(std::string(editor ? "editor" : "viewer") + ", " + std::to_string(lines) +
                             " lines, order " + std::to_string(order));
                Window w = make(editor, lines);
                TextLinesArea& a = *w.area;
                switch (order) {
                case LoadedThenShown:
                    a.resize(final);
                    w.load();
                    a.show();
                    break;
                case ShownSmallThenLoadedAndGrown:
                    // One line high first, shown and settled, then loaded and grown.
                    a.resize(120, lh);
                    a.show();
                    QApplication::processEvents();
                    w.load();
                    a.resize(final);
                    break;
                case LoadedHiddenThenGrownAndShown:
                    w.load();
                    a.resize(final);
                    a.show();
                    break;
                case ShownTallThenLoadedAndShrunk:
                    // 300 lines high, taller than any of the texts, then loaded and shrunk.
                    a.resize(400, 300 * lh);
                    a.show();
                    QApplication::processEvents();
                    w.load();
                    a.resize(final);
                    break;
                }
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
                QApplication::processEvents();
                const std::size_t page = a.visibleLineCount();
                ASSERT_EQ(page, 10u);
                EXPECT_EQ(a.topLine(), 0u);
                EXPECT_EQ(a.verticalScrollBar()->value(), 0);
                EXPECT_EQ(a.verticalScrollBar()->minimum(), 0);
                // For 200 lines the maximum is 190, so the last page ends at the last line; 3 and
                // 10 lines need no scrolling.
                EXPECT_EQ(a.verticalScrollBar()->maximum(), lines > page ? int(lines - page) : 0);
                EXPECT_EQ(a.verticalScrollBar()->pageStep(), int(page));
                // "line 0" is drawn in the top row.
                const QImage img = a.viewport()->grab().toImage();
                // Ink in the top line's band shows the text is drawn from its first line.
                EXPECT_GT(testgrid::inkIn(img, 0, img.width(), 0, lh), 0);
            }
}

} // namespace
