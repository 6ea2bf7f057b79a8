// The two lists of the new-table dialog, apart from their widgets: the
// constants not chosen (kept in alphabetical order) and the chosen ones
// (in column order), and the moves between them.  Every entry carries the
// constant it stands for.
#pragma once

#include <string>
#include <vector>

namespace mvx::tables {

struct TPickEntry {
    std::string Name;
    std::string Units, Desc;   // shown for the entry pressed last
};

struct TPickList {
    explicit TPickList(bool keepSorted) : sorted(keepSorted) {}
    bool sorted;
    std::vector<TPickEntry> Entries;
    std::vector<bool> Selected;   // one per entry

    int Count() const { return static_cast<int>(Entries.size()); }
    // Appends the entry, or puts it in its alphabetical place.
    void Add(TPickEntry e);
    void Clear();
    // The first selected entry, -1 when none is.
    int firstSelected() const;
    std::vector<std::string> Names() const;
};

// Moves the selected entries of `from`, walking from its last entry to its
// first, to the end of `to` (so they arrive in reverse order).
void MoveSelected(TPickList& from, TPickList& to);
// Moves every entry of `from`, in order, to `to`.
void MoveAll(TPickList& from, TPickList& to);
// The selection after a move: `index` -1 becomes 0, any other is limited
// to the count minus 2; -1 then (a list of one entry) selects every entry.
void SetItem(TPickList& list, int index);

// ">" and "<": the selected entries across, then the selection of the
// list they left.  ">>" and "<<": every entry across.
void Include(TPickList& src, TPickList& dst);
void IncludeAll(TPickList& src, TPickList& dst);

// Which buttons work: ">" and ">>" with source entries; "<", "<<" and OK
// with chosen ones.
struct TPickButtons {
    bool Include = false, IncludeAll = false, Exclude = false, ExcludeAll = false, OK = false;
};
TPickButtons PickButtons(const TPickList& src, const TPickList& dst);

} // namespace mvx::tables
