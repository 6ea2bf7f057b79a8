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

// The menu-state column of a kind (menustate.h); diagrams and windows of no
// kind have none of their own.
enum class KindMenuColumn { None, Editors, InputForm, Viewers, Plot, Table };

// The Windows-menu entry that names a kind's window, reset when the
// windows of the kind are freed; most kinds have none.
enum class KindEntry { None, Input, Listing, Table, Output, Diagram };

// What the frame asks of a window, as its kind answers it.  A window
// answers through TMdiChild (mdichild.h); a window of no kind answers no.
struct WindowKindTraits {
    bool editor = false;         // edits text: Compile Module serves it
    bool holdsDeck = false;      // a deck or an input form: New Table and a table's run use it
    bool deckEditor = false;     // edits a deck as text: Make QELDAR file serves it
    bool inputWindow = false;    // the Windows menu's Input entry brings it forward
    bool askedByOpen = false;    // File/Open asks its close question before the dialog
    bool printsInFlow = false;   // printed in the job's flow, two blank lines after
    bool viewer = false;         // a read-only viewer the Edit menu serves
    bool convertsUnits = false;  // its number fields follow the unit system
    KindMenuColumn menuColumn = KindMenuColumn::None;
    KindEntry entry = KindEntry::None;
    // The close question's name for a window that has no file yet.
    const char* unnamed = "This file";
    // File/Save's default extension for a window that has no file yet.
    const char* saveExt = "";
};

constexpr WindowKindTraits KindTraits(int kind)
{
    using C = KindMenuColumn;
    using E = KindEntry;
    switch (kind) {
    case wkDeckEditor:
        return {.editor = true, .holdsDeck = true, .deckEditor = true, .inputWindow = true, .askedByOpen = true,
                .printsInFlow = true, .menuColumn = C::Editors, .entry = E::Input, .saveExt = ".DCK"};
    case wkQeldarSource:
        return {.editor = true, .holdsDeck = true, .askedByOpen = true, .printsInFlow = true,
                .menuColumn = C::Editors, .saveExt = ".QLD"};
    case wkTextEditor:
        return {.editor = true, .printsInFlow = true, .menuColumn = C::Editors, .saveExt = ".DCK"};
    case wkInputForm:
        return {.holdsDeck = true, .inputWindow = true, .askedByOpen = true, .printsInFlow = true,
                .convertsUnits = true, .menuColumn = C::InputForm, .entry = E::Input};
    case wkListing:
        return {.printsInFlow = true, .viewer = true, .menuColumn = C::Viewers, .entry = E::Listing};
    case wkOutput:
        return {.printsInFlow = true, .viewer = true, .menuColumn = C::Viewers, .entry = E::Output};
    case wkTable:
        return {.askedByOpen = true, .printsInFlow = true, .menuColumn = C::Table, .entry = E::Table,
                .unnamed = "This table"};
    case wkDiagram:
        return {.printsInFlow = true, .entry = E::Diagram};
    // A plot prints on a page of its own (TMdiChild::printsWholePage).
    case wkPlot:
        return {.menuColumn = C::Plot, .unnamed = "This plot", .saveExt = ".MSP"};
    default:
        return {};
    }
}
