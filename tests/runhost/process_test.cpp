// MORVEX32 as a process: the built program with the real kernel from the
// program directory, or a copy of it beside a kernel of the test's own.
// Dialogs are answered through MVX_DIALOG_SCRIPT and read back from
// MVX_DIALOG_LOG; a dialog without an answer ends the process with 97.
#include "platform/core/filenames.h"
#include "runhost/commandline.h"
#include "tests/support/distdir.h"
#include "tests/support/spawn.h"
#include "tests/support/tempdir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The host that every real-kernel case runs; installHost copies this same file when a case needs
// the program to live in a folder of its own.
std::string distHost()
{
    return distDir() + "/MORVEX32";
}

// Splits at newlines and drops one trailing carriage return per line, so CRLF files compare equal
// to plain strings. A last line without a newline still comes out, and empty input gives no lines.
std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A file that does not exist reads as no lines. A missing dialog or call log therefore means
// nothing was shown or called, not an error.
std::vector<std::string> fileLines(const std::string& path)
{
    if (!fs::exists(path))
        return {};
    return linesOf(readAll(path));
}

// exitCode stays -1 when the process timed out or did not end normally, so it never collides with
// a real code. errors then holds either the timeout note or the captured standard error.
struct HostRun {
    int exitCode = -1;
    std::vector<std::string> dialogs;   // the dialog log
    std::vector<std::string> calls;     // the fake kernel's log
    std::string errors;
};

// Only the arguments are required. The brace lists used below, such as {{deck, "/N"}, {"message
// OK"}, workDir, program}, fill the fields in constructor order, and scripted can only be changed
// after construction.
struct HostCall {
    HostCall(std::vector<std::string> a, std::vector<std::string> s = {}, std::string dir = {}, std::string prog = {})
        : args(std::move(a)), script(std::move(s)), workDir(std::move(dir)), program(std::move(prog))
    {
    }
    std::vector<std::string> args;
    std::vector<std::string> script;
    std::string workDir;   // a folder of its own when empty
    std::string program;   // the program directory's MORVEX32 when empty
    bool scripted = true;  // false: no dialog script, as a headless run has
};

// Runs the host to its end under Qt's offscreen platform, with its own script and logs. It
// collects the exit code, standard error and both logs before the temporary folder goes away.
HostRun runHost(HostCall call)
{
    if (call.program.empty())
        call.program = distHost();
    // The script, dialog log and call log live here. This folder is also the working folder when
    // none is given, and it outlives the process because the logs are read before returning.
    TempDir logs;
    const std::string scriptFile = logs.file("script");
    std::string script;
    // Each answer becomes one line. With no answers the file is still written empty, so the
    // variable set below always names an existing file.
    for (const std::string& line : call.script)
        script += line + "\n";
    logs.write("script", script);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The variables may already be set in the environment these processes run from. Removing them
    // first makes an unscripted call really run without a script or a log.
    env.remove("MVX_DIALOG_SCRIPT");
    env.remove("MVX_DIALOG_LOG");
    if (call.scripted) {
        env.insert("MVX_DIALOG_SCRIPT", QString::fromStdString(scriptFile));
        env.insert("MVX_DIALOG_LOG", QString::fromStdString(logs.file("dialogs")));
    }
    // Set for every run. Only the fake-kernel cases read r.calls.
    env.insert("MVX_FAKE_KERNEL_LOG", QString::fromStdString(logs.file("calls")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(call.workDir.empty() ? logs.path() : call.workDir));
    QStringList args;
    for (const std::string& a : call.args)
        args << QString::fromStdString(a);
    p.start(QString::fromStdString(call.program), args);
    HostRun r;
    // Waits up to 120 seconds. On a timeout the process is killed and reaped, and the result
    // carries only the note, with empty logs, so the assertions fail instead of hanging.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.errors = "did not finish";
        return r;
    }
    // A crash leaves exitCode at -1. Standard error is still read so the failure message can show
    // it.
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.errors = p.readAllStandardError().toStdString();
    r.dialogs = fileLines(logs.file("dialogs"));
    r.calls = fileLines(logs.file("calls"));
    return r;
}

// A copy of MORVEX32 in `folder`, named `name`, beside `library` (none when
// empty).
std::string installHost(const std::string& folder, const std::string& library, const std::string& name = "MORVEX32")
{
    // Creating the folder and overwriting an existing copy let a loop reinstall into the same
    // place case after case.
    fs::create_directories(folder);
    const std::string program = folder + "/" + name;
    fs::copy_file(distHost(), program, fs::copy_options::overwrite_existing);
    // The library goes in as libMVXLIB32.so whatever its own name. This is the file the loader's
    // reason in StartUpFailures names when nothing was copied.
    if (!library.empty())
        fs::copy_file(library, folder + "/libMVXLIB32.so", fs::copy_options::overwrite_existing);
    return program;
}

// Every line, the last one included, ends in CRLF, the line ending the decks here are written
// with.
std::string crlf(std::initializer_list<std::string> lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// Ten hours of an integrator of a constant rate, printed every hour.
std::string rampDeck(std::initializer_list<std::string> extra = {})
{
    // The extra lines go after the two units and before the SIMULATION card, so added equations or
    // unknown cards are read as part of the deck. Traced: rows at hours 0 to 10 plus a header give
    // 12 lines, and the last row holds 2 x 10 = 20.
    std::string s = crlf({"CONSTANTS 1", "RATE = 2", "UNIT 1 TYPE 1", "INPUTS 1", "RATE", "0", "DERIVATIVES 1", "0",
                          "UNIT 2 TYPE 2", "PARAMETERS 2", "1 0", "INPUTS 1", "1,1", "0"});
    s += crlf(extra);
    return s + crlf({"SIMULATION 0 10 1", "END"});
}

// A literal backslash and n, not a line break. The dialog log shows a box text's line break as
// those two characters, so each entry stays on one log line.
const std::string tail = "\\nCheck the listing file for more information!";

// The log entry of an error box that points to the listing: kind, caption and text separated by
// tabs, with the listing hint after the text.
std::string box(const std::string& caption, const std::string& text)
{
    return "message\t" + caption + "\t" + text + tail;
}

// Everything before the first space of the last row. For example, "1.0000000E+01   2.0000000E+01"
// gives "1.0000000E+01". No rows give an empty string, and a row with no space comes back whole.
std::string lastRowTime(const std::vector<std::string>& rows)
{
    return rows.empty() ? "" : rows.back().substr(0, rows.back().find(' '));
}

// Fails rather than skips when the host is not built, unlike the fixture below, which skips. The
// bare if lets it stand as a statement before a semicolon.
#define SKIP_WITHOUT_DIST()                                      \
    if (!fs::exists(distHost()))                                 \
    GTEST_FAIL() << "no MORVEX32 in the program directory " << distDir()

// ---- the real kernel ------------------------------------------------------

TEST(RunHostProcess, ExampleDeckRunsToItsEnd)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    // The example is copied so that its output, plot and listing files are written into the
    // temporary folder and not into the program directory.
    fs::copy_file(distDir() + "/examples/EXAMPLE.DCK", dir.file("EXAMPLE.DCK"));
    const HostRun r = runHost({{dir.file("EXAMPLE.DCK"), "/N"}});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.dialogs.empty());
    const std::vector<std::string> out = fileLines(dir.file("EXAMPLE.OUT"));
    ASSERT_EQ(out.size(), 50u);   // header and 49 hourly rows
    EXPECT_EQ(lastRowTime(out), "4.8000000E+01");
    EXPECT_EQ(fileLines(dir.file("EXAMPLE.PLT")).size(), 2u + 97u);
    EXPECT_FALSE(fileLines(dir.file("EXAMPLE.LST")).empty());
}

// The deck's name is the user's, as its bytes: one that looks like one of
// Qt's options, or is not valid UTF-8, runs, and its listing lies beside
// it under the same bytes.
TEST(RunHostProcess, DeckNamesAreTakenAsTheirBytes)
{
    SKIP_WITHOUT_DIST();
    const struct {
        std::string deck, listing;
    } cases[] = {
        {"-reverse", "-reverse.LST"},
        {"-style", "-style.LST"},
        {"bad\xff\xfe.DCK", "bad\xff\xfe.LST"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write(c.deck, rampDeck());
        TempDir logs;
        logs.write("script", "");
        // spawnBytes is used instead of runHost because QString::fromStdString reads the argument
        // as UTF-8 and would replace the invalid bytes. The deck is named relative to the working
        // folder dir.
        const pid_t pid = spawnBytes({distHost(), c.deck, "/N"},
                                     {{"QT_QPA_PLATFORM", "offscreen"},
                                      {"MVX_DIALOG_SCRIPT", logs.file("script")},
                                      {"MVX_DIALOG_LOG", logs.file("dialogs")}},
                                     dir.path());
        ASSERT_GT(pid, 0);
        bool ended = false;
        const int code = waitForExit(pid, 120000, &ended);
        // A process still running after the wait is ended here so the remaining cases can run.
        if (!ended)
            endProcess(pid);
        EXPECT_EQ(code, 0) << c.deck;
        // Exactly one listing must appear, under the deck's own bytes. A second, re-encoded name
        // would make this list differ.
        std::vector<std::string> listings;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().extension() == ".LST")
                listings.push_back(e.path().filename().string());
        EXPECT_EQ(listings, std::vector<std::string>{c.listing}) << c.deck;
        EXPECT_FALSE(fileLines(dir.file(c.listing)).empty()) << c.deck;
    }
}

TEST(RunHostProcess, SwitchEndsTheRunByItself)
{
    SKIP_WITHOUT_DIST();
    const struct {
        std::string sw;
        bool asks;
    } cases[] = {{"/N", false}, {"/n", false}, {"/NOWAIT", false}, {"-N", true}, {"N", true}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("RAMP.DCK", rampDeck());
        HostCall call{{dir.file("RAMP.DCK"), c.sw}};
        if (c.asks)
            call.script = {"modal Abort"};
        const HostRun r = runHost(call);
        EXPECT_EQ(r.exitCode, 0) << c.sw << r.errors;
        if (c.asks)
            EXPECT_EQ(r.dialogs, std::vector<std::string>{"modal\tMORVEX\tMORVEX"}) << c.sw;
        else
            EXPECT_TRUE(r.dialogs.empty()) << c.sw;
    }
}

TEST(RunHostProcess, ResultsHoldTheComputedValues)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    dir.write("RAMP.DCK", rampDeck());
    const HostRun r = runHost({{dir.file("RAMP.DCK"), "/N"}});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const std::vector<std::string> out = fileLines(dir.file("RAMP.OUT"));
    // A header plus the rows for hours 0 to 10.
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out.back(), "1.0000000E+01   2.0000000E+01");
}

TEST(RunHostProcess, AbortEndsWithCodeZeroBeforeTheNextStep)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    dir.write("RAMP.DCK", rampDeck());
    // With no switch the MORVEX modal shows, and Abort is its only answer.
    const HostRun r = runHost({{dir.file("RAMP.DCK")}, {"modal Abort"}});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.dialogs, std::vector<std::string>{"modal\tMORVEX\tMORVEX"});
    // Only the row of the start time, which the first call writes.
    const std::vector<std::string> out = fileLines(dir.file("RAMP.OUT"));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(lastRowTime(out), "0.0000000E+00");
}

TEST(RunHostProcess, CompletedRunWaitsForContinue)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    dir.write("RAMP.DCK", rampDeck());
    // The answer clicks Continue once the run has ended and the button
    // bears it.
    const HostRun r = runHost({{dir.file("RAMP.DCK")}, {"modal Continue"}});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.dialogs, std::vector<std::string>{"modal\tMORVEX\tMORVEX"});
    EXPECT_EQ(fileLines(dir.file("RAMP.OUT")).size(), 12u);
}

TEST(RunHostProcess, UpperCasedDeckPathFindsALowerCaseFile)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    dir.write("lower/ramp.dck", rampDeck());
    const HostRun r = runHost({{dir.file("lower/ramp.dck"), "/N"}});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // The kernel names its files after the path it was given.
    EXPECT_EQ(fileLines(mvx::resolvePath(dir.file("lower/RAMP.OUT"))).size(), 12u);
}

TEST(RunHostProcess, DeckErrorsEndWithCodeOne)
{
    SKIP_WITHOUT_DIST();
    const struct {
        std::string deck;
        std::string shown;
    } cases[] = {
        {rampDeck({"BOGUS 1"}), box("MORVEX ERRORS", "One error was found in the deck.")},
        {rampDeck({"BOGUS 1", "WRONG 2"}), box("MORVEX ERRORS", "2 errors were found in the deck.")},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("BAD.DCK", c.deck);
        // "message OK" closes the error box. With only that one answer, any further dialog would
        // end the process with a different code.
        const HostRun r = runHost({{dir.file("BAD.DCK"), "/N"}, {"message OK"}});
        EXPECT_EQ(r.exitCode, 1) << r.errors;
        // The batch dialog never shows.
        EXPECT_EQ(r.dialogs, std::vector<std::string>{c.shown});
    }
}

TEST(RunHostProcess, StepErrorTextComesFromTheProgramDirectory)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    // Catalogues of the start and the deck folder are not the host's.
    dir.write("start/err.txt", "{:error6} Text of the start folder\r\n\r\n");
    dir.write("deck/err.txt", "{:error6} Text of the deck folder\r\n\r\n");
    dir.write("deck/DIV.DCK", rampDeck({"EQUATIONS 1", "X = 1/(TIME-3)"}));
    // The working folder is start and the deck sits in deck. The expected text matches neither of
    // their catalogues, so it can only come from the program directory.
    const HostRun r = runHost({{dir.file("deck/DIV.DCK"), "/N"}, {"message OK"}, dir.file("start")});
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    // 1/(TIME-3) divides by zero at TIME 3. Rows are written up to that time and no further.
    EXPECT_EQ(r.dialogs, std::vector<std::string>{box("MORVEX ERROR # 6", "A value became infinite or undefined.")});
    // No steps after the failing one: the rows end at its time.
    EXPECT_EQ(lastRowTime(fileLines(dir.file("deck/DIV.OUT"))), "3.0000000E+00");
}

TEST(RunHostProcess, FirstCallErrorTextComesFromTheProgramDirectory)
{
    SKIP_WITHOUT_DIST();
    const struct {
        const char* what;
        std::string catalogue;   // beside the program; none when empty
        std::string text;
    } cases[] = {
        {"entry", "{:error3} Text of the program directory\r\n\r\n", "Text of the program directory."},
        {"no catalogue", "", "error 3."},
        {"empty entry", "{:error3}\r\n\r\n", "Error was found in the deck."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // A private copy with the real kernel lets bin/err.txt be written or left out without
        // touching the program directory.
        const std::string program = installHost(dir.file("bin"), distDir() + "/libMVXLIB32.so");
        if (!c.catalogue.empty())
            dir.write("bin/err.txt", c.catalogue);
        dir.write("start/err.txt", "{:error3} Text of the start folder\r\n\r\n");
        dir.write("deck/err.txt", "{:error3} Text of the deck folder\r\n\r\n");
        // The deck is missing: the kernel cannot read it.
        const HostRun r = runHost({{dir.file("deck/NONE.DCK"), "/N"}, {"message OK"}, dir.file("start"), program});
        EXPECT_EQ(r.exitCode, 1) << c.what << r.errors;
        EXPECT_EQ(r.dialogs, std::vector<std::string>{box("MORVEX ERROR # 3", c.text)}) << c.what;
    }
}

TEST(RunHostProcess, StartUpFailures)
{
    SKIP_WITHOUT_DIST();
    // The "no export" case uses NOEXPORT_LIBRARY_PATH from the build in place of the real kernel.
    const std::string kernel = distDir() + "/libMVXLIB32.so";
    const struct {
        const char* what;
        std::string folder, library, name;
        std::string shown;
    } cases[] = {
        {"program of another name", "bin", kernel, "OTHER", "message\tError\tDid not find default directory."},
        {"no library", "bin", "", "MORVEX32", "message\tError\tDid not find MVXLIB32.DLL."},
        {"no export", "bin", NOEXPORT_LIBRARY_PATH, "MORVEX32", "message\tError\tDid not find MORVEX."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("RAMP.DCK", rampDeck());
        const std::string program = installHost(dir.file(c.folder), c.library, c.name);
        const HostRun r = runHost({{dir.file("RAMP.DCK"), "/N"}, {"message OK"}, "", program});
        EXPECT_EQ(r.exitCode, 1) << c.what << r.errors;
        // A library that cannot be loaded is reported with the loader's
        // reason, which names the file it looked for.
        const std::string reason = c.library.empty() ? "\\n" + dir.file(c.folder) + "/libMVXLIB32.so: cannot open shared object file" : "";
        ASSERT_EQ(r.dialogs.size(), 1u) << c.what;
        // Compared as a prefix, because the no-library text is followed by the loader's reason and
        // whatever else that reason says.
        EXPECT_EQ(r.dialogs[0].rfind(c.shown + reason, 0), 0u) << c.what << ": " << r.dialogs[0];
        // No listing beside the deck: the kernel never ran for any of these failures.
        EXPECT_FALSE(fs::exists(dir.file("RAMP.LST"))) << c.what;
    }
}

// With no display and no dialog script nobody could close an error box:
// its caption and text go to standard error and the run ends with code 1,
// at once, also when an output is a FIFO that nobody reads.
TEST(RunHostProcess, WithoutADisplayErrorsGoToStandardErrorAndEndTheRun)
{
    SKIP_WITHOUT_DIST();
    const std::string kernel = distDir() + "/libMVXLIB32.so";
    const struct {
        const char* what;
        std::string deck, fifo, program;
        std::string error;
    } cases[] = {
        {"deck errors", rampDeck({"BOGUS 1"}), "", "",
         "MORVEX ERRORS: One error was found in the deck.\nCheck the listing file for more information!\n"},
        {"listing that is a FIFO", rampDeck(), "RUN.LST", "",
         "MORVEX ERROR # 4: The listing file cannot be written.\n"},
        {"output file that is a FIFO", rampDeck(), "RUN.OUT", "",
         "MORVEX ERROR # 5: An output file cannot be created.\nCheck the listing file for more information!\n"},
        {"no export", rampDeck(), "", NOEXPORT_LIBRARY_PATH, "Error: Did not find MORVEX.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("RUN.DCK", c.deck);
        if (!c.fifo.empty()) {
            // Puts a FIFO where the listing or an output file would go. Opening a FIFO for writing
            // blocks until a reader opens it, so the 60-second bound below checks that the host
            // does not wait on it.
            ASSERT_EQ(mkfifo(dir.file(c.fifo).c_str(), 0644), 0);
        }
        // Only the no-export case installs a copy; the others run the program directory's host.
        const std::string program = c.program.empty() ? "" : installHost(dir.file("bin"), c.program);
        HostCall call{{dir.file("RUN.DCK"), "/N"}, {}, "", program};
        // Turns the dialog script off after construction, because the constructor has no parameter
        // for it.
        call.scripted = false;
        const auto start = std::chrono::steady_clock::now();
        const HostRun r = runHost(call);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(r.exitCode, 1) << r.errors;
        // After whatever Qt itself says there.
        EXPECT_TRUE(r.errors.ends_with(c.error)) << r.errors;
        if (!c.fifo.empty()) {
            // The FIFO must still be a FIFO afterwards, not replaced by a regular file.
            EXPECT_TRUE(fs::is_fifo(dir.file(c.fifo)));
        }
    }
    // With a dialog script the same FIFO output is the error box.
    TempDir dir;
    dir.write("RUN.DCK", rampDeck());
    ASSERT_EQ(mkfifo(dir.file("RUN.OUT").c_str(), 0644), 0);
    // The same FIFO output, this time with a script, so the error is shown as a box and answered
    // with OK.
    const HostRun r = runHost({{dir.file("RUN.DCK"), "/N"}, {"message OK"}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.dialogs, std::vector<std::string>{box("MORVEX ERROR # 5", "An output file cannot be created.")});
    EXPECT_TRUE(fs::is_fifo(dir.file("RUN.OUT")));
}

// Twenty hours of two curves on the online plotter, on `pages` pages;
// `extra` are further equations.
std::string onlineDeck(int pages, int pause, std::initializer_list<std::string> extra = {})
{
    // The equation count includes the extra ones, so the EQUATIONS card always matches the lines
    // after it.
    std::string s = crlf({"EQUATIONS " + std::to_string(2 + extra.size()), "A = 2*TIME", "B = 100 - 3*TIME"});
    s += crlf(extra);
    // Of the eight parameters, pages is the sixth and pause the eighth. The run from 0 to 20 in
    // steps of 0.5 makes the 40 steps the listing reports.
    s += crlf({"UNIT 1 TYPE 5", "PARAMETERS 8",
               "1 0 50 0 100 " + std::to_string(pages) + " 4 " + std::to_string(pause), "INPUTS 2", "A B", "0 0",
               "TITLES Rising | Falling", "SIMULATION 0 20 0.5", "END"});
    return s;
}

std::string question(const std::string& text)
{
    // A question as logged: a message with the caption MORVEX and no listing hint.
    return "message\tMORVEX\t" + text;
}

const std::string endQuestion = "Calculations completed!   Exit Online Printer?";

TEST(RunHostProcess, OnlineRunEndsAndQuestions)
{
    SKIP_WITHOUT_DIST();
    const struct {
        const char* what;
        int pages, pause;
        std::vector<std::string> args;   // after the deck
        std::vector<std::string> script;
        std::vector<std::string> shown;
    } cases[] = {
        {"/N asks nothing", 2, 1, {"/N"}, {}, {}},
        {"end question Yes", 1, 0, {}, {"message Yes"}, {question(endQuestion)}},
        {"page end then end", 2, 1, {}, {"message Yes", "message Yes"},
         {question("Continue calculations?"), question(endQuestion)}},
        {"no pause without the flag", 2, 0, {}, {"message Yes"}, {question(endQuestion)}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("PLOT.DCK", onlineDeck(c.pages, c.pause));
        std::vector<std::string> args{dir.file("PLOT.DCK")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The answers are used in order, so the page question takes the first Yes and the end
        // question the second.
        const HostRun r = runHost({args, c.script});
        EXPECT_EQ(r.exitCode, 0) << c.what << r.errors;
        EXPECT_EQ(r.dialogs, c.shown) << c.what;
        // The kernel was stepped to the stop time.
        const std::vector<std::string> listing = fileLines(dir.file("PLOT.LST"));
        ASSERT_FALSE(listing.empty()) << c.what;
        // Every case, whatever was answered, steps the kernel all the way to the stop time.
        EXPECT_EQ(listing.back(), "The stop time 20 was reached after 40 steps.") << c.what;
    }
}

TEST(RunHostProcess, OnlineRunStepErrorEndsWithCodeOne)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    // The third equation divides by zero at TIME 3. Only the caption is pinned, through a prefix
    // match.
    dir.write("PLOT.DCK", onlineDeck(1, 0, {"C = 1/(TIME-3)"}));
    const HostRun r = runHost({{dir.file("PLOT.DCK")}, {"message OK"}});
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    ASSERT_EQ(r.dialogs.size(), 1u);
    EXPECT_EQ(r.dialogs[0].rfind("message\tMORVEX ERROR # 6\t", 0), 0u) << r.dialogs[0];
}

TEST(RunHostProcess, OnlineExampleDeckRunsUnattended)
{
    SKIP_WITHOUT_DIST();
    TempDir dir;
    fs::copy_file(distDir() + "/examples/ONLINE.DCK", dir.file("ONLINE.DCK"));
    const HostRun r = runHost({{dir.file("ONLINE.DCK"), "/N"}});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.dialogs.empty());
}

// ---- the fake kernel ------------------------------------------------------

class FakeKernelProcess : public testing::Test {
protected:
    // Skips, rather than fails, when the host is missing. It then installs a copy beside the fake
    // kernel in this case's own folder.
    void SetUp() override
    {
        if (!fs::exists(distHost()))
            GTEST_SKIP() << "no MORVEX32 in " << distDir();
        program = installHost(dir.file("bin"), FAKE_KERNEL_PATH);
    }
    HostRun run(std::vector<std::string> args, std::vector<std::string> script = {})
    {
        // Runs in the fixture's folder with the fixture's copy, so relative paths and err.txt in
        // bin belong to this case alone.
        return runHost({std::move(args), std::move(script), dir.path(), program});
    }
    TempDir dir;
    std::string program;
};

// The fake kernel's expected log: one "0 deck" line for the first call, then one "1 deck" line per
// step. calls(p, 3) gives four lines; calls(p, 0) gives only the first call.
std::vector<std::string> calls(const std::string& deck, int steps)
{
    std::vector<std::string> v{"0 " + deck};
    for (int i = 0; i < steps; ++i)
        v.push_back("1 " + deck);
    return v;
}

TEST_F(FakeKernelProcess, CommandLineDeckReachesTheKernelAsGiven)
{
    dir.write("lower/run.dck", "start 0\nstop 2.5\nstep 1\n");
    const HostRun r = run({dir.file("lower/run.dck"), "/N"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // Round(2.5) + 1 steps.
    EXPECT_EQ(r.calls, calls(dir.file("lower/run.dck"), 3));
}

TEST_F(FakeKernelProcess, OpenDialogChoiceKeepsItsCase)
{
    dir.write("Mixed/Run.dck", "start 0\nstop 1\nstep 1\n");
    // Argument 2 without argument 1 is not looked at: the run asks at its end.
    const HostRun r = run({"", "/N"}, {"open " + dir.file("Mixed/Run.dck"), "modal Abort"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.dialogs, (std::vector<std::string>{"open\tOpen\tOpen", "modal\tMORVEX\tMORVEX"}));
    // Zero steps: Abort at the modal comes after the first call and before any step.
    EXPECT_EQ(r.calls, calls(dir.file("Mixed/Run.dck"), 0));
}

TEST_F(FakeKernelProcess, OpenDialogCancelledEndsWithCodeZero)
{
    const HostRun r = run({}, {"open-cancel"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.dialogs, std::vector<std::string>{"open\tOpen\tOpen"});
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(FakeKernelProcess, StepErrorStopsTheCalls)
{
    // The catalogue sits beside the installed copy in bin, with an entry for a negative error
    // number.
    dir.write("bin/err.txt", "{:error-3} Below zero\r\n\r\n");
    dir.write("deck/RUN.DCK", "start 0\nstop 9\nstep 1\nfail 3 -3\n");
    const HostRun r = run({dir.file("deck/RUN.DCK"), "/N"}, {"message OK"});
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    EXPECT_EQ(r.dialogs, std::vector<std::string>{box("MORVEX ERROR # -3", "Below zero.")});
    // Three step calls are logged. The failing call is the last, and no call follows it.
    EXPECT_EQ(r.calls, calls(dir.file("deck/RUN.DCK"), 3));
}

TEST_F(FakeKernelProcess, RunDescriptionsThatCannotRun)
{
    const struct {
        const char* what;
        std::string deck;
    } cases[] = {
        {"step 0", "start 0\nstop 10\nstep 0\n"},
        {"negative step", "start 0\nstop 10\nstep -1\n"},
        {"too many steps", "start 0\nstop 1e12\nstep 1\n"},
    };
    for (const auto& c : cases) {
        dir.write("RUN.DCK", c.deck);
        fs::remove(dir.file("calls"));
        const HostRun r = run({dir.file("RUN.DCK"), "/N"}, {"message OK"});
        EXPECT_EQ(r.exitCode, 1) << c.what << r.errors;
        ASSERT_EQ(r.dialogs.size(), 1u) << c.what;
        EXPECT_EQ(r.dialogs[0].rfind("message\tError\t", 0), 0u) << r.dialogs[0];
        // Each description fails after the first call and before any step: a zero step, a negative
        // step, and a count of steps beyond what is accepted.
        EXPECT_EQ(r.calls, calls(dir.file("RUN.DCK"), 0)) << c.what;
    }
}

TEST_F(FakeKernelProcess, OnlinePlotDeckRunsAllItsSteps)
{
    dir.write("RUN.DCK", "start 0\nstop 4\nstep 1\nonline 2 1\n");
    const HostRun r = run({dir.file("RUN.DCK"), "/N"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // Start 0 to stop 4 in steps of 1 makes five steps; the online line does not keep a /N run
    // from making them.
    EXPECT_EQ(r.calls, calls(dir.file("RUN.DCK"), 5));
}

TEST_F(FakeKernelProcess, LongPathsAreRefused)
{
    // 79 characters still fit the deck buffer, 80 do not.
    const std::string folder = dir.path() + "/";
    // Builds a path of exactly length characters: the folder with its slash, then d's, then the
    // four characters of ".DCK".
    auto deckOf = [&](std::size_t length) { return folder + std::string(length - folder.size() - 4, 'd') + ".DCK"; };
    for (std::size_t length : {79u, 80u}) {
        const std::string deck = deckOf(length);
        ASSERT_EQ(deck.size(), length);
        TempDir logs;
        std::ofstream(deck) << "start 0\nstop 0\nstep 1\n";
        const HostRun r = run({deck, "/N"}, length == 80 ? std::vector<std::string>{"message OK"}
                                                         : std::vector<std::string>{});
        EXPECT_EQ(r.exitCode, length == 80 ? 1 : 0) << length << r.errors;
        // At 80 characters not even the first call is made, so the call log stays empty.
        EXPECT_EQ(r.calls.empty(), length == 80) << length;
        // Removes the deck so that the folder holds only the next length's deck.
        fs::remove(deck);
    }

    // A program directory too long for the library path.
    const std::string deep = dir.file(std::string(60, 'p') + "/" + std::string(40, 'q'));
    const std::string longHost = installHost(deep, FAKE_KERNEL_PATH);
    dir.write("RUN.DCK", "start 0\nstop 0\nstep 1\n");
    const HostRun r = runHost({{dir.file("RUN.DCK"), "/N"}, {"message OK"}, "", longHost});
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    ASSERT_EQ(r.dialogs.size(), 1u);
    // Only "too long" is required somewhere in the entry; the rest of the text is not pinned.
    EXPECT_NE(r.dialogs[0].find("too long"), std::string::npos) << r.dialogs[0];
    EXPECT_TRUE(r.calls.empty());
}

} // namespace
