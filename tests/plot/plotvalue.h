// A plot line's point as the tests read it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/reals.h"
#include "plot/plotfile.h"

// Point Index (1-based) of axis 1 (X) or 2 (Y) of line Line (1-based).
inline long double PlotValue(const mvx::plot::TPlotRec& rec, int Axis, std::int32_t Index, int Line)
{
    const mvx::plot::TPlotLine& l = rec.Lines[static_cast<std::size_t>(Line - 1)];
    const std::vector<mvx::Real6Bytes>& data = Axis == 1 ? l.XData : l.YData;
    return mvx::decodeReal6(data[static_cast<std::size_t>(Index - 1)]);
}
