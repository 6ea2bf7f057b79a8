// Plot-data files: whatever the bytes, the column store keeps its limits,
// every column holds Rows values within its extremes, auto-scaling of each
// column's range ends with a range that holds the data, and the rows read
// as the kernel lays them out, or in two halves, and the file read in two
// halves, store what the general reading by one thread stores.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "plot/autoscale.h"
#include "plot/plotdata.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mvx::plot;
    const PlotColumns s = ParsePlt(fuzz::text(data, size));
    FUZZ_CHECK(s.Columns >= 0 && s.Columns <= MaxPlotColumns);
    FUZZ_CHECK(s.Rows >= 1);
    FUZZ_CHECK(s.HasHeader || !s.HasUnits);
    for (int c = 0; c < s.Columns; ++c) {
        FUZZ_CHECK(!s.ColNames[c].empty() && s.ColNames[c].size() <= PlotNameLength);
        FUZZ_CHECK(s.ColUnits[c].size() <= PlotNameLength);
        FUZZ_CHECK(s.ColData[c].size() == static_cast<std::size_t>(s.Rows));
        for (std::int32_t r = 0; r < s.Rows; ++r) {
            const double v = s.value(c, r);
            FUZZ_CHECK(std::isfinite(v) && v >= s.ColMin[c] && v <= s.ColMax[c]);
        }
        const AxisProposal p = ScaleMinMax({s.ColMin[c], s.ColMax[c]});
        FUZZ_CHECK(p.Lo <= s.ColMin[c] && p.Hi >= s.ColMax[c]);
        if (p.hasTicks)
            FUZZ_CHECK(p.Ticks >= 1);
    }
    for (int c = s.Columns; c < MaxPlotColumns; ++c)
        FUZZ_CHECK(s.ColData[c].empty());

    // A tab before every line after the first two (but no line added at
    // the end): it separates values as blanks do, but keeps every row off
    // the path for the kernel's layout.
    const std::string_view bytes = fuzz::text(data, size);
    std::string tabbed;
    int ends = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        tabbed += bytes[i];
        const bool lineEnd = bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
        if (lineEnd && ++ends >= 2 && i + 1 < bytes.size())
            tabbed += '\t';
    }
    // The same for the rows read in two halves (the second half's reader
    // on this thread: a thread per input would cost more than the reading),
    // and, for one input in four (the reads start a thread), for the bytes
    // as a file, read in two halves at once as a file of some megabytes is.
    PlotColumns fromFile = s;
    if (size % 4 == 0)
        FUZZ_CHECK(ReadPlt(fuzz::writeScratch("FUZZ.PLT", bytes), fromFile, nullptr, 0));
    for (const PlotColumns& g : {ParsePlt(tabbed), ParsePlt(bytes, 0, PltSecondReader::CallingThread), fromFile}) {
        FUZZ_CHECK(g.Rows == s.Rows && g.Columns == s.Columns && g.badValues == s.badValues);
        for (int c = 0; c < s.Columns; ++c) {
            FUZZ_CHECK(g.ColData[c] == s.ColData[c]);
            FUZZ_CHECK(std::memcmp(&g.ColMin[c], &s.ColMin[c], sizeof(double)) == 0);
            FUZZ_CHECK(std::memcmp(&g.ColMax[c], &s.ColMax[c], sizeof(double)) == 0);
        }
    }
    return 0;
}
