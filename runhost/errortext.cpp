#include "runhost/errortext.h"

#include "platform/core/textlines.h"

#include <vector>

namespace runhost {

namespace {

// The text of a key line starts two characters after its first "}".
std::string_view entryStart(std::string_view line)
{
    const std::size_t brace = line.find('}');
    if (brace == std::string_view::npos || brace + 2 > line.size())
        return {};
    return line.substr(brace + 2);
}

void appendCapped(std::string& text, std::string_view more)
{
    if (text.size() < kCatalogueTextMax)
        text += more.substr(0, kCatalogueTextMax - text.size());
}

bool hasEnd(std::string_view line)
{
    return line.find(":error") != std::string_view::npos;
}

} // namespace

std::string errorKey(std::int32_t number)
{
    return "error" + std::to_string(number);
}

std::string GetErrorText(std::int32_t number, const std::string& catalogue)
{
    const auto bytes = mvx::readFileBytes(catalogue);
    if (!bytes)
        return "error " + std::to_string(number);
    return catalogueText(number, *bytes);
}

std::string catalogueText(std::int32_t number, std::string_view catalogue)
{
    // Walked line by line: a lookup reads up to the end of its entry only.
    const std::string key = errorKey(number);
    std::size_t pos = 0;
    std::string_view line;
    bool found = false;
    while (!found && mvx::nextLine(catalogue, pos, line, mvx::kShortStrMax))
        found = line.find(key) != std::string_view::npos;
    if (!found)
        return {};
    std::string text;
    appendCapped(text, entryStart(line));
    if (hasEnd(line))
        return text;
    // The line after the key line is not part of the entry; an entry cut
    // off by the end of the file keeps what was read.
    std::string_view skipped;
    if (!mvx::nextLine(catalogue, pos, skipped))
        return text;
    while (mvx::nextLine(catalogue, pos, line, mvx::kShortStrMax)) {
        appendCapped(text, line);
        if (hasEnd(line))
            break;
    }
    return text;
}

ErrorBox runErrorBox(std::int32_t status, const std::string& catalogue)
{
    return composeErrorBox(status, status <= 1000 ? GetErrorText(status, catalogue) : std::string());
}

ErrorBox composeErrorBox(std::int32_t status, const std::string& errorText)
{
    ErrorBox box;
    if (status <= 1000) {
        box.caption = "MORVEX ERROR # " + std::to_string(status);
        box.text = errorText.substr(0, kBoxCatalogueTextMax) + ".";
        if (box.text.size() < 2)
            box.text = "Error was found in the deck.";
    } else if (status == 1001) {
        box.caption = "MORVEX ERRORS";
        box.text = "One error was found in the deck.";
    } else {
        box.caption = "MORVEX ERRORS";
        box.text = std::to_string(status - 1000) + " errors were found in the deck.";
    }
    box.text += "\nCheck the listing file for more information!";
    return box;
}

} // namespace runhost
