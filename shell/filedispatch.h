// File dispatch rules of the main window that need no window: companion
// file names and the rows of the Open and Save dialogs.
#pragma once

#include <string>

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

// The Open dialog's filter entry (1..11) for an extension.
int OpenFilterIndex(const std::string& ext);

inline const char* const OpenFilter =
    "MORVEX files|*.DCK|QELDAR files|*.QLD|VANTOR files|*.DEK|Index files|*.IDX|FORTRAN files|*.FOR|"
    "MVXSHELL Plot files|*.MSP|Diagram Bitmap files|*.BMP|Diagram Meta files|*.WMF|"
    "MVXSHELL table files|*.TBL|Encoded QELDAR files|*.QLX|All files|*.*";

inline const char* const SaveFilter =
    "MORVEX files|*.DCK|QELDAR files|*.QLD|VANTOR files|*.DEK|FORTRAN files|*.FOR|"
    "MVXSHELL Plot files|*.MSP|Diagram Bitmap files.|*.BMP|Diagram Meta files|*.WMF|"
    "QELDAR table files|*.TBL|Encoded QELDAR file|*.QLX|All files|*.*";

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
