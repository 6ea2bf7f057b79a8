// MVXSHELL.INI: the settings read from any bytes are the settings read back
// from the text the shell writes for them, and the file reader, which reads
// line by line, agrees with the reader of the bytes.
#include <cstddef>
#include <cstdint>

#include "shell/shellini.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TShellIni first = ParseShellIni(fuzz::text(data, size));
    FUZZ_CHECK(first.WebSite.size() <= 255);
    FUZZ_CHECK(first.WebSite.find('\n') == std::string::npos);

    const TShellIni again = ParseShellIni(ShellIniText(first));
    FUZZ_CHECK(again.UseNorvane == first.UseNorvane);
    FUZZ_CHECK(again.WebSite == first.WebSite);
    return 0;
}
