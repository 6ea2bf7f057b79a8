#include "shell/shellhost.h"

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
