// Plot-data files: the text tables of simulation results that the kernel
// writes beside a deck, one column per variable, read into a column store
// of at most 25 columns of Real6 values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/reals.h"

namespace mvx::plot {

inline constexpr int MaxPlotColumns = 25;

// An allocator that leaves new elements of a column uninitialised when it
// grows: the reader writes every value it keeps, so zero-filling the room
// first would only touch a column's memory twice.
template <typename T>
struct ColumnAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = ColumnAllocator<U>;
    };
    ColumnAllocator() = default;
    template <typename U>
    ColumnAllocator(const ColumnAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using Real6Column = std::vector<Real6Bytes, ColumnAllocator<Real6Bytes>>;

inline constexpr std::size_t PlotNameLength = 20;

// The column store.  Entries 1..Columns (indices 0..Columns-1) are valid.
struct PlotColumns {
    bool HasHeader = false;
    bool HasUnits = false;
    std::int32_t Rows = 0;
    std::int32_t Columns = 0;
    std::array<std::string, MaxPlotColumns> ColNames;
    std::array<std::string, MaxPlotColumns> ColUnits;
    // Real6 values widened; they start from the extreme Real6 values.
    std::array<double, MaxPlotColumns> ColMin{};
    std::array<double, MaxPlotColumns> ColMax{};
    std::array<Real6Column, MaxPlotColumns> ColData;
    // Data tokens that were not numbers; each is stored as 0.
    std::int64_t badValues = 0;

    double value(int column, std::int32_t row) const { return decodeReal6(ColData[column][row]); }
};

// Splits the first token off Line at the first blank, comma or tab; the
// rest is cut to MaxLen and trimmed of blanks.
void NextToken(std::string& Line, std::size_t MaxLen, std::string& Token);

// A value of a data row: true when the whole of `token` follows the number
// syntax (sign, digits with an optional ".", optional exponent).  Too large
// for a double gives infinity, too small 0.
bool PltValue(std::string_view token, double& value);

// Data rows of this many bytes or more are read by two threads.
inline constexpr std::size_t PltTwoThreadsFrom = std::size_t{4} << 20;

// Where the reader of the second half of the rows runs: on a thread of its
// own, or on the calling thread (the same result, for checking it cheaply).
enum class PltSecondReader { OwnThread, CallingThread };

// The reader on the bytes of a file.  Data rows of `twoThreadsFrom` bytes
// or more are read in two halves, by two threads on a machine of more than
// one processor.
PlotColumns ParsePlt(std::string_view bytes, std::size_t twoThreadsFrom = PltTwoThreadsFrom,
                     PltSecondReader secondReader = PltSecondReader::OwnThread);
// Reads the file `path` (a system name); a file that cannot be read gives
// no columns and no rows, and false.  On failure `why` (when given) says
// what happened: the file cannot be read, or memory would not hold it.  A
// file of `halvesFrom` bytes or more is read in two halves at once (tests
// make the size small).
bool ReadPlt(const std::string& path, PlotColumns& store, std::string* why = nullptr,
             std::size_t halvesFrom = PltTwoThreadsFrom);

// The folder the plot-data files of `fileName` are looked for in: its
// folder part, or the current folder when it has none.
std::string PlotDataFolder(const std::string& fileName);

// True when the folder of the current input file holds a "*.PLT" or "*.O*"
// file (MORVEX.OUT counts); false for an empty name.
bool PlotFilesExist(const std::string& inputFileName);

struct PlotFileList {
    std::string folder;              // where every entry is read from
    std::vector<std::string> names;  // bare file names, "*.PLT" first
    int selected = -1;               // -1 when the list is empty
    std::string path(int i) const;   // entry i in the listed folder
};

// The plot-data files of the folder of `fileName`, MORVEX.OUT left out; the
// entry named like `fileName` is selected, else the first.
PlotFileList FillPlotFileList(const std::string& fileName);

} // namespace mvx::plot
