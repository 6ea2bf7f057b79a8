/*
 * Holds the one process-wide host pointer; ShellState asserts it was set before use.
 */
#include "shell/shellhost.h"

#include <cassert>

namespace {
TShellHost* Host = nullptr;
}

TShellHost* ShellHost()
{
    return Host;
}

void SetShellHost(TShellHost* host)
{
    Host = host;
}

TShellState& ShellState()
{
    assert(Host);
    return Host->state();
}
