// A host of the tests' own for the shell's document windows and dialogs:
// a frame with an MDI area that does what the windows ask of the main
// window and nothing more, so that their tests need no application.  The
// child-window protocol is the main window's own (TMdiHost).
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <string>
#include <vector>

#include "shell/mdichild.h"
#include "shell/mdihost.h"
#include "shell/shellstate.h"

class TTestShellHost : public QMainWindow, public TMdiHost {
public:
    // Windows and dialogs under test are made with this host; it outlives them.
    TTestShellHost();
    ~TTestShellHost() override;

    // The menu is the main window's; there is none here.
    void UpdateMenu() override {}
    // Opening files by kind and starting programs are the main window's
    // work: a test that reaches them belongs with the main window's tests.
    void ReadaFile(const std::string& Name) override;
    TMdiChild* activeChild() const override;
    // Each test's host starts with the state zero, empty or nil.
    TShellState& state() override { return state_; }
    // From now on the host answers with `child` as the active child,
    // whatever its area holds: nullptr for none, or a window of no MDI
    // area, which the main window never reports.
    void pretendActive(TMdiChild* child)
    {
        pretend_ = true;
        pretended_ = child;
    }
    TCompiling* progressBox() const override { return nullptr; }
    TSetupDlg* setupDialog() const override { return nullptr; }
    bool RunProgramOK(const std::vector<std::string>& CommandLine) override;

private:
    TShellState state_;
    bool pretend_ = false;
    QPointer<TMdiChild> pretended_;
};
