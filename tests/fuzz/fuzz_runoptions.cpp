// CNFGMV.MVX: the flags read from the file's bytes and from its lines, and
// the file a rewrite with any flags writes, each against a model of the
// file's lines kept here: lines end at LF (a CR before it belongs to the
// end), a line is read to 255 bytes, lines 2 to 8 begin with their flag.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/textlines.h"
#include "shell/runoptions.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

constexpr std::size_t kLineMax = 255;

std::vector<std::string> modelLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (const char c : bytes) {
        open = true;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line.substr(0, kLineMax));
        line.clear();
        open = false;
    }
    if (open)
        lines.push_back(line.substr(0, kLineMax));
    return lines;
}

TRunFlags modelFlags(const std::vector<std::string>& lines)
{
    TRunFlags flags{};
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = i + 1 < lines.size() && !lines[i + 1].empty() && (lines[i + 1][0] == 'Y' || lines[i + 1][0] == 'y');
    return flags;
}

// The title line as it was, then each option line with its flag in place
// of its first character (the flag alone for a missing or empty line),
// every line ended by CR LF, nothing after line 8.
std::string modelRewrite(const std::vector<std::string>& lines, const TRunFlags& flags)
{
    std::string out = lines.empty() ? std::string() : lines[0];
    out += "\r\n";
    for (std::size_t i = 0; i < flags.size(); ++i) {
        std::string line = i + 1 < lines.size() ? lines[i + 1] : std::string();
        const char flag = flags[i] ? 'Y' : 'N';
        if (line.empty())
            line = flag;
        else
            line[0] = flag;
        out += line + "\r\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::vector<std::string> model = modelLines(bytes);
    const TRunFlags flags = modelFlags(model);
    FUZZ_CHECK(RunOptionsFromBytes(bytes) == flags);
    const std::vector<std::string> lines = mvx::splitLines(bytes, mvx::kShortStrMax);
    FUZZ_CHECK(ParseRunOptions(lines) == flags);

    // The flags as read, each one turned, and all turned.
    TRunFlags inverted;
    for (int i = 0; i < kRunOptionCount; ++i)
        inverted[i] = !flags[i];
    TRunFlags one = flags;
    if (size > 0)
        one[data[0] % kRunOptionCount] ^= true;
    for (const TRunFlags& want : {flags, inverted, one}) {
        const std::string expected = modelRewrite(model, want);
        FUZZ_CHECK(RewriteRunOptionsBytes(bytes, want) == expected);
        FUZZ_CHECK(mvx::joinLinesCrlf(RewriteRunOptions(lines, want)) == expected);
        // The file written reads as those flags and rewrites to itself.
        FUZZ_CHECK(RunOptionsFromBytes(expected) == want);
        FUZZ_CHECK(RewriteRunOptionsBytes(expected, want) == expected);
    }
    return 0;
}
