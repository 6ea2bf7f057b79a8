/*
 * Keeps each pick list as parallel vectors of entries and selection flags, and implements the
 * moves between two lists and the button states they imply. Include and IncludeAll move entries,
 * then reset the source's selection through SetItem.
 */
#include "tables/picklists.h"

#include <algorithm>

namespace mvx::tables {

void TPickList::Add(TPickEntry e)
{
    // upper_bound puts a new entry after any others with the same name, so equal names keep their
    // arrival order.
    std::size_t at = Entries.size();
    if (sorted)
        at = static_cast<std::size_t>(
            std::upper_bound(Entries.begin(), Entries.end(), e,
                             [](const TPickEntry& a, const TPickEntry& b) { return a.Name < b.Name; }) -
            Entries.begin());
    Entries.insert(Entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    // The flag goes in at the same index, keeping Selected one per entry; new entries arrive
    // unselected.
    Selected.insert(Selected.begin() + static_cast<std::ptrdiff_t>(at), false);
}

void TPickList::Clear()
{
    Entries.clear();
    Selected.clear();
}

int TPickList::firstSelected() const
{
    const auto it = std::find(Selected.begin(), Selected.end(), true);
    return it == Selected.end() ? -1 : static_cast<int>(it - Selected.begin());
}

std::vector<std::string> TPickList::Names() const
{
    std::vector<std::string> names;
    for (const TPickEntry& e : Entries)
        names.push_back(e.Name);
    return names;
}

void MoveSelected(TPickList& from, TPickList& to)
{
    // Walking backwards means each erase leaves the indices still to be visited unchanged.
    for (int i = from.Count() - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        if (!from.Selected[at])
            continue;
        to.Add(from.Entries[at]);
        from.Entries.erase(from.Entries.begin() + i);
        from.Selected.erase(from.Selected.begin() + i);
    }
}

void MoveAll(TPickList& from, TPickList& to)
{
    for (TPickEntry& e : from.Entries)
        to.Add(std::move(e));
    from.Clear();
}

void SetItem(TPickList& list, int index)
{
    if (list.Entries.empty())
        return;
    // Example: a list left with 4 entries after its entry 3 moved gets min(3, 2), so entry 2 is
    // selected; a list of one entry gets -1.
    index = index == -1 ? 0 : std::min(index, list.Count() - 2);
    std::fill(list.Selected.begin(), list.Selected.end(), index == -1);
    if (index >= 0)
        list.Selected[static_cast<std::size_t>(index)] = true;
}

void Include(TPickList& src, TPickList& dst)
{
    // The first selected index is taken before the move, so the new selection lands near where the
    // moved entries were; with nothing selected it becomes 0 and nothing moves.
    const int first = src.firstSelected();
    MoveSelected(src, dst);
    SetItem(src, first);
}

void IncludeAll(TPickList& src, TPickList& dst)
{
    MoveAll(src, dst);
    SetItem(src, 0);
}

TPickButtons PickButtons(const TPickList& src, const TPickList& dst)
{
    TPickButtons b;
    b.Include = b.IncludeAll = !src.Entries.empty();
    b.Exclude = b.ExcludeAll = b.OK = !dst.Entries.empty();
    return b;
}

} // namespace mvx::tables
