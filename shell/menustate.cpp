/*
 * Answers whether a menu item is on for the active window. MenuState takes the rule's noChild
 * state when there is no child, and otherwise its kind column's state. It falls back to anyChild
 * when that gives nothing, and an empty answer leaves the item as it was.
 */
#include "shell/menustate.h"

#include "platform/core/filenames.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/windowkind.h"

bool IsDeckName(const std::string& fileName)
{
    const std::string ext = mvx::upperExtension(fileName);
    return IsDeckExtension(ext) || ext == ".QLD";
}

bool IsModuleName(const std::string& fileName)
{
    return mvx::upperExtension(fileName) == ".FOR";
}

namespace {

// The rule's column for a window kind; none for a kind without one.
ItemState MenuRule::*KindColumn(int kind)
{
    switch (KindTraits(kind).menuColumn) {
    case KindMenuColumn::Editors: return &MenuRule::editors;
    case KindMenuColumn::InputForm: return &MenuRule::inputForm;
    case KindMenuColumn::Viewers: return &MenuRule::viewers;
    case KindMenuColumn::Plot: return &MenuRule::plot;
    case KindMenuColumn::Table: return &MenuRule::table;
    case KindMenuColumn::None: break;
    }
    return nullptr;
}

std::optional<bool> StateOf(ItemState state, const ActiveWindowInfo& a)
{
    switch (state) {
    case ItemState::On: return true;
    case ItemState::Off: return false;
    case ItemState::OnIfUndo: return a.canUndo;
    case ItemState::DeckOnly: return IsDeckName(a.fileName);
    // A non-module name gives nothing, so within a kind column the anyChild state decides: editors
    // OnForModule with anyChild Off gives Off for a .TXT file and On for a .FOR one.
    case ItemState::OnForModule:
        if (IsModuleName(a.fileName))
            return true;
        return std::nullopt;
    case ItemState::Keep: break;
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> MenuState(const MenuRule& rule, const ActiveWindowInfo& a)
{
    if (!a.present)
        return StateOf(rule.noChild, a);
    // Kinds whose column is None go straight to anyChild.
    if (ItemState MenuRule::*column = KindColumn(a.kind))
        if (const std::optional<bool> own = StateOf(rule.*column, a))
            return own;
    return StateOf(rule.anyChild, a);
}
