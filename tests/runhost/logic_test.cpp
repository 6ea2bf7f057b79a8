// The run host's logic without windows: command line, step arithmetic,
// program directory and the error texts.
#include "runhost/commandline.h"
#include "runhost/errortext.h"
#include "runhost/kernel.h"
#include "runhost/runarith.h"
#include "runhost/startup.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include <unistd.h>

using namespace runhost;

// The expected values send ties to the even neighbour on both signs, 2.5 to 2 and -2.5 to -2,
// while 2.4999 and 2.5001 fall either side of the tie and whole numbers stay as they are.
TEST(RunArith, RoundsHalvesToEven)
{
    const struct {
        double in, out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

// Every expected count fits roundHalfEven((stop - start) / step) + 1: 0 to 10 by 0.5 gives 20 + 1
// = 21, and 10 to 0 by 1 gives -10 + 1 = -9.
TEST(RunArith, StepCountOfTheRunDescription)
{
    const struct {
        double start, stop, step;
        std::int32_t steps;
    } cases[] = {
        {0, 10, 0.5, 21},
        {0, 2.5, 1, 3},    // 2.5 rounds down to 2
        {0, 3.5, 1, 5},    // 3.5 rounds up to 4
        {5, 5, 0.1, 1},    // stop at the start: one step
        {0, 48, 0.1, 481},
        {10, 0, 1, -9},    // a stop before the start runs no step
        {0, 2147483645, 1, 2147483646},
    };
    for (const auto& c : cases) {
        const StepCount r = numStepsOf(c.start, c.stop, c.step);
        // An accepted description has an empty error text; its last case, 2147483646 steps, is
        // accepted, while one step more is refused below.
        EXPECT_EQ(r.error, "") << c.start << " " << c.stop << " " << c.step;
        EXPECT_EQ(r.value, c.steps) << c.start << " " << c.stop << " " << c.step;
    }
}

// Errors come from a step that is zero, negative or no number, a stop that is infinite or no
// number, and counts past the int32 range such as 0 to 1e10 or 0 to 1 by 1e-300; 0 to 2147483646
// by 1 would make 2147483647 steps and is refused too.
TEST(RunArith, UnusableRunDescriptionsAreErrors)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double start, stop, step;
    } cases[] = {
        {0, 10, 0}, {0, 10, -1}, {0, 10, nan}, {0, nan, 1}, {0, inf, 1},
        {0, 1e10, 1}, {0, 2147483646, 1}, {0, -1e10, 1}, {0, 1, 1e-300},
    };
    for (const auto& c : cases)
        EXPECT_NE(numStepsOf(c.start, c.stop, c.step).error, "") << c.start << " " << c.stop << " " << c.step;
}

// Every percent fits roundHalfEven(stepNo * 100 / numSteps) - 1: 3 of 8 is 37.5, rounded to 38,
// less one 37; 2 of 1000 is 0.2, rounded to 0, less one -1. The gauge holds that percent to
// 0..100, so 199 and 109 show as 100 and -1 as 0.
TEST(RunArith, PercentAndGauge)
{
    const struct {
        std::int32_t stepNo, numSteps, percent, gauge;
    } cases[] = {
        {2, 1, 199, 100},     // a one-step run
        {3, 8, 37, 37},       // 37.5 rounds to 38
        {5, 8, 61, 61},       // 62.5 rounds to 62
        {2, 1000, -1, 0},     // not yet 1 percent
        {11, 10, 109, 100},   // after the last step
        {2, 4, 49, 49},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batchPercent(c.stepNo, c.numSteps), c.percent) << c.stepNo << "/" << c.numSteps;
        EXPECT_EQ(gaugePosition(batchPercent(c.stepNo, c.numSteps)), c.gauge) << c.stepNo << "/" << c.numSteps;
    }
}

// For each run length n and last shown percent, up to 50 steps before the check step must keep the
// percent at or below `last`, and two steps after it the percent must have passed `last`, wherever
// that step is still at most n + 1.
TEST(RunArith, PercentCheckStepSkipsOnlyStepsThatCannotMoveTheGauge)
{
    for (const std::int32_t n : {1, 3, 7, 8, 100, 1000, 99999, 100001}) {
        for (std::int32_t last = 0; last <= 110; ++last) {
            const std::int64_t check = percentCheckStep(last, n);
            // Below the check step the percent has not passed `last` ...
            for (std::int64_t s = std::max<std::int64_t>(1, check - 50); s < check && s <= n + 1; ++s)
                ASSERT_LE(batchPercent(std::int32_t(s), n), last) << s << "/" << n << " after " << last;
            // ... and it does within two steps of it.
            if (check + 2 <= n + 1) {
                ASSERT_GT(batchPercent(std::int32_t(check + 2), n), last) << n << " after " << last;
            }
        }
    }
}

// A second argument is the no-wait switch when it holds "/n" in either case anywhere, as "x/ny"
// does; "-N", an empty one or a switch in third place leave AskUser true, and so does any switch
// when the deck is empty.
TEST(CommandLine, DeckAndSwitch)
{
    const struct {
        std::vector<std::string> args;
        std::string deck;
        bool askUser;
    } cases[] = {
        {{}, "", true},
        {{"run.dck"}, "run.dck", true},
        {{"/tmp/Dir/run.dck", "/N"}, "/tmp/Dir/run.dck", false},
        {{"run.dck", "/n"}, "run.dck", false},
        {{"run.dck", "/NOWAIT"}, "run.dck", false},
        {{"run.dck", "x/ny"}, "run.dck", false},
        {{"run.dck", "-N"}, "run.dck", true},
        {{"run.dck", ""}, "run.dck", true},
        {{"run.dck", "x", "/N"}, "run.dck", true},   // a third argument is ignored
        {{"", "/N"}, "", true},                      // no deck: argument 2 is not looked at
        {{"caf\xe9.DCK"}, "caf\xe9.DCK", true},       // kept as given: no case change
    };
    for (const auto& c : cases) {
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.deck, c.deck);
        // The message names the second argument, or "-" when there is none.
        EXPECT_EQ(cl.AskUser, c.askUser) << (c.args.size() > 1 ? c.args[1] : std::string("-"));
    }
}

// Only a program file named MORVEX32, in any case and with nothing added, yields a home; the home
// is its directory, and a program in the root gives "/".
TEST(Startup, HomeDirFromTheProgramFile)
{
    const struct {
        std::string program;
        std::optional<std::string> home;
    } cases[] = {
        {"/opt/mvx/MORVEX32", "/opt/mvx"},
        {"/opt/mvx/morvex32", "/opt/mvx"},
        {"/opt/MORVEX32/MORVEX32", "/opt/MORVEX32"},
        {"/MORVEX32", "/"},
        {"/opt/MORVEX32/other", std::nullopt},
        {"/opt/mvx/MORVEX32X", std::nullopt},
        {"/opt/mvx/MORVEX32.EXE", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(homeDirOf(c.program), c.home) << c.program;
}

// Up to 79 characters are taken with a zero after them at index 79; 80 are refused and leave the
// earlier deck in the buffer.
TEST(Kernel, DeckBufferTakesAtMost79Characters)
{
    RunState run;
    EXPECT_TRUE(setDeck(run, std::string(79, 'A')));
    EXPECT_EQ(run.DeckBuf[78], 'A');
    EXPECT_EQ(run.DeckBuf[79], '\0');
    EXPECT_TRUE(setDeck(run, "B.DCK"));
    EXPECT_STREQ(run.DeckBuf.data(), "B.DCK");
    EXPECT_FALSE(setDeck(run, std::string(80, 'C')));
    EXPECT_STREQ(run.DeckBuf.data(), "B.DCK");
}

// The cases give the catalogue's rules: an entry starts on the first line holding the key text, so
// "error1" is found in "{:error12}"; its text runs from after the brace and one blank to the end
// of that line, the next line is skipped even when blank, and later lines are appended until a
// blank line, a line with ":error" (kept), or the end of the file. A key line without a brace
// starts with no text.
TEST(ErrorText, CatalogueLookup)
{
    // The key and its blank take 10 characters, so a line cut at 255 keeps 245 of the x's.
    const std::string longLine = "{:error5} " + std::string(300, 'x');
    const struct {
        const char* what;
        std::string catalogue;
        std::int32_t number;
        std::string text;
    } cases[] = {
        {"one-line entry", "{:error3} Cannot read\r\nnot read\r\n{:error4} Other\r\n\r\n", 3, "Cannot read"},
        {"LF line ends", "{:error3} Cannot read\nnot read\n", 3, "Cannot read"},
        {"earlier line wins", "{:error12} Twelve\r\n\r\n{:error1} One\r\n\r\n", 1, "Twelve"},
        {"no such key", "{:error3} Three\r\n\r\n", 4, ""},
        {"negative number", "{:error3} Three\r\n\r\n{:error-3} Minus three\r\n\r\n", -3, "Minus three"},
        {"continued up to :error", "error7} First \r\nskipped\r\npart two \r\nlast:error\r\nnot this\r\n", 7,
         "First part two last:error"},
        {"line after the key line skipped", "{:error7} Only\r\nskipped text\r\n", 7, "Only"},
        {"no brace: empty start", "error7 no brace\r\nskipped\r\nmore:error\r\n", 7, "more:error"},
        {"brace last", "{:error7}\r\nskipped\r\n", 7, ""},
        {"cut off by the end", "error7} Start\r\nskipped\r\nthen", 7, "Startthen"},
        {"capped at 255", longLine + "\r\n\r\n", 5, std::string(245, 'x')},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string file = dir.write("err.txt", c.catalogue);
        EXPECT_EQ(GetErrorText(c.number, file), c.text) << c.what;
    }
}

// The entry is found without reading the rest of the file: a sparse
// catalogue of a terabyte would take hours, or all memory, to read whole.
TEST(ErrorText, ReadsTheCatalogueUpToItsEntryOnly)
{
    TempDir dir;
    const std::string file = dir.write("err.txt", "{:error3} First\r\nskipped\r\nerror4} Continued\r\n\r\nmore:error\r\n");
    // truncate grows the file to 2^40 bytes, zeros after the entries, so each lookup has to stop
    // at its entry; for entry 4 the blank line after the key line is the skipped one, so
    // "more:error" is still appended.
    ASSERT_EQ(truncate(file.c_str(), off_t(1) << 40), 0);
    EXPECT_EQ(GetErrorText(3, file), "First");
    EXPECT_EQ(GetErrorText(4, file), "Continuedmore:error");
}

TEST(ErrorText, MissingOrUnreadableCatalogue)
{
    TempDir dir;
    // A missing catalogue, and below a directory in its place, give "error" and the number,
    // negative numbers included.
    EXPECT_EQ(GetErrorText(7, dir.file("err.txt")), "error 7");
    dir.mkdir("err.txt");
    EXPECT_EQ(GetErrorText(-3, dir.file("err.txt")), "error -3");
}

// The catalogue's name is matched without regard to case, so ERR.TXT serves a lookup of err.txt.
TEST(ErrorText, FoundWithoutRegardToCase)
{
    TempDir dir;
    dir.write("ERR.TXT", "{:error3} Upper\r\n\r\n");
    EXPECT_EQ(GetErrorText(3, dir.file("err.txt")), "Upper");
}

// Statuses above 1000 count deck errors, status - 1000 of them, under one shared caption; any
// other status, 1000 included, is an error number whose entry gets a period and the listing hint,
// an empty or missing entry giving the general deck text and no catalogue giving "error" and the
// number.
TEST(ErrorText, BoxCaptionAndText)
{
    const std::string tail = "\nCheck the listing file for more information!";
    const std::string catalogue = "{:error3} Cannot read\r\n\r\n{:error6}\r\n\r\n{:error5} " +
                                  std::string(70, 'y') + "\r\n\r\n";
    const struct {
        std::int32_t status;
        bool withCatalogue;
        std::string caption, text;
    } cases[] = {
        {1001, true, "MORVEX ERRORS", "One error was found in the deck."},
        {1002, true, "MORVEX ERRORS", "2 errors were found in the deck."},
        {1035, true, "MORVEX ERRORS", "35 errors were found in the deck."},
        {3, true, "MORVEX ERROR # 3", "Cannot read."},
        {6, true, "MORVEX ERROR # 6", "Error was found in the deck."},    // empty entry
        {9, true, "MORVEX ERROR # 9", "Error was found in the deck."},    // no entry
        {5, true, "MORVEX ERROR # 5", std::string(54, 'y') + "."},        // cut to fit the box
        {7, false, "MORVEX ERROR # 7", "error 7."},
        {-3, false, "MORVEX ERROR # -3", "error -3."},
        {1000, false, "MORVEX ERROR # 1000", "error 1000."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.withCatalogue)
            dir.write("err.txt", catalogue);
        const ErrorBox box = runErrorBox(c.status, dir.file("err.txt"));
        EXPECT_EQ(box.caption, c.caption) << c.status;
        EXPECT_EQ(box.text, c.text + tail) << c.status;
        // The 70 y's of entry 5 are cut to 54, so 54 characters, the period and the 45-character
        // tail come to 100.
        EXPECT_LE(box.text.size(), kBoxTextMax) << c.status;
    }
}

// The system's reason for a failed write or create comes on a line of its
// own; deck errors and error numbers that are none give no reason line.
TEST(ErrorText, BoxGivesTheSystemsReason)
{
    TempDir dir;
    dir.write("err.txt", "{:error4} The listing file cannot be written\r\n\r\n"
                         "{:error7} An output row could not be written\r\n\r\n");
    const std::string tail = "\nCheck the listing file for more information!";
    const struct {
        std::int32_t status;
        int systemError;
        std::string text;
    } cases[] = {
        {4, ENOSPC, "The listing file cannot be written.\nNo space left on device."},
        {7, EROFS, "An output row could not be written.\nRead-only file system."},
        {4, ENAMETOOLONG, "The listing file cannot be written.\nFile name too long."},
        {7, 0, "An output row could not be written."},
        {1002, ENOSPC, "2 errors were found in the deck."},
    };
    for (const auto& c : cases) {
        // The reason is the system's text for the errno, with a period, after the entry's text on
        // a line of its own; errno 0 adds none, and a deck-error count such as 1002 ignores
        // ENOSPC.
        const ErrorBox box = runErrorBox(c.status, dir.file("err.txt"), c.systemError);
        // A listing that could not be written is not pointed to.
        EXPECT_EQ(box.text, c.text + (c.status == 4 ? "" : tail)) << c.status << " " << c.systemError;
    }
}

// Only a whole number an errno can be is taken from the run description.
TEST(ErrorText, SystemErrorOfTheRunDescription)
{
    const struct {
        double value;
        int error;
    } cases[] = {{ENOSPC, ENOSPC}, {0, 0}, {-5, 0}, {2.5, 0}, {1e300, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        Kernel k;
        k.buffers.allocate();
        // The value sits in slot kInfoSystemError of the info buffer; negative, fractional, huge
        // and no-number values all give 0.
        k.buffers.InfoBuf[kInfoSystemError] = c.value;
        EXPECT_EQ(k.systemError(), c.error) << c.value;
    }
    EXPECT_EQ(Kernel().systemError(), 0); // no buffers yet
}
