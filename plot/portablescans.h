// The switch between the two forms of the curve scans: the processor's
// wider vectors, where it has them, and the portable loops.  Only the tests
// that compare both forms turn it; the shell always takes the wider one.
#pragma once

namespace mvx::plot {

void UsePortableScans(bool portable);

} // namespace mvx::plot
