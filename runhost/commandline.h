// The run host's command line: the deck path and the "/N" switch.
#pragma once

#include <string>
#include <vector>

namespace runhost {

struct CommandLine {
    // As given; empty when the Open dialog has to ask for the deck.
    std::string deck;
    bool AskUser = true;
};

// `args` are the arguments after the program name.  Argument 2 is looked at
// only when argument 1 names a deck; further arguments are ignored.
CommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace runhost
