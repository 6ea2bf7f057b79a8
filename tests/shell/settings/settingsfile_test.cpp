/*
 * Tests the binary settings file, first as bytes through EncodeDFT and DecodeDFT, then as a file
 * in a temporary program directory through ReadDFT and WriteDFT. Every message goes through the
 * dialog script, so a test queues the answer and then inspects the texts shown and the beeps. The
 * layout checked uses little-endian 32-bit integers and 256-byte slots, each a length byte with up
 * to 255 characters. It holds the options with reserved bytes up to 20, nine command slots, seven
 * tool-directory slots, a link count at 4116 and five link slots, then ten reserved integers, ten
 * reserved bytes and two padding bytes. SamplePrefix and WithLinkPart build the expected results
 * for files cut short and for odd link counts.
 */
#include <gtest/gtest.h>
#include <functional>
#include <filesystem>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/binary.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "shell/settingsfile.h"
#include "shell/settingsload.h"
#include "tests/support/tempdir.h"

namespace script = mvx::ui::script;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Every field holds a value that is not zero, so a field that is dropped or misplaced shows up.
// ToolDirs[1] fills its slot to the 255-character limit, and only link 2 has a bitmap.
TSettings Sample()
{
    TSettings s;
    s.SetupOptions = {2, 1, 0, 1};
    for (std::size_t i = 0; i < s.ToolCommands.size(); ++i) s.ToolCommands[i] = "command " + std::to_string(i);
    for (std::size_t i = 0; i < s.SetupPaths.ToolDirs.size(); ++i)
        s.SetupPaths.ToolDirs[i] = "C:\\TOOL" + std::to_string(i);
    s.SetupPaths.ToolDirs[1] = std::string(255, 'v');   // a full slot
    for (int k = 1; k <= 5; ++k) s.SetupPaths.LinkApps[k] = "C:\\LINK" + std::to_string(k) + ".EXE";
    s.LinkBitmaps[2] = "C:\\PIC2.BMP";
    for (int i = 0; i < 10; ++i) {
        s.SetupPaths.reservedInts[i] = -1000 * (i + 1);
        s.SetupPaths.reservedBytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    return s;
}

// A failed encoding is reported as a test failure, and empty bytes let the caller go on.
Bytes Encode(const TSettings& s)
{
    auto bytes = EncodeDFT(s);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

// Little-endian: the byte at at + 3 goes in first, so 02 00 00 00 gives 2; b.at throws when the
// four bytes are not all there.
std::int32_t I32At(const Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return static_cast<std::int32_t>(v);
}

// The first byte is the length and that many characters follow, so a slot holding "command 0"
// starts with 9.
std::string SlotAt(const Bytes& b, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(&b.at(at + 1)), b.at(at));
}

void ExpectSame(const TSettings& want, const TSettings& got)
{
    EXPECT_EQ(want.SetupOptions.UnitSystem, got.SetupOptions.UnitSystem);
    EXPECT_EQ(want.SetupOptions.IncludeHeader, got.SetupOptions.IncludeHeader);
    EXPECT_EQ(want.SetupOptions.IncludeSimCard, got.SetupOptions.IncludeSimCard);
    EXPECT_EQ(want.SetupOptions.Use32Bit, got.SetupOptions.Use32Bit);
    EXPECT_EQ(want.ToolCommands, got.ToolCommands);
    EXPECT_EQ(want.SetupPaths.ToolDirs, got.SetupPaths.ToolDirs);
    // The decoded link count is always 5, whatever count the file held, so it is not compared with
    // want.
    EXPECT_EQ(got.SetupPaths.LinkCount, 5);
    EXPECT_EQ(want.SetupPaths.LinkApps, got.SetupPaths.LinkApps);
    EXPECT_EQ(want.SetupPaths.reservedInts, got.SetupPaths.reservedInts);
    EXPECT_EQ(want.SetupPaths.reservedBytes, got.SetupPaths.reservedBytes);
    EXPECT_EQ(want.LinkBitmaps, got.LinkBitmaps);
}

// What a reader that takes whole fields only gets from the first `cut`
// bytes of the sample's file.
TSettings SamplePrefix(std::size_t cut)
{
    const TSettings full = Sample();
    TSettings s;
    // A field is kept only if the cut reaches its end; a cut at 19 keeps the three integers and
    // Use32Bit, whose byte ends at 13, but no command, since the first one ends at 276.
    auto whole = [cut](std::size_t end) { return cut >= end; };
    if (whole(4)) s.SetupOptions.UnitSystem = full.SetupOptions.UnitSystem;
    if (whole(8)) s.SetupOptions.IncludeHeader = full.SetupOptions.IncludeHeader;
    if (whole(12)) s.SetupOptions.IncludeSimCard = full.SetupOptions.IncludeSimCard;
    if (whole(13)) s.SetupOptions.Use32Bit = full.SetupOptions.Use32Bit;
    for (std::size_t i = 0; i < 9; ++i)
        if (whole(20 + 256 * (i + 1))) s.ToolCommands[i] = full.ToolCommands[i];
    for (std::size_t i = 0; i < 7; ++i)
        if (whole(2324 + 256 * (i + 1))) s.SetupPaths.ToolDirs[i] = full.SetupPaths.ToolDirs[i];
    for (int k = 1; k <= 5; ++k)
        if (whole(4120 + 256 * k)) {
            s.SetupPaths.LinkApps[k] = full.SetupPaths.LinkApps[k];
            s.LinkBitmaps[k] = full.LinkBitmaps[k];
        }
    for (std::size_t i = 0; i < 10; ++i)
        if (whole(5400 + 4 * (i + 1))) s.SetupPaths.reservedInts[i] = full.SetupPaths.reservedInts[i];
    for (std::size_t i = 0; i < 10; ++i)
        if (whole(5440 + i + 1)) s.SetupPaths.reservedBytes[i] = full.SetupPaths.reservedBytes[i];
    return s;
}

// The fixed blocks of the sample, then a link part with `count` and
// `entries` entries ("E1", "E2", ...), optionally followed by reserved values.
Bytes WithLinkPart(std::int32_t count, int entries, bool reserved)
{
    Bytes b = Encode(Sample());
    // Everything up to the link count is kept, and the count and entries are then written fresh.
    b.resize(kDftLinkPartOffset);
    mvx::ByteWriter w;
    w.i32(count);
    for (int k = 1; k <= entries; ++k) w.shortStr("E" + std::to_string(k), 255);
    if (reserved) {
        // The reserved values 1 to 10 are not zero, so a read of them can be told from none.
        for (int i = 0; i < 10; ++i) w.i32(i + 1);
        for (int i = 0; i < 10; ++i) w.u8(static_cast<std::uint8_t>(i + 1));
        w.zeros(2);
    }
    b.insert(b.end(), w.data().begin(), w.data().end());
    return b;
}

} // namespace

TEST(SettingsFile, EncodesTheDocumentedLayout)
{
    const Bytes b = Encode(Sample());
    ASSERT_EQ(b.size(), kDftSize);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(I32At(b, 4), 1);
    EXPECT_EQ(I32At(b, 8), 0);
    EXPECT_EQ(b[12], 1);
    // Bytes 13 to 19 between Use32Bit and the first command are written as zero.
    for (std::size_t i = 13; i < 20; ++i) EXPECT_EQ(b[i], 0) << "reserved byte " << i;
    EXPECT_EQ(SlotAt(b, 20), "command 0");
    EXPECT_EQ(SlotAt(b, 20 + 8 * 256), "command 8");
    EXPECT_EQ(SlotAt(b, 2324), "C:\\TOOL0");
    EXPECT_EQ(SlotAt(b, 2324 + 256), std::string(255, 'v'));
    EXPECT_EQ(SlotAt(b, 2324 + 6 * 256), "C:\\TOOL6");
    EXPECT_EQ(I32At(b, 4116), 5);
    EXPECT_EQ(SlotAt(b, 4120), "C:\\LINK1.EXE");
    // The application and its bitmap share one slot, joined by a 0x01 byte.
    EXPECT_EQ(SlotAt(b, 4120 + 256), "C:\\LINK2.EXE\x01" "C:\\PIC2.BMP");
    EXPECT_EQ(SlotAt(b, 4120 + 4 * 256), "C:\\LINK5.EXE");
    EXPECT_EQ(I32At(b, 5400), -1000);
    EXPECT_EQ(I32At(b, 5436), -10000);
    EXPECT_EQ(b[5440], 0xA0);
    EXPECT_EQ(b[5449], 0xA9);
    // Two padding bytes end the file.
    EXPECT_EQ(b[5450], 0);
    EXPECT_EQ(b[5451], 0);
    // Bytes after a text's length are zero.
    EXPECT_EQ(b[20 + 1 + 9], 0);
    EXPECT_EQ(b[4120 + 255], 0);
}

TEST(SettingsFile, RoundTripsByteForByte)
{
    const Bytes first = Encode(Sample());
    const TDftContents read = DecodeDFT(first);
    EXPECT_FALSE(read.damaged);
    ExpectSame(Sample(), read.Settings);
    // Re-encoding what was read gives the same bytes, so decoding changes nothing in the sample.
    EXPECT_EQ(Encode(read.Settings), first);
}

TEST(SettingsFile, CompleteFilesAreNotDamaged)
{
    struct Case {
        const char* name;
        std::size_t size;
    };
    // A file may end before the link part or before the padding and still count as complete.
    const Case cases[] = {
        {"without link part", kDftLinkPartOffset},
        {"without padding", kDftSize - 2},
        {"full", kDftSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = Encode(Sample());
        b.resize(c.size);
        const TDftContents read = DecodeDFT(b);
        EXPECT_FALSE(read.damaged);
        ExpectSame(SamplePrefix(c.size), read.Settings);
    }
}

// A file without a link part reads as empty links and zero reserved values, and is written back at
// full size with the same prefix.
TEST(SettingsFile, FileWithoutLinkPartIsWrittenBackFull)
{
    Bytes b = Encode(Sample());
    b.resize(kDftLinkPartOffset);
    const TDftContents read = DecodeDFT(b);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(read.Settings.SetupPaths.LinkApps[k], "");
        EXPECT_EQ(read.Settings.LinkBitmaps[k], "");
    }
    EXPECT_EQ(read.Settings.SetupPaths.reservedInts, (std::array<std::int32_t, 10>{}));
    const Bytes again = Encode(read.Settings);
    ASSERT_EQ(again.size(), kDftSize);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), again.begin()));
    EXPECT_EQ(I32At(again, 4116), 5);
}

TEST(SettingsFile, FileEndingInsideABlockKeepsTheWholeFieldsBeforeIt)
{
    // Each cut falls inside a field: 10 in IncludeSimCard, 19 in the reserved bytes, 4118 in the
    // link count, 5420 after five reserved integers, 5445 after five reserved bytes.
    const std::size_t cuts[] = {0, 10, 19, 100, 2324 + 300, 4118, 4120 + 300, 5420, 5445};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        Bytes b = Encode(Sample());
        b.resize(cut);
        const TDftContents read = DecodeDFT(b);
        // Unlike the complete sizes above, every such cut counts as damaged.
        EXPECT_TRUE(read.damaged);
        ExpectSame(SamplePrefix(cut), read.Settings);
    }
}

TEST(SettingsFile, LinkCounts)
{
    struct Case {
        const char* name;
        std::int32_t count;
        int entries;
        bool reserved;
        bool damaged;
        int linksRead;
        bool reservedRead;
    };
    // Seven complete entries are damaged, yet links 1 to 5 and the reserved values after the
    // seventh are read. A negative count reads no links, and 0x7fffffff reads the two entries
    // present but no reserved values.
    const Case cases[] = {
        {"two entries", 2, 2, true, false, 2, true},
        {"no entries", 0, 0, true, false, 0, true},
        {"seven entries", 7, 7, true, true, 5, true},
        {"seven declared, file ends after five", 7, 5, false, true, 5, false},
        {"negative count", -1, 2, true, true, 0, false},
        {"huge count", 0x7fffffff, 2, true, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDftContents read = DecodeDFT(WithLinkPart(c.count, c.entries, c.reserved));
        EXPECT_EQ(read.damaged, c.damaged);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(read.Settings.SetupPaths.LinkApps[k], k <= c.linksRead ? "E" + std::to_string(k) : "")
                << "link " << k;
        EXPECT_EQ(read.Settings.SetupPaths.reservedInts[0], c.reservedRead ? 1 : 0);
        EXPECT_EQ(read.Settings.SetupPaths.reservedInts[9], c.reservedRead ? 10 : 0);
        EXPECT_EQ(read.Settings.SetupPaths.reservedBytes[9], c.reservedRead ? 10 : 0);
        EXPECT_EQ(read.Settings.SetupPaths.LinkCount, 5);
        // The fixed blocks before the link part are always whole here.
        EXPECT_EQ(read.Settings.SetupPaths.ToolDirs, Sample().SetupPaths.ToolDirs);
    }
}

TEST(SettingsFile, RefusesALinkEntryThatDoesNotFitItsSlot)
{
    TSettings s = Sample();
    s.SetupPaths.LinkApps[3] = std::string(200, 'a');
    // 200 + 1 + 55 = 256 does not fit the 255 characters a slot holds; the refusal names the link,
    // and one character fewer fits exactly.
    s.LinkBitmaps[3] = std::string(55, 'b');   // 200 + mark + 55 = 256
    std::string refused;
    EXPECT_FALSE(EncodeDFT(s, &refused).has_value());
    EXPECT_EQ(refused, "link 3");
    s.LinkBitmaps[3].pop_back();
    EXPECT_TRUE(EncodeDFT(s).has_value());
}

// ---- the file in the program directory ---------------------------------------

class SettingsFileInProgramDir : public testing::Test {
protected:
    void Write(const Bytes& b) const
    {
        dir.write("MVXSHELL.DFT", std::string(b.begin(), b.end()));
    }
    TempDir dir;
};

TEST_F(SettingsFileInProgramDir, MissingFileAsksForItAndStops)
{
    // One OK answer is queued for the one message expected.
    script::push(script::Answer::message(mvx::ui::mrOk));
    TSettings s;
    EXPECT_FALSE(ReadDFT(dir.path(), s));
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "Please copy the MVXSHELL.DFT file into the " + dir.path() + " directory.");
    EXPECT_EQ(script::shown()[0].msgType, int(mvx::ui::MsgType::Error));
    // The error message also beeps once.
    EXPECT_EQ(script::beeps(), 1);
}

// A settings file that is there but is no file is said to be what it is;
// copying one in would not help.
TEST_F(SettingsFileInProgramDir, ASettingsFileThatIsNoFileIsSaidToBeWhatItIs)
{
    // A symbolic link to /dev/null makes the name resolve to a character device, and mkfifo makes
    // it a FIFO.
    const std::string name = dir.file("MVXSHELL.DFT");
    const struct {
        const char* what;
        std::function<void()> make;
        std::string text;
    } cases[] = {
        {"device", [&] { std::filesystem::create_symlink("/dev/null", name); },
         "File " + name + " is a character device, not a regular file."},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(name.c_str(), 0644), 0); },
         "File " + name + " is a FIFO (named pipe), not a regular file."},
    };
    for (const auto& c : cases) {
        // Restarted for each case, so shown() holds only this case's message.
        script::begin();
        // The name is removed first, because creating a symbolic link or a FIFO over an existing
        // name fails.
        std::filesystem::remove(name);
        c.make();
        script::push(script::Answer::message(mvx::ui::mrOk));
        TSettings s;
        EXPECT_FALSE(ReadDFT(dir.path(), s)) << c.what;
        ASSERT_EQ(script::shown().size(), 1u) << c.what;
        EXPECT_EQ(script::shown()[0].text, c.text);
        std::filesystem::remove(name);
    }
}

TEST_F(SettingsFileInProgramDir, DamagedFileIsReportedOnce)
{
    // Ends inside the link entries and inside the reserved values: still
    // one message.
    Bytes b = WithLinkPart(7, 5, false);
    Write(b);
    script::push(script::Answer::message(mvx::ui::mrOk));
    TSettings s;
    // A damaged file still reads as success, with one message, and keeps every field that was
    // whole, link 5 included.
    EXPECT_TRUE(ReadDFT(dir.path(), s));
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "The settings file " + DFTFileName(dir.path()) +
                                           " is damaged; the settings that could be read are used.");
    EXPECT_EQ(s.SetupPaths.LinkApps[5], "E5");
    EXPECT_EQ(s.SetupPaths.ToolDirs[0], "C:\\TOOL0");
}

TEST_F(SettingsFileInProgramDir, CompleteFileShowsNothing)
{
    Write(Encode(Sample()));
    TSettings s;
    EXPECT_TRUE(ReadDFT(dir.path(), s));
    // A complete file needs no answer queued and shows nothing.
    EXPECT_TRUE(script::shown().empty());
    EXPECT_EQ(s.ToolCommands[2], "command 2");
}

TEST_F(SettingsFileInProgramDir, BitmapIsKeptOnlyWhenItsFileExists)
{
    // A bitmap is kept only if its file exists on disk; otherwise it is cleared while the
    // application stays.
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "bitmap exists" : "bitmap missing");
        const std::string bitmap = dir.file(exists ? "GLYPH.BMP" : "GONE.BMP");
        if (exists) dir.write("GLYPH.BMP", "BM");
        TSettings s = Sample();
        s.SetupPaths.LinkApps[1] = "C:\\APPS\\PROG.EXE";
        s.LinkBitmaps[1] = bitmap;
        Write(Encode(s));
        TSettings read;
        ASSERT_TRUE(ReadDFT(dir.path(), read));
        EXPECT_EQ(read.SetupPaths.LinkApps[1], "C:\\APPS\\PROG.EXE");
        EXPECT_EQ(read.LinkBitmaps[1], exists ? bitmap : "");
        if (exists) {
            // Written back as it was read.
            const Bytes again = Encode(read);
            // A kept bitmap is written back joined to its application by the 0x01 byte, as it was
            // read.
            EXPECT_EQ(SlotAt(again, 4120), "C:\\APPS\\PROG.EXE\x01" + bitmap);
        }
    }
}

TEST_F(SettingsFileInProgramDir, WriteFailureKeepsTheOldFileAndSaysWhy)
{
    const Bytes old = Encode(Sample());
    Write(old);
    TSettings s = Sample();
    // 250 + 1 + 10 = 261 is more than a slot holds, so the encoding fails and the file is not
    // written.
    s.SetupPaths.LinkApps[1] = std::string(250, 'a');
    s.LinkBitmaps[1] = std::string(10, 'b');
    script::push(script::Answer::message(mvx::ui::mrOk));
    EXPECT_FALSE(WriteDFT(dir.path(), s));
    ASSERT_EQ(script::shown().size(), 1u);
    // The message starts with "Could not write", the file name and a colon, and the reason
    // follows.
    EXPECT_EQ(script::shown()[0].text.rfind("Could not write " + DFTFileName(dir.path()) + ": ", 0), 0u)
        << script::shown()[0].text;
    EXPECT_EQ(readAll(dir.file("MVXSHELL.DFT")), std::string(old.begin(), old.end()));
}

TEST_F(SettingsFileInProgramDir, WriteFailureInTheFolder)
{
    // A settings "file" that is a folder with something in it cannot be
    // replaced, not even by root.
    dir.write("MVXSHELL.DFT/keep", "x");
    script::push(script::Answer::message(mvx::ui::mrOk));
    EXPECT_FALSE(WriteDFT(dir.path(), Sample()));
    EXPECT_EQ(script::shown().size(), 1u);
    // The failed write leaves the folder's content as it was.
    EXPECT_EQ(readAll(dir.file("MVXSHELL.DFT/keep")), "x");
}
