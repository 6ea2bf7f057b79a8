/*
 * Checks that ParseShellIni on a byte string and ReadShellIni on a file holding the same bytes
 * give the same result for each case in IniCases. It also checks that a missing file gives the
 * defaults and that ShellIniText output parses back to what was written.
 */
#include "shell/shellini.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

struct IniCase {
    const char* what;
    std::string bytes;
    bool useNorvane;
    std::string webSite;
};

const std::vector<IniCase>& IniCases()
{
    // Keys match in any case and values are trimmed. The last occurrence of a key wins. 1, yes and
    // TRUE all read as true. Values are cut to 255 bytes, and the blanks left at the cut are
    // removed.
    static const std::vector<IniCase> cases = {
        {"empty", "", false, ""},
        {"written by the shell", "UseNorvane=1\r\nWebSite=http://x.example/\r\n", true, "http://x.example/"},
        {"keys in any case, blanks around", "  usenorvane = yes \nwebsite =  a b  \n", true, "a b"},
        {"last one wins", "UseNorvane=1\nUseNorvane=0\n", false, ""},
        {"TRUE, no final line end", "UseNorvane=TRUE", true, ""},
        {"lines without = and unknown keys", "junk\n[section]\nOther=1\n", false, ""},
        {"value cut to 255", "WebSite=" + std::string(300, 'w') + "\r\n", false, std::string(255, 'w')},
        {"no blank left at the cut", "WebSite=" + std::string(250, 'w') + "      tail\r\n", false,
         std::string(250, 'w')},
        {"an empty line before the key", "\r\n\r\nUseNorvane=1", true, ""},
        {"NUL and high bytes are only bytes", std::string("UseNorvane=1\0\nWebSite=\xE9\n", 24), false, "\xE9"},
    };
    return cases;
}

} // namespace

TEST(ShellIni, ReadsKeysFromFileAndBytesAlike)
{
    TempDir tmp;
    for (const IniCase& c : IniCases()) {
        SCOPED_TRACE(c.what);
        const TShellIni fromBytes = ParseShellIni(c.bytes);
        const TShellIni fromFile = ReadShellIni(tmp.write("MVXSHELL.INI", c.bytes));
        for (const TShellIni& ini : {fromBytes, fromFile}) {
            EXPECT_EQ(ini.UseNorvane, c.useNorvane);
            EXPECT_EQ(ini.WebSite, c.webSite);
        }
    }
}

TEST(ShellIni, MissingFileGivesTheDefaultsAndWrittenTextReadsBack)
{
    TempDir tmp;
    const TShellIni none = ReadShellIni(tmp.file("MVXSHELL.INI"));
    EXPECT_FALSE(none.UseNorvane);
    EXPECT_TRUE(none.WebSite.empty());

    // The web site value contains '=', and it reads back whole, so only the first '=' on a line
    // splits key from value.
    const TShellIni back = ParseShellIni(ShellIniText({true, "http://y.example/a=b"}));
    EXPECT_TRUE(back.UseNorvane);
    EXPECT_EQ(back.WebSite, "http://y.example/a=b");
}
