// The help documents of the program directory: one for each help file of
// the Help menu, opened by its item; the error document names every error
// of the kernel's catalogue; the deck language's example runs.
#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/dialogscript.h"
#include "platform/ui/help.h"
#include "shell/windowkind.h"
#include "tests/support/runhost.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;

namespace {

std::vector<std::string> LinesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// The shipped document of a help file the menus name.
std::string DocumentOf(const std::string& helpFile)
{
    return mvx::ui::findHelpDocument(distFile(helpFile)).value_or("");
}

} // namespace

TEST(HelpDocuments, EachHelpFileOfTheMenusHasAReadableDocument)
{
    for (const char* help : {"MVXSHELL.HLP", "QELDAR.HLP", "Types.Hlp", "Typeindx.Hlp", "Error.Hlp"}) {
        const std::string doc = DocumentOf(help);
        ASSERT_FALSE(doc.empty()) << help;
        // Text for the shell's own viewer: Windows-1252 text of lines a
        // viewer shows whole, no tabs.
        for (const std::string& l : LinesOf(doc)) {
            EXPECT_LE(l.size(), 78u) << doc << ": " << l;
            EXPECT_EQ(l.find('\t'), std::string::npos) << doc << ": " << l;
            for (unsigned char c : l)
                EXPECT_TRUE(c >= 0x20 && c < 0x7F) << doc << ": " << l;
        }
    }
}

TEST(HelpDocuments, TheErrorDocumentExplainsEveryErrorOfTheCatalogue)
{
    const std::string doc = DocumentOf("Error.Hlp");
    ASSERT_FALSE(doc.empty());
    std::string text;
    for (const std::string& l : LinesOf(doc))
        text += l + "\n";
    const std::regex entry(R"(\{:error(-?\d+)\}\s*(.*))");
    int entries = 0;
    for (const std::string& l : LinesOf(distFile("err.txt"))) {
        std::smatch m;
        if (!std::regex_search(l, m, entry))
            continue;
        ++entries;
        // Under its number, with the text the error box shows.
        const std::string heading = "Error " + m[1].str() + ": " + m[2].str() + "\n";
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
    EXPECT_GE(entries, 10);
    // The deck's own errors, which come as 1000 and more.
    EXPECT_NE(text.find("1000 + n is n errors"), std::string::npos);
}

TEST(HelpDocuments, TheDeckLanguagesExampleRunsToTheResultItDescribes)
{
    const std::string doc = DocumentOf("Typeindx.Hlp");
    ASSERT_FALSE(doc.empty());
    // The indented lines after the heading of the example, to its END.
    std::string deck;
    bool inExample = false, ended = false;
    for (const std::string& l : LinesOf(doc)) {
        if (l == "An example that runs")
            inExample = true;
        else if (inExample && !ended && l.rfind("    ", 0) == 0) {
            deck += l.substr(4) + "\r\n";
            ended = l == "    END";
        }
    }
    ASSERT_TRUE(ended) << deck;

    TempDir work;
    const std::string file = work.write("RATE.DCK", deck);
    ASSERT_EQ(runHostUnattended(distDir(), file, work.path()), 0) << readAll(work.file("RATE.LST"));
    const std::vector<std::string> out = LinesOf(work.file("RATE.OUT"));
    ASSERT_EQ(out.size(), 12u) << readAll(work.file("RATE.OUT"));   // the header and the hours 0 to 10
    std::istringstream header(out.front()), last(out.back());
    std::vector<std::string> names{std::istream_iterator<std::string>(header), {}};
    EXPECT_EQ(names, (std::vector<std::string>{"TIME", "U1.1", "DOUBLE"}));
    double time = 0, state = 0, twice = 0;
    last >> time >> state >> twice;
    EXPECT_DOUBLE_EQ(time, 10);
    EXPECT_DOUBLE_EQ(state, 25);
    // DOUBLE is above unit 1: the state of the step before, 23.75.
    EXPECT_DOUBLE_EQ(twice, 47.5);
}

class HelpMenuTest : public ShellWindowTest {};

TEST_F(HelpMenuTest, EveryHelpItemOpensItsDocumentFromTheProgramDirectory)
{
    w_.state().ProgramDir = distDir();
    const struct {
        const char* item;
        const char* caption;
    } items[] = {
        {"MORVEXIndex1", "MVXSHELL.TXT"},
        {"TypesIndex1", "TYPES.TXT"},
        {"MORVEXIndex2", "TYPEINDX.TXT"},
        {"MORVEXErrorMessges1", "ERROR.TXT"},
    };
    for (const auto& i : items) {
        const int before = int(w_.mdiChildren().size());
        w_.command(i.item)->trigger();
        QApplication::processEvents();
        ASSERT_EQ(int(w_.mdiChildren().size()), before + 1) << i.item;
        EXPECT_EQ(w_.mdiChildren().back()->Tag(), wkNone) << i.item;
        EXPECT_NE(w_.mdiChildren().back()->windowTitle().toStdString().find(i.caption), std::string::npos)
            << i.item << ": " << w_.mdiChildren().back()->windowTitle().toStdString();
    }
    EXPECT_TRUE(script::shown().empty());
    // The form front end's own help.
    w_.state().QeldarMode = true;
    w_.MORVEXIndex1Click();
    EXPECT_NE(w_.mdiChildren().back()->windowTitle().toStdString().find("QELDAR.TXT"), std::string::npos);
}

TEST_F(HelpMenuTest, AnHtmlDocumentTheDesktopCannotShowFallsBackToItsText)
{
    prog_.write("Types.html", "<p>types</p>");
    prog_.write("Types.txt", "TYPES\r\n");
    w_.state().OpenHtml = [](const std::string&) { return false; };   // no viewer installed
    w_.TypesIndex1Click();
    ASSERT_EQ(w_.mdiChildren().size(), 1);
    EXPECT_NE(w_.mdiChildren()[0]->windowTitle().toStdString().find("TYPES.TXT"), std::string::npos);
}
