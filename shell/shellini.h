// MVXSHELL.INI in the program directory: the shell's own settings that the
// settings file has no place for ("key=value" lines).
//   UseNorvane=1   show and start Norvane in place of VANTOR
//   WebSite=...    the address the Help menu's web page opens
#pragma once

#include <string>
#include <string_view>

struct TShellIni {
    bool UseNorvane = false;
    std::string WebSite;
};

// Missing file or keys: the defaults.  The file is read line by line.
TShellIni ReadShellIni(const std::string& fileName);
// The same over the file's bytes.
TShellIni ParseShellIni(std::string_view bytes);
std::string ShellIniText(const TShellIni& ini);
