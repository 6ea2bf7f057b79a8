#include "shell/recentfiles.h"

#include <algorithm>

#include "platform/core/textlines.h"
#include "shell/lib1.h"

std::vector<std::string> LoadRecentFiles(const std::string& fileName)
{
    const auto bytes = mvx::readFileBytes(fileName);
    return bytes ? RecentFilesFromBytes(*bytes) : std::vector<std::string>{};
}

std::vector<std::string> RecentFilesFromBytes(std::string_view bytes)
{
    std::vector<std::string> names;
    for (auto& l : mvx::splitLines(bytes, mvx::kShortStrMax))
        if (!l.empty())
            names.push_back(std::move(l));
    return names;
}

std::string RecentFilesBytes(const std::vector<std::string>& names)
{
    return mvx::joinLinesCrlf(names);
}

bool SaveRecentFiles(const std::string& fileName, const std::vector<std::string>& names,
                     std::string* error)
{
    return mvx::writeFileAtomic(fileName, RecentFilesBytes(names), error);
}

void AddRecentFile(std::vector<std::string>& names, const std::string& Name)
{
    const std::string key = UpperStr(Name);
    std::erase_if(names, [&](const std::string& n) { return UpperStr(n) == key; });
    if (Name.size() > 3) {
        names.push_back(Name);
        while (names.size() > MaxRecentFiles)
            names.erase(names.begin());
    }
}

std::string RecentEntryCaption(int number, const std::string& name)
{
    return IntStr(number) + ". " + name;
}
