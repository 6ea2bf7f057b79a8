// File dispatch rules of the main window that need no window: companion
// file names and the rows of the Open and Save dialogs.
#pragma once

#include <string>

#include "shell/windowkind.h"

// A companion of a deck: its base name (cut before the first "." of the
// last path component) followed by `ext`.
std::string CompanionName(const std::string& name, const std::string& ext);

// Whether a first line marks an input-form file.
bool IsQeldarFirstLine(const std::string& line);

// The extension a file is opened by: its upperExtension, or ".QLD" when its
// first line marks an input form (read only when the name does not say
// ".QLD" already; a file that cannot be read has an empty first line).
std::string OpenExtension(const std::string& name);
// Whether such an extension is an input form's: ".QLD" or ".QLX".
bool IsInputFormExtension(const std::string& ext);
// Whether it is a deck's, which opens in a deck editor: ".DCK" or ".DEK".
bool IsDeckExtension(const std::string& ext);

// A row of a file dialog's filter: what it is called and the files it shows.
struct FilterRow {
    const char* caption;
    const char* pattern;
};
// The Open dialog's rows; the last shows all files.
inline constexpr FilterRow kOpenFilterRows[] = {
    {"MORVEX files", "*.DCK"},         {"QELDAR files", "*.QLD"},        {"VANTOR files", "*.DEK"},
    {"Index files", "*.IDX"},          {"FORTRAN files", "*.FOR"},       {"MVXSHELL Plot files", "*.MSP"},
    {"Diagram Bitmap files", "*.BMP"}, {"Diagram Meta files", "*.WMF"},  {"MVXSHELL table files", "*.TBL"},
    {"Encoded QELDAR files", "*.QLX"}, {"All files", "*.*"},
};
// "caption|pattern|caption|pattern...", as the file dialogs take a filter.
extern const std::string OpenFilter;

// The Open dialog's filter entry (1..11) for an extension: its own row, or
// all files.
int OpenFilterIndex(const std::string& ext);

// A row of the Save dialog: its filter row and what a name with `ext`
// saved under it selects.
struct SaveAsTableRow {
    FilterRow filter;
    const char* ext;         // "": a name without an extension
    const char* defaultExt;
    int editorKind;          // 0: the kind stays
};
inline constexpr SaveAsTableRow kSaveAsRows[] = {
    {{"MORVEX files", "*.DCK"}, ".DCK", "DCK", wkDeckEditor},
    {{"QELDAR files", "*.QLD"}, ".QLD", "QLD", wkQeldarSource},
    {{"VANTOR files", "*.DEK"}, ".DEK", "DEK", wkDeckEditor},
    {{"FORTRAN files", "*.FOR"}, ".FOR", "FOR", wkTextEditor},
    {{"MVXSHELL Plot files", "*.MSP"}, ".MSP", "MSP", 0},
    {{"Diagram Bitmap files.", "*.BMP"}, ".BMP", "BMP", 0},
    {{"Diagram Meta files", "*.WMF"}, ".WMF", "WMF", 0},
    {{"QELDAR table files", "*.TBL"}, ".TBL", "TBL", 0},
    {{"Encoded QELDAR file", "*.QLX"}, "", "", 0},
    {{"All files", "*.*"}, ".TXT", "TXT", wkTextEditor},
};
// The Save dialog's filter, from the rows above.
extern const std::string SaveFilter;

// A row of the Save as extension table.
struct SaveAsRow {
    int filterIndex = 0;     // 0: no row matched
    std::string defaultExt;
    int editorKind = 0;      // 0: the kind stays
};
SaveAsRow SaveAsRowFor(const std::string& ext);

// Where a file dialog for a document starts: the document's folder, or the
// home folder once that is gone (or the document has none), never the
// folder the program happens to run in.
std::string DocumentFolder(const std::string& document);

// Default extension of an unnamed window saved by File/Save.
std::string SaveWindowDefaultExt(int kind);
