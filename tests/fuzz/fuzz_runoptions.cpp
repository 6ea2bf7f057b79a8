// CNFGMV.MVX: the flags read from the file's bytes and from its lines, and
// after a rewrite with any flags.
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "shell/runoptions.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::vector<std::string> lines = mvx::splitLines(bytes, mvx::kShortStrMax);
    const TRunFlags flags = RunOptionsFromBytes(bytes);
    FUZZ_CHECK(ParseRunOptions(lines) == flags);

    TRunFlags inverted;
    for (int i = 0; i < kRunOptionCount; ++i)
        inverted[i] = !flags[i];
    for (const TRunFlags& want : {flags, inverted}) {
        const std::vector<std::string> rewritten = RewriteRunOptions(lines, want);
        FUZZ_CHECK(rewritten.size() == kRunOptionCount + 1);
        FUZZ_CHECK(ParseRunOptions(rewritten) == want);
        FUZZ_CHECK(rewritten[0] == (lines.empty() ? std::string() : lines[0]));
        for (std::size_t n = 1; n < rewritten.size(); ++n) {
            FUZZ_CHECK(!rewritten[n].empty() && rewritten[n].size() <= mvx::kShortStrMax);
            if (n < lines.size() && !lines[n].empty())
                FUZZ_CHECK(rewritten[n].compare(1, std::string::npos, lines[n], 1) == 0);
        }

        // The file the rewrite writes: those lines, and read again, those flags.
        const std::string file = RewriteRunOptionsBytes(bytes, want);
        FUZZ_CHECK(file == mvx::joinLinesCrlf(rewritten));
        FUZZ_CHECK(RunOptionsFromBytes(file) == want);
        FUZZ_CHECK(RewriteRunOptionsBytes(file, want) == file);
    }
    return 0;
}
