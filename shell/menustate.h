// Which menu commands the active document window allows.  Pure logic: the
// main window applies the changes to its menu items.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum class MenuItem {
    Save, Saveas, Print,
    EditMenu, Undo, Cut, Copy, Paste, Clear, Find, Replace, SearchAgain,
    MORVEXMenu, Calculate, RunTable, CompileModule, RebuildMORVEX,
    MakeQELDARfile,
    ParametricsMenu, NewTable, AlterTable, InsertDeleteRuns, InsertDeleteVars,
    OverlayPlot, ModifyPlot,
};

using MenuChanges = std::vector<std::pair<MenuItem, bool>>;

struct ActiveWindowInfo {
    bool present = false;   // an active child exists and the frame has children
    int kind = 0;           // its WindowKind
    std::string fileName;   // editors: the file name, for the extension tests
    bool canUndo = false;   // editors
};

bool IsDeckName(const std::string& fileName);
bool IsModuleName(const std::string& fileName);

// The items to change, in order; items not listed keep their state.
MenuChanges ComputeMenuChanges(const ActiveWindowInfo& active);
