/*
 * Checks number fields against their limits in either unit system, converts forms between the
 * systems, and tracks the marks that say a form has changed. Elements are either built directly or
 * read from form text by ReadFormBytes, over fake files and fixed metrics. CheckField tests a
 * field's edit text in the unit system it is shown in. ConvertUnits rewrites the shown text and
 * units label from one system to another. DCKChanged reports any pending change, and ClearModify
 * drops every mark.
 */
#include "inputforms/formunits.h"

#include <gtest/gtest.h>

#include "inputforms/formfile.h"
#include "inputforms/formload.h"
#include "inputforms/formwriter.h"
#include "tests/inputforms/fakefiles.h"
#include "tests/inputforms/fixedmetrics.h"

using namespace mvx::forms;

namespace {

// Limits are given in the primary unit C. In the tests the expected numbers fit secondary = (value
// + add) × mult, so for add 17.7777778 and mult 1.8 the range 0..100 shows as 32..212.
TFormElement numberField(long double lo, long double hi, mvx::TRealFmt fmt, long double add = 0,
                         long double mult = 1)
{
    TFormElement e;
    e.Kind = ekNumber;
    e.MinValue = lo;
    e.MaxValue = hi;
    e.Fmt = fmt;
    e.AddValue = add;
    e.MultValue = mult;
    e.Unit1 = "C";
    e.Unit2 = "F";
    return e;
}

// The check uses EXPECT, not ASSERT, so the document is still returned after a failed read and the
// caller's own checks report the rest.
TFormDocument loaded(const std::string& text, int unitSystem)
{
    FakeFiles files;
    FixedMetrics metrics;
    TFormDocument doc;
    const TReadResult r = ReadFormBytes(text, "/f/FORM.QLD", doc, files, metrics, unitSystem);
    EXPECT_EQ(r.Status, TReadStatus::Ok);
    return doc;
}

} // namespace

TEST(NumberFields, ExitCheck)
{
    struct Case {
        const char* text;
        int unitSystem;
        const char* message;  // empty: passes
    };
    // An empty message means the text passes. "100.5" fails in system 1 but passes in system 2,
    // because 100.5 F lies inside 32..212.
    const Case cases[] = {
        {"100", 1, ""},
        {"0", 1, ""},
        {"100.5", 1, "This parameter must be >= 0.0 and <= 100.0"},
        {"-0.1", 1, "This parameter must be >= 0.0 and <= 100.0"},
        {"12a", 1, "Illegal character in input"},
        {"", 1, "The input field is empty"},
        {"5.", 1, ""},
        // Shown in the secondary units, the limits are those the field shows.
        {"212.0", 2, ""},
        {"32", 2, ""},
        {"100.5", 2, ""},
        {"213", 2, "This parameter must be >= 32.0 and <= 212.0"},
    };
    for (const Case& c : cases) {
        TFormElement e = numberField(0, 100, {1, 1}, 17.7777778L, 1.8L);
        e.editText = c.text;
        const TFieldCheck r = CheckField(e, c.unitSystem);
        EXPECT_EQ(r.ok, std::string(c.message).empty()) << c.text;
        EXPECT_EQ(r.Message, c.message) << c.text;
        // Beep is expected for every case, the passing ones included.
        EXPECT_TRUE(r.Beep);
    }
    // A free-text field takes any text except the | that separates the fields of a form line.
    TFormElement text;
    text.Kind = ekText;
    text.hasField = true;
    text.fieldText = "any text 12a";
    EXPECT_TRUE(CheckField(text, 1).ok);
    text.fieldText = "a|b";
    EXPECT_EQ(CheckField(text, 1).Message, "The text cannot hold the character |");
    EXPECT_TRUE(CheckAssignFileName("WEATHER.DAT").ok);
    EXPECT_FALSE(CheckAssignFileName("MY WEATHER.DAT").ok);
}

TEST(NumberFields, UnitSwitchesRoundTripWithoutDrift)
{
    struct Case {
        const char* deckValue;
        const char* numberLine;
        const char* primary;
        const char* secondary;
    };
    // For 0.3 m the field shows "0" but the secondary text is "1" (0.3 × 3.28084 ≈ 0.98).
    // Converting the shown "0" would give 0 ft, so the conversion has to start from the stored
    // Value.
    const Case cases[] = {
        {"20", "*|T|C|F|0|1.8|0|100|0", "20", "36"},
        {"15", "*|T|C|F|17.7777778|1.8|0|100.0|0", "15.0", "59.0"},
        {"1", "*|L|m|ft|0|3.28084|0|100|0", "1", "3"},           // 1 m shows 3 ft, and comes back 1 m
        {"0.3", "*|L|m|ft|0|3.28084|0|100|0", "0", "1"},
        {"2", "*|P|kW|BTU/h|0|3412.14|0|100.0|0", "2.0", "6824.3"},
        {"1.234567", "*|X|a|b|0|0.1|0|1E9|0", "1.2346E+00", "1.2346E-01"},
    };
    for (const Case& c : cases) {
        TFormDocument doc = loaded(formText({"*QELDAR", (std::string("X = ") + c.deckValue).c_str(), c.numberLine}), 1);
        ASSERT_EQ(doc.Elements.size(), 1u);
        TFormElement& e = doc.Elements[0];
        const long double value = e.Value;
        EXPECT_EQ(e.editText, c.primary) << c.numberLine;
        // Fifty round trips must land on the same texts every time. ASSERT stops at the first one
        // that drifts.
        for (int k = 0; k < 50; ++k) {
            ConvertUnits(doc, 1, 2);
            ASSERT_EQ(e.editText, c.secondary) << c.numberLine;
            EXPECT_EQ(e.UnitsLabel.Caption, e.Unit2);
            ConvertUnits(doc, 2, 1);
            ASSERT_EQ(e.editText, c.primary) << c.numberLine;
            EXPECT_EQ(e.UnitsLabel.Caption, e.Unit1);
        }
        // The stored Value is compared exactly, and switching units must not count as a change.
        EXPECT_EQ(e.Value, value) << c.numberLine;
        EXPECT_FALSE(DCKChanged(doc));
    }
    // A form read in the secondary units shows them.
    TFormDocument f = loaded(formText({"*QELDAR", "X = 20", "*|T|C|F|0|1.8|0|100|0"}), 2);
    EXPECT_EQ(f.Elements[0].editText, "36");
    EXPECT_EQ(f.UnitSystem, 2);
    // The same system: nothing changes.
    const TFormDocument before = f;
    // The return value counts the fields that could not be converted, so converting to the same
    // system yields 0 and leaves every element unchanged.
    EXPECT_EQ(ConvertUnits(f, 2, 2), 0);
    EXPECT_EQ(f.Elements, before.Elements);
}

TEST(NumberFields, AUnitSystemOtherThanOneIsTheSecondaryEverywhere)
{
    // The setting as a settings file may hold it: the form shows, checks,
    // converts and writes in one system, the one the setup dialog shows.
    for (const int system : {2, 0, 3, -1}) {
        SCOPED_TRACE(system);
        TFormDocument doc = loaded(formText({"*QELDAR", "X = 20", "*|T|C|F|0|1.8|0|100|0"}), system);
        TFormElement& e = doc.Elements[0];
        EXPECT_EQ(e.editText, "36");
        EXPECT_EQ(e.UnitsLabel.Caption, "F");
        e.editText = "181";
        // With add 0 and mult 1.8, the limits 0..100 show as 0..180 in the field's format without
        // decimals.
        EXPECT_EQ(CheckField(e, doc.UnitSystem).Message, "This parameter must be >= 0 and <= 180");
        e.editText = "72";
        e.editModified = true;
        // Writing takes the edited "72" F back into Value as 72 / 1.8 = 40.
        ASSERT_TRUE(WriteDeckBytes(doc, "/f/FORM.QLD").ok);
        EXPECT_NEAR(static_cast<double>(e.Value), 40.0, 1e-12);
        // Systems 2 and the odd setting both mean the secondary units, so nothing is converted.
        EXPECT_EQ(ConvertUnits(doc, 2, system), 0);
        EXPECT_EQ(e.editText, "72");
        ConvertUnits(doc, system, 1);
        EXPECT_EQ(e.editText, "40");
        EXPECT_EQ(e.UnitsLabel.Caption, "C");
    }
}

TEST(NumberFields, AnEditedFieldIsTakenFromItsTextAndStaysAChange)
{
    TFormDocument doc = loaded(formText({"*QELDAR", "X = 20", "*|T|C|F|0|1.8|0|100|0", "Y = 1",
                                         "*|U|C|F|0|1.8|0|100|0"}),
                               2);
    TFormElement& e = doc.Elements[0];
    e.editText = "68";
    e.editModified = true;
    EXPECT_TRUE(DCKChanged(doc));
    // The edited "68" F is parsed into Value as 68 / 1.8 = 37.777…, then shown as "38".
    ConvertUnits(doc, 2, 1);
    EXPECT_NEAR(static_cast<double>(e.Value), 37.7777777777778, 1e-12);
    EXPECT_EQ(e.editText, "38");
    EXPECT_FALSE(e.editModified);
    // The edit has not reached the file: closing must still ask.
    EXPECT_TRUE(DCKChanged(doc));
    ClearModify(doc);
    EXPECT_FALSE(DCKChanged(doc));

    // A text that is no number is counted (a beep) and left as it is.
    e.editText = "abc";
    e.editModified = true;
    // The text "abc" is left in place and counted once.
    EXPECT_EQ(ConvertUnits(doc, 1, 2), 1);
}

TEST(ChangeMarks, EveryKindOfChangeCountsAndSavingClearsThem)
{
    TFormDocument doc;
    doc.Elements.resize(4);
    doc.Elements[0].Kind = ekText;
    doc.Elements[0].hasField = true;
    doc.Elements[1].Kind = ekList;
    doc.Elements[1].Shown = true;
    // The shown list starts with itemIndex equal to SavedIndex, so only a different row counts.
    doc.Elements[1].itemIndex = doc.Elements[1].SavedIndex = 1;
    doc.Elements[2].Kind = ekFile;
    doc.Elements[3].Kind = ekList;  // hidden: never counts
    doc.Elements[3].itemIndex = 4;
    EXPECT_FALSE(DCKChanged(doc));
    struct Case {
        const char* name;
        void (*change)(TFormDocument&);
    };
    const Case cases[] = {
        {"free text", [](TFormDocument& d) { d.Elements[0].editModified = true; }},
        {"list row", [](TFormDocument& d) { d.Elements[1].itemIndex = 2; }},
        {"file field", [](TFormDocument& d) { d.Elements[2].Changed = true; }},
        {"item clicked", [](TFormDocument& d) { d.Modified = true; }},
    };
    for (const Case& c : cases) {
        // Each case works on a copy, so the changes do not build up from one case to the next.
        TFormDocument d = doc;
        c.change(d);
        EXPECT_TRUE(DCKChanged(d)) << c.name;
        ClearModify(d);
        EXPECT_FALSE(DCKChanged(d)) << c.name;
    }
}
