/*
 * Starts a child with posix_spawn so that argument and environment bytes pass through unchanged,
 * and waits for it or ends it by polling waitpid. The child's environment is this process's
 * environment minus any variable named in `env`, followed by `env` itself. argv[0] is used as a
 * path and is not searched in PATH.
 */
#include "tests/support/spawn.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

pid_t spawnBytes(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                 const std::string& workDir)
{
    std::vector<std::string> vars;
    // A variable is dropped when it begins with one of the given names followed by '='. For
    // example, PATH=... goes when env names PATH, but PATHX=... stays.
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        bool replaced = false;
        for (const auto& [name, value] : env)
            replaced = replaced || var.rfind(name + "=", 0) == 0;
        if (!replaced)
            vars.push_back(var);
    }
    for (const auto& [name, value] : env)
        vars.push_back(name + "=" + value);
    // The copies give mutable char* buffers that stay alive until posix_spawn returns.
    std::vector<std::string> args = argv;
    std::vector<char*> argList, envList;
    for (std::string& a : args)
        argList.push_back(a.data());
    argList.push_back(nullptr);
    for (std::string& v : vars)
        envList.push_back(v.data());
    envList.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argList.data(), envList.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int waitForExit(pid_t pid, int ms, bool* ended)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        // With WNOHANG the call returns at once; polling every 10 ms lets the deadline end the
        // wait.
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            if (ended)
                *ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // A negative result means waitpid has no such child to collect, for example one already
        // collected.
        if (got < 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended)
        *ended = false;
    return -1;
}

void endProcess(pid_t pid)
{
    // The process gets ten seconds to end after SIGTERM; after that comes SIGKILL and five more
    // seconds to collect it.
    kill(pid, SIGTERM);
    bool ended = false;
    waitForExit(pid, 10000, &ended);
    if (!ended) {
        kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
}
