/*
 * Makes the test host's frame with an MDI area as its central widget, and turns the main window's
 * file and program requests into test failures.
 */
#include "tests/support/shellhost.h"

#include <gtest/gtest.h>

#include <QMdiArea>

TTestShellHost::TTestShellHost() : TMdiHost(new QMdiArea(this))
{
    setCentralWidget(area());
}

TTestShellHost::~TTestShellHost()
{
    detachChildren();
}

TMdiChild* TTestShellHost::activeChild() const
{
    // QPointer reads as nullptr once the pretended child is destroyed.
    if (pretend_)
        return pretended_;
    return TMdiHost::activeChild();
}

void TTestShellHost::ReadaFile(const std::string& Name)
{
    ADD_FAILURE() << "the test host opens no files: " << Name;
}

bool TTestShellHost::RunProgramOK(const std::vector<std::string>& CommandLine)
{
    ADD_FAILURE() << "the test host starts no programs: " << (CommandLine.empty() ? "" : CommandLine[0]);
    // ADD_FAILURE does not stop the test, so the caller goes on as if the program did not start.
    return false;
}
