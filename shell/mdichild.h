// The child-window protocol: every document window of the shell is a
// TMdiChild inside an MDI sub-window of the main window, and carries its
// window kind in its tag.
#pragma once

#include <QWidget>
#include <string>

#include "shell/windowkind.h"

class QMdiSubWindow;

class TMdiChild : public QWidget {
    Q_OBJECT
public:
    explicit TMdiChild(QWidget* parent = nullptr);
    ~TMdiChild() override;

    int Tag = wkNone;

    // The file the window shows, as the system names it; empty when none.
    virtual std::string FileName() const { return {}; }
    // Editors: whether Undo has something to undo.
    virtual bool CanUndo() const { return false; }
    // The close question (Yes saves, No discards, Cancel refuses).
    // Returns true when the window may close.
    virtual bool CloseQuery() { return true; }
    // Prints the contents at the shared print position (printing.h).
    virtual void Print() {}
    // Input forms convert their number fields when the unit system changes.
    virtual void ConvertUnits(int /*from*/, int /*to*/) {}

    // Activation: the child becomes the active child and the menus follow.
    virtual void Activated();

    // The MDI sub-window that frames this child, once it is added.
    QMdiSubWindow* subWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
};
