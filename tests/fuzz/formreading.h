// The input-form targets read their bytes the same way: as a form whose
// files are held in memory, laid out with fixed metrics, in the unit system
// the input chooses.
#pragma once

#include <string>
#include <string_view>

#include "inputforms/formload.h"
#include "tests/inputforms/fakefiles.h"
#include "tests/inputforms/fixedmetrics.h"

namespace fuzz {

struct FormReading {
    mvx::forms::TFormDocument doc;
    mvx::forms::TReadResult result;
};

// The unit system an input reads in: primary (1) or secondary (2), as its
// size is even or odd.
inline int unitSystemOf(std::size_t size)
{
    return 1 + static_cast<int>(size & 1);
}

// "p.bmp" is a picture of 64 x 32.
inline FormReading readForm(std::string_view bytes, const std::string& name, FakeFiles files, int unitSystem = 1)
{
    FixedMetrics metrics;
    metrics.pictures["p.bmp"] = {64, 32};
    FormReading r;
    r.result = mvx::forms::ReadFormBytes(bytes, name, r.doc, files, metrics, unitSystem);
    return r;
}

} // namespace fuzz
