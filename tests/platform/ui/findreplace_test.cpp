// The search behind the Find and Replace dialogs, and the dialogs' own
// state as the editor reads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cctype>

#include "platform/ui/findreplace.h"

using mvx::ui::findInText;
using mvx::ui::SearchOptions;

namespace {

struct SearchCase {
    const char* name;
    const char* text;
    const char* pattern;
    qsizetype from;
    SearchOptions options;
    qsizetype expected;   // -1: not found
};

constexpr SearchOptions Down{true, false, false};
constexpr SearchOptions Up{false, false, false};
constexpr SearchOptions DownCase{true, true, false};
constexpr SearchOptions DownWord{true, false, true};
constexpr SearchOptions UpWord{false, false, true};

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
    {"case ignored for non-ASCII letters", "stra\u00DFe \u00C4RGER", "\u00E4rger", 0, Down, 7},
    {"whole word skips a part of a word", "UNITS UNIT", "unit", 0, DownWord, 6},
    {"whole word: underscore is part of a word", "A_B B", "b", 0, DownWord, 4},
    {"whole word: digits are part of a word", "TYPE12 TYPE", "type", 0, DownWord, 7},
    {"whole word at the text's ends", "unit", "unit", 0, DownWord, 0},
    {"whole word across a line separator", "xunit\u2029unit", "unit", 0, DownWord, 6},
    {"whole word backward", "unit units", "unit", 10, UpWord, 0},
    {"whole word finds nothing", "units", "unit", 0, DownWord, -1},
    {"empty pattern finds nothing", "abc", "", 0, Down, -1},
    {"pattern longer than the text", "ab", "abc", 0, Down, -1},
    {"start past the end is kept to the end", "abc", "c", 99, Up, 2},
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindInText : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindInText, FindsTheExpectedMatch)
{
    const SearchCase& c = GetParam();
    const auto pos = findInText(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.from, c.options);
    EXPECT_EQ(pos.value_or(-1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindInText, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) {
                             std::string n;
                             for (const char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

TEST(FindDialog, OptionsAndTextsAreReadAndSet)
{
    mvx::ui::TFindDialog d;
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
    EXPECT_FALSE(d.isModal());
}

TEST(FindDialog, FindNextNeedsAText)
{
    mvx::ui::TFindDialog d;
    int found = 0;
    QObject::connect(&d, &mvx::ui::TSearchDialog::find, [&] { ++found; });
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
    QApplication::setActiveWindow(&d);
    // A dialog border: no sizing handle along its bottom edge.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    auto* findWhat = d.findChild<QLineEdit*>("FindEdit");
    findWhat->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), findWhat);
    std::vector<std::string> order;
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
