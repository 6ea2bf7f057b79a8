// The two forms of the curve scans: the processor's wider vectors, where it
// has them, and the portable loops.  The shell always takes the wider one;
// the tests that compare both forms ask for the portable one.
#pragma once

namespace mvx::plot {

enum class CurveScans { Widest, Portable };

} // namespace mvx::plot
