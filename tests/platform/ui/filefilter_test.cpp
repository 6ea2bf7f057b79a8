/*
 * Tests the helpers that turn a "description|patterns|..." filter string into FilterEntry values
 * and put them to use. parseFilter splits the string into description and pattern pairs;
 * caseInsensitivePattern and qtMatchPatterns rewrite the patterns as case-blind Qt wildcards;
 * qtNameFilters builds the labels the dialog shows; filterMatches checks a name against one entry;
 * and applyDefaultExt adds an extension to a name that lacks one. Each test runs a table and tags
 * a failure with the row that caused it.
 */
#include "platform/ui/filefilter.h"

#include <gtest/gtest.h>

using namespace mvx::ui;

namespace {

struct ParseCase {
    const char* filter;
    std::vector<FilterEntry> expected;
};

TEST(FileFilter, ParsesDescriptionsAndPatterns)
{
    // Patterns are split on ';' and trimmed, with empty pieces dropped; a trailing description
    // with no '|' after it is dropped, while "Empty|" keeps an entry with no patterns, and text
    // with no '|' gives no entries.
    const ParseCase cases[] = {
        {"MORVEX files|*.DCK", {{"MORVEX files", {"*.DCK"}}}},
        {"All files|*.*", {{"All files", {"*.*"}}}},
        {"Y and Z|*.Y;*.Z|All files (*.*)|*.*", {{"Y and Z", {"*.Y", "*.Z"}}, {"All files (*.*)", {"*.*"}}}},
        {"Blanks|*.Y; *.Z ;", {{"Blanks", {"*.Y", "*.Z"}}}},
        {"|*.DCK", {{"", {"*.DCK"}}}},
        {"A|*.X|B", {{"A", {"*.X"}}}},   // a description without patterns is dropped
        {"Empty|", {{"Empty", {}}}},
        {"*.DCK", {}},
        {"", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::vector<FilterEntry> got = parseFilter(c.filter);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].description, c.expected[i].description);
            EXPECT_EQ(got[i].patterns, c.expected[i].patterns);
        }
    }
}

TEST(FileFilter, PatternsBecomeCaseInsensitiveQtWildcards)
{
    // Each letter becomes a class of both cases, '?' stays a one-character wildcard, "*.*"
    // collapses to "*" so names without a dot match, and literal brackets become one-character
    // classes of their own.
    const std::pair<const char*, const char*> cases[] = {
        {"*.DCK", "*.[dD][cC][kK]"},
        {"*.dck", "*.[dD][cC][kK]"},
        {"*.*", "*"},
        {"A?1.*", "[aA]?1.*"},
        {"[X].TXT", "[[][xX][]].[tT][xX][tT]"},
        {"*", "*"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(caseInsensitivePattern(in), out) << in;
}

TEST(FileFilter, QtNameFilterPerEntry)
{
    const std::vector<FilterEntry> entries =
        parseFilter("MORVEX files|*.DCK|Y and Z|*.Y;*.Z|*.OUT|*.OUT|Bitmaps (*.bmp)|*.bmp");
    // The user reads the patterns as the system spells them.
    const std::vector<std::string> shown = {
        "MORVEX files (*.DCK)",
        "Y and Z (*.Y;*.Z)",
        "*.OUT (*.OUT)",     // without a description the patterns stand in
        "Bitmaps (*.bmp)",   // a description that names its patterns already
    };
    EXPECT_EQ(qtNameFilters(entries), shown);
    // entries[1] is the "Y and Z" entry, one Qt pattern per pattern.
    EXPECT_EQ(qtMatchPatterns(entries[1]), (std::vector<std::string>{"*.[yY]", "*.[zZ]"}));
}

struct MatchCase {
    const char* filter;
    const char* name;
    bool matches;
};

TEST(FileFilter, MatchesNamesIgnoringCase)
{
    // Only the last path component is matched, whichever slash separates it; an entry with no
    // patterns matches nothing.
    const MatchCase cases[] = {
        {"MORVEX files|*.DCK", "example.dck", true},
        {"MORVEX files|*.DCK", "EXAMPLE.DCK", true},
        {"MORVEX files|*.dck", "Example.Dck", true},
        {"MORVEX files|*.DCK", "example.dckx", false},
        {"MORVEX files|*.DCK", "example.dc", false},
        {"MORVEX files|*.DCK", "C:\\RUNS\\EX.dck", true},
        {"MORVEX files|*.DCK", "/tmp/runs.dck/notes.txt", false},   // only the last component counts
        {"All files|*.*", "README", true},
        {"All files|*.*", "a.b", true},
        {"Y and Z|*.Y;*.Z", "f.z", true},
        {"Y and Z|*.Y;*.Z", "F.Y", true},
        {"Y and Z|*.Y;*.Z", "f.x", false},
        {"Numbered|RUN?.OUT", "run1.out", true},
        {"Numbered|RUN?.OUT", "run12.out", false},
        {"Brackets|[A].TXT", "[a].txt", true},
        {"Brackets|[A].TXT", "a.txt", false},
        {"Empty|", "a.txt", false},
    };
    for (const MatchCase& c : cases) {
        const std::vector<FilterEntry> entries = parseFilter(c.filter);
        ASSERT_EQ(entries.size(), 1u) << c.filter;
        EXPECT_EQ(filterMatches(entries[0], c.name), c.matches) << c.filter << " / " << c.name;
    }
}

TEST(FileFilter, DefaultExtensionOnlyForNamesWithoutOne)
{
    // The extension is looked for only in the last component, so a dot in the folder does not
    // count; a trailing dot counts as an extension; an empty or "." extension and an empty name
    // leave the name unchanged.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"FOO", "DCK", "FOO.DCK"},
        {"FOO", ".DCK", "FOO.DCK"},
        {"FOO.TXT", "DCK", "FOO.TXT"},
        {"FOO.", "DCK", "FOO."},
        {"C:\\MY.DIR\\FOO", "DCK", "C:\\MY.DIR\\FOO.DCK"},
        {"/tmp/my.dir/FOO", "DCK", "/tmp/my.dir/FOO.DCK"},
        {"/tmp/my.dir/FOO.OUT", "DCK", "/tmp/my.dir/FOO.OUT"},
        {"FOO", "", "FOO"},
        {"FOO", ".", "FOO"},
        {"", "DCK", ""},
    };
    for (const auto& [name, ext, expected] : cases)
        EXPECT_EQ(applyDefaultExt(name, ext), expected) << name << " + " << ext;
}

} // namespace
