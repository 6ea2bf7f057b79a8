// The shell's settings blocks, as kept in MVXSHELL.DFT and edited by the
// setup dialog.  Plain data; the file format lives in settingsfile.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TSetupOptions {
    std::int32_t UnitSystem = 0;      // 1 primary, 2 secondary units
    std::int32_t IncludeHeader = 0;   // builder default, 0 or 1
    std::int32_t IncludeSimCard = 0;  // builder default, 0 or 1
    std::uint8_t Use32Bit = 0;
    // Three reserved bytes and a reserved integer, always written as 0.
};

// [0] compile, [1] rebuild, [2] user command; [3..8] unused.
using TToolCommands = std::array<std::string, 9>;

enum ToolDirIndex { tdMORVEX = 0, tdVANTOR = 1, tdKELDIM = 2, tdXOQ = 3, tdHALM = 4, tdFENWIK = 5 };

struct TSetupPaths {
    std::array<std::string, 7> ToolDirs;      // [6] unused
    std::int32_t LinkCount = 5;
    std::array<std::string, 6> LinkApps;      // 1..5 used; [0] unused
    std::array<std::int32_t, 10> reservedInts{};
    std::array<std::uint8_t, 10> reservedBytes{};
};

// Bitmap file of each link button, 1..5; [0] unused.
using TLinkBitmaps = std::array<std::string, 6>;

struct TSettings {
    TSetupOptions SetupOptions;
    TToolCommands ToolCommands;
    TSetupPaths SetupPaths;
    TLinkBitmaps LinkBitmaps;
};
