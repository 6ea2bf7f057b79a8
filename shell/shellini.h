// MVXSHELL.INI in the program directory: the shell's own settings that the
// settings file has no place for ("key=value" lines).
//   UseNorvane=1   show and start Norvane in place of VANTOR
//   WebSite=...    the address the Help menu's web page opens
#pragma once

#include <string>

struct TShellIni {
    bool UseNorvane = false;
    std::string WebSite;
};

// Missing file or keys: the defaults.
TShellIni ReadShellIni(const std::string& fileName);
std::string ShellIniText(const TShellIni& ini);
