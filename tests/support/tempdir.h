// A temporary folder for one test, removed with everything in it.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Full path of a name inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a file inside the folder (creating subfolders).
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string mkdir(const std::string& name) const;

private:
    std::string path_;
};

std::string readAll(const std::string& path);
