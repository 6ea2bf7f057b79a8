// Filling a column over a run range, inserting and deleting runs, and the
// column set rebuilt from chosen constants.
#include <gtest/gtest.h>

#include "shell/lib1.h"
#include "tables/tablereshape.h"

using namespace mvx::tables;

namespace {

// A short name for the mark of a cell without a value.
constexpr long double E = EnterValueMark;

// One column "A" holding the given runs.
TTable OneColumn(const std::vector<long double>& runs)
{
    // Only runs 1 to n are filled; index 0 is left as NewTable made it.
    TTable t = NewTable("D.DCK", static_cast<int>(runs.size()), {"A"});
    for (std::size_t r = 0; r < runs.size(); ++r)
        t.Columns[0].Values[r + 1] = runs[r];
    return t;
}

// Skips index 0, so the result starts with run 1 and lines up with the expected vectors.
std::vector<long double> Runs(const TTable& t, int column = 1)
{
    const auto& v = t.Columns[static_cast<std::size_t>(column - 1)].Values;
    return {v.begin() + 1, v.end()};
}

} // namespace

TEST(FillRange, SeriesByIncrementMultiplierAndLastValue)
{
    struct Case {
        const char* name;
        TRunRange range;
        long double first, second;
        TStepKind kind;
        std::vector<long double> want;   // runs 1 to 5 afterwards
    } cases[] = {
        {"increment", {1, 5}, 10, 2, skIncrement, {10, 12, 14, 16, 18}},
        {"multiplier", {1, 5}, 1, 2, skMultiplier, {1, 2, 4, 8, 16}},
        {"last value", {1, 5}, 10, 20, skLastValue, {10, 12.5, 15, 17.5, 20}},
        {"last value over one run", {3, 3}, 10, 20, skLastValue, {E, E, 10, E, E}},
        {"part of the table", {2, 4}, 1, 1, skIncrement, {E, 1, 2, 3, E}},
    };
    // FillRange(table, column, range, first, second, kind) writes first into the range's first
    // run. With an increment it adds second at each later run, and with a multiplier it multiplies
    // by it. With a last value it spreads evenly from first to second: 10 to 20 over 5 runs steps
    // by 2.5. A range of one run takes only first, and runs outside the range keep their values.
    for (const Case& c : cases) {
        TTable t = OneColumn({E, E, E, E, E});
        ASSERT_TRUE(FillRange(t, 1, c.range, c.first, c.second, c.kind)) << c.name;
        EXPECT_EQ(Runs(t), c.want) << c.name;
    }
}

TEST(FillRange, ApplyingTwiceWritesTheSameSeries)
{
    TTable t = OneColumn({E, E, E});
    // The series comes from the arguments alone, not from the cells, so a second call writes 10,
    // 12, 14 again instead of carrying on from 14.
    FillRange(t, 1, {1, 3}, 10, 2, skIncrement);
    FillRange(t, 1, {1, 3}, 10, 2, skIncrement);
    EXPECT_EQ(Runs(t), (std::vector<long double>{10, 12, 14}));
}

TEST(FillRange, ClearTouchesOnlyTheRangeOfTheChosenColumn)
{
    TTable t = NewTable("D.DCK", 5, {"A", "B"});
    for (int c : {1, 2})
        FillRange(t, c, {1, 5}, 1, 1, skIncrement);
    // ClearRange reports true only when at least one cell changed, and only the chosen column's
    // runs 3 to 4 get the mark.
    EXPECT_TRUE(ClearRange(t, 2, {3, 4}));
    EXPECT_EQ(Runs(t, 1), (std::vector<long double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Runs(t, 2), (std::vector<long double>{1, 2, E, E, 5}));
    EXPECT_FALSE(ClearRange(t, 2, {3, 4})) << "nothing left to change";
    // A column past the table is refused.
    EXPECT_FALSE(FillRange(t, 3, {1, 5}, 1, 1, skIncrement)) << "no third column";
}

TEST(LimitRunRange, KeepsTheRangeInsideTheTable)
{
    struct Case {
        int first, last;
        TRunRange want;
    } cases[] = {
        {1, 9999, {1, 10}},   // a last run past the table
        {6, 3, {6, 6}},       // a last run below the first
        {0, 4, {1, 4}},       // a first run of 0
        {-7, 4, {1, 4}},
        {12, 20, {10, 10}},   // a first run past the table
    };
    for (const Case& c : cases) {
        // The first run is held to 1 through the table's run count, and the last run to the first
        // run through the run count: 12..20 in 10 runs becomes 10..10, and 6..3 becomes 6..6.
        const TRunRange r = LimitRunRange(c.first, c.last, 10);
        EXPECT_EQ(r.First, c.want.First) << c.first << ".." << c.last;
        EXPECT_EQ(r.Last, c.want.Last) << c.first << ".." << c.last;
    }
}

TEST(WholeNumber, TheWholeTextMustConvert)
{
    EXPECT_EQ(WholeNumber("12"), 12);
    EXPECT_EQ(WholeNumber("-3"), -3);
    // The whole text must be a whole number, so spaces, decimals and trailing letters fail, and an
    // eleven-digit number is refused too.
    for (const char* bad : {"", "1.5", "12a", " ", "x", "99999999999"})
        EXPECT_FALSE(WholeNumber(bad)) << bad;
    // A run count is refused at 0 and at 10000 and accepted at 9999.
    EXPECT_FALSE(ParseRunCount("0"));
    EXPECT_FALSE(ParseRunCount("10000"));
    EXPECT_EQ(ParseRunCount("9999"), 9999);
}

TEST(InsertDeleteRuns, ExamplesOfInsertingAndDeleting)
{
    constexpr long double a = 1, b = 2, c = 3, d = 4;
    struct Case {
        const char* name;
        std::vector<long double> runs;
        int count, after;
        std::vector<long double> want;
    } cases[] = {
        {"10 at the top of 5", {a, b, c, d, 5}, 10, 0, {E, E, E, E, E, E, E, E, E, E, a, b, c, d, 5}},
        {"2 after run 2", {a, b, c, d}, 2, 2, {a, b, E, E, c, d}},
        {"2 at the bottom", {a, b}, 2, 2, {a, b, E, E}},
        {"delete 2 after run 1", {a, b, c, d}, -2, 1, {a, d}},
        {"delete 3 after run 8 of 10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -3, 8, {1, 2, 3, 4, 5, 6, 7}},
        {"delete 1 at the top", {a, b, c}, -1, 0, {b, c}},
        {"a count of 0", {a, b, c}, 0, 1, {a, b, c}},
    };
    // A positive count inserts that many empty runs after run "after", with 0 meaning the top; a
    // negative count deletes. Deleting 3 after run 8 of 10 removes runs 8 to 10, because only two
    // runs follow run 8.
    for (const Case& k : cases) {
        TTable t = OneColumn(k.runs);
        ASSERT_EQ(InsertDeleteRuns(t, k.count, k.after), TRunsChange::Done) << k.name;
        EXPECT_EQ(Runs(t), k.want) << k.name;
        EXPECT_EQ(t.Runs(), static_cast<int>(k.want.size())) << k.name;
        // Values keeps its unused slot at index 0, so its size stays one above the run count.
        EXPECT_EQ(t.Columns[0].Values.size(), k.want.size() + 1) << k.name;
    }
}

TEST(InsertDeleteRuns, RefusedChangesLeaveTheTableAsItWas)
{
    struct Case {
        const char* name;
        int count, after;
        TRunsChange want;
    } cases[] = {
        {"every run deleted", -5, 0, TRunsChange::NoRunLeft},
        {"more than every run", -9, 2, TRunsChange::NoRunLeft},
        {"position below 0", 1, -1, TRunsChange::BadPosition},
        {"position past the runs", 1, 6, TRunsChange::BadPosition},
        {"past the most runs", MaxRuns - 4, 5, TRunsChange::TooMany},
    };
    // Each refusal must leave values and run count as they were: 5 runs plus MaxRuns − 4 would be
    // MaxRuns + 1.
    for (const Case& k : cases) {
        TTable t = OneColumn({1, 2, 3, 4, 5});
        EXPECT_EQ(InsertDeleteRuns(t, k.count, k.after), k.want) << k.name;
        EXPECT_EQ(Runs(t), (std::vector<long double>{1, 2, 3, 4, 5})) << k.name;
        EXPECT_EQ(t.Runs(), 5) << k.name;
    }
    TTable t = OneColumn({1, 2, 3, 4, 5});
    // 5 + (MaxRuns − 5) reaches MaxRuns exactly and is allowed.
    EXPECT_EQ(InsertDeleteRuns(t, MaxRuns - 5, 5), TRunsChange::Done) << "exactly the most runs";
    EXPECT_EQ(t.Runs(), MaxRuns);
}

TEST(RebuildColumns, KeptColumnsKeepValuesAndFormatAtTheirNewPlace)
{
    TTable t = NewTable("D.DCK", 2, {"A", "B", "C"});
    t.Columns[0].Values = {0, 1, 2};
    t.Columns[2].Values = {0, 5, 6};
    t.Columns[2].Fmt = {1, 3};
    // Columns are rebuilt in the order of the names given. A kept name brings its values and Fmt
    // to its new place, a new name starts with empty cells and format kind 2, and column B, which
    // is not named, is dropped.
    RebuildColumns(t, {"C", "NEW", "A"});
    ASSERT_EQ(t.Columns.size(), 3u);
    EXPECT_EQ(t.Columns[0].Name, "C");
    EXPECT_EQ(Runs(t, 1), (std::vector<long double>{5, 6}));
    EXPECT_EQ(t.Columns[0].Fmt.Kind, 1);
    EXPECT_EQ(t.Columns[0].Fmt.Digits, 3);
    EXPECT_EQ(t.Columns[1].Name, "NEW");
    EXPECT_EQ(Runs(t, 2), (std::vector<long double>{E, E}));
    EXPECT_EQ(t.Columns[1].Fmt.Kind, 2);
    EXPECT_EQ(Runs(t, 3), (std::vector<long double>{1, 2}));
}

TEST(RebuildColumns, ANameLongerThanAColumnHoldsNeverMatches)
{
    // Stored names keep 30 characters, so the 34-character name never equals a stored name, and
    // the rebuilt column starts empty.
    const std::string longName(34, 'L');
    TTable t = NewTable("D.DCK", 1, {longName});
    t.Columns[0].Values[1] = 7;
    RebuildColumns(t, {longName});
    ASSERT_EQ(t.Columns.size(), 1u);
    EXPECT_EQ(t.Columns[0].Name, longName.substr(0, 30));
    EXPECT_EQ(t.Columns[0].Values[1], E);
}

TEST(RebuildColumns, TwoColumnsOfOneNameKeepTheFirst)
{
    TTable t = NewTable("D.DCK", 1, {"A", "A"});
    t.Columns[0].Values[1] = 1;
    t.Columns[1].Values[1] = 2;
    // With two columns of the same name, the values of the first one are the ones kept.
    RebuildColumns(t, {"A"});
    ASSERT_EQ(t.Columns.size(), 1u);
    EXPECT_EQ(t.Columns[0].Values[1], 1);
}
