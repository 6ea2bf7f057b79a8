/*
 * The program directory comes from MVX_DIST_DIR when it is set and non-empty, else from the
 * build's own path.
 */
#include "tests/support/distdir.h"

#include <cstdlib>

std::string distDir()
{
    const char* dir = std::getenv("MVX_DIST_DIR");
    return dir && *dir ? dir : MVX_DIST_DIR_PATH;
}

std::string distFile(const std::string& name)
{
    return distDir() + "/" + name;
}
