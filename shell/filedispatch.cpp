#include "shell/filedispatch.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "shell/windowkind.h"

std::string CompanionName(const std::string& name, const std::string& ext)
{
    // A name that has the extension already is the file itself, as given.
    if (mvx::upperExtension(name) == UpperStr(ext))
        return name;
    return mvx::baseName(name) + ext;
}

bool IsQeldarFirstLine(const std::string& line)
{
    return UpperStr(line) == "*QELDAR";
}

std::string OpenExtension(const std::string& name)
{
    const std::string ext = mvx::upperExtension(name);
    if (ext == ".QLD")
        return ext;
    // Only the first line decides, so only it is read.
    return IsQeldarFirstLine(mvx::readFirstLine(name, mvx::kShortStrMax).value_or(std::string())) ? ".QLD" : ext;
}

bool IsInputFormExtension(const std::string& ext)
{
    return ext == ".QLD" || ext == ".QLX";
}

int OpenFilterIndex(const std::string& ext)
{
    static const char* const exts[] = {".DCK", ".QLD", ".DEK", ".IDX", ".FOR",
                                       ".MSP", ".BMP", ".WMF", ".TBL", ".QLX"};
    for (int i = 0; i < 10; ++i)
        if (ext == exts[i])
            return i + 1;
    return 11;
}

SaveAsRow SaveAsRowFor(const std::string& ext)
{
    struct Row {
        const char* ext;
        int index;
        const char* defaultExt;
        int kind;
    };
    // Row 9 holds an empty extension: a name without one selects the
    // encoded input-form entry with no default extension.
    static const Row rows[] = {
        {".DCK", 1, "DCK", wkDeckEditor}, {".QLD", 2, "QLD", wkQeldarSource},
        {".DEK", 3, "DEK", wkDeckEditor}, {".FOR", 4, "FOR", wkTextEditor},
        {".MSP", 5, "MSP", 0},            {".BMP", 6, "BMP", 0},
        {".WMF", 7, "WMF", 0},            {".TBL", 8, "TBL", 0},
        {"", 9, "", 0},                   {".TXT", 10, "TXT", wkTextEditor},
    };
    for (const Row& r : rows)
        if (ext == r.ext)
            return {r.index, r.defaultExt, r.kind};
    return {};
}

std::string DocumentFolder(const std::string& document)
{
    const std::string folder = mvx::folderPart(document);
    if (!folder.empty() && mvx::isDirectory(folder))
        return folder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string SaveWindowDefaultExt(int kind)
{
    return KindTraits(kind).saveExt;
}
