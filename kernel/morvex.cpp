// The one export of libMVXLIB32.so.
#include "kernel/kernel.h"

#include <cstdint>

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
