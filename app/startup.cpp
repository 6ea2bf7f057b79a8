#include "app/startup.h"

#include <QApplication>

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/mainwindow.h"
#include "platform/core/filenames.h"
#include "platform/core/programargs.h"
#include "platform/core/textlines.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/fonts.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"

namespace {

// An absolute name with each "folder/.." taken out where the folder is a
// folder of its own; a link's ".." is the parent of where it leads, so it
// stays.
std::string WithoutUpLevels(const std::string& name)
{
    if (name.empty() || (name.front() != '/' && name.front() != '\\'))
        return name;
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (part == ".." && !parts.empty() && parts.back() != ".." && !parts.back().empty()) {
            std::string folder;
            for (const std::string& p : parts)
                folder += "/" + p;
            std::error_code ec;
            if (!std::filesystem::is_symlink(mvx::resolvePath(folder), ec)) {
                parts.pop_back();
                part.clear();
                return;
            }
        }
        if (!part.empty())
            parts.push_back(part);
        part.clear();
    };
    for (char c : name) {
        if (c == '/' || c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

// The shell's application: every event is delivered within memory.
class TShellApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        return DeliverWithinMemory([&] { return QApplication::notify(receiver, event); });
    }
};

} // namespace

bool DeliverWithinMemory(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::bad_alloc&) {
        // What opens or reads a file says so with its name already; this
        // is for any other command.
        mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::Default);
        MsgDlg("There is not enough memory to finish this command: it was stopped, and every window keeps what it "
               "holds.",
               mkError, true);
        return false;
    }
}

ProgramLocation LocateProgram(const std::string& programPath)
{
    ProgramLocation loc;
    loc.QeldarMode = UpperStr(programPath).find("QELDAR") != std::string::npos;
    // Spelt as the file system does: an upper-cased folder could name
    // another one (an empty cc/DIST beside cc/dist).
    loc.ProgramDir = mvx::folderPart(programPath);
    return loc;
}

TShellDialogs::TShellDialogs(TMVXSHELLFORM& MainWindow)
    : SetupDlg(MainWindow, &MainWindow), PlotSetup(MainWindow, MainWindow.PlotTemplate, &MainWindow),
      AboutBox(MainWindow.state(), &MainWindow), PrintDlg(MainWindow, &MainWindow), Compiling(&MainWindow)
{
    // Help contexts cannot be shown here: the dialog's Help opens the
    // shell's help document.
    QObject::connect(&PrintDlg, &TPrintDlg::HelpRequested, &MainWindow,
                     [&MainWindow](int) { MainWindow.MORVEXIndex1Click(); });
    MainWindow.setDialogs(&SetupDlg, &AboutBox, &PrintDlg, &Compiling);
    MainWindow.PlotSetup = &PlotSetup;
}

int RunShell(int argc, char** argv)
{
    mvx::TProgramArgs command(argc, argv);
    TShellApplication app(command.toolkitArgc(), command.toolkitArgv());
    mvx::ui::script::loadFromEnvironment();
    // Names on the command line are relative to where the user started the
    // program; start-up moves to the program directory before it opens them.
    const std::string startDir = mvx::currentDir();
    mvx::ui::installFontSubstitutes();

    const ProgramLocation loc = LocateProgram(command.programPath());
    mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::HourGlass);
    QCoreApplication::setApplicationName("MVXSHL32");

    TShellState start;
    start.QeldarMode = loc.QeldarMode;
    start.ProgramDir = loc.ProgramDir;
    TMVXSHELLFORM mainWindow(start);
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

    // The file to open, as the user spelt it.
    if (!command.args().empty()) {
        const std::string name = WithoutUpLevels(mvx::absoluteName(command.args().front(), startDir));
        if (FileExist(name)) {
            mainWindow.ReadaFile(name);
        } else {
            const std::optional<std::string> notRegular = mvx::notRegularFileMessage(name);
            MsgDlg(notRegular ? *notRegular : "File " + mvx::displayName(name) + " was not found.", mkError, true);
            if (mainWindow.state().QeldarMode)
                mainWindow.Open1Click();
        }
    } else if (mainWindow.state().QeldarMode) {
        mainWindow.Open1Click();
    }
    mainWindow.UpdateMenu();

    return app.exec();
}
