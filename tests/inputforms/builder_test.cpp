// The input-form builder without its dialog: the text helpers, the deck
// reader, the component-information files, the generated form (pinned by
// golden files of the example deck) and the deck constants reader.
#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>
#include <set>

#include "inputforms/builderdeck.h"
#include "inputforms/compinfo.h"
#include "inputforms/deckconstants.h"
#include "inputforms/formfile.h"
#include "inputforms/formgen.h"
#include "inputforms/formload.h"
#include "kernel/deck.h"
#include "kernel/model.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "tests/inputforms/fixedmetrics.h"
#include "tests/support/runhost.h"
#include "tests/support/distdir.h"
#include "tests/support/tempdir.h"

using namespace mvx::forms;

namespace {

// Read once, at static initialisation before any test runs. Every test that needs the distribution
// goes through it: the INFO folder, the example decks, Header.txt and the run host.
const std::string Dist = distDir();
// Root of the source tree. The golden forms are compared against files under it, and rewritten
// there when the update variable is set.
const std::string Source = MVX_SOURCE_DIR_PATH;

// A unit read from deck lines with the given component-information file.
struct Built {
    // The model the deck reader fills: units, constants, the sorted deck lines and the messages
    // the tests compare.
    TBuilderModel m;
    std::vector<std::string> describedTypes;
};

// Reads the deck lines with a describer that takes the component information from the given lines
// instead of a file. A unit's fit or misfit therefore shows only in its NoData flag, its
// descriptions and the model's messages.
Built BuildFrom(const std::vector<std::string>& deck, const std::vector<std::string>& info)
{
    Built b;
    // The lambda ignores any result of DescribeUnit and returns true. What the tests check is the
    // state DescribeUnit leaves on the unit and the messages it appends.
    MakeDeckFromLines(deck, b.m, [&](TUnitItem& u, const std::vector<TConstItem>& c, std::vector<TBuildMessage>& msgs) {
        DescribeUnit(u, info, c, msgs);
        return true;
    });
    return b;
}

// Like BuildFrom, but each unit is described from its file in the distribution's INFO folder.
Built BuildWithDistInfo(const std::vector<std::string>& deck)
{
    Built b;
    // Set before the deck is read, because the lambda reads b.m.InfoDir when each unit is
    // described, not when the lambda is made.
    b.m.InfoDir = Dist + "/INFO";
    MakeDeckFromLines(deck, b.m, [&](TUnitItem& u, const std::vector<TConstItem>& c, std::vector<TBuildMessage>& msgs) {
        return ReadUnitInfo(u, b.m.InfoDir, c, msgs);
    });
    return b;
}

// Keeps the order of the messages and drops every other field. A whole message list can then be
// compared in one EXPECT_EQ.
std::vector<std::string> Texts(const std::vector<TBuildMessage>& msgs)
{
    std::vector<std::string> t;
    for (const auto& m : msgs)
        t.push_back(m.Text);
    return t;
}

// ---- text helpers ---------------------------------------------------------------

TEST(BuilderItems, TextHelpers)
{
    // The %d placeholders are filled in order: the first with 3, the second with 56.
    EXPECT_EQ(SubstIntArgs("Parameter %d for type %d isn't defined correctly", 3, 56),
              "Parameter 3 for type 56 isn't defined correctly");
    // Neither an empty line nor an all-blank line yields a word.
    EXPECT_TRUE(SplitWords("").empty());
    EXPECT_TRUE(SplitWords("    ").empty());
    // Leading, trailing and repeated blanks all collapse, so only the two words remain.
    const auto w = SplitWords("  ab   cd  ");
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].Name, "ab");
    EXPECT_EQ(w[1].Name, "cd");
    // Tabs separate words too, as in the kernel.
    const auto t = SplitWords("\ta\t \tb\t");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].Name, "b");
    // Each case gives a text, the position of the word to read (2 is the second word) and the
    // value expected. Digits are read up to the first non-digit ("12A" gives 12, "3," gives 3). A
    // missing word, or one that starts with a letter, gives 0. Values beyond the int range stop at
    // its limits: 2147483647, and -2147483648 for the negative.
    struct {
        const char* text;
        int n;
        int value;
    } ints[] = {{"PARAMETERS 12", 2, 12}, {"X 12A", 2, 12}, {"X 3,", 2, 3}, {"X", 2, 0}, {"X A1", 2, 0},
                {"X -4", 2, -4}, {"X 99999999999999", 2, 2147483647}, {"X -99999999999999", 2, -2147483647 - 1}};
    // The case's text is streamed with the check, so a failure names its input.
    for (const auto& c : ints)
        EXPECT_EQ(WordAsInt(c.text, c.n), c.value) << c.text;
}

TEST(BuilderItems, ItemsAndTheirLines)
{
    // Init trims and upper-cases the name ("  height " becomes "HEIGHT"), trims the description
    // and cuts it to 40 characters, and trims the units. An empty value becomes "?". A new item
    // starts selected.
    const TConstItem c = TConstItem::Init("  height ", "  " + std::string(50, 'd'), "  |m|ft|0|3.28|0|10|", "", 0);
    EXPECT_EQ(c.Name, "HEIGHT");
    EXPECT_EQ(c.Desc, std::string(40, 'd'));
    EXPECT_EQ(c.Units, "|m|ft|0|3.28|0|10|");
    EXPECT_EQ(c.Value, "?");
    EXPECT_TRUE(c.Selected);
    // A selected item writes two lines: its assignment and its description line. After Selected is
    // cleared, only the assignment is written. That makes three lines in all.
    std::vector<std::string> out;
    TConstItem d = TConstItem::Init("AREA", "Area", "|m2|ft2|0|10.76|0|100|", "12", 0);
    d.Write(out);
    d.Selected = false;
    d.Write(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "AREA=12");
    // The description line is "*|", then the description padded so that the units start at index
    // 45. "*|Area" is 6 characters, so 39 blanks follow it.
    EXPECT_EQ(out[1].find("|m2"), 45u);   // units start in column 46
    EXPECT_EQ(out[1].substr(0, 6), "*|Area");
    EXPECT_EQ(out[2], "AREA=12");

    // Names are found in one form: case and blanks around do not matter.
    std::vector<TConstItem> list = {TConstItem::Init("MASS", "", "", "1", 0)};
    EXPECT_NE(FindItem("mass ", list), nullptr);
    EXPECT_EQ(FindItem("MAS", list), nullptr);
}

// ---- component-information files ------------------------------------------------

TEST(ComponentInfo, UnitsFields)
{
    // Each case gives a units line and the field BuildUnitsField should rewrite it to; a null
    // field means the line is refused. "none" in any case takes three words (none, min, max) and
    // gives empty unit names, add 0 and multiply 1. Any other first word takes six words: two unit
    // names, add, multiply, min and max. Words beyond those are ignored.
    struct {
        const char* line;
        const char* field;  // nullptr: not well formed
    } cases[] = {
        {"none 0 100", "|||0|1|0|100|"},
        {"NONE -1 1 extra", "|||0|1|-1|1|"},
        {"m ft 0 3.28 0 10", "|m|ft|0|3.28|0|10|"},
        {"C F 17.78 1.8 0 100 more", "|C|F|17.78|1.8|0|100|"},
        {"m ft 0 3.28 0", nullptr},      // five words
        {"none 0", nullptr},
        {"", nullptr},
        {"m ft zero 3.28 0 10", nullptr},  // the add is no number
        {"none 0 high", nullptr},
        {"m f|t 0 3.28 0 10", nullptr},  // a bar would split the field in seven
        {"|m ft 0 3.28 0 10", nullptr},
    };
    // The line is copied because BuildUnitsField rewrites it in place. The rewritten text is
    // compared only for well-formed cases.
    for (const auto& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(BuildUnitsField(line), c.field != nullptr) << c.line;
        if (c.field) {
            EXPECT_EQ(line, c.field);
        }
    }
}

// A unit of type 7 with the given parameter values, and no inputs.
std::vector<std::string> Unit7(const std::string& params)
{
    // The PARAMETERS count is taken from the words themselves, so the count always matches the
    // values given.
    const std::size_t n = SplitWords(params).size();
    return {"UNIT 1 TYPE 7", "PARAMETERS " + std::to_string(n), params, "END"};
}

// Each name becomes the three lines a description takes: name, description text and a "none 0 100"
// units line. That units line reads back as "|||0|1|0|100|".
std::vector<std::string> Triples(std::initializer_list<const char*> names)
{
    std::vector<std::string> out;
    for (const char* n : names) {
        out.push_back(n);
        out.push_back(std::string("Description of ") + n);
        out.push_back("none 0 100");
    }
    return out;
}

// The parts are joined in the order given.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ComponentInfo, ParmodSelectsItsModeSection)
{
    // Parameter 2 selects the section; each section names parameter 1.
    const std::vector<std::string> info =
        Concat({{"some title", "TYPE 7 Thing", "PARMOD 2", "MODE 2-1", "header"},
                Triples({"ONE", "P2"}),
                {"MODE 2-2", "header"},
                Triples({"TWO", "P2"}),
                {"MODE 2-0", "header"},
                Triples({"ZERO", "P2"})});
    // With "PARMOD 2 ZERO" the sign of parameter 2 picks between the POS and NEG sections. The
    // cases show 0 and 0.5 (which truncates to 0) both taking NEG, and 4 taking POS.
    const std::vector<std::string> zeroInfo =
        Concat({{"TYPE 7", "PARMOD 2 ZERO", "MODE 2 POS", "header"},
                Triples({"POSITIVE", "P2"}),
                {"MODE 2 NEG", "header"},
                Triples({"NEGATIVE", "P2"})});
    // A null `first` means the unit must end without data and carry exactly `message`. A null
    // `info` means the file has no section for type 7.
    struct {
        std::vector<std::string> deck;
        const std::vector<std::string>* info;
        const char* first;  // name of parameter 1's description; nullptr: no data
        const char* message;
    } cases[] = {
        {Unit7("5 2.7"), &info, "TWO", nullptr},
        {Unit7("5 -0.9"), &info, "ZERO", nullptr},   // truncated toward zero
        {Unit7("5 1"), &info, "ONE", nullptr},
        {Unit7("5 3"), &info, nullptr, "  Error in Type 7 ! MODE 2-3 can not be found"},
        {Unit7("5 0"), &zeroInfo, "NEGATIVE", nullptr},
        {Unit7("5 0.5"), &zeroInfo, "NEGATIVE", nullptr},
        {Unit7("5 4"), &zeroInfo, "POSITIVE", nullptr},
        // A name among the values: the deck's constant of that name.
        {Concat({{"CONSTANTS 1", "K = 2"}, Unit7("5 K")}), &info, "TWO", nullptr},
        // A rule on a parameter the unit does not have.
        {Unit7("5"), &info, nullptr, "Parameter 2 for type 7 isn't defined correctly"},
        {Unit7("5 2"), nullptr, nullptr, "Type 7 can not be found"},
    };
    // Sections exist for types 17 and 70 but not for 7. Neither may be taken for type 7, so the
    // lookup must ask for "Type 7 can not be found".
    const std::vector<std::string> empty = {"TYPE 17", "TYPE 70"};
    for (const auto& c : cases) {
        // Each case builds a fresh model, so no messages carry over from one case to the next.
        Built b = BuildFrom(c.deck, c.info ? *c.info : empty);
        ASSERT_EQ(b.m.UnitList.size(), 1u);
        const TUnitItem& u = b.m.UnitList[0];
        if (c.first) {
            // On failure the values line is streamed; it is second to last because the deck ends
            // with END.
            EXPECT_FALSE(u.NoData) << c.deck[c.deck.size() - 2];
            // Each parameter value must have its own description.
            ASSERT_EQ(u.ParamDescs.size(), u.ParamValues.size());
            EXPECT_EQ(u.ParamDescs[0].Name, c.first);
            // gtest evaluates the streamed text only when the expectation fails. So Messages[0] is
            // read only once messages are known to exist.
            EXPECT_TRUE(b.m.Messages.empty()) << b.m.Messages[0].Text;
        } else {
            // A unit without data takes the title "UNIT n - NO DATA AVAILABLE" and produces
            // exactly one message.
            EXPECT_TRUE(u.NoData);
            EXPECT_EQ(u.Title, "UNIT 1 - NO DATA AVAILABLE");
            EXPECT_EQ(Texts(b.m.Messages), std::vector<std::string>{c.message});
        }
    }
}

TEST(ComponentInfo, RepeatsAndTheInputsSection)
{
    // REP before the second parameter: the first and four copies.
    const auto info = Concat({{"TYPE 7", "header", "A"}, {"First", "none 0 1", "REP"},
                              Triples({"B", "SURPLUS"}), {"INPUTS 2", "REP"}, Triples({"IN"})});
    // Five parameters and three inputs: three connections on one line, then their three initial
    // values.
    Built b = BuildFrom(Concat({{"UNIT 1 TYPE 7", "PARAMETERS 5", "1 2 3 4 5", "INPUTS 3", "0,0 0,0 0,0",
                                 "1 2 3", "END"}}),
                        info);
    // One unit is read. Its first parameter is described by A; REP repeats the next triple, B, for
    // each of the other four.
    const TUnitItem& u = b.m.UnitList[0];
    ASSERT_FALSE(u.NoData) << b.m.Messages[0].Text;
    // The SURPLUS triple is never used, because REP has already covered every parameter.
    ASSERT_EQ(u.ParamDescs.size(), 5u);
    EXPECT_EQ(u.ParamDescs[0].Name, "A");
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(u.ParamDescs[i].Name, "B");
    // The surplus triple is passed on the way to the inputs.
    ASSERT_EQ(u.InputDescs.size(), 3u);
    // The third input is described by IN as well.
    EXPECT_EQ(u.InputDescs[2].Name, "IN");
    // "none 0 100" becomes empty unit names, add 0, multiply 1 and the range 0 to 100.
    EXPECT_EQ(u.InputDescs[2].Units, "|||0|1|0|100|");
}

TEST(ComponentInfo, FilesThatDoNotFitTheUnit)
{
    // Four parameter values, so each file in the cases must describe four parameters.
    const std::string deck4 = "1 2 3 4";
    struct {
        std::vector<std::string> deck;
        std::vector<std::string> info;
        const char* message;
    } cases[] = {
        // Three triples, then the inputs, for four parameters.
        {Unit7(deck4), Concat({{"TYPE 7", "h"}, Triples({"A", "B", "C"}), {"INPUTS"}}),
         "Parameter 4 for type 7 isn't defined correctly"},
        // The file ends inside the triples.
        {Unit7(deck4), Concat({{"TYPE 7", "h"}, Triples({"A", "B"}), {"C", "desc"}}),
         "Parameter 3 for type 7 isn't defined correctly"},
        {Unit7("1"), {"TYPE 7", "h", "A", "d", "m ft 0 1 0"}, "Parameter 1 for type 7 isn't defined correctly"},
        // Inputs without an inputs section before the end of the file.
        {{"UNIT 1 TYPE 7", "INPUTS 1", "0,0", "1", "END"}, Concat({{"TYPE 7", "h"}, Triples({"A"})}),
         "Input 1 for type 7 isn't defined correctly"},
        {{"UNIT 1 TYPE 7", "INPUTS 2", "0,0 0,0", "1 2", "END"}, Concat({{"TYPE 7", "h", "INPUTS"}, Triples({"A"})}),
         "Input 2 for type 7 isn't defined correctly"},
    };
    // Each misfit names the first parameter or input the file cannot describe. For example, three
    // triples against four values gives parameter 4.
    for (const auto& c : cases) {
        Built b = BuildFrom(c.deck, c.info);
        EXPECT_TRUE(b.m.UnitList[0].NoData) << c.message;
        // A misfit produces exactly one message.
        EXPECT_EQ(Texts(b.m.Messages), std::vector<std::string>{c.message});
    }
}

TEST(ComponentInfo, TypeFourPattern)
{
    std::vector<std::string> info = {"TYPE 4", "h"};
    // Twenty-three triples, T1 to T23, then an inputs section with nothing in it.
    for (int i = 1; i <= 23; ++i) {
        info.push_back("T" + std::to_string(i));
        info.push_back("d");
        info.push_back("none 0 100");
    }
    info.push_back("INPUTS");
    // Builds a type-4 unit: the parameter count is taken from the words, and DERIVATIVES is
    // followed by `derivs` zeros.
    const auto deck = [](const std::string& params, int derivs) {
        std::string values;
        for (int i = 0; i < derivs; ++i)
            values += "0 ";
        return std::vector<std::string>{"UNIT 1 TYPE 4", "PARAMETERS " + std::to_string(SplitWords(params).size()),
                                        params, "DERIVATIVES " + std::to_string(derivs), values, "END"};
    };
    // DerivCount 3, p6 = 1, p1 = 3, p5 = -1: 6 + 2 + 14 + 1 + 1 + 3.
    std::string p = "3 0 0 0 -1 1";
    // Six values plus 21 zeros make 27, the total the formula above gives, so each value has
    // exactly one description.
    for (int i = 0; i < 21; ++i)
        p += " 0";
    // Three derivatives make DerivCount 3, one of the terms of that formula.
    Built b = BuildFrom(deck(p, 3), info);
    ASSERT_FALSE(b.m.UnitList[0].NoData) << b.m.Messages[0].Text;
    // Twenty-seven descriptions come from 23 triples, so some triples serve more than once. Index
    // 6 is T6, and the last, index 26, is T23.
    EXPECT_EQ(b.m.UnitList[0].ParamDescs.size(), 27u);
    EXPECT_EQ(b.m.UnitList[0].ParamDescs[6].Name, "T6");
    EXPECT_EQ(b.m.UnitList[0].ParamDescs[26].Name, "T23");
    // The same file for a unit whose values ask for fewer descriptions than
    // it has values: without data, with a message.
    Built short4 = BuildFrom(deck(p + " 0", 3), info);
    EXPECT_TRUE(short4.m.UnitList[0].NoData);
    // Parameter 28 is the first value with no description.
    EXPECT_EQ(Texts(short4.m.Messages), std::vector<std::string>{"Parameter 28 for type 4 isn't defined correctly"});
}

TEST(ComponentInfo, MissingFile)
{
    // The temporary folder holds no TYPE7.INF.
    TempDir dir;
    TBuilderModel m;
    // InfoDir is assigned before the deck is read, because the lambda reads it when the unit is
    // described.
    m.InfoDir = dir.path();
    MakeDeckFromLines(Unit7("1"), m, [&](TUnitItem& u, const std::vector<TConstItem>& c, std::vector<TBuildMessage>& msgs) {
        return ReadUnitInfo(u, m.InfoDir, c, msgs);
    });
    ASSERT_EQ(m.Messages.size(), 1u);
    // The path is the folder, "/TYPE", the type number and ".INF". A missing file is reported as
    // error 2.
    EXPECT_EQ(m.Messages[0].Text, "Error 2 was encountered while trying to open file " + dir.path() + "/TYPE7.INF");
    // This message asks for a beep, and the unit is left without data.
    EXPECT_TRUE(m.Messages[0].Beep);
    EXPECT_TRUE(m.UnitList[0].NoData);
}

// A folder name the file system would take for another (a NUL cuts it, a
// blank at a part's end) is refused with the open message, even where a
// file of the cut name exists.
TEST(ComponentInfo, NamesThatCannotBeUsedAsWritten)
{
    TempDir dir;
    // A well-formed type-7 file with CRLF line ends. It sits under the real folder name, so a name
    // cut back to that folder would find it.
    dir.write("TYPE7.INF", "TYPE 7\r\nh\r\nP\r\nDesc\r\nnone 0 1\r\n");
    // std::string(1, '\0') is needed: a literal "\0X" would end the string at the NUL. The first
    // name cut at its NUL, or the second with its trailing blank dropped, would both point at the
    // real folder.
    for (const std::string& folder : {dir.path() + std::string(1, '\0') + "X", dir.path() + " "}) {
        TBuilderModel m;
        MakeDeckFromLines(Unit7("1"), m, [&](TUnitItem& u, const std::vector<TConstItem>& c,
                                             std::vector<TBuildMessage>& msgs) {
            return ReadUnitInfo(u, folder, c, msgs);
        });
        // Each refused name gives exactly one message, reported as error 123, and the unit has no
        // data.
        ASSERT_EQ(m.Messages.size(), 1u);
        EXPECT_TRUE(m.Messages[0].Text.starts_with("Error 123 was encountered while trying to open file "));
        EXPECT_TRUE(m.UnitList[0].NoData);
    }
    // The same file, read through the real folder name, gives no message. This shows the refusals
    // come from the names alone.
    TBuilderModel m;
    MakeDeckFromLines(Unit7("1"), m, [&](TUnitItem& u, const std::vector<TConstItem>& c,
                                         std::vector<TBuildMessage>& msgs) { return ReadUnitInfo(u, dir.path(), c, msgs); });
    EXPECT_TRUE(m.Messages.empty());
    EXPECT_FALSE(m.UnitList[0].NoData);
}

// A unit already without data (too many values) gets its one message; its
// file's PARMOD rules are not applied to it.
TEST(ComponentInfo, UnitWithoutDataIsNotDescribed)
{
    TempDir dir;
    // The file's only section is MODE 1-5. Applying PARMOD 1 to the value 1 would therefore
    // produce a second message.
    dir.write("TYPE7.INF", "TYPE 7\r\nPARMOD 1\r\nMODE 1-5\r\nh\r\nP\r\nDesc\r\nnone 0 1\r\n");
    TBuilderModel m;
    // One parameter is declared but two values are given: too many values.
    MakeDeckFromLines({"UNIT 1 TYPE 7", "PARAMETERS 1", "1 2", "END"}, m,
                      [&](TUnitItem& u, const std::vector<TConstItem>& c, std::vector<TBuildMessage>& msgs) {
                          return ReadUnitInfo(u, dir.path(), c, msgs);
                      });
    // Only the count message is produced, so the PARMOD rules were never applied.
    EXPECT_EQ(Texts(m.Messages), std::vector<std::string>{" The parameters number for unit 7 is not defined correctly"});
}

} // namespace

namespace {

// ---- the deck reader --------------------------------------------------------------

const std::vector<std::string> Type7Info = Concat({{"TYPE 7", "h"}, Triples({"P1", "P2", "P3"}), {"INPUTS", "REP"},
                                                   Triples({"IN"})});

// Each deck line is sorted by its first word. A comment that contains a keyword still goes to
// OtherLines.
TEST(BuilderDeck, LinesAreSortedByTheirFirstWord)
{
    Built b = BuildFrom({"* a comment that mentions the simulation", "SIMULATION 0 10 1", "MASS_FLOW = 3",
                         "ASSIGN OUT.TXT 10", "Simulation 0 20 1", "* the End", "TRACE", "END", "UNIT 2 TYPE 7"},
                        Type7Info);
    // SIMULATION is matched in any case. When it appears twice, the later line replaces the
    // earlier.
    EXPECT_EQ(b.m.SimLine, "Simulation 0 20 1");   // the later one
    EXPECT_EQ(b.m.AssignLines, std::vector<std::string>{"ASSIGN OUT.TXT 10"});
    EXPECT_EQ(b.m.OtherLines, (std::vector<std::string>{"* a comment that mentions the simulation", "MASS_FLOW = 3",
                                                         "* the End", "TRACE"}));
    // Lines after END are not part of the deck.
    EXPECT_TRUE(b.m.UnitList.empty());
    // END stops the deck. What follows is kept apart, and no unit is read from it.
    EXPECT_EQ(b.m.afterEnd, std::vector<std::string>{"UNIT 2 TYPE 7"});
    // A tab ends the word END as the kernel reads it.
    Built tab = BuildFrom({"SIMULATION 0 1 1", "END\tof the deck", "UNIT 2 TYPE 7", "PARAMETERS 1", "1"}, Type7Info);
    EXPECT_TRUE(tab.m.UnitList.empty());
    EXPECT_EQ(tab.m.afterEnd, (std::vector<std::string>{"UNIT 2 TYPE 7", "PARAMETERS 1", "1"}));
}

TEST(BuilderDeck, UnitsAndTheirStatements)
{
    // Unit 1's parameter values run over three lines, with a comment between them. Its six
    // connections include "0, 0", split by a blank. Unit 2 has two PARAMETERS statements.
    Built b = BuildFrom({"UNIT 9 TYPE 9 COPIED", "PARAMETERS 1", "4", "UNIT 1 TYPE 7 A", "PARAMETERS 3", "1 2",
                         "* a comment between", "HEIGHT", "INPUTS 6", "0,0 0, 0 -1,0 5,2 10,0", "0,0",
                         "20 HEIGHT 1 1 1 2", "DERIVATIVES 3", "1 2 X", "TRACE 0 10", "UNIT 2 TYPE 7",
                         "PARAMETERS 10", "1 2 3 4 5 6 7 8 9 10", "PARAMETERS 2", "11 12"},
                        Type7Info);
    // A copied type goes through as other lines.
    EXPECT_EQ(b.m.OtherLines, (std::vector<std::string>{"  ", "UNIT 9 TYPE 9 COPIED", "PARAMETERS 1", "4"}));
    // The copied unit is not counted among the units.
    ASSERT_EQ(b.m.UnitList.size(), 2u);
    const TUnitItem& u = b.m.UnitList[0];
    EXPECT_FALSE(u.NoData);
    EXPECT_EQ(u.Title, "UNIT 1 TYPE 7 A");
    ASSERT_EQ(u.ParamValues.size(), 3u);
    EXPECT_TRUE(u.ParamValues[0].editable);
    // The third value, HEIGHT, came after the comment line and is a name, not a number.
    EXPECT_FALSE(u.ParamValues[2].editable);   // a name stays fixed
    ASSERT_EQ(u.InputConnections.size(), 6u);
    // Six connections come from seven words, because "0," and "0" are joined into one.
    EXPECT_EQ(u.InputConnections[1].Name, "0,0");   // "0, 0" joined
    // Which connections stay editable is fixed per position: the first, fifth and sixth.
    const bool editable[] = {true, false, false, false, true, true};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(u.InputConnections[i].editable, editable[i]) << i;
    EXPECT_EQ(u.DerivCount, 3);
    // The TRACE line is kept whole with its unit.
    EXPECT_EQ(u.TraceLine.value_or(""), "TRACE 0 10");
    EXPECT_EQ(u.InputDescs.size(), 6u);
    // The two PARAMETERS statements add up: 10 + 2 = 12 values to write.
    EXPECT_EQ(b.m.UnitList[1].WriteParamCount, 12);
    // Too many descriptions asked of the file: unit 2 has 12 parameters.
    EXPECT_TRUE(b.m.UnitList[1].NoData);
}

TEST(BuilderDeck, EquationsAndConstantsKeepTheirNames)
{
    // A "*|*" line is added after each block: after the two equations with their trailing comment,
    // and after the constant.
    Built b = BuildFrom({"EQUATIONS 2", "* first", "A = 1", "B=A", "* after", "CONSTANTS 1", "a = 3", "END"}, {});
    EXPECT_EQ(b.m.OtherLines, (std::vector<std::string>{"EQUATIONS 2", "* first", "A = 1", "B=A", "* after", "*|*",
                                                         "CONSTANTS 1", "a = 3", "*|*"}));
    // Three names: A and B from the equations, and the constant a. Upper-cased, a clashes with A
    // and becomes A1; the first A's Count of 1 records that repeat.
    ASSERT_EQ(b.m.ConstList.size(), 3u);
    EXPECT_EQ(b.m.ConstList[0].Name, "A");
    EXPECT_EQ(b.m.ConstList[0].Count, 1);
    EXPECT_EQ(b.m.ConstList[2].Name, "A1");
    // The value keeps the blank after "=".
    EXPECT_EQ(b.m.ConstList[2].Value, " 3");
}

TEST(BuilderDeck, UnitsWithoutDataKeepTheirLines)
{
    // For each deck: the one message expected, and the unit's lines exactly as read.
    struct {
        std::vector<std::string> deck;
        const char* message;
        std::vector<std::string> rawLines;
    } cases[] = {
        // Too many values on a line.
        {{"UNIT 1 TYPE 7", "PARAMETERS 2", "1 2 3", "END"}, " The parameters number for unit 7 is not defined correctly",
         {"PARAMETERS 2", "1 2 3"}},
        {{"UNIT 1 TYPE 7", "INPUTS 1", "0,0", "1 2", "END"}, " The inputs number for unit 7 is not defined correctly",
         {"INPUTS 1", "0,0", "1 2"}},
        {{"UNIT 1 TYPE 7", "INPUTS 1 0,0 1 2", "END"}, " The inputs number for unit 7 is not defined correctly",
         {"INPUTS 1 0,0 1 2"}},
        // Negative and huge counts; the deck's end inside the values.  The
        // values of a negative count stay with it, as the kernel reads them.
        {{"UNIT 1 TYPE 7", "PARAMETERS -2", "END"}, " The parameters number for unit 7 is not defined correctly",
         {"PARAMETERS -2"}},
        {{"UNIT 1 TYPE 7", "INPUTS -3", "* its values", "0,0 0,0 0,0", "1 2 3", "END"},
         " The inputs number for unit 7 is not defined correctly", {"INPUTS -3", "* its values", "0,0 0,0 0,0", "1 2 3"}},
        {{"UNIT 1 TYPE 7", "PARAMETERS 99999999999", "1 2"}, " The parameters number for unit 7 is not defined correctly",
         {"PARAMETERS 99999999999", "1 2"}},
        {{"UNIT 1 TYPE 7", "PARAMETERS 3", "1 2", "INPUTS 1", "0,0", "1"},
         " The parameters number for unit 7 is not defined correctly", {"PARAMETERS 3", "1 2", "INPUTS 1", "0,0", "1"}},
    };
    // Each case builds a fresh model and must end with one unit without data.
    for (const auto& c : cases) {
        Built b = BuildFrom(c.deck, Type7Info);
        ASSERT_EQ(b.m.UnitList.size(), 1u) << c.message;
        const TUnitItem& u = b.m.UnitList[0];
        EXPECT_TRUE(u.NoData);
        EXPECT_EQ(Texts(b.m.Messages), std::vector<std::string>{c.message});
        // The unit keeps its statements verbatim, including comments and values that could not be
        // read.
        EXPECT_EQ(u.rawLines, c.rawLines);
        // Nothing of the unit moves among the other lines.
        EXPECT_TRUE(b.m.OtherLines.empty());
    }
    // Every line comes back as read.
    Built b = BuildFrom({"UNIT 123 TYPE 77 X", "PARAMETERS 3", "1", "2 3", "INPUTS 2", "0,0", "* one", "0,0", "1", "2",
                         "INPUTS 1", "1,1", "0", "DERIVATIVES 2", "5 6 7", "* after"},
                        Type7Info);
    const TUnitItem& u = b.m.UnitList[0];
    // The title of a unit without data keeps only its number.
    EXPECT_EQ(u.Title, "UNIT 123 - NO DATA AVAILABLE");
    std::vector<std::string> out;
    // Write with no constants: an empty line, a banner made from the UNIT line, "*|*", then the
    // raw lines unchanged.
    u.Write({}, out);
    EXPECT_EQ(out, (std::vector<std::string>{"", "*|*     ***** UNIT 123 TYPE 77 X *****", "*|*", "UNIT 123 TYPE 77 X",
                                             "PARAMETERS 3", "1", "2 3", "INPUTS 2", "0,0", "* one", "0,0", "1", "2",
                                             "INPUTS 1", "1,1", "0", "DERIVATIVES 2", "5 6 7"}));
    // The comment after the last statement is not part of the unit.
    EXPECT_EQ(b.m.OtherLines, std::vector<std::string>{"* after"});
}

TEST(BuilderDeck, DeckWithoutEndKeepsItsLastLine)
{
    // No END: the last line, the SIMULATION line, is still read. ReadConstantLines, by contrast,
    // never reads a final line as a statement.
    Built b = BuildFrom({"* only comments", "SIMULATION 0 1 1"}, {});
    EXPECT_EQ(b.m.SimLine, "SIMULATION 0 1 1");
}

// ---- the generated form -------------------------------------------------------------

TEST(FormGen, ConstantsBeforeTheirUnit)
{
    // Three type-7 units. Unit 1 has twelve inputs, derivatives and a trace.
    Built b = BuildFrom({"UNIT 1 TYPE 7 ONE", "PARAMETERS 3", "1.5 2 3", "INPUTS 12", "0,0 0,0 0,0 0,0 0,0 0,0",
                         "0,0 0,0 0,0 0,0 0,0 0,0", "1 2 3 4 5 6 7 8 9 10 11 12", "DERIVATIVES 3", "1 2 3", "TRACE 0 1",
                         "UNIT 2 TYPE 7 TWO", "PARAMETERS 3", "4 5 6", "UNIT 3 TYPE 7 THREE", "PARAMETERS 3",
                         "7 8 9", "SIMULATION 0 1 1", "END"},
                        Type7Info);
    ASSERT_EQ(b.m.UnitList.size(), 3u);
    // Parameter index 1 is selected in every unit, and index 2 only in unit 1.
    for (TUnitItem& u : b.m.UnitList)
        for (std::size_t i = 0; i < u.ParamDescs.size(); ++i)
            u.ParamDescs[i].Selected = i == 1 || (i == 2 && u.TypeNo == 7 && &u == &b.m.UnitList[0]);
    // Of unit 1's inputs, only the twelfth (index 11) is selected.
    for (TDescItem& d : b.m.UnitList[0].InputDescs)
        d.Selected = false;
    b.m.UnitList[0].InputDescs[11].Selected = true;
    // Each selected description becomes a constant, named from its description and numbered when
    // the name is already taken.
    MakeAllConstants(b.m);
    // No header and no card.
    const auto lines = GenerateFormLines(b.m, {});
    // Unit 1's section: a banner, a CONSTANTS block for the chosen parameters, one for the chosen
    // input, then the unit itself. The chosen input's connection 0,0 becomes IN, while its initial
    // value 12 stays in the values. The twelve inputs are written as statements of 10 and 2.
    const std::vector<std::string> unit1 = {
        "",
        "*|*     ***** UNIT 1 TYPE 7 ONE *****",
        "*|*",
        "*|*           PARAMETERS       ",
        "CONSTANTS  2",
        "P2=2",
        "*|Description of P2                          |||0|1|0|100|",
        "P3=3",
        "*|Description of P3                          |||0|1|0|100|",
        "*|*",
        "*|*             INPUTS         ",
        "CONSTANTS  1",
        "IN=12",
        "*|Description of IN                          |||0|1|0|100|",
        "*|*",
        "UNIT 1 TYPE 7 ONE",
        "PARAMETERS  3",
        "1.5 P2 P3 ",
        "INPUTS 10",
        "0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 ",
        "1 2 3 4 5 6 7 8 9 10 ",
        "INPUTS  2",
        "0,0 IN ",
        "11 12 ",
        "DERIVATIVES  3",
        "1 2 3 ",
        "TRACE 0 1",
    };
    // The unit starts after "*QELDAR" and the SIMULATION line, and at least one more line, END,
    // must follow it.
    ASSERT_GE(lines.size(), 3 + unit1.size());
    // The size is cast to a signed type for the iterator arithmetic.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + static_cast<long>(unit1.size())), unit1);
    // Matches whole lines only.
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    // The same parameter of three units: P2, P21, P22.
    EXPECT_TRUE(has("P21=5"));
    EXPECT_TRUE(has("P22=8"));
    // Unit 2's values name the constant in place of the number 5.
    EXPECT_TRUE(has("4 P21 6 "));
    // Without header and card: the deck's SIMULATION line right after the
    // ASSIGN lines (none here).
    EXPECT_EQ(lines[0], "*QELDAR");
    EXPECT_EQ(lines[1], "SIMULATION 0 1 1");
    // The form always ends with END.
    EXPECT_EQ(lines.back(), "END");
}

TEST(FormGen, TenValuesEndWithAnEmptyLine)
{
    // With REP in front, the P triple describes all ten parameters.
    Built b = BuildFrom({"UNIT 1 TYPE 7", "PARAMETERS 10", "1 2 3 4 5 6 7 8 9 10", "END"},
                        Concat({{"TYPE 7", "h", "REP"}, Triples({"P"})}));
    std::vector<std::string> out;
    // Write takes the constant list so that selected values can be replaced by their names.
    b.m.UnitList[0].Write(b.m.ConstList, out);
    // A statement of exactly ten values is followed by an empty line.
    EXPECT_EQ(std::vector<std::string>(out.end() - 3, out.end()),
              (std::vector<std::string>{"PARAMETERS 10", "1 2 3 4 5 6 7 8 9 10 ", ""}));
}

TEST(FormGen, LongValueLinesWrap)
{
    // Ten connections of 30 characters do not fit the 255 characters that
    // readers keep of a line: the kernel reads on over the next line.
    const std::string name(30, 'C');
    std::string conns, inits;
    for (int i = 0; i < 10; ++i) {
        conns += name + " ";
        inits += "0 ";
    }
    Built b = BuildFrom({"UNIT 1 TYPE 7", "INPUTS 10", conns, inits, "END"}, Type7Info);
    std::vector<std::string> out;
    b.m.UnitList[0].Write(b.m.ConstList, out);
    // The count is written as it stands here: "INPUTS 10".
    const auto at = std::find(out.begin(), out.end(), "INPUTS 10");
    ASSERT_NE(at, out.end());
    // The first line holds eight words and the next holds the remaining two.
    EXPECT_EQ(at[1].size(), 8 * 31u);
    EXPECT_EQ(at[2].size(), 2 * 31u);
    // The ten initial values fit on one line.
    EXPECT_EQ(at[3], "0 0 0 0 0 0 0 0 0 0 ");
}

TEST(FormGen, SimulationLineThatNamesConstantsFollowsThem)
{
    // The SIMULATION line names T.
    Built b = BuildFrom({"CONSTANTS 1", "T = 5", "SIMULATION 0 T 1", "END"}, {});
    const auto lines = GenerateFormLines(b.m, {});
    // The deck's constant block comes first, right after "*QELDAR".
    EXPECT_EQ(lines[1], "CONSTANTS 1");
    // SIMULATION is second to last, after the constants it names and before END.
    EXPECT_EQ(lines[lines.size() - 2], "SIMULATION 0 T 1");
    Built none = BuildFrom({"END"}, {});
    // A deck of END alone gives "*QELDAR", two empty lines and END.
    EXPECT_EQ(GenerateFormLines(none.m, {}), (std::vector<std::string>{"*QELDAR", "", "", "END"}));
}

// Generated names: at most 20 characters (the kernel's limit), none the
// deck or an earlier unit already has.
TEST(FormGen, GeneratedNamesStayNamesAndNeverClash)
{
    // Twenty characters, the longest name allowed. The deck also holds "...S2".
    const std::string t20 = "ABCDEFGHIJKLMNOPQRST";
    // Descriptions with a 25-character name, a 20-character name ending in 1, and a short one.
    const auto info = Concat({{"TYPE 7", "h"}, Triples({"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRS1", "P"})});
    Built b = BuildFrom({"CONSTANTS 2", t20 + " = 1", "ABCDEFGHIJKLMNOPQRS2 = 2", "UNIT 1 TYPE 7", "PARAMETERS 3",
                         "1 2 3", "UNIT 2 TYPE 7", "PARAMETERS 3", "4 5 6", "END"},
                        info);
    ASSERT_EQ(b.m.UnitList.size(), 2u);
    for (TUnitItem& u : b.m.UnitList)
        for (TDescItem& d : u.ParamDescs)
            d.Selected = true;
    // The two deck constants.
    const std::size_t deckNames = b.m.ConstList.size();
    MakeAllConstants(b.m);
    // Three selected descriptions per unit give six new names.
    ASSERT_EQ(b.m.ConstList.size(), deckNames + 6);
    std::set<std::string> names;
    // Each name must be at most 20 characters and appear once.
    for (const TConstItem& c : b.m.ConstList) {
        EXPECT_LE(c.Name.size(), 20u) << c.Name;
        EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
    }
    // The 25-character name, cut to 20, equals t20, so a digit takes its last place: S1.
    EXPECT_EQ(b.m.ConstList[deckNames].Name, "ABCDEFGHIJKLMNOPQRS1");
    // The second description is itself S1, which is now taken, and the deck has S2, so it becomes
    // S3.
    EXPECT_EQ(b.m.ConstList[deckNames + 1].Name, "ABCDEFGHIJKLMNOPQRS3");
    // Unit 2's long name takes the next free number: S4.
    EXPECT_EQ(b.m.ConstList[deckNames + 3].Name, "ABCDEFGHIJKLMNOPQRS4");
}

// With the card on, a deck's own START, STEP, ... keep their definitions:
// the card takes numbered names of its own.
TEST(FormGen, CardNamesGiveWayToTheDecks)
{
    // The deck owns START, STEP, STEP1, DAY and PLOTS, all names the card would use.
    Built b = BuildFrom({"CONSTANTS 4", "START = 5", "STEP = 1", "STEP1 = 2", "DAY = 3", "EQUATIONS 1", "PLOTS = DAY*2", "END"},
                        {});
    TFormOptions o;
    o.simulationCard = true;
    // The card is turned on; there is no header.
    const auto lines = GenerateFormLines(b.m, o);
    // The card's block is found by its CONSTANTS line.
    const auto at = std::find(lines.begin(), lines.end(), "CONSTANTS 8");
    ASSERT_NE(at, lines.end());
    // The card takes fifteen lines, through its SIMULATION line. Its START1, STEP2, DAY1, DAY2 and
    // PLOTS1 avoid the deck's names. With MONTH 0 and DAY1 1: DAY2 = 1, START1 = 24*0+1 = 1, STOP
    // = 1+28*24-1 = 672, and PLOTS1 = INT(671/168+0.5) = 4.
    const std::vector<std::string> card(at, at + 15);
    EXPECT_EQ(card, (std::vector<std::string>{
                        "CONSTANTS 8", "MONTH=0",
                        "*|<Month of the simulation                   |\\MVXWIN\\Month1.dat|1|2|0",
                        "DAY1=  1.0000E+0000", "*|Day of Month for Simulation Start          |||0|1|1|31|0",
                        "DAY2=MONTH/24+DAY1", "STEP2=  1.0000E+0000",
                        "*|Timestep for Simulation                    |h|h|0|1|0.01|1.00|0",
                        "LENGTH=  2.8000E+0001",
                        "*|<Length of Simulation                      |\\MVXWIN\\Length.dat|2|1|0",
                        "START1=24*(DAY2-1)+1", "STOP=START1+LENGTH*24-1", "PLOTS1=INT(((STOP-START1)/168.0)+0.5)",
                        "*|*", "SIMULATION START1 STOP STEP2"}));
}

// A value word that fills a line alone is written without its blank.
TEST(FormGen, ValueLinesStayWithinAReadersLine)
{
    // A word of 255 characters fills a reader's line on its own.
    const std::string word(255, 'A');
    // The long word sits between two short values.
    Built b = BuildFrom({"UNIT 1 TYPE 7", "PARAMETERS 3", "1 " + word + " 3", "END"}, Type7Info);
    std::vector<std::string> out;
    b.m.UnitList[0].Write(b.m.ConstList, out);
    // The count is written here as "PARAMETERS  3", with two blanks.
    const auto at = std::find(out.begin(), out.end(), "PARAMETERS  3");
    ASSERT_NE(at, out.end());
    // The long word is written with no trailing blank, so its line is 255 characters. Its
    // neighbours keep their blanks.
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 4), (std::vector<std::string>{"1 ", word, "3 "}));
}

// The example deck with the printer's two parameters and the plot-data
// writer's interval chosen.
TBuilderModel ExampleModel(const std::string& deck)
{
    // Lines are read at up to 255 characters. The units are described from the distribution's INFO
    // files.
    Built b = BuildWithDistInfo(*mvx::readTextLines(deck, 255));
    // The message is evaluated only if the expectation fails.
    EXPECT_TRUE(b.m.Messages.empty()) << b.m.Messages[0].Text;
    // Every selection is cleared first, so that only the three choices below become constants.
    for (TUnitItem& u : b.m.UnitList) {
        for (TDescItem& d : u.ParamDescs)
            d.Selected = false;
        for (TDescItem& d : u.InputDescs)
            d.Selected = false;
    }
    auto& units = b.m.UnitList;
    // The check guards the indexing: a deck with another number of units fails here instead of
    // reading out of range.
    EXPECT_EQ(units.size(), 3u);
    if (units.size() == 3) {
        // Unit 2's first two parameters and unit 3's first are chosen.
        units[1].ParamDescs[0].Selected = units[1].ParamDescs[1].Selected = true;
        units[2].ParamDescs[0].Selected = true;
    }
    // Unit 3's interval takes a number because unit 2's interval comes first.
    MakeAllConstants(b.m);
    return b.m;
}

// CRLF line ends, as the golden files are stored.
std::string Joined(const std::vector<std::string>& lines)
{
    return mvx::joinLinesCrlf(lines);
}

// Whether a form carries the header file, and whether it carries the simulation card.
struct GoldenCase {
    const char* file;
    bool header, card;
};
// All four combinations of header and card. The form tests below also run through this list.
const GoldenCase Goldens[] = {
    {"EXAMPLE-PLAIN.QLD", false, false},
    {"EXAMPLE-HEADER.QLD", true, false},
    {"EXAMPLE-CARD.QLD", false, true},
    {"EXAMPLE-BOTH.QLD", true, true},
};

// A fresh model for each call, so the constants made for one form never carry over to the next.
std::vector<std::string> ExampleForm(const GoldenCase& g)
{
    TBuilderModel m = ExampleModel(Dist + "/examples/EXAMPLE.DCK");
    TFormOptions o;
    o.simulationCard = g.card;
    if (g.header) {
        std::string message;
        // If the header file cannot be read, its message is shown with the failure.
        o.Header = ReadHeaderFile(Dist + "/Header.txt", message);
        EXPECT_TRUE(o.Header) << message;
    }
    return GenerateFormLines(m, o);
}

TEST(FormGen, ExampleDeckGoldenFiles)
{
    // When this variable is set, the golden files are rewritten instead of checked. With a fresh
    // golden file, each case passes trivially.
    const char* update = std::getenv("MVX_UPDATE_GOLDEN");
    for (const GoldenCase& g : Goldens) {
        const std::string path = Source + "/tests/inputforms/golden/" + g.file;
        const std::string text = Joined(ExampleForm(g));
        if (update) {
            // Written in binary mode, so the CRLF line ends reach the file unchanged.
            std::ofstream(path, std::ios::binary) << text;
            continue;
        }
        // The whole text must match byte for byte.
        EXPECT_EQ(text, readAll(path)) << g.file;
    }
}

// Every generated form opens without a message, and is a deck the kernel
// reads without errors.
TEST(FormGen, GeneratedFormsOpenAndRead)
{
    // Each form is written to its own temporary folder and read back as a form.
    for (const GoldenCase& g : Goldens) {
        TempDir dir;
        const std::string form = dir.write("FORM.QLD", Joined(ExampleForm(g)));
        TFormDocument doc;
        // Form files are looked up in the temporary folder and in the distribution.
        TDiskFormFiles files(dir.path(), Dist);
        FixedMetrics metrics;
        // Any message from the reader counts as a failure, even when the status is Ok.
        const TReadResult r = ReadForm(form, doc, files, metrics, 1);
        EXPECT_EQ(r.Status, TReadStatus::Ok) << g.file;
        for (const TFormMessage& m : r.Messages)
            ADD_FAILURE() << g.file << " line " << m.Line << ": " << m.Text;
        // The three generated constants are number fields. The card adds two more, DAY1 and STEP2;
        // its MONTH and LENGTH are lists.
        int numbers = 0;
        for (const TFormElement& e : doc.Elements) {
            numbers += e.Kind == ekNumber;
            // LENGTH=  2.8000E+0001 is the row of 28.
            if (e.Kind == ekList && e.VarName == "LENGTH") {
                // The list shows the row's text, not the number.
                EXPECT_EQ(e.ListValue, "Four weeks") << g.file;
            }
        }
        // Three number fields without the card, five with it.
        EXPECT_EQ(numbers, g.card ? 5 : 3) << g.file;

        // The place gives the form's path, folder and name to the kernel.
        const mvx::kernel::DeckPlace place{form, dir.path(), "FORM"};
        // The same text must also be a deck the kernel builds without errors.
        const auto model = mvx::kernel::buildModel(mvx::kernel::readDeck(readAll(form)), place);
        ASSERT_TRUE(model);
        for (const auto& e : model->errors)
            ADD_FAILURE() << g.file << " line " << e.line << ": " << e.reason;
    }
}

// The online plotter's deck: twenty inputs split at ten, the axis titles
// kept with their unit, every parameter a field; the kernel reads it.
TEST(FormGen, OnlineDeckKeepsItsTitles)
{
    // The online plotter's deck, read with the distribution's INFO files.
    Built b = BuildWithDistInfo(*mvx::readTextLines(Dist + "/examples/ONLINE.DCK", 255));
    ASSERT_TRUE(b.m.Messages.empty()) << b.m.Messages[0].Text;
    ASSERT_EQ(b.m.UnitList.size(), 1u);
    // Every one of its eight parameters is a field.
    EXPECT_EQ(b.m.UnitList[0].ParamDescs.size(), 8u);
    MakeAllConstants(b.m);
    const auto lines = GenerateFormLines(b.m, {});
    // Twenty inputs are written as two statements of ten.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "INPUTS 10"), 2);
    // The titles line keeps its blanks, commas and "|" as read.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TITLES Wave value | Tank level, %"), lines.end());
    TempDir dir;
    const std::string form = dir.write("ONLINE.QLD", Joined(lines));
    // The kernel must read the generated form with no errors.
    const auto model = mvx::kernel::buildModel(mvx::kernel::readDeck(readAll(form)), {form, dir.path(), "ONLINE"});
    ASSERT_TRUE(model);
    for (const auto& e : model->errors)
        ADD_FAILURE() << "line " << e.line << ": " << e.reason;
}

// Names of component-information files the kernel would not take as
// written become names it takes: reserved words and the deck's names
// are numbered, other characters become "_", a digit first gets a "C".
TEST(FormGen, NamesTheKernelCannotTakeAsWritten)
{
    // The last description name is far longer than twenty characters. "d\xC4mpfung" holds one
    // non-ASCII byte.
    const auto info = Concat({{"TYPE 7", "h"}, Triples({"TIME", "END", "MAX FLOW", "Q-DOT", "2RATE", "max", "_x",
                                                        "d\xC4mpfung", "A-very long name of the flow"})});
    const std::string values = "1 2 3 4 5 6 7 8 9";
    // The deck's TIME1 is already taken.
    Built b = BuildFrom({"CONSTANTS 1", "TIME1 = 0", "UNIT 1 TYPE 7", "PARAMETERS 9", values, "UNIT 2 TYPE 7",
                         "PARAMETERS 9", values, "SIMULATION 0 1 1", "END"},
                        info);
    ASSERT_EQ(b.m.UnitList.size(), 2u);
    EXPECT_TRUE(b.m.Messages.empty());
    for (TUnitItem& u : b.m.UnitList)
        for (TDescItem& d : u.ParamDescs)
            d.Selected = true;
    // Each unit gives nine constants, in order.
    MakeAllConstants(b.m);
    std::vector<std::string> names;
    // Index 0, the deck's TIME1, is skipped.
    for (std::size_t i = 1; i < b.m.ConstList.size(); ++i)
        names.push_back(b.m.ConstList[i].Name);
    // TIME is reserved and TIME1 taken, so the name becomes TIME2. Blanks, "-" and the non-ASCII
    // byte become "_". Names starting with a digit or "_" get a "C" in front. The long name is cut
    // to 20 characters. Unit 2 numbers each one again, and for the long name the digit replaces
    // its last character.
    EXPECT_EQ(names, (std::vector<std::string>{"TIME2", "END1", "MAX_FLOW", "Q_DOT", "C2RATE", "MAX1", "C_X",
                                               "D_MPFUNG", "A_VERY_LONG_NAME_OF_", "TIME3", "END2", "MAX_FLOW1",
                                               "Q_DOT1", "C2RATE1", "MAX2", "C_X1", "D_MPFUNG1",
                                               "A_VERY_LONG_NAME_OF1"}));
    // The kernel defines every one of them (type 7 is none of its types).
    const std::string form = Joined(GenerateFormLines(b.m, {}));
    // The place's path and folder are plain strings; the form is never read from disk here.
    const auto model = mvx::kernel::buildModel(mvx::kernel::readDeck(form), {"/tmp/X.QLD", "/tmp", "X"});
    ASSERT_TRUE(model);
    // The only error allowed is the one for type 7.
    for (const auto& e : model->errors)
        if (e.reason != "unknown component type 7")
            ADD_FAILURE() << "line " << e.line << ": " << e.reason;

    // The builder's reserved words are the kernel's.
    for (const char* w : {"TIME", "INF", "PI", "INT", "ABS", "MIN", "MAX", "SQRT", "EXP", "LN", "LOG", "SIN", "COS",
                          "TAN", "ASIN", "ACOS", "ATAN", "SIGN", "CONSTANTS", "EQUATIONS", "UNIT", "PARAMETERS",
                          "INPUTS", "DERIVATIVES", "TRACE", "TITLES", "ASSIGN", "SIMULATION", "END", "TIME1", "RATE",
                          "EXP2", "UNITS"})
        EXPECT_EQ(IsReservedWord(w), mvx::kernel::isReservedName(w) || mvx::kernel::isKeyword(w)) << w;
    // A name without a letter or digit refuses the file.
    for (const char* bad : {"", "--", "___", "%"}) {
        // Each bad name stands alone in a one-parameter file.
        Built r = BuildFrom({"UNIT 1 TYPE 7", "PARAMETERS 1", "1", "END"}, Concat({{"TYPE 7", "h"}, Triples({bad})}));
        EXPECT_TRUE(r.m.UnitList[0].NoData) << bad;
        // The refusal names parameter 1, whose description could not be used.
        EXPECT_EQ(Texts(r.m.Messages), std::vector<std::string>{"Parameter 1 for type 7 isn't defined correctly"});
    }
}

// ---- the deck constants reader ------------------------------------------------------

TEST(DeckConstants, PlainDeck)
{
    // The result is empty when the lines hold no constants block.
    const auto c = ReadConstantLines({"CONSTANTS 2", "A=1", "b = 2", "END"});
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 2u);
    // The name is upper-cased.
    EXPECT_EQ((*c)[1].Name, "B");
    // Without a "*|" line, the description is this default and the units stay empty.
    EXPECT_EQ((*c)[1].Desc, "No description available");
    EXPECT_EQ((*c)[1].Units, "");
    // The value keeps the blank after "=".
    EXPECT_EQ((*c)[1].Value, " 2");
}

// Words separated by tabs, as the kernel reads them: the statement, its
// count, the names, comments and banners.
TEST(DeckConstants, TabsSeparateWords)
{
    // Tabs separate the banner's words, the statement, its count, the assignments and the
    // description fields. The comment does not count as a constant.
    const auto c = ReadConstantLines({"*|*     ***** UNIT\t3\tTYPE\t1\tROOF *****", "\tCONSTANTS\t3", "\tA\t=\t1",
                                      "\t* a comment", "B\t=2", "\t*|Area|m2|ft2|0|1|0|9|", "A\t= 3", "END"});
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 3u);
    EXPECT_EQ((*c)[0].Name, "A");
    // From the banner, the units keep the unit's number and label but not its type.
    EXPECT_EQ((*c)[0].Units, "UNIT 3 ROOF");
    EXPECT_EQ((*c)[1].Name, "B");
    // The units taken from a description line are shown in brackets.
    EXPECT_EQ((*c)[1].Units, "[m2]");
    // The second A is numbered.
    EXPECT_EQ((*c)[2].Name, "A1");
}

TEST(DeckConstants, BannersDescriptionsAndRepeats)
{
    // Two banners with labels and one without; one description line with too few fields; a
    // lower-case "constants"; and a CONSTANTS inside a comment, which the reader must not take.
    const auto c = ReadConstantLines({
        "*QELDAR",
        "*|*     ***** UNIT 3 TYPE 1 ROOF PANEL *****",
        "*|*",
        "*|*           PARAMETERS       ",
        "CONSTANTS  2",
        "AREA=12",
        "*|Collector area                             |m2|ft2|0|10.76|0|100|",
        "A=",
        "*|Other|only one field",
        "*|*",
        "*|*             INPUTS         ",
        "CONSTANTS  1",
        "A= 5",
        "*|Inlet temperature|C|F|17.8|1.8|0|100|",
        "*|*",
        "UNIT 3 TYPE 1 ROOF PANEL",
        "*|*     ***** UNIT 4 TYPE 14 PUMP *****",
        "constants 2",
        "* a comment in between",
        "A=7",
        "FLOW=2",
        "*|*     ***** UNIT 5 TYPE 2 *****",
        "CONSTANTS 1",
        "C=1",
        "* CONSTANTS 1",
        "X=1",
        "END",
    });
    ASSERT_TRUE(c);
    // The expected values in order. The first A's count is 2, matching its two later copies; each
    // copy's count is its own number.
    struct {
        const char* name;
        const char* desc;
        const char* units;
        const char* value;
        int count;
    } want[] = {
        {"AREA", "Collector area", "[m2]", "12", 0},
        {"A", "Other", "", "?", 2},
        {"A1", "Inlet temperature", "[C]", " 5", 1},
        {"A2", "No description available", "UNIT 4 PUMP", "7", 2},
        {"FLOW", "No description available", "UNIT 4 PUMP", "2", 0},
        {"C", "No description available", "UNIT 5", "1", 0},
    };
    // X=1 is missing from the list: its CONSTANTS was inside a comment.
    ASSERT_EQ(c->size(), std::size(want));
    // Each item is checked field by field, with its index streamed on failure.
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const TConstItem& k = (*c)[i];
        EXPECT_EQ(k.Name, want[i].name) << i;
        EXPECT_EQ(k.Desc, want[i].desc) << i;
        EXPECT_EQ(k.Units, want[i].units) << i;
        EXPECT_EQ(k.Value, want[i].value) << i;
        EXPECT_EQ(k.Count, want[i].count) << i;
        EXPECT_TRUE(k.Selected);
    }
    // A banner of a labelled unit of one word.
    const auto one = ReadConstantLines({"*|*     ***** UNIT 1 TYPE 1 TANK *****", "CONSTANTS 1", "A=1", "END"});
    // A one-word label is kept after the unit number.
    EXPECT_EQ((*one)[0].Units, "UNIT 1 TANK");
}

TEST(DeckConstants, FilesWithoutConstants)
{
    // A CONSTANTS inside a comment is no statement, so there are no constants.
    EXPECT_FALSE(ReadConstantLines({"* CONSTANTS 1", "A=1", "END"}));
    EXPECT_FALSE(ReadConstantLines({"A=1", "CONSTANTS 1"}));   // the last line is never read as a statement
    // A block cut short by the file's end stops there.
    const auto cut = ReadConstantLines({"CONSTANTS 5", "A=1", "B=2"});
    ASSERT_TRUE(cut);
    // The two that were read are kept.
    EXPECT_EQ(cut->size(), 2u);

    TempDir dir;
    // The example deck holds six constants.
    auto DeckConstants = ReadDeckConstants(Dist + "/examples/EXAMPLE.DCK");
    ASSERT_TRUE(DeckConstants);
    EXPECT_EQ(DeckConstants->size(), 6u);
    // A missing file gives an empty result.
    DeckConstants = ReadDeckConstants(dir.file("MISSING.DCK"));
    EXPECT_FALSE(DeckConstants);
    // An encoded form is read as it stands.
    DeckConstants = ReadDeckConstants(Dist + "/examples/TANKFORM.QLX");
    // An encoded form yields no constants.
    EXPECT_FALSE(DeckConstants);
}

TEST(DeckConstants, GeneratedFormGivesDescribedConstants)
{
    // The plain golden form: no header and no card.
    TempDir dir;
    const std::string form = dir.write("FORM.QLD", Joined(ExampleForm(Goldens[0])));
    const auto DeckConstants = ReadDeckConstants(form);
    ASSERT_TRUE(DeckConstants);
    // The deck's six, then the three generated ones with their units.
    ASSERT_EQ(DeckConstants->size(), 9u);
    // The generated constants follow the deck's, each with the description and units from its "*|"
    // line.
    EXPECT_EQ((*DeckConstants)[6].Name, "INTERVAL");
    EXPECT_EQ((*DeckConstants)[6].Units, "[h]");
    EXPECT_EQ((*DeckConstants)[6].Desc, "Interval between rows");
    EXPECT_EQ((*DeckConstants)[7].Name, "LU");
    // Unit 3's interval is numbered because unit 2's INTERVAL comes first.
    EXPECT_EQ((*DeckConstants)[8].Name, "INTERVAL1");
    EXPECT_EQ((*DeckConstants)[8].Value, "0.5");
}

} // namespace

namespace {

// ---- the generated form through the run host -------------------------------------------

int RunHost(const std::string& deck, const std::string& folder)
{
    // Runs the deck from the given folder with the distribution's run host, unattended, and
    // returns its exit code; 0 means success.
    return runHostUnattended(Dist, deck, folder);
}

TEST(FormGen, FormRunsAsTheDeck)
{
    TempDir dir;
    // The deck is copied into the temporary folder, so its output files land there.
    const std::string deck = dir.write("EXAMPLE.DCK", readAll(Dist + "/examples/EXAMPLE.DCK"));
    ASSERT_EQ(RunHost(deck, dir.path()), 0);
    const std::string out = readAll(dir.file("EXAMPLE.OUT"));
    const std::string plt = readAll(dir.file("EXAMPLE.PLT"));
    // The sizes rule out empty files, which would make the comparisons below pass trivially.
    ASSERT_GT(out.size(), 1000u);
    ASSERT_GT(plt.size(), 1000u);
    // The printer's output is removed, so the form's run must write it anew. The old file cannot
    // then pass for its result.
    ASSERT_TRUE(mvx::removeFile(dir.file("EXAMPLE.OUT")));

    // The printer's file is named by the form's ASSIGN line, the plot data
    // by the form's own name.
    const std::string form = dir.write("FORM.QLD", Joined(ExampleForm(Goldens[1])));
    // The form with the header is run from the same folder.
    ASSERT_EQ(RunHost(form, dir.path()), 0);
    // The same output, in a file named by the form's ASSIGN line.
    EXPECT_EQ(readAll(dir.file("EXAMPLE.OUT")), out);
    // The same plot data, now named after FORM.
    EXPECT_EQ(readAll(dir.file("FORM.PLT")), plt);

    // With the simulation card: four weeks from hour 1 in steps of an hour.
    const std::string card = dir.write("CARD.QLD", Joined(ExampleForm(Goldens[2])));
    // The form with the simulation card is run.
    ASSERT_EQ(RunHost(card, dir.path()), 0);
    // Every row of the card form's plot file.
    const auto rows = *mvx::readTextLines(dir.file("CARD.PLT"));
    ASSERT_GT(rows.size(), 3u);
    // The first word of row index 2 is hour 1, the card's START1.
    EXPECT_EQ(SplitWords(rows[2])[0].Name, "1.0000000E+00");
    // The last row is hour 672: STOP = 1 + 28*24 - 1.
    EXPECT_EQ(SplitWords(rows.back())[0].Name, "6.7200000E+02");
}

} // namespace
