// Plot records built in code for the drawing and window tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plot/plotfile.h"

namespace mvx::plot {

// A plot over these ranges, 5 intervals and one decimal on each axis,
// titled Time and Power, without lines.
inline TPlotRec plotOf(long double xmin, long double xmax, long double ymin, long double ymax)
{
    TPlotRec r;
    r.XMin = xmin;
    r.XMax = xmax;
    r.YMin = ymin;
    r.YMax = ymax;
    r.XTickCount = 5;
    r.YTickCount = 5;
    r.XFormat = {1, 1};
    r.YFormat = {1, 1};
    r.XTitle = "Time";
    r.YTitle = "Power";
    return r;
}

inline void addLine(TPlotRec& r, std::vector<std::pair<double, double>> points, int lineType, int symbol,
                    int color, const std::string& name)
{
    TPlotLine& l = r.Lines[static_cast<std::size_t>(r.LineCount++)];
    l.PointCount = static_cast<std::int32_t>(points.size());
    for (const auto& [x, y] : points) {
        l.XData.push_back(mvx::encodeReal6(x).bytes);
        l.YData.push_back(mvx::encodeReal6(y).bytes);
    }
    l.LineType = lineType;
    l.Symbol = symbol;
    l.Color = color;
    l.YName = name;
}

} // namespace mvx::plot
