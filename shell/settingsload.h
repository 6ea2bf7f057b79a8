// The program directory's MVXSHELL.DFT as the shell reads and writes it:
// the file's codec (settingsfile.h) with the messages a failure shows.
#pragma once

#include <string>

#include "shell/settings.h"

// Reads ProgramDir's MVXSHELL.DFT into `out`.  A missing file shows its
// message and returns false: the shell cannot go on.  A damaged file gives
// what could be read and one message.  Bitmaps that no longer exist are
// dropped.
bool ReadDFT(const std::string& programDir, TSettings& out);

// WriteDFTFile on ProgramDir's MVXSHELL.DFT, reporting a failure.
bool WriteDFT(const std::string& programDir, const TSettings& s);
