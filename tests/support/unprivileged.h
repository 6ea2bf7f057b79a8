// File permissions do not bind root, and ./test runs as root: a check of
// what a user meets in a locked file or folder would never run there.
// runUnprivileged runs such a check as an ordinary user wherever it runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mvx::test {

// Runs `body` as it is when the process is not root.  As root it runs in a
// forked child that gives `folders` (with all they hold) to the user nobody
// and becomes that user; what fails in the child fails the calling test.
// Call it in the test's own function: the test is skipped only where no
// user can be taken on.
void runUnprivileged(const std::vector<std::string>& folders, const std::function<void()>& body);

} // namespace mvx::test
