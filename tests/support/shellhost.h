// A host of the tests' own for the shell's document windows and dialogs:
// a frame with an MDI area that does what the windows ask of the main
// window and nothing more, so that their tests need no application.
#pragma once

#include <QMainWindow>

#include <string>
#include <vector>

#include "shell/shellhost.h"

class QMdiArea;

class TTestShellHost : public QMainWindow, public TShellHost {
public:
    // Registers itself as the shell's host until it is destroyed.
    TTestShellHost();
    ~TTestShellHost() override;

    QMdiSubWindow* addChild(TMdiChild* child) override;
    QList<TMdiChild*> mdiChildren() const override;
    // The menu is the main window's; there is none here.
    void UpdateMenu() override {}
    // Opening files by kind and starting programs are the main window's
    // work: a test that reaches them belongs with the main window's tests.
    void ReadaFile(const std::string& Name) override;
    // The active child is the shared one, as in the main window.
    void childActivated(TMdiChild* child) override;
    void childDestroyed(QObject* child) override;
    TCompiling* progressBox() const override { return nullptr; }
    TSetupDlg* setupDialog() const override { return nullptr; }
    bool RunProgramOK(const std::vector<std::string>& CommandLine) override;

private:
    QMdiArea* area_;
    QObject* active_ = nullptr;
};
