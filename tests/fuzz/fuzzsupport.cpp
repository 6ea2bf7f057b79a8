/*
 * Sets up one scratch folder for the process, made by mkdtemp from a template under TMPDIR or
 * /tmp, and removes it with its contents when the process exits. Both writeScratch and
 * clearScratch reach the folder through scratchDir, so either one may be called first. A failure
 * to create the folder or to write a file aborts the process, so a check never runs against an
 * input that was never written.
 */
#include "tests/fuzz/fuzzsupport.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

// Plain storage, so that it outlives the exit handler that removes it.
char scratchPath[64];

void removeScratch()
{
    std::error_code ec;
    std::filesystem::remove_all(scratchPath, ec);
}

std::string makeScratch()
{
    // TMPDIR when it is short enough for a deck name inside it.
    const char* tmp = std::getenv("TMPDIR");
    // The template adds 13 characters after the base, so a base under 40 characters stays inside
    // the 64-byte buffer and leaves room for a file name.
    std::string base = tmp && *tmp && std::strlen(tmp) < 40 ? tmp : "/tmp";
    const std::string tmpl = base + "/mvxfz-XXXXXX";
    std::snprintf(scratchPath, sizeof scratchPath, "%s", tmpl.c_str());
    // mkdtemp replaces the XXXXXX in place, which is why the path is kept in a writable char array
    // and not a string.
    if (!mkdtemp(scratchPath)) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::atexit(removeScratch);
    return scratchPath;
}

} // namespace

const std::string& scratchDir()
{
    static const std::string dir = makeScratch();
    return dir;
}

std::string writeScratch(const std::string& name, std::string_view bytes)
{
    const std::string path = scratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void clearScratch()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchDir(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

} // namespace fuzz
