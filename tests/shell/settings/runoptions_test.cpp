/*
 * Tests the run-options text file: a title line followed by one line per option whose first
 * character is its flag. ParseRunOptions and RewriteRunOptions are checked on line vectors, and
 * ReadRunOptions and RewriteRunOptionsFile on files in a temporary directory. The file tests cover
 * the backup of the old file, a lower-case file name, a rewrite that fails and a file that is not
 * there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/runoptions.h"
#include "tests/support/tempdir.h"

namespace {

// One character per option: only 'Y' gives true, anything else, even 'y', false. The string needs
// at least kRunOptionCount characters.
TRunFlags Flags(const char* yn)
{
    TRunFlags f{};
    for (int i = 0; i < kRunOptionCount; ++i) f[i] = yn[i] == 'Y';
    return f;
}

// Ends every line with CRLF, the last one included, as a rewritten file does.
std::string Crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// A title, seven option lines starting with Y, y, N, n, x, Y and Y, then two lines beyond the
// eighth.
const std::vector<std::string> kTenLines = {
    "MORVEX run options, site copy", "Y Display Simulation Status", "y Write MORVEX Header",
    "N Write Printer Labels",        "n Write Output Units",        "x Check for Unlinked Subroutines",
    "Y Check Input-Output Connections", "Y Print Warning Messages", "line nine", "line ten"};

} // namespace

TEST(SettingsRunOptions, FlagsAreYesOnlyForALeadingY)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* flags;
    };
    const Case cases[] = {
        {"upper and lower case", kTenLines, "YYNNNYY"},
        {"only a title", {"title"}, "NNNNNNN"},
        {"empty file", {}, "NNNNNNN"},
        {"empty and blank lines", {"t", "", " Y", "Y", "", "yes", "N", "y"}, "NNYNYNY"},
        {"short file", {"t", "Y", "Y"}, "YYNNNNN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 'Y' or 'y' as the first character sets a flag, so "yes" counts while " Y" does not; 'x',
        // empty lines and missing lines give false.
        EXPECT_EQ(ParseRunOptions(c.lines), Flags(c.flags));
    }
}

TEST(SettingsRunOptions, RewriteReplacesFlagsAndDropsLinesAfterEight)
{
    // Lines after the eighth are dropped, and each option line keeps its text with only its first
    // character replaced by the upper-case flag, so "x Check..." becomes "Y Check...".
    const auto lines = RewriteRunOptions(kTenLines, Flags("YNYNYNY"));
    const std::vector<std::string> want = {
        "MORVEX run options, site copy", "Y Display Simulation Status", "N Write MORVEX Header",
        "Y Write Printer Labels",        "N Write Output Units",        "Y Check for Unlinked Subroutines",
        "N Check Input-Output Connections", "Y Print Warning Messages"};
    EXPECT_EQ(lines, want);
}

TEST(SettingsRunOptions, RewriteOfShortEmptyAndLongLines)
{
    const std::string longLine = "y" + std::string(299, 'z');
    // A 300-character title is cut to 255; the long option line gets its flag and is cut to 255 in
    // all.
    const auto lines = RewriteRunOptions({std::string(300, 't'), "", longLine}, Flags("YNNYNNY"));
    // The result is always eight lines, however many came in.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::string(255, 't'));
    EXPECT_EQ(lines[1], "Y");   // an empty option line becomes the flag alone
    EXPECT_EQ(lines[2], "N" + std::string(254, 'z'));
    EXPECT_EQ(lines[3], "N");   // missing lines too
    EXPECT_EQ(lines[4], "Y");
    EXPECT_EQ(lines[7], "Y");
    // With no lines at all the title is empty.
    EXPECT_EQ(RewriteRunOptions({}, Flags("NNNNNNN"))[0], "");
}

class SettingsRunOptionsFile : public testing::Test {
protected:
    TempDir dir;
};

TEST_F(SettingsRunOptionsFile, RewriteKeepsTheOldFileAsBackup)
{
    // LF line ends and a stale backup: the backup is replaced by the old
    // file byte for byte.
    std::string old;
    // LF line ends here, while the rewrite below writes CRLF.
    for (const std::string& l : kTenLines) old += l + "\n";
    dir.write("CNFGMV.MVX", old);
    dir.write("CNFGMV.BAK", "stale");

    // The flags are read from the LF file; the same flags are written back, yet the file changes.
    ASSERT_EQ(ReadRunOptions(dir.path()), Flags("YYNNNYY"));
    std::string error;
    ASSERT_TRUE(RewriteRunOptionsFile(dir.path(), Flags("YYNNNYY"), &error)) << error;

    // The stale backup gives way to the old file byte for byte.
    EXPECT_EQ(readAll(dir.file("CNFGMV.BAK")), old);
    // The rewrite gives y, n and x as upper-case letters, uses CRLF and drops lines nine and ten.
    EXPECT_EQ(readAll(dir.file("CNFGMV.MVX")),
              Crlf({"MORVEX run options, site copy", "Y Display Simulation Status", "Y Write MORVEX Header",
                    "N Write Printer Labels", "N Write Output Units", "N Check for Unlinked Subroutines",
                    "Y Check Input-Output Connections", "Y Print Warning Messages"}));
}

TEST_F(SettingsRunOptionsFile, FindsTheFileWhateverItsCase)
{
    // A lower-case file name holding a title and only two option lines.
    dir.write("cnfgmv.mvx", Crlf({"t", "N", "y"}));
    ASSERT_EQ(ReadRunOptions(dir.path()), Flags("NYNNNNN"));
    ASSERT_TRUE(RewriteRunOptionsFile(dir.path(), Flags("YNNNNNN"), nullptr));
    // The lower-case name is kept, and the five missing option lines become flag letters alone.
    EXPECT_EQ(readAll(dir.file("cnfgmv.mvx")), Crlf({"t", "Y", "N", "N", "N", "N", "N", "N"}));
}

TEST_F(SettingsRunOptionsFile, FailureKeepsTheOldContent)
{
    // A backup that is a folder with something in it cannot be replaced,
    // not even by root.
    const std::string old = Crlf(kTenLines);
    dir.write("CNFGMV.MVX", old);
    // Writing a file inside CNFGMV.BAK makes the backup a non-empty folder.
    dir.write("CNFGMV.BAK/keep", "x");
    std::string error;
    // The rewrite reports failure with a reason, and the run-options file keeps its old bytes.
    EXPECT_FALSE(RewriteRunOptionsFile(dir.path(), Flags("NNNNNNN"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readAll(dir.file("CNFGMV.MVX")), old);
}

TEST_F(SettingsRunOptionsFile, MissingFileIsNotCreated)
{
    // No file gives no flags rather than all false.
    EXPECT_FALSE(ReadRunOptions(dir.path()).has_value());
    std::string error;
    EXPECT_FALSE(RewriteRunOptionsFile(dir.path(), Flags("YYYYYYY"), &error));
    EXPECT_FALSE(error.empty());
    // A failed rewrite creates neither the run-options file nor its backup.
    EXPECT_FALSE(std::filesystem::exists(dir.file("CNFGMV.MVX")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("CNFGMV.BAK")));
}
