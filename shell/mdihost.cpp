/*
 * Keeps the host's idea of the active child in step with a QMdiArea. The area's subWindowActivated
 * signal calls the child's Activated, which comes back to childActivated, and each added child's
 * destroyed signal reaches childDestroyed. Both record the active child by address and refresh the
 * menus through UpdateMenu.
 */
#include "shell/mdihost.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/mdichild.h"

TMdiHost::TMdiHost(QMdiArea* area) : area_(area)
{
    QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [](QMdiSubWindow* w) {
        // Qt also reports "no active sub-window" when the frame loses focus;
        // the child activated last stays the active child.
        if (auto* c = w ? qobject_cast<TMdiChild*>(w->widget()) : nullptr)
            c->Activated();
    });
}

TMdiHost::~TMdiHost()
{
    detachChildren();
}

void TMdiHost::detachChildren()
{
    // The children are destroyed with the area, after the host: they must
    // not call back into a half-destroyed one.
    QObject::disconnect(area_, &QMdiArea::subWindowActivated, area_, nullptr);
    for (QMdiSubWindow* w : area_->subWindowList())
        if (QWidget* child = w->widget())
            QObject::disconnect(child, &QObject::destroyed, area_, nullptr);
}

QMdiSubWindow* TMdiHost::addChild(TMdiChild* child)
{
    QMdiSubWindow* w = area_->addSubWindow(child);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // dyingWindow_ is set only for the call, so that activeChild answers nullptr while UpdateMenu
    // runs and the dying frame is still the area's current one.
    QObject::connect(child, &QObject::destroyed, area_, [this, w](QObject* c) {
        dyingWindow_ = w;
        childDestroyed(c);
        dyingWindow_ = nullptr;
    });
    child->show();
    placeNewChild(*w);
    return w;
}

QList<TMdiChild*> TMdiHost::mdiChildren() const
{
    QList<TMdiChild*> children;
    for (QMdiSubWindow* w : area_->subWindowList())
        if (auto* c = qobject_cast<TMdiChild*>(w->widget()))
            children.append(c);
    return children;
}

void TMdiHost::childActivated(TMdiChild* child)
{
    // Switches only when the frame is not already current, so the activation the signal reports
    // does not start it again.
    if (QMdiSubWindow* w = child->subWindow(); w && area_->currentSubWindow() != w)
        area_->setActiveSubWindow(w);
    activeChildObject_ = child;
    UpdateMenu();
}

void TMdiHost::childDestroyed(QObject* child)
{
    // Losing a child that is not the active one leaves the menus as they are.
    if (child != activeChildObject_)
        return;
    activeChildObject_ = nullptr;
    UpdateMenu();
}

TMdiChild* TMdiHost::activeChild() const
{
    QMdiSubWindow* w = area_->currentSubWindow();
    if (!w || w == dyingWindow_)
        return nullptr;
    return qobject_cast<TMdiChild*>(w->widget());
}
