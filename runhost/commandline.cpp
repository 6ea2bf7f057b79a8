#include "runhost/commandline.h"

namespace runhost {

std::string upperStr(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    if (args.empty() || args[0].empty())
        return cl;
    // Opened as given: an upper-cased name could be another file.
    cl.deck = args[0];
    if (args.size() > 1 && upperStr(args[1]).find("/N") != std::string::npos)
        cl.AskUser = false;
    return cl;
}

} // namespace runhost
