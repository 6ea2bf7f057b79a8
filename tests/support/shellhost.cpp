#include "shell/shellhost.h"
#include "tests/support/shellhost.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/mdichild.h"

TTestShellHost::TTestShellHost() : area_(new QMdiArea(this))
{
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* w) {
        if (auto* c = w ? qobject_cast<TMdiChild*>(w->widget()) : nullptr)
            c->Activated();
    });
    SetShellHost(this);
}

TTestShellHost::~TTestShellHost()
{
    // The children go with the area; they must not report to a host that
    // is half gone.
    disconnect(area_, nullptr, this, nullptr);
    for (QMdiSubWindow* w : area_->subWindowList())
        if (QWidget* child = w->widget())
            disconnect(child, &QObject::destroyed, this, nullptr);
    if (ShellHost() == this)
        SetShellHost(nullptr);
}

QMdiSubWindow* TTestShellHost::addChild(TMdiChild* child)
{
    QMdiSubWindow* w = area_->addSubWindow(child);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(child, &QObject::destroyed, this, [this, w](QObject* c) {
        dyingWindow_ = w;
        childDestroyed(c);
        dyingWindow_ = nullptr;
    });
    child->show();
    return w;
}

QList<TMdiChild*> TTestShellHost::mdiChildren() const
{
    QList<TMdiChild*> children;
    for (QMdiSubWindow* w : area_->subWindowList())
        if (auto* c = qobject_cast<TMdiChild*>(w->widget()))
            children.append(c);
    return children;
}

void TTestShellHost::childActivated(TMdiChild* child)
{
    if (QMdiSubWindow* w = child->subWindow(); w && area_->currentSubWindow() != w)
        area_->setActiveSubWindow(w);
}

TMdiChild* TTestShellHost::activeChild() const
{
    if (pretend_)
        return pretended_;
    QMdiSubWindow* w = area_->currentSubWindow();
    if (!w || w == dyingWindow_)
        return nullptr;
    return qobject_cast<TMdiChild*>(w->widget());
}

void TTestShellHost::ReadaFile(const std::string& Name)
{
    ADD_FAILURE() << "the test host opens no files: " << Name;
}

bool TTestShellHost::RunProgramOK(const std::vector<std::string>& CommandLine)
{
    ADD_FAILURE() << "the test host starts no programs: " << (CommandLine.empty() ? "" : CommandLine[0]);
    return false;
}
