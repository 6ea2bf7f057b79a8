// The plot description file against bytes laid out by hand at the offsets
// the format gives, and the reader's refusals of damaged files.
#include "plot/plotfile.h"

#include "tests/plot/mspimage.h"
#include "tests/plot/plotvalue.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace mvx::plot;
using namespace mvx::plot::msp;

// Decodes the two-line image and checks each header and line field against the value placed at its
// offset. PlotValue(r, a, p, n) reads axis a (1 for X, 2 for Y) of point p of line n, all counted
// from 1, so the stored points of both lines are checked as numbers and not only as counts.
TEST(PlotFile, ReadsEveryFieldAtItsOffset)
{
    const PlotFileContents c = DecodePlotFile(twoLineFile().view());
    // complete is false whenever the decoder stops short, and problem then holds the reason, so it
    // is streamed with the failure.
    ASSERT_TRUE(c.complete) << c.problem;
    EXPECT_EQ(c.caption, "Tank temperatures");
    const TPlotRec& r = c.rec;
    ASSERT_EQ(r.LineCount, 2);
    EXPECT_EQ(r.XTitle, "Time");
    EXPECT_EQ(r.YTitle, "Power");
    EXPECT_EQ(r.XMin, 1);
    EXPECT_EQ(r.YMin, -2.5);
    EXPECT_EQ(r.XMax, 1000);
    EXPECT_EQ(r.YMax, 10);
    EXPECT_EQ(r.XGridLines, 1);
    EXPECT_EQ(r.YGridLines, 0);
    EXPECT_EQ(r.XMinorCount, 4);
    EXPECT_EQ(r.YMinorCount, 1);
    EXPECT_EQ(r.XTickCount, 5);
    // A negative tick count comes back as stored: the decoder keeps its sign.
    EXPECT_EQ(r.YTickCount, -8);
    EXPECT_EQ(r.XLog, 1);
    EXPECT_EQ(r.YLog, 0);
    // TRealFmt is {Kind, Digits}, the fields the modify dialog reads as style and digits.
    EXPECT_EQ(r.XFormat, (mvx::TRealFmt{1, 2}));
    EXPECT_EQ(r.YFormat, (mvx::TRealFmt{0, 3}));
    EXPECT_EQ(r.Legend, 1);
    const TPlotLine& q = r.Lines[0];
    EXPECT_EQ(q.PointCount, 3);
    EXPECT_EQ(q.SourceRows, 40);
    EXPECT_EQ(q.LineNo, 1);
    EXPECT_EQ(q.YColumn, 1);
    EXPECT_EQ(q.XName, "TIME");
    EXPECT_EQ(q.YName, "Q");
    EXPECT_EQ(q.XUnits, "h");
    EXPECT_EQ(q.YUnits, "kW");
    EXPECT_EQ(q.FromRow, 1);
    EXPECT_EQ(q.ToRow, 3);
    EXPECT_EQ(q.LineType, 2);
    EXPECT_EQ(q.Symbol, 9);
    EXPECT_EQ(q.Color, 3);
    EXPECT_EQ(q.Smoothing, 1);
    EXPECT_EQ(PlotValue(r, 1, 1, 1), 1);
    EXPECT_EQ(PlotValue(r, 1, 3, 1), 3);
    EXPECT_EQ(PlotValue(r, 2, 1, 1), 0.5);
    EXPECT_EQ(PlotValue(r, 2, 3, 1), 2);
    EXPECT_EQ(r.Lines[1].YName, "T");
    EXPECT_EQ(PlotValue(r, 1, 1, 2), 2);
    EXPECT_EQ(PlotValue(r, 2, 1, 2), 3);
}

// Encoding what was decoded must give back the image exactly, so encoder and decoder agree on
// every offset and neither drops nor adds a byte.
TEST(PlotFile, WritesBackByteForByte)
{
    const Image f = twoLineFile();
    const PlotFileContents c = DecodePlotFile(f.view());
    ASSERT_TRUE(c.complete);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(EncodePlotFile(c.caption, c.rec, out));
    EXPECT_EQ(out, f.b);
}

// The fixed part is 8476 bytes. The caption, a length byte and up to 255 characters, fills offsets
// 0 to 255, and the record follows from 256 with its line slots laid out even when the line count
// is 0. A caption of 300 characters is cut to 255, not refused.
TEST(PlotFile, AnEmptyPlotIs8476BytesAndItsCaptionIsCutTo255)
{
    TPlotRec rec;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(EncodePlotFile(std::string(300, 'c'), rec, out));
    ASSERT_EQ(out.size(), 8476u);
    EXPECT_EQ(out[0], 255);
    // The encoder's byte vector is viewed as chars, the form DecodePlotFile takes.
    const PlotFileContents c = DecodePlotFile({reinterpret_cast<const char*>(out.data()), out.size()});
    EXPECT_TRUE(c.complete);
    EXPECT_EQ(c.rec.LineCount, 0);
    EXPECT_EQ(c.caption, std::string(255, 'c'));
}

TEST(PlotFile, SlotsAboveTheLineCountAreIgnored)
{
    Image f = twoLineFile();
    putLine(f, 648 + 5 * 156, 99, 6, "OLD");
    const PlotFileContents c = DecodePlotFile(f.view());
    ASSERT_TRUE(c.complete);
    EXPECT_EQ(c.rec.LineCount, 2);
    EXPECT_EQ(c.rec.Lines[5].PointCount, 0);
}

// One damage to the two-line image and what the decoder must still give. linesKept is how many
// lines survive, and problem is a part of the message; the empty default matches any message,
// since find of "" returns 0.
struct DamageCase {
    const char* what;
    void (*damage)(Image&);
    std::int32_t linesKept;
    const char* problem = "";   // what the message names, where it matters
};

TEST(PlotFile, KeepsOnlyTheLinesReadWholeFromADamagedFile)
{
    // Offset 256 holds the line count and 8476 the first line's point count. The second line's
    // count is at 8476 + 156 + 36, because a line is a 156-byte header plus 12 bytes per point and
    // the first line has 3 points. A count of 3 keeps the two whole lines and names the third. A
    // title length of 31 and a name length of 21 are each one past what their field holds.
    const std::vector<DamageCase> cases = {
        {"line count 51", [](Image& f) { f.i32(256, 51); }, 2, "line count 51 "},
        {"line count -1", [](Image& f) { f.i32(256, -1); }, 0, "line count -1 "},
        {"line count 3 with two lines", [](Image& f) { f.i32(256, 3); }, 2, "line 3 is damaged or missing"},
        {"no points", [](Image& f) { f.i32(8476, 0); }, 0},
        {"negative points", [](Image& f) { f.i32(8476, -4); }, 0},
        {"points beyond the file", [](Image& f) { f.i32(8476, 0x7FFFFFFF); }, 0},
        {"second line's points beyond the file", [](Image& f) { f.i32(8476 + 156 + 36, 2); }, 1},
        {"a name longer than its field", [](Image& f) { f.u8(8476 + 156 + 36 + 45, 21); }, 1},
        {"points cut short", [](Image& f) { f.b.resize(f.b.size() - 1); }, 1, "line 2 "},
        {"record cut short", [](Image& f) { f.b.resize(8000); }, 0},
        {"a title longer than its field", [](Image& f) { f.u8(256 + 260, 31); }, 0},
    };
    for (const DamageCase& c : cases) {
        Image f = twoLineFile();
        c.damage(f);
        const PlotFileContents r = DecodePlotFile(f.view());
        EXPECT_FALSE(r.complete) << c.what;
        EXPECT_FALSE(r.problem.empty()) << c.what;
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.what << ": " << r.problem;
        // The lines before the damage stay. Each kept line holds exactly PointCount X and Y
        // values, so no line is returned half read.
        EXPECT_EQ(r.rec.LineCount, c.linesKept) << c.what;
        for (int k = 0; k < r.rec.LineCount; ++k) {
            const TPlotLine& l = r.rec.Lines[static_cast<std::size_t>(k)];
            EXPECT_EQ(l.XData.size(), static_cast<std::size_t>(l.PointCount)) << c.what;
            EXPECT_EQ(l.YData.size(), static_cast<std::size_t>(l.PointCount)) << c.what;
        }
        // The file reader, which reads a part at a time, finds the same.
        TempDir dir;
        // Read from disk, the file must still open, being present and under the size limit, and
        // the reader must end on the decoder's message and line count.
        const PlotFileContents fromFile = ReadPlotFile(dir.write("DAMAGED.MSP", std::string(f.view())));
        EXPECT_TRUE(fromFile.opened) << c.what;
        EXPECT_FALSE(fromFile.complete) << c.what;
        EXPECT_EQ(fromFile.problem, r.problem) << c.what;
        EXPECT_EQ(fromFile.rec.LineCount, c.linesKept) << c.what;
    }
}

// The encoder must refuse three records: one with 51 lines, one whose line has fewer Y values than
// its PointCount, and one with a Y name of 21 characters. The same record with a one-character
// name is accepted.
TEST(PlotFile, RefusesToEncodeARecordBeyondItsLimits)
{
    TPlotRec rec;
    std::vector<std::uint8_t> out;
    std::string error;
    rec.LineCount = 51;
    EXPECT_FALSE(EncodePlotFile("c", rec, out, &error));
    rec.LineCount = 1;
    rec.Lines[0].PointCount = 2;
    rec.Lines[0].XData.resize(2);
    rec.Lines[0].YData.resize(1);
    EXPECT_FALSE(EncodePlotFile("c", rec, out, &error));
    rec.Lines[0].YData.resize(2);
    rec.Lines[0].YName = std::string(21, 'n');
    EXPECT_FALSE(EncodePlotFile("c", rec, out, &error));
    rec.Lines[0].YName = "n";
    EXPECT_TRUE(EncodePlotFile("c", rec, out, &error)) << error;
    // One line of two points adds its 156-byte header and 2 · 12 = 24 bytes of points to the fixed
    // 8476.
    EXPECT_EQ(out.size(), 8476u + 156 + 24);
}

TEST(PlotFile, WritesThroughATemporaryFileAndReadsBack)
{
    TempDir dir;
    const PlotFileContents c = DecodePlotFile(twoLineFile().view());
    const std::string path = dir.file("TANK.MSP");
    std::string error;
    ASSERT_TRUE(WritePlotFile(path, c.caption, c.rec, &error)) << error;
    EXPECT_EQ(readAll(path), std::string(twoLineFile().view()));
    // A second write replaces the file just written and must give the same bytes.
    ASSERT_TRUE(WritePlotFile(path, c.caption, c.rec, &error)) << error;
    EXPECT_EQ(readAll(path), std::string(twoLineFile().view()));
    // Nothing but the plot file is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);

    const PlotFileContents back = ReadPlotFile(path);
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.rec.LineCount, 2);
}

TEST(PlotFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    TempDir dir;
    const PlotFileContents c = DecodePlotFile(twoLineFile().view());
    std::string error;
    // A folder that does not exist fails the write and fills error.
    EXPECT_FALSE(WritePlotFile(dir.file("NO/SUCH/FOLDER/X.MSP"), c.caption, c.rec, &error));
    EXPECT_FALSE(error.empty());

    const std::string path = dir.write("OLD.MSP", "old bytes");
    TPlotRec bad = c.rec;
    // The encoder refuses 60 lines, so this write fails, and the existing file must still hold its
    // old bytes.
    bad.LineCount = 60;
    EXPECT_FALSE(WritePlotFile(path, c.caption, bad, &error));
    EXPECT_EQ(readAll(path), "old bytes");
}

TEST(PlotFile, AFileIsReadAsFarAsItsCountsGo)
{
    // Sparse: a plot at the head of a file as large as the layout can
    // describe, and one byte more.
    TempDir dir;
    const Image f = twoLineFile();
    const PlotFileContents small = DecodePlotFile(f.view());
    ASSERT_TRUE(small.complete);
    const std::string path = dir.write("HUGE.MSP", std::string(f.view()));
    // resize_file pads with zero bytes, so zeros follow the two lines up to the limit. The reader
    // stops after the counted lines and does not treat the rest as damage.
    std::filesystem::resize_file(path, MaxPlotFileSize());
    const PlotFileContents atLimit = ReadPlotFile(path);
    EXPECT_TRUE(atLimit.complete) << atLimit.problem;
    ASSERT_EQ(atLimit.rec.LineCount, 2);
    EXPECT_EQ(atLimit.caption, small.caption);
    EXPECT_EQ(atLimit.rec.Lines[1].YData, small.rec.Lines[1].YData);

    // One byte past MaxPlotFileSize the file is not opened at all, and the reader gives this exact
    // message.
    std::filesystem::resize_file(path, MaxPlotFileSize() + 1);
    const PlotFileContents beyond = ReadPlotFile(path);
    EXPECT_FALSE(beyond.opened);
    EXPECT_EQ(beyond.problem, "it is larger than any plot");
}

TEST(PlotFile, AMissingFileIsNotOpened)
{
    TempDir dir;
    const PlotFileContents c = ReadPlotFile(dir.file("NONE.MSP"));
    EXPECT_FALSE(c.opened);
    EXPECT_FALSE(c.problem.empty());
}

} // namespace
