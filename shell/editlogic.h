// What the editor window decides without its widgets: the kind a file name
// gives, the made-up names of new windows, the comment toggle and the Save as
// choices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "shell/lib1.h"

// 1000 for ".DCK" and ".DEK" (the extension cut to four characters, any
// case), 7000 for anything else.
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

// Removes a leading comment mark, or puts one in front.
std::string ToggleCommentLine(const std::string& Line);

// The lines (first, last; 0-based) that a selection from line SelFirst to
// line SelLast, ending in column SelLastColumn (0-based), toggles: a line
// in whose first column the selection ends is not one of them.  Nothing
// when no line remains.
std::optional<std::pair<int, int>> CommentLines(int SelFirst, int SelLast, int SelLastColumn);

// One row of the Save as extension table.
struct TSaveAsEntry {
    int FilterIndex = 0;        // 1-based entry of the Save dialog's filter
    const char* DefaultExt = "";
    int Kind = 0;               // kind given to an editor window; 0 keeps it
};
// The row for an extension (already upper-cased and cut to four
// characters), or nothing.
std::optional<TSaveAsEntry> SaveAsEntry(const ShortStr& Ext);

// The filter of the Save dialog.
extern const char* const SaveDialogFilter;

// The extension of a name as the editor and Save as compare it: from the
// last "." of its last component, upper-cased, cut to four characters.
ShortStr UpperExt4(const ShortStr& Name);
