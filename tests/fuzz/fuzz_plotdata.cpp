// Plot-data files: whatever the bytes, the column store keeps its limits,
// every column holds Rows values within its extremes, and auto-scaling of
// each column's range ends with a range that holds the data.
#include <cmath>
#include <cstddef>
#include <cstdint>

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
        if (p.HasTicks)
            FUZZ_CHECK(p.Ticks >= 1);
    }
    for (int c = s.Columns; c < MaxPlotColumns; ++c)
        FUZZ_CHECK(s.ColData[c].empty());
    return 0;
}
