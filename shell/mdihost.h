// The child-window protocol over an MDI area, once for every host: the
// shell's main window and the host the shell's own tests open windows in.
#pragma once

#include <QList>

#include "shell/shellhost.h"

class QMdiArea;
class QMdiSubWindow;
class QObject;
class TMdiChild;

class TMdiHost : public TShellHost {
public:
    ~TMdiHost() override;
    TMdiHost(const TMdiHost&) = delete;
    TMdiHost& operator=(const TMdiHost&) = delete;

    // Adds the child in a frame that deletes itself on close and shows it.
    QMdiSubWindow* addChild(TMdiChild* child) override;
    QList<TMdiChild*> mdiChildren() const override;
    // A child that says it is active becomes the area's current one.
    void childActivated(TMdiChild* child) override;
    void childDestroyed(QObject* child) override;
    // The area's current window, not its active one: Qt deactivates every
    // child while a dialog over the frame has the focus.  nullptr while
    // that window is being destroyed.
    TMdiChild* activeChild() const override;

protected:
    // `area` belongs to the derived frame and outlives this object's use:
    // the destructor cuts the children's calls back before they go.
    explicit TMdiHost(QMdiArea* area);
    QMdiArea* area() const { return area_; }
    // Cuts the children's calls back to the host; a derived frame calls it
    // first in its destructor, before its own members go.
    void detachChildren();
    // Called once a new child is shown, to give its frame a place.
    virtual void placeNewChild(QMdiSubWindow& /*frame*/) {}

private:
    QMdiArea* area_;
    // Known by address only: a destroyed child is no longer a TMdiChild.
    const QObject* activeChildObject_ = nullptr;
    // The frame of a child being destroyed.
    const QMdiSubWindow* dyingWindow_ = nullptr;
};
