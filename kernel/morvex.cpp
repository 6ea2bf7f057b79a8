// The one export of libMVXLIB32.so.
#include "kernel/kernel.h"

#include <cstdint>
#include <type_traits>

namespace {

mvx::kernel::Kernel& theKernel()
{
    static mvx::kernel::Kernel kernel;
    return kernel;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void MORVEX(std::int32_t* status, double* info, double* values,
                                                               char* names, char* titles, char* deck)
{
    theKernel().call(status, info, values, names, titles, deck);
}

// The run host calls it through this type.
static_assert(std::is_same_v<decltype(&MORVEX), mvx::exchange::MorvexProc>);
