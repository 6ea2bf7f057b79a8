#include "shell/menustate.h"

#include "platform/core/filenames.h"
#include "shell/lib1.h"
#include "shell/windowkind.h"

bool IsDeckName(const std::string& fileName)
{
    const std::string ext = mvx::upperExtension(fileName);
    return ext == ".DCK" || ext == ".QLD" || ext == ".DEK";
}

bool IsModuleName(const std::string& fileName)
{
    return mvx::upperExtension(fileName) == ".FOR";
}

namespace {

using M = MenuItem;

void EditorStates(MenuChanges& c, const ActiveWindowInfo& a)
{
    const bool deck = IsDeckName(a.fileName);
    c.insert(c.end(), {{M::Undo, a.canUndo}, {M::Cut, true}, {M::Copy, true}, {M::Paste, true},
                       {M::Clear, true}, {M::Find, true}, {M::Replace, true}, {M::SearchAgain, true},
                       {M::MakeQELDARfile, deck}, {M::NewTable, deck}, {M::Calculate, deck}});
    if (IsModuleName(a.fileName))
        c.push_back({M::CompileModule, true});
    c.insert(c.end(), {{M::RunTable, false}, {M::AlterTable, false}, {M::InsertDeleteRuns, false},
                       {M::InsertDeleteVars, false}, {M::ModifyPlot, false}});
}

} // namespace

MenuChanges ComputeMenuChanges(const ActiveWindowInfo& a)
{
    if (!a.present) {
        return {{M::RunTable, false}, {M::Print, false}, {M::EditMenu, false},
                {M::MakeQELDARfile, false}, {M::ParametricsMenu, false}, {M::OverlayPlot, false},
                {M::ModifyPlot, false}, {M::Save, false}, {M::Saveas, false}};
    }

    MenuChanges c = {{M::Save, true}, {M::Saveas, true}, {M::Print, true}, {M::ParametricsMenu, true},
                     {M::MORVEXMenu, true}, {M::EditMenu, true}, {M::RebuildMORVEX, true},
                     {M::OverlayPlot, false}, {M::ModifyPlot, false}, {M::CompileModule, false}};

    switch (a.kind) {
    case wkDeckEditor:
    case wkQeldarSource:
    case wkTextEditor:
        EditorStates(c, a);
        break;
    case wkInputForm:
        c.insert(c.end(), {{M::Undo, false}, {M::Cut, true}, {M::Copy, true}, {M::Paste, true},
                           {M::Clear, true}, {M::Find, false}, {M::Replace, false},
                           {M::SearchAgain, false}, {M::MakeQELDARfile, false}, {M::NewTable, true},
                           {M::Calculate, true}, {M::RunTable, false}, {M::AlterTable, false},
                           {M::InsertDeleteRuns, false}, {M::InsertDeleteVars, false},
                           {M::ModifyPlot, false}});
        break;
    case wkListing:
    case wkOutput:
        c.insert(c.end(), {{M::Undo, false}, {M::Cut, false}, {M::Copy, true}, {M::Paste, false},
                           {M::Clear, false}, {M::Find, true}, {M::Replace, false},
                           {M::SearchAgain, true}, {M::MakeQELDARfile, false}, {M::NewTable, false},
                           {M::Calculate, false}, {M::RunTable, false}, {M::AlterTable, false},
                           {M::InsertDeleteRuns, false}, {M::InsertDeleteVars, false},
                           {M::ModifyPlot, false}});
        break;
    case wkPlot:
        c.insert(c.end(), {{M::Undo, false}, {M::Cut, false}, {M::Copy, true}, {M::Paste, false},
                           {M::Clear, false}, {M::Find, false}, {M::Replace, false},
                           {M::SearchAgain, false}, {M::NewTable, false}, {M::Calculate, false},
                           {M::RunTable, false}, {M::OverlayPlot, true}, {M::ModifyPlot, true}});
        break;
    case wkTable:
        c.insert(c.end(), {{M::Undo, false}, {M::Cut, true}, {M::Copy, true}, {M::Paste, true},
                           {M::Clear, true}, {M::Find, false}, {M::Replace, false},
                           {M::SearchAgain, true}, {M::MakeQELDARfile, false}, {M::NewTable, false},
                           {M::Calculate, false}, {M::RunTable, true}, {M::AlterTable, true},
                           {M::InsertDeleteRuns, true}, {M::InsertDeleteVars, true},
                           {M::ModifyPlot, false}});
        break;
    default:
        break;   // diagrams and unknown kinds: only the common step
    }
    return c;
}
