// The plot record and the plot description file (.MSP): the window's
// caption, the record as the system lays it out, and each line's points.
// Read and written field by field; the pointer slots of the layout carry
// nothing here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reals.h"

namespace mvx::plot {

inline constexpr int MaxPlotLines = 50;
inline constexpr std::size_t PlotRecSize = 8220;
inline constexpr std::size_t PlotLineSize = 156;
inline constexpr std::size_t CaptionBlockSize = 256;
inline constexpr std::size_t PlotFileHeaderSize = CaptionBlockSize + PlotRecSize;

// One plotted curve.  XData and YData hold PointCount Real6 values each.
struct TPlotLine {
    std::int32_t PointCount = 0;
    std::int32_t SourceRows = 0;
    std::int32_t RowsEditable = 0;
    std::int32_t LineNo = 0;
    std::int32_t XColumn = 0;
    std::int32_t YColumn = 0;
    std::string XName, YName, XUnits, YUnits;  // at most 20 characters each
    std::vector<Real6Bytes> XData, YData;
    std::int32_t FromRow = 0;
    std::int32_t ToRow = 0;
    std::int32_t LineType = 0;
    std::int32_t Symbol = 0;
    std::int32_t Color = 0;
    std::uint8_t Smoothing = 0;
};

struct TPlotRec {
    std::int32_t LineCount = 0;
    std::string XTitle, YTitle;  // at most 30 characters each
    long double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    std::uint8_t XGridLines = 0, YGridLines = 0;
    std::int32_t XMinorCount = 0, YMinorCount = 0;
    std::int32_t XTickCount = 0, YTickCount = 0;
    std::uint8_t XLog = 0, YLog = 0;  // 1 = logarithmic
    TRealFmt XFormat, YFormat;
    std::uint8_t Legend = 0;
    std::array<TPlotLine, MaxPlotLines> Lines;
};

// The file's bytes.  False (and nothing encoded) when the record breaks its
// own limits: a line count outside 0..50, a point array that does not hold
// PointCount values, a text longer than its field.
bool EncodePlotFile(const std::string& caption, const TPlotRec& rec, std::vector<std::uint8_t>& out,
                    std::string* error = nullptr);

struct PlotFileContents {
    bool opened = false;    // the file could be read at all
    bool complete = false;  // every count and length was within its limit
    std::string caption;
    TPlotRec rec;           // LineCount counts only the lines fully read
    std::string problem;    // what was wrong, when not complete
    bool outOfMemory = false;  // the points of a line could not be held
};

// Decodes the bytes of a plot description file.  Lines whose records or
// points are damaged or missing, and those after them, are left out.
PlotFileContents DecodePlotFile(std::string_view bytes);

// The largest file the layout can describe: fifty lines of the most points
// a count holds.
std::uint64_t MaxPlotFileSize();
// Reads as far as the file's own counts go; a larger file than any plot,
// or one that is no regular file, is not opened, and `problem` says why.
PlotFileContents ReadPlotFile(const std::string& path);
// Writes through a temporary file beside the target; false with the reason
// when the record is refused or the write fails (the old file stays).
bool WritePlotFile(const std::string& path, const std::string& caption, const TPlotRec& rec,
                   std::string* error = nullptr);

} // namespace mvx::plot
