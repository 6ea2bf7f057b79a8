#include "shell/shellini.h"

#include "platform/core/textlines.h"
#include "shell/lib1.h"

TShellIni ReadShellIni(const std::string& fileName)
{
    TShellIni ini;
    const auto lines = mvx::readTextLines(fileName);
    if (!lines)
        return ini;
    for (const std::string& line : *lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        TrimBlanks(key);
        TrimBlanks(value);
        key = UpperStr(key);
        if (key == "USENORVANE")
            ini.UseNorvane = value == "1" || UpperStr(value) == "YES" || UpperStr(value) == "TRUE";
        else if (key == "WEBSITE")
            ini.WebSite = CutStr(value);
    }
    return ini;
}

std::string ShellIniText(const TShellIni& ini)
{
    return mvx::joinLinesCrlf({"UseNorvane=" + std::string(ini.UseNorvane ? "1" : "0"), "WebSite=" + ini.WebSite});
}
