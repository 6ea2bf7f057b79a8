#include "shell/mdichild.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "shell/shellhost.h"

TMdiChild::TMdiChild(QWidget* parent) : QWidget(parent) {}

TMdiChild::~TMdiChild()
{
    if (TShellHost* host = ShellHost())
        host->ChildDestroyed(this);
}

void TMdiChild::Activated()
{
    if (TShellHost* host = ShellHost())
        host->ChildActivated(this);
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
