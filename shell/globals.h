// Program-wide state of the shell.  Everything starts zero, empty or nil.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

#include "shell/settings.h"

class TMdiChild;

namespace Globals {

inline bool QeldarMode = false;
inline std::string ProgramDir;              // as the file system spells it, no trailing separator
inline QPointer<TMdiChild> ActiveChild;     // the MDI child activated last
inline std::int32_t PlotCount = 0;
inline bool UseNorvane = false;
inline std::string WebSite;                // address of the Help menu's web page
inline const char* const ProgramVersion = "1.0";

inline TSetupOptions SetupOptions;
inline TToolCommands ToolCommands;
inline TSetupPaths SetupPaths;
inline TLinkBitmaps LinkBitmaps;

// Back to the start state; used by tests between cases.
void reset();

} // namespace Globals
