/*
 * Keeps the command line's name and arguments, a name-only argument vector for the toolkit, and
 * the running program's file path.
 */
#include "platform/core/programargs.h"

#include <climits>
#include <unistd.h>

#include "platform/core/filenames.h"

namespace mvx {

namespace {

std::string ownProgramFile(const std::string& argv0)
{
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", link.data(), link.size());
    // A result that fills the whole buffer may be cut short, so it is refused like a failed read.
    if (n > 0 && static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        return link;
    }
    return argv0.empty() ? argv0 : absoluteName(argv0, currentDir());
}

} // namespace

TProgramArgs::TProgramArgs(int argc, char** argv)
    : name_(argc > 0 && argv[0] ? argv[0] : "")
{
    toolkitArgv_ = {name_.data(), nullptr};
    for (int i = 1; i < argc; ++i)
        args_.emplace_back(argv[i]);
    programPath_ = ownProgramFile(name_);
}

} // namespace mvx
