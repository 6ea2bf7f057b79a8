// The kernel library MVXLIB32 as the run host binds it: loading, the one
// export "MORVEX", the exchange buffers and the run state derived from the
// first call.
#pragma once

#include "platform/core/kernelexchange.h"
#include "platform/core/reals.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace runhost {

using namespace mvx::exchange;

constexpr std::size_t kLibraryPathSize = 100; // NUL included

// The loaded library and its export.
class KernelLibrary {
public:
    KernelLibrary() = default;
    ~KernelLibrary();
    KernelLibrary(const KernelLibrary&) = delete;
    KernelLibrary& operator=(const KernelLibrary&) = delete;

    bool load(const std::string& path);
    // The loader's reason when load failed.
    const std::string& loadError() const { return loadError_; }
    // Looks up "MORVEX" in the loaded library.
    bool findEntry();
    void free();

    bool loaded() const { return KernelHandle != nullptr; }
    MorvexProc entry() const { return MorvexEntry; }

private:
    void* KernelHandle = nullptr;
    std::string loadError_;
    MorvexProc MorvexEntry = nullptr;
};

// The exchange buffers, allocated zero-filled by InitKernel.
struct KernelBuffers {
    std::vector<double> InfoBuf;
    std::vector<double> ValuesBuf;
    std::vector<char> NamesBuf;
    std::vector<char> TitlesBuf;

    bool allocated() const { return !InfoBuf.empty(); }
    void allocate();
};

// What start-up and the run loops share.
struct RunState {
    std::array<char, kDeckBufSize> DeckBuf{};
    std::int32_t FirstError = 0;
    std::int32_t NumSteps = 0;
    std::int32_t StepNo = 0;
    bool StopFlag = true;
    bool FinishedFlag = false;
    bool OnlinePlot = false;
    bool AskUser = true;
    mvx::Real6Bytes SimStart{};
    mvx::Real6Bytes SimStep{};
    mvx::Real6Bytes SimTime{};
    // The message catalogue beside the program, found whatever folder the
    // run has made current.
    std::string catalogue = "err.txt";
};

// Copies a deck path into DeckBuf; false (nothing copied) when it does not
// fit in 79 characters.
bool setDeck(RunState& run, const std::string& path);

// The kernel bound to the run: its export, the buffers and the run state.
struct Kernel {
    MorvexProc entry = nullptr;
    KernelBuffers buffers;
    RunState run;

    std::int32_t call(std::int32_t status);
    // The system error number the kernel left with its last failed status;
    // 0 when it gave none (or nothing that can be one).
    int systemError() const;
};

struct InitResult {
    std::int32_t status = 0;
    // Not empty when the run description cannot be run (status 0 only).
    std::string descriptionError;
};

// Allocates the buffers, makes the first call and derives the run state
// from its description when it succeeded.
InitResult InitKernel(Kernel& kernel);

} // namespace runhost
