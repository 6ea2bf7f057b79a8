// The recent-file list kept in MVXSHELL.FNL: one full name per line, oldest
// first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t MaxRecentFiles = 8;
// The list is read from the end of its file, at most this many bytes: the
// newest names are last, and no file can make the start slow.
inline constexpr std::size_t RecentFilesTailBytes = 64 * 1024;

// The newest 8 names of the file, oldest first; none when it cannot be read.
std::vector<std::string> LoadRecentFiles(const std::string& fileName);
// The names a file's bytes hold: its non-empty lines, whole (a name longer
// than 255 still names its file); the last 8 of them.
std::vector<std::string> RecentFilesFromBytes(std::string_view bytes);
// The bytes of a file that holds `names`.
std::string RecentFilesBytes(const std::vector<std::string>& names);
// Written through a temporary file; false (with a reason) when it failed and
// the old file is kept.
bool SaveRecentFiles(const std::string& fileName, const std::vector<std::string>& names,
                     std::string* error);
// Moves Name to the newest place (names compared without regard to case);
// names of 3 characters or fewer are only removed.  Keeps the newest 8.
void AddRecentFile(std::vector<std::string>& names, const std::string& Name);
// Caption of a File-menu entry: "1. C:\DECK.DCK" for entry 1.
std::string RecentEntryCaption(int number, const std::string& name);
// Why a recent entry cannot be opened: it is gone, or it is something other
// than a file.
std::string RecentEntryProblem(const std::string& name);

// What one shell did to the list since it started: the names it opened,
// oldest first, and those it dropped.  Another shell may have written the
// file meanwhile; the list written at exit is the file's list as it is then,
// less what this shell dropped, with what it opened as the newest names.
struct RecentFilesSession {
    std::vector<std::string> opened;
    std::vector<std::string> dropped;

    void open(const std::string& Name);
    void drop(const std::string& Name);
    std::vector<std::string> merge(std::vector<std::string> onDisk) const;
};
