// The project help viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <ostream>

#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/help.h"
#include "shell/helpviewer.h"
#include "shell/lib1.h"
#include "tests/support/tempdir.h"

namespace script = mvx::ui::script;
using script::Answer;

TEST(HelpViewer, CopyFollowsTheSelection)
{
    TempDir dir;
    dir.write("a.txt", "Copy me");
    TAddHelpDlg v;
    v.HelpFileName = dir.file("a.txt");
    v.Subject = "A";
    v.SetupWindow();
    EXPECT_FALSE(v.UsedWinHelp);
    EXPECT_EQ(v.windowTitle(), "Help for A");
    EXPECT_FALSE(v.CopyB->isEnabled());
    v.HelpMemo->selectAll();
    ASSERT_TRUE(v.CopyB->isEnabled());
    v.CopyB->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "Copy me ");
    QTextCursor c = v.HelpMemo->textCursor();
    c.clearSelection();
    v.HelpMemo->setTextCursor(c);
    EXPECT_FALSE(v.CopyB->isEnabled());
}

struct ViewerCase {
    const char* name;
    std::string bytes;
    bool winHelp;
    const char* message;   // nullptr: none
    const char* memo;
};

void PrintTo(const ViewerCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelpViewerFileTest : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(HelpViewerFileTest, LoadsOrReports)
{
    const ViewerCase& c = GetParam();
    TempDir dir;
    dir.write("proj.hlp", c.bytes);
    dir.write("proj.txt", "the readable help");
    std::string opened;
    // A scripted OK answers the one box the case expects, and shown() and beeps() record what the
    // viewer did.
    if (c.message)
        script::push(Answer::message(mvx::ui::mrOk));

    TAddHelpDlg v;
    // Records the path the viewer would open and reports success.
    v.OpenHtml = [&](const std::string& path) {
        opened = path;
        return true;
    };
    // The name is upper-cased while the files are lower-case, so loading proj.hlp and finding
    // proj.txt beside it must both ignore case.
    v.HelpFileName = UpperStr(dir.file("proj.hlp"));
    v.Subject = "Proj";
    v.SetupWindow();

    EXPECT_EQ(v.UsedWinHelp, c.winHelp);
    // A Windows Help file is not loaded into the memo; the viewer hands the same-named .txt to
    // OpenHtml instead, and any other case opens nothing.
    EXPECT_EQ(opened, c.winHelp ? dir.file("proj.txt") : "");
    if (c.message) {
        ASSERT_EQ(script::shown().size(), 1u);
        EXPECT_EQ(script::shown()[0].text, c.message);
        EXPECT_EQ(script::beeps(), 1);
    } else {
        EXPECT_TRUE(script::shown().empty());
    }
    EXPECT_EQ(v.HelpMemo->toPlainText().toStdString(), c.memo);
}

// Text shows each line gaining a blank, with two after a full stop. TooLarge is one byte over the
// 60000 limit and is refused with a beep and a box that states both counts. Cp1252 shows a high
// byte reaching the memo as its two-byte UTF-8 form.
INSTANTIATE_TEST_SUITE_P(Files, HelpViewerFileTest,
    ::testing::Values(
        ViewerCase{"Text", "one\r\ntwo.\r\n", false, nullptr, "one two.  "},
        ViewerCase{"WindowsHelp", std::string("?_\x03\x00rest", 8), true, nullptr,
                   "Help is not available for this subject"},
        ViewerCase{"TooLarge", std::string(60001, 'a'), false,
                   "This file contains 60001 characters.  The maximum is 60000 characters.  Sorry...",
                   "Help is not available for this subject"},
        ViewerCase{"Cp1252", "caf\xe9", false, nullptr, "caf\xc3\xa9 "}),
    [](const auto& info) { return std::string(info.param.name); });

// A file taken as Windows Help with no text file beside it ends in a box naming the .hlp path as
// not found.
TEST(HelpViewer, WindowsHelpWithoutADocumentSaysSo)
{
    TempDir dir;
    dir.write("lone.hlp", "?_xx");
    script::push(Answer::message(mvx::ui::mrOk));
    TAddHelpDlg v;
    v.HelpFileName = dir.file("lone.hlp");
    v.SetupWindow();
    EXPECT_TRUE(v.UsedWinHelp);
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "The help file " + dir.file("lone.hlp") + " was not found.");
}
