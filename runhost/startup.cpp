#include "runhost/startup.h"

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "runhost/backdrop.h"
#include "runhost/commandline.h"
#include "runhost/errorbox.h"
#include "runhost/aboutbox.h"
#include "runhost/onlinewindow.h"
#include "runhost/prog32.h"
#include "runhost/zoomwindow.h"

#include <QApplication>

#include <QTimer>

#include <memory>

namespace runhost {

namespace {

int fail(const std::string& text)
{
    if (withoutDisplay())
        showErrorBox("Error", text, nullptr);
    else
        mvx::ui::messageDlg(text, mvx::ui::MsgType::Error, mvx::ui::mbOK);
    return 1;
}

} // namespace

std::optional<std::string> homeDirOf(const std::string& programFile)
{
    // The original looked for "\MORVEX32.EXE"; without the extension the
    // name could also be a folder's, so only the file's own name counts.
    if (mvx::upperAscii(mvx::fileNamePart(programFile)) != mvx::upperAscii(mvx::programFileName("MORVEX32.EXE")))
        return std::nullopt;
    // Spelt as the file system does, so the library found is this folder's.
    const std::size_t start = mvx::fileNameStart(programFile);
    return start == 0 ? std::string() : mvx::folderPart(programFile);
}

RunHost::RunHost(std::string programFile, std::vector<std::string> args)
    : programFile_(std::move(programFile)), args_(std::move(args))
{
    OpenDialog1.title = "Open";
    OpenDialog1.filter =
        "Standard File (*.DCK)|*.DCK|QELDAR File (*.QLD)|*.QLD|VANTOR File (*.DEK)|*.DEK|All files (*.*)|*.*";
}

int RunHost::QuitHost(int code)
{
    library_.free();
    return code;
}

std::optional<int> RunHost::Initialize()
{
    const std::optional<std::string> home = homeDirOf(programFile_);
    if (!home)
        return fail("Did not find default directory.");
    HomeDir = *home;

    const std::string libraryPath = mvx::joinName(HomeDir, mvx::libraryFileName("MVXLIB32.DLL"));
    if (libraryPath.size() >= kLibraryPathSize)
        return fail("The program directory " + mvx::displayName(HomeDir) + " is too long: the path of MVXLIB32.DLL may hold at most " +
                    std::to_string(kLibraryPathSize - 1) + " characters.");
    if (!library_.load(mvx::resolvePath(libraryPath)))
        return fail("Did not find MVXLIB32.DLL.\n" + library_.loadError());
    if (!library_.findEntry())
        return fail("Did not find MORVEX.");
    kernel.entry = library_.entry();
    kernel.run.catalogue = mvx::resolvePath(mvx::joinName(HomeDir, "err.txt"));

    auto backdrop = std::make_unique<TForm1>();
    backdrop->show();

    const CommandLine cl = parseCommandLine(args_);
    RunState& run = kernel.run;
    run.AskUser = cl.AskUser;
    if (!cl.deck.empty()) {
        OpenDialog1.fileName = cl.deck;
    } else {
        OpenDialog1.fileName = "*.DCK";
        if (!mvx::ui::openFileDialog(OpenDialog1))
            return QuitHost(0);
    }

    if (!setDeck(run, OpenDialog1.fileName))
        return QuitHost(fail("The deck path " + mvx::displayName(OpenDialog1.fileName) + " is longer than " +
                             std::to_string(kDeckBufSize - 1) + " characters."));

    const InitResult init = InitKernel(kernel);
    if (ReportRunError(nullptr, init.status, kernel.run.catalogue, kernel.systemError()))
        return QuitHost(1);
    if (!init.descriptionError.empty())
        return QuitHost(fail(init.descriptionError));
    return std::nullopt;
}

void RunHost::changeToDeckFolder()
{
    const std::string folder = mvx::folderPart(OpenDialog1.fileName);
    // The kernel has just read the deck from this folder; should the change
    // fail all the same, the run goes on where it was started.
    if (!folder.empty())
        mvx::setCurrentDir(folder);
}

int RunHost::runBatch()
{
    TProg32 dialog(kernel);
    if (!kernel.run.AskUser) {
        dialog.show();
        dialog.raise();
        dialog.StartRun();
    } else {
        // The run happens inside the dialog's modal loop, which then waits
        // for Continue; Abort ends that loop as well.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.StartRun(); });
        mvx::ui::execModal(dialog);
    }
    return QuitHost(dialog.quitCode().value_or(0));
}

int RunHost::runOnline()
{
    // The host ends through Exit, the end question or the window's close,
    // never because some other window was the last one closed.
    QApplication::setQuitOnLastWindowClosed(false);
    TZoomWindow zoom;
    TAboutBox about;
    TOnlineWindow window(kernel, zoom, about);
    window.InitMorvex();
    window.show();
    window.Start1Click();
    if (!window.quitCode())
        QApplication::exec();
    return QuitHost(window.quitCode().value_or(0));
}

int RunHost::run()
{
    if (const std::optional<int> code = Initialize())
        return *code;
    changeToDeckFolder();
    return kernel.run.OnlinePlot ? runOnline() : runBatch();
}

} // namespace runhost
