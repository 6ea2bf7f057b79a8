// The shell's MDI main window: menus, child-window protocol and menu state.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputforms/builderitems.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/process.h"
#include "plot/plotfile.h"
#include "shell/recentfiles.h"
#include "shell/mdihost.h"
#include "shell/shellstate.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TCompiling;
class TMdiChild;
class TPlotSetup;
class TPrintDlg;
class TSetupDlg;
class TTableForm;

class TMVXSHELLFORM : public QMainWindow, public TMdiHost {
    Q_OBJECT
public:
    // `start`: the program directory and mode the shell starts with.
    explicit TMVXSHELLFORM(const TShellState& start = {}, QWidget* parent = nullptr);
    ~TMVXSHELLFORM() override;

    // Reads the settings, builds the menus (normal or QELDAR mode), loads the
    // recent files and looks for index files.  Returns false when the shell
    // cannot go on (no settings file); the message has been shown.
    bool FormCreate();

    QMdiArea* mdiArea() const { return mdiArea_; }

    void UpdateMenu() override;
    // Frees every child of the kind; a window holding unsaved edits is
    // asked first.  False when the user cancelled (nothing more is freed).
    bool DisposeMORVEXWindows(int Kind);
    void FixFileNameList();

    TShellState& state() override { return state_; }
    // The one table window; nullptr when none is open.
    TTableForm* tableForm() const;

    // File dispatch and companion files.
    void ReadaFile(const std::string& Name) override;
    void GetLSTFile(const std::string& Name, bool Open);
    void GetOUTFile(const std::string& Name, bool Open);
    void GetPLTFile(const std::string& Name, bool Open);
    void GetTBLFile(const std::string& Name, bool Open);
    void GetDGMFile(const std::string& Name);
    // The companion entries of Name as on disk, none opened: the listing,
    // output and plot data a run leaves, and for a file being opened its
    // diagram (shown) and table as well.
    void refreshCompanionEntries(const std::string& Name, bool Opening);
    void Open1Click();
    void New1Click();
    void OpenFileItem(QAction* Sender);
    void OpenOutFile(QAction* Sender);
    void Input1Click();
    void Listing1Click();
    void Table1Click();
    void Diagram1Click();

    // Saving.
    void Save1Click();
    void Saveas1Click();
    void SaveWindowAs(TMdiChild* Window, const std::string& Caption, int Kind);

    // Edit, search, print and help commands.
    void Undo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Clear1Click();
    void Find1Click();
    void Replace1Click();
    void SearchAgain1Click();
    void Print1Click();
    void PrintSetup1Click();
    void MORVEXIndex1Click();
    void TypesIndex1Click();
    void MORVEXIndex2Click();
    void MORVEXErrorMessges1Click();
    void WebSiteClick();
    void MakeQELDARfile1Click();
    void EditQELDARfile1Click();

    // Runs, tools and configured commands.
    bool RunProgramOK(const std::vector<std::string>& CommandLine) override;
    void inputFileRenamed(const std::string& From, const std::string& To) override;
    void Calculate1Click();
    void RunTable1Click();
    void VANTOR1Click();
    void KELDIM1Click();
    void XOQ1Click();
    void HALM1Click();
    void DEBUG1Click();
    void CompileModule1Click();
    void RebuildMORVEX1Click();
    void ExecuteCommand1Click();
    // Set once the main window has agreed to close (a wait may be running).
    bool Closing = false;
    bool waitingForProgram() const { return programs_.waiting(); }
    // While Run Table runs: the run under way and the runs in all (0 when
    // none runs), and whether the shell closes once that run has ended.
    struct TableRunState {
        std::size_t run = 0, runs = 0;
        bool closeAfterRun = false;
    } tableRun;

    // The persistent Open and Save dialogs.
    mvx::ui::FileDialogSpec OpenDialog;
    mvx::ui::FileDialogSpec SaveDialog;
    mvx::ui::FileDialogSpec OpenQLDDialog;

    // Menu handlers.
    void Exit1Click();
    void Setup1Click();
    void AboutMVXSHELL1Click();
    void Tile1Click();
    void Cascade1Click();
    void Utilities1Click();
    void Plot1Click();
    void NewPlot1Click();
    void OverlayPlot1Click();
    void ModifyPlot1Click();
    void NewTable1Click();
    void AlterTable1Click();
    void InsertDeleteRuns1Click();
    void InsertDeleteVars1Click();
    void SIUnitsClick();
    void EngUnitsClick();
    void checkUnitsItems();
    // The Windows menu is opening: its list of document windows is made anew.
    void rebuildWindowList();

    // Fields of the main window.
    bool FindActive = false;
    bool ReplaceActive = false;
    bool ShowRecentFiles = false;
    std::vector<std::string> RecentFiles;   // full names, oldest first
    std::string PltFileName;
    std::string InputFileName;
    bool HasIndexFiles = false;
    bool FirstOpen = false;
    std::string IndexFileName;

    // A menu command by its id, the component name of its row in the
    // command table; none when the row is not in the menus of this mode.
    QAction* command(std::string_view id) const;
    // A menu of the menu bar (or the Output submenu) by its id.
    QMenu* menu(std::string_view id) const;

    // The shared dialogs, made by the start-up (startup.h) and handed over
    // once; each is gone from here when it is destroyed.
    void setDialogs(TSetupDlg* Setup, QDialog* About, TPrintDlg* Print, TCompiling* Progress);
    TCompiling* progressBox() const override;
    TSetupDlg* setupDialog() const override;
    QPointer<TSetupDlg> SetupDlg;
    QPointer<QDialog> AboutBox;
    QPointer<TPrintDlg> PrintDlg;
    QPointer<TCompiling> Compiling;
    QPointer<TPlotSetup> PlotSetup;
    // The plot the plot setup builds next; every new plot window starts
    // from it.
    mvx::plot::TPlotRec PlotTemplate;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runTableRows();
    void createMenus();
    void applyQeldarMode();
    void FindIndexFiles();
    // New documents open at a working size, inside the area.
    void placeNewChild(QMdiSubWindow& frame) override;
    // Makes the item of a row of the command table (mainwindow.cpp).
    QAction* newCommand(QMenu* menu, std::size_t row);
    void setUpFileDialogs();
    // The close question of a window holding unsaved edits, asked at most
    // once per command; false when the user cancelled.
    bool askBeforeFreeing(TMdiChild* child);
    void bringToFront(TMdiChild* child);
    TMdiChild* firstOfKind(int kind) const;
    TMdiChild* openViewer(const std::string& fileName, const std::string& caption, int kind);
    // An editor of the file; QeldarSource: an input-form file as text.
    // False when it could not be opened (the reason has been shown).
    bool openTextEditor(const std::string& Name, bool QeldarSource);
    void showHelpFile(const std::string& helpFile);
    void startTool(int k, const std::string& program, const std::string& name);
    void startCommand(std::vector<std::string> words, const std::string& errorText);
    void setEntry(QAction* entry, const char* plain, const std::string& file);
    // A table window joins the frame at its corner, or a little below and
    // to the right of the window in front.
    void addTableWindow(TTableForm* table);
    mvx::ui::TProgramWaiter programs_;   // the programs the shell waits for
    QList<QPointer<TMdiChild>> asked_;   // asked by the running command
    int commandDepth_ = 0;
    // Marks a user command: the windows asked are forgotten when the
    // outermost command ends.
    struct CommandScope {
        explicit CommandScope(TMVXSHELLFORM& w) : w(w) { ++w.commandDepth_; }
        ~CommandScope()
        {
            if (--w.commandDepth_ == 0)
                w.asked_.clear();
        }
        TMVXSHELLFORM& w;
    };
    bool writeRecentFiles();
    // The run host Calculate and Run Table start; nothing when the user
    // cancelled choosing its directory.
    std::optional<std::string> runHostToStart();
    // What this shell did to the recent list, merged into the file at exit.
    RecentFilesSession recentSession_;

    TShellState state_;
    QPointer<TTableForm> tableForm_;
    // The constants of the deck a table command read last.
    std::optional<std::vector<mvx::forms::TConstItem>> DeckConstants;
    QMdiArea* mdiArea_ = nullptr;
    QList<QAction*> windowListActions_;
    // The menu of each row of the menu table.
    std::vector<QMenu*> menus_;
    // The item of each row of the command table; none for a row of the
    // other mode.
    std::vector<QAction*> commandActions_;
    QMenu* outputMenu_ = nullptr;
};
