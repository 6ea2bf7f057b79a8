/*
 * Picks the MORVEX directory: the setting when it names a directory, else ProgramDir.
 */
#include "shell/shellstate.h"

#include "platform/core/filenames.h"

std::string MorvexDirectory(const TShellState& state)
{
    const std::string& dir = state.SetupPaths.ToolDirs[tdMORVEX];
    return mvx::isDirectory(dir) ? dir : state.ProgramDir;
}
