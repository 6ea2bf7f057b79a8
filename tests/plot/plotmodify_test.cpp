// OK and Delete of the modify plot dialog without the dialog: what is
// written back, and the refusals that write nothing.
#include "plot/plotmodify.h"

#include <gtest/gtest.h>

#include <utility>

#include "shell/lib1.h"
#include "tests/plot/plotvalue.h"

namespace {

using namespace mvx::plot;

// Line k (counted from 0) has LineNo k + 1, Y name 'A' + k, colour k + 1, symbol k + 4, and k + 1
// points whose X and Y values are all k.
TPlotRec ThreeLines()
{
    TPlotRec rec;
    rec.LineCount = 3;
    rec.XTitle = "TIME h";
    rec.YTitle = "T1 C";
    rec.XMin = 0;
    rec.XMax = 48;
    rec.YMin = 0;
    rec.YMax = 60;
    rec.XTickCount = 8;
    rec.YTickCount = 6;
    rec.XFormat = {1, 0};
    rec.YFormat = {1, 1};
    for (int k = 0; k < 3; ++k) {
        TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        l.LineNo = k + 1;
        l.YName = std::string(1, static_cast<char>('A' + k));
        l.Color = k + 1;
        l.Symbol = k + 4;
        l.LineType = 1;
        l.PointCount = k + 1;
        l.XData.assign(static_cast<std::size_t>(k + 1), mvx::encodeReal6(k).bytes);
        l.YData = l.XData;
    }
    return rec;
}

// The choice the dialog shows for a plot, as its activation fills it.
ModifyChoice Shown(const TPlotRec& rec)
{
    ModifyChoice c;
    auto axis = [](const std::string& title, long double min, long double max, std::int32_t ticks,
                   std::uint8_t log, std::uint8_t grid, TRealFmt fmt) {
        ModifyAxis a;
        a.Title = title;
        // Min and Max are shown as text in the axis's own format, and ticks as integer text, as
        // the dialog would show them.
        a.Min = RealToStr(fmt, min);
        a.Max = RealToStr(fmt, max);
        a.Ticks = IntStr(ticks);
        a.Log = log != 0;
        a.Grid = grid != 0;
        a.Style = fmt.Kind;
        a.Digits = fmt.Digits;
        return a;
    };
    c.X = axis(rec.XTitle, rec.XMin, rec.XMax, rec.XTickCount, rec.XLog, rec.XGridLines, rec.XFormat);
    c.Y = axis(rec.YTitle, rec.YMin, rec.YMax, rec.YTickCount, rec.YLog, rec.YGridLines, rec.YFormat);
    c.Legend = rec.Legend != 0;
    // The last line is the one selected, so rec must hold at least one line.
    c.Line = rec.LineCount - 1;
    const TPlotLine& l = rec.Lines[static_cast<std::size_t>(c.Line)];
    c.LineType = l.LineType;
    c.Symbol = l.Symbol;
    c.Color = l.Color;
    c.Smoothing = l.Smoothing != 0;
    return c;
}

// Two records count as the same when both encode and their files match byte for byte, so every
// field the file holds is compared.
bool SameRecord(const TPlotRec& a, const TPlotRec& b)
{
    std::vector<std::uint8_t> ea, eb;
    return EncodePlotFile("", a, ea) && EncodePlotFile("", b, eb) && ea == eb;
}

TEST(PlotModify, OkWithoutChangesLeavesThePlotAsItWas)
{
    // Tick counts below 1 are the record's own: the drawing takes their
    // absolute value.
    for (const auto& [x, y] : {std::pair{8, 6}, std::pair{-8, 0}}) {
        TPlotRec before = ThreeLines();
        before.XTickCount = x;
        before.YTickCount = y;
        TPlotRec rec = before;
        // Shown turns each value into text and ApplyModify parses it back. The result must encode
        // exactly as before, with ticks of -8 and 0 kept as they were.
        ASSERT_FALSE(ApplyModify(rec, Shown(rec)).refused()) << x << " " << y;
        EXPECT_TRUE(SameRecord(rec, before)) << x << " " << y;
    }
}

TEST(PlotModify, WritesEveryField)
{
    TPlotRec rec = ThreeLines();
    ModifyChoice c = Shown(rec);
    // This title has 37 characters and is kept as its first 30.
    c.X.Title = "A title longer than thirty characters";
    c.Y.Title = "Heat";
    c.X.Min = "1";
    c.X.Max = "1000";
    c.X.Log = true;
    c.Y.Min = "-5";
    // Parsed as 100.
    c.Y.Max = "1e2";
    c.X.Ticks = "3";
    c.Y.Ticks = "12";
    c.X.Grid = true;
    c.X.Style = 0;
    c.X.Digits = 2;
    c.Y.Style = -1;    // not chosen: kept
    c.Y.Digits = -1;
    c.Legend = true;
    c.Line = 0;
    c.LineType = 3;
    c.Symbol = 15;
    c.Color = 9;
    c.Smoothing = true;
    ASSERT_FALSE(ApplyModify(rec, c).refused());
    EXPECT_EQ(rec.XTitle, "A title longer than thirty cha");
    EXPECT_EQ(rec.YTitle, "Heat");
    EXPECT_EQ(rec.XMin, 1);
    EXPECT_EQ(rec.XMax, 1000);
    EXPECT_EQ(rec.XLog, 1);
    EXPECT_EQ(rec.YLog, 0);
    EXPECT_EQ(rec.YMin, -5);
    EXPECT_EQ(rec.YMax, 100);
    EXPECT_EQ(rec.XTickCount, 3);
    EXPECT_EQ(rec.YTickCount, 12);
    EXPECT_EQ(rec.XGridLines, 1);
    EXPECT_EQ(rec.YGridLines, 0);
    EXPECT_EQ(rec.XFormat, (TRealFmt{0, 2}));
    EXPECT_EQ(rec.YFormat, (TRealFmt{1, 1}));
    EXPECT_EQ(rec.Legend, 1);
    EXPECT_EQ(rec.Lines[0].LineType, 3);
    EXPECT_EQ(rec.Lines[0].Symbol, 15);
    EXPECT_EQ(rec.Lines[0].Color, 9);
    EXPECT_EQ(rec.Lines[0].Smoothing, 1);
    // Only the chosen line changes.
    EXPECT_EQ(rec.Lines[2].Color, 3);
}

// Each case makes one entry refusable. field names the entry refused, and message is its text
// where the test fixes one, otherwise empty. The shown Y minimum is 0, so a log Y is refused at
// MinY. A log X with minimum -2 is refused at MinX, and an X maximum of "0" equals the minimum and
// is refused at MaxX.
TEST(PlotModify, ARefusedOkWritesNothing)
{
    struct Case {
        const char* what;
        void (*change)(ModifyChoice&);
        ModifyRefusal::Field field;
        const char* message;
    } cases[] = {
        {"log Y with a minimum of 0", [](ModifyChoice& c) { c.Y.Log = true; }, ModifyRefusal::MinY, ""},
        {"log X with a negative maximum",
         [](ModifyChoice& c) {
             c.X.Log = true;
             c.X.Min = "-2";
         },
         ModifyRefusal::MinX, ""},
        {"a maximum equal to the minimum", [](ModifyChoice& c) { c.X.Max = "0"; }, ModifyRefusal::MaxX, ""},
        {"a minimum that is no number", [](ModifyChoice& c) { c.Y.Min = "abc"; }, ModifyRefusal::MinY, ""},
        {"an empty maximum", [](ModifyChoice& c) { c.Y.Max = ""; }, ModifyRefusal::MaxY, ""},
        {"ticks that are no integer", [](ModifyChoice& c) { c.X.Ticks = "2.5"; }, ModifyRefusal::TicksX,
         "'2.5' is not a valid integer value"},
    };
    for (const Case& k : cases) {
        const TPlotRec before = ThreeLines();
        TPlotRec rec = before;
        ModifyChoice c = Shown(rec);
        // Changes that a refused OK must not write either.
        c.X.Title = "changed";
        c.Legend = true;
        c.Color = 12;
        k.change(c);
        const ModifyRefusal r = ApplyModify(rec, c);
        EXPECT_EQ(r.field, k.field) << k.what;
        EXPECT_EQ(r.message, k.message) << k.what;
        // Neither the refused value nor the other changes may reach the record.
        EXPECT_TRUE(SameRecord(rec, before)) << k.what;
    }
    // A log minimum of 0.1 is accepted.
    TPlotRec rec = ThreeLines();
    ModifyChoice c = Shown(rec);
    c.Y.Log = true;
    // A positive minimum lets the log axis through.
    c.Y.Min = "0.1";
    EXPECT_FALSE(ApplyModify(rec, c).refused());
    EXPECT_EQ(rec.YLog, 1);
}

// DeletePlotLine takes an index from 0, so deleting 1 removes "B". "C" then moves to index 1,
// keeping its number 3, its colour and its points, and its third point's Y is 2, its value k. An
// index past the lines changes nothing.
TEST(PlotModify, DeletingALineMovesTheLaterOnesDownWhole)
{
    TPlotRec rec = ThreeLines();
    DeletePlotLine(rec, 1);
    ASSERT_EQ(rec.LineCount, 2);
    EXPECT_EQ(rec.Lines[0].YName, "A");
    EXPECT_EQ(rec.Lines[1].YName, "C");
    EXPECT_EQ(rec.Lines[1].LineNo, 3);   // it keeps its own number
    EXPECT_EQ(rec.Lines[1].Color, 3);
    EXPECT_EQ(rec.Lines[1].PointCount, 3);
    EXPECT_EQ(PlotValue(rec, 2, 3, 2), 2);
    DeletePlotLine(rec, 5);   // no such line
    EXPECT_EQ(rec.LineCount, 2);
}

} // namespace
