// The kernel's own error numbers (1..1000), returned in the status word.
// Every one has an entry in err.txt.  Deck errors are returned as 1000 plus
// their count instead.
#pragma once

#include <cstdint>

namespace mvx::kernel {

enum KernelError : std::int32_t {
    kErrNotRead = 1,       // a time step before a deck was read
    kErrDeckName = 2,      // deck name empty or not terminated
    kErrDeckMissing = 3,   // deck cannot be opened
    kErrListing = 4,       // listing cannot be written
    kErrOutputFile = 5,    // an output file cannot be created
    kErrNotFinite = 6,     // a value became infinite or undefined
    kErrWrite = 7,         // an output row could not be written
    kErrStopped = 8,       // a step after an error ended the run
    kErrStatus = 9,        // a status word other than 0 or 1
    kErrInternal = 10,     // an unexpected failure inside the kernel
};

constexpr std::int32_t kDeckErrorBase = 1000;

} // namespace mvx::kernel
