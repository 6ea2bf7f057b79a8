// Axis auto-scaling: a proposed range, tick count and label decimals for
// the data extremes of the chosen columns.
#pragma once

#include <cstdint>
#include <span>

namespace mvx::plot {

struct AxisProposal {
    long double Lo = 0;
    long double Hi = 0;
    // Set only when the range is usable (not degenerate, not empty).
    bool hasTicks = false;
    std::int32_t Ticks = 0;
    std::int32_t Digits = 0;
};

// The data extremes of the chosen columns: lo 1E60 and hi -1E60 when none
// is chosen.
struct DataRange {
    long double Lo = 1e60L;
    long double Hi = -1e60L;
};
DataRange ColumnRange(std::span<const double> colMin, std::span<const double> colMax,
                      std::span<const bool> selected);

AxisProposal ScaleMinMax(DataRange data);

} // namespace mvx::plot
