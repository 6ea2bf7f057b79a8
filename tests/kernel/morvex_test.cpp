// The kernel as the run host sees it: the built libMVXLIB32.so, loaded
// with dlopen, called through its MORVEX export with buffers of the sizes
// the run host allocates.
#include "kernel/kernel.h"
#include "platform/core/codepage.h"
#include "platform/core/text.h"
#include "tests/kernel/decklines.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using MorvexEntry = void (*)(std::int32_t*, double*, double*, char*, char*, char*);

// The library is loaded once, on the first call, through a static lambda, and its handle is never
// closed. A missing library or symbol gives nullptr, which SetUp checks.
MorvexEntry morvex()
{
    static MorvexEntry entry = [] {
        void* handle = dlopen(KERNEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        return handle ? reinterpret_cast<MorvexEntry>(dlsym(handle, "MORVEX")) : nullptr;
    }();
    return entry;
}

// The run host's side of the call: uncleared buffers, a deck name of at
// most 79 characters.
struct Host {
    // The buffers start out filled with a nonzero byte pattern. The tests check that names and
    // titles end up blank-filled, so the kernel has to write every byte it reports.
    Host() { scramble(); }
    void scramble()
    {
        std::memset(info, 0xCD, sizeof info);
        std::memset(values, 0xCD, sizeof values);
        std::memset(names, 0x01, sizeof names);
        std::memset(titles, 0x01, sizeof titles);
    }
    std::int32_t read(const std::string& path)
    {
        // The buffer is zeroed and at most 79 bytes are copied, so the path always has a
        // terminating zero. A longer path is cut short.
        std::memset(deckBuf, 0, sizeof deckBuf);
        std::memcpy(deckBuf, path.data(), std::min(path.size(), sizeof deckBuf - 1));
        // Status 0 asks the kernel to read the deck. The tests step the run with status 1.
        return call(0);
    }
    std::int32_t call(std::int32_t status)
    {
        // status is both input and output: the kernel writes its result code back into it.
        morvex()(&status, info, values, names, titles, deckBuf);
        return status;
    }
    // NumSteps as the run host derives it.
    int numSteps() const { return static_cast<int>(std::nearbyint((info[1] - info[0]) / info[2])) + 1; }

    // From the tests: elements 0 to 2 hold the start, stop and step, 5 to 16 describe the online
    // plot, 18 is negative in a batch run, and 19 holds the system error number.
    double info[20];
    double values[20];
    // From the tests: 8 characters per curve name, and two titles of 50 characters each.
    char names[160];
    char titles[100];
    char deckBuf[80];
};

struct Table {
    std::vector<std::string> header;
    std::vector<std::string> units;
    std::vector<std::vector<double>> rows;
};

// Splits on blanks only, so tabs stay inside tokens. A run of blanks counts as one separator.
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Reads an output or plot-data file the way the shell's plot-data reader
// understands it: lines end in CR LF, a header whose first character is a
// letter, for plot data a units line that does not begin with a digit,
// blank, point or sign, then rows of numbers that do not begin with a blank.
Table readTable(const std::string& path, bool withUnits)
{
    const std::string bytes = readAll(path);
    Table t;
    // The file must end with CR LF. Because it does, the split below adds no empty last line.
    EXPECT_TRUE(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) << path;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Lines are split at CR LF only. An LF left inside a line is reported. at = end + 2 steps
        // past the CR LF and, on the last line, past the end of the bytes, which ends the loop.
        const std::size_t cr = bytes.find("\r\n", at);
        const std::size_t end = cr == std::string::npos ? bytes.size() : cr;
        lines.push_back(bytes.substr(at, end - at));
        EXPECT_EQ(lines.back().find('\n'), std::string::npos) << "a line end without CR in " << path;
        at = end + 2;
    }
    std::size_t i = 0;
    if (i < lines.size()) {
        // On an empty first line, lines[0][0] is the string's terminating '\0', which fails
        // isalpha.
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(lines[0][0]))) << lines[0];
        t.header = tokens(lines[i++]);
    }
    if (withUnits && i < lines.size()) {
        // The units line must not begin with a digit, point, sign or blank, any of which would
        // make it look like a row.
        EXPECT_EQ(std::string("0123456789.+- ").find(lines[i][0]), std::string::npos) << lines[i];
        t.units = tokens(lines[i++]);
    }
    for (; i < lines.size(); ++i) {
        EXPECT_NE(lines[i][0], ' ') << "a row the plot reader would take for units: " << lines[i];
        std::vector<double> row;
        for (const std::string& tok : tokens(lines[i])) {
            double v = NAN;
            // from_chars has to consume the whole token. "1.5x", for example, fails because ptr
            // stops short of the end.
            const auto res = std::from_chars(tok.data(), tok.data() + tok.size(), v);
            EXPECT_TRUE(res.ec == std::errc() && res.ptr == tok.data() + tok.size()) << tok;
            row.push_back(v);
        }
        // Each row must have exactly as many numbers as the header has names.
        EXPECT_EQ(row.size(), t.header.size()) << lines[i];
        t.rows.push_back(std::move(row));
    }
    return t;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class KernelProtocol : public ::testing::Test {
protected:
    // If the library did not load, the test stops here. Each test gets its own TempDir and Host.
    void SetUp() override { ASSERT_NE(morvex(), nullptr) << "cannot load MORVEX from " << KERNEL_LIBRARY_PATH; }
    TempDir dir;
    Host host;
};

// X1 = X0 + RATE*t and X2 = t^2/2 (the trapezoidal rule is exact on a
// linear input), printed every step and plotted every second step.
const std::string kRampDeck = deck({
    "* A ramp and a parabola",
    "CONSTANTS 2",
    "RATE=2.5",
    "X0=1",
    "UNIT 1 TYPE 1 RAMP",
    "INPUTS 2",
    "RATE TIME",
    "0 0",
    "DERIVATIVES 2",
    "X0 0",
    "UNIT 2 TYPE 2",
    "PARAMETERS 2",
    "0.5 0",
    "INPUTS 3",
    "1,1 1,2 RATE",
    "0 0 0",
    "UNIT 3 TYPE 3",
    "PARAMETERS 2",
    "1 0",
    "INPUTS 2",
    "1,1 1,2",
    "0 0",
    "SIMULATION 0 4 0.5",
    "END",
});

} // namespace

TEST_F(KernelProtocol, RunsARampToItsEndAndFlushesEveryRow)
{
    const std::string path = dir.write("RAMP.DCK", kRampDeck);
    // Scrambled again, so the read cannot rely on anything left in the buffers from an earlier
    // test.
    host.scramble();
    // 0 means the deck was read without error. On failure the listing is shown.
    ASSERT_EQ(host.read(path), 0) << readAll(dir.file("RAMP.LST"));

    EXPECT_EQ(host.info[0], 0.0);
    EXPECT_EQ(host.info[1], 4.0);
    EXPECT_EQ(host.info[2], 0.5);
    EXPECT_EQ(host.info[5], 0.0);
    EXPECT_EQ(host.info[6], 0.0);
    // A negative element 18 marks a batch run with no online plotter. Names and titles are then
    // all blanks.
    EXPECT_LT(host.info[18], 0.0); // batch run
    EXPECT_EQ(std::string(host.names, sizeof host.names), std::string(160, ' '));
    EXPECT_EQ(std::string(host.titles, sizeof host.titles), std::string(100, ' '));

    const int steps = host.numSteps();
    // (4 - 0) / 0.5 + 1 gives 9 steps, counting the start.
    ASSERT_EQ(steps, 9);
    for (int k = 1; k <= steps; ++k) {
        ASSERT_EQ(host.call(1), 0) << "step " << k;
        // What a reader sees before the next call: every row so far.
        const Table out = readTable(dir.file("RAMP.OUT"), false);
        // The row at time 0 is written by the read, and each call adds one row until the stop
        // time, 8 calls later. The ninth call adds none, so after call k there are min(k, 8) + 1
        // rows. Each row is already on disk when the call returns.
        EXPECT_EQ(out.rows.size(), static_cast<std::size_t>(std::min(k, steps - 1) + 1)) << "after step " << k;
    }

    const Table out = readTable(dir.file("RAMP.OUT"), false);
    // TIME comes first, then one column per input, named U<unit>.<output> or by the constant's
    // name.
    EXPECT_EQ(out.header, (std::vector<std::string>{"TIME", "U1.1", "U1.2", "RATE"}));
    ASSERT_EQ(out.rows.size(), 9u);
    for (std::size_t r = 0; r < out.rows.size(); ++r) {
        const double t = 0.5 * static_cast<double>(r);
        SCOPED_TRACE("row at time " + std::to_string(t));
        EXPECT_NEAR(out.rows[r][0], t, 1e-6);
        EXPECT_NEAR(out.rows[r][1], 1 + 2.5 * t, 1e-6);
        EXPECT_NEAR(out.rows[r][2], t * t / 2, 1e-6);
        EXPECT_NEAR(out.rows[r][3], 2.5, 1e-9);
    }

    const Table plt = readTable(dir.file("RAMP.PLT"), true);
    EXPECT_EQ(plt.header, (std::vector<std::string>{"TIME", "U1.1", "U1.2"}));
    EXPECT_EQ(plt.units.size(), 3u);
    ASSERT_EQ(plt.rows.size(), 5u); // every second step
    for (std::size_t r = 0; r < plt.rows.size(); ++r) {
        const double t = static_cast<double>(r);
        EXPECT_NEAR(plt.rows[r][0], t, 1e-6);
        EXPECT_NEAR(plt.rows[r][1], 1 + 2.5 * t, 1e-6);
        EXPECT_NEAR(plt.rows[r][2], t * t / 2, 1e-6);
    }

    const std::string lst = readAll(dir.file("RAMP.LST"));
    // The listing copies each deck line behind its number, right-aligned in five characters, then
    // two blanks.
    EXPECT_TRUE(contains(lst, "    1  * A ramp and a parabola\r\n")) << lst;
    EXPECT_TRUE(contains(lst, "   23  SIMULATION 0 4 0.5\r\n")) << lst;
    EXPECT_TRUE(contains(lst, "No errors were found in the deck.")) << lst;
    // 8 steps, counting intervals, even though the host makes 9 calls.
    EXPECT_TRUE(contains(lst, "Simulation from 0 to 4 with time step 0.5: 8 steps")) << lst;
    EXPECT_TRUE(contains(lst, "Output file of unit 2: " + dir.file("RAMP.OUT"))) << lst;
    EXPECT_TRUE(contains(lst, "stop time 4 was reached after 8 steps")) << lst;
}

TEST_F(KernelProtocol, AnIntegratorTakesItsOwnOutputFromTheStepBefore)
{
    // X1 = t; X2 integrates X1 as it was before this step moved it, so it
    // lags one step behind t^2/2: X2 = (t - h)^2 / 2 from t = h on.
    const std::string path = dir.write("LAG.DCK", deck({
                                                      "CONSTANTS 1",
                                                      "ONE=1",
                                                      "UNIT 1 TYPE 1 LAG",
                                                      "INPUTS 2",
                                                      "ONE 1,1",
                                                      "0 0",
                                                      "DERIVATIVES 2",
                                                      "0 0",
                                                      "UNIT 2 TYPE 2",
                                                      "PARAMETERS 2",
                                                      "0.5 0",
                                                      "INPUTS 2",
                                                      "1,1 1,2",
                                                      "0 0",
                                                      "SIMULATION 0 4 0.5",
                                                      "END",
                                                  }));
    // The second input of unit 1 is connected to its own first output, 1,1.
    ASSERT_EQ(host.read(path), 0) << readAll(dir.file("LAG.LST"));
    for (int k = 1; k <= host.numSteps(); ++k)
        ASSERT_EQ(host.call(1), 0) << "step " << k;
    const Table out = readTable(dir.file("LAG.OUT"), false);
    ASSERT_EQ(out.rows.size(), 9u);
    for (std::size_t r = 1; r < out.rows.size(); ++r) {
        const double t = 0.5 * static_cast<double>(r);
        EXPECT_NEAR(out.rows[r][1], t, 1e-9) << t;
        // Row 0 is skipped. At t = 0.5, X2 is still 0: the first step integrated X1 = 0 from
        // before it moved.
        EXPECT_NEAR(out.rows[r][2], (t - 0.5) * (t - 0.5) / 2, 1e-9) << t;
    }
}

TEST_F(KernelProtocol, DescribesTheOnlinePlot)
{
    // The eight parameters map onto the information elements checked below.
    const std::string path = dir.write("ONLINE.DCK", deck({
                                                         "EQUATIONS 2",
                                                         "UP=2*TIME",
                                                         "DOWN=10-TIME",
                                                         "UNIT 1 TYPE 5",
                                                         "PARAMETERS 8",
                                                         "2 0 20 -5 15 -1 6 1",
                                                         "INPUTS 3",
                                                         "UP DOWN 0,0",
                                                         "0 0 7",
                                                         "TITLES Rising and falling | Constant",
                                                         "SIMULATION 0 5 1",
                                                     }));
    ASSERT_EQ(host.read(path), 0) << readAll(dir.file("ONLINE.LST"));
    // Element 5 is the left count, 2. Element 6 is the right count, the 3 inputs minus 2 on the
    // left, giving 1. Elements 7 to 10 take parameters 2 to 5 (0, 20, -5, 15), and elements 14 to
    // 16 take parameters 6 to 8 (-1, 6, 1).
    const double expected[][2] = {{5, 2},   {6, 1},  {7, 0},   {8, 20}, {9, -5},
                                  {10, 15}, {14, -1}, {15, 6}, {16, 1}};
    for (const auto& [element, value] : expected)
        EXPECT_EQ(host.info[static_cast<int>(element)], value) << "element " << element;
    // A plotter in the deck turns element 18 non-negative, the opposite of a batch run.
    EXPECT_GE(host.info[18], 0.0);
    // Each curve name fills an 8-character slot. The third input, the unconnected 0,0, has no name
    // and is called INPUT3.
    EXPECT_EQ(std::string(host.names, sizeof host.names),
              "UP      DOWN    INPUT3  " + std::string(160 - 24, ' '));
    EXPECT_EQ(std::string(host.titles, sizeof host.titles),
              "Rising and falling" + std::string(32, ' ') + "Constant" + std::string(42, ' '));
    // Before any step, values hold the inputs at time 0. The third holds its initial value, 7,
    // because 0,0 connects to nothing.
    EXPECT_EQ(host.values[0], 0.0);
    EXPECT_EQ(host.values[1], 10.0);
    EXPECT_EQ(host.values[2], 7.0);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(host.call(1), 0);
        EXPECT_DOUBLE_EQ(host.values[0], 2.0 * k);
        EXPECT_DOUBLE_EQ(host.values[1], 10.0 - k);
        EXPECT_DOUBLE_EQ(host.values[2], 7.0);
    }
}

TEST_F(KernelProtocol, FindsALowerCaseDeckByItsUpperCasedPath)
{
    dir.mkdir("Runs/today");
    dir.write("Runs/today/ramp.dck", kRampDeck);
    // The path is upper-cased and every '/' after the first character becomes '\'. The leading '/'
    // of the absolute path stays. The kernel still has to find the lower-case folders and file on
    // disk.
    std::string given = mvx::upperAscii(dir.file("Runs/today/ramp.dck"));
    for (std::size_t i = 1; i < given.size(); ++i)
        if (given[i] == '/')
            given[i] = '\\';
    // The path has to fit the 79 bytes of deckBuf.
    ASSERT_LT(given.size(), 80u);
    ASSERT_EQ(host.read(given), 0);
    ASSERT_EQ(host.call(1), 0);
    // The listing and output take the upper-cased base name, RAMP, and lie beside the deck.
    EXPECT_FALSE(readAll(dir.file("Runs/today/RAMP.LST")).empty());
    // The start row plus one step gives 2 rows.
    EXPECT_EQ(readTable(dir.file("Runs/today/RAMP.OUT"), false).rows.size(), 2u);
}

TEST_F(KernelProtocol, DeckErrorsGiveTheirCountAndAreListed)
{
    const std::string path = dir.write("BAD.DCK", deck({"EQUATIONS 1", "Q=NOWHERE*2", "UNIT 1 TYPE 42",
                                                        "SIMULATION 0 1 1"}));
    // Two deck errors give 1002, so the count of errors appears in the status.
    EXPECT_EQ(host.read(path), 1002);
    const std::string lst = readAll(dir.file("BAD.LST"));
    EXPECT_TRUE(contains(lst, "    2  Q=NOWHERE*2\r\n*** Error on line 2: NOWHERE is not defined\r\n")) << lst;
    EXPECT_TRUE(contains(lst, "*** Error on line 3: unknown component type 42")) << lst;
    EXPECT_TRUE(contains(lst, "2 errors were found in the deck.")) << lst;
    // The deck was not read, so there is nothing to step.
    EXPECT_EQ(host.call(1), 1);
}

TEST_F(KernelProtocol, AStepErrorStopsTheRunAndIsListed)
{
    const std::string path = dir.write("DIV.DCK", deck({"EQUATIONS 1", "Q=1/(3-TIME)", "UNIT 1 TYPE 2",
                                                        "PARAMETERS 2", "1 0", "INPUTS 1", "Q", "0",
                                                        "SIMULATION 0 10 1"}));
    // The run steps through time 1 and 2. At time 3, 1/(3 - TIME) divides by zero, so the third
    // call returns 6. Any call after that returns 8.
    ASSERT_EQ(host.read(path), 0);
    EXPECT_EQ(host.call(1), 0);
    EXPECT_EQ(host.call(1), 0);
    EXPECT_EQ(host.call(1), 6);
    EXPECT_EQ(host.call(1), 8);
    const std::string lst = readAll(dir.file("DIV.LST"));
    EXPECT_TRUE(contains(lst, "*** Error 6 in step 3: equation Q (line 2) is not finite at time 3")) << lst;
    const Table out = readTable(dir.file("DIV.OUT"), false);
    ASSERT_EQ(out.rows.size(), 3u); // times 0, 1 and 2
    EXPECT_NEAR(out.rows[2][1], 1.0, 1e-9);
}

TEST_F(KernelProtocol, KernelErrorNumbers)
{
    struct Case {
        const char* what;
        std::string deckName;
        std::int32_t status;
        std::int32_t expected;
    };
    // A deck that is missing or is a folder gives 3. An empty name gives 2.
    const Case cases[] = {
        {"missing deck", dir.file("NONE.DCK"), 0, 3},
        {"deck in a missing folder", dir.file("nowhere/NONE.DCK"), 0, 3},
        {"empty deck name", "", 0, 2},
        {"deck that is a folder", dir.mkdir("SUB.DCK"), 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host.read(c.deckName), c.expected);
    }
    // A name that fills the buffer without its terminator.
    std::memset(host.deckBuf, 'A', sizeof host.deckBuf);
    // A buffer of 80 'A's with no terminating zero counts as no usable name, so 2 is returned.
    EXPECT_EQ(host.call(0), 2);
    EXPECT_EQ(host.call(1), 1); // nothing was read
    // A status the kernel does not know gives 9.
    EXPECT_EQ(host.call(7), 9);
}

// What stands where a deck is named but is no file is said in the listing.
TEST_F(KernelProtocol, ADeckThatIsNoFileIsListedAsWhatItIs)
{
    // The cases are a FIFO, a folder, two symbolic links pointing at each other, and a missing
    // file.
    const std::string fifo = dir.file("PIPE.DCK");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(symlink("LOOPB.DCK", dir.file("LOOPA.DCK").c_str()), 0);
    ASSERT_EQ(symlink("LOOPA.DCK", dir.file("LOOPB.DCK").c_str()), 0);
    const struct {
        std::string deckName, listing, line;
    } cases[] = {
        {fifo, "PIPE.LST", "*** The deck " + fifo + " is a FIFO (named pipe), not a regular file."},
        {dir.mkdir("SUB.DCK"), "SUB.LST", "*** The deck " + dir.file("SUB.DCK") + " is a folder, not a regular file."},
        {dir.file("LOOPA.DCK"), "LOOPA.LST",
         "*** The deck " + dir.file("LOOPA.DCK") + " is a loop of symbolic links, not a regular file."},
        {dir.file("NONE.DCK"), "NONE.LST", "*** The deck " + dir.file("NONE.DCK") + " was not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deckName);
        alarm(20); // a FIFO opened for reading would wait for a writer
        // Each case gives 3 and still writes a listing named after the deck's base name.
        EXPECT_EQ(host.read(c.deckName), 3);
        alarm(0);
        const std::string lst = readAll(dir.file(c.listing));
        EXPECT_TRUE(contains(lst, c.line + "\r\n")) << lst;
    }
}

// The listing, an output file or an assigned file that is a FIFO or a
// device is refused at once: nothing waits for a reader, nothing is written
// into it, and it stays what it was.
TEST_F(KernelProtocol, AnOutputThatIsNoRegularFileIsRefusedAtOnce)
{
    // Unit 1 prints to the default O.OUT-style file, and unit 2 writes logical unit 7, assigned to
    // OUT/PRINTED.TXT.
    const std::string printer = deck({"ASSIGN OUT/PRINTED.TXT 7", "UNIT 1 TYPE 2", "PARAMETERS 2", "1 0", "INPUTS 1",
                                      "TIME", "0", "UNIT 2 TYPE 3", "PARAMETERS 2", "1 7", "INPUTS 1", "TIME", "0",
                                      "SIMULATION 0 2 1"});
    dir.mkdir("OUT");
    const struct {
        const char* what;
        std::string deckName, special;
        bool link;
        std::int32_t status;
    } cases[] = {
        {"listing", "L.DCK", "L.LST", false, 4},
        {"output file", "O.DCK", "O.OUT", false, 5},
        {"assigned file", "A.DCK", "OUT/PRINTED.TXT", false, 5},
        {"output file linked to a FIFO", "K.DCK", "K.OUT", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The FIFO that the previous case left at OUT/PRINTED.TXT is removed, so the only FIFO
        // present is this case's.
        std::remove(dir.file("OUT/PRINTED.TXT").c_str());
        const std::string path = dir.write(c.deckName, printer);
        const std::string fifo = c.link ? dir.file("elsewhere.fifo") : dir.file(c.special);
        std::remove(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        if (c.link) {
            ASSERT_EQ(symlink("elsewhere.fifo", dir.file(c.special).c_str()), 0);
        }
        // Once with no reader, once with one that would take what is written.
        for (const bool reader : {false, true}) {
            SCOPED_TRACE(reader ? "with a reader" : "without a reader");
            // O_NONBLOCK lets the read end open without waiting for a writer. With a reader
            // present, a writer's open could succeed, so the refusal must not depend on open
            // failing.
            const int fd = reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            alarm(20);
            EXPECT_EQ(host.read(path), c.status);
            alarm(0);
            if (fd >= 0) {
                char byte;
                // read returns 0 or -1 when nothing was written. A positive count means bytes went
                // into the FIFO.
                EXPECT_LE(::read(fd, &byte, 1), 0) << "something was written into the FIFO";
                close(fd);
            }
            struct stat st;
            ASSERT_EQ(stat(fifo.c_str(), &st), 0);
            // Afterwards the path must still be a FIFO, not replaced by a regular file.
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        // Only when the output is refused with 5 is there a listing to check; a refused listing,
        // 4, leaves none.
        if (c.status == 5) {
            EXPECT_TRUE(contains(readAll(dir.file(c.deckName.substr(0, 1) + ".LST")),
                                 "it is a FIFO (named pipe), not a regular file"));
        }
    }
}

// Names in the listing are Windows-1252 like the rest of it; what the code
// page cannot hold becomes "?".
TEST_F(KernelProtocol, NamesInTheListingAreWindows1252)
{
    // The folder, deck and assigned names all contain bytes outside ASCII.
    dir.mkdir("\xC3\x96rdner");
    const std::string deckPath = dir.write("\xC3\x96rdner/\xC3\x9C.DCK",
                                           deck({"ASSIGN \x80\xE9t\xE9.OUT 3", "UNIT 1 TYPE 2", "PARAMETERS 2", "1 3",
                                                 "INPUTS 1", "TIME", "0", "SIMULATION 0 1 1"}));
    ASSERT_EQ(host.read(deckPath), 0) << readAll(dir.file("\xC3\x96rdner/\xC3\x9C.LST"));
    const std::string lst = readAll(dir.file("\xC3\x96rdner/\xC3\x9C.LST"));
    // The test folder's path is converted with utf8ToCp1252, as the listing converts its names.
    const std::string folder = mvx::utf8ToCp1252(dir.path()) + "/\xD6rdner/";
    EXPECT_TRUE(contains(lst, "MORVEX listing of " + folder + "\xDC.DCK\r\n")) << lst;
    // The deck's own text is copied as it stands.
    EXPECT_TRUE(contains(lst, "    1  ASSIGN \x80\xE9t\xE9.OUT 3\r\n")) << lst;
    EXPECT_TRUE(contains(lst, "Output file of unit 1: " + folder + "\x80\xE9t\xE9.OUT\r\n")) << lst;
    // The assigned name is given in the deck as Windows-1252 bytes, and the file is created on
    // disk under its UTF-8 form.
    EXPECT_FALSE(readAll(dir.file("\xC3\x96rdner/\xE2\x82\xAC\xC3\xA9t\xC3\xA9.OUT")).empty());

    dir.mkdir("\xCE\xA9");
    // The folder and deck names here hold characters outside the code page. Each is expected as
    // "?" in the listing.
    const std::string omega = dir.write("\xCE\xA9/\xE4\xB8\xAD.DCK", deck({"SIMULATION 0 1 1"}));
    ASSERT_EQ(host.read(omega), 0);
    EXPECT_TRUE(contains(readAll(dir.file("\xCE\xA9/\xE4\xB8\xAD.LST")),
                         "MORVEX listing of " + mvx::utf8ToCp1252(dir.path()) + "/?/?.DCK\r\n"));
}

// After four steps, a new read must start the run over from time 0.
TEST_F(KernelProtocol, ASecondReadStartsAfresh)
{
    const std::string path = dir.write("RAMP.DCK", kRampDeck);
    ASSERT_EQ(host.read(path), 0);
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(host.call(1), 0);
    ASSERT_EQ(host.read(path), 0);
    // The output is rewritten: it holds just the start row again.
    EXPECT_EQ(readTable(dir.file("RAMP.OUT"), false).rows.size(), 1u);
    ASSERT_EQ(host.call(1), 0);
    const Table out = readTable(dir.file("RAMP.OUT"), false);
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_NEAR(out.rows[1][0], 0.5, 1e-9);
    EXPECT_NEAR(out.rows[1][1], 1 + 2.5 * 0.5, 1e-9);
}

TEST_F(KernelProtocol, ExampleDeckRunsInBatchMode)
{
    const std::string path = dir.write("EXAMPLE.DCK", readAll(KERNEL_EXAMPLE_DECK));
    ASSERT_EQ(host.read(path), 0) << readAll(dir.file("EXAMPLE.LST"));
    EXPECT_LT(host.info[18], 0.0);
    const int steps = host.numSteps();
    for (int k = 1; k <= steps; ++k)
        ASSERT_EQ(host.call(1), 0) << "step " << k;
    const Table out = readTable(dir.file("EXAMPLE.OUT"), false);
    ASSERT_EQ(out.header, (std::vector<std::string>{"TIME", "U1.1", "QHEAT", "QLOSS"}));
    ASSERT_EQ(out.rows.size(), 49u); // every hour of two days
    for (const std::vector<double>& row : out.rows) {
        const double t = row[0];
        // The expected heat input is 8 * (1 + sin(2πt/24)) / 2, which ranges from 0 to 8.
        const double qheat = 8 * (1 + std::sin(2 * M_PI * t / 24)) / 2;
        EXPECT_NEAR(row[2], qheat, 1e-5) << "at time " << t;
        EXPECT_GT(row[1], 10.0); // never below the surroundings
        EXPECT_LT(row[1], 90.0); // at most the 80 K that full power holds above them
    }
    EXPECT_EQ(readTable(dir.file("EXAMPLE.PLT"), true).rows.size(), 97u);
}

// The run host's catalogue lookup: the first line holding the key, the
// text from two characters after its first "}", complete when the line
// holds ":error", otherwise continued up to a line that does.
TEST(KernelCatalogue, HasATextForEveryErrorNumber)
{
    std::ifstream in(KERNEL_CATALOGUE_PATH, std::ios::binary);
    ASSERT_TRUE(in) << KERNEL_CATALOGUE_PATH;
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    for (int n = 1; n <= 10; ++n) {
        const std::string key = "error" + std::to_string(n);
        std::size_t i = 0;
        // contains matches substrings, so the key for n = 1 would also match a line for error10
        // that comes first. The prefix check at the end catches that case.
        while (i < lines.size() && !contains(lines[i], key))
            ++i;
        ASSERT_LT(i, lines.size()) << key;
        const std::size_t brace = lines[i].find('}');
        ASSERT_NE(brace, std::string::npos) << lines[i];
        // The text starts two characters past the "}", skipping the brace and the one character
        // after it.
        const std::string text = lines[i].substr(brace + 2);
        EXPECT_TRUE(contains(lines[i], ":error")) << "entry of " << key << " runs on";
        EXPECT_GE(text.size(), 2u) << key;
        // At most 54 characters, to fit the run host's box.
        EXPECT_LE(text.size(), 54u) << key << " does not fit the run host's box";
        EXPECT_NE(text.back(), '.') << "the run host adds the full stop";
        EXPECT_EQ(lines[i].substr(0, brace + 1), "{:" + key + "}") << "a shorter key matched a longer one";
    }
}

namespace {

// A file size limit of the process: a write past it fails with EFBIG as a
// full disk fails with ENOSPC, a real failure of the system without a
// file system to fill.
class FileSizeLimit {
public:
    // The handler and the limit are saved for the destructor. Ignoring SIGXFSZ makes a write past
    // the limit fail with EFBIG instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is changed, and it applies to the size of each file the process
        // writes.
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // Restores both the size limit and the signal handler in place before the constructor ran.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
    bool ok_ = false;
};

// A printer of `inputs` copies of T, whose rows are wide beside the deck.
std::string widePrinterDeck(int inputs, std::size_t commentLength)
{
    // One T and one initial 0 per input, separated by blanks. The comment line is there because
    // the listing copies deck lines, so commentLength makes the listing longer without touching
    // the output.
    std::string names, zeros;
    for (int i = 0; i < inputs; ++i) {
        names += i ? " T" : "T";
        zeros += i ? " 0" : "0";
    }
    return deck({"* " + std::string(commentLength, 'c'), "EQUATIONS 1", "T=TIME", "UNIT 1 TYPE 2", "PARAMETERS 2",
                 "1 0", "INPUTS " + std::to_string(inputs), names, zeros, "SIMULATION 0 10 1"});
}

std::uint64_t fileSize(const std::string& path)
{
    struct stat st;
    // Gives 0 when the file cannot be stat-ed.
    return stat(path.c_str(), &st) == 0 ? std::uint64_t(st.st_size) : 0;
}

} // namespace

// A listing or an output that cannot be written whole fails the run with
// the system's error number in the run description, and an output that was
// made but not written is no output that "cannot be created".
TEST_F(KernelProtocol, AFileThatCannotBeWrittenWholeFailsTheRun)
{
    const std::string lst = dir.file("WIDE.LST"), out = dir.file("WIDE.OUT");
    // Sizes without a limit first, so that each limit falls where it must.
    const std::string wide = dir.write("WIDE.DCK", widePrinterDeck(200, 0));
    // A first run without any limit measures the sizes that the limits are built from.
    ASSERT_EQ(host.read(wide), 0) << readAll(lst);
    // header is the length of the output's first line plus its CR LF. After only the read, the
    // output holds the header and the row for time 0, so what is left over is one row.
    const std::uint64_t listing = fileSize(lst), header = std::string_view(readAll(out)).find("\r\n") + 2;
    const std::uint64_t row = fileSize(out) - header;
    // The listing must be shorter than the header by more than 400 bytes. A limit of listing + 400
    // then lets the listing finish but cuts the output's header.
    ASSERT_LT(listing + 400, header);

    const struct {
        const char* what;
        int inputs;
        std::size_t comment;
        rlim_t limit;
        // 0 means the read itself fails, so no step is ever made.
        int failingStep; // 0: the read fails
        std::int32_t status;
        std::string listed; // in the listing, when it was written
    } cases[] = {
        {"listing cut in a line", 1, 20000, 5000, 0, 4, ""},
        {"output made, its header cut", 200, 0, rlim_t(listing + 400), 0, 7,
         "*** Error 7 at the start time: cannot write to " + out + " of unit 1: " + std::strerror(EFBIG)},
        {"output row cut", 200, 0, rlim_t(header + 2 * row + 10), 2, 7,
         "*** Error 7 in step 2: cannot write to " + out + " at time 2: " + std::strerror(EFBIG)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("WIDE.DCK", widePrinterDeck(c.inputs, c.comment));
        std::int32_t status = 0;
        int steps = 0;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            host.scramble();
            status = host.read(wide);
            // The loop steps until a status other than 0, at most 20 times. The cap covers the
            // 10-step run with room to spare.
            while (status == 0 && steps < 20) {
                ++steps;
                status = host.call(1);
            }
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(steps, c.failingStep);
        // Element 19 carries the system's error number from the failed write.
        EXPECT_EQ(host.info[19], double(EFBIG));
        // Once the run is over, stepping gives 1 after a failed read and 8 after a failed step.
        EXPECT_EQ(host.call(1), c.failingStep ? 8 : 1); // the run is over
        if (c.listed.empty())
            EXPECT_EQ(fileSize(lst), c.limit);
        else
            EXPECT_TRUE(contains(readAll(lst), c.listed + "\r\n")) << readAll(lst);
        // The output was created and only the write failed, so the listing must not say it could
        // not be created.
        EXPECT_FALSE(contains(readAll(lst), "cannot create"));
    }
}
