// A shown main window with the start-up's dialogs, the plot setup among
// them, for the plot window's and the plot dialogs' tests.
#pragma once

#include "plot/plotwindow.h"
#include "app/startup.h"
#include "tests/support/shellfixture.h"

class PlotShellTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        w_.resize(1000, 800);
        w_.show();
    }
    void TearDown() override
    {
        // Windows left open close without their question.
        for (TMdiChild* c : w_.mdiChildren())
            delete c->subWindow();
        ShellWindowTest::TearDown();
    }
    TShellDialogs dialogs_{w_};
};
