#include "runhost/kernel.h"

#include "runhost/runarith.h"

#include <dlfcn.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace runhost {

namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void zeroUpperHalves()
{
    _mm256_zeroupper();
}
#endif

// Qt's string hashing, on processors with 256-bit AES instructions, returns
// with the upper halves of the vector registers in use (it ends without
// vzeroupper), and Qt hashes strings all through its start-up and its
// event processing.  The kernel is plain SSE code, and every SSE
// instruction then pays the processor's transition penalty: the same steps
// ran about three times slower than in a bare driver.  Clearing the upper
// halves before each kernel call keeps every step clean whatever ran before
// it, at the cost of one instruction.
void cleanVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpperHalves();
#endif
}

} // namespace

KernelLibrary::~KernelLibrary()
{
    free();
}

bool KernelLibrary::load(const std::string& path)
{
    free();
    KernelHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!KernelHandle) {
        const char* why = dlerror();
        loadError_ = why ? why : "";
    }
    return KernelHandle != nullptr;
}

bool KernelLibrary::findEntry()
{
    if (!KernelHandle)
        return false;
    MorvexEntry = reinterpret_cast<MorvexProc>(dlsym(KernelHandle, "MORVEX"));
    return MorvexEntry != nullptr;
}

void KernelLibrary::free()
{
    MorvexEntry = nullptr;
    if (KernelHandle) {
        dlclose(KernelHandle);
        KernelHandle = nullptr;
    }
}

void KernelBuffers::allocate()
{
    InfoBuf.assign(kInfoCount, 0.0);
    ValuesBuf.assign(kValueCount, 0.0);
    NamesBuf.assign(kValueCount * kNameWidth, '\0');
    TitlesBuf.assign(kTitlesSize, '\0');
}

bool setDeck(RunState& run, const std::string& path)
{
    if (path.size() >= kDeckBufSize)
        return false;
    run.DeckBuf.fill('\0');
    std::memcpy(run.DeckBuf.data(), path.data(), path.size());
    return true;
}

std::int32_t Kernel::call(std::int32_t status)
{
    cleanVectorState();
    entry(&status, buffers.InfoBuf.data(), buffers.ValuesBuf.data(), buffers.NamesBuf.data(),
          buffers.TitlesBuf.data(), run.DeckBuf.data());
    return status;
}

int Kernel::systemError() const
{
    if (buffers.InfoBuf.size() <= kInfoSystemError)
        return 0;
    const double e = buffers.InfoBuf[kInfoSystemError];
    // Whatever a kernel leaves there is only taken for an errno when it is one.
    return e >= 1 && e <= 4095 && e == double(int(e)) ? int(e) : 0;
}

InitResult InitKernel(Kernel& kernel)
{
    kernel.buffers.allocate();
    InitResult r;
    r.status = kernel.call(0);
    RunState& run = kernel.run;
    run.FirstError = r.status;
    if (r.status != 0)
        return r;
    const std::vector<double>& info = kernel.buffers.InfoBuf;
    const StepCount steps = numStepsOf(info[kInfoStart], info[kInfoStop], info[kInfoStep]);
    if (!steps.error.empty()) {
        r.descriptionError = steps.error;
        return r;
    }
    run.NumSteps = steps.value;
    run.SimStart = mvx::encodeReal6(info[kInfoStart]).bytes;
    run.SimStep = mvx::encodeReal6(info[kInfoStep]).bytes;
    run.SimTime = run.SimStart;
    run.FinishedFlag = false;
    run.OnlinePlot = info[kInfoLeftCount] + info[kInfoRightCount] >= 1 && info[kInfoOnline] >= 0;
    return r;
}

} // namespace runhost
