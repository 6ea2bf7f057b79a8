// What the editor window decides without its widgets: the kind a file name
// gives, the made-up names of new windows, the comment toggle and the kind
// after Save as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "shell/lib1.h"

// A deck editor for ".DCK" and ".DEK" (the extension cut to four
// characters, any case), a plain text editor for anything else.
int EditKindForFileName(const ShortStr& Name);

// "NoName<n>.DCK".
ShortStr NoNameFileName(int N);

// The editor holds several times a file's size; a larger file opens in the
// read-only viewer instead.
constexpr std::uint64_t MaxEditorFileSize = 64ull * 1024 * 1024;
ShortStr TooLargeForEditorText(const ShortStr& Name, std::uint64_t Size);

// The close question of a modified editor.
ShortStr ChangedQuestion(const ShortStr& Name);

// The comment mark of decks.
inline constexpr const char* CommentMark = "*\\";

// The lines (first, last; 0-based) that a selection from line SelFirst to
// line SelLast, ending in column SelLastColumn (0-based), toggles: a line
// in whose first column the selection ends is not one of them.  Nothing
// when no line remains.
std::optional<std::pair<int, int>> CommentLines(int SelFirst, int SelLast, int SelLastColumn);
// Where column Col of a toggled line stands once its comment mark was added
// (or removed), so that a selection keeps to the same text.
std::size_t ColumnAfterToggle(std::size_t Col, bool Added);


// The document of an editor window apart from its text: its name, whether
// the name is made up, and what the name means for saving and running.
struct TEditDocument {
    ShortStr FileName;
    // The name is made up (NoName<n>.DCK) and no file of ours is behind it.
    bool untitled = false;

    // A new window's made-up name.
    void makeUp(int N);
    // A name the window was given: opened, or chosen in Save as.
    void rename(const ShortStr& Name);
    // Save has to ask for a name first: there is none, or the made-up one
    // already names a file that is not ours.
    bool needsName(bool FileExists) const;
    // The deck Calculate runs from a window of this kind: the name of a
    // deck or of an input-form source (kinds that hold a deck), no deck for
    // any other text.
    ShortStr runDeck(int Kind) const;
};

// The kind of a plain text editor saved as Chosen: an input-form
// name makes it an input-form source, a ".DCK" name a deck; any other kind
// stays.
int KindAfterSaveAs(int Kind, const ShortStr& Chosen);
