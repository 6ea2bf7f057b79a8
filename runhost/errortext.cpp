#include "runhost/errortext.h"

#include "platform/core/textlines.h"

#include <cstring>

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

// The lookup one line at a time, so that a file is read up to the end of
// its entry only, whatever its size.  Lines come cut to 255 characters.
class CatalogueLookup {
public:
    explicit CatalogueLookup(std::int32_t number) : key_(errorKey(number)) {}

    // False once the entry is complete.
    bool take(std::string_view line)
    {
        switch (state_) {
        case State::Searching:
            if (line.find(key_) == std::string_view::npos)
                return true;
            appendCapped(text_, entryStart(line));
            if (hasEnd(line))
                return done();
            // The line after the key line is not part of the entry.
            state_ = State::Skipping;
            return true;
        case State::Skipping:
            state_ = State::Appending;
            return true;
        case State::Appending:
            appendCapped(text_, line);
            return hasEnd(line) ? done() : true;
        case State::Done:
            break;
        }
        return false;
    }
    // An entry cut off by the end of the file keeps what was read; without
    // the key the text is empty.
    const std::string& text() const { return text_; }

private:
    bool done()
    {
        state_ = State::Done;
        return false;
    }

    enum class State { Searching, Skipping, Appending, Done };
    std::string key_;
    State state_ = State::Searching;
    std::string text_;
};

} // namespace

std::string errorKey(std::int32_t number)
{
    return "error" + std::to_string(number);
}

std::string GetErrorText(std::int32_t number, const std::string& catalogue)
{
    CatalogueLookup lookup(number);
    if (!mvx::forEachFileLine(catalogue, [&](std::string_view line) { return lookup.take(line); }, mvx::kShortStrMax))
        return "error " + std::to_string(number);
    return lookup.text();
}

std::string catalogueText(std::int32_t number, std::string_view catalogue)
{
    CatalogueLookup lookup(number);
    mvx::forEachLine(catalogue, [&](std::string_view line) { return lookup.take(line); }, mvx::kShortStrMax);
    return lookup.text();
}

std::string systemReason(int systemError)
{
    return systemError > 0 ? std::string(std::strerror(systemError)) : std::string();
}

ErrorBox runErrorBox(std::int32_t status, const std::string& catalogue, int systemError)
{
    if (status > 1000)
        return composeErrorBox(status, std::string());
    return composeErrorBox(status, GetErrorText(status, catalogue), systemReason(systemError));
}

ErrorBox composeErrorBox(std::int32_t status, const std::string& errorText, const std::string& reason)
{
    ErrorBox box;
    if (status <= 1000) {
        box.caption = "MORVEX ERROR # " + std::to_string(status);
        box.text = errorText.substr(0, kBoxCatalogueTextMax) + ".";
        if (box.text.size() < 2)
            box.text = "Error was found in the deck.";
        // The system's reason on a line of its own, apart from the
        // catalogue's text and its bounds.
        if (!reason.empty())
            box.text += "\n" + reason.substr(0, kCatalogueTextMax) + ".";
    } else if (status == 1001) {
        box.caption = "MORVEX ERRORS";
        box.text = "One error was found in the deck.";
    } else {
        box.caption = "MORVEX ERRORS";
        box.text = std::to_string(status - 1000) + " errors were found in the deck.";
    }
    // A listing that could not be written holds nothing to check.
    if (status != kListingError)
        box.text += "\nCheck the listing file for more information!";
    return box;
}

} // namespace runhost
