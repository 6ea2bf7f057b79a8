// The search the Find and Replace dialogs drive, as the editor and the
// viewer run it, and the dialogs' own state as the editor reads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cctype>

#include "platform/ui/findreplace.h"
#include "platform/ui/texteditor.h"
#include "platform/ui/textviewer.h"
#include "tests/support/tempdir.h"

using mvx::SearchOptions;
using mvx::TextPos;

namespace {

// Texts are Windows-1252 bytes, lines separated by "\n"; `from` (the caret)
// and `expected` are offsets into such a text.
struct SearchCase {
    // Printed for a failing case and, with non-alphanumerics replaced, used as the test's name.
    const char* name;
    const char* text;
    const char* pattern;
    qsizetype from;
    SearchOptions options;
    qsizetype expected;   // -1: not found
};

// Fields are direction (true is forward), match case, whole word, in that order.
constexpr SearchOptions Down{true, false, false};
constexpr SearchOptions Up{false, false, false};
constexpr SearchOptions DownCase{true, true, false};
constexpr SearchOptions DownWord{true, false, true};
constexpr SearchOptions UpWord{false, false, true};

// Traces: forward includes a match at the caret; backward needs the match to end at or before the
// caret, so from 6 in "abc abc" the match at 4 (ending at 7) is skipped and 0 is found; a caret of
// 99 in "abc" is clamped to 3 and searching back finds "c" at 2.
const SearchCase kSearchCases[] = {
    {"forward from the start", "abc abc", "abc", 0, Down, 0},
    {"forward skips what lies before the caret", "abc abc", "abc", 1, Down, 4},
    {"forward finds a match at the caret", "xx abc", "abc", 3, Down, 3},
    {"forward does not wrap", "abc abc", "abc", 5, Down, -1},
    {"backward finds the last match before the caret", "abc abc abc", "abc", 8, Up, 4},
    {"backward match must end before the caret", "abc abc", "abc", 6, Up, 0},
    {"backward at the start finds nothing", "abc", "abc", 0, Up, -1},
    {"backward from the end", "abc abc", "abc", 7, Up, 4},
    {"case ignored by default", "Name NAME", "name", 0, Down, 0},
    {"match case", "Name NAME name", "name", 0, DownCase, 10},
    {"match case finds nothing", "NAME", "name", 0, DownCase, -1},
    {"case ignored for non-ASCII letters", "stra\xDF" "e \xC4" "RGER", "\xE4" "rger", 0, Down, 7},
    {"whole word skips a part of a word", "UNITS UNIT", "unit", 0, DownWord, 6},
    {"whole word: underscore is part of a word", "A_B B", "b", 0, DownWord, 4},
    {"whole word: digits are part of a word", "TYPE12 TYPE", "type", 0, DownWord, 7},
    {"whole word at the text's ends", "unit", "unit", 0, DownWord, 0},
    {"whole word across a line end", "xunit\nunit", "unit", 0, DownWord, 6},
    {"whole word backward", "unit units", "unit", 10, UpWord, 0},
    {"whole word finds nothing", "units", "unit", 0, DownWord, -1},
    {"empty pattern finds nothing", "abc", "", 0, Down, -1},
    {"pattern longer than the text", "ab", "abc", 0, Down, -1},
    {"start past the end is kept to the end", "abc", "c", 99, Up, 2},
};

// Found by gtest through argument-dependent lookup, so a case prints by name instead of as raw
// bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    // Starts with one line, so "" gives one empty line and a trailing "\n" gives an empty last
    // line.
    std::vector<std::string> lines(1);
    for (const char ch : text) {
        if (ch == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(ch);
    }
    return lines;
}

// The position of an offset; one past the text stays on its last line.
TextPos PosAt(const std::vector<std::string>& lines, qsizetype offset)
{
    auto rest = static_cast<std::size_t>(offset);
    std::size_t i = 0;
    for (; i + 1 < lines.size() && rest > lines[i].size(); ++i)
        rest -= lines[i].size() + 1;
    return {i, rest};
}

// The inverse of PosAt: each earlier line adds its length plus one for its "\n".
qsizetype OffsetOf(const std::vector<std::string>& lines, TextPos pos)
{
    std::size_t offset = pos.col;
    for (std::size_t i = 0; i < pos.line; ++i)
        offset += lines[i].size() + 1;
    return static_cast<qsizetype>(offset);
}

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, TheEditorFindsTheExpectedMatch)
{
    const SearchCase& c = GetParam();
    const std::vector<std::string> lines = LinesOf(c.text);
    mvx::ui::TextEditor editor;
    editor.setLines(lines);
    const TextPos from = PosAt(lines, c.from);
    // A selection of zero width places the caret without selecting anything.
    editor.selectRange(static_cast<int>(from.line), static_cast<int>(from.col), static_cast<int>(from.line),
                       static_cast<int>(from.col));
    const bool found = editor.findNext(c.pattern, c.options);
    EXPECT_EQ(found ? OffsetOf(lines, editor.selectionStart()) : -1, c.expected);
}

TEST_P(Search, TheViewerFindsTheExpectedMatch)
{
    const SearchCase& c = GetParam();
    const std::vector<std::string> lines = LinesOf(c.text);
    std::string bytes;
    // The viewer reads a file with CRLF line ends; positions still come back as line and column,
    // so offsets are computed the same way as for the editor.
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    TempDir dir;
    mvx::ui::TextViewer viewer;
    viewer.setFileName(dir.write("T.LST", bytes));
    ASSERT_TRUE(viewer.open());
    const TextPos from = PosAt(lines, c.from);
    viewer.setSelection(from, from);
    const bool found = viewer.findNext(c.pattern, c.options);
    EXPECT_EQ(found ? OffsetOf(lines, viewer.selectionStart()) : -1, c.expected);
}

// gtest allows only letters, digits and underscores in parameter names, so everything else becomes
// '_'.
INSTANTIATE_TEST_SUITE_P(Cases, Search, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) {
                             std::string n;
                             for (const char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

TEST(FindDialog, OptionsAndTextsAreReadAndSet)
{
    mvx::ui::TFindDialog d;
    // A fresh dialog searches forward, ignores case and matches parts of words.
    EXPECT_TRUE(d.Down());
    EXPECT_FALSE(d.matchCase());
    EXPECT_FALSE(d.wholeWord());
    d.setFindText("caf\xE9");   // Windows-1252 bytes
    d.setDown(false);
    d.setMatchCase(true);
    d.setWholeWord(true);
    EXPECT_EQ(d.findText(), "caf\xE9");
    const SearchOptions o = d.Options();
    EXPECT_FALSE(o.down);
    EXPECT_TRUE(o.matchCase);
    EXPECT_TRUE(o.wholeWord);
    // Find is modeless, so the editor stays usable while it is open.
    EXPECT_FALSE(d.isModal());
}

TEST(FindDialog, FindNextNeedsAText)
{
    mvx::ui::TFindDialog d;
    int found = 0;
    QObject::connect(&d, &mvx::ui::TSearchDialog::find, [&] { ++found; });
    // With no text, Find Next emits nothing.
    d.clickFindNext();
    EXPECT_EQ(found, 0);
    d.setFindText("x");
    d.clickFindNext();
    EXPECT_EQ(found, 1);
}

TEST(ReplaceDialog, RemembersWhichReplaceWasPressed)
{
    mvx::ui::TReplaceDialog d;
    int replaced = 0;
    // Both buttons emit the same signal; replaceAll() tells which one was pressed last.
    QObject::connect(&d, &mvx::ui::TReplaceDialog::replace, [&] { ++replaced; });
    d.setFindText("a");
    d.setReplaceText("b");
    EXPECT_EQ(d.replaceText(), "b");
    EXPECT_TRUE(d.Down());
    d.clickReplaceAll();
    EXPECT_TRUE(d.replaceAll());
    d.clickReplace();
    EXPECT_FALSE(d.replaceAll());
    EXPECT_EQ(replaced, 2);
}

TEST(ReplaceDialog, TabGoesFromFindWhatToReplaceWithAndTheSizeIsFixed)
{
    mvx::ui::TReplaceDialog d;
    d.setFindText("a");   // the buttons take the focus only when enabled
    d.Execute();
    // Made active so that focus changes and Tab handling take effect.
    QApplication::setActiveWindow(&d);
    // A dialog border: no sizing handle along its bottom edge.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    auto* findWhat = d.findChild<QLineEdit*>("FindEdit");
    findWhat->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), findWhat);
    std::vector<std::string> order;
    // Eight Tabs walk the whole order and return to FindEdit, which shows the cycle is closed.
    for (int i = 0; i < 8; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    const std::vector<std::string> expected = {"ReplaceEdit", "WholeWord", "MatchCase", "FindNext",
                                               "Replace", "ReplaceAll", "Cancel", "FindEdit"};
    EXPECT_EQ(order, expected);
}

} // namespace
