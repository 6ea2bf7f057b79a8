// MVXSHELL.DFT, the shell's binary settings file: the settings blocks as
// bytes, and writing the file.  Plain C++: ReadDFT and WriteDFT, which
// show their failures, are in settingsload.h.
//
// Layout (little-endian, every text slot a ShortStr(255) of 256 bytes):
//      0  SetupOptions (20 bytes)
//     20  ToolCommands[0..8]
//   2324  ToolDirs[0..6]
//   4116  link count n, then n link entries, ten reserved integers, ten
//         reserved bytes and two bytes of padding
// A file may end at 4116 (no link part).  A link entry is the program path,
// then, when the link has a bitmap, the character with code 1 and the
// bitmap's file name.
//
// The writer puts zeros after each text and in the reserved bytes of
// SetupOptions, so a file reads and writes back byte for byte when those
// bytes are zero, as in every file this writer produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/settings.h"

inline constexpr std::size_t kDftLinkPartOffset = 4116;
inline constexpr std::size_t kDftSize = 5452;
inline constexpr int kDftLinkSlots = 5;
inline constexpr char kBitmapMark = '\x01';

struct TDftContents {
    TSettings Settings;
    // The data ended inside a block, or the link count was out of range.
    bool damaged = false;
};

// Decodes the bytes of a settings file.  Only whole fields are taken; what
// could not be read stays zero or empty.  Link entries are split at the
// bitmap mark; whether a bitmap still exists is the caller's business.
TDftContents DecodeDFT(std::span<const std::uint8_t> data);

// The 5452 bytes of a settings file, with the link count written as 5.  A
// link entry that does not fit its slot (program path and bitmap name
// together above 255 characters) is refused: nothing is returned and
// `refused` names the link.
std::optional<std::vector<std::uint8_t>> EncodeDFT(const TSettings& s, std::string* refused = nullptr);

// Writes `s` to `fileName` through a temporary file, so a failure keeps the
// old file.  No message; `error` receives the reason.
bool WriteDFTFile(const std::string& fileName, const TSettings& s, std::string* error);

std::string DFTFileName(const std::string& programDir);
