/*
 * Makes a unique folder under the system's temporary directory with mkdtemp, writes and reads
 * files in it, and removes it with all its contents when destroyed.
 */
#include "tests/support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "mvxtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner rights are added back to the top folder so that a read-only top folder does not stop
    // the removal; errors go to ec and are ignored.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    const fs::path p = fs::path(path_) / name;
    // Missing subfolders in the name are created first, so a name such as "Work/pump.dck" works in
    // a new folder.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return p.string();
}

std::string TempDir::mkdir(const std::string& name) const
{
    const fs::path p = fs::path(path_) / name;
    fs::create_directories(p);
    return p.string();
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
