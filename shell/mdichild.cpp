/*
 * Gives every document window its default part in the shell: activation reports to the host, frame
 * moves go through PlaceNormal, and closing runs the save question. A close runs closeEvent, then
 * CloseQuery, and on Yes saveOnClose. That calls the window's Save when it has a file name, and
 * otherwise saveAsAnew, which fills a fresh Save dialog and hands it to the virtual saveAs. A
 * derived Save uses saveElsewhereIfChanged and saveElsewhere when its own file has changed on
 * disk.
 */
#include "shell/mdichild.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPointer>

#include "platform/core/filenames.h"
#include "platform/core/filestamp.h"
#include "platform/ui/dialogs.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"

#include "shell/saveasname.h"
#include "shell/shellhost.h"

TMdiChild::TMdiChild(TShellHost& Host, int Kind, QWidget* parent) : QWidget(parent), host_(Host), Kind(Kind) {}

void TMdiChild::Activated()
{
    host_.childActivated(this);
}

void PlaceNormal(QMdiSubWindow& frame, const std::function<void(QMdiSubWindow&)>& place)
{
    const Qt::WindowStates state = frame.windowState();
    // True for a maximized or minimized frame; only such a frame is shown normal first, so that
    // place sets the geometry the frame is restored to.
    const bool restored = state & (Qt::WindowMaximized | Qt::WindowMinimized);
    if (restored)
        frame.showNormal();
    place(frame);
    if (!restored)
        return;
    if (state & Qt::WindowMinimized)
        frame.showMinimized();
    else
        frame.showMaximized();
}

void TMdiChild::placeFrame(const std::function<void(QMdiSubWindow&)>& place)
{
    if (QMdiSubWindow* frame = subWindow())
        PlaceNormal(*frame, place);
}

QMdiSubWindow* TMdiChild::subWindow() const
{
    // Climbs the parents to the first QMdiSubWindow; nullptr until the child has been added to the
    // area.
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

bool TMdiChild::CloseQuery()
{
    if (!closeAsks())
        return true;
    const std::string file = FileName();
    const std::string name = file.empty() ? std::string(KindTraits(Kind).unnamed) : file;
    // Any answer but Yes or No, such as closing the box, refuses the close.
    switch (MsgDlg(ChangedQuestion(name), mkWarningYesNoCancel, false)) {
    case mrYes:
        return saveOnClose();
    case mrNo:
        return true;
    default:
        return false;
    }
}

bool TMdiChild::saveOnClose()
{
    // A false from Save keeps the window open.
    if (!FileName().empty())
        return Save();
    return saveAsAnew();
}

bool TMdiChild::saveAsAnew()
{
    mvx::ui::FileDialogSpec dialog;
    dialog.filter = SaveFilter;
    dialog.overwritePrompt = true;
    return saveAs(dialog);
}

std::optional<std::string> TMdiChild::chooseUnproposedName(mvx::ui::FileDialogSpec& Dialog)
{
    ProposeSaveAsName(Dialog, "");
    return mvx::ui::saveFileDialog(Dialog, this);
}

bool TMdiChild::saveElsewhere(const std::string& Question, const std::function<bool()>& saveAs)
{
    QPointer<TMdiChild> self = this;
    // self turns null if the window is destroyed while the question is open; saveAs then does not
    // run and the answer is false.
    return MsgDlg(Question, mkWarningYesNo, true) == mrYes && self && saveAs();
}

std::optional<bool> TMdiChild::saveElsewhereIfChanged(const mvx::TOwnFile& Own, const std::string& target,
                                                      const std::function<bool()>& saveAs)
{
    if (!Own.changedOnDisk(target))
        return std::nullopt;
    return saveElsewhere(mvx::displayName(target) +
                             " has been changed since this window read or saved it.  "
                             "Save it under another name?",
                         saveAs);
}

bool TMdiChild::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    chooseUnproposedName(Dialog);
    return false;
}
