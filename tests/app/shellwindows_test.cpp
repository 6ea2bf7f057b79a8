// The shell's document windows and dialogs as the main window holds them:
// its menu state, its disposal of windows by kind and its File/Setup.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/texteditor.h"
#include "shell/diagramform.h"
#include "shell/editform.h"
#include "shell/setupdlg.h"
#include "shell/shellhost.h"
#include "shell/viewform.h"
#include "tests/support/activatechild.h"
#include "tests/support/shellfixture.h"

TEST_F(ShellWindowTest, DisposingTheDiagramWindowsFindsThemByTag)
{
    auto* form = new TDiagramForm(w_);
    w_.addChild(form);
    form->Activated();
    w_.DisposeMORVEXWindows(8000);
    EXPECT_TRUE(w_.mdiChildren().isEmpty());
}

TEST_F(ShellWindowTest, UndoStateOfTheEditorReachesTheMenu)
{
    auto* f = new TEditForm(w_);
    w_.addChild(f);
    ActivateChild(f);
    w_.UpdateMenu();
    EXPECT_FALSE(w_.command("Undo1")->isEnabled());
    f->Editor->insertPlainText("X");
    EXPECT_TRUE(w_.command("Undo1")->isEnabled());
    f->Undo();
    EXPECT_FALSE(w_.command("Undo1")->isEnabled());
    f->Editor->setModified(false);
}

TEST_F(ShellWindowTest, ClosingAViewerInTheShellFreesItWithoutAQuestion)
{
    auto* view = new TViewForm(w_);
    QPointer<QMdiSubWindow> sub = w_.addChild(view);
    view->Activated();
    EXPECT_EQ(w_.activeChild(), view);
    EXPECT_TRUE(w_.command("Find1")->isEnabled());
    EXPECT_FALSE(w_.command("Paste1")->isEnabled());
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(w_.activeChild(), nullptr);
}

TEST_F(ShellWindowTest, FileSetupShowsItWithoutMinimizeOrMaximize)
{
    prog_.write("CNFGMV.MVX", "run options\r\nY\r\nY\r\nN\r\nN\r\nY\r\nY\r\nN\r\n");
    TShellDialogs dialogs(w_);
    Qt::WindowFlags flags;
    bool fixed = false;
    mvx::ui::script::push(mvx::ui::script::Answer::modal("OK", [&](QDialog& d) {
        flags = d.windowFlags();
        fixed = d.minimumSize() == d.maximumSize();
    }));
    w_.command("Setup1")->trigger();
    ASSERT_EQ(mvx::ui::script::shown().size(), 1u);
    EXPECT_EQ(mvx::ui::script::shown()[0].caption, "MVXSHELL Setup");
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // A frame that names no button at all gets every one under X11.
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Without a fixed size a window manager still offers to maximize it.
    EXPECT_TRUE(fixed);
}
