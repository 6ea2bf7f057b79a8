// Shared by the fuzz targets: a scratch folder of the process, and checks
// that stop the fuzzer with the reason when a reader breaks its promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process under the system's temporary folder, removed
// when the process ends.  Kept short: the kernel takes deck names of at
// most 79 characters.
const std::string& scratchDir();

// Writes `bytes` to `name` inside the scratch folder; the full path.
std::string writeScratch(const std::string& name, std::string_view bytes);

// Removes everything inside the scratch folder.
void clearScratch();

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void fail(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::fail(__FILE__, __LINE__, #cond))
