// Run decks: their names, their lines, and writing them for a table.
#include <gtest/gtest.h>

#include <cmath>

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

TEST(RunDeck, OnlyFiniteValuesUpTo1E20AreDefined)
{
    EXPECT_TRUE(IsDefinedValue(1e20L));
    EXPECT_TRUE(IsDefinedValue(-1e20L));
    EXPECT_FALSE(IsDefinedValue(std::nextafter(1e20L, 1e30L)));
    EXPECT_FALSE(IsDefinedValue(-BlankMark));
    EXPECT_FALSE(IsDefinedValue(BlankMark));
    EXPECT_FALSE(IsDefinedValue(EnterValueMark));
    EXPECT_FALSE(IsDefinedValue(std::nanl("")));
    EXPECT_FALSE(IsDefinedValue(HUGE_VALL));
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
        io_.MayReplace = [this](const std::string& n) {
            asked_.push_back(n);
            return replace_;
        };
    }
    std::vector<std::string> Lines(const std::string& name)
    {
        return mvx::readTextLines(name).value_or(std::vector<std::string>{"(missing)"});
    }

    TempDir dir_;
    std::string deck_;
    TTable table_;
    TRunDeckIO io_;
    std::vector<std::string> errors_, asked_;
    bool replace_ = false;
};

} // namespace

TEST_F(WriteRunDecks, OneDeckPerRun)
{
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    EXPECT_TRUE(errors_.empty());
    const std::string folder = dir_.file("Work/");
    ASSERT_EQ(res.Written, (std::vector<std::string>{folder + "PUMP.TMP", folder + "PUMP1.TMP", folder + "PUMP2.TMP"}));
    EXPECT_EQ(table_.RunDeckNames[2], folder + "PUMP2.TMP");
    EXPECT_EQ(Lines(res.Written[0]),
              (std::vector<std::string>{"* Pump", "CONSTANTS 2", "MASS=1.0E+01", "POWER=1.5E+00",
                                        "ASSIGN pump.out 10", "END"}));
    EXPECT_EQ(Lines(res.Written[2]),
              (std::vector<std::string>{"* Pump", "CONSTANTS 2", "MASS=3.0E+01", "POWER=3.5E+00",
                                        "ASSIGN pump2.out 10", "END"}));
    EXPECT_EQ(mvx::readFileBytes(res.Written[1])->find("\r\n"), 6u);
    DeleteRunDecks(res.Written);
    for (const std::string& n : res.Written)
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
    EXPECT_EQ(res.Written.size(), 4u);
    DeleteRunDecks(res.Written);
}

TEST_F(WriteRunDecks, AsksBeforeReplacingAFileItDidNotWrite)
{
    const std::string other = dir_.write("Work/PUMP1.TMP", "keep");
    TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    EXPECT_EQ(asked_, (std::vector<std::string>{other}));
    EXPECT_EQ(*mvx::readFileBytes(other), "keep");
    EXPECT_EQ(res.Written.size(), 1u);
    DeleteRunDecks(res.Written);

    replace_ = true;
    res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    EXPECT_EQ(res.Written.size(), 3u);
    DeleteRunDecks(res.Written);
}

TEST_F(WriteRunDecks, AMissingDeckStopsWithAMessage)
{
    table_.DeckName = dir_.file("Work/none.dck");
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("none.dck could not be read"), std::string::npos) << errors_[0];
    EXPECT_TRUE(res.Written.empty());
}

TEST_F(WriteRunDecks, NoRunsWritesNothing)
{
    table_ = NewTable(deck_, 0, {"MASS"});
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_FALSE(res.Failed);
    EXPECT_TRUE(res.Written.empty());
}

TEST_F(WriteRunDecks, ARunDeckThatCannotBeWrittenStops)
{
    // A folder where the second run deck belongs takes no file.
    dir_.mkdir("Work/PUMP1.TMP");
    const TRunDecks res = WriteTableDeck(table_, io_);
    EXPECT_TRUE(res.Failed);
    EXPECT_EQ(errors_, (std::vector<std::string>{"Error writing table file " +
                                                 mvx::displayName(dir_.file("Work/PUMP1.TMP"))}));
    EXPECT_EQ(res.Written.size(), 1u);
    DeleteRunDecks(res.Written);
}
