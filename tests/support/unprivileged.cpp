/*
 * Runs a test body as the user nobody when the process is root, by forking. The child hands the
 * given folder trees to nobody, drops its groups and ids, runs the body, and reports the result
 * through its exit code. The parent waits for the child and turns that code into a pass, a failure
 * or a skip.
 */
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mvx::test {

namespace {

// The user and group nobody on every Linux distribution.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// The child's exit code when it cannot become another user.
constexpr int kCannotDrop = 77;

int giveToNobody(const char* path, const struct stat*, int, struct FTW*)
{
    return ::lchown(path, kNobody, kNoGroup) == 0 ? 0 : -1;
}

[[noreturn]] void runChild(const std::vector<std::string>& folders, const std::function<void()>& body)
{
    // FTW_PHYS together with lchown changes the owner of symlinks themselves, not of what they
    // point to.
    for (const std::string& folder : folders)
        if (::nftw(folder.c_str(), giveToNobody, 16, FTW_PHYS) != 0)
            ::_exit(kCannotDrop);
    // The groups and the gid are changed before the uid, because once the uid is nobody the
    // process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
        ::_exit(kCannotDrop);
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit: the fixture's folders and windows belong to the parent.
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}

} // namespace

void runUnprivileged(const std::vector<std::string>& folders, const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    // Output is flushed before fork so that buffered text is not written by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0)
        runChild(folders, body);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop)
        GTEST_SKIP() << "this process cannot run a check as another user";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the check run as the user nobody failed (status " << status << "); its output is above";
}

} // namespace mvx::test
