// The deck constants reader on the bytes of a deck or a form: every entry
// holds a name, a value and a description within their limits, and a list
// comes exactly of a file with a CONSTANTS statement.
#include <cstddef>
#include <cstdint>

#include "inputforms/deckconstants.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const auto list = ReadConstantBytes(bytes);
    const std::vector<std::string> lines = mvx::splitLines(bytes, mvx::kShortStrMax);
    bool statement = false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // Blanks and tabs around a line do not count.
        const std::string t = TrimDeck(lines[i]);
        // A unit banner is taken as such before anything else.
        const bool banner = t.find("*|*     ***** UNIT") != std::string::npos;
        statement = statement || (!banner && UpperStr(t.substr(0, 3)) == "CON");
    }
    FUZZ_CHECK(list.has_value() == statement);
    if (!list)
        return 0;
    FUZZ_CHECK(list->size() <= lines.size());
    for (const TConstItem& c : *list) {
        FUZZ_CHECK(!c.Value.empty() && c.Desc.size() <= 40 && c.Name.size() <= 255);
        FUZZ_CHECK(c.Count >= 0 && c.Selected);
        FUZZ_CHECK(c.Name == NormalName(c.Name));
    }
    return 0;
}
