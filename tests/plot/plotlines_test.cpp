// OK of the plot setup dialog without the dialog: the row rules, its
// refusals, and the lines it builds for a new plot and for an overlay.
#include "plot/plotlines.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/plot/plotvalue.h"

namespace {

using namespace mvx::plot;

// TIME, T1 (C), Q (kW), P and R over 200 rows: column c of row r holds
// r * 10 + c.
PlotColumns FiveColumns()
{
    // Names are on the first line and units on the second, which has only three, so P and R have
    // none. Lines end in CR LF.
    std::string text = "TIME T1 Q P R\r\nh C kW\r\n";
    for (int r = 1; r <= 200; ++r) {
        // Row r, column c holds r · 10 + c, so row 10 reads 100, 101, 102, 103 and 104.
        for (int c = 0; c < 5; ++c)
            text += std::to_string(r * 10 + c) + " ";
        text += "\r\n";
    }
    // Drops the last CR LF so the text ends on row 200.
    text.resize(text.size() - 2);
    return ParsePlt(text);
}

// SetupRows turns the From and To texts into a range over 200 rows, or into nothing when To is
// refused. A From that is no number or is below 1 falls back to 1, and leading blanks and a plus
// sign are read. A To that is empty or not whole refuses the range.
TEST(PlotLines, RowRules)
{
    struct Case {
        const char *from, *to;
        bool made;
        std::int32_t first, last;
    } cases[] = {
        {"10", "10", true, 10, 200},   // To Row not beyond From Row: all rows
        {"0", "50", true, 1, 50},      // From Row below 1 starts at 1
        {"x", "50", true, 1, 50},      // nor is a From Row that is no number
        {"1", "500", true, 1, 200},    // To Row beyond the rows: the last row
        {" +5", "20", true, 5, 20},
        {"1", "2.5", false, 0, 0},     // To Row must be a whole number
        {"1", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto r = SetupRows(c.from, c.to, 200);
        ASSERT_EQ(r.has_value(), c.made) << c.from << ".." << c.to;
        if (r) {
            EXPECT_EQ(r->From, c.first) << c.from << ".." << c.to;
            EXPECT_EQ(r->To, c.last) << c.from << ".." << c.to;
        }
    }
}

// LinesRefusal gives "" for a choice it takes and a message otherwise. before is the number of
// lines the plot already has, so 49 + 2 = 51 is refused and 48 + 2 = 50 is accepted. Column 7 lies
// outside the five columns.
TEST(PlotLines, RefusalsNameWhatIsWrong)
{
    const PlotColumns store = FiveColumns();
    ASSERT_EQ(store.Rows, 200);
    LineChoice ok;
    ok.XColumn = 0;
    ok.YColumns = {1, 2};
    struct Case {
        const char* what;
        LineChoice choice;
        RowRange rows;
        std::int32_t before;
        const char* refusal;   // a part of the message; empty: accepted
    } cases[] = {
        {"accepted", ok, {1, 200}, 0, ""},
        {"X column of another file", {7, {1}}, {1, 200}, 0, "X column"},
        {"no Y column", {0, {}}, {1, 200}, 0, "No Y column"},
        {"From Row beyond the rows", ok, {201, 200}, 0, "From Row 201 is beyond the 200 rows"},
        {"49 lines and two more", ok, {1, 200}, 49, "at most 50 lines"},
        {"48 lines and two more", ok, {1, 200}, 48, ""},
    };
    for (const Case& c : cases) {
        const std::string why = LinesRefusal(store, c.choice, c.rows, c.before);
        // An empty refusal text marks a case that must be accepted.
        if (*c.refusal == 0)
            EXPECT_EQ(why, "") << c.what;
        else
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
    }
}

// AddPlotLines appends one line per chosen Y column after those already there, numbering on from
// LineCount and stepping symbol and colour by one per line. Symbol 3 and colour 2 over three
// columns give symbols 3, 4, 5 and colours 2, 3, 4. Symbol 0 stays 0 on every line, and nothing
// wraps past 15. Titles are made only for a plot with no lines.
TEST(PlotLines, NewAndOverlayLines)
{
    const PlotColumns store = FiveColumns();
    struct Expect {
        int lineNo, yColumn;
        const char* yName;
        std::int32_t symbol, color;
    };
    struct Case {
        const char* what;
        int linesBefore;
        std::vector<int> ys;
        std::int32_t symbol, color;
        std::vector<Expect> lines;   // the new lines
    } cases[] = {
        {"one column", 0, {1}, 0, 0, {{1, 1, "T1", 0, 0}}},
        {"2nd, 4th and 5th columns, symbol 3 colour 2", 0, {1, 3, 4}, 3, 2,
         {{1, 1, "T1", 3, 2}, {2, 3, "P", 4, 3}, {3, 4, "R", 5, 4}}},
        {"symbol 0 stays none", 0, {1, 3, 4}, 0, 2, {{1, 1, "T1", 0, 2}, {2, 3, "P", 0, 3}, {3, 4, "R", 0, 4}}},
        {"overlay of two on three lines", 3, {2, 4}, 1, 5, {{4, 2, "Q", 1, 5}, {5, 4, "R", 2, 6}}},
        {"symbols and colours are not wrapped", 0, {1, 2}, 15, 15, {{1, 1, "T1", 15, 15}, {2, 2, "Q", 16, 16}}},
    };
    for (const Case& c : cases) {
        TPlotRec rec;
        rec.XTitle = "kept X";
        rec.YTitle = "kept Y";
        // The earlier lines are marked so the overlay can be checked not to overwrite them.
        for (int k = 0; k < c.linesBefore; ++k) {
            rec.Lines[static_cast<std::size_t>(k)].YName = "OLD";
            rec.Lines[static_cast<std::size_t>(k)].PointCount = 1;
        }
        rec.LineCount = c.linesBefore;
        LineChoice choice;
        choice.XColumn = 0;
        choice.YColumns = c.ys;
        choice.LineType = 3;
        choice.Symbol = c.symbol;
        choice.Color = c.color;
        choice.Smoothing = true;
        choice.Legend = true;
        // Rows 10 to 12 give each new line three points.
        AddPlotLines(rec, store, choice, {10, 12});

        ASSERT_EQ(rec.LineCount, c.linesBefore + static_cast<int>(c.ys.size())) << c.what;
        EXPECT_EQ(rec.Legend, 1) << c.what;
        if (c.linesBefore == 0) {
            EXPECT_EQ(rec.XTitle, "TIME h") << c.what;
            // Each title is a column's name, a blank and its unit. The Y title comes from the
            // first chosen Y column.
            EXPECT_EQ(rec.YTitle, c.ys[0] == 1 ? "T1 C" : "Q kW") << c.what;
        } else {
            EXPECT_EQ(rec.XTitle, "kept X") << c.what;
            EXPECT_EQ(rec.YTitle, "kept Y") << c.what;
            EXPECT_EQ(rec.Lines[0].YName, "OLD") << c.what;
        }
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const Expect& e = c.lines[i];
            const TPlotLine& l = rec.Lines[static_cast<std::size_t>(e.lineNo - 1)];
            const std::string at = std::string(c.what) + ", line " + std::to_string(e.lineNo);
            EXPECT_EQ(l.LineNo, e.lineNo) << at;
            EXPECT_EQ(l.XColumn, 0) << at;
            EXPECT_EQ(l.YColumn, e.yColumn) << at;
            EXPECT_EQ(l.XName, "TIME") << at;
            EXPECT_EQ(l.XUnits, "h") << at;
            EXPECT_EQ(l.YName, e.yName) << at;
            // SourceRows is the whole store's 200 rows, not the 3 taken.
            EXPECT_EQ(l.SourceRows, 200) << at;
            EXPECT_EQ(l.FromRow, 10) << at;
            EXPECT_EQ(l.ToRow, 12) << at;
            EXPECT_EQ(l.LineType, 3) << at;
            EXPECT_EQ(l.Symbol, e.symbol) << at;
            EXPECT_EQ(l.Color, e.color) << at;
            EXPECT_EQ(l.Smoothing, 1) << at;
            EXPECT_EQ(l.RowsEditable, 0) << at;
            ASSERT_EQ(l.PointCount, 3) << at;
            // Rows 10..12 of the X column and of this Y column.
            for (int p = 1; p <= 3; ++p) {
                EXPECT_EQ(PlotValue(rec, 1, p, e.lineNo), (9 + p) * 10) << at;
                // For point 1, row 10, X is 100 and Y is 100 plus the Y column, so 103 for column
                // 3.
                EXPECT_EQ(PlotValue(rec, 2, p, e.lineNo), (9 + p) * 10 + e.yColumn) << at;
            }
        }
    }
}

// The X column is column 1, whose name and unit are 20 letters each. Name, blank and unit make 41
// characters, cut to the first 30, so 9 letters of the unit remain.
TEST(PlotLines, AnEmptyUnitLeavesATrailingBlankAndTitlesAreCutTo30)
{
    PlotColumns store = ParsePlt("TIME ABCDEFGHIJKLMNOPQRST\r\ns ABCDEFGHIJKLMNOPQRST\r\n1 2\r\n");
    LineChoice c;
    c.XColumn = 1;
    c.YColumns = {0};
    TPlotRec rec;
    AddPlotLines(rec, store, c, {1, 1});
    EXPECT_EQ(rec.XTitle, "ABCDEFGHIJKLMNOPQRST ABCDEFGHI");
    EXPECT_EQ(rec.YTitle, "TIME s");
    // In this store TIME has no unit, and its title still ends in the blank.
    store = ParsePlt("TIME Q\r\n1 2\r\n");
    rec = TPlotRec{};
    AddPlotLines(rec, store, c, {1, 1});
    EXPECT_EQ(rec.YTitle, "TIME ");
}

} // namespace
