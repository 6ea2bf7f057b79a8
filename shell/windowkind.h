// The kinds of the shell's document windows, kept in each window's tag.
// Plain C++, so the logic that decides by kind needs no widgets.
#pragma once

enum WindowKind : int {
    wkNone = 0,
    wkDeckEditor = 1000,
    wkInputForm = 2000,
    wkQeldarSource = 2100,
    wkListing = 3000,
    wkPlot = 4000,
    wkTable = 5000,
    wkOutput = 6000,
    wkTextEditor = 7000,
    wkDiagram = 8000,
};

// What the frame asks of a window, as its kind answers it.  A window
// answers through TMdiChild (mdichild.h); a window of no kind answers no.
struct WindowKindTraits {
    bool editor = false;         // edits text: Compile Module serves it
    bool holdsDeck = false;      // a deck or an input form: New Table and a table's run use it
    bool inputWindow = false;    // the Windows menu's Input entry brings it forward
    bool askedByOpen = false;    // File/Open asks its close question before the dialog
    bool printsInFlow = false;   // printed in the job's flow, two blank lines after
};

constexpr WindowKindTraits KindTraits(int kind)
{
    //                                     editor  deck   input  open   flow
    switch (kind) {
    case wkDeckEditor:   return WindowKindTraits{true,  true,  true,  true,  true};
    case wkQeldarSource: return WindowKindTraits{true,  true,  false, true,  true};
    case wkTextEditor:   return WindowKindTraits{true,  false, false, false, true};
    case wkInputForm:    return WindowKindTraits{false, true,  true,  true,  true};
    case wkListing:
    case wkOutput:       return WindowKindTraits{false, false, false, false, true};
    case wkTable:        return WindowKindTraits{false, false, false, true,  true};
    case wkDiagram:      return WindowKindTraits{false, false, false, false, true};
    // A plot prints on a page of its own (TMdiChild::printsWholePage).
    case wkPlot:         return WindowKindTraits{};
    default:             return WindowKindTraits{};
    }
}
