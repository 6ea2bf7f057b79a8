// Project index files and the help text, without widgets.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shell/lib1.h"
#include "shell/projectindex.h"
#include "tests/support/tempdir.h"

namespace {

// One index line and the project, picture and help names ParseSpecLine should split it into.
struct SpecCase {
    const char* line;
    const char* project;
    const char* picture;
    const char* help;
};

// Prints the line in quotes with tabs written as \t, so a failing case shows where its tabs are.
void PrintTo(const SpecCase& c, std::ostream* os)
{
    *os << '"';
    for (const char* p = c.line; *p; ++p)
        *os << (*p == '\t' ? std::string("\\t") : std::string(1, *p));
    *os << '"';
}

class SpecLineTest : public ::testing::TestWithParam<SpecCase> {};

TEST_P(SpecLineTest, SplitsIntoProjectPictureAndHelp)
{
    const SpecCase& c = GetParam();
    const myObject o = ParseSpecLine(c.line);
    EXPECT_EQ(o.ProjectFile, c.project);
    EXPECT_EQ(o.PictureFile, c.picture);
    EXPECT_EQ(o.HelpFile, c.help);
}

// Commas count as blanks and runs of blanks separate words. The first word is the project and the
// second the picture. The rest, trimmed, is the help file. With "a.dck,,a.bmp" both commas become
// blanks and collapse into one separator.
INSTANTIATE_TEST_SUITE_P(Lines, SpecLineTest,
    ::testing::Values(
        SpecCase{"a.dck,a.bmp,a.txt", "a.dck", "a.bmp", "a.txt"},
        SpecCase{"  a.dck", "a.dck", "", ""},
        SpecCase{"a.dck a.bmp", "a.dck", "a.bmp", ""},
        SpecCase{"a.dck   a.bmp", "a.dck", "a.bmp", ""},
        SpecCase{"a.dck,,a.bmp", "a.dck", "a.bmp", ""},
        // The help file is the whole rest, blanks inside kept.
        SpecCase{"a.dck a.bmp  my help.txt  ", "a.dck", "a.bmp", "my help.txt"},
        SpecCase{"a.dck  ", "a.dck", "", ""},
        SpecCase{"", "", "", ""},
        SpecCase{"   ", "", "", ""},
        // Leading blanks go before commas become blanks, so a leading comma
        // leaves the project empty.
        SpecCase{",a.dck", "", "a.dck", ""},
        SpecCase{"C:\\PROJ\\A.DCK \\PICS\\A.BMP sub\\a.txt", "C:\\PROJ\\A.DCK", "\\PICS\\A.BMP", "sub\\a.txt"},
        // Tabs are not blanks.
        SpecCase{"a.dck\ta.bmp", "a.dck\ta.bmp", "", ""}));

// The index file's lines, the three titles expected from them, and the entries expected after
// them.
struct IndexCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> titles;
    // Display line and project file of each entry.
    std::vector<std::pair<std::string, std::string>> entries;
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexLinesTest : public ::testing::TestWithParam<IndexCase> {};

// The first three lines are titles, missing ones left empty. The lines after them alternate
// between a display line and a spec line that ParseSpecLine splits.
TEST_P(IndexLinesTest, TitlesThenPairs)
{
    const IndexCase& c = GetParam();
    const TProjectIndex index = ParseProjectIndex(c.lines);
    // Title always has three slots, so every case lists three titles.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(index.Title[i], c.titles[static_cast<std::size_t>(i)]) << "title " << i;
    ASSERT_EQ(index.Entries.size(), c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(index.Entries[i].Display, c.entries[i].first) << "entry " << i;
        EXPECT_EQ(index.Entries[i].Files.ProjectFile, c.entries[i].second) << "entry " << i;
    }
}

// An index with no entry lines still yields one empty entry, as Empty, TitlesOnly and ShortTitles
// show. In TwoPairs only the project part of "two.qld x.bmp" is compared.
INSTANTIATE_TEST_SUITE_P(Files, IndexLinesTest,
    ::testing::Values(
        IndexCase{"Empty", {}, {"", "", ""}, {{"", ""}}},
        IndexCase{"TitlesOnly", {"T", "U", "V"}, {"T", "U", "V"}, {{"", ""}}},
        IndexCase{"ShortTitles", {"T"}, {"T", "", ""}, {{"", ""}}},
        IndexCase{"OnePair", {"T", "U", "V", "Pump loop", "pump.dck"}, {"T", "U", "V"}, {{"Pump loop", "pump.dck"}}},
        IndexCase{"TwoPairs", {"T", "U", "V", "One", "one.dck", "Two", "two.qld x.bmp"}, {"T", "U", "V"},
                  {{"One", "one.dck"}, {"Two", "two.qld"}}},
        // A display line without its project line still makes an entry.
        IndexCase{"Unpaired", {"T", "U", "V", "One", "one.dck", "Two"}, {"T", "U", "V"},
                  {{"One", "one.dck"}, {"Two", ""}}},
        IndexCase{"DisplayKeptAsItStands", {"T", "U", "V", "  <b>One</b>  ", "one.dck"}, {"T", "U", "V"},
                  {{"  <b>One</b>  ", "one.dck"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ReadProjectIndex takes CRLF and LF endings alike and cuts each line to 255 characters before
// splitting it. So the 300 x's followed by " pic.bmp" keep only x's and lose the picture.
TEST(ReadProjectIndex, ReadsCrLfAndLfAndCutsLongLines)
{
    TempDir dir;
    const std::string longName(300, 'x');
    dir.write("crlf.idx", "Title\r\nSecond\r\nThird\r\nEntry\r\n" + longName + " pic.bmp\r\n");
    dir.write("lf.idx", "Title\nSecond\nThird\nEntry\nbody.dck pic.bmp\n");

    const auto crlf = ReadProjectIndex(dir.file("crlf.idx"));
    ASSERT_TRUE(crlf.has_value());
    EXPECT_EQ(crlf->Title[0], "Title");
    EXPECT_EQ(crlf->Title[2], "Third");
    ASSERT_EQ(crlf->Entries.size(), 1u);
    // Cut at 255 before it is split: the picture name is gone.
    EXPECT_EQ(crlf->Entries[0].Files.ProjectFile, std::string(255, 'x'));
    EXPECT_EQ(crlf->Entries[0].Files.PictureFile, "");

    const auto lf = ReadProjectIndex(dir.file("lf.idx"));
    ASSERT_TRUE(lf.has_value());
    ASSERT_EQ(lf->Entries.size(), 1u);
    EXPECT_EQ(lf->Entries[0].Display, "Entry");
    EXPECT_EQ(lf->Entries[0].Files.PictureFile, "pic.bmp");
}

TEST(ReadProjectIndex, DamagedFilesReadWithoutFault)
{
    TempDir dir;
    // Binary bytes, NULs and a lone CR: read as text, nothing overruns.
    const char raw[] = "\x00\xff\r\x01\n\n\x80\x81,\x00,\n";
    // The size taken from the array keeps the embedded NULs and drops only the literal's
    // terminating one; built from a plain char pointer the string would stop at the first NUL.
    std::string junk(raw, sizeof raw - 1);
    // Because 37 is odd, i * 37 cast to char runs through every byte value in each 256 steps, so
    // 2000 steps give each byte several times.
    for (int i = 0; i < 2000; ++i)
        junk.push_back(static_cast<char>(i * 37));
    dir.write("junk.idx", junk);
    const auto index = ReadProjectIndex(dir.file("junk.idx"));
    ASSERT_TRUE(index.has_value());
    EXPECT_FALSE(index->Entries.empty());
    for (const TIndexEntry& e : index->Entries) {
        EXPECT_LE(e.Display.size(), 255u);
        EXPECT_LE(e.Files.ProjectFile.size(), 255u);
        EXPECT_LE(e.Files.HelpFile.size(), 255u);
    }
    // An empty file is read as an index with one empty entry, not as a failure.
    dir.write("empty.idx", "");
    const auto empty = ReadProjectIndex(dir.file("empty.idx"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->Entries.size(), 1u);
}

// A missing file, a directory and an empty name each give an empty optional rather than an empty
// index.
TEST(ReadProjectIndex, UnreadableGivesNothing)
{
    TempDir dir;
    dir.mkdir("folder.idx");
    EXPECT_FALSE(ReadProjectIndex(dir.file("missing.idx")).has_value());
    EXPECT_FALSE(ReadProjectIndex(dir.file("folder.idx")).has_value());
    EXPECT_FALSE(ReadProjectIndex("").has_value());
}

// The index path, a name found in it, and the path expected to be opened.
struct NameCase {
    const char* index;
    const char* name;
    const char* opened;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << c.name << "\" in \"" << c.index << '"';
}

class IndexNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IndexNameTest, TakenInTheIndexFolderUnlessAnchored)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(IndexRelativeName(c.index, c.name), c.opened);
}

// A relative name goes after the index's folder, joined with "/", and both keep their own
// backslashes. A name with a drive or a leading backslash or slash is kept as it stands. An index
// with no folder leaves the name unchanged, and an empty name stays empty.
INSTANTIATE_TEST_SUITE_P(Names, IndexNameTest,
    ::testing::Values(
        NameCase{"C:\\PROJ\\SET.IDX", "a.dck", "C:\\PROJ/a.dck"},
        NameCase{"C:\\PROJ\\SET.IDX", "sub\\a.dck", "C:\\PROJ/sub\\a.dck"},
        NameCase{"/data/Proj/set.idx", "a.dck", "/data/Proj/a.dck"},
        NameCase{"C:\\PROJ\\SET.IDX", "D:\\OTHER\\a.dck", "D:\\OTHER\\a.dck"},
        NameCase{"C:\\PROJ\\SET.IDX", "\\OTHER\\a.dck", "\\OTHER\\a.dck"},
        NameCase{"C:\\PROJ\\SET.IDX", "/other/a.dck", "/other/a.dck"},
        NameCase{"/set.idx", "a.dck", "/a.dck"},
        // An index found in the current directory leaves names to it.
        NameCase{"SET.IDX", "a.dck", "a.dck"},
        NameCase{"C:\\PROJ\\SET.IDX", "", ""}));

// The folders are mixed case, the index path is upper-cased, and the names use other cases and a
// backslash. FileExist finding them shows that IndexRelativeName's result is matched without
// regard to case and with backslashes taken as separators.
TEST(IndexRelativeName, FindsFilesBesideAnIndexInAMixedCaseFolder)
{
    TempDir dir;
    dir.write("Projects/Set One/Pump.Dck", "* deck\r\n");
    dir.write("Projects/Set One/pics/pump.BMP", "BM");
    const std::string index = UpperStr(dir.file("Projects/Set One/index.idx"));
    EXPECT_TRUE(FileExist(IndexRelativeName(index, "PUMP.DCK")));
    EXPECT_TRUE(FileExist(IndexRelativeName(index, "pics\\pump.bmp")));
    EXPECT_FALSE(FileExist(IndexRelativeName(index, "other.dck")));
}

// Lines of a help file and the text ReflowHelpLines should join them into.
struct ReflowCase {
    const char* name;
    std::vector<std::string> lines;
    std::string text;
};

void PrintTo(const ReflowCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReflowTest : public ::testing::TestWithParam<ReflowCase> {};

TEST_P(ReflowTest, LinesRunOnIntoParagraphs)
{
    EXPECT_EQ(ReflowHelpLines(GetParam().lines), GetParam().text);
}

// Each line gains one blank, two after a full stop, and none if it already ends in one. An empty
// line adds "\r\n\r\n". A line starting with a blank is put on a new line by a leading "\r\n". In
// the first case "  indented" therefore follows the empty line's pair with a third CRLF.
INSTANTIATE_TEST_SUITE_P(Texts, ReflowTest,
    ::testing::Values(
        ReflowCase{"SentenceWordBreakIndent", {"A sentence.", "second", "", "  indented"},
                   "A sentence.  second \r\n\r\n\r\n  indented "},
        ReflowCase{"RunOn", {"one", "two", "three"}, "one two three "},
        ReflowCase{"TrailingBlankKept", {"one ", "two"}, "one two "},
        ReflowCase{"FullStop", {"End.", "Next."}, "End.  Next.  "},
        ReflowCase{"ParagraphBreak", {"a", "", "b"}, "a \r\n\r\nb "},
        ReflowCase{"TwoEmptyLines", {"a", "", "", "b"}, "a \r\n\r\n\r\n\r\nb "},
        ReflowCase{"IndentStartsLine", {"list:", " - one", " - two"}, "list: \r\n - one \r\n - two "},
        ReflowCase{"Nothing", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// AppendHelpLine keeps the text at most HelpBufferSize - 1 characters. From HelpBufferSize - 3,
// only "ab" of "abcdef" fits, and later lines add nothing.
TEST(AppendHelpLine, NothingGoesPastTheBuffer)
{
    // Room for two characters and the NUL.
    std::string text(HelpBufferSize - 3, 'x');
    AppendHelpLine(text, "abcdef");
    EXPECT_EQ(text.size(), HelpBufferSize - 1);
    EXPECT_EQ(text.substr(text.size() - 2), "ab");
    AppendHelpLine(text, "");
    AppendHelpLine(text, " more");
    EXPECT_EQ(text.size(), HelpBufferSize - 1);

    // A paragraph break is cut like any other text.
    std::string near(HelpBufferSize - 2, 'y');
    // From HelpBufferSize - 2 there is room for one character, so the empty line's break is cut to
    // its first "\r".
    AppendHelpLine(near, "");
    EXPECT_EQ(near.size(), HelpBufferSize - 1);
    EXPECT_EQ(near.back(), '\r');
}

// Each test gets its own TempDir for its files.
class HelpFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

// The file is exactly HelpBufferSize bytes: 600 lines of 99 letters and an LF. It loads, while one
// byte more is refused.
TEST_F(HelpFileTest, ExactlyTheLimitLoadsOneMoreIsRefused)
{
    // Lines of 99 letters: 100 bytes each with LF.
    std::string text;
    while (text.size() < HelpBufferSize)
        text += std::string(99, 'a') + "\n";
    ASSERT_EQ(text.size(), HelpBufferSize);
    dir.write("exact.txt", text);
    dir.write("over.txt", text + "b");

    const THelpLoad exact = LoadHelpFile(dir.file("exact.txt"));
    ASSERT_EQ(exact.kind, THelpLoad::Text);
    // Each line gains a blank: 600 lines of 100 characters.
    EXPECT_EQ(exact.text.size(), HelpBufferSize - 1);
    EXPECT_EQ(exact.text.substr(0, 101), std::string(99, 'a') + " a");

    const THelpLoad over = LoadHelpFile(dir.file("over.txt"));
    EXPECT_EQ(over.kind, THelpLoad::TooLarge);
    // A refused file reports its full byte count.
    EXPECT_EQ(over.size, HelpBufferSize + 1);
}

// LoadHelpFile sorts a file into WinHelp, Text or Unreadable.
TEST_F(HelpFileTest, KindsOfFile)
{
    dir.write("win.hlp", std::string("?_\x03\x00", 4) + std::string(70000, '\0'));
    dir.write("q.txt", "?");
    dir.write("long.txt", std::string(300, 'z') + "\r\nnext\r\n");
    dir.mkdir("folder.txt");

    // win.hlp is 70004 bytes, over the limit, yet it comes back as WinHelp, so the kind is decided
    // before the size is checked.
    EXPECT_EQ(LoadHelpFile(dir.file("win.hlp")).kind, THelpLoad::WinHelp);
    const THelpLoad q = LoadHelpFile(dir.file("q.txt"));
    EXPECT_EQ(q.kind, THelpLoad::Text);
    EXPECT_EQ(q.text, "? ");
    // Lines are cut at 255 before they are joined.
    const THelpLoad lng = LoadHelpFile(UpperStr(dir.file("long.txt")));
    ASSERT_EQ(lng.kind, THelpLoad::Text);
    EXPECT_EQ(lng.text, std::string(255, 'z') + " next ");
    // A missing file, a directory and an empty name each come back Unreadable.
    EXPECT_EQ(LoadHelpFile(dir.file("missing.txt")).kind, THelpLoad::Unreadable);
    EXPECT_EQ(LoadHelpFile(dir.file("folder.txt")).kind, THelpLoad::Unreadable);
    EXPECT_EQ(LoadHelpFile("").kind, THelpLoad::Unreadable);
}

} // namespace
