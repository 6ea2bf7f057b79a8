// The shell's program entry.
#pragma once

#include <functional>
#include <string>

#include "plot/plotsetupdlg.h"
#include "app/aboutbox.h"
#include "shell/compiling.h"
#include "shell/printdlg.h"
#include "shell/setupdlg.h"

class TMVXSHELLFORM;

struct ProgramLocation {
    bool QeldarMode = false;
    std::string ProgramDir;   // as the file system spells it, no trailing separator
};

// From the program's own path: QELDAR anywhere in it (in any case), and
// its folder as spelt, without the trailing separator (a root folder
// stays "/").
ProgramLocation LocateProgram(const std::string& programPath);

// The long-lived dialogs of the shell, made once at start-up in this order
// and handed to the main window, their parent.  They live as long as this
// struct, which start-up keeps until the message loop ends.
struct TShellDialogs {
    explicit TShellDialogs(TMVXSHELLFORM& MainWindow);

    TSetupDlg SetupDlg;
    TPlotSetup PlotSetup;
    TAboutBox AboutBox;
    TPrintDlg PrintDlg;
    TCompiling Compiling;
};

// Delivers one event of the shell.  A failure to allocate on the way ends
// only what that event started, with a message; the shell and every
// window go on as they were.  The delivery's result, or false then.
bool DeliverWithinMemory(const std::function<bool()>& deliver);

// Runs the shell: start-up, splash, then the message loop.  Returns the
// process exit code.
int RunShell(int argc, char** argv);
