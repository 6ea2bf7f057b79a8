// The built program directory the tests take the programs and the
// example files from.
#pragma once

#include <string>

// MVX_DIST_DIR when it is set, else the build's own program directory.
std::string distDir();
// A file of the program directory, such as "examples/EXAMPLE.DCK".
std::string distFile(const std::string& name);
