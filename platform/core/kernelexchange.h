// The exchange protocol of the MORVEX export: the interface between the run
// host and the kernel library.  Both sides size the exchange buffers and
// index the run description by these, so they cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mvx::exchange {

// status: 0 reads the deck and describes the run, 1 computes one step; the
// kernel answers in it (0: done).
using MorvexProc = void (*)(std::int32_t* status, double* info, double* values, char* names, char* titles,
                            char* deck);

constexpr std::size_t kDeckBufSize = 80;   // the deck's path, NUL included
constexpr std::size_t kInfoCount = 20;     // the run description (InfoBuf)
constexpr std::size_t kValueCount = 20;    // values of a step (ValuesBuf)
constexpr std::size_t kNameWidth = 8;      // a value's name in NamesBuf, blank-padded
constexpr std::size_t kTitlesSize = 100;   // TitlesBuf: the left axis title, then the right
constexpr std::size_t kTitleWidth = 50;

// Elements of the run description.
enum RunInfo : std::size_t {
    kInfoStart = 0,
    kInfoStop = 1,
    kInfoStep = 2,
    kInfoLeftCount = 5,
    kInfoRightCount = 6,
    kInfoLeftMin = 7,
    kInfoLeftMax = 8,
    kInfoRightMin = 9,
    kInfoRightMax = 10,
    kInfoPages = 14,
    kInfoDivisions = 15,
    kInfoPause = 16,
    kInfoOnline = 18, // negative: no online plot
    // After a failed status: the system's error number (errno) of the
    // write or create that failed the run, so the report can give its
    // reason; 0 when there is none.
    kInfoSystemError = 19,
};

} // namespace mvx::exchange
