#include "inputforms/formhelp.h"

#include "inputforms/formfile.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

namespace mvx::forms {

namespace {

// The help number a ".TOPIC" line names, or none for any other line.
std::optional<long long> topicOf(std::string_view line)
{
    if (line.size() < 6 || upperAscii(line.substr(0, 6)) != ".TOPIC")
        return std::nullopt;
    std::size_t i = line.find_first_not_of(' ', 6);
    if (i == std::string_view::npos || line[i] != '=')
        return -1;
    i = line.find_first_not_of(' ', i + 1);
    long long n = 0;
    std::size_t digits = 0;
    for (; i != std::string_view::npos && i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 12;
         ++i, ++digits)
        n = n * 10 + (line[i] - '0');
    return digits == 0 ? -1 : n;
}

} // namespace

std::string HelpFileName(const std::string& formFile)
{
    return baseName(formFile) + ".HLP";
}

std::string HelpSection(std::string_view bytes, int topic)
{
    // Walked line by line: the section ends at the next topic line.
    std::size_t pos = 0;
    std::string_view line;
    bool found = false;
    while (topic > 0 && !found && nextLine(bytes, pos, line))
        found = topicOf(line) == std::optional<long long>(topic);
    if (!found)
        return "Help is not available for this topic";
    std::string text;
    bool first = true;
    while (nextLine(bytes, pos, line) && !topicOf(line)) {
        if (!first)
            text += line.empty() || line[0] == ' ' ? "\n" : " ";
        text += line;
        first = false;
    }
    return text;
}

std::string HelpText(const std::string& formFile, int topic)
{
    const std::string file = HelpFileName(formFile);
    if (!isReadableFile(resolvePath(file)))
        return "File " + file + " was not found.";
    const std::optional<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return "IO error";
    if (topic <= 0)
        return "Help is not available for this entry.";
    return HelpSection(*bytes, topic);
}

std::string HelpCaption(const TFormDocument& doc, int topic)
{
    for (const TFormElement& e : doc.Elements)
        if (e.HelpNo == topic && topic > 0)
            return e.Descriptor.Caption;
    return "Dialog";
}

} // namespace mvx::forms
