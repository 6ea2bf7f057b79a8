// Starting a program with its arguments as bytes: QProcess takes them as
// text and would recode a name that is not valid UTF-8.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// Starts argv[0] with argv as given in `workDir` (the current one when
// empty), with `env` set over this process's environment.  -1 when it
// could not be started.
pid_t spawnBytes(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                 const std::string& workDir = {});
// Its exit code once it has ended, waiting at most `ms` milliseconds; -1
// while it runs (or when a signal ended it).
int waitForExit(pid_t pid, int ms, bool* ended = nullptr);
// Ends it (SIGTERM, then SIGKILL) and collects it.
void endProcess(pid_t pid);
