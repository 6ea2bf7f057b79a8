// What the windows and dialogs below the main window need from it.  The
// main window implements this and hands itself to each window and dialog
// it makes, so that nothing below it depends on the frame's own class.
#pragma once

#include <QList>
#include <string>
#include <vector>

class QMdiSubWindow;
class QObject;
class TCompiling;
class TMdiChild;
class TSetupDlg;
struct TShellState;

class TShellHost {
public:
    virtual ~TShellHost() = default;

    // Adds a document window as an MDI child and shows it.
    virtual QMdiSubWindow* addChild(TMdiChild* child) = 0;
    // The document windows, in the frame's order.
    virtual QList<TMdiChild*> mdiChildren() const = 0;
    // Enables and disables the menu commands by the active window.
    virtual void UpdateMenu() = 0;
    // Opens a file by its kind, as File/Open does.
    virtual void ReadaFile(const std::string& Name) = 0;
    // The child-window protocol.  A child added by addChild reports its
    // destruction itself, through its destroyed signal; by then it is only
    // a QObject.
    virtual void childActivated(TMdiChild* child) = 0;
    virtual void childDestroyed(QObject* child) = 0;
    // The shared dialogs the start-up made; nullptr when there are none
    // (a main window made without them, as in some tests).
    virtual TCompiling* progressBox() const = 0;
    virtual TSetupDlg* setupDialog() const = 0;
    // Starts a program from its argument list and waits for it to end,
    // keeping the windows alive; a start failure is reported.  True when
    // it ran.
    virtual bool RunProgramOK(const std::vector<std::string>& CommandLine) = 0;
    // An input form was saved under another name: the Input entry follows
    // it when it named the old one.
    virtual void inputFileRenamed(const std::string& /*From*/, const std::string& /*To*/) {}
    // The settings, the program directory and the other state the windows
    // share; the host owns it.
    virtual TShellState& state() = 0;
    // The document window the MDI area holds as current, kept while a
    // dialog over the frame has the focus; nullptr when there is none.
    virtual TMdiChild* activeChild() const = 0;
};
