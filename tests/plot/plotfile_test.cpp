// The plot description file against bytes laid out by hand at the offsets
// the format gives, and the reader's refusals of damaged files.
#include "plot/plotfile.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace mvx::plot;

// A file image filled field by field at absolute offsets.
struct Image {
    std::vector<std::uint8_t> b;
    explicit Image(std::size_t size) : b(size, 0) {}
    void u8(std::size_t at, std::uint8_t v) { b.at(at) = v; }
    void i16(std::size_t at, std::int16_t v)
    {
        u8(at, static_cast<std::uint8_t>(v));
        u8(at + 1, static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    }
    void i32(std::size_t at, std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(at + i, static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    void str(std::size_t at, const std::string& s)
    {
        u8(at, static_cast<std::uint8_t>(s.size()));
        std::memcpy(b.data() + at + 1, s.data(), s.size());
    }
    void raw(std::size_t at, std::initializer_list<std::uint8_t> v)
    {
        std::size_t i = at;
        for (std::uint8_t x : v)
            u8(i++, x);
    }
    std::string_view view() const { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
};

// Real10 1.0, 10.0, 1000.0 and -2.5; Real6 1.0, 2.0, 3.0, 0.5.
const std::initializer_list<std::uint8_t> r10one{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
const std::initializer_list<std::uint8_t> r10ten{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x02, 0x40};
const std::initializer_list<std::uint8_t> r10thousand{0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40};
const std::initializer_list<std::uint8_t> r10minus{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0};
constexpr std::array<std::uint8_t, 6> r6one{0x81, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 6> r6two{0x82, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 6> r6three{0x82, 0, 0, 0, 0, 0x40};
constexpr std::array<std::uint8_t, 6> r6half{0x80, 0, 0, 0, 0, 0};

// One 156-byte line record at `at` with `points` points.
void putLine(Image& f, std::size_t at, std::int32_t points, int lineNo, const std::string& yName)
{
    f.i32(at + 0, points);
    f.i32(at + 4, 40);
    f.i32(at + 12, lineNo);
    f.i32(at + 16, 0);
    f.i32(at + 20, lineNo);
    f.str(at + 24, "TIME");
    f.str(at + 45, yName);
    f.str(at + 66, "h");
    f.str(at + 87, "kW");
    f.i32(at + 116, 1);
    f.i32(at + 120, points);
    f.i32(at + 124, 2);
    f.i32(at + 128, 9);
    f.i32(at + 132, 3);
    f.u8(at + 136, 1);
}

// Two lines: "Q" of 3 points and "T" of 1 point.
Image twoLineFile()
{
    const std::size_t size = 8476 + (156 + 12 * 3) + (156 + 12 * 1);
    Image f(size);
    f.str(0, "Tank temperatures");
    f.i32(256, 2);
    f.str(256 + 260, "Time");
    f.str(256 + 291, "Power");
    f.raw(578, r10one);
    f.raw(256 + 332, r10minus);
    f.raw(256 + 342, r10thousand);
    f.raw(256 + 352, r10ten);
    f.u8(256 + 362, 1);
    f.i32(256 + 364, 4);
    f.i32(256 + 368, 1);
    f.i32(256 + 372, 5);
    f.i32(256 + 376, -8);
    f.u8(256 + 380, 1);
    f.u8(256 + 382, 1);
    f.i16(256 + 384, 2);
    f.u8(256 + 386, 0);
    f.i16(256 + 388, 3);
    f.u8(256 + 390, 1);
    // The record image's own line slots, as the system writes them.
    putLine(f, 648, 3, 1, "Q");
    putLine(f, 648 + 156, 1, 2, "T");
    std::size_t at = 8476;
    putLine(f, at, 3, 1, "Q");
    at += 156;
    for (const auto& v : {r6one, r6two, r6three, r6half, r6one, r6two})
        for (std::uint8_t x : v)
            f.u8(at++, x);
    putLine(f, at, 1, 2, "T");
    at += 156;
    for (const auto& v : {r6two, r6three})
        for (std::uint8_t x : v)
            f.u8(at++, x);
    return f;
}

TEST(PlotFile, ReadsEveryFieldAtItsOffset)
{
    const PlotFileContents c = DecodePlotFile(twoLineFile().view());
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
    EXPECT_EQ(r.YTickCount, -8);
    EXPECT_EQ(r.XLog, 1);
    EXPECT_EQ(r.YLog, 0);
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

TEST(PlotFile, WritesBackByteForByte)
{
    const Image f = twoLineFile();
    const PlotFileContents c = DecodePlotFile(f.view());
    ASSERT_TRUE(c.complete);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(EncodePlotFile(c.caption, c.rec, out));
    EXPECT_EQ(out, f.b);
}

TEST(PlotFile, AnEmptyPlotIs8476BytesAndItsCaptionIsCutTo255)
{
    TPlotRec rec;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(EncodePlotFile(std::string(300, 'c'), rec, out));
    ASSERT_EQ(out.size(), 8476u);
    EXPECT_EQ(out[0], 255);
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

struct DamageCase {
    const char* what;
    void (*damage)(Image&);
    std::int32_t linesKept;
};

TEST(PlotFile, KeepsOnlyTheLinesReadWholeFromADamagedFile)
{
    const std::vector<DamageCase> cases = {
        {"line count 51", [](Image& f) { f.i32(256, 51); }, 2},
        {"line count -1", [](Image& f) { f.i32(256, -1); }, 0},
        {"line count 3 with two lines", [](Image& f) { f.i32(256, 3); }, 2},
        {"no points", [](Image& f) { f.i32(8476, 0); }, 0},
        {"negative points", [](Image& f) { f.i32(8476, -4); }, 0},
        {"points beyond the file", [](Image& f) { f.i32(8476, 0x7FFFFFFF); }, 0},
        {"second line's points beyond the file", [](Image& f) { f.i32(8476 + 156 + 36, 2); }, 1},
        {"a name longer than its field", [](Image& f) { f.u8(8476 + 156 + 36 + 45, 21); }, 1},
        {"points cut short", [](Image& f) { f.b.resize(f.b.size() - 1); }, 1},
        {"record cut short", [](Image& f) { f.b.resize(8000); }, 0},
        {"a title longer than its field", [](Image& f) { f.u8(256 + 260, 31); }, 0},
    };
    for (const DamageCase& c : cases) {
        Image f = twoLineFile();
        c.damage(f);
        const PlotFileContents r = DecodePlotFile(f.view());
        EXPECT_FALSE(r.complete) << c.what;
        EXPECT_FALSE(r.problem.empty()) << c.what;
        EXPECT_EQ(r.rec.LineCount, c.linesKept) << c.what;
        for (int k = 0; k < r.rec.LineCount; ++k) {
            const TPlotLine& l = r.rec.Lines[static_cast<std::size_t>(k)];
            EXPECT_EQ(l.XData.size(), static_cast<std::size_t>(l.PointCount)) << c.what;
            EXPECT_EQ(l.YData.size(), static_cast<std::size_t>(l.PointCount)) << c.what;
        }
    }
}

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
    EXPECT_FALSE(WritePlotFile(dir.file("NO/SUCH/FOLDER/X.MSP"), c.caption, c.rec, &error));
    EXPECT_FALSE(error.empty());

    const std::string path = dir.write("OLD.MSP", "old bytes");
    TPlotRec bad = c.rec;
    bad.LineCount = 60;
    EXPECT_FALSE(WritePlotFile(path, c.caption, bad, &error));
    EXPECT_EQ(readAll(path), "old bytes");
}

TEST(PlotFile, AMissingFileIsNotOpened)
{
    TempDir dir;
    const PlotFileContents c = ReadPlotFile(dir.file("NONE.MSP"));
    EXPECT_FALSE(c.opened);
    EXPECT_FALSE(c.problem.empty());
}

} // namespace
