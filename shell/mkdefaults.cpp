// Writes the default MVXSHELL.DFT, CNFGMV.MVX and MVXSHELL.INI into a
// program directory:
//   mkdefaults <distdir>
// The settings go through the shell's own writer, so they always match its
// reader.  The MORVEX directory is left empty: a run then takes the program
// directory the shell was started from, so a copied or moved program
// directory runs its own run host.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/textlines.h"
#include "shell/runoptions.h"
#include "shell/settingsfile.h"
#include "shell/shellini.h"

namespace {

TSettings DefaultSettings()
{
    TSettings s;
    s.SetupOptions.UnitSystem = 1;
    s.SetupOptions.IncludeHeader = 1;
    s.SetupOptions.IncludeSimCard = 1;
    s.SetupPaths.LinkCount = kDftLinkSlots;
    return s;
}

std::string AbsoluteDir(const char* arg)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(arg, ec).lexically_normal();
    std::string dir = p.string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdefaults <distdir>\n");
        return 2;
    }
    const std::string dir = AbsoluteDir(argv[1]);
    std::string error;
    if (!WriteDFTFile(dir + "/MVXSHELL.DFT", DefaultSettings(), &error)) {
        std::fprintf(stderr, "mkdefaults: MVXSHELL.DFT: %s\n", error.c_str());
        return 1;
    }
    TRunFlags flags;
    flags.fill(true);
    if (!mvx::writeTextLinesAtomic(dir + "/CNFGMV.MVX", DefaultRunOptions(flags), &error)) {
        std::fprintf(stderr, "mkdefaults: CNFGMV.MVX: %s\n", error.c_str());
        return 1;
    }
    if (!mvx::writeFileAtomic(dir + "/MVXSHELL.INI", ShellIniText(TShellIni{}), &error)) {
        std::fprintf(stderr, "mkdefaults: MVXSHELL.INI: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
