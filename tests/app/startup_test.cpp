// The program entry: where the program is, and the real shell started as
// its own process with its dialogs answered from a script file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "tests/support/shellfixture.h"

TEST(LocateProgram, TakesTheFolderAsSpeltAndTheModeFromItsUpperCase)
{
    struct {
        const char* path;
        bool qeldar;
        const char* dir;
    } cases[] = {
        {"/opt/mvx/Mvxshl32", false, "/opt/mvx"},
        {"/home/u/qeldar/Mvxshl32", true, "/home/u/qeldar"},
        {"/x/QeldarTools/bin/m", true, "/x/QeldarTools/bin"},
        {"/Mvxshl32", false, "/"},
        {"C:\\MVXSHL32.EXE", false, "C:"},
        {"C:\\Tools\\Mvx\\MVXSHL32.EXE", false, "C:\\Tools\\Mvx"},
    };
    for (const auto& c : cases) {
        const ProgramLocation loc = LocateProgram(c.path);
        EXPECT_EQ(loc.QeldarMode, c.qeldar) << c.path;
        EXPECT_EQ(loc.ProgramDir, c.dir) << c.path;
    }
}

namespace {

// Copies the built shell into `folder` (so its own path decides the mode),
// starts it with a dialog script, and returns the dialog log once `until`
// appears in it (or the process ended; an empty `until` waits for the end).
struct ShellRun {
    std::string log;
    bool finished = false;
    int exitCode = -1;
};

ShellRun RunShellIn(const std::string& folder, const std::string& scriptLines, const std::string& until,
                    const QStringList& args = {}, const std::string& workDir = {})
{
    namespace fs = std::filesystem;
    const char* dist = std::getenv("MVX_DIST_DIR");
    EXPECT_NE(dist, nullptr);
    const std::string program = folder + "/Mvxshl32";
    fs::copy_file(std::string(dist) + "/Mvxshl32", program, fs::copy_options::overwrite_existing);

    TempDir io;
    const std::string scriptFile = io.write("script.txt", scriptLines);
    const std::string logFile = io.file("dialogs.log");

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MVX_DIALOG_SCRIPT", QString::fromStdString(scriptFile));
    env.insert("MVX_DIALOG_LOG", QString::fromStdString(logFile));
    p.setProcessEnvironment(env);
    p.setProgram(QString::fromStdString(program));
    p.setArguments(args);
    if (!workDir.empty())
        p.setWorkingDirectory(QString::fromStdString(workDir));
    p.start();
    EXPECT_TRUE(p.waitForStarted(10000));

    ShellRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (p.waitForFinished(100)) {
            run.finished = true;
            break;
        }
        if (!until.empty() && readAll(logFile).find(until) != std::string::npos)
            break;
    }
    run.log = readAll(logFile);
    if (run.finished) {
        run.exitCode = p.exitCode();
    } else {
        p.terminate();
        if (!p.waitForFinished(10000))
            p.kill();
        p.waitForFinished(5000);
    }
    return run;
}

} // namespace

TEST(ShellProgram, StartsWithTheAboutBoxAsSplash)
{
    TempDir dir;
    dir.write("MVXSHELL.DFT", MinimalDft());
    const ShellRun run = RunShellIn(dir.path(), "modal OK\n", "About MVXSHELL");
    EXPECT_FALSE(run.finished) << run.log;
    EXPECT_NE(run.log.find("About MVXSHELL"), std::string::npos) << run.log;
}

TEST(ShellProgram, StartsInQeldarModeFromAQeldarFolder)
{
    TempDir dir;
    const std::string folder = dir.mkdir("tools/qeldar");
    dir.write("tools/qeldar/MVXSHELL.DFT", MinimalDft());
    // Without a file to open, the front end offers its Open dialog.
    const ShellRun run = RunShellIn(folder, "modal OK\nopen-cancel\n", "open\t");
    EXPECT_FALSE(run.finished) << run.log;
    EXPECT_NE(run.log.find("About QELDAR"), std::string::npos) << run.log;
    EXPECT_LT(run.log.find("About QELDAR"), run.log.find("open\t")) << run.log;
}

TEST(ShellProgram, EndsWithAMessageWithoutItsSettingsFile)
{
    TempDir dir;
    const std::string folder = dir.mkdir("Mixed Case");
    const ShellRun run = RunShellIn(folder, "message OK\n", "");
    ASSERT_TRUE(run.finished) << run.log;
    EXPECT_EQ(run.exitCode, 1);
    // Named as the file system spells it.
    EXPECT_NE(run.log.find("Please copy the MVXSHELL.DFT file into the " + folder + " directory."),
              std::string::npos)
        << run.log;
}

TEST(ShellProgram, OpensTheCommandLineFileGivenUpperCased)
{
    // The front end reports a deck as not one of its files, naming it as
    // it opens it: upper-cased, found although the file is lower case.
    TempDir dir;
    const std::string folder = dir.mkdir("qeldar");
    dir.write("qeldar/MVXSHELL.DFT", MinimalDft());
    const std::string deck = dir.write("decks/small.dck", "END\r\n");
    std::string upper = deck;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const ShellRun run = RunShellIn(folder, "modal OK\nmessage OK\n", "not a QELDAR file",
                                    {QString::fromStdString(upper)});
    EXPECT_FALSE(run.finished) << run.log;
    EXPECT_NE(run.log.find(upper + " is not a QELDAR file."), std::string::npos) << run.log;
}

TEST(ShellProgram, CommandLineNamesAreTakenFromWhereTheUserStarted)
{
    // Start-up moves to the program directory before it opens the file;
    // the front end's report names the file it opened.
    TempDir dir;
    const std::string folder = dir.mkdir("qeldar");
    dir.write("qeldar/MVXSHELL.DFT", MinimalDft());
    const std::string deck = dir.write("work/sub/small.dck", "END\r\n");
    std::filesystem::create_directory_symlink(dir.file("work/sub"), dir.file("work/link"));
    const struct {
        const char* given;
        std::string opened;
    } cases[] = {
        {"./sub/small.dck", deck},
        // Up-levels are taken out where the name enters, ...
        {"./sub/../sub/small.dck", deck},
        // ... except after a link, whose parent is another folder.
        {"link/../sub/small.dck", dir.file("work/link/../sub/small.dck")},
    };
    for (const auto& c : cases) {
        const ShellRun run = RunShellIn(folder, "modal OK\nmessage OK\n", "not a QELDAR file", {c.given},
                                        dir.file("work"));
        EXPECT_FALSE(run.finished) << run.log;
        EXPECT_NE(run.log.find("\t" + c.opened + " is not a QELDAR file."), std::string::npos) << c.given << run.log;
    }
}

TEST(ShellProgram, CommandLineFileThatDoesNotExistIsReported)
{
    TempDir dir;
    dir.write("MVXSHELL.DFT", MinimalDft());
    const std::string work = dir.mkdir("work");
    const ShellRun run = RunShellIn(dir.path(), "modal OK\nmessage OK\n", "was not found", {"nothere.dck"}, work);
    EXPECT_FALSE(run.finished) << run.log;
    EXPECT_NE(run.log.find("File " + work + "/nothere.dck was not found."), std::string::npos) << run.log;
}

// A FIFO, a folder or a loop of links named like a deck exists: it is said
// to be what it is, not to be missing.
TEST(ShellProgram, CommandLineFileThatIsNoRegularFileIsSaidToBeWhatItIs)
{
    TempDir dir;
    dir.write("MVXSHELL.DFT", MinimalDft());
    const std::string work = dir.mkdir("work");
    ASSERT_EQ(mkfifo(dir.file("work/pipe.dck").c_str(), 0644), 0);
    dir.mkdir("work/folder.dck");
    ASSERT_EQ(symlink("loop2.dck", dir.file("work/loop1.dck").c_str()), 0);
    ASSERT_EQ(symlink("loop1.dck", dir.file("work/loop2.dck").c_str()), 0);
    const struct {
        std::string given, text;
    } cases[] = {
        {"pipe.dck", "File " + work + "/pipe.dck is a FIFO (named pipe), not a regular file."},
        {"folder.dck", "File " + work + "/folder.dck is a folder, not a regular file."},
        {"loop1.dck", "File " + work + "/loop1.dck is a loop of symbolic links, not a regular file."},
    };
    for (const auto& c : cases) {
        const ShellRun run = RunShellIn(dir.path(), "modal OK\nmessage OK\n", "regular file", {QString::fromStdString(c.given)}, work);
        EXPECT_FALSE(run.finished) << run.log;
        EXPECT_NE(run.log.find("\t" + c.text), std::string::npos) << c.given << run.log;
    }
}

TEST(ShellProgram, StartsFromAFolderBesideAnEmptyUpperCaseTwin)
{
    TempDir dir;
    const std::string folder = dir.mkdir("cc/dist");
    dir.mkdir("cc/DIST");
    dir.write("cc/dist/MVXSHELL.DFT", MinimalDft());
    const ShellRun run = RunShellIn(folder, "modal OK\n", "About MVXSHELL");
    EXPECT_FALSE(run.finished) << run.log;
    EXPECT_NE(run.log.find("About MVXSHELL"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Please copy"), std::string::npos) << run.log;
}
