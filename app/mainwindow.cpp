#include "app/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/process.h"
#include "shell/compiling.h"
#include "shell/globals.h"
#include "shell/lib1.h"
#include "shell/mdichild.h"
#include "shell/mdilayout.h"
#include "shell/menustate.h"
#include "shell/printdlg.h"
#include "shell/recentfiles.h"
#include "shell/settingsfile.h"
#include "shell/setupdlg.h"
#include "shell/shellini.h"
#include "shell/unitsystem.h"

TMVXSHELLFORM* MVXSHELLFORM = nullptr;

namespace {

QMenu* NewMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    // The menus keep their shape exactly, trailing separators included.
    m->setSeparatorsCollapsible(false);
    return m;
}

QAction* NewItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {})
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QAction* NewSeparator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    return a;
}

// Inserts an action at a position of the menu (appends past the end).
void InsertAt(QMenu* menu, int pos, QAction* a)
{
    const QList<QAction*> items = menu->actions();
    menu->insertAction(pos < items.size() ? items[pos] : nullptr, a);
}

// The height of a document window's caption: the step of the cascade.
int CaptionHeight(const QMdiSubWindow* w)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(w);
    return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, w);
}

// Entries name files as captions do: decoded as UTF-8, upper-cased.
QString EscapeAmpersands(const std::string& text)
{
    return mvx::ui::captionToQt(text).replace('&', "&&");
}

} // namespace

TMVXSHELLFORM::TMVXSHELLFORM(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MVXSHELLFORM");
    setWindowTitle("MVXSHELL");
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName("MdiArea");
    setCentralWidget(MdiArea);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TMVXSHELLFORM::SubWindowActivated);
    MVXSHELLFORM = this;
    SetShellHost(this);
    CreateMenus();
}

TMVXSHELLFORM::~TMVXSHELLFORM()
{
    // Children are destroyed with the MDI area; they must not call back into
    // a half-destroyed frame.
    disconnect(MdiArea, nullptr, this, nullptr);
    for (QMdiSubWindow* w : MdiArea->subWindowList())
        if (QWidget* child = w->widget())
            disconnect(child, &QObject::destroyed, this, nullptr);
    if (MVXSHELLFORM == this)
        MVXSHELLFORM = nullptr;
    if (ShellHost() == this)
        SetShellHost(nullptr);
    Globals::ActiveChild = nullptr;
}

void TMVXSHELLFORM::CreateMenus()
{
    QMenuBar* bar = menuBar();

    File1 = NewMenu(bar, "File1", "&File");
    New1 = NewItem(File1, "New1", "&New", QKeySequence("Ctrl+N"));
    Open1 = NewItem(File1, "Open1", "&Open", QKeySequence("Ctrl+O"));
    Save1 = NewItem(File1, "Save1", "&Save", QKeySequence("Ctrl+S"));
    Saveas1 = NewItem(File1, "Saveas1", "Save &as");
    N5 = NewSeparator(File1, "N5");
    Print1 = NewItem(File1, "Print1", "&Print", QKeySequence("Ctrl+P"));
    PrintSetup1 = NewItem(File1, "PrintSetup1", "Print Setup");
    N6 = NewSeparator(File1, "N6");
    Setup1 = NewItem(File1, "Setup1", "Se&tup");
    N7 = NewSeparator(File1, "N7");
    Exit1 = NewItem(File1, "Exit1", "E&xit", QKeySequence("Ctrl+Q"));

    Edit1 = NewMenu(bar, "Edit1", "&Edit");
    Undo1 = NewItem(Edit1, "Undo1", "Undo", QKeySequence("Ctrl+Z"));
    Cut1 = NewItem(Edit1, "Cut1", "Cut", QKeySequence("Ctrl+X"));
    Copy1 = NewItem(Edit1, "Copy1", "&Copy", QKeySequence("Ctrl+C"));
    Paste1 = NewItem(Edit1, "Paste1", "&Paste", QKeySequence("Ctrl+V"));
    Clear1 = NewItem(Edit1, "Clear1", "Clear");
    N2 = NewSeparator(Edit1, "N2");
    Find1 = NewItem(Edit1, "Find1", "&Find", QKeySequence("Ctrl+F"));
    Replace1 = NewItem(Edit1, "Replace1", "&Replace");
    SearchAgain1 = NewItem(Edit1, "SearchAgain1", "Search &Again");

    MORVEX1 = NewMenu(bar, "MORVEX1", "&MORVEX");
    Calculate1 = NewItem(MORVEX1, "Calculate1", "&Calculate", QKeySequence("F8"));
    RunTable1 = NewItem(MORVEX1, "RunTable1", "&Run Table");
    N3 = NewSeparator(MORVEX1, "N3");
    CompileModule1 = NewItem(MORVEX1, "CompileModule1", "&Compile Module");
    RebuildMORVEX1 = NewItem(MORVEX1, "RebuildMORVEX1", "&Rebuild MORVEX");
    N4 = NewSeparator(MORVEX1, "N4");
    ExecuteCommand1 = NewItem(MORVEX1, "ExecuteCommand1", "Execute User Command");

    QELDAR1 = NewMenu(bar, "QELDAR1", "Q&ELDAR");
    MakeQELDARfile1 = NewItem(QELDAR1, "MakeQELDARfile1", "Make QELDAR file");
    EditQELDARfile1 = NewItem(QELDAR1, "EditQELDARfile1", "&Edit QELDAR file");

    Parametrics1 = NewMenu(bar, "Parametrics1", "&Parametrics");
    NewTable1 = NewItem(Parametrics1, "NewTable1", "&New Table");
    AlterTable1 = NewItem(Parametrics1, "AlterTable1", "&Alter Table");
    InsertDeleteRuns1 = NewItem(Parametrics1, "InsertDeleteRuns1", "&Insert/Delete Runs");
    InsertDeleteVars1 = NewItem(Parametrics1, "InsertDeleteVars1", "Insert/Delete Vars");

    Utilities1 = NewMenu(bar, "Utilities1", "&Utilities");
    VANTOR1 = NewItem(Utilities1, "VANTOR1", "VANTOR");
    KELDIM = NewItem(Utilities1, "KELDIM", "KELDIM");
    XOQ1 = NewItem(Utilities1, "XOQ1", "XOQ");
    HALM1 = NewItem(Utilities1, "HALM1", "HALM");
    DEBUG1 = NewItem(Utilities1, "DEBUG1", "FENWIK");
    connect(Utilities1, &QMenu::aboutToShow, this, &TMVXSHELLFORM::Utilities1Click);

    Plot1 = NewMenu(bar, "Plot1", "&Plot");
    NewPlot1 = NewItem(Plot1, "NewPlot1", "&New Plot");
    OverlayPlot1 = NewItem(Plot1, "OverlayPlot1", "&Overlay Plot");
    ModifyPlot1 = NewItem(Plot1, "ModifyPlot1", "&Modify Plot");
    connect(Plot1, &QMenu::aboutToShow, this, &TMVXSHELLFORM::Plot1Click);

    Windows1 = NewMenu(bar, "Windows1", "&Windows");
    Input1 = NewItem(Windows1, "Input1", "Input");
    Output1 = Windows1->addMenu("Output");
    Output1->setObjectName("Output1");
    Output1Item = Output1->menuAction();
    Output1Item->setObjectName("Output1Item");
    Output1->addAction("Output")->setEnabled(false);   // placeholder until files are known
    Listing1 = NewItem(Windows1, "Listing1", "Listing");
    Table1 = NewItem(Windows1, "Table1", "Table");
    Diagram1 = NewItem(Windows1, "Diagram1", "Diagram");
    N1 = NewSeparator(Windows1, "N1");
    Tile1 = NewItem(Windows1, "Tile1", "&Tile");
    Cascade1 = NewItem(Windows1, "Cascade1", "&Cascade");
    for (QAction* a : {Input1, Output1Item, Listing1, Table1, Diagram1})
        a->setEnabled(false);
    // No plot window or table window exists yet: their commands start
    // disabled (the menu state enables them for their kinds); New Plot waits
    // for the Plot menu to find plot data.
    for (QAction* a : {NewPlot1, OverlayPlot1, ModifyPlot1, RunTable1, AlterTable1, InsertDeleteRuns1,
                       InsertDeleteVars1})
        a->setEnabled(false);
    connect(Windows1, &QMenu::aboutToShow, this, &TMVXSHELLFORM::RebuildWindowList);

    Help1 = NewMenu(bar, "Help1", "&Help");
    MORVEXIndex1 = NewItem(Help1, "MORVEXIndex1", "MVX&SHELL Index");
    TypesIndex1 = NewItem(Help1, "TypesIndex1", "Ty&pes Index");
    MORVEXIndex2 = NewItem(Help1, "MORVEXIndex2", "&MORVEX Index");
    MORVEXErrorMessges1 = NewItem(Help1, "MORVEXErrorMessges1", "MORVEX &Error Messages");
    N8 = NewSeparator(Help1, "N8");
    AboutMVXSHELL1 = NewItem(Help1, "AboutMVXSHELL1", "&About MVXSHELL");
    Website = NewItem(Help1, "Website", "MORVEX Website");

    connect(Exit1, &QAction::triggered, this, &TMVXSHELLFORM::Exit1Click);
    connect(Setup1, &QAction::triggered, this, &TMVXSHELLFORM::Setup1Click);
    connect(AboutMVXSHELL1, &QAction::triggered, this, &TMVXSHELLFORM::AboutMVXSHELL1Click);
    connect(Tile1, &QAction::triggered, this, &TMVXSHELLFORM::Tile1Click);
    connect(Cascade1, &QAction::triggered, this, &TMVXSHELLFORM::Cascade1Click);
    ConnectCommands();
}

bool TMVXSHELLFORM::FormCreate()
{
    ShowRecentFiles = true;
    if (!TSetupDlg::ReadDFT())
        return false;
    const TShellIni ini = ReadShellIni(mvx::joinName(Globals::ProgramDir, "MVXSHELL.INI"));
    Globals::UseNorvane = ini.UseNorvane;
    Globals::WebSite = ini.WebSite;

    if (Globals::QeldarMode)
        ApplyQeldarMode();
    else
        setWindowTitle("MVXSHELL 32");

    RecentFiles.clear();
    const std::string fnl = mvx::joinName(Globals::ProgramDir, "MVXSHELL.FNL");
    if (FileExist(fnl)) {
        RecentFiles = LoadRecentFiles(fnl);
        // Names from an older list may be relative to where the user started.
        const std::string here = mvx::currentDir();
        for (std::string& name : RecentFiles)
            name = mvx::absoluteName(name, here);
        FixFileNameList();
    }

    FindActive = false;
    ReplaceActive = false;
    PltFileName.clear();
    UpdateMenu();
    InputFileName.clear();
    FindIndexFiles();
    Globals::PlotCount = 0;
    return true;
}

void TMVXSHELLFORM::ApplyQeldarMode()
{
    QCoreApplication::setApplicationName("QELDAR");
    setWindowTitle("QELDAR");

    Help1->removeAction(TypesIndex1);
    Help1->removeAction(MORVEXIndex2);
    Help1->removeAction(MORVEXErrorMessges1);
    MORVEXIndex1->setText("QELDAR Help");
    AboutMVXSHELL1->setText("About QELDAR");

    // The removed menus keep their items, which still receive their states.
    menuBar()->removeAction(Utilities1->menuAction());
    menuBar()->removeAction(QELDAR1->menuAction());
    menuBar()->removeAction(Edit1->menuAction());

    File1->removeAction(New1);
    File1->removeAction(Setup1);
    File1->removeAction(N7);

    MORVEX1->removeAction(CompileModule1);
    MORVEX1->removeAction(RebuildMORVEX1);
    MORVEX1->removeAction(ExecuteCommand1);
    MORVEX1->removeAction(N3);

    PrimaryUnitsItem = new QAction("Primary Units", this);
    PrimaryUnitsItem->setObjectName("PrimaryUnitsItem");
    SecondaryUnitsItem = new QAction("Secondary Units", this);
    SecondaryUnitsItem->setObjectName("SecondaryUnitsItem");
    for (QAction* a : {PrimaryUnitsItem, SecondaryUnitsItem})
        a->setCheckable(true);
    CheckUnitsItems();
    auto* unitsSeparator = new QAction(this);
    unitsSeparator->setSeparator(true);
    UserCommandItem = new QAction("User Command", this);
    UserCommandItem->setObjectName("UserCommandItem");
    connect(UserCommandItem, &QAction::triggered, this, &TMVXSHELLFORM::ExecuteCommand1Click);
    InsertAt(MORVEX1, 2, PrimaryUnitsItem);
    InsertAt(MORVEX1, 3, SecondaryUnitsItem);
    InsertAt(MORVEX1, 4, unitsSeparator);
    InsertAt(MORVEX1, 5, UserCommandItem);
    // Checking is done by the handlers, not by Qt's toggle.
    connect(PrimaryUnitsItem, &QAction::triggered, this, &TMVXSHELLFORM::SIUnitsClick);
    connect(SecondaryUnitsItem, &QAction::triggered, this, &TMVXSHELLFORM::EngUnitsClick);

    auto* windowsSeparator = new QAction(this);
    windowsSeparator->setSeparator(true);
    AboutQeldarItem = new QAction("About QELDAR", this);
    AboutQeldarItem->setObjectName("AboutQeldarItem");
    InsertAt(Windows1, 8, windowsSeparator);
    InsertAt(Windows1, 9, AboutQeldarItem);
    connect(AboutQeldarItem, &QAction::triggered, this, &TMVXSHELLFORM::AboutMVXSHELL1Click);
}

void TMVXSHELLFORM::FindIndexFiles()
{
    mvx::setCurrentDir(Globals::ProgramDir);
    HasIndexFiles = false;
    for (const std::string& name : mvx::findFiles("", "*.IDX")) {
        HasIndexFiles = true;
        IndexFileName = name;
    }
}

QMdiSubWindow* TMVXSHELLFORM::AddChild(TMdiChild* child)
{
    QMdiSubWindow* w = MdiArea->addSubWindow(child);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(child, &QObject::destroyed, this, &TMVXSHELLFORM::ChildDestroyed);
    child->show();
    // Documents open at a working size, not at their controls' minimum, and
    // wholly inside the area with their captions in sight.
    const QSize area = MdiArea->viewport()->size();
    if (MdiArea->isVisible() && area.width() > 200 && area.height() > 150)
        w->setGeometry(NewChildRect(area, int(MdiArea->subWindowList().size()) - 1, CaptionHeight(w)));
    return w;
}

QList<TMdiChild*> TMVXSHELLFORM::MdiChildren() const
{
    QList<TMdiChild*> children;
    for (QMdiSubWindow* w : MdiArea->subWindowList())
        if (auto* c = qobject_cast<TMdiChild*>(w->widget()))
            children.append(c);
    return children;
}

void TMVXSHELLFORM::SubWindowActivated(QMdiSubWindow* w)
{
    // Qt also reports "no active sub-window" when the frame loses focus;
    // the child activated last stays the active child.
    if (!w)
        return;
    if (auto* c = qobject_cast<TMdiChild*>(w->widget()))
        c->Activated();
}

void TMVXSHELLFORM::ChildActivated(TMdiChild* child)
{
    Globals::ActiveChild = child;
    ActiveChildObject = child;
    UpdateMenu();
}

void TMVXSHELLFORM::ChildDestroyed(QObject* child)
{
    // The signal comes while the widget is being destroyed, when it is no
    // longer a TMdiChild: it is known by its address only.
    if (child != ActiveChildObject)
        return;
    ActiveChildObject = nullptr;
    Globals::ActiveChild = nullptr;
    UpdateMenu();
}

QAction* TMVXSHELLFORM::ActionFor(int item) const
{
    switch (static_cast<MenuItem>(item)) {
    case MenuItem::Save: return Save1;
    case MenuItem::Saveas: return Saveas1;
    case MenuItem::Print: return Print1;
    case MenuItem::EditMenu: return Edit1->menuAction();
    case MenuItem::Undo: return Undo1;
    case MenuItem::Cut: return Cut1;
    case MenuItem::Copy: return Copy1;
    case MenuItem::Paste: return Paste1;
    case MenuItem::Clear: return Clear1;
    case MenuItem::Find: return Find1;
    case MenuItem::Replace: return Replace1;
    case MenuItem::SearchAgain: return SearchAgain1;
    case MenuItem::MORVEXMenu: return MORVEX1->menuAction();
    case MenuItem::Calculate: return Calculate1;
    case MenuItem::RunTable: return RunTable1;
    case MenuItem::CompileModule: return CompileModule1;
    case MenuItem::RebuildMORVEX: return RebuildMORVEX1;
    case MenuItem::MakeQELDARfile: return MakeQELDARfile1;
    case MenuItem::ParametricsMenu: return Parametrics1->menuAction();
    case MenuItem::NewTable: return NewTable1;
    case MenuItem::AlterTable: return AlterTable1;
    case MenuItem::InsertDeleteRuns: return InsertDeleteRuns1;
    case MenuItem::InsertDeleteVars: return InsertDeleteVars1;
    case MenuItem::OverlayPlot: return OverlayPlot1;
    case MenuItem::ModifyPlot: return ModifyPlot1;
    }
    return nullptr;
}

void TMVXSHELLFORM::UpdateMenu()
{
    ActiveWindowInfo info;
    TMdiChild* active = Globals::ActiveChild.data();
    info.present = active && !MdiChildren().isEmpty();
    if (info.present) {
        info.kind = active->Tag;
        info.fileName = active->FileName();
        info.canUndo = active->CanUndo();
    }
    for (const auto& [item, enabled] : ComputeMenuChanges(info))
        if (QAction* a = ActionFor(static_cast<int>(item)))
            a->setEnabled(enabled);
}

bool TMVXSHELLFORM::AskBeforeFreeing(TMdiChild* child)
{
    if (!child->HoldsEdits())
        return true;
    for (const QPointer<TMdiChild>& a : Asked)
        if (a == child)
            return true;
    Asked.append(child);
    return child->CloseQuery();
}

bool TMVXSHELLFORM::DisposeMORVEXWindows(int Kind)
{
    for (;;) {
        TMdiChild* match = nullptr;
        for (TMdiChild* c : MdiChildren())
            if (c->Tag == Kind) {
                match = c;
                break;
            }
        if (!match)
            return true;
        if (!AskBeforeFreeing(match))
            return false;
        if (QMdiSubWindow* sub = match->subWindow())
            delete sub;
        else
            delete match;

        switch (Kind) {
        case wkDeckEditor:
        case wkInputForm:
            SetEntry(Input1, "Input", "");
            InputFileName.clear();
            break;
        case wkListing:
            SetEntry(Listing1, "Listing", "");
            break;
        case wkTable:
            SetEntry(Table1, "Table", "");
            break;
        case wkOutput:
            Output1->clear();
            Output1Item->setText("Output");
            Output1Item->setEnabled(false);
            break;
        case wkDiagram:
            SetEntry(Diagram1, "Diagram", "");
            break;
        default:
            break;
        }
    }
}

void TMVXSHELLFORM::SetEntry(QAction* entry, const char* plain, const std::string& file)
{
    if (file.empty()) {
        entry->setText(plain);
        entry->setEnabled(false);
    } else {
        entry->setText(QString(plain) + " " + EscapeAmpersands(file));
        entry->setEnabled(true);
    }
}

void TMVXSHELLFORM::InputFileRenamed(const std::string& From, const std::string& To)
{
    if (From != InputFileName)
        return;
    InputFileName = To;
    SetEntry(Input1, "Input", To);
}

void TMVXSHELLFORM::FixFileNameList()
{
    if (!ShowRecentFiles)
        return;
    const int B = Globals::QeldarMode ? 8 : 11;
    while (File1->actions().size() > B + 1) {
        delete File1->actions().last();
    }
    if (File1->actions().size() == B) {
        QAction* sep = new QAction(File1);
        sep->setSeparator(true);
        File1->addAction(sep);
    }
    const int count = static_cast<int>(RecentFiles.size());
    for (int k = 0; k < count; ++k) {
        const int index = count - 1 - k;
        auto* item = new QAction(EscapeAmpersands(RecentEntryCaption(k + 1, RecentFiles[index])), File1);
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, item] { OpenFileItem(item); });
        File1->addAction(item);
    }
}

void TMVXSHELLFORM::RebuildWindowList()
{
    for (QAction* a : WindowListActions) {
        Windows1->removeAction(a);
        delete a;
    }
    WindowListActions.clear();
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList();
    if (subs.isEmpty())
        return;
    WindowListActions.append(Windows1->addSeparator());
    int n = 0;
    for (QMdiSubWindow* w : subs) {
        ++n;
        QString caption = w->windowTitle();
        caption.replace('&', "&&");
        QAction* a = Windows1->addAction(QString("&%1 %2").arg(n).arg(caption));
        a->setCheckable(true);
        a->setChecked(w == MdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] {
            if (MdiArea->subWindowList().contains(w))
                MdiArea->setActiveSubWindow(w);
        });
        WindowListActions.append(a);
    }
}

bool TMVXSHELLFORM::WriteRecentFiles()
{
    mvx::setCurrentDir(Globals::ProgramDir);
    std::string error;
    if (SaveRecentFiles("MVXSHELL.FNL", RecentFiles, &error))
        return true;
    MsgDlg("Could not write " + mvx::displayName(mvx::joinName(Globals::ProgramDir, "MVXSHELL.FNL")) + ": " + error, mkError, true);
    return false;
}

void TMVXSHELLFORM::Exit1Click()
{
    close();
    // Written whether or not the windows agreed to close.
    if (ShowRecentFiles)
        WriteRecentFiles();
}

void TMVXSHELLFORM::closeEvent(QCloseEvent* event)
{
    for (TMdiChild* c : MdiChildren())
        if (!c->CloseQuery()) {
            event->ignore();
            return;
        }
    // A command waiting for a run ends its wait; the run goes on by itself.
    Closing = true;
    mvx::ui::abandonWait();
    event->accept();
}

TCompiling* TMVXSHELLFORM::ProgressBox() const
{
    return Compiling;
}

TSetupDlg* TMVXSHELLFORM::SetupDialog() const
{
    return SetupDlg;
}

void TMVXSHELLFORM::SetDialogs(TSetupDlg* Setup, QDialog* About, TPrintDlg* Print, TCompiling* Progress)
{
    SetupDlg = Setup;
    AboutBox = About;
    PrintDlg = Print;
    Compiling = Progress;
}

void TMVXSHELLFORM::Setup1Click()
{
    if (SetupDlg)
        mvx::ui::execModal(*SetupDlg);
    UpdateMenu();
}

void TMVXSHELLFORM::AboutMVXSHELL1Click()
{
    if (AboutBox)
        mvx::ui::execModal(*AboutBox);
}

void TMVXSHELLFORM::Tile1Click()
{
    MdiArea->tileSubWindows();
}

void TMVXSHELLFORM::Cascade1Click()
{
    // Qt's own cascade shrinks every window to its size hint; the windows
    // keep a working size here, back to front, the active one in front.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : MdiArea->subWindowList(QMdiArea::StackingOrder))
        if (!w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const std::vector<QRect> rects =
        CascadeRects(int(windows.size()), MdiArea->viewport()->size(), CaptionHeight(windows.front()));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[std::size_t(i)]);
        windows[i]->raise();
    }
}

void TMVXSHELLFORM::Utilities1Click()
{
    VANTOR1->setText(Globals::UseNorvane ? "Norvane" : "VANTOR");
}

void TMVXSHELLFORM::CheckUnitsItems()
{
    const TUnitSystem shown = UnitSystemShown(Globals::SetupOptions.UnitSystem);
    PrimaryUnitsItem->setChecked(shown == usPrimary);
    SecondaryUnitsItem->setChecked(shown == usSecondary);
}

void TMVXSHELLFORM::SIUnitsClick()
{
    ChangeUnitSystem(usPrimary);
    CheckUnitsItems();
}

void TMVXSHELLFORM::EngUnitsClick()
{
    ChangeUnitSystem(usSecondary);
    CheckUnitsItems();
}
