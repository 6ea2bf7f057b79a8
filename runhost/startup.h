// Start-up and shutdown of the run host.
#pragma once

#include "platform/ui/dialogs.h"
#include "runhost/kernel.h"

#include <optional>
#include <string>
#include <vector>

namespace runhost {

// "/home/mvx/MORVEX32" -> "/HOME/MVX": the upper-cased folder of a program
// file named MORVEX32 (in any case); nothing for a file of another name.
std::optional<std::string> homeDirOf(const std::string& programFile);

class RunHost {
public:
    // `programFile` is the path of the running program; `args` the
    // arguments after it.
    RunHost(std::string programFile, std::vector<std::string> args);

    // Runs start-up and the run; returns the exit code.
    int run();

    std::string HomeDir;
    mvx::ui::FileDialogSpec OpenDialog1;
    Kernel kernel;

private:
    // Empty to go on, otherwise the exit code.
    std::optional<int> Initialize();
    void changeToDeckFolder();
    int runBatch();
    int runOnline();
    int QuitHost(int code);

    std::string programFile_;
    std::vector<std::string> args_;
    KernelLibrary library_;
};

} // namespace runhost
