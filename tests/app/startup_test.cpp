// The program entry: where the program is, and the real shell started as
// its own process with its dialogs answered from a script file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "tests/support/shellfixture.h"
#include "tests/support/spawn.h"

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
    // While it still ran, when `until` appeared: its peak memory, and the
    // seconds since its start.
    long peakKb = -1;
    double seconds = -1;
};

// The peak resident size of a running process, in kB; -1 when unknown.
long PeakKb(qint64 pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

ShellRun RunShellIn(const std::string& folder, const std::string& scriptLines, const std::string& until,
                    const std::vector<std::string>& args = {}, const std::string& workDir = {})
{
    namespace fs = std::filesystem;
    const std::string program = folder + "/Mvxshl32";
    fs::copy_file(distFile("Mvxshl32"), program, fs::copy_options::overwrite_existing);

    TempDir io;
    const std::string scriptFile = io.write("script.txt", scriptLines);
    const std::string logFile = io.file("dialogs.log");

    // The arguments go as bytes, as a user's shell hands them over.
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = spawnBytes(
        argv, {{"QT_QPA_PLATFORM", "offscreen"}, {"MVX_DIALOG_SCRIPT", scriptFile}, {"MVX_DIALOG_LOG", logFile}},
        workDir);
    EXPECT_GT(pid, 0);

    ShellRun run;
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(60);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        bool ended = false;
        const int code = waitForExit(pid, 20, &ended);
        if (ended) {
            run.finished = true;
            run.exitCode = code;
            break;
        }
        if (!until.empty() && readAll(logFile).find(until) != std::string::npos) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            run.peakKb = PeakKb(pid);
            break;
        }
    }
    run.log = readAll(logFile);
    if (pid > 0 && !run.finished)
        endProcess(pid);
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
                                    {upper});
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

// The command line is the user's: a name that looks like one of Qt's
// options, or whose bytes are not valid UTF-8, is a file like any other and
// is opened.  (A deck is not a QELDAR file: the report names what was
// opened.)
TEST(ShellProgram, CommandLineNamesAreTheUsersFilesAsTheirBytes)
{
    TempDir dir;
    const std::string folder = dir.mkdir("qeldar");
    dir.write("qeldar/MVXSHELL.DFT", MinimalDft());
    const std::string work = dir.mkdir("work");
    const struct {
        std::vector<std::string> args;
        std::string file;   // as the log shows it
    } cases[] = {
        {{"-reverse"}, "-reverse"},
        {{"-style", "fusion"}, "-style"},
        {{"-platform", "xcb"}, "-platform"},
        {{"bad\xff\xfe.DCK"}, "bad\xff\xfe.DCK"},
    };
    for (const auto& c : cases) {
        dir.write("work/" + c.args[0], "END\r\n");
        const ShellRun run = RunShellIn(folder, "modal OK\nmessage OK\n", "QELDAR file", c.args, work);
        EXPECT_FALSE(run.finished) << c.file << run.log;
        EXPECT_NE(run.log.find("\t" + work + "/" + c.file + " is not a QELDAR file."), std::string::npos)
            << c.file << run.log;
    }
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
        const ShellRun run = RunShellIn(dir.path(), "modal OK\nmessage OK\n", "regular file", {c.given}, work);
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

// The start costs the same whatever the recent list holds: a hundred
// thousand names, or a file of a gigabyte (sparse) ending in names, reach
// the about box as an empty list does, without their memory.
TEST(ShellProgram, StartsAlikeWhateverTheRecentListHolds)
{
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "/R/DECK" + std::to_string(i) + ".DCK\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool gigabyte;
    } cases[] = {{"no names", "", false}, {"100 000 names", many, false}, {"a gigabyte", "/R/LAST.DCK\r\n", true}};
    ShellRun plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("MVXSHELL.DFT", MinimalDft());
        const std::string fnl = dir.write("MVXSHELL.FNL", c.bytes);
        if (c.gigabyte) {
            std::filesystem::resize_file(fnl, 1ull << 30);
            std::ofstream(fnl, std::ios::binary | std::ios::in | std::ios::ate) << "\r\n" << c.bytes;
        }
        const ShellRun run = RunShellIn(dir.path(), "modal OK\n", "About MVXSHELL");
        ASSERT_FALSE(run.finished) << run.log;
        ASSERT_GT(run.peakKb, 0);
        if (&c == &cases[0]) {
            plain = run;
            continue;
        }
        EXPECT_LT(run.peakKb - plain.peakKb, 32 * 1024) << run.peakKb << " kB against " << plain.peakKb;
        EXPECT_LT(run.seconds, 2 * plain.seconds + 2) << run.seconds << " s against " << plain.seconds;
    }
}

TEST(ShellProgram, DamagedFilesOpenedFromTheOpenDialogAreReported)
{
    // The front end offers its Open dialog at start; each file is chosen
    // there and its message read from the dialog log.
    TempDir dir;
    const std::string folder = dir.mkdir("qeldar");
    dir.write("qeldar/MVXSHELL.DFT", MinimalDft());
    std::string random(70 * 1024, '\0');
    std::uint32_t x = 7;
    for (char& c : random) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    // A bitmap of 8 x 8 pixels at 24 bits whose pixels stop after 3 rows.
    std::string bmp = "BM";
    const auto le = [&bmp](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le(54 + 8 * 24, 4), le(0, 4), le(54, 4);
    le(40, 4), le(8, 4), le(8, 4), le(1, 2), le(24, 2), le(0, 4), le(8 * 24, 4), le(0, 4), le(0, 4), le(0, 4), le(0, 4);
    bmp += std::string(3 * 24, '\x7f');
    const std::string form = dir.write("work/RANDOM.QLX", random);
    const std::string picture = dir.write("work/CUT.BMP", bmp);
    const struct {
        std::string file, script, until, message;
    } cases[] = {
        {form, "modal OK\nopen " + form + "\nmessage OK\n", "is not a QELDAR file",
         "\t" + form + " is not a QELDAR file."},
        // A bitmap is not one of the front end's files: said first, then opened all the same.
        {picture, "modal OK\nopen " + picture + "\nmessage OK\nmessage OK\n", "cannot be shown",
         "\t" + picture + " cannot be shown: its pixels are cut short (72 of 192 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ShellRun run = RunShellIn(folder, c.script, c.until);
        EXPECT_FALSE(run.finished) << run.log;
        EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
    }
}

TEST(DeliverWithinMemory, AnEventThatRunsOutOfMemoryIsReportedAndTheShellGoesOn)
{
    using namespace mvx::ui::script;
    EXPECT_TRUE(DeliverWithinMemory([] { return true; }));
    EXPECT_FALSE(DeliverWithinMemory([] { return false; }));
    EXPECT_TRUE(shown().empty());
    push(Answer::message(mvx::ui::mrOk));
    EXPECT_FALSE(DeliverWithinMemory([]() -> bool { throw std::bad_alloc(); }));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text,
              "There is not enough memory to finish this command: it was stopped, and every window keeps what it holds.");
}
