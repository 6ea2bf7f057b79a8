/*
 * Rules the main window applies to file names without any window: companion names, the extension a
 * file opens by, which extensions mean decks or input forms, and the Open and Save filters and
 * table lookups. The filter strings are built once, at static initialisation, from the row tables
 * in the header. The index lookups return 1-based row numbers, matching the dialogs' filter
 * entries.
 */
#include "shell/filedispatch.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>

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
    // A .QLD name is accepted without reading the file.
    if (ext == ".QLD")
        return ext;
    // Only the first line decides, so only it is read.
    return IsQeldarFirstLine(mvx::readFirstLine(name, mvx::kShortStrMax).value_or(std::string())) ? ".QLD" : ext;
}

bool IsInputFormExtension(const std::string& ext)
{
    return ext == ".QLD" || ext == ".QLX";
}

bool IsDeckExtension(const std::string& ext)
{
    return ext == ".DCK" || ext == ".DEK";
}

namespace {

void AppendFilterRow(std::string& text, const FilterRow& row)
{
    if (!text.empty())
        text += '|';
    text += row.caption;
    text += '|';
    text += row.pattern;
}

std::string OpenFilterText()
{
    std::string text;
    for (const FilterRow& row : kOpenFilterRows)
        AppendFilterRow(text, row);
    return text;
}

std::string SaveFilterText()
{
    std::string text;
    for (const SaveAsTableRow& row : kSaveAsRows)
        AppendFilterRow(text, row.filter);
    return text;
}

} // namespace

// OpenFilter lists the Open rows in table order, and SaveFilter the Save rows' filters in theirs.
const std::string OpenFilter = OpenFilterText();
const std::string SaveFilter = SaveFilterText();

int OpenFilterIndex(const std::string& ext)
{
    const int rows = int(std::size(kOpenFilterRows));
    // The pattern of every row but the last is "*" and its extension.
    for (int i = 0; i + 1 < rows; ++i)
        if ("*" + ext == kOpenFilterRows[i].pattern)
            return i + 1;
    return rows;
}

SaveAsRow SaveAsRowFor(const std::string& ext)
{
    // The QLX row's ext is empty, so a name without an extension selects filter 9 with an empty
    // default extension.
    for (std::size_t i = 0; i < std::size(kSaveAsRows); ++i)
        if (ext == kSaveAsRows[i].ext)
            return {int(i) + 1, kSaveAsRows[i].defaultExt, kSaveAsRows[i].editorKind};
    // No match gives filter index 0 with kind 0, which leaves the kind as it is.
    return {};
}

std::string DocumentFolder(const std::string& document)
{
    const std::string folder = mvx::folderPart(document);
    if (!folder.empty() && mvx::isDirectory(folder))
        return folder;
    // The order of fallbacks: the document's folder if it still exists, then HOME if it is set and
    // not empty, then the password entry's home, then the root.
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
