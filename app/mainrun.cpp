// The main window's runs and tools: Calculate through the run host, the
// sibling tools of the Utilities menu and the configured commands.
#include <QAction>
#include <QPointer>

#include <optional>

#include "app/mainwindow.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/process.h"
#include "shell/compiling.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/mdichild.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tables/tablewindow.h"

namespace {

std::string RunHostProgram(const std::string& morvexDir)
{
    return mvx::joinName(morvexDir, "MORVEX32.exe");
}

// The program file as this platform names it exists.
bool ProgramExists(const std::string& program)
{
    return FileExist(mvx::programFileName(program));
}

// A MORVEX directory that is no directory falls back to the program's own.
void KeepMorvexDirectory(TShellState& state)
{
    state.SetupPaths.ToolDirs[tdMORVEX] = MorvexDirectory(state);
}

struct FoundRunHost {
    std::string program;
    // The MORVEX directory the user chose, when the run host was missing.
    std::optional<std::string> chosenDir;
};

// The run host to start.  When it is missing from the MORVEX directory the
// user chooses that directory, from the program directory where the run
// host ships; the choice is not checked again.  Nothing when cancelled.
std::optional<FoundRunHost> FindRunHost(const TShellState& state, QWidget* parent)
{
    FoundRunHost found;
    std::string dir = state.SetupPaths.ToolDirs[tdMORVEX];
    if (!ProgramExists(RunHostProgram(dir))) {
        const auto chosen = mvx::ui::selectDirectory("Select the MORVEX directory", state.ProgramDir, parent);
        if (!chosen)
            return std::nullopt;
        dir = CutStr(*chosen);
        found.chosenDir = dir;
    }
    found.program = mvx::programFileName(RunHostProgram(dir));
    return found;
}

} // namespace

std::optional<std::string> TMVXSHELLFORM::runHostToStart()
{
    const std::optional<FoundRunHost> found = FindRunHost(state_, this);
    if (!found)
        return std::nullopt;
    // The chosen directory serves until the shell ends or the setup is stored.
    if (found->chosenDir)
        state_.SetupPaths.ToolDirs[tdMORVEX] = *found->chosenDir;
    return found->program;
}

namespace {

// One program started here waits at a time; a second is refused so.
void ReportStillRunning()
{
    MsgDlg("MORVEX or another program started by MVXSHELL is still running.", mkInformation, true);
}

// Restores the current directory when a command ends normally.
struct RememberedDir {
    std::string dir = mvx::currentDir();
    void restore() const { mvx::setCurrentDir(dir); }
};

} // namespace

namespace {

// Starts the program and waits for it; false, after the message, when it
// could not be started.  `exitCode` has its exit code when it ended.
bool RunAndWait(mvx::ui::TProgramWaiter& programs, const std::vector<std::string>& CommandLine, int* exitCode)
{
    int error = 0;
    switch (programs.runAndWait(CommandLine, error, exitCode)) {
    case mvx::ui::WaitResult::Ended:
        return true;
    case mvx::ui::WaitResult::Abandoned:
        return false;
    case mvx::ui::WaitResult::Refused:
        ReportStillRunning();
        return false;
    case mvx::ui::WaitResult::NotStarted:
        break;
    }
    const std::string Prog = CommandLine.empty() ? std::string() : CommandLine[0];
    if (error == mvx::ui::StartFileNotFound)
        MsgDlg("File " + mvx::displayName(Prog) + " was not found.", mkError, true);
    else
        MsgDlg("Error " + IntStr(error) + " encountered while trying to call " + Prog, mkError, true);
    return false;
}

// The run host reports its own failures and then ends with code 1; any
// other code but 0 means it ended without a word (it crashed, ran out of
// memory or was killed), and the run is not to be taken as completed.
void ReportAbnormalEnd(const std::string& program, int code)
{
    if (code == 0 || code == 1)
        return;
    std::string how = "exit code " + IntStr(code);
    if (code > 128 && code < 128 + 65)
        how = "signal " + IntStr(code - 128);
    MsgDlg(mvx::displayName(program) + " ended abnormally (" + how + "); the run did not complete.", mkError, true);
}

} // namespace

bool TMVXSHELLFORM::RunProgramOK(const std::vector<std::string>& CommandLine)
{
    return RunAndWait(programs_, CommandLine, nullptr);
}

void TMVXSHELLFORM::Calculate1Click()
{
    if (programs_.waiting()) {
        ReportStillRunning();
        return;
    }
    // The window the run starts from; it may close while the run goes on.
    QPointer<TMdiChild> W = mdiChildren().isEmpty() ? nullptr : activeChild();

    // The deck of the window, and whether it holds changes not yet saved.
    std::string Deck = W ? W->runDeck() : std::string();
    const bool DeckChanged = !Deck.empty() && W->Modified();

    if (DeckChanged) {
        const int answer =
            MsgDlg("Do you wish to save file " + Deck + " before calling MORVEX?", mkWarningYesNoCancel, true);
        if (answer == mrCancel || answer == 0)
            return;
        // A deck that could not be saved is not run as if it had been.
        if (answer == mrYes && (!W || !W->Save()))
            return;
        // Saved under another name (its own file had changed): that runs.
        if (answer == mrYes && W)
            Deck = W->runDeck();
    }

    const RememberedDir before;
    KeepMorvexDirectory(state_);

    // The window's own program before the run (an input form's BEFORE).
    if (W)
        if (const auto pre = W->beforeRunCommand())
            if (!RunProgramOK(*pre) || Closing)
                return;

    const std::optional<std::string> Exe = runHostToStart();
    if (!Exe)
        return;

    std::vector<std::string> command = {*Exe};
    if (!Deck.empty())
        command.push_back(Deck);
    int code = 0;
    if (!RunAndWait(programs_, command, &code) || Closing)
        return;
    ReportAbnormalEnd(*Exe, code);

    refreshCompanionEntries(Deck, false);
    // ... and after it, when the window still exists.
    if (W)
        if (const auto post = W->afterRunCommand())
            if (!RunProgramOK(*post) || Closing)
                return;
    UpdateMenu();
    before.restore();
}

namespace {

// Whatever way Run Table ends, its run decks go, the progress box hides
// and the current directory is put back.
struct TableRunCleanup {
    std::vector<std::string> runDecks;
    QPointer<TCompiling> box;
    std::optional<RememberedDir> dir;
    ~TableRunCleanup()
    {
        if (box)
            box->hide();
        mvx::tables::DeleteRunDecks(runDecks);
        if (dir)
            dir->restore();
    }
};

} // namespace

namespace {

// An input form's command around each run of its table, the one Calculate
// runs; true when there is none (or the form has closed meanwhile).
bool RunFormCommand(TMVXSHELLFORM& w, const QPointer<TMdiChild>& D, bool before)
{
    // Only an input form has such commands.
    if (!D)
        return true;
    const auto words = before ? D->beforeRunCommand() : D->afterRunCommand();
    return !words || w.RunProgramOK(*words);
}

} // namespace

void TMVXSHELLFORM::RunTable1Click()
{
    runTableRows();
    // Asked for during a run: the run decks are gone now.
    if (tableRun.closeAfterRun) {
        tableRun.closeAfterRun = false;
        close();
    }
}

void TMVXSHELLFORM::runTableRows()
{
    if (programs_.waiting()) {
        ReportStillRunning();
        return;
    }
    QPointer<TTableForm> T = tableForm_.data();
    if (!T)
        return;
    const std::string Deck = T->DeckName();

    // The window that holds the deck, if one does (the table may spell its
    // name otherwise); it may close meanwhile.
    QPointer<TMdiChild> D;
    for (TMdiChild* c : mdiChildren())
        if (!c->FileName().empty() && mvx::sameFile(c->FileName(), Deck)) {
            D = c;
            break;
        }
    const bool DeckChanged = D && D->holdsDeck() && D->Modified();
    if (DeckChanged) {
        const int answer = MsgDlg("Do you wish to save file " + Deck + " before running the table?",
                                  mkWarningYesNoCancel, true);
        if (answer == mrCancel || answer == 0)
            return;
        if (answer == mrYes && (!D || !D->Save()))
            return;
    }

    TableRunCleanup cleanup;
    mvx::tables::TRunDecks decks = T->WriteTableDeck();
    // The names are copied now: the table may change or close during a run.
    cleanup.runDecks = decks.written;
    if (decks.Failed) {
        UpdateMenu();
        return;
    }

    cleanup.dir.emplace();
    KeepMorvexDirectory(state_);
    const std::optional<std::string> Exe = runHostToStart();
    if (!Exe)
        return;

    cleanup.box = progressBox();
    // Whichever way the runs end, the user learns which of them MORVEX
    // reported failed, and where outputs went that kept a fallback name.
    std::vector<int> failed;
    std::vector<std::string> stray;
    const std::vector<std::string> keep = {Deck, T->TableFileName};
    // Closing, or a close asked for during the run that has just ended.
    const auto stop = [this] { return Closing || tableRun.closeAfterRun; };
    const auto report = [&] {
        if (cleanup.box)
            cleanup.box->hide();
        const std::string text = mvx::tables::TableRunReport(failed, static_cast<int>(cleanup.runDecks.size()), stray);
        if (!text.empty() && !stop())
            MsgDlg(text, mkError, true);
    };
    struct RunUnderWay {
        TableRunState& state;
        ~RunUnderWay() { state.run = 0; }
    } underWay{tableRun};
    tableRun.runs = cleanup.runDecks.size();
    for (std::size_t r = 1; r <= cleanup.runDecks.size(); ++r) {
        tableRun.run = r;
        if (cleanup.box) {
            // The box hides itself when the run host takes the focus;
            // every run shows it again with its number, however quick
            // the run before it was.
            cleanup.box->show();
            cleanup.box->move(cleanup.box->x(), 120);
            cleanup.box->LastUpdateTick = 0;
            cleanup.box->Update(-static_cast<std::int32_t>(r));
        }
        if (!RunFormCommand(*this, D, true) || stop())
            return report();
        int code = 0;
        const bool ran = RunAndWait(programs_, {*Exe, cleanup.runDecks[r - 1], "/N"}, &code);
        if (ran && code != 0)
            failed.push_back(static_cast<int>(r));
        if (ran) {
            const auto left = mvx::tables::KeepRunOutputs(cleanup.runDecks[r - 1], decks.intended[r - 1], keep);
            stray.insert(stray.end(), left.begin(), left.end());
        }
        if (!ran || stop())
            return report();
        if (!RunFormCommand(*this, D, false) || stop())
            return report();
    }
    report();
    UpdateMenu();
}

void TMVXSHELLFORM::startTool(int k, const std::string& program, const std::string& name)
{
    const RememberedDir before;
    std::string& dir = state_.SetupPaths.ToolDirs[static_cast<std::size_t>(k)];
    if (!mvx::isDirectory(dir)) {
        const auto chosen = mvx::ui::selectDirectory("Select the " + name + " directory", "", this);
        if (!chosen)
            return;
        dir = CutStr(*chosen);
    }
    mvx::setCurrentDir(dir);
    const std::string Command = mvx::joinName(dir, program);
    int error = 0;
    if (!mvx::ui::startDetached({mvx::programFileName(Command)}, dir, error))
        MsgDlg("Error " + IntStr(error) + " encountered while trying to call " + name, mkError, true);
    UpdateMenu();
    before.restore();
}

void TMVXSHELLFORM::VANTOR1Click()
{
    if (state_.UseNorvane)
        startTool(tdVANTOR, "Splash.exe", "Norvane");
    else
        startTool(tdVANTOR, "VANTOR.exe", "VANTOR");
}

void TMVXSHELLFORM::KELDIM1Click()
{
    startTool(tdKELDIM, "KELDIM.exe", "KELDIM");
}

void TMVXSHELLFORM::XOQ1Click()
{
    startTool(tdXOQ, "XOQWIN.exe", "XOQ");
}

void TMVXSHELLFORM::HALM1Click()
{
    startTool(tdHALM, "HALM.exe", "HALM");
}

void TMVXSHELLFORM::DEBUG1Click()
{
    startTool(tdFENWIK, "Fenwik.exe", "MVXFENWIK");
}

void TMVXSHELLFORM::startCommand(std::vector<std::string> words, const std::string& errorText)
{
    if (!words.empty())
        words[0] = mvx::programFileName(words[0]);
    int error = 0;
    if (!mvx::ui::startDetached(words, "", error))
        MsgDlg("Error " + IntStr(error) + errorText, mkError, true);
    UpdateMenu();
}

void TMVXSHELLFORM::CompileModule1Click()
{
    TMdiChild* c = activeChild();
    if (!c || !c->isEditor())
        return;
    // The file goes as its own argument, whatever blanks it holds.
    std::vector<std::string> words = mvx::ui::splitCommandLine(state_.ToolCommands[0]);
    words.push_back(c->FileName());
    startCommand(words, " encountered while trying to compile " + c->FileName());
}

void TMVXSHELLFORM::RebuildMORVEX1Click()
{
    const std::string& line = state_.ToolCommands[1];
    startCommand(mvx::ui::splitCommandLine(line), " encountered while trying to execute " + line);
}

void TMVXSHELLFORM::ExecuteCommand1Click()
{
    if (state_.QeldarMode) {
        const auto edited = mvx::ui::inputQuery("User Command", "Execute User Command", state_.ToolCommands[2], this);
        if (!edited)
            return;
        // Kept whole: it is started from memory, never stored from here.
        state_.ToolCommands[2] = *edited;
    }
    const std::string& line = state_.ToolCommands[2];
    startCommand(mvx::ui::splitCommandLine(line), " encountered while trying to execute " + line);
}
