// Project index files (.IDX) and the text of project help files, apart from
// the dialogs that show them.  Texts are bytes (Windows-1252).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One project of an index.
struct myObject {
    std::string ProjectFile;
    std::string PictureFile;
    std::string HelpFile;
};

struct TIndexEntry {
    std::string Display;   // the list's text, as it stands
    myObject Files;
};

struct TProjectIndex {
    std::string Title[3];
    std::vector<TIndexEntry> Entries;   // never empty
};

// The project, picture and help files of a project line.
myObject ParseSpecLine(std::string Line);

// An index from its lines (already cut at 255): three title lines, then
// display and project lines in pairs; missing lines read as empty.
TProjectIndex ParseProjectIndex(const std::vector<std::string>& Lines);
// Nothing when the file cannot be read.
std::optional<TProjectIndex> ReadProjectIndex(const std::string& IndexFile);

// A name of the index as the system opens it: one without a drive or a
// leading separator is taken in the index file's folder.
std::string IndexRelativeName(const std::string& IndexFile, const std::string& Name);

// The help viewer's buffer holds this many characters, its closing NUL
// among them.
inline constexpr std::size_t HelpBufferSize = 60000;

// Adds one line of a help file to the text: consecutive lines run on, an
// empty line breaks the paragraph, an indented line starts a line of its
// own.  Nothing goes past the buffer.
void AppendHelpLine(std::string& Text, const std::string& Line);
// The help text of a file's lines, each ended as its last character asks.
std::string ReflowHelpLines(const std::vector<std::string>& Lines);

struct THelpLoad {
    enum Kind { Text, WinHelp, TooLarge, Unreadable };
    Kind kind = Unreadable;
    std::string text;          // Text: the reflowed text
    std::uint64_t size = 0;    // TooLarge: the file's size
};
THelpLoad LoadHelpFile(const std::string& HelpFileName);
