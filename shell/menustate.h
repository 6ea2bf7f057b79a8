// Which menu commands the active document window allows.  Pure logic: the
// main window keeps one rule per menu item and applies its answer.
#pragma once

#include <optional>
#include <string>

struct ActiveWindowInfo {
    bool present = false;   // an active child exists and the frame has children
    int kind = 0;           // its WindowKind
    std::string fileName;   // editors: the file name, for the extension tests
    bool canUndo = false;   // editors
};

bool IsDeckName(const std::string& fileName);
bool IsModuleName(const std::string& fileName);

// What a menu item does in one case.
enum class ItemState : char {
    Keep,          // keeps what the item had
    On,
    Off,
    OnIfUndo,      // on when the editor can undo
    DeckOnly,      // on for a deck name, off for any other
    OnForModule,   // on for a module name, kept for any other
};

// When one menu item is enabled: with no active child, with any active
// child, and for the active child's kind (diagrams and windows of no kind
// have no column of their own).  A kind's state, where it is not Keep,
// overrides the state for any child.
struct MenuRule {
    ItemState noChild = ItemState::Keep;
    ItemState anyChild = ItemState::Keep;
    ItemState editors = ItemState::Keep;
    ItemState inputForm = ItemState::Keep;
    ItemState viewers = ItemState::Keep;
    ItemState plot = ItemState::Keep;
    ItemState table = ItemState::Keep;
};

// A rule that never changes the item.
inline constexpr MenuRule kNoMenuRule{};

// The item's state for the active window; nothing when it keeps its state.
std::optional<bool> MenuState(const MenuRule& rule, const ActiveWindowInfo& active);
