// The table file: its layout byte for byte, and the checks of the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/core/binary.h"
#include "shell/lib1.h"
#include "tables/tablefile.h"
#include "tests/support/tempdir.h"

using namespace mvx::tables;

namespace {

// Little-endian 4 bytes, built from the highest byte down: 03 00 00 00 gives 3.
std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return static_cast<std::int32_t>(v);
}

// Little-endian signed 16 bits: FD FF gives -3.
std::int16_t i16At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

// A length byte followed by that many characters.
std::string strAt(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
}

// A 10-byte extended real at the offset, decoded with decodeReal10.
long double realAt(const std::vector<std::uint8_t>& b, std::size_t at)
{
    mvx::Real10Bytes r{};
    std::memcpy(r.data(), &b[at], r.size());
    return mvx::decodeReal10(r);
}

// 3 runs by 2 columns, as a table written by the system looks.
TTable SampleTable()
{
    // Values[0] is slot 0 ahead of runs 1 to 3.
    TTable t = NewTable("C:\\WORK\\PUMP.DCK", 3, {"MASS", "POWER"});
    t.Columns[0].Values = {0, 500, 600, 700};
    // The second column covers both marks as well as a plain value.
    t.Columns[1].Values = {0, 8, BlankMark, EnterValueMark};
    t.Columns[1].Fmt = {1, 2};
    // One name for each of the four slots, slot 0 included, the last left empty.
    t.RunDeckNames = {"C:\\WORK\\PUMP.TMP", "C:\\WORK\\PUMP1.TMP", "C:\\WORK\\PUMP2.TMP", ""};
    return t;
}

} // namespace

TEST(TableFile, ThreeRunsByTwoColumnsLaidOutByteForByte)
{
    const TTable t = SampleTable();
    const std::vector<std::uint8_t> b = EncodeTable(t, {-3, 70000, 321, 130});
    // 276 header bytes, 4 run-name slots of 97, two columns of 60 + 4 × 10, then 2 bytes at 864:
    // 866 in all.
    ASSERT_EQ(b.size(), 866u);
    EXPECT_EQ(TableFileSize(4, 3), 866u);

    // The deck name fills a 256-byte field; the counts start at 256.
    EXPECT_EQ(strAt(b, 0), "C:\\WORK\\PUMP.DCK");
    EXPECT_EQ(i32At(b, 256), 3);   // C: columns + 1
    EXPECT_EQ(i32At(b, 260), 4);   // R: runs + 1
    EXPECT_EQ(i16At(b, 264), -3);
    // 70000 is stored as its low 16 bits.
    EXPECT_EQ(i16At(b, 266), static_cast<std::int16_t>(70000 & 0xFFFF));   // the low 16 bits
    // Bytes 268 to 271 stay zero; the last two geometry values land at 272 and 274.
    EXPECT_EQ(i16At(b, 268), 0);
    EXPECT_EQ(i16At(b, 270), 0);
    EXPECT_EQ(i16At(b, 272), 321);
    EXPECT_EQ(i16At(b, 274), 130);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(strAt(b, 276 + 97 * static_cast<std::size_t>(k)), t.RunDeckNames[static_cast<std::size_t>(k)]);

    // The first column starts after the 4 name slots, at 664; each column takes 100 bytes.
    const std::size_t col1 = 276 + 97 * 4, col2 = col1 + 60 + 40;
    // Each column header holds its number at +0, a zero at +2 and its name at +6.
    for (const auto& [at, no, name] : {std::tuple{col1, 1, "MASS"}, std::tuple{col2, 2, "POWER"}}) {
        EXPECT_EQ(i16At(b, at), no);
        EXPECT_EQ(i16At(b, at + 2), 0);
        EXPECT_EQ(strAt(b, at + 6), name);
    }
    EXPECT_EQ(b[col1 + 44], 2);              // Kind 2, chosen per value
    EXPECT_EQ(i16At(b, col1 + 46), 4);
    // POWER's Fmt {1, 2} shows as 1 at +44 and 2 at +46.
    EXPECT_EQ(b[col2 + 44], 1);
    EXPECT_EQ(i16At(b, col2 + 46), 2);
    // Run r's value sits at +60 + 10 × r: run 1 at +10, run 3 at +30.
    EXPECT_EQ(realAt(b, col1 + 60 + 10), 500);
    EXPECT_EQ(realAt(b, col1 + 60 + 30), 700);
    EXPECT_EQ(realAt(b, col2 + 60 + 20), BlankMark);
    EXPECT_EQ(realAt(b, col2 + 60 + 30), EnterValueMark);
    // 1E99 as a Real10: exponent 0x4147, significand 0xBB...
    EXPECT_EQ(b[col2 + 60 + 29], 0x41);
    // The 2 bytes at the end are zero.
    EXPECT_EQ(i16At(b, 864), 0);
}

TEST(TableFile, ReadsBackWhatItWrote)
{
    const TTable t = SampleTable();
    const std::vector<std::uint8_t> b = EncodeTable(t, {10, 20, 321, 130});
    const auto back = DecodeTable(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->table.DeckName, t.DeckName);
    EXPECT_EQ(back->table.RunDeckNames, t.RunDeckNames);
    ASSERT_EQ(back->table.Columns.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(back->table.Columns[c].Name, t.Columns[c].Name);
        EXPECT_EQ(back->table.Columns[c].Fmt, t.Columns[c].Fmt);
        // Runs 1 to 3 only; slot 0 is not compared.
        for (std::size_t r = 1; r < 4; ++r)
            EXPECT_EQ(back->table.Columns[c].Values[r], t.Columns[c].Values[r]);
    }
    EXPECT_EQ(back->geometry.Width, 321);
    EXPECT_EQ(back->geometry.Height, 130);
    // Encoding the decoded table again gives the same bytes, so nothing encoding writes is lost on
    // reading.
    EXPECT_EQ(EncodeTable(back->table, back->geometry), b);
}

TEST(TableFile, NoColumnsIsATable)
{
    const TTable t = NewTable("D.DCK", 2, {});
    const auto b = EncodeTable(t, {});
    // 2 runs and no columns give R = 3 and C = 1.
    EXPECT_EQ(b.size(), TableFileSize(3, 1));
    const auto back = DecodeTable(b);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->table.Columns.empty());
    EXPECT_EQ(back->table.Runs(), 2);
}

TEST(TableFile, RefusesBadFiles)
{
    const std::vector<std::uint8_t> good = EncodeTable(SampleTable(), {});
    // Puts v in little-endian order at the offset.
    auto withI32 = [&](std::size_t at, std::int32_t v) {
        auto b = good;
        for (int k = 0; k < 4; ++k)
            b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
        return b;
    };
    auto withByte = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    ASSERT_FALSE(good.empty());
    // One byte short and one byte over.
    const std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
    auto longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Checked as a prefix; the empty default matches any message.
        const char* problem = "";  // what the message says, when it matters
    } cases[] = {
        {"no runs", withI32(260, 1), "its number of runs, 0, lies outside 1 to 9999"},
        {"10000 runs", withI32(260, 10001), "its number of runs, 10000, lies outside 1 to 9999"},
        {"negative runs", withI32(260, -5), "its number of runs, -6, lies outside"},
        {"101 columns", withI32(256, 102), "its number of columns, 101, lies outside 0 to 100"},
        {"no column count", withI32(256, 0), "its number of columns, -1, lies outside 0 to 100"},
        {"more runs than the bytes hold", withI32(260, 5)},
        {"one byte short", cut},
        {"one byte over", longer},
        {"a run deck name of 97", withByte(276, 97)},
        {"a column name of 31", withByte(276 + 97 * 4 + 6, 31)},
        {"nothing", {}},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 264)},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(DecodeTable(c.bytes, &problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
        // rfind from position 0 tests whether the message starts with the expected text.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
    }
}

TEST(TableFile, SavesThroughATemporaryFileAndReadsTheFile)
{
    TempDir dir;
    const std::string name = dir.file("pump.tbl");
    ASSERT_TRUE(SaveTableFile(name, SampleTable(), {}));
    const auto back = ReadTableFile(name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->table.Columns[0].Values[2], 600);

    std::string problem;
    // A missing file fails with a problem set.
    EXPECT_FALSE(ReadTableFile(dir.file("missing.tbl"), &problem));
    // A folder that does not exist makes the save fail.
    EXPECT_FALSE(SaveTableFile(dir.file("no/such/folder/t.tbl"), SampleTable(), {}, &problem));

    // A deck name the file cannot hold whole is refused, the old file kept.
    TTable longName = SampleTable();
    // 305 characters, more than the 255 a deck name may have.
    longName.DeckName = "/" + std::string(300, 'd') + ".dck";
    EXPECT_FALSE(SaveTableFile(name, longName, {}, &problem));
    EXPECT_EQ(problem, "the name of its deck is longer than 255 characters");
    // The refused save left the earlier file whole.
    EXPECT_EQ(ReadTableFile(name)->table.DeckName, SampleTable().DeckName);
}

TEST(TableFile, SecondDeckIsTheTableBesideWithTheDecksExtension)
{
    const struct {
        const char *deck, *table, *second;
    } cases[] = {
        {"D:\\X\\PUMP.DCK", "/data/runs/T.TBL", "/data/runs/T.DCK"},
        // A dotted folder keeps the table in its folder.
        {"D:\\X\\PUMP.DCK", "/data/A.B/T.TBL", "/data/A.B/T.DCK"},
        {"D:\\X\\PUMP", "/data/T", "/data/T"},
        {"D:\\X.Y\\PUMP", "/data/T.TBL", "/data/T"},
        {"PUMP.DECKFILE", "T.TBL", "T.DEC"}   // at most four characters,
    };
    // The deck's extension replaces the table's; a deck with none leaves the table without one,
    // and a dot in the deck's folder is not taken as an extension.
    for (const auto& c : cases)
        EXPECT_EQ(SecondDeckName(c.deck, c.table), c.second) << c.deck << " " << c.table;
}
