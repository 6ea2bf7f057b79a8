// The parametric table in memory and its file (.TBL): runs by deck
// constants, one Real10 per cell.  Plain C++; the table window binds it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/reals.h"

namespace mvx::tables {

inline constexpr int MaxRuns = 9999;
inline constexpr int MaxColumns = 100;
inline constexpr int RunDeckNameCapacity = 96;
inline constexpr int ColumnNameCapacity = 30;

struct TColumnRec {
    std::string Name;                 // the constant, at most 30 characters
    TRealFmt Fmt{2, 4};               // Kind 2: format chosen per value
    std::vector<long double> Values;  // entry r is run r; entry 0 unused
};

struct TTable {
    std::string DeckName;
    std::vector<TColumnRec> Columns;  // ColNo is the position + 1
    // Entry i - 1 names the run deck of run i; one entry more than runs.
    std::vector<std::string> RunDeckNames;
    int Runs() const { return static_cast<int>(RunDeckNames.size()) - 1; }
};

// A table of `runs` runs whose columns are `names`, every cell without a
// value yet.
TTable NewTable(const std::string& deck, int runs, const std::vector<std::string>& names);

// The window's client area as the file keeps it.
struct TTableGeometry {
    std::int32_t originX = 0, originY = 0;   // client origin on the screen
    std::int32_t Width = 0, Height = 0;      // client size
};

// File size of a table of R - 1 runs and C - 1 columns.
std::uint64_t TableFileSize(std::int64_t R, std::int64_t C);

std::vector<std::uint8_t> EncodeTable(const TTable& table, const TTableGeometry& geometry);

struct TTableContents {
    TTable table;
    TTableGeometry geometry;
};
// Checks the counts, the lengths and the size before it takes anything;
// nothing on a bad file, with the reason in `problem`.
std::optional<TTableContents> DecodeTable(std::span<const std::uint8_t> bytes, std::string* problem = nullptr);

// Writes through a temporary file in the target's folder.  False (with
// the reason) when the file was not written; the old file is then intact.
bool SaveTableFile(const std::string& name, const TTable& table, const TTableGeometry& geometry,
                   std::string* problem = nullptr);
// Reads and checks a table file; the size is checked before it is read.
std::optional<TTableContents> ReadTableFile(const std::string& name, std::string* problem = nullptr);

// The deck tried when the table's own deck yields no constants: the table
// file's base name with the deck's extension (at most 4 characters).
std::string SecondDeckName(const std::string& deckName, const std::string& tableFileName);

} // namespace mvx::tables
