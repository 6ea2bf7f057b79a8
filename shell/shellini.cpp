#include "shell/shellini.h"

#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace {

// Far beyond any key and the 255 characters a value keeps, so cutting a
// line here changes nothing that is read.
constexpr std::size_t kIniLineCut = 64 * 1024;

bool ReadIniLine(TShellIni& ini, std::string_view line)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return true;
    std::string key(line.substr(0, eq));
    std::string value(line.substr(eq + 1));
    TrimBlanks(key);
    TrimBlanks(value);
    key = UpperStr(key);
    if (key == "USENORVANE")
        ini.UseNorvane = value == "1" || UpperStr(value) == "YES" || UpperStr(value) == "TRUE";
    else if (key == "WEBSITE") {
        // Cut, then trimmed again: what is kept reads back the same.
        ini.WebSite = CutStr(value);
        TrimBlanks(ini.WebSite);
    }
    return true;
}

} // namespace

TShellIni ReadShellIni(const std::string& fileName)
{
    TShellIni ini;
    mvx::forEachFileLine(fileName, [&](std::string_view line) { return ReadIniLine(ini, line); }, kIniLineCut);
    return ini;
}

TShellIni ParseShellIni(std::string_view bytes)
{
    TShellIni ini;
    mvx::forEachLine(bytes, [&](std::string_view line) { return ReadIniLine(ini, line); }, kIniLineCut);
    return ini;
}

std::string ShellIniText(const TShellIni& ini)
{
    return mvx::joinLinesCrlf({"UseNorvane=" + std::string(ini.UseNorvane ? "1" : "0"), "WebSite=" + ini.WebSite});
}
