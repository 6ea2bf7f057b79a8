// Run decks: their names, their lines, and writing them for a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "tables/rundeck.h"
#include "tests/support/tempdir.h"

using namespace mvx::tables;

// Run 1 takes the deck's base name with .TMP, and run n takes the base name followed by n - 1. The
// base is upper-cased, the folder is kept as given, and a dot in a folder name is not taken for an
// extension.
TEST(RunDeck, Names)
{
    EXPECT_EQ(RunDeckName("C:\\WORK\\PUMP.DCK", 1), "C:\\WORK\\PUMP.TMP");
    EXPECT_EQ(RunDeckName("C:\\WORK\\PUMP.DCK", 2), "C:\\WORK\\PUMP1.TMP");
    EXPECT_EQ(RunDeckName("C:\\WORK\\PUMP.DCK", 11), "C:\\WORK\\PUMP10.TMP");
    EXPECT_EQ(RunDeckName("/data/Runs/pump", 3), "/data/Runs/PUMP2.TMP");   // the folder keeps its case
    EXPECT_EQ(RunDeckName("/data/v1.2/pump.dck", 1), "/data/v1.2/PUMP.TMP");
}

TEST(RunDeck, Lines)
{
    // One column X with the value text t, used for every case below.
    const std::vector<std::pair<std::string, std::string>> x = {{"X", "t"}};
    const struct {
        const char *line, *expect;
    } cases[] = {
        {"assign c:\\work\\pump.lst 6", "assign c:\\work\\pump2.lst 6"},
        {"ASSIGN PUMP.OUT 10", "ASSIGN PUMP2.OUT 10"},
        {"ASSIGN OTHER.OUT 10", "ASSIGN OTHER.OUT 10"},
        {"ASSPUMP.OUT 10", "ASSPUMP.OUT 10"},   // the name must begin after the fourth character
        {"x = 5 ! comment", "X=t"},
        {"X=1", "X=t"},
        {"   x   =   1", "X=t"},
        {"\tx\t=\t1", "X=t"},   // tabs separate words, as blanks do
        {"XY = 3", "XY = 3"},
        {"= X", "= X"},
        {"Y = X = 2", "Y = X = 2"},
        {"power = 8", "power = 8"},
    };
    // With base PUMP and suffix 2, ASSIGN lines naming pump get pump2 in the case as written. An
    // assignment to X becomes X=t with its spacing and comment dropped. XY, an empty name, Y and
    // power match no column and stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(RunDeckLine(c.line, "PUMP", "2", x), c.expect) << c.line;
    // Two columns of one name: the later value wins.
    EXPECT_EQ(RunDeckLine("X = 1", "PUMP", "", {{"X", "a"}, {"X", "b"}}), "X=b");
}

TEST(RunDeck, ValueTexts)
{
    // With {2, 4} the text is in exponent form with as many mantissa digits as the value needs, at
    // least one decimal and at least two exponent digits: 1234.5678 gives 1.2345678E+03, and
    // 2.5e-300 needs three exponent digits.
    EXPECT_EQ(ValueText({2, 4}, 1234.5678L), "1.2345678E+03");
    EXPECT_EQ(ValueText({2, 4}, 8), "8.0E+00");
    EXPECT_EQ(ValueText({2, 4}, -0.1L), "-1.0E-01");
    EXPECT_EQ(ValueText({2, 4}, 2.5e-300L), "2.5E-300");
    EXPECT_EQ(ValueText({2, 4}, 7e-5L), "7.0E-05");
    // With {1, 2} the text is fixed form with two decimals; with {0, 3} it is exponent form with
    // three decimals.
    EXPECT_EQ(ValueText({1, 2}, 1234.5678L), "1234.57");
    EXPECT_EQ(ValueText({0, 3}, 1234.5678L), "1.235E+03");
    // MORVEX reads doubles: every text reads back as the value's double,
    // also where a table's arithmetic left digits no double holds.
    for (long double v : {1e20L, -1e20L, 0.0L, 0.1L, 123456.789L, 2.5e-7L, 0.1L * 3, 1.0L / 3.0L, 1e300L}) {
        const std::string text = ValueText({2, 4}, v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), static_cast<double>(v)) << text;
    }
    // The text is 3.0E-01 rather than the long double's extra digits, because it only has to read
    // back as the value's double.
    EXPECT_EQ(ValueText({2, 4}, 0.1L * 3), "3.0E-01");
    // One third needs sixteen significant digits to read back as its double.
    EXPECT_EQ(ValueText({2, 4}, 1.0L / 3.0L), "3.333333333333333E-01");
}

TEST(RunDeck, NumbersBeyondMorvexsRangeAreNoValues)
{
    const struct {
        long double v;
        bool takes;
    } cases[] = {
        {-1e400L, false}, {1e400L, false}, {std::nanl(""), false}, {-HUGE_VALL, false},
        {-1e300L, true},  {EnterValueMark, true}, {-BlankMark, true}, {0.0L, true},
        // Below the doubles: it would run as 0.
        {1e-400L, false}, {-1e-400L, false}, {2e-324L, false},
        // Subnormal doubles, down to the one 3E-324 rounds to, run as non-zero.
        {1e-310L, true}, {-1e-310L, true}, {3e-324L, true}, {2.2250738585072014e-308L, true},
    };
    // RunCanTake rejects values a double cannot hold: magnitudes past the largest double, NaN,
    // -infinity, and non-zero values that round to zero. 2e-324 is below half the smallest
    // subnormal (about 4.9e-324), so it rounds to zero, while 3e-324 rounds up to that subnormal.
    for (const auto& c : cases)
        EXPECT_EQ(RunCanTake(c.v), c.takes) << static_cast<double>(c.v);
    // KernelTakesText judges the written text: -2E+308 is past the largest double, about 1.8E+308,
    // while -1.7E+308 and -inf are taken.
    EXPECT_FALSE(KernelTakesText("-1.0E+400"));
    EXPECT_FALSE(KernelTakesText("-2E+308"));   // rounded past the doubles
    EXPECT_TRUE(KernelTakesText("-1.7E+308"));
    EXPECT_TRUE(KernelTakesText("-inf"));
}

TEST(RunDeck, ColumnsNoDeckLineDefinesAreNamed)
{
    const std::vector<std::string> deck = {"CONSTANTS 3", "mass = 5 ! kg", "  POWER\t=1", "BB = 2",
                                           "EQUATIONS 1", "Q = POWER*2", "= 4", "END"};
    const struct {
        std::vector<std::string> columns;
        std::vector<int> missing;
    } cases[] = {
        // Matched as the run decks match: any case, blanks around the name.
        {{"MASS", "power", "BB"}, {}},
        // An equation's name is a line the run decks replace too.
        {{"Q"}, {}},
        // B left the deck as BB; a name of the deck cut short is no match.
        {{"MASS", "B", "BBB", "POWER"}, {2, 3}},
        // Only the first 20 characters are matched.
        {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {1}},
    };
    for (const auto& c : cases) {
        const TTable t = NewTable("D:\\PUMP.DCK", 1, c.columns);
        // ColumnsNotInDeck returns the 1-based numbers of the columns that no deck line assigns,
        // in column order.
        EXPECT_EQ(ColumnsNotInDeck(t, deck), c.missing) << c.columns.front();
    }
    const TTable t = NewTable("PUMP.DCK", 1, {"A", "B", "C"});
    // One column gives "Column ... matches"; several give "Columns ... match", with "and" before
    // the last one.
    EXPECT_EQ(ColumnsNotInDeckText(t, {2}, "/decks/PUMP.DCK"), "Column #2 (B) matches no constant of the deck /decks/PUMP.DCK");
    EXPECT_EQ(ColumnsNotInDeckText(t, {1, 2, 3}, "/decks/PUMP.DCK"),
              "Columns #1 (A), #2 (B) and #3 (C) match no constant of the deck /decks/PUMP.DCK");
}

TEST(RunDeck, ValuesUpTo1E20AreDefined)
{
    const struct {
        long double v;
        bool defined;
    } cases[] = {
        {1e20L, true},
        {-1e20L, true},
        {-1e30L, true},
        {-BlankMark, true},   // -1E99 is a number, written as the format gives it
        {-HUGE_VALL, true},
        {std::nextafter(1e20L, 1e30L), false},
        {BlankMark, false},
        {EnterValueMark, false},
        {HUGE_VALL, false},
        {std::nanl(""), false},
    };
    // Magnitudes up to 1e20 are defined, and so is any negative value. The value just above 1e20
    // is undefined, which shows the bound is inclusive; BlankMark, EnterValueMark, +infinity and
    // NaN are undefined too.
    for (const auto& c : cases)
        EXPECT_EQ(IsDefinedValue(c.v), c.defined) << static_cast<double>(c.v);
    EXPECT_EQ(ValueText({2, 4}, -1e30L), "-1.0E+30");
    EXPECT_EQ(ValueText({2, 4}, -BlankMark), "-inf");
}

TEST(RunDeck, ALineIsCopiedWhole)
{
    const std::string tail(300, 'A');
    const std::string eq = "Y = X*1" + std::string(300, ' ') + "+ 0";
    // Neither 300 blanks inside an equation nor a 300-character word before the deck name cuts the
    // line short or stops the rename.
    EXPECT_EQ(RunDeckLine(eq, "PUMP", "", {{"X", "5"}}), eq);
    EXPECT_EQ(RunDeckLine("ASSIGN " + tail + " pump.out 10", "PUMP", "3", {}),
              "ASSIGN " + tail + " pump3.out 10");
    // Every line ends with CR LF, the last one included, and run 1 adds no suffix.
    EXPECT_EQ(RunDeckText({eq, "X = 1"}, "PUMP", 1, {{"X", "5"}}), eq + "\r\nX=5\r\n");
}

TEST(RunDeck, NamesAreFreeAndFitTheRunHost)
{
    const std::string folder = "/data/Runs/";
    // The deck's own pattern where it is free.
    TRunDeckNamer plain(folder + "pump.dck", {"PUMP.DCK"});
    EXPECT_EQ(plain.Name(1), folder + "PUMP.TMP");
    EXPECT_EQ(plain.Name(2), folder + "PUMP1.TMP");

    // A deck FT.TMP and a file of the user's are passed over, whatever their case.
    TRunDeckNamer own(folder + "ft.tmp", {"FT.TMP", "FT1.TMP", "~0.TMP"});
    // Run 1 would be the deck itself and run 2's FT1.TMP is taken, so both fall back to ~ names,
    // skipping the taken ~0; run 3's FT2.TMP is free.
    EXPECT_EQ(own.Name(1), folder + "~1.TMP");
    EXPECT_EQ(own.Name(2), folder + "~2.TMP");
    EXPECT_EQ(own.Name(3), folder + "FT2.TMP");

    // A deck path of 79 characters: run 1 keeps the pattern, later runs
    // take names no longer than the deck's.
    const std::string deep = "/" + std::string(72, 'd') + "/";
    ASSERT_EQ((deep + "A.DCK").size(), 79u);
    TRunDeckNamer tight(deep + "A.DCK", {"A.DCK"});
    EXPECT_EQ(tight.Name(1), deep + "A.TMP");
    // deep is 74 characters, so A1.TMP would make the path 80 characters long; run 2 therefore
    // takes ~0, which makes it 76.
    EXPECT_EQ(tight.Name(2), deep + "~0");
    std::set<std::string> names;
    std::size_t longest = 0;
    for (int r = 3; r <= 9999; ++r) {
        const std::string n = tight.Name(r);
        longest = std::max(longest, n.size());
        names.insert(n);
    }
    // Runs 3 to 9999 give 9997 names, all different.
    EXPECT_EQ(names.size(), 9997u);
    EXPECT_LE(longest, RunDeckPathMax);

    // A folder that leaves no room names nothing.
    TRunDeckNamer none("/" + std::string(78, 'd') + "/A.DCK", {});
    // The folder with its slash already takes 80 characters, so even a two-character name goes
    // past the limit.
    EXPECT_EQ(none.Name(1), "");
}

namespace {

class WriteRunDecks : public ::testing::Test {
protected:
    // Writes a two-constant deck under Work and a three-run table that fills MASS with 10, 20, 30
    // and POWER with 1.5, 2.5, 3.5; messages reported through io_.Error are collected for the
    // checks.
    void SetUp() override
    {
        deck_ = dir_.write("Work/pump.dck", "* Pump\r\nCONSTANTS 2\r\nmass = 5 ! kg\r\nPOWER=1\r\n"
                                              "ASSIGN pump.out 10\r\nEND\r\n");
        table_ = NewTable(deck_, 3, {"MASS", "POWER"});
        for (int r = 1; r <= 3; ++r) {
            // Values are indexed by run number, starting from 1.
            table_.Columns[0].Values[static_cast<std::size_t>(r)] = 10 * r;
            table_.Columns[1].Values[static_cast<std::size_t>(r)] = r + 0.5L;
        }
        io_.Error = [this](const std::string& t) { errors_.push_back(t); };
    }
    std::vector<std::string> Lines(const std::string& name)
    {
        // A file that cannot be read comes back as the single line "(missing)", so the comparison
        // fails and shows why.
        return mvx::readTextLines(name).value_or(std::vector<std::string>{"(missing)"});
    }

    TempDir dir_;
    std::string deck_;
    TTable table_;
    TRunDeckIO io_;
    std::vector<std::string> errors_;
};

} // namespace

TEST_F(WriteRunDecks, OneDeckPerRun)
{
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    EXPECT_TRUE(errors_.empty());
    const std::string folder = dir_.file("Work/");
    // Runs are named in order, and the table records run 3's name at index 2.
    ASSERT_EQ(res.written, (std::vector<std::string>{folder + "PUMP.TMP", folder + "PUMP1.TMP", folder + "PUMP2.TMP"}));
    EXPECT_EQ(table_.RunDeckNames[2], folder + "PUMP2.TMP");
    // The constant lines become NAME=value in the value format; the ASSIGN line keeps pump.out in
    // run 1 and becomes pump2.out in run 3.
    EXPECT_EQ(Lines(res.written[0]),
              (std::vector<std::string>{"* Pump", "CONSTANTS 2", "MASS=1.0E+01", "POWER=1.5E+00",
                                        "ASSIGN pump.out 10", "END"}));
    EXPECT_EQ(Lines(res.written[2]),
              (std::vector<std::string>{"* Pump", "CONSTANTS 2", "MASS=3.0E+01", "POWER=3.5E+00",
                                        "ASSIGN pump2.out 10", "END"}));
    // "* Pump" is six characters long, so finding CR LF at index 6 shows the written deck ends its
    // lines with CR LF.
    EXPECT_EQ(mvx::readFileBytes(res.written[1])->find("\r\n"), 6u);
    DeleteRunDecks(res.written);
    for (const std::string& n : res.written)
        EXPECT_FALSE(mvx::isReadableFile(n));
}

TEST_F(WriteRunDecks, StopsAtAnUndefinedValue)
{
    table_ = NewTable(deck_, 6, {"MASS", "POWER"});
    for (auto& col : table_.Columns)
        for (int r = 1; r <= 6; ++r)
            col.Values[static_cast<std::size_t>(r)] = r;
    // Run 5's POWER holds the enter-value mark, so writing stops at that run.
    table_.Columns[1].Values[5] = EnterValueMark;
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    EXPECT_EQ(errors_, (std::vector<std::string>{"Parameter in the col #2, run #5 isn't defined"}));
    // Runs 1 to 4 were written before the stop and are left for the caller to delete.
    EXPECT_EQ(res.written.size(), 4u);
    DeleteRunDecks(res.written);
}

TEST_F(WriteRunDecks, FilesItDidNotWriteKeepTheirNames)
{
    // A lower-case pump1.tmp still takes run 2's name, and a folder named PUMP2.TMP takes run 3's;
    // Keep reserves ~0.TMP, so the fallback names are ~1 and ~2.
    const std::string other = dir_.write("Work/pump1.tmp", "keep");
    dir_.mkdir("Work/PUMP2.TMP");
    io_.Keep = {dir_.file("Work/~0.TMP")};   // the table's file, not yet saved
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    EXPECT_TRUE(errors_.empty());
    const std::string folder = dir_.file("Work/");
    ASSERT_EQ(res.written, (std::vector<std::string>{folder + "PUMP.TMP", folder + "~1.TMP", folder + "~2.TMP"}));
    EXPECT_EQ(*mvx::readFileBytes(other), "keep");
    // Run 2's content stays run 2's, with POWER 2.5 and the ASSIGN suffix 1, whatever its file is
    // named.
    EXPECT_EQ(Lines(res.written[1])[3], "POWER=2.5E+00");
    EXPECT_EQ(Lines(res.written[1])[4], "ASSIGN pump1.out 10");
    DeleteRunDecks(res.written);
    // DeleteRunDecks removes only the files that were written.
    EXPECT_EQ(*mvx::readFileBytes(other), "keep");
}

TEST_F(WriteRunDecks, TheDeckItselfIsNeverARunDeck)
{
    // The deck is copied to FT.TMP, the name run 1 would take by the deck's own pattern.
    deck_ = dir_.write("Work/FT.TMP", *mvx::readFileBytes(deck_));
    table_.DeckName = deck_;
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    ASSERT_EQ(res.written.size(), 3u);
    EXPECT_EQ(std::count(res.written.begin(), res.written.end(), deck_), 0);
    DeleteRunDecks(res.written);
    // The deck's lines are untouched, so its third line still reads as written.
    EXPECT_EQ(Lines(deck_)[2], "mass = 5 ! kg");
}

TEST_F(WriteRunDecks, RunsThatCannotBeNamedStopItBeforeAnyIsWritten)
{
    // The folder and its separator take the 79 characters.
    const std::string folder = std::string(77 - dir_.path().size(), 'd');
    const std::string deck = dir_.write(folder + "/A", "X = 1\r\n");
    ASSERT_EQ(deck.size(), 80u);
    table_ = NewTable(deck, 3, {"X"});
    for (int r = 1; r <= 3; ++r)
        table_.Columns[0].Values[static_cast<std::size_t>(r)] = r;
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    EXPECT_TRUE(res.written.empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Runs without a run deck: 3 of 3, the first run 1.  No free name in the folder of " +
                              mvx::displayName(deck) +
                              " fits in 79 characters, the longest deck path MORVEX takes.  Nothing was run.");
}

TEST_F(WriteRunDecks, AMissingDeckStopsWithAMessage)
{
    table_.DeckName = dir_.file("Work/none.dck");
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("none.dck could not be read"), std::string::npos) << errors_[0];
    EXPECT_TRUE(res.written.empty());
}

TEST_F(WriteRunDecks, NoRunsWritesNothing)
{
    table_ = NewTable(deck_, 0, {"MASS"});
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    EXPECT_TRUE(res.written.empty());
}


TEST_F(WriteRunDecks, EachLineBecomesWhatItsRunMakesOfIt)
{
    // Lines the run deck takes apart: a repeated column, an empty column
    // name, ASSIGNs with and without the deck's name, and '=' in odd places.
    deck_ = dir_.write("Work/pump.dck", "CONSTANTS 3\r\nmass = 5\r\n  = 7\r\nX=1\r\n= X\r\nY = X = 2\r\n"
                                          "ASSIGN pump.out 10\r\nassign pump.lst 6\r\nASSIGN other.out 11\r\n"
                                          "ASSX = 3\r\nEND\r\n");
    // Each value is 10k + r for column index k counted from 0 and run r; run 2 gives MASS 2, X 12,
    // the empty name 22 and the second X 32.
    table_ = NewTable(deck_, 4, {"MASS", "X", "", "X"});
    for (std::size_t k = 0; k < 4; ++k)
        for (int r = 1; r <= 4; ++r)
            table_.Columns[k].Values[static_cast<std::size_t>(r)] = 10.0L * static_cast<long double>(k) + r;
    const TRunDecks res = WriteTableDeck(table_, io_);
    ASSERT_FALSE(res.Failed);
    ASSERT_EQ(res.written.size(), 4u);
    const auto lines = mvx::readTextLines(deck_);
    for (int r = 1; r <= 4; ++r) {
        int undefined = 0;
        // Each written deck must equal what RunDeckText makes of the deck's lines with that run's
        // RunValues, which ties WriteTableDeck to the pieces tested above.
        const std::string expect = RunDeckText(*lines, "PUMP", r, RunValues(table_, r, &undefined));
        EXPECT_EQ(*mvx::readFileBytes(res.written[static_cast<std::size_t>(r - 1)]), expect) << "run " << r;
    }
    EXPECT_EQ(Lines(res.written[1])[3], "X=3.2E+01");   // the later X wins
    // The empty column matches the "  = 7" line, which is written back without a name.
    EXPECT_EQ(Lines(res.written[1])[2], "=2.2E+01");
    // A lower-case ASSIGN keeps its case and gets run 2's suffix 1.
    EXPECT_EQ(Lines(res.written[1])[7], "assign pump1.lst 6");
    DeleteRunDecks(res.written);
}

TEST_F(WriteRunDecks, ANumberBeyondMorvexsRangeStopsItLikeAnUndefinedOne)
{
    // -1e400 is beyond the doubles, so run 2's POWER stops the write, as RunCanTake rejects it.
    table_.Columns[1].Values[2] = -1e400L;
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    EXPECT_EQ(errors_, (std::vector<std::string>{"Parameter in the col #2, run #2 is out of MORVEX's range"}));
    DeleteRunDecks(res.written);
}

TEST_F(WriteRunDecks, AFallbackNameLeavesOutputsInTheFolderAlone)
{
    // Run 2's own name is taken; ~0's outputs lie about from another table.
    dir_.write("Work/PUMP1.TMP", "keep");
    dir_.write("Work/~0.OUT", "old results");
    const TRunDecks res = WriteTableDeck(table_, io_);
    ASSERT_FALSE(res.Failed);
    const std::string folder = dir_.file("Work/");
    // ~0 is passed over because ~0.OUT exists, so run 2 takes ~1. intended holds PUMP1.TMP for
    // that run and an empty string for the runs that kept their own names.
    ASSERT_EQ(res.written, (std::vector<std::string>{folder + "PUMP.TMP", folder + "~1.TMP", folder + "PUMP2.TMP"}));
    EXPECT_EQ(res.intended, (std::vector<std::string>{"", folder + "PUMP1.TMP", ""}));

    // The run's listing and printer output go to the names run 2 would
    // have had; the deck's own name is never taken.
    dir_.write("Work/~1.LST", "listing 2");
    dir_.write("Work/~1.OUT", "output 2");
    dir_.write("Work/PUMP1.OUT", "an earlier run 2");
    // The deck's path is the name that must not be taken; ~1.LST and ~1.OUT move to PUMP1.LST and
    // PUMP1.OUT, replacing the earlier PUMP1.OUT, and nothing is left over.
    EXPECT_TRUE(KeepRunOutputs(res.written[1], res.intended[1], {deck_}).empty());
    EXPECT_EQ(*mvx::readFileBytes(folder + "PUMP1.LST"), "listing 2");
    EXPECT_EQ(*mvx::readFileBytes(folder + "PUMP1.OUT"), "output 2");
    EXPECT_FALSE(mvx::isReadableFile(folder + "~1.LST"));
    EXPECT_EQ(*mvx::readFileBytes(folder + "~0.OUT"), "old results");

    dir_.write("Work/~1.LST", "listing 2 again");
    // With PUMP1.LST forbidden, the new listing stays as ~1.LST and is returned with its resolved
    // path, while the earlier PUMP1.LST is kept.
    const auto left = KeepRunOutputs(res.written[1], res.intended[1], {folder + "PUMP1.LST"});
    EXPECT_EQ(left, (std::vector<std::string>{mvx::resolvePath(folder + "~1.LST")}));
    EXPECT_EQ(*mvx::readFileBytes(folder + "PUMP1.LST"), "listing 2");
    DeleteRunDecks(res.written);
}

TEST(RunDeck, TheReportNamesFailedRunsAndStrayOutputs)
{
    // TableRunReport takes the failed runs, the run count and the stray outputs; no failures and
    // no strays give no text at all.
    EXPECT_EQ(TableRunReport({}, 5, {}), "");
    EXPECT_EQ(TableRunReport({3}, 5, {}), "MORVEX reported an error in run 3 of 5.");
    // Three runs in a row become "1 to 3", while 5, 7 and 8 are each listed on their own.
    EXPECT_EQ(TableRunReport({1, 2, 3, 5, 7, 8}, 9, {}), "MORVEX reported errors in 6 of 9 runs: 1 to 3, 5, 7 and 8.");
    EXPECT_EQ(TableRunReport({}, 2, {"/w/~0.LST"}),
              "These outputs could not take their run's names and were left as they are: /w/~0.LST.");
}
