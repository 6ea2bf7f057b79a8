// Files a test form names, held in memory.
#pragma once

#include <map>
#include <string>

#include "inputforms/formreader.h"

class FakeFiles : public mvx::forms::TFormFiles {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;  // how often each file was read
    std::optional<std::string> Find(const std::string& name) override
    {
        return files.count(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    std::optional<std::string> readBytes(const std::string& path) override
    {
        ++reads[path];
        auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// A form's text from lines, CR LF after each.
inline std::string formText(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* l : lines)
        out += std::string(l) + "\r\n";
    return out;
}
inline std::string formText(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}
