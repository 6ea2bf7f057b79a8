// Which menu commands the active document window allows.  Pure logic: the
// main window keeps one rule per menu item and applies its answer.
#pragma once

#include <cstddef>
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

// When one menu item is enabled.  Written as seven states, blanks ignored:
// with no active child; with any active child; then for the active
// child's kind: editors, input form, viewers, plot, table (diagrams and
// windows of no kind have no column of their own).  A state is '1' on,
// '0' off, '-' keeps what the item had, 'U' on when the editor can undo,
// 'D' on for a deck name and off for any other, 'M' on for a module name
// and kept for any other.  A kind's state, where it has one, overrides the
// state for any child.
struct MenuRule {
    static constexpr std::size_t kStates = 7;

    consteval MenuRule(const char* text)
    {
        std::size_t n = 0;
        for (const char* p = text; *p; ++p) {
            if (*p == ' ')
                continue;
            if (n == kStates || !isState(*p))
                throw "a menu rule is seven states of 1 0 - U D M";
            states[n++] = *p;
        }
        if (n != kStates)
            throw "a menu rule is seven states of 1 0 - U D M";
    }

    char states[kStates] = {};

private:
    static constexpr bool isState(char c)
    {
        return c == '1' || c == '0' || c == '-' || c == 'U' || c == 'D' || c == 'M';
    }
};

// A rule that never changes the item.
inline constexpr MenuRule kNoMenuRule = "-- -----";

// The item's state for the active window; nothing when it keeps its state.
std::optional<bool> MenuState(const MenuRule& rule, const ActiveWindowInfo& active);
