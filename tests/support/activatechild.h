// Makes a document window the current one of its MDI area, as a click on
// it would.
#pragma once

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

inline void ActivateChild(TMdiChild* child)
{
    auto* w = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(w, nullptr) << "not an MDI child";
    w->mdiArea()->setActiveSubWindow(w);
}
