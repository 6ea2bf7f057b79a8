/*
 * Tests the deck reader and the model builder. Each faulty deck must give exactly one error, on
 * the right line and with a telling reason. Several faults must all be listed in line order.
 * Keywords are accepted in any case, and values may spread over several lines. Default and
 * assigned files lie beside the deck. A long line is quoted by its start only, yet read whole
 * where it holds values. A file source must yield the same lines as the same text held in memory.
 * readDeck parses the text into a Deck, and buildModel turns that Deck and a DeckPlace into a
 * Model whose errors list is checked.
 */
#include "kernel/components.h"
#include "kernel/deck.h"
#include "kernel/decksource.h"
#include "kernel/model.h"

#include "tests/kernel/decklines.h"
#include "platform/core/textlines.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

using namespace mvx::kernel;

namespace {

// Used only in failure messages. It gives each error as its deck line and reason, one per line.
std::string describe(const std::vector<DeckError>& errors)
{
    std::string s;
    for (const DeckError& e : errors)
        s += "  line " + std::to_string(e.line) + ": " + e.reason + "\n";
    return s;
}

class KernelDeck : public ::testing::Test {
protected:
    // The place names the deck file RUN.DCK in the temporary folder, with the base name RUN.
    // Default files take that base name, so the listing becomes RUN.LST, a printer RUN.OUT and a
    // plotter RUN.PLT.
    DeckPlace place() const { return {dir.file("RUN.DCK"), dir.path(), "RUN"}; }
    // Reads and builds in one call. Each test gets its own TempDir from the fixture.
    std::unique_ptr<Model> build(const std::string& text) const { return buildModel(readDeck(text), place()); }
    TempDir dir;
};

} // namespace

TEST_F(KernelDeck, EachKindOfErrorIsFoundOnItsLine)
{
    // what labels the case in the trace, line is the 1-based deck line expected, and reason only
    // has to be found somewhere inside the error text.
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown statement", deck({"* a comment", "FROBNICATE 3", "SIMULATION 0 1 1"}), 2,
         "unknown statement FROBNICATE"},
        {"definitions short of the count",
         deck({"CONSTANTS 3", "A=1", "B=2", "SIMULATION 0 1 1"}), 1, "only 2 definitions"},
        {"values short of the count",
         deck({"UNIT 1 TYPE 2", "PARAMETERS 2", "1", "INPUTS 1", "TIME", "0", "SIMULATION 0 1 1"}), 2,
         "only 1 values"},
        {"count missing at the end of the deck", deck({"SIMULATION 0 1 1", "UNIT 1 TYPE 1", "INPUTS 2", "0,0"}),
         3, "only 1 connections"},
        {"more values than the count",
         deck({"UNIT 1 TYPE 1", "INPUTS 1", "0,0", "0", "DERIVATIVES 1", "0 7", "SIMULATION 0 1 1"}), 6,
         "more values than announced: 7"},
        {"count that is no number", deck({"CONSTANTS two", "SIMULATION 0 1 1"}), 1, "not a whole number"},
        {"name never defined", deck({"EQUATIONS 1", "X=Y+1", "SIMULATION 0 1 1"}), 2, "Y is not defined"},
        {"name used above its definition",
         deck({"EQUATIONS 2", "X=Y+1", "Y=2", "SIMULATION 0 1 1"}), 2, "Y is used before its definition on line 3"},
        {"name defined twice", deck({"CONSTANTS 1", "A=1", "EQUATIONS 1", "a=2", "SIMULATION 0 1 1"}), 4,
         "A is already defined on line 2"},
        {"reserved name", deck({"CONSTANTS 1", "TIME=1", "SIMULATION 0 1 1"}), 2, "reserved name"},
        {"bad name", deck({"CONSTANTS 1", "2A=1", "SIMULATION 0 1 1"}), 2, "is not a name"},
        {"connection to a missing unit",
         deck({"UNIT 1 TYPE 2", "PARAMETERS 2", "1 0", "INPUTS 2", "TIME", "7,1", "0 0", "SIMULATION 0 1 1"}), 6,
         "there is no unit 7"},
        {"connection to a missing output",
         deck({"UNIT 1 TYPE 1", "INPUTS 1", "0,0", "1", "DERIVATIVES 1", "0", "UNIT 2 TYPE 2", "PARAMETERS 2", "1 0",
               "INPUTS 1", "1,2", "0", "SIMULATION 0 1 1"}),
         11, "unit 1 has no output 2"},
        {"unit output reference to a missing unit", deck({"EQUATIONS 1", "Q=2*[9,1]", "SIMULATION 0 1 1"}), 2,
         "there is no unit 9"},
        {"malformed connection",
         deck({"UNIT 1 TYPE 1", "INPUTS 1", "0,3", "1", "DERIVATIVES 1", "0", "SIMULATION 0 1 1"}), 3,
         "is not a connection"},
        {"equation syntax", deck({"EQUATIONS 1", "Q=(TIME+", "SIMULATION 0 1 1"}), 2, "syntax error"},
        {"unknown function", deck({"EQUATIONS 1", "Q=FOO(TIME)", "SIMULATION 0 1 1"}), 2, "unknown function FOO"},
        {"constant using TIME", deck({"CONSTANTS 1", "C=TIME", "SIMULATION 0 1 1"}), 2, "cannot use TIME"},
        {"constant using an equation",
         deck({"EQUATIONS 1", "Q=TIME", "UNIT 1 TYPE 2", "PARAMETERS 2", "Q 0", "INPUTS 1", "Q", "0",
               "SIMULATION 0 1 1"}),
         5, "Q is an equation"},
        {"bad value", deck({"UNIT 1 TYPE 2", "PARAMETERS 2", "1.2.3 0", "INPUTS 1", "TIME", "0",
                            "SIMULATION 0 1 1"}),
         3, "neither a number nor a name"},
        {"unknown component type", deck({"UNIT 1 TYPE 99", "SIMULATION 0 1 1"}), 1, "unknown component type 99"},
        {"unit defined twice",
         deck({"UNIT 1 TYPE 1", "INPUTS 1", "0,0", "1", "DERIVATIVES 1", "0", "UNIT 1 TYPE 1", "INPUTS 1", "0,0",
               "1", "DERIVATIVES 1", "0", "SIMULATION 0 1 1"}),
         7, "unit 1 is already defined on line 1"},
        {"type with the wrong counts",
         deck({"UNIT 1 TYPE 1", "INPUTS 2", "0,0 0,0", "1 1", "DERIVATIVES 1", "0", "SIMULATION 0 1 1"}), 1,
         "needs 2 DERIVATIVES, has 1"},
        {"statement outside a unit", deck({"PARAMETERS 1", "5", "SIMULATION 0 1 1"}), 1, "outside a UNIT"},
        {"no SIMULATION", deck({"CONSTANTS 1", "A=1", "END"}), 3, "no SIMULATION"},
        {"time step of 0", deck({"SIMULATION 0 10 0"}), 1, "time step must be above 0"},
        {"stop before start", deck({"SIMULATION 10 0 1"}), 1, "stop time must not be before"},
        {"second SIMULATION", deck({"SIMULATION 0 1 1", "SIMULATION 0 2 1"}), 2, "second SIMULATION"},
        {"logical unit not assigned",
         deck({"UNIT 1 TYPE 2", "PARAMETERS 2", "1 12", "INPUTS 1", "TIME", "0", "SIMULATION 0 1 1"}), 1,
         "logical unit 12 is not ASSIGNed"},
        {"logical unit assigned twice", deck({"ASSIGN A.OUT 10", "ASSIGN B.OUT 10", "SIMULATION 0 1 1"}), 2,
         "already assigned on line 1"},
        {"two printers on one file",
         deck({"UNIT 1 TYPE 2", "PARAMETERS 2", "1 0", "INPUTS 1", "TIME", "0", "UNIT 2 TYPE 2", "PARAMETERS 2",
               "1 0", "INPUTS 1", "TIME", "0", "SIMULATION 0 1 1"}),
         7, "already written by unit 1"},
        {"output over the listing",
         deck({"ASSIGN run.lst 10", "UNIT 1 TYPE 2", "PARAMETERS 2", "1 10", "INPUTS 1", "TIME", "0",
               "SIMULATION 0 1 1"}),
         2, "already written by the listing"},
        {"print interval of 0",
         deck({"UNIT 1 TYPE 3", "PARAMETERS 2", "0 0", "INPUTS 1", "TIME", "0", "SIMULATION 0 1 1"}), 3,
         "print interval must be above 0"},
        {"online curve name over 8 characters",
         deck({"EQUATIONS 1", "LONGNAME9=TIME", "UNIT 1 TYPE 5", "PARAMETERS 8", "1 0 1 0 1 1 5 0", "INPUTS 1",
               "LONGNAME9", "0", "SIMULATION 0 1 1"}),
         7, "longer than the 8 characters"},
        {"online axis with more than 10 curves",
         deck({"UNIT 1 TYPE 5", "PARAMETERS 8", "11 0 1 0 1 1 5 0", "INPUTS 11", "0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0",
               "0,0 0,0", "0 0 0 0 0 0 0 0 0 0 0", "SIMULATION 0 1 1"}),
         3, "left-axis count"},
        {"online axis range upside down",
         deck({"UNIT 1 TYPE 5", "PARAMETERS 8", "1 5 1 0 1 1 5 0", "INPUTS 1", "TIME", "0", "SIMULATION 0 1 1"}), 3,
         "left axis maximum"},
        {"online title over 50 characters",
         deck({"UNIT 1 TYPE 5", "PARAMETERS 8", "1 0 1 0 1 1 5 0", "INPUTS 1", "TIME", "0",
               "TITLES 123456789012345678901234567890123456789012345678901 | right", "SIMULATION 0 1 1"}),
         7, "longer than 50"},
        {"TITLES on a printer",
         deck({"UNIT 1 TYPE 2", "PARAMETERS 2", "1 0", "INPUTS 1", "TIME", "0", "TITLES a | b",
               "SIMULATION 0 1 1"}),
         7, "belongs to an online plotter"},
        {"two online plotters",
         deck({"UNIT 1 TYPE 5", "PARAMETERS 8", "1 0 1 0 1 1 5 0", "INPUTS 1", "TIME", "0", "UNIT 2 TYPE 5",
               "PARAMETERS 8", "1 0 1 0 1 1 5 0", "INPUTS 1", "TIME", "0", "SIMULATION 0 1 1"}),
         7, "only one online plotter"},
    };
    // ASSERT_EQ returns from the whole test, so a case that yields the wrong number of errors also
    // stops every case after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DeckError> errors = build(c.text)->errors;
        ASSERT_EQ(errors.size(), 1u) << describe(errors);
        EXPECT_EQ(errors[0].line, c.line) << errors[0].reason;
        // The reason is matched as a substring, so each case gives only the part of the text that
        // tells it apart.
        EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos) << errors[0].reason;
    }
}

TEST_F(KernelDeck, SeveralErrorsAreAllListedInLineOrder)
{
    const auto errors = build(deck({"EQUATIONS 2", "A=B", "C=[4,1]", "BOGUS", "SIMULATION 0 1 0"}))->errors;
    ASSERT_EQ(errors.size(), 4u) << describe(errors);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[1].line, 3);
    EXPECT_EQ(errors[2].line, 4);
    EXPECT_EQ(errors[3].line, 5);
}

TEST_F(KernelDeck, KeywordsInAnyCaseAndValuesOverSeveralLines)
{
    // The deck shows what the reader tolerates. Form lines starting "*|" and blank lines are
    // skipped. Keywords come in lower and mixed case, and blanks surround "=". Both inputs of unit
    // 1 are spread over lines, with "q" and "0,0" on separate lines. The eight online parameters
    // span three lines, where -inf and INF stand for the extreme bounds. Reading stops at "end",
    // so the last line is never looked at.
    const std::string text = deck({
        "*|* a line of an input form",
        "*|#HIDDEN 1 line of a hidden group",
        "   ",
        "constants 2",
        "K= 2.5000000000000E+00",
        "  lim   =   k*4",
        "Equations 1",
        "q = k*time",
        "Unit 1 Type 1 RAMP",
        "inputs 2",
        "q",
        "0,0",
        "0",
        "3.5",
        "derivatives 2",
        "0",
        "LIM",
        "TRACE 0 10",
        "UNIT 2 TYPE 5",
        "PARAMETERS 8",
        "2 -inf",
        "INF 0 1",
        "-1 5 0",
        "INPUTS 3",
        "1, 1 1,2",
        "Q",
        "0 0 0",
        "TITLES Left side | Right side",
        "simulation 0 10 0.5",
        "end",
        "this line is not read",
    });
    const auto model = build(text);
    ASSERT_TRUE(model->errors.empty()) << describe(model->errors);
    // The 2 counts K and LIM, the second of which depends on the first.
    EXPECT_EQ(model->constants.size(), 2u);
    EXPECT_DOUBLE_EQ(model->constants[1].second, 10.0); // LIM = K*4
    ASSERT_EQ(model->units.size(), 2u);
    const UnitModel& ramp = model->units[0];
    EXPECT_DOUBLE_EQ(*ramp.outputs[1], 10.0); // initial state from LIM
    EXPECT_DOUBLE_EQ(*ramp.inputs[1], 3.5);   // unconnected: its initial value
    // "1, 1" with a blank after the comma still reads as one connection, to output 1 of unit 1. A
    // connection's name is U<unit>.<output>, and the lower-case q is stored as Q.
    EXPECT_EQ(model->units[1].inputNames, (std::vector<std::string>{"U1.1", "U1.2", "Q"}));
    EXPECT_EQ(model->online.leftMin, -1e99);
    EXPECT_EQ(model->online.leftMax, 1e99);
    // -1 is the sixth online parameter. leftCount 2 comes from the first parameter, and rightCount
    // is the 3 inputs minus the 2 on the left.
    EXPECT_EQ(model->online.pages, -1);
    EXPECT_EQ(model->online.leftCount, 2);
    EXPECT_EQ(model->online.rightCount, 1);
    EXPECT_EQ(model->online.leftTitle, "Left side");
    EXPECT_EQ(model->online.rightTitle, "Right side");
    // (10 - 0) / 0.5 gives 20 intervals.
    EXPECT_EQ(model->intervals, 20);
}

TEST_F(KernelDeck, DefaultFilesAndAssignedFilesLieBesideTheDeck)
{
    // The existing file's name differs in case from the ASSIGN name, "out\RES.TXT", which also
    // uses a backslash as its separator.
    dir.mkdir("out");
    dir.write("out/Res.TXT", "old");
    // The second ASSIGN gives an absolute path with a blank in its file name, and the logical unit
    // is still taken as the final word. Units 1 and 4 use logical unit 0 and so fall back to the
    // default RUN.OUT and RUN.PLT.
    const auto model = build(deck({"ASSIGN out\\RES.TXT 10", "ASSIGN " + dir.path() + "/my data.plt 11",
                                   "UNIT 1 TYPE 2", "PARAMETERS 2", "1 0", "INPUTS 1", "TIME", "0",
                                   "UNIT 2 TYPE 3", "PARAMETERS 2", "1 10", "INPUTS 1", "TIME", "0",
                                   "UNIT 3 TYPE 3", "PARAMETERS 2", "1 11", "INPUTS 1", "TIME", "0",
                                   "UNIT 4 TYPE 3", "PARAMETERS 2", "1 0", "INPUTS 1", "TIME", "0",
                                   "SIMULATION 0 1 1"}));
    ASSERT_TRUE(model->errors.empty()) << describe(model->errors);
    EXPECT_EQ(model->listingFile, dir.file("RUN.LST"));
    EXPECT_EQ(model->units[0].file, dir.file("RUN.OUT"));
    EXPECT_EQ(model->units[1].file, dir.file("out/Res.TXT")); // an existing file, found without regard to case
    EXPECT_EQ(model->units[2].file, dir.file("my data.plt"));
    EXPECT_EQ(model->units[3].file, dir.file("RUN.PLT"));
}

TEST_F(KernelDeck, CountsAndNumbersSayWhatIsWrongWithThem)
{
    // A count inside a unit stands with values after it.
    const struct {
        std::string line;
        bool inUnit;
        const char* reason;
    } cases[] = {
        {"CONSTANTS two", false, "CONSTANTS count two is not a whole number"},
        {"CONSTANTS -5", false, "CONSTANTS count -5 must be 0 or more"},
        {"EQUATIONS -2147483648", false, "EQUATIONS count -2147483648 must be 0 or more"},
        {"CONSTANTS 99999999999999999999", false,
         "CONSTANTS count 99999999999999999999 is too large (at most 2147483647)"},
        {"UNIT 0 TYPE 1", false, "UNIT needs a unit number of 1 or more"},
        {"UNIT -3 TYPE 1", false, "UNIT needs a unit number of 1 or more"},
        {"UNIT 99999999999999999999 TYPE 1", false,
         "UNIT number 99999999999999999999 is too large (at most 2147483647)"},
        {"UNIT 1 TYPE 99999999999999999999", false, "type 99999999999999999999 is too large (at most 2147483647)"},
        {"ASSIGN A.OUT 0", false, "logical unit 0 is not a whole number of 1 or more"},
        {"ASSIGN A.OUT 99999999999999999999", false,
         "logical unit 99999999999999999999 is too large (at most 2147483647)"},
        {"PARAMETERS -5", true, "PARAMETERS count -5 must be 0 or more"},
        {"INPUTS -2147483648", true, "INPUTS count -2147483648 must be 0 or more"},
        {"DERIVATIVES -99999999999999999999", true, "DERIVATIVES count -99999999999999999999 must be 0 or more"},
    };
    // Reader-only checks whose reasons are compared in full. The texts show that a negative count
    // is reported as "must be 0 or more" before any size check. The 20-digit negative DERIVATIVES
    // count therefore gets the sign message, not "too large". The 20-digit positive numbers name
    // the int limit 2147483647.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A line marked inUnit is placed after "UNIT 1 TYPE 2" with "1 0" as the values that
        // follow its count.
        const Deck d = readDeck(c.inUnit ? deck({"UNIT 1 TYPE 2", c.line, "1 0", "SIMULATION 0 1 1"})
                                         : deck({c.line, "SIMULATION 0 1 1"}));
        ASSERT_EQ(d.errors.size(), 1u) << describe(d.errors);
        EXPECT_EQ(d.errors[0].reason, c.reason);
    }
}

TEST_F(KernelDeck, ALongLineIsQuotedByItsStartOnly)
{
    // 3 << 20 makes a word of 3 MiB, and the 5 MiB comment line before it must be passed over
    // without error. The reason keeps only the first 255 characters of the word and adds "...".
    const std::string word(3 << 20, 'W');
    const Deck d = readDeck(deck({"* " + std::string(5 << 20, 'c'), word, "SIMULATION 0 1 1"}));
    ASSERT_EQ(d.errors.size(), 1u) << describe(d.errors);
    EXPECT_EQ(d.errors[0].line, 2);
    EXPECT_EQ(d.errors[0].reason, "unknown statement " + std::string(255, 'W') + "...");
    // A word of exactly 255 characters is quoted whole.
    const Deck exact = readDeck(deck({std::string(255, 'V'), "SIMULATION 0 1 1"}));
    ASSERT_EQ(exact.errors.size(), 1u);
    EXPECT_EQ(exact.errors[0].reason, "unknown statement " + std::string(255, 'V'));
}

// Lines longer than the part of them the reader holds still count whole
// where their words are values or a definition.
TEST_F(KernelDeck, ValuesAndDefinitionsPastALongLinesStartAreRead)
{
    // 600000 terms of "+1" make a definition of about 1.2 million characters, far longer than
    // kLineHeadMax. The expression must come back whole: sum.substr(2) is everything after "Q=".
    std::string sum = "Q=1";
    for (int k = 0; k < 600000; ++k)
        sum += "+1";
    ASSERT_GT(sum.size(), kLineHeadMax);
    // The blanks are longer than the part of the line the reader holds. As a result, the initial
    // value "7" and the DERIVATIVES keyword both lie past that part, and so does the "0" after the
    // run of tabs.
    const std::string blanks(kLineHeadMax + 10, ' ');
    const std::string text = deck({
        "EQUATIONS 1",
        sum,
        "UNIT 1 TYPE 1",
        "INPUTS 1",
        "Q" + blanks + "7",
        blanks + "DERIVATIVES 1",
        "0",
        "UNIT 2 TYPE 2",
        "PARAMETERS 2",
        "1 " + std::string(kLineHeadMax, '\t') + "0",
        "INPUTS 1",
        "1,1 0",
        "SIMULATION 0 1 1",
    });
    const Deck d = readDeck(text);
    ASSERT_TRUE(d.errors.empty()) << describe(d.errors);
    ASSERT_EQ(d.equations.size(), 1u);
    EXPECT_EQ(d.equations[0].expression, sum.substr(2));
    ASSERT_EQ(d.units.size(), 2u);
    ASSERT_EQ(d.units[0].initialValues.size(), 1u);
    EXPECT_EQ(d.units[0].initialValues[0].text, "7");
    EXPECT_EQ(d.units[0].derivatives.size(), 1u);
    ASSERT_EQ(d.units[1].parameters.size(), 2u);
    EXPECT_EQ(d.units[1].parameters[1].text, "0");
    // Building the model must accept the expression of 600001 terms as well, not just reading the
    // deck.
    const auto model = build(text);
    EXPECT_TRUE(model->errors.empty()) << describe(model->errors);
}

// The file is read in blocks: a line end, a CR or a long line across a
// block's end gives the same lines as the text held in memory.
TEST_F(KernelDeck, AFileGivesTheSameLinesAsItsText)
{
    // 1 << 16 is 65536 bytes. Each case puts a CR, an LF or a long head right at that boundary or
    // just past kLineHeadMax.
    const std::size_t block = std::size_t(1) << 16;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no line end", "UNIT 1"},
        {"CR LF across a block's end", std::string(block - 1, 'a') + "\r\nb\r\n"},
        {"CR alone before a block's end", std::string(block - 1, 'a') + "\rb\n"},
        {"LF at a block's start", std::string(block, 'a') + "\nb"},
        {"lone CR at the end", "a\r"},
        {"empty lines", "\n\r\n\n"},
        {"blanks before a long head", std::string(3 * block, ' ') + std::string(kLineHeadMax + 1, 'x') + "\r\n  y"},
        {"a CR just past the held part", std::string(kLineHeadMax, 'x') + "\r\nz"},
    };
    // Each line is rendered with offset, length, lead, cut, head and whole text. Both sources must
    // therefore agree on every field, not only on the text.
    auto lines = [](DeckSource& s) {
        std::vector<std::string> out;
        for (DeckLine l; s.next(l);)
            out.push_back(std::to_string(l.offset) + "/" + std::to_string(l.length) + "/" + std::to_string(l.lead) +
                          "/" + std::to_string(l.cut()) + ":" + l.head + "|" + s.whole(l));
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("LINES.DCK", c.text);
        FileDeckSource file;
        ASSERT_TRUE(file.open(path));
        TextDeckSource text(c.text);
        const std::vector<std::string> fromFile = lines(file);
        EXPECT_EQ(fromFile, lines(text));
        // Reading a source to its end is not counted as a failure.
        EXPECT_FALSE(file.failed());
        // As the system splits lines: the whole lines are splitLines' lines.
        std::vector<std::string> wholes;
        TextDeckSource again(c.text);
        for (DeckLine l; again.next(l);)
            wholes.push_back(again.whole(l));
        // The whole lines must split the text exactly as mvx::splitLines does, including empty
        // lines and a lone CR.
        EXPECT_EQ(wholes, mvx::splitLines(c.text));
        // After rewind, the file must yield the very same lines a second time.
        ASSERT_TRUE(file.rewind());
        EXPECT_EQ(lines(file), fromFile);
    }
}
