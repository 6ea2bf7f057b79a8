/*
 * Starts the shell. It derives QELDAR mode and the program directory from the executable's path,
 * then builds the main window and, after that, the shared dialogs bound to it. It shows the splash
 * modally, then opens the file named on the command line or, in QELDAR mode, the Open dialog, and
 * finally enters the event loop. The dialogs are made only after FormCreate succeeds, and they
 * live in RunShell's frame until exec returns.
 */
#include "shell/startup.h"

#include <QApplication>
#include <QFile>

#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "shell/globals.h"
#include "shell/lib1.h"
#include "shell/mainwindow.h"

ProgramLocation LocateProgram(const std::string& programPath)
{
    ProgramLocation loc;
    const std::string path = UpperStr(programPath);
    // The whole upper-cased path is searched, so a folder named QELDAR also sets the mode.
    loc.QeldarMode = path.find("QELDAR") != std::string::npos;
    const std::size_t sep = path.find_last_of("\\/");
    std::string dir = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    // A lone separator is kept, so "/MVX.EXE" gives "/" and not an empty directory; a bare name
    // with no separator gives an empty directory.
    if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    loc.ProgramDir = dir;
    return loc;
}

TShellDialogs::TShellDialogs(TMVXSHELLFORM& MainWindow)
    : SetupDlg(&MainWindow), AboutBox(&MainWindow), PrintDlg(&MainWindow), Compiling(&MainWindow)
{
    // Help contexts cannot be shown here: the dialog's Help opens the
    // shell's help document.
    QObject::connect(&PrintDlg, &TPrintDlg::HelpRequested, &MainWindow,
                     [&MainWindow](int) { MainWindow.MORVEXIndex1Click(); });
    MainWindow.SetDialogs(&SetupDlg, &AboutBox, &PrintDlg, &Compiling);
}

int RunShell(int argc, char** argv)
{
    QApplication app(argc, argv);
    mvx::ui::script::loadFromEnvironment();

    const ProgramLocation loc =
        LocateProgram(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    Globals::QeldarMode = loc.QeldarMode;
    Globals::ProgramDir = loc.ProgramDir;

    mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::HourGlass);
    QCoreApplication::setApplicationName("MVXSHL32");

    TMVXSHELLFORM mainWindow;
    // A failed FormCreate ends with exit code 1 before any dialog or splash exists, restoring the
    // cursor set above.
    if (!mainWindow.FormCreate()) {
        mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::Default);
        return 1;
    }
    TShellDialogs dialogs(mainWindow);

    mainWindow.showMaximized();
    // The splash waits for the user with the normal cursor.
    mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::Default);
    mvx::ui::execModal(dialogs.AboutBox);
    mainWindow.FirstOpen = true;

    // The file to open: upper-cased as the system keeps names.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) {
        const std::string name = UpperStr(QFile::encodeName(args[1]).toStdString());
        if (FileExist(name))
            mainWindow.ReadaFile(name);
        else if (Globals::QeldarMode)
            mainWindow.Open1Click();
    } else if (Globals::QeldarMode) {
        mainWindow.Open1Click();
    }
    mainWindow.UpdateMenu();

    return app.exec();
}
