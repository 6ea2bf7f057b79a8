/*
 * Runs the built defaults program on a temporary directory and checks both files it writes. The
 * settings file must have the full size and read back without a damage message, with the default
 * options and every tool directory, command and link application empty. The run-options file must
 * hold a title and one "Y" or "N" line per option with its caption, end every line with CRLF, and
 * be readable by ReadRunOptions.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <string>
#include <vector>

#include "platform/core/textlines.h"
#include "shell/runoptions.h"
#include "shell/settingsfile.h"
#include "shell/settingsload.h"
#include "tests/support/tempdir.h"

TEST(SettingsDefaults, ProgramDirectoryDefaultsReadBack)
{
    TempDir dir;
    QProcess p;
    p.start(MKDEFAULTS_PATH, {QString::fromStdString(dir.path())});
    // waitForFinished gives up after 30 seconds and returns false if the program did not start or
    // did not end, which stops the test.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    // The program's error output is printed with a nonzero exit code to explain the failure.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    EXPECT_EQ(readAll(dir.file("MVXSHELL.DFT")).size(), kDftSize);
    TSettings s;
    ASSERT_TRUE(ReadDFT(dir.path(), s));   // a damaged file would show a message and fail the test
    EXPECT_EQ(s.SetupOptions.UnitSystem, 1);
    EXPECT_EQ(s.SetupOptions.IncludeHeader, 1);
    EXPECT_EQ(s.SetupOptions.IncludeSimCard, 1);
    EXPECT_EQ(s.SetupOptions.Use32Bit, 0);
    // No MORVEX directory: a run takes the program directory, wherever the
    // directory has been copied or moved to.
    for (const std::string& d : s.SetupPaths.ToolDirs) EXPECT_EQ(d, "");
    for (const std::string& c : s.ToolCommands) EXPECT_EQ(c, "");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(s.SetupPaths.LinkApps[k], "");

    const std::string text = readAll(dir.file("CNFGMV.MVX"));
    const auto lines = mvx::splitLines(text);
    // Eight lines: the title, then the option lines starting at lines[1].
    ASSERT_EQ(lines.size(), 8u);
    // Joining the split lines with CRLF gives back the exact text only if CRLF is the line end
    // throughout.
    EXPECT_EQ(text, mvx::joinLinesCrlf(lines));
    for (int i = 0; i < kRunOptionCount; ++i) {
        const std::string& line = lines[i + 1];
        ASSERT_GE(line.size(), 2u);
        EXPECT_TRUE(line[0] == 'Y' || line[0] == 'N') << line;
        // After the flag letter comes a space and the option's caption.
        EXPECT_EQ(line.substr(1), std::string(" ") + RunOptionInfo[i].Caption);
    }
    EXPECT_TRUE(ReadRunOptions(dir.path()).has_value());
}
