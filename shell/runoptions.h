// CNFGMV.MVX, the kernel's run-option file: a title line, then seven lines
// that each begin with a Yes/No flag ("Y" yes, anything else no, read
// without regard to case) followed by text that is kept as it is.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kRunOptionCount = 7;

using TRunFlags = std::array<bool, kRunOptionCount>;

// The check-box names and captions of lines 2 to 8, in file order.
struct TRunOptionInfo {
    const char* Name;
    const char* Caption;
};
extern const std::array<TRunOptionInfo, kRunOptionCount> RunOptionInfo;

// Flags from the file's lines (line 1 first); a missing or empty line is no.
TRunFlags ParseRunOptions(const std::vector<std::string>& lines);
// The same from the file's bytes.
TRunFlags RunOptionsFromBytes(std::string_view bytes);

// The new file's lines: line 1 as it was, lines 2 to 8 with their first
// character replaced by the flag, nothing after line 8.  A missing or empty
// option line becomes the flag alone.  Lines are cut at 255 characters.
std::vector<std::string> RewriteRunOptions(const std::vector<std::string>& oldLines, const TRunFlags& flags);
// The new file's bytes from the old file's bytes.
std::string RewriteRunOptionsBytes(std::string_view oldBytes, const TRunFlags& flags);

// A fresh file: the title line and each option's flag, a blank and caption.
std::vector<std::string> DefaultRunOptions(const TRunFlags& flags);

std::string RunOptionsFileName(const std::string& programDir);
std::string RunOptionsBackupName(const std::string& programDir);

// The flags of ProgramDir's CNFGMV.MVX; nothing when it cannot be read.
std::optional<TRunFlags> ReadRunOptions(const std::string& programDir);

// Rewrites ProgramDir's CNFGMV.MVX with `flags`; the old content goes to
// CNFGMV.BAK.  CNFGMV.MVX is replaced by a rename, so it is never missing
// or empty, and on any failure it keeps its old content.  No message;
// `error` receives the reason and `failed` the file it is about (the
// backup when that could not be written).
bool RewriteRunOptionsFile(const std::string& programDir, const TRunFlags& flags, std::string* error,
                           std::string* failed = nullptr);
