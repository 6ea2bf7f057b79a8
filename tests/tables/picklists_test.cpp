// The moves between the new-table dialog's lists.
#include <gtest/gtest.h>

#include "tables/picklists.h"

using namespace mvx::tables;

namespace {

// Builds a source list of the given names with only each entry's first field set; the sorted test
// shows the list ordering them.
TPickList Source(std::initializer_list<const char*> names)
{
    TPickList l(true);
    for (const char* n : names)
        l.Add({n, "", ""});
    return l;
}

// Marks the named entries, leaves the other entries as they were, and ignores names the list does
// not have.
void Select(TPickList& l, std::initializer_list<const char*> names)
{
    for (std::size_t i = 0; i < l.Entries.size(); ++i)
        for (const char* n : names)
            if (l.Entries[i].Name == n)
                l.Selected[i] = true;
}

using Names = std::vector<std::string>;

// Builds a selection vector from 0 and 1 digits, to keep the expectations compact.
std::vector<bool> Sel(std::initializer_list<int> bits)
{
    std::vector<bool> s;
    for (int b : bits)
        s.push_back(b != 0);
    return s;
}

} // namespace

TEST(PickLists, TheSourceListIsSorted)
{
    TPickList src = Source({"C", "A", "B"});
    EXPECT_EQ(src.Names(), (Names{"A", "B", "C"}));
}

TEST(PickLists, MovesBetweenTheLists)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> selected;
        bool all;
        Names dst, src;
        std::vector<bool> srcSelection;
    } cases[] = {
        // Selected entries arrive in reverse order.
        {"> with C, A and B selected", {"C", "A", "B"}, false, {"C", "B", "A"}, {"D"}, Sel({1})},
        {"> with A and C", {"A", "C"}, false, {"C", "A"}, {"B", "D"}, Sel({1, 0})},
        // The selection goes to the entry before the new last one.
        {"> with the last entry", {"D"}, false, {"D"}, {"A", "B", "C"}, Sel({0, 1, 0})},
        {">> keeps the source order", {}, true, {"A", "B", "C", "D"}, {}, {}},
        {"> with nothing selected", {}, false, {}, {"A", "B", "C", "D"}, Sel({1, 0, 0, 0})},
    };
    // Each case starts from a fresh A-to-D source and an empty destination, selects the names,
    // then applies Include, or IncludeAll when all is set.
    for (const Case& c : cases) {
        TPickList src = Source({"A", "B", "C", "D"});
        TPickList dst(false);
        Select(src, c.selected);
        if (c.all)
            IncludeAll(src, dst);
        else
            Include(src, dst);
        EXPECT_EQ(dst.Names(), c.dst) << c.name;
        EXPECT_EQ(src.Names(), c.src) << c.name;
        EXPECT_EQ(src.Selected, c.srcSelection) << c.name;
        // After each move the selection vector stays as long as the entry list.
        EXPECT_EQ(dst.Selected.size(), dst.Entries.size()) << c.name;
    }
}

TEST(PickLists, BackToTheSourceInAlphabeticalOrder)
{
    TPickList src = Source({"A", "B", "C"});
    TPickList dst(false);
    IncludeAll(src, dst);
    Select(dst, {"C", "A"});
    Include(dst, src);   // "<"
    // src was emptied by IncludeAll; it takes C and A back in sorted order, not in the reverse
    // order in which they leave dst.
    EXPECT_EQ(src.Names(), (Names{"A", "C"}));
    EXPECT_EQ(dst.Names(), (Names{"B"}));
    // A list left with one entry has that entry selected.
    EXPECT_EQ(dst.Selected, Sel({1}));
    IncludeAll(dst, src);   // "<<"
    EXPECT_EQ(src.Names(), (Names{"A", "B", "C"}));
}

TEST(PickLists, ButtonsFollowTheLists)
{
    TPickList src = Source({"A"});
    TPickList dst(false);
    // With one entry in the source and none in the destination, only the moves to the right are
    // enabled, and OK stays off while the destination is empty.
    TPickButtons b = PickButtons(src, dst);
    EXPECT_TRUE(b.Include && b.IncludeAll);
    EXPECT_FALSE(b.Exclude || b.ExcludeAll || b.OK);
    IncludeAll(src, dst);
    // After >> the roles swap: there is nothing left to include, and everything can go back.
    b = PickButtons(src, dst);
    EXPECT_FALSE(b.Include || b.IncludeAll);
    EXPECT_TRUE(b.Exclude && b.ExcludeAll && b.OK);
}
