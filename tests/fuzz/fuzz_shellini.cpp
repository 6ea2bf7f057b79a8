// MVXSHELL.INI: the settings read from any bytes are the settings read back
// from the text the shell writes for them, and the file reader, which reads
// line by line, agrees with the reader of the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/shellini.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const TShellIni first = ParseShellIni(bytes);
    FUZZ_CHECK(first.WebSite.size() <= 255);
    FUZZ_CHECK(first.WebSite.find('\n') == std::string::npos);

    // The file the shell reads at start: the same bytes through its line
    // reader, after a line without a key long enough to put the end of the
    // reader's first block of 64 KB inside them, where the first byte says.
    // One buffer for every input: a fresh 64 KB string each time costs more
    // in the allocator than the reading.
    const std::size_t into = size == 0 ? 0 : data[0] % (size + 1);
    static std::string file;
    file.assign((std::size_t{1} << 16) - into - 1, '*');
    file += '\n';
    file.append(bytes);
    const TShellIni fromFile = ReadShellIni(fuzz::writeScratch("MVXSHELL.INI", file));
    FUZZ_CHECK(fromFile.UseNorvane == first.UseNorvane);
    FUZZ_CHECK(fromFile.WebSite == first.WebSite);

    const TShellIni again = ParseShellIni(ShellIniText(first));
    FUZZ_CHECK(again.UseNorvane == first.UseNorvane);
    FUZZ_CHECK(again.WebSite == first.WebSite);
    return 0;
}
