// The recent-file list kept in MVXSHELL.FNL: one full name per line, oldest
// first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t MaxRecentFiles = 8;

std::vector<std::string> LoadRecentFiles(const std::string& fileName);
// The names a file's bytes hold: its non-empty lines, cut at 255.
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
