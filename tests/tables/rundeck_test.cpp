// Run decks: their names, their lines, and writing them for a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "tables/rundeck.h"
#include "tests/support/tempdir.h"

using namespace mvx::tables;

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
    for (const auto& c : cases)
        EXPECT_EQ(RunDeckLine(c.line, "PUMP", "2", x), c.expect) << c.line;
    // Two columns of one name: the later value wins.
    EXPECT_EQ(RunDeckLine("X = 1", "PUMP", "", {{"X", "a"}, {"X", "b"}}), "X=b");
}

TEST(RunDeck, ValueTexts)
{
    EXPECT_EQ(ValueText({2, 4}, 1234.5678L), "1.2345678E+03");
    EXPECT_EQ(ValueText({2, 4}, 8), "8.0E+00");
    EXPECT_EQ(ValueText({2, 4}, -0.1L), "-1.0E-01");
    EXPECT_EQ(ValueText({1, 2}, 1234.5678L), "1234.57");
    EXPECT_EQ(ValueText({0, 3}, 1234.5678L), "1.235E+03");
    for (long double v : {1e20L, -1e20L, 0.0L, 0.1L, 123456.789L, 2.5e-7L}) {
        long double back = 0;
        EXPECT_TRUE(StrToReal(ValueText({2, 4}, v), back));
        EXPECT_EQ(back, v) << ValueText({2, 4}, v);
    }
    // A number that no text of the format reads back exactly gets its most digits.
    EXPECT_EQ(ValueText({2, 4}, 1.0L / 3.0L), "3.33333333333333333E-01");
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
    for (const auto& c : cases)
        EXPECT_EQ(IsDefinedValue(c.v), c.defined) << static_cast<double>(c.v);
    EXPECT_EQ(ValueText({2, 4}, -1e30L), "-1.0E+30");
    EXPECT_EQ(ValueText({2, 4}, -BlankMark), "-inf");
}

TEST(RunDeck, ALineIsCopiedWhole)
{
    const std::string tail(300, 'A');
    const std::string eq = "Y = X*1" + std::string(300, ' ') + "+ 0";
    EXPECT_EQ(RunDeckLine(eq, "PUMP", "", {{"X", "5"}}), eq);
    EXPECT_EQ(RunDeckLine("ASSIGN " + tail + " pump.out 10", "PUMP", "3", {}),
              "ASSIGN " + tail + " pump3.out 10");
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
    EXPECT_EQ(own.Name(1), folder + "~1.TMP");
    EXPECT_EQ(own.Name(2), folder + "~2.TMP");
    EXPECT_EQ(own.Name(3), folder + "FT2.TMP");

    // A deck path of 79 characters: run 1 keeps the pattern, later runs
    // take names no longer than the deck's.
    const std::string deep = "/" + std::string(72, 'd') + "/";
    ASSERT_EQ((deep + "A.DCK").size(), 79u);
    TRunDeckNamer tight(deep + "A.DCK", {"A.DCK"});
    EXPECT_EQ(tight.Name(1), deep + "A.TMP");
    EXPECT_EQ(tight.Name(2), deep + "~0");
    std::set<std::string> names;
    std::size_t longest = 0;
    for (int r = 3; r <= 9999; ++r) {
        const std::string n = tight.Name(r);
        longest = std::max(longest, n.size());
        names.insert(n);
    }
    EXPECT_EQ(names.size(), 9997u);
    EXPECT_LE(longest, RunDeckPathMax);

    // A folder that leaves no room names nothing.
    TRunDeckNamer none("/" + std::string(78, 'd') + "/A.DCK", {});
    EXPECT_EQ(none.Name(1), "");
}

namespace {

class WriteRunDecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        deck_ = dir_.write("Work/pump.dck", "* Pump\r\nCONSTANTS 2\r\nmass = 5 ! kg\r\nPOWER=1\r\n"
                                              "ASSIGN pump.out 10\r\nEND\r\n");
        table_ = NewTable(deck_, 3, {"MASS", "POWER"});
        for (int r = 1; r <= 3; ++r) {
            table_.Columns[0].Values[static_cast<std::size_t>(r)] = 10 * r;
            table_.Columns[1].Values[static_cast<std::size_t>(r)] = r + 0.5L;
        }
        io_.Error = [this](const std::string& t) { errors_.push_back(t); };
    }
    std::vector<std::string> Lines(const std::string& name)
    {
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
    ASSERT_EQ(res.written, (std::vector<std::string>{folder + "PUMP.TMP", folder + "PUMP1.TMP", folder + "PUMP2.TMP"}));
    EXPECT_EQ(table_.RunDeckNames[2], folder + "PUMP2.TMP");
    EXPECT_EQ(Lines(res.written[0]),
              (std::vector<std::string>{"* Pump", "CONSTANTS 2", "MASS=1.0E+01", "POWER=1.5E+00",
                                        "ASSIGN pump.out 10", "END"}));
    EXPECT_EQ(Lines(res.written[2]),
              (std::vector<std::string>{"* Pump", "CONSTANTS 2", "MASS=3.0E+01", "POWER=3.5E+00",
                                        "ASSIGN pump2.out 10", "END"}));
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
    table_.Columns[1].Values[5] = EnterValueMark;
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    EXPECT_EQ(errors_, (std::vector<std::string>{"Parameter in the col #2, run #5 isn't defined"}));
    EXPECT_EQ(res.written.size(), 4u);
    DeleteRunDecks(res.written);
}

TEST_F(WriteRunDecks, FilesItDidNotWriteKeepTheirNames)
{
    const std::string other = dir_.write("Work/pump1.tmp", "keep");
    dir_.mkdir("Work/PUMP2.TMP");
    io_.Keep = {dir_.file("Work/~0.TMP")};   // the table's file, not yet saved
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    EXPECT_TRUE(errors_.empty());
    const std::string folder = dir_.file("Work/");
    ASSERT_EQ(res.written, (std::vector<std::string>{folder + "PUMP.TMP", folder + "~1.TMP", folder + "~2.TMP"}));
    EXPECT_EQ(*mvx::readFileBytes(other), "keep");
    EXPECT_EQ(Lines(res.written[1])[3], "POWER=2.5E+00");
    EXPECT_EQ(Lines(res.written[1])[4], "ASSIGN pump1.out 10");
    DeleteRunDecks(res.written);
    EXPECT_EQ(*mvx::readFileBytes(other), "keep");
}

TEST_F(WriteRunDecks, TheDeckItselfIsNeverARunDeck)
{
    deck_ = dir_.write("Work/FT.TMP", *mvx::readFileBytes(deck_));
    table_.DeckName = deck_;
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    ASSERT_EQ(res.written.size(), 3u);
    EXPECT_EQ(std::count(res.written.begin(), res.written.end(), deck_), 0);
    DeleteRunDecks(res.written);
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

