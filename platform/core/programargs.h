// A program's command line as the user gave it.  The toolkit gets the
// program name alone, so that no file name is taken for one of its options
// ("-reverse", "-style X"); the arguments stay the bytes given, whether or
// not they are valid UTF-8.
#pragma once

#include <string>
#include <vector>

namespace mvx {

class TProgramArgs {
public:
    TProgramArgs(int argc, char** argv);
    TProgramArgs(const TProgramArgs&) = delete;
    TProgramArgs& operator=(const TProgramArgs&) = delete;

    // What the toolkit's application object is made from: argc of 1, and
    // argv holding the program name; both live as long as this object.
    int& toolkitArgc() { return toolkitArgc_; }
    char** toolkitArgv() { return toolkitArgv_.data(); }

    // The arguments after the program name.
    const std::vector<std::string>& args() const { return args_; }
    // The program's own file, links followed, as the file system spells
    // it; from argv[0] (made absolute) where the system does not say.
    const std::string& programPath() const { return programPath_; }

private:
    std::string name_;
    int toolkitArgc_ = 1;
    std::vector<char*> toolkitArgv_;
    std::vector<std::string> args_;
    std::string programPath_;
};

} // namespace mvx
