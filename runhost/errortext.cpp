#include "runhost/errortext.h"

#include "platform/core/textlines.h"

#include <vector>

namespace runhost {

namespace {

// The text of a key line starts two characters after its first "}".
std::string entryStart(const std::string& line)
{
    const std::size_t brace = line.find('}');
    if (brace == std::string::npos || brace + 2 > line.size())
        return {};
    return line.substr(brace + 2);
}

void appendCapped(std::string& text, const std::string& more)
{
    if (text.size() < kCatalogueTextMax)
        text += more.substr(0, kCatalogueTextMax - text.size());
}

bool hasEnd(const std::string& line)
{
    return line.find(":error") != std::string::npos;
}

} // namespace

std::string errorKey(std::int32_t number)
{
    return "error" + std::to_string(number);
}

std::string GetErrorText(std::int32_t number, const std::string& catalogue)
{
    const auto lines = mvx::readTextLines(catalogue, mvx::kShortStrMax);
    if (!lines)
        return "error " + std::to_string(number);
    const std::string key = errorKey(number);
    std::size_t i = 0;
    while (i < lines->size() && (*lines)[i].find(key) == std::string::npos)
        ++i;
    if (i == lines->size())
        return {};
    const std::string& keyLine = (*lines)[i];
    std::string text;
    appendCapped(text, entryStart(keyLine));
    // The line after the key line is not part of the entry.
    i += 2;
    if (hasEnd(keyLine))
        return text;
    // An entry cut off by the end of the file keeps what was read.
    for (; i < lines->size(); ++i) {
        appendCapped(text, (*lines)[i]);
        if (hasEnd((*lines)[i]))
            break;
    }
    return text;
}

ErrorBox runErrorBox(std::int32_t status, const std::string& catalogue)
{
    ErrorBox box;
    if (status <= 1000) {
        box.caption = "MORVEX ERROR # " + std::to_string(status);
        box.text = GetErrorText(status, catalogue).substr(0, kBoxCatalogueTextMax) + ".";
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
