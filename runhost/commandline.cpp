#include "runhost/commandline.h"

#include "platform/core/text.h"

namespace runhost {

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    if (args.empty() || args[0].empty())
        return cl;
    // Opened as given: an upper-cased name could be another file.
    cl.deck = args[0];
    if (args.size() > 1 && mvx::upperAscii(args[1]).find("/N") != std::string::npos)
        cl.AskUser = false;
    return cl;
}

} // namespace runhost
