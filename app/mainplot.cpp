// The main window's Plot menu: New Plot, Overlay Plot and Modify Plot.
#include <QMenu>

#include "app/mainwindow.h"
#include "platform/ui/dialogs.h"
#include "plot/modplotdlg.h"
#include "plot/plotdata.h"
#include "plot/plotsetupdlg.h"
#include "plot/plotwindow.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/shellhost.h"

void TMVXSHELLFORM::Plot1Click()
{
    // New Plot is enabled only when the setup dialog exists and PlotFilesExist finds plot files
    // for the input file.
    command("NewPlot1")->setEnabled(PlotSetup && mvx::plot::PlotFilesExist(InputFileName));
    UpdateMenu();
}

void TMVXSHELLFORM::NewPlot1Click()
{
    if (!PlotSetup)
        return;
    // All three fields are set, so nothing of an earlier overlay carries over into a new plot.
    PlotSetup->FileName = InputFileName;
    PlotSetup->Overlay = false;
    PlotSetup->TargetPlot = nullptr;
    mvx::ui::execModal(*PlotSetup);
    UpdateMenu();
}

void TMVXSHELLFORM::OverlayPlot1Click()
{
    TPlotForm* last = nullptr;
    int plots = 0;
    // The last plot in mdiChildren() order becomes the overlay's target.
    for (TMdiChild* c : mdiChildren())
        if (auto* p = qobject_cast<TPlotForm*>(c)) {
            ++plots;
            last = p;
        }
    if (!last || !PlotSetup)
        return;
    if (plots > 1) {
        // A double beep signals that several plots were open and only the last was taken.
        Beep();
        Beep();
    }
    PlotSetup->FileName = PltFileName;
    PlotSetup->TargetPlot = last;
    PlotSetup->Overlay = true;
    mvx::ui::execModal(*PlotSetup);
    UpdateMenu();
}

void TMVXSHELLFORM::ModifyPlot1Click()
{
    // showFor gets null when the active window is not a plot.
    TModPlot::showFor(qobject_cast<TPlotForm*>(activeChild()), this);
    UpdateMenu();
}
