// The shell's state shared by its windows and dialogs: one object, owned by
// the main window and reached through TShellHost::state().  Everything
// starts zero, empty or nil.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

#include "platform/ui/help.h"
#include "shell/printing.h"
#include "shell/settings.h"

inline constexpr const char ProgramVersion[] = "1.0";

class TMdiChild;

struct TShellState {
    bool QeldarMode = false;
    std::string ProgramDir; // as the file system spells it, no trailing separator
    std::int32_t PlotCount = 0;
    // Editor windows created since the shell started; never reset.
    std::int32_t NoNameCount = 0;
    // The one open input form, set by the form when it is made.
    QPointer<TMdiChild> QELDARForm;
    bool UseNorvane = false;
    std::string WebSite; // address of the Help menu's web page
    // What shows the Help menu's HTML documents: the desktop's viewer.
    mvx::ui::DocumentOpener OpenHtml = mvx::ui::openWithDesktop;

    TSetupOptions SetupOptions;
    TToolCommands ToolCommands;
    TSetupPaths SetupPaths;
    TLinkBitmaps LinkBitmaps;

    // The printer, paper and orientation of Print Setup, which every job
    // prints with.
    Printu::TPrinterSettings Printer;
};

// The MORVEX directory runs and the builder take: the setting, or the
// program directory when the setting names no directory.
std::string MorvexDirectory(const TShellState& state);
