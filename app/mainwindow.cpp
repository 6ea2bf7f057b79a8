/*
 * Builds the main MDI window's menu bar from two static tables, one row per menu and one row per
 * command. Each QAction is kept in a vector parallel to the command table, so command() and menu()
 * can find items by id. QELDAR mode then removes the NormalOnly rows and inserts the QeldarOnly
 * ones in table order. UpdateMenu applies each row's MenuRule to the active child's kind, file and
 * undo state. The Windows list, the recent-file tail of the File menu and the Output submenu are
 * rebuilt as documents and files change. Closing waits for a running table run and for each
 * child's close question.
 */
#include "app/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QScreen>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/process.h"
#include "shell/compiling.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/mdichild.h"
#include "shell/mdilayout.h"
#include "shell/menustate.h"
#include "shell/printdlg.h"
#include "shell/recentfiles.h"
#include "shell/settingsfile.h"
#include "shell/setupdlg.h"
#include "shell/shellhost.h"
#include "shell/shellini.h"
#include "shell/shellstate.h"
#include "shell/unitsystem.h"

namespace {

// Inserts an action at a position of the menu (appends past the end).
void InsertAt(QMenu* menu, int pos, QAction* a)
{
    const QList<QAction*> items = menu->actions();
    // When pos is equal to or past the item count, nullptr is passed, which QMenu::insertAction
    // treats as append.
    menu->insertAction(pos < items.size() ? items[pos] : nullptr, a);
}

// The height of a document window's caption: the step of the cascade.
int CaptionHeight(const QMdiSubWindow* w)
{
    // initFrom copies the window's state, font and palette, so the style reports the title bar
    // height as this window would draw it.
    QStyleOptionTitleBar opt;
    opt.initFrom(w);
    return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, w);
}

// The width of a recent-file entry's name, in average characters.
constexpr int kRecentEntryChars = 60;

// Entries name files as captions do: decoded as UTF-8, upper-cased.
QString EscapeAmpersands(const std::string& text)
{
    // Doubling '&' stops Qt from taking the next letter as a mnemonic. For example, "A&B.DAT" is
    // shown as written.
    return mvx::ui::captionToQt(text).replace('&', "&&");
}

// ---- The menus ------------------------------------------------------------
//
// Every menu and every command of the main window is one row below: its
// menu, component name, caption, shortcut, handler and menu-state rule
// (menustate.h).  The component name is the item's id: command() and
// menu() find the item by it.
// A caption "-" is a separator.  Rows are in menu order.

using F = TMVXSHELLFORM;

// These are bits and combine with |. A row with neither NormalOnly nor QeldarOnly is shown in both
// modes (see ShownIn).
enum CommandFlag : unsigned {
    NormalOnly = 1,     // removed in QELDAR mode (the item still follows its rule)
    QeldarOnly = 2,     // added in QELDAR mode only
    StartsDisabled = 4,
    Checkable = 8,      // checked by its handler, not by Qt's toggle
    Submenu = 16,       // a submenu, filled at run time
};

// When onOpen is set, it is connected to aboutToShow, so the menu can refresh its items just
// before it opens.
struct MenuDef {
    const char* name;
    const char* caption;
    MenuRule rule;
    unsigned flags;
    void (F::*onOpen)();
};

// qeldarCaption replaces caption only in QELDAR mode, in applyQeldarMode.
struct CommandDef {
    const char* menu;                // the id of its menu
    const char* name;                // its id
    const char* caption;
    const char* shortcut;
    void (F::*handler)();
    MenuRule rule;
    unsigned flags;
    const char* qeldarCaption = nullptr;
};

using enum ItemState;

constexpr MenuRule kKeep = kNoMenuRule;

// The order here is the menu-bar order. menus_ is filled in the same order, so a row index here is
// also an index into menus_.
const MenuDef kMenus[] = {
    {"File1", "&File", kKeep, 0, nullptr},
    {"Edit1", "&Edit", {.noChild = Off, .anyChild = On}, NormalOnly, nullptr},
    {"MORVEX1", "&MORVEX", {.anyChild = On}, 0, nullptr},
    {"QELDAR1", "Q&ELDAR", kKeep, NormalOnly, nullptr},
    {"Parametrics1", "&Parametrics", {.noChild = Off, .anyChild = On}, 0, nullptr},
    {"Utilities1", "&Utilities", kKeep, NormalOnly, &F::Utilities1Click},
    {"Plot1", "&Plot", kKeep, 0, &F::Plot1Click},
    {"Windows1", "&Windows", kKeep, 0, &F::rebuildWindowList},
    {"Help1", "&Help", kKeep, 0, nullptr},
};

// A row's index is its key into commandActions_. Rows are appended to their menus in row order,
// and QELDAR insertion counts positions from the rows before it. Moving a row therefore moves its
// item, and the File rows also fix where the recent files begin.
const CommandDef kCommands[] = {
    {"File1", "New1", "&New", "Ctrl+N", &F::New1Click, kKeep, NormalOnly},
    {"File1", "Open1", "&Open", "Ctrl+O", &F::Open1Click, kKeep, 0},
    {"File1", "Save1", "&Save", "Ctrl+S", &F::Save1Click, {.noChild = Off, .anyChild = On}, 0},
    {"File1", "Saveas1", "Save &as", "", &F::Saveas1Click, {.noChild = Off, .anyChild = On}, 0},
    {"File1", "N5", "-", "", nullptr, kKeep, 0},
    {"File1", "Print1", "&Print", "Ctrl+P", &F::Print1Click, {.noChild = Off, .anyChild = On}, 0},
    {"File1", "PrintSetup1", "Print Setup", "", &F::PrintSetup1Click, kKeep, 0},
    {"File1", "N6", "-", "", nullptr, kKeep, 0},
    {"File1", "Setup1", "Se&tup", "", &F::Setup1Click, kKeep, NormalOnly},
    {"File1", "N7", "-", "", nullptr, kKeep, NormalOnly},
    {"File1", "Exit1", "E&xit", "Ctrl+Q", &F::Exit1Click, kKeep, 0},

    {"Edit1", "Undo1", "Undo", "Ctrl+Z", &F::Undo1Click,
     {.editors = OnIfUndo, .inputForm = Off, .viewers = Off, .plot = Off, .table = Off}, 0},
    {"Edit1", "Cut1", "Cut", "Ctrl+X", &F::Cut1Click,
     {.editors = On, .inputForm = On, .viewers = Off, .plot = Off, .table = On}, 0},
    {"Edit1", "Copy1", "&Copy", "Ctrl+C", &F::Copy1Click,
     {.editors = On, .inputForm = On, .viewers = On, .plot = On, .table = On}, 0},
    {"Edit1", "Paste1", "&Paste", "Ctrl+V", &F::Paste1Click,
     {.editors = On, .inputForm = On, .viewers = Off, .plot = Off, .table = On}, 0},
    {"Edit1", "Clear1", "Clear", "", &F::Clear1Click,
     {.editors = On, .inputForm = On, .viewers = Off, .plot = Off, .table = On}, 0},
    {"Edit1", "N2", "-", "", nullptr, kKeep, 0},
    {"Edit1", "Find1", "&Find", "Ctrl+F", &F::Find1Click,
     {.editors = On, .inputForm = Off, .viewers = On, .plot = Off, .table = Off}, 0},
    {"Edit1", "Replace1", "&Replace", "", &F::Replace1Click,
     {.editors = On, .inputForm = Off, .viewers = Off, .plot = Off, .table = Off}, 0},
    {"Edit1", "SearchAgain1", "Search &Again", "", &F::SearchAgain1Click,
     {.editors = On, .inputForm = Off, .viewers = On, .plot = Off, .table = On}, 0},

    {"MORVEX1", "Calculate1", "&Calculate", "F8", &F::Calculate1Click,
     {.editors = DeckOnly, .inputForm = On, .viewers = Off, .plot = Off, .table = Off}, 0},
    {"MORVEX1", "RunTable1", "&Run Table", "", &F::RunTable1Click,
     {.noChild = Off, .editors = Off, .inputForm = Off, .viewers = Off, .plot = Off, .table = On}, StartsDisabled},
    {"MORVEX1", "PrimaryUnitsItem", "Primary Units", "", &F::SIUnitsClick, kKeep, QeldarOnly | Checkable},
    {"MORVEX1", "SecondaryUnitsItem", "Secondary Units", "", &F::EngUnitsClick, kKeep, QeldarOnly | Checkable},
    {"MORVEX1", "", "-", "", nullptr, kKeep, QeldarOnly},
    {"MORVEX1", "UserCommandItem", "User Command", "", &F::ExecuteCommand1Click, kKeep, QeldarOnly},
    {"MORVEX1", "N3", "-", "", nullptr, kKeep, NormalOnly},
    {"MORVEX1", "CompileModule1", "&Compile Module", "", &F::CompileModule1Click,
     {.anyChild = Off, .editors = OnForModule}, NormalOnly},
    {"MORVEX1", "RebuildMORVEX1", "&Rebuild MORVEX", "", &F::RebuildMORVEX1Click,
     {.anyChild = On}, NormalOnly},
    {"MORVEX1", "N4", "-", "", nullptr, kKeep, 0},
    {"MORVEX1", "ExecuteCommand1", "Execute User Command", "", &F::ExecuteCommand1Click, kKeep, NormalOnly},

    {"QELDAR1", "MakeQELDARfile1", "Make QELDAR file", "", &F::MakeQELDARfile1Click,
     {.noChild = Off, .editors = DeckOnly, .inputForm = Off, .viewers = Off, .table = Off}, 0},
    {"QELDAR1", "EditQELDARfile1", "&Edit QELDAR file", "", &F::EditQELDARfile1Click, kKeep, 0},

    {"Parametrics1", "NewTable1", "&New Table", "", &F::NewTable1Click,
     {.editors = DeckOnly, .inputForm = On, .viewers = Off, .plot = Off, .table = Off}, 0},
    {"Parametrics1", "AlterTable1", "&Alter Table", "", &F::AlterTable1Click,
     {.editors = Off, .inputForm = Off, .viewers = Off, .table = On}, StartsDisabled},
    {"Parametrics1", "InsertDeleteRuns1", "&Insert/Delete Runs", "", &F::InsertDeleteRuns1Click,
     {.editors = Off, .inputForm = Off, .viewers = Off, .table = On}, StartsDisabled},
    {"Parametrics1", "InsertDeleteVars1", "Insert/Delete Vars", "", &F::InsertDeleteVars1Click,
     {.editors = Off, .inputForm = Off, .viewers = Off, .table = On}, StartsDisabled},

    {"Utilities1", "VANTOR1", "VANTOR", "", &F::VANTOR1Click, kKeep, 0},
    {"Utilities1", "KELDIM", "KELDIM", "", &F::KELDIM1Click, kKeep, 0},
    {"Utilities1", "XOQ1", "XOQ", "", &F::XOQ1Click, kKeep, 0},
    {"Utilities1", "HALM1", "HALM", "", &F::HALM1Click, kKeep, 0},
    {"Utilities1", "DEBUG1", "FENWIK", "", &F::DEBUG1Click, kKeep, 0},

    // New Plot waits for the Plot menu to find plot data.
    {"Plot1", "NewPlot1", "&New Plot", "", &F::NewPlot1Click, kKeep, StartsDisabled},
    {"Plot1", "OverlayPlot1", "&Overlay Plot", "", &F::OverlayPlot1Click,
     {.noChild = Off, .anyChild = Off, .plot = On}, StartsDisabled},
    {"Plot1", "ModifyPlot1", "&Modify Plot", "", &F::ModifyPlot1Click,
     {.noChild = Off, .anyChild = Off, .editors = Off, .inputForm = Off, .viewers = Off, .plot = On, .table = Off},
     StartsDisabled},

    {"Windows1", "Input1", "Input", "", &F::Input1Click, kKeep, StartsDisabled},
    {"Windows1", "Output1Item", "Output", "", nullptr, kKeep, StartsDisabled | Submenu},
    {"Windows1", "Listing1", "Listing", "", &F::Listing1Click, kKeep, StartsDisabled},
    {"Windows1", "Table1", "Table", "", &F::Table1Click, kKeep, StartsDisabled},
    {"Windows1", "Diagram1", "Diagram", "", &F::Diagram1Click, kKeep, StartsDisabled},
    {"Windows1", "N1", "-", "", nullptr, kKeep, 0},
    {"Windows1", "Tile1", "&Tile", "", &F::Tile1Click, kKeep, 0},
    {"Windows1", "Cascade1", "&Cascade", "", &F::Cascade1Click, kKeep, 0},
    {"Windows1", "", "-", "", nullptr, kKeep, QeldarOnly},
    {"Windows1", "AboutQeldarItem", "About QELDAR", "", &F::AboutMVXSHELL1Click, kKeep, QeldarOnly},

    {"Help1", "MORVEXIndex1", "MVX&SHELL Index", "", &F::MORVEXIndex1Click, kKeep, 0,
     "QELDAR Help"},
    {"Help1", "TypesIndex1", "Ty&pes Index", "", &F::TypesIndex1Click, kKeep, NormalOnly},
    {"Help1", "MORVEXIndex2", "&MORVEX Index", "", &F::MORVEXIndex2Click, kKeep, NormalOnly},
    {"Help1", "MORVEXErrorMessges1", "MORVEX &Error Messages", "", &F::MORVEXErrorMessges1Click, kKeep,
     NormalOnly},
    {"Help1", "N8", "-", "", nullptr, kKeep, 0},
    {"Help1", "AboutMVXSHELL1", "&About MVXSHELL", "", &F::AboutMVXSHELL1Click, kKeep, 0,
     "About QELDAR"},
    {"Help1", "Website", "MORVEX Website", "", &F::WebSiteClick, kKeep, 0},
};

constexpr std::size_t kCommandCount = std::size(kCommands);

// The bit tested depends on the mode. For example, flags QeldarOnly|Checkable with qeldar false
// test QeldarOnly, find it set, and give false.
bool ShownIn(unsigned flags, bool qeldar)
{
    return !(flags & (qeldar ? NormalOnly : QeldarOnly));
}

// The number of designed items of a menu in the mode: where the recent
// files start in the File menu.
int DesignedItems(std::string_view menu, bool qeldar)
{
    // In normal mode all 11 File rows count. In QELDAR mode New1, Setup1 and N7 drop out, which
    // leaves 8.
    int n = 0;
    for (const CommandDef& c : kCommands)
        if (c.menu == menu && ShownIn(c.flags, qeldar))
            ++n;
    return n;
}

} // namespace

// Only the menus are built here. Their states, the QELDAR changes and the recent files wait for
// FormCreate.
TMVXSHELLFORM::TMVXSHELLFORM(const TShellState& start, QWidget* parent)
    : QMainWindow(parent), TMdiHost(new QMdiArea(this)), state_(start)
{
    setObjectName("MVXSHELLFORM");
    setWindowTitle("MVXSHELL");
    mdiArea_ = area();
    mdiArea_->setObjectName("MdiArea");
    setCentralWidget(mdiArea_);
    createMenus();
}

TMVXSHELLFORM::~TMVXSHELLFORM()
{
    // The children are detached and the area's signals to this window are cut first, so no slot of
    // this window runs while the area's sub-windows are torn down.
    detachChildren();
    disconnect(mdiArea_, nullptr, this, nullptr);
}

// Creates one row's action and records it at commandActions_[row], so command() can reach it. The
// caller adds the action to its menu.
QAction* TMVXSHELLFORM::newCommand(QMenu* menu, std::size_t row)
{
    const CommandDef& c = kCommands[row];
    QAction* a = nullptr;
    if (std::string_view(c.caption) == "-") {
        a = new QAction(menu);
        a->setSeparator(true);
    } else if (c.flags & Submenu) {
        QMenu* sub = new QMenu(c.caption, menu);
        sub->setObjectName(QString(c.name).chopped(4));   // "Output1" of "Output1Item"
        sub->addAction(c.caption)->setEnabled(false);     // placeholder until files are known
        // Output1Item is the only Submenu row, so outputMenu_ holds its menu. menu() falls back to
        // it for "Output1", which is not in kMenus.
        outputMenu_ = sub;
        a = sub->menuAction();
    } else {
        a = new QAction(c.caption, menu);
        if (*c.shortcut)
            a->setShortcut(QKeySequence(c.shortcut));
        a->setCheckable(c.flags & Checkable);
        if (c.handler)
            connect(a, &QAction::triggered, this, c.handler);
    }
    // A separator row with an empty name gets no object name, and command() cannot find it by id.
    if (*c.name)
        a->setObjectName(c.name);
    if (c.flags & StartsDisabled)
        a->setEnabled(false);
    commandActions_[row] = a;
    return a;
}

QAction* TMVXSHELLFORM::command(std::string_view id) const
{
    for (std::size_t row = 0; row < kCommandCount; ++row)
        if (kCommands[row].name == id)
            return commandActions_[row];
    // An unknown id is a programming error. qFatal aborts instead of returning null.
    qFatal("no menu command %.*s", int(id.size()), id.data());
}

QMenu* TMVXSHELLFORM::menu(std::string_view id) const
{
    for (std::size_t row = 0; row < std::size(kMenus); ++row)
        if (kMenus[row].name == id)
            return menus_[row];
    if (id == "Output1")
        return outputMenu_;
    qFatal("no menu %.*s", int(id.size()), id.data());
}

void TMVXSHELLFORM::createMenus()
{
    QMenuBar* bar = menuBar();
    for (const MenuDef& m : kMenus) {
        QMenu* menu = bar->addMenu(m.caption);
        menus_.push_back(menu);
        menu->setObjectName(m.name);
        menu->menuAction()->setObjectName(m.name);
        // The menus keep their shape exactly, trailing separators included.
        menu->setSeparatorsCollapsible(false);
        if (m.onOpen)
            connect(menu, &QMenu::aboutToShow, this, m.onOpen);
    }
    // Every row starts as null. QeldarOnly rows stay null unless applyQeldarMode creates them,
    // which is why UpdateMenu skips null entries.
    commandActions_.assign(kCommandCount, nullptr);
    for (std::size_t row = 0; row < kCommandCount; ++row)
        if (!(kCommands[row].flags & QeldarOnly)) {
            QMenu* menu = this->menu(kCommands[row].menu);
            menu->addAction(newCommand(menu, row));
        }
    setUpFileDialogs();
}

// Returns false as soon as the setup defaults cannot be read. The INI, the mode, the recent list
// and the index search are loaded only after that succeeds.
bool TMVXSHELLFORM::FormCreate()
{
    ShowRecentFiles = true;
    if (!TSetupDlg::ReadDFT(state_))
        return false;
    const TShellIni ini = ReadShellIni(mvx::joinName(state_.ProgramDir, "MVXSHELL.INI"));
    state_.UseNorvane = ini.UseNorvane;
    state_.WebSite = ini.WebSite;

    if (state_.QeldarMode)
        applyQeldarMode();
    else
        setWindowTitle("MVXSHELL 32");

    RecentFiles.clear();
    const std::string fnl = mvx::joinName(state_.ProgramDir, "MVXSHELL.FNL");
    if (FileExist(fnl)) {
        RecentFiles = LoadRecentFiles(fnl);
        // Names from an older list may be relative to where the user started.
        const std::string here = mvx::currentDir();
        for (std::string& name : RecentFiles)
            name = mvx::absoluteName(name, here);
        // Rebuilds the File menu's tail from the now absolute names.
        FixFileNameList();
    }

    FindActive = false;
    ReplaceActive = false;
    PltFileName.clear();
    // No document is open yet, so each rule's no-child state is applied here.
    UpdateMenu();
    InputFileName.clear();
    // As a side effect, this leaves the current directory at ProgramDir.
    FindIndexFiles();
    state_.PlotCount = 0;
    return true;
}

void TMVXSHELLFORM::applyQeldarMode()
{
    QCoreApplication::setApplicationName("QELDAR");
    setWindowTitle("QELDAR");

    // The removed menus keep their items, which still receive their states.
    for (std::size_t row = 0; row < std::size(kMenus); ++row)
        if (kMenus[row].flags & NormalOnly)
            menuBar()->removeAction(menus_[row]->menuAction());

    // Counts, per menu, the rows already placed in this mode, so a QeldarOnly row goes in right
    // after them. In MORVEX, Calculate1 and RunTable1 count 2, so PrimaryUnitsItem is inserted at
    // 2 and SecondaryUnitsItem at 3.
    QHash<QMenu*, int> shown;   // items of each menu so far in this mode
    for (std::size_t row = 0; row < kCommandCount; ++row) {
        const CommandDef& c = kCommands[row];
        QMenu* menu = this->menu(c.menu);
        if (c.flags & NormalOnly) {
            // The action stays in commandActions_, so UpdateMenu keeps setting its state.
            menu->removeAction(commandActions_[row]);
            continue;
        }
        if (c.flags & QeldarOnly)
            InsertAt(menu, shown[menu], newCommand(menu, row));
        if (c.qeldarCaption)
            commandActions_[row]->setText(c.qeldarCaption);
        ++shown[menu];
    }
    // The unit items exist only from this point, so their checks are set here.
    checkUnitsItems();
}

void TMVXSHELLFORM::FindIndexFiles()
{
    mvx::setCurrentDir(state_.ProgramDir);
    HasIndexFiles = false;
    // Every match is visited. IndexFileName ends as the last name findFiles returns, and
    // HasIndexFiles stays false when nothing matches.
    for (const std::string& name : mvx::findFiles("", "*.IDX")) {
        HasIndexFiles = true;
        IndexFileName = name;
    }
}

void TMVXSHELLFORM::placeNewChild(QMdiSubWindow& frame)
{
    // Documents open at a working size, not at their controls' minimum, and
    // wholly inside the area with their captions in sight.
    // One opened while another is maximized opens maximized, with this
    // as its normal place.
    const QSize area = mdiArea_->viewport()->size();
    // Geometry is set only when the area is visible and at least 201 by 151 pixels. Otherwise the
    // frame keeps the place Qt gives it.
    if (mdiArea_->isVisible() && area.width() > 200 && area.height() > 150) {
        // The new frame is already listed, so the first document gets index 0 and the third gets
        // 2.
        const int index = int(mdiArea_->subWindowList().size()) - 1;
        PlaceNormal(frame, [&](QMdiSubWindow& f) { f.setGeometry(NewChildRect(area, index, CaptionHeight(&f))); });
    }
}

void TMVXSHELLFORM::UpdateMenu()
{
    ActiveWindowInfo info;
    TMdiChild* active = activeChild();
    // With an empty child list the window counts as having no document, even if activeChild
    // returns one.
    info.present = active && !mdiChildren().isEmpty();
    if (info.present) {
        info.kind = active->Tag();
        info.fileName = active->FileName();
        info.canUndo = active->canUndo();
    }
    // When MenuState gives no value for a rule, the item's enabled state is left as it is. The
    // Windows entries, for example, are set through setEntry instead.
    for (std::size_t row = 0; row < std::size(kMenus); ++row)
        if (const std::optional<bool> on = MenuState(kMenus[row].rule, info))
            menus_[row]->menuAction()->setEnabled(*on);
    for (std::size_t row = 0; row < kCommandCount; ++row)
        if (QAction* a = commandActions_[row])
            if (const std::optional<bool> on = MenuState(kCommands[row].rule, info))
                a->setEnabled(*on);
}

// Each child with edits is asked at most once while asked_ still holds it. A second call for the
// same child returns true without asking again.
bool TMVXSHELLFORM::askBeforeFreeing(TMdiChild* child)
{
    if (!child->holdsEdits())
        return true;
    for (const QPointer<TMdiChild>& a : asked_)
        if (a == child)
            return true;
    asked_.append(child);
    return child->CloseQuery();
}

bool TMVXSHELLFORM::DisposeMORVEXWindows(int Kind)
{
    // firstOfKind is asked again after each deletion until no window of the kind is left. The
    // first refusal returns false; windows already deleted stay deleted, and the refusing one and
    // any later ones stay open.
    for (;;) {
        TMdiChild* match = firstOfKind(Kind);
        if (!match)
            return true;
        if (!askBeforeFreeing(match))
            return false;
        // Deleting the frame also deletes the child widget inside it. A child without a frame is
        // deleted on its own.
        if (QMdiSubWindow* sub = match->subWindow())
            delete sub;
        else
            delete match;

        // After each deletion, the Windows entry for that kind goes back to its plain, disabled
        // caption.
        switch (KindTraits(Kind).entry) {
        case KindEntry::Input:
            setEntry(command("Input1"), "Input", "");
            InputFileName.clear();
            break;
        case KindEntry::Listing:
            setEntry(command("Listing1"), "Listing", "");
            break;
        case KindEntry::Table:
            setEntry(command("Table1"), "Table", "");
            break;
        case KindEntry::Output:
            menu("Output1")->clear();
            command("Output1Item")->setText("Output");
            command("Output1Item")->setEnabled(false);
            break;
        case KindEntry::Diagram:
            setEntry(command("Diagram1"), "Diagram", "");
            break;
        case KindEntry::None:
            break;
        }
    }
}

// An empty file name disables the entry and shows only the plain word. Otherwise the entry is
// enabled and the file follows the word, as in "Table DECK.TBL".
void TMVXSHELLFORM::setEntry(QAction* entry, const char* plain, const std::string& file)
{
    if (file.empty()) {
        entry->setText(plain);
        entry->setEnabled(false);
    } else {
        entry->setText(QString(plain) + " " + EscapeAmpersands(file));
        entry->setEnabled(true);
    }
}

void TMVXSHELLFORM::inputFileRenamed(const std::string& From, const std::string& To)
{
    // Only a rename of the current input file changes the Input entry.
    if (From != InputFileName)
        return;
    InputFileName = To;
    setEntry(command("Input1"), "Input", To);
}

void TMVXSHELLFORM::FixFileNameList()
{
    if (!ShowRecentFiles)
        return;
    QMenu* file = menu("File1");
    // The File menu holds the B designed items, then one separator, then the recent entries. The
    // loop deletes everything after that separator, and on the first call the separator is added.
    // In normal mode B is 11, so actions past the 12th are deleted.
    const int B = DesignedItems("File1", state_.QeldarMode);
    while (file->actions().size() > B + 1) {
        delete file->actions().last();
    }
    if (file->actions().size() == B) {
        QAction* sep = new QAction(file);
        sep->setSeparator(true);
        file->addAction(sep);
    }
    const int count = static_cast<int>(RecentFiles.size());
    const QFontMetrics fm(file->font());
    const QScreen* screen = this->screen();
    // The limit is 60 average characters, capped at half the screen's available width. With no
    // screen there is no cap.
    const int width = std::min(fm.averageCharWidth() * kRecentEntryChars,
                               screen ? screen->availableGeometry().width() / 2 : INT_MAX);
    for (int k = 0; k < count; ++k) {
        // Entry 1 shows the last name in RecentFiles. With 3 names, k=0 shows RecentFiles[2] and
        // k=2 shows RecentFiles[0].
        const int index = count - 1 - k;
        // A long name is shortened in its middle, so the menu keeps to a
        // part of the screen and the entry still shows the file's name.
        const QString name = fm.elidedText(mvx::ui::captionToQt(RecentFiles[index]), Qt::ElideMiddle, width);
        QString caption = QString::fromStdString(RecentEntryCaption(k + 1, "")) + name;
        auto* item = new QAction(caption.replace('&', "&&"), file);
        // The action's data holds the name's index in RecentFiles, and OpenFileItem reads it from
        // the action.
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, item] { OpenFileItem(item); });
        file->addAction(item);
    }
}

void TMVXSHELLFORM::rebuildWindowList()
{
    QMenu* windows = menu("Windows1");
    // Only the actions added by this method are removed, so the designed Windows items stay.
    for (QAction* a : windowListActions_) {
        windows->removeAction(a);
        delete a;
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
    if (subs.isEmpty())
        return;
    // The separator is tracked with the entries, so the next rebuild removes it as well.
    windowListActions_.append(windows->addSeparator());
    int n = 0;
    for (QMdiSubWindow* w : subs) {
        ++n;
        QString caption = w->windowTitle();
        caption.replace('&', "&&");
        QAction* a = windows->addAction(QString("&%1 %2").arg(n).arg(caption));
        a->setCheckable(true);
        a->setChecked(w == mdiArea_->activeSubWindow());
        // w is captured when the menu is built. The click activates it only if the area still
        // lists that window.
        connect(a, &QAction::triggered, this, [this, w] {
            if (mdiArea_->subWindowList().contains(w))
                mdiArea_->setActiveSubWindow(w);
        });
        windowListActions_.append(a);
    }
}

bool TMVXSHELLFORM::writeRecentFiles()
{
    // The relative list name below resolves against ProgramDir because of this call.
    mvx::setCurrentDir(state_.ProgramDir);
    // Another shell may have written the list since this one read it: its
    // names stay, after the ones opened here.
    const std::vector<std::string> names =
        FileExist("MVXSHELL.FNL") ? recentSession_.merge(LoadRecentFiles("MVXSHELL.FNL")) : RecentFiles;
    std::string error;
    if (SaveRecentFiles("MVXSHELL.FNL", names, &error))
        return true;
    // The error is shown and false returned. Exit1Click does not look at the result.
    MsgDlg("Could not write " + mvx::displayName(mvx::joinName(state_.ProgramDir, "MVXSHELL.FNL")) + ": " + error,
           mkError, true);
    return false;
}

void TMVXSHELLFORM::Exit1Click()
{
    close();
    // Written whether or not the windows agreed to close.
    if (ShowRecentFiles)
        writeRecentFiles();
}

void TMVXSHELLFORM::closeEvent(QCloseEvent* event)
{
    // The run host reads its run deck while it runs: the shell closes, and
    // the run decks go, once the run under way has ended.
    if (tableRun.run > 0) {
        event->ignore();
        // While a run is under way the close is ignored each time. The question is asked until Yes
        // is given, after which later attempts return without asking.
        if (tableRun.closeAfterRun)
            return;
        const int answer = MsgDlg("MORVEX is running run " + IntStr(static_cast<long long>(tableRun.run)) + " of " +
                                      IntStr(static_cast<long long>(tableRun.runs)) +
                                      " of the table.  Close MVXSHELL when this run has ended?  "
                                      "The runs after it are not started.",
                                  mkWarningYesNo, true);
        tableRun.closeAfterRun = answer == mrYes;
        return;
    }
    // The first child that refuses stops the close. Children asked before it are not asked back.
    for (TMdiChild* c : mdiChildren())
        if (!c->CloseQuery()) {
            event->ignore();
            return;
        }
    // A command waiting for a run ends its wait; the run goes on by itself.
    Closing = true;
    programs_.abandon();
    event->accept();
}

TCompiling* TMVXSHELLFORM::progressBox() const
{
    return Compiling;
}

TSetupDlg* TMVXSHELLFORM::setupDialog() const
{
    return SetupDlg;
}

void TMVXSHELLFORM::setDialogs(TSetupDlg* Setup, QDialog* About, TPrintDlg* Print, TCompiling* Progress)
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
    mdiArea_->tileSubWindows();
}

void TMVXSHELLFORM::Cascade1Click()
{
    // Qt's own cascade shrinks every window to its size hint; the windows
    // keep a working size here, back to front, the active one in front.
    QList<QMdiSubWindow*> windows;
    // StackingOrder lists windows back to front, so raising each in turn leaves the active one on
    // top. Minimized windows are left where they are.
    for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::StackingOrder))
        if (!w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const std::vector<QRect> rects =
        CascadeRects(int(windows.size()), mdiArea_->viewport()->size(), CaptionHeight(windows.front()));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // A maximized window is restored first, so that setGeometry gives it the cascaded rect.
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[std::size_t(i)]);
        windows[i]->raise();
    }
}

void TMVXSHELLFORM::Utilities1Click()
{
    // The caption is set each time the menu opens, from the UseNorvane value read from the INI in
    // FormCreate.
    command("VANTOR1")->setText(state_.UseNorvane ? "Norvane" : "VANTOR");
}

void TMVXSHELLFORM::checkUnitsItems()
{
    // Both checks come from the one shown system, so at most one item is checked.
    const TUnitSystem shown = UnitSystemShown(state_.SetupOptions.UnitSystem);
    command("PrimaryUnitsItem")->setChecked(shown == usPrimary);
    command("SecondaryUnitsItem")->setChecked(shown == usSecondary);
}

void TMVXSHELLFORM::SIUnitsClick()
{
    // The checks follow the unit system in effect after ChangeUnitSystem, not the click itself. If
    // the system does not change, the checks go back to it.
    ChangeUnitSystem(*this, usPrimary);
    checkUnitsItems();
}

void TMVXSHELLFORM::EngUnitsClick()
{
    ChangeUnitSystem(*this, usSecondary);
    checkUnitsItems();
}
