/*
 * Puts each changeable shell global back to its start state: false, zero, empty, null or
 * value-initialized.
 */
#include "shell/globals.h"

#include "shell/mdichild.h"

namespace Globals {

void reset()
{
    QeldarMode = false;
    ProgramDir.clear();
    ActiveChild = nullptr;
    PlotCount = 0;
    UseNorvane = false;
    WebSite.clear();
    SetupOptions = {};
    ToolCommands = {};
    SetupPaths = {};
    LinkBitmaps = {};
}

} // namespace Globals
