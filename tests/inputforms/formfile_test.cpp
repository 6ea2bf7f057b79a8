/*
 * Unit tests for the form-file parsing layer, each calling one free function on a literal line or
 * byte string and pinning its result. RecognizeLine picks a line kind, and ApplyCommand changes a
 * TFormStyle for that kind. The Parse* functions turn one element line into an optional record.
 * EncodeLine, DecodeLine, JoinFormLines and SplitFormLines carry lines to and from file bytes, and
 * the list-file and rooted-name helpers cover the data that list elements read.
 */
#include "inputforms/formfile.h"

#include <gtest/gtest.h>

#include "platform/core/filenames.h"
#include "tests/support/tempdir.h"

using namespace mvx::forms;

namespace {

// RecognizeLine tests in a fixed order, and these cases pin it. Only lines that start with "*|"
// are form lines. A check-box or radio head anywhere on the line beats a group head. A "<" line
// whose label starts with a command word is taken as that command. Any other "*|" line falls
// through to NumberElement.
TEST(FormFile, RecognitionOrder)
{
    struct Case {
        const char* line;
        TLineKind kind;
    };
    const Case cases[] = {
        {"RATE = 2.5", TLineKind::Deck},
        {"*", TLineKind::Deck},
        {"* comment *|[ not a group", TLineKind::Deck},
        {"|*|[A", TLineKind::Deck},
        {"*|{Items", TLineKind::CheckGroupOpen},
        {"*|(Choice", TLineKind::RadioGroupOpen},
        {"*|[A|Caption", TLineKind::GroupOpen},
        // "contains": a check-box head found before a group head on one line
        {"*|[A *|{B", TLineKind::CheckGroupOpen},
        {"*|(A *|[B", TLineKind::RadioGroupOpen},
        {"*|]", TLineKind::GroupClose},
        {"*|<font1 Arial 12", TLineKind::FontCmd},
        {"*|<TAB2 3cm", TLineKind::TabCmd},
        {"*|<ALIGN1 center", TLineKind::AlignCmd},
        {"*|<SIZE2 12", TLineKind::SizeCmd},
        {"*|<STYLE1 bold", TLineKind::StyleCmd},
        {"*|<COLOR3 red", TLineKind::ColorCmd},
        // a list element labelled "Size of pump" is taken for a size command
        {"*|<Size of pump|pumps.dat|1|2|0", TLineKind::SizeCmd},
        {"*|<APPLINK2 pic.bmp arg", TLineKind::AppLinkPicture},
        {"*|<applink pic.bmp", TLineKind::AppLinkPicture},
        {"*|<PICTURE> pic.bmp", TLineKind::Picture},
        {"*|*Heading", TLineKind::TextLine},
        {"*|*<BEFORE> text line first", TLineKind::TextLine},
        {"*|<BACKGROUND> silver", TLineKind::PageCmd},
        {"*|<before> prog.exe", TLineKind::PageCmd},
        {"*|<AFTER> prog.exe", TLineKind::PageCmd},
        {"*|?Output file|3", TLineKind::FileElement},
        {"*|<Month|m.dat|1|2|0", TLineKind::ListElement},
        {"*|Rate|1/h|1/h|0|1|0|10|0", TLineKind::NumberElement},
        {"*|", TLineKind::NumberElement},
        {"*|}", TLineKind::NumberElement},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecognizeLine(c.line), c.kind) << c.line;
}

TEST(FormFile, HiddenPrefixIsRemovedOnce)
{
    // Only one leading "*|#" goes, so a doubled prefix leaves one behind, and the return value
    // says whether anything was removed.
    std::string line = "*|#*|#*|[A";
    EXPECT_TRUE(StripHiddenPrefix(line));
    EXPECT_EQ(line, "*|#*|[A");
    std::string plain = "*|[A";
    EXPECT_FALSE(StripHiddenPrefix(plain));
}

TEST(FormFile, TabCommands)
{
    struct Case {
        const char* line;
        std::size_t tab;
        int value;
    };
    // The expected values pin the unit handling: 1in gives 96, 2.5CM gives 94, a bare number or px
    // stays as written, def gives -1, a negative gives 0, and halves go to the even neighbour (0.5
    // to 0, 1.5 to 2).
    const Case cases[] = {
        {"*|<TAB2 2.5CM", 2, 94}, {"*|<TAB1 1in", 1, 96},  {"*|<TAB3 40", 3, 40},
        {"*|<TAB2 def", 2, -1},   {"*|<TAB0 -5", 0, 0},    {"*|<TAB1 0.5", 1, 0},
        {"*|<TAB1 1.5", 1, 2},    {"*|<TAB2    12 px", 2, 12},
    };
    for (const Case& c : cases) {
        // A fresh style for each case keeps one case's tab from showing in the next.
        TFormStyle style;
        ASSERT_EQ(ApplyCommand(TLineKind::TabCmd, c.line, style), TCommandResult::Ok) << c.line;
        EXPECT_EQ(style.Tabs[c.tab], c.value) << c.line;
    }
}

TEST(FormFile, FontStyleColorAlignCommands)
{
    TFormStyle s;
    // Command numbers are one-based, so FONT2 writes Fonts[1], and the font name is stored in
    // upper case.
    EXPECT_EQ(ApplyCommand(TLineKind::FontCmd, "*|<FONT2 Times New Roman 12", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[1].Name, "TIMES NEW ROMAN");
    EXPECT_EQ(s.Fonts[1].Size, 12);
    // a digit right after a letter, no size: nothing changes
    EXPECT_EQ(ApplyCommand(TLineKind::FontCmd, "*|<FONT2 Arial2", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[1].Name, "TIMES NEW ROMAN");
    // With no size given, the font keeps size 10, the size it held before the command.
    EXPECT_EQ(ApplyCommand(TLineKind::FontCmd, "*|<FONT3 Courier New", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[2].Name, "COURIER NEW");
    EXPECT_EQ(s.Fonts[2].Size, 10);

    EXPECT_EQ(ApplyCommand(TLineKind::StyleCmd, "*|<STYLE2 bold italic", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[1].Style, fsBold | fsItalic);
    // The word none clears every style bit, even after bold on the same line.
    EXPECT_EQ(ApplyCommand(TLineKind::StyleCmd, "*|<STYLE2 bold none", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[1].Style, 0);

    // Colour names not in the exact list still resolve here: lightblue gives {0, 0, 255} and
    // greenyellow gives {0, 128, 0}. An unknown name gets its own result, UnknownColor, not
    // InputError.
    EXPECT_EQ(ApplyCommand(TLineKind::ColorCmd, "*|<COLOR1 lightblue", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[0].Color, (TRgb{0, 0, 255}));
    EXPECT_EQ(ApplyCommand(TLineKind::ColorCmd, "*|<COLOR1 greenyellow", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[0].Color, (TRgb{0, 128, 0}));
    EXPECT_EQ(ApplyCommand(TLineKind::ColorCmd, "*|<COLOR1 mauve", s), TCommandResult::UnknownColor);

    EXPECT_EQ(ApplyCommand(TLineKind::AlignCmd, "*|<ALIGN1 right", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[0].Align, alRight);
    // An unknown alignment word still returns Ok and leaves the earlier alignment in place.
    EXPECT_EQ(ApplyCommand(TLineKind::AlignCmd, "*|<ALIGN1 somewhere", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[0].Align, alRight);
    // A trailing space after the size is accepted.
    EXPECT_EQ(ApplyCommand(TLineKind::SizeCmd, "*|<SIZE3 14 ", s), TCommandResult::Ok);
    EXPECT_EQ(s.Fonts[2].Size, 14);
}

TEST(FormFile, CommandErrors)
{
    struct Case {
        TLineKind kind;
        const char* line;
    };
    // These include out-of-range indexes (TAB5, SIZE4, FONT0, COLOR7), commands with no index,
    // non-numbers, zero or negative sizes, and values too large.
    const Case cases[] = {
        {TLineKind::TabCmd, "*|<TAB5 10"},          {TLineKind::TabCmd, "*|<TAB1 abc"},
        {TLineKind::TabCmd, "*|<TAB1 99999999999"}, {TLineKind::SizeCmd, "*|<SIZE4 10"},
        {TLineKind::SizeCmd, "*|<SIZE1 big"},       {TLineKind::SizeCmd, "*|<SIZE1 0"},
        {TLineKind::SizeCmd, "*|<SIZE1 -3"},        {TLineKind::FontCmd, "*|<FONT0 Arial 10"},
        {TLineKind::FontCmd, "*|<FONT1 Arial 1x"},  {TLineKind::FontCmd, "*|<FONT1 Arial 0"},
        {TLineKind::StyleCmd, "*|<STYLE bold"},     {TLineKind::ColorCmd, "*|<COLOR7 red"},
        {TLineKind::AlignCmd, "*|<ALIGN left"},
        // Beyond what the layout's arithmetic holds.
        {TLineKind::TabCmd, "*|<TAB0 2147483647"},  {TLineKind::TabCmd, "*|<TAB2 -40000"},
        {TLineKind::TabCmd, "*|<TAB1 400in"},       {TLineKind::SizeCmd, "*|<SIZE1 2000000000"},
        {TLineKind::FontCmd, "*|<FONT1 Arial 99999"},
    };
    for (const Case& c : cases) {
        TFormStyle s;
        EXPECT_EQ(ApplyCommand(c.kind, c.line, s), TCommandResult::InputError) << c.line;
        // Each failing command leaves the style equal to a default one, so an error never
        // half-applies a command.
        EXPECT_EQ(s, TFormStyle{}) << c.line;
    }
}

TEST(FormFile, PageCommands)
{
    // The colour name matches in any case. An unknown name leaves Color empty instead of failing
    // the command.
    TPageCommand bg = ParsePageCommand("*|<BACKGROUND> Silver");
    EXPECT_EQ(bg.Which, TPageCommand::Background);
    EXPECT_EQ(bg.Color, (TRgb{192, 192, 192}));
    EXPECT_FALSE(ParsePageCommand("*|<BACKGROUND> mauve").Color);
    TPageCommand before = ParsePageCommand("*|<before>  prep.exe a b ");
    EXPECT_EQ(before.Which, TPageCommand::Before);
    // The case the form gave stays: the command names a program.
    EXPECT_EQ(before.Command, "prep.exe a b");
}

TEST(FormFile, NumberLineFields)
{
    // Fields in order: label, two units, add, multiplier, minimum, maximum, help number, link
    // number and link argument.
    const auto n = ParseNumberLine("*|Temperature|C|F|32|1.8|-50|150.00|7|2|report.txt");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Label, "Temperature");
    EXPECT_EQ(n->Unit1, "C");
    EXPECT_EQ(n->Unit2, "F");
    EXPECT_EQ(n->Add, 32);
    EXPECT_EQ(n->Mult, 1.8L);
    EXPECT_EQ(n->Min, -50);
    EXPECT_EQ(n->Max, 150);
    // Fmt is taken from how the maximum is written: 150.00 gives {1, 2}, 1E3 gives {0, 4} and 10
    // gives {1, 0}.
    EXPECT_EQ(n->Fmt, (mvx::TRealFmt{1, 2}));
    EXPECT_EQ(n->HelpNo, 7);
    EXPECT_EQ(n->Link.LinkNo, 2);
    EXPECT_EQ(n->Link.Argument, "report.txt");

    EXPECT_EQ(ParseNumberLine("*|A|||0|1|0|1E3|")->Fmt, (mvx::TRealFmt{0, 4}));
    EXPECT_EQ(ParseNumberLine("*|A|||0|1|0|10|")->Fmt, (mvx::TRealFmt{1, 0}));
    EXPECT_EQ(ParseNumberLine("*|A|||0|1|0|10|")->HelpNo, 0);
    // An empty link number reads as 0 even when an argument follows it.
    EXPECT_EQ(ParseNumberLine("*|A|||0|1|0|10||x")->Link.LinkNo, 0);

    const char* broken[] = {
        "*|A|||0|1|0|10",       // no bar after max
        "*|A|||x|1|0|10|",      // add not a real
        "*|A|||0|1|0|10|1.5",   // help not an integer
        "*|A|||0|0|0|10|",      // multiplier 0
        "*|A|||0|1|20|10|",     // minimum above maximum
        "*|Just a comment",
    };
    for (const char* line : broken)
        EXPECT_FALSE(ParseNumberLine(line)) << line;
}

TEST(FormFile, ListAndFileAndTextLines)
{
    // Fields: label, list file, shown column, value column, help number, then link number and
    // argument. The backslash file name is kept as written.
    const auto l = ParseListLine("*|<Month|\\MVXWIN\\Month1.dat|1|2|0|1|x");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->ListFile, "\\MVXWIN\\Month1.dat");
    EXPECT_EQ(l->ShowCol, 1);
    EXPECT_EQ(l->ValueCol, 2);
    EXPECT_EQ(l->Link.LinkNo, 1);
    EXPECT_FALSE(ParseListLine("*|<Month|m.dat|1|2|"));   // help required
    EXPECT_FALSE(ParseListLine("*|<Month|m.dat|one|2|0"));
    EXPECT_FALSE(ParseListLine("*|<Month|m.dat|1|0|0"));  // value column below 1

    // The bar before the help number is required, but the help number may be empty, which reads as
    // 0.
    EXPECT_EQ(ParseFileLine("*|?Output|")->HelpNo, 0);
    EXPECT_EQ(ParseFileLine("*|?Output|12")->HelpNo, 12);
    EXPECT_FALSE(ParseFileLine("*|?Output"));

    // The field text stops at the next bar, while widthText keeps everything after the label's
    // bar, help number included.
    const auto t = ParseTextLine("*|*Title|abc|7");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Label, "Title");
    EXPECT_TRUE(t->hasField);
    EXPECT_EQ(t->fieldText, "abc");
    EXPECT_EQ(t->widthText, "abc|7");
    EXPECT_EQ(t->HelpNo, 7);
    EXPECT_FALSE(ParseTextLine("*|*Heading only")->hasField);
}

TEST(FormFile, DeckLines)
{
    // The name keeps the space before '=' while the value is trimmed. Long names are accepted, and
    // a line with no '=' gives nothing.
    const auto nv = ParseNameValue("RATE = 2.5 ");
    ASSERT_TRUE(nv);
    EXPECT_EQ(nv->first, "RATE ");
    EXPECT_EQ(nv->second, "2.5");
    EXPECT_EQ(ParseNameValue("AVERYLONGNAME=1")->first, "AVERYLONGNAME");
    EXPECT_FALSE(ParseNameValue("UNIT 1 TYPE 1"));

    // The first word is kept as written as VarName, and the unit number must be an integer.
    const auto a = ParseAssignLine("assign out.txt 12");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->VarName, "assign");
    EXPECT_EQ(a->FileName, "out.txt");
    EXPECT_EQ(a->UnitNo, 12);
    EXPECT_FALSE(ParseAssignLine("ASSIGN out.txt"));
    EXPECT_FALSE(ParseAssignLine("ASSIGN out.txt x"));
}

TEST(FormFile, PictureLines)
{
    // The text and one alignment word are trimmed. With no alignment word, or with an extra word
    // after it, the alignment is centre.
    TPictureLine p = ParsePictureLine("*|<PICTURE>  flow.bmp  left ", false);
    EXPECT_EQ(p.Text, "flow.bmp");
    EXPECT_EQ(p.Align, paLeft);
    EXPECT_EQ(ParsePictureLine("*|<PICTURE> flow.bmp", false).Align, paCenter);
    EXPECT_EQ(ParsePictureLine("*|<PICTURE> flow.bmp right now", false).Align, paCenter);

    p = ParsePictureLine("*|<PICTURE> \"A quoted text\" right", false);
    EXPECT_TRUE(p.quoted);
    EXPECT_EQ(p.Text, "A quoted text");
    EXPECT_EQ(p.Align, paRight);
    EXPECT_TRUE(ParsePictureLine("*|<PICTURE> \"no end", false).missingQuote);

    // APPLINK's digit is the link number, and a non-digit gives 1. An unquoted argument is
    // upper-cased, and the alignment word may come before or after the argument.
    p = ParsePictureLine("*|<APPLINK3 pump.bmp right manual.txt chapter two", true);
    EXPECT_EQ(p.LinkNo, 3);
    EXPECT_EQ(p.Text, "pump.bmp");
    EXPECT_EQ(p.Align, paRight);
    EXPECT_EQ(p.Argument, "MANUAL.TXT CHAPTER TWO");
    p = ParsePictureLine("*|<APPLINKx pump.bmp manual.txt left", true);
    EXPECT_EQ(p.LinkNo, 1);
    EXPECT_EQ(p.Argument, "MANUAL.TXT");
    EXPECT_EQ(p.Align, paLeft);
    // After a quoted text the argument keeps its case; keywords match in any case.
    p = ParsePictureLine("*|<APPLINK2 \"Manual\" Right Pump_Manual.txt chapter two", true);
    EXPECT_EQ(p.Text, "Manual");
    EXPECT_EQ(p.Align, paRight);
    EXPECT_EQ(p.Argument, "Pump_Manual.txt CHAPTER TWO");
    p = ParsePictureLine("*|<APPLINK2 \"Manual\" Guide.htm left", true);
    EXPECT_EQ(p.Argument, "Guide.htm");
    EXPECT_EQ(p.Align, paLeft);
}

TEST(FormFile, ItemLines)
{
    // A leading underscore marks a group shown when the item is off, and a trailing empty field
    // adds no group. At most ten group names are taken, and a 61-character name is refused.
    const auto item = ParseItemLine("*|Show both|A|_B|");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Caption, "Show both");
    EXPECT_EQ(item->GroupNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(item->ShowWhenOn, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ParseItemLine("*|Ten|1|2|3|4|5|6|7|8|9|10"));
    EXPECT_FALSE(ParseItemLine("*|Eleven|1|2|3|4|5|6|7|8|9|10|11"));
    EXPECT_FALSE(ParseItemLine("*|Long|" + std::string(61, 'N')));
    EXPECT_EQ(ParseGroupHead("*|[Pumps|Pump data").Name, "Pumps");
    EXPECT_EQ(ParseGroupHead("*|[Pumps|Pump data").Caption, "Pump data");
}

TEST(FormFile, EncodedName)
{
    // The test is case-insensitive and looks only at the last path part. It counts ".QLX" anywhere
    // in that part, so .QLX.BAK, .qlx.QLD and .QLXX all match, but a .QLX directory or QLX without
    // a dot does not.
    EXPECT_TRUE(IsEncodedFormName("/a/FORM.QLX"));
    EXPECT_TRUE(IsEncodedFormName("form.qlx"));
    EXPECT_TRUE(IsEncodedFormName("C:\\DIR.QLD\\FORM.QlX"));
    EXPECT_TRUE(IsEncodedFormName("/a/FORM.QLX.BAK"));
    EXPECT_TRUE(IsEncodedFormName("/a/FORM1.qlx.QLD"));
    EXPECT_TRUE(IsEncodedFormName("/a/FORM.QLXX"));
    EXPECT_FALSE(IsEncodedFormName("/a.QLX/FORM.QLD"));
    EXPECT_FALSE(IsEncodedFormName("C:\\A.QLX\\FORM.QLD"));
    EXPECT_FALSE(IsEncodedFormName("/a/FORMQLX"));
    EXPECT_FALSE(IsEncodedFormName("QLX"));
}

TEST(FormFile, EncodingRoundTripOnBytes)
{
    std::string every;
    // Bytes 0 to 254 are used, since the resize drops byte 255. Encoding keeps the length and
    // decoding undoes it.
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    every.resize(255);
    EXPECT_EQ(DecodeLine(EncodeLine(every)), every);
    EXPECT_EQ(EncodeLine(every).size(), every.size());
    EXPECT_NE(EncodeLine("*QELDAR"), "*QELDAR");

    // Lines whose encoding holds 10, 13 and 26 survive a write and a read.
    std::vector<std::string> lines;
    for (const unsigned char wanted : {10, 13, 26}) {
        std::string line = "*|*abc";
        // The character at position 5 encodes to `wanted`.
        line[4] = DecodeLine(std::string(4, 'x') + static_cast<char>(wanted))[4];
        ASSERT_EQ(static_cast<unsigned char>(EncodeLine(line)[4]), wanted);
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("*QELDAR");
    // The joined bytes must hold raw LF, CR and 26, yet splitting gives back every line, the empty
    // one too. Joining again then reproduces the same bytes.
    const std::string bytes = JoinFormLines(lines, true);
    for (const char b : {'\n', '\r', '\x1a'})
        EXPECT_NE(bytes.find(b), std::string::npos);
    EXPECT_EQ(SplitFormLines(bytes, true), lines);
    EXPECT_EQ(JoinFormLines(SplitFormLines(bytes, true), true), bytes);
}

TEST(FormFile, EncodedCrLfIsRefused)
{
    // A line whose encoded form holds CR LF would split on reading.
    std::string line = "ab";
    line[0] = DecodeLine("\r\n")[0];
    line[1] = DecodeLine("\r\n")[1];
    EXPECT_EQ(EncodeLine(line), "\r\n");
    // An ordinary number line can still be encoded.
    EXPECT_FALSE(CanEncodeLine(line));
    EXPECT_TRUE(CanEncodeLine("*|Rate|1/h|1/h|0|1|0|10|0"));
}

TEST(FormFile, PlainLinesAreCutAt255)
{
    const std::string longLine(300, 'a');
    // Both CR LF and a bare LF end a line, and a last line without an end still counts, giving 3
    // lines. The 300-character line is cut to 255.
    const auto lines = SplitFormLines(longLine + "\r\nb\nc", false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 255u);
    // Encoded input is cut at 255 characters too, after decoding.
    EXPECT_EQ(SplitFormLines(EncodeLine(longLine), true)[0], longLine.substr(0, 255));
}

TEST(FormFile, ListColumns)
{
    struct Case {
        const char* row;
        int col;
        const char* expected;  // nullptr: no such column
    };
    const Case cases[] = {
        {"a\tb", 1, "a\tb"},          // a TAB without a comma does not split
        {"a\tb,c", 1, "a"},           // a TAB before the first comma splits
        {"a\tb,c", 2, "b"},
        {"a,b\tc", 2, "b\tc"},        // a comma before the TAB splits there
        {"  one  ,  two ", 1, "one  "},
        {"  one  ,  two ", 2, "two"},
        {"one,two", 3, nullptr},
        {"one,", 2, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        const auto col = GetListColumn(c.row, c.col);
        if (c.expected)
            EXPECT_EQ(col, std::optional<std::string>(c.expected)) << c.row << " / " << c.col;
        else
            EXPECT_FALSE(col) << c.row << " / " << c.col;
    }
}

TEST(FormFile, ListFileRowsAndLookup)
{
    // The leading integer on the first line is the row count, and rows past it are ignored. A
    // larger count, even one too large to hold, just gives the rows present. A negative count or
    // no number is refused, and -0 gives zero rows.
    const auto file = ParseListFile("3 rows\r\nJanuary,0\r\nFebruary,744\r\nMarch,1416\r\nextra,1\r\n");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Rows.size(), 3u);
    EXPECT_EQ(ParseListFile("99\r\na,1\r\n")->Rows.size(), 1u);
    EXPECT_EQ(ParseListFile("99999999999999999999\r\na,1\r\n")->Rows.size(), 1u);
    EXPECT_FALSE(ParseListFile("-4\r\na,1\r\n"));
    EXPECT_FALSE(ParseListFile("-2147483648\r\na,1\r\n"));
    EXPECT_EQ(ParseListFile("-0\r\na,1\r\n")->Rows.size(), 0u);
    EXPECT_FALSE(ParseListFile("rows\r\na,1\r\n"));
    EXPECT_FALSE(ParseListFile(""));

    // The second argument is the column searched and the third is the column returned, so key 744
    // in column 2 gives February from column 1, at zero-based row 1.
    TListMatch m = LookupListRow(*file, 2, 1, "744", 0);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.result, "February");
    EXPECT_EQ(m.rowIndex, 1);
    // Text keys match in any case: march finds March.
    m = LookupListRow(*file, 1, 2, "march", 0);
    EXPECT_EQ(m.result, "1416");
    EXPECT_EQ(m.rowIndex, 2);
    // An empty key matches the column read as a number.
    m = LookupListRow(*file, 2, 1, "", 0);
    EXPECT_EQ(m.result, "January");
    m = LookupListRow(*file, 2, 1, "745", 0);
    // A miss still fills result with "not found" and resets rowIndex to 0.
    EXPECT_FALSE(m.found);
    EXPECT_EQ(m.result, "not found");
    EXPECT_EQ(m.rowIndex, 0);
}

TEST(FormFile, RootedNamesUnderTheProgramDirectory)
{
    TempDir dir;
    dir.write("MVXWIN/Month1.dat", "0\r\n");
    // A root-relative backslash name is looked up under the given directory in any case, so
    // \mvxwin\MONTH1.DAT finds MVXWIN/Month1.dat.
    const std::string found = mvx::rootedUnderProgramDir("\\mvxwin\\MONTH1.DAT", dir.path());
    EXPECT_EQ(mvx::resolvePath(found), dir.file("MVXWIN/Month1.dat"));
    // Names that are not root-relative, or that the root has, stay as given.
    EXPECT_EQ(mvx::rootedUnderProgramDir("MVXWIN\\Month1.dat", dir.path()), "MVXWIN\\Month1.dat");
    EXPECT_EQ(mvx::rootedUnderProgramDir("/tmp", dir.path()), "/tmp");
    EXPECT_EQ(mvx::rootedUnderProgramDir("\\MVXWIN\\Missing.dat", dir.path()), "\\MVXWIN\\Missing.dat");
}

} // namespace
