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

// The editor kinds: a deck, an input-form file as text, any other text.
constexpr bool IsEditorKind(int kind)
{
    return kind == wkDeckEditor || kind == wkQeldarSource || kind == wkTextEditor;
}
