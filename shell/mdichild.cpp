#include "shell/mdichild.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "shell/mainwindow.h"

TMdiChild::TMdiChild(QWidget* parent) : QWidget(parent) {}

TMdiChild::~TMdiChild()
{
    if (MVXSHELLFORM)
        MVXSHELLFORM->ChildDestroyed(this);
}

void TMdiChild::Activated()
{
    if (MVXSHELLFORM)
        MVXSHELLFORM->ChildActivated(this);
}

QMdiSubWindow* TMdiChild::subWindow() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

void TMdiChild::closeEvent(QCloseEvent* event)
{
    if (CloseQuery())
        event->accept();
    else
        event->ignore();
}
