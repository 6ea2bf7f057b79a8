#include "shell/globals.h"

#include "shell/mdichild.h"

namespace Globals {

void reset()
{
    QeldarMode = false;
    ProgramDir.clear();
    ActiveChild = nullptr;
    ErrorCode = 0;
    DeckChanged = false;
    PlotCount = 0;
    UseNorvane = false;
    WebSite.clear();
    SetupOptions = {};
    ToolCommands = {};
    SetupPaths = {};
    LinkBitmaps = {};
}

} // namespace Globals
