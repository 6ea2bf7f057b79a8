/*
 * Setup dialog that edits the shell's settings and the run-option file. Five pages sit in a
 * stacked widget, and a tab bar below switches between them; the tabs are named from the pages'
 * object names. Each programmatic show runs FormActivate, which loads the host state and
 * CNFGMV.MVX into the controls. If the run-option file is missing, noRunOptions_ is set and the
 * dialog closes without applying anything. Otherwise OK, Cancel and Escape check fieldsFit, then
 * OKBtnClick copies the controls into the host state and rewrites CNFGMV.MVX; Store also writes
 * MVXSHELL.DFT.
 */
#include "shell/setupdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/controlstate.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/linkglyphs.h"
#include "shell/settingsfile.h"
#include "shell/settingsload.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/unitsystem.h"


using mvx::ui::fromQt;
using mvx::ui::named;

namespace {

QLineEdit* NewEdit(const char* name)
{
    auto* e = named(new QLineEdit, name);
    e->setMinimumWidth(260);
    return e;
}

// Folder names and commands are the file system's bytes and the command's
// own, as typed.
std::string EditText(const QLineEdit* e)
{
    return mvx::ui::nameFromQt(e->text());
}

TSettings CurrentSettings(const TShellState& State)
{
    // The aggregate order matches TSettings: options, tool commands, paths, bitmaps.
    return {State.SetupOptions, State.ToolCommands, State.SetupPaths, State.LinkBitmaps};
}

} // namespace

TSetupDlg::TSetupDlg(TShellHost& Host, QWidget* parent) : QDialog(parent), host_(Host)
{
    setObjectName("SetupDlg");
    setWindowTitle("MVXSHELL Setup");
    // No minimize or maximize.  The close button stays (it acts as Cancel):
    // a frame that names no button at all is given every one under X11.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Pages are added in tab order; FormCreate later names tab i after page i, so the pages must
    // exist first.
    Notebook = named(new QStackedWidget, "Notebook");
    Notebook->addWidget(createConfigPage());
    Notebook->addWidget(createQeldarPage());
    Notebook->addWidget(createCompilePage());
    Notebook->addWidget(createDirectoriesPage());
    Notebook->addWidget(createLinksPage());
    TabSet = named(new QTabBar, "TabSet");
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);

    auto* left = new QVBoxLayout;
    left->addWidget(Notebook, 1);
    left->addWidget(TabSet);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(createButtonPanel());

    OpenPictureDialog1.filter = "Bitmaps (*.bmp)|*.bmp";
    OpenPictureDialog1.defaultExt = ".bmp";

    FormCreate();
    // The signal is connected after FormCreate has added the tabs, so the currentChanged signals
    // from adding tabs do not reach TabSetClick.
    connect(TabSet, &QTabBar::currentChanged, this, &TSetupDlg::TabSetClick);
}


QWidget* TSetupDlg::createConfigPage()
{
    auto* page = named(new QWidget, "Config");
    auto* group = named(new QGroupBox("Configure"), "ConfigureGroup");
    auto* box = new QVBoxLayout(group);
    for (int i = 0; i < kRunOptionCount; ++i) {
        // Box i holds flag i, which is line i + 2 of CNFGMV.MVX.
        runOptionBoxes[i] = named(new QCheckBox(RunOptionInfo[i].Caption), RunOptionInfo[i].Name);
        box->addWidget(runOptionBoxes[i]);
    }
    box->addStretch();
    (new QVBoxLayout(page))->addWidget(group);
    return page;
}

QWidget* TSetupDlg::createQeldarPage()
{
    auto* page = named(new QWidget, "QELDAR");
    QELDARGroup = named(new QGroupBox("QELDAR"), "QELDARGroup");
    UnitBox = named(new QGroupBox("Units"), "UnitBox");
    SIB = named(new QRadioButton("Primary units"), "SIB");
    English = named(new QRadioButton("Secondary units"), "English");
    auto* units = new QVBoxLayout(UnitBox);
    units->addWidget(SIB);
    units->addWidget(English);
    auto* defaults = named(new QGroupBox("Include Defaults"), "IncludeDefaultsGroup");
    Header = named(new QCheckBox("Header"), "Header");
    Simulationcard = named(new QCheckBox("Simulation card"), "Simulationcard");
    auto* include = new QVBoxLayout(defaults);
    include->addWidget(Header);
    include->addWidget(Simulationcard);
    auto* group = new QVBoxLayout(QELDARGroup);
    group->addWidget(UnitBox);
    group->addWidget(defaults);
    group->addStretch();
    (new QVBoxLayout(page))->addWidget(QELDARGroup);
    return page;
}

QWidget* TSetupDlg::createCompilePage()
{
    auto* page = named(new QWidget, "Compile");
    auto* group = named(new QGroupBox("Compiler"), "CompilerGroup");
    auto* grid = new QGridLayout(group);
    Compile = NewEdit("Compile");
    Build = NewEdit("Build");
    DOSCommand = NewEdit("DOSCommand");
    const std::array<std::pair<const char*, QLineEdit*>, 3> rows{
        {{"Compile", Compile}, {"Rebuild", Build}, {"User Command", DOSCommand}}};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(rows[r].first), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->setRowStretch(3, 1);
    (new QVBoxLayout(page))->addWidget(group);
    return page;
}

QWidget* TSetupDlg::createDirectoriesPage()
{
    auto* page = named(new QWidget, "Directories");
    auto* group = named(new QGroupBox("Directories"), "DirectoriesGroup");
    auto* grid = new QGridLayout(group);
    const std::array<const char*, 6> captions{"MORVEX", "VANTOR", "KELDIM", "XOQ", "HALM", "FENWIK"};
    const std::array<const char*, 6> names{"MORVEXX", "VANTORX", "KELDIMX", "XOQX", "HALMX", "FENWIKX"};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(captions[i]);
        // The VANTOR label is kept so FormActivate can show it as Norvane, and fieldsFit reads its
        // current text when it names the field.
        if (i == tdVANTOR) VantorLabel = named(label, "VantorLabel");
        // Index i follows ToolDirIndex, which is the same index FormActivate and OKBtnClick use in
        // SetupPaths.ToolDirs.
        dirEdits[i] = NewEdit(names[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(dirEdits[i], i, 1);
    }
    grid->setRowStretch(6, 1);
    VANTORX = dirEdits[tdVANTOR];
    (new QVBoxLayout(page))->addWidget(group);
    return page;
}

QWidget* TSetupDlg::createLinksPage()
{
    auto* page = named(new QWidget, "Links");
    auto* group = named(new QGroupBox("Link File Application Names"), "LinksGroup");
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("(Include complete path and file name)"), 0, 0, 1, 3);
    // Glyphs are reset before the buttons are built, so each showGlyph below shows the reset glyph
    // until a bitmap is loaded.
    ResetLinkGlyphs();
    // Only links 1 to 4 get a row; OKBtnClick clears link slot 5.
    for (int k = 1; k <= 4; ++k) {
        const std::string edit = "LinkFile" + std::to_string(k) + "E";
        const std::string button = "SpeedButton" + std::to_string(k);
        linkEdits[k - 1] = NewEdit(edit.c_str());
        QToolButton* b = named(new QToolButton, button.c_str());
        // The Tag holds the link number that SpeedButton1Click reads back to choose which
        // LinkBitmaps slot to set.
        b->setProperty("Tag", k);
        speedButtons[k - 1] = b;
        showGlyph(k);
        connect(b, &QToolButton::clicked, this, [this, b] { SpeedButton1Click(b); });
        grid->addWidget(new QLabel(QString::number(k) + "."), k, 0);
        grid->addWidget(linkEdits[k - 1], k, 1);
        grid->addWidget(b, k, 2);
    }
    grid->setRowStretch(5, 1);
    (new QVBoxLayout(page))->addWidget(group);
    return page;
}

QWidget* TSetupDlg::createButtonPanel()
{
    auto* panel = named(new QWidget, "ButtonPanel");
    auto* box = new QVBoxLayout(panel);
    OKBtn = named(new QPushButton("OK"), "OKBtn");
    CancelBtn = named(new QPushButton("Cancel"), "CancelBtn");
    Store = named(new QPushButton("Store"), "Store");
    OKBtn->setDefault(true);
    Version = named(new QGroupBox("Version"), "Version");
    B16 = named(new QRadioButton("16 bit"), "B16");
    B32 = named(new QRadioButton("32 bit"), "B32");
    // B16 starts checked so the exclusive pair has a checked button before FormActivate sets it
    // from Use32Bit. The group is hidden, but its state is still saved.
    B16->setChecked(true);
    auto* version = new QVBoxLayout(Version);
    version->addWidget(B16);
    version->addWidget(B32);
    Version->hide();
    box->addWidget(OKBtn);
    box->addWidget(CancelBtn);
    box->addWidget(Store);
    box->addStretch();
    box->addWidget(Version);

    // OK and Cancel both apply the settings and close with the result OK.
    auto close = [this] {
        // Without a run-option file nothing was loaded into the controls, so the dialog closes
        // without applying them.
        if (noRunOptions_) {
            QDialog::reject();
            return;
        }
        // An oversized field keeps the dialog open; fieldsFit has already shown the message and
        // moved focus to the field.
        if (!fieldsFit())
            return;
        OKBtnClick();
        accept();
    };
    connect(OKBtn, &QPushButton::clicked, this, close);
    connect(CancelBtn, &QPushButton::clicked, this, close);
    connect(Store, &QPushButton::clicked, this, [this] {
        if (noRunOptions_) {
            QDialog::reject();
            return;
        }
        // Store also checks the fields, because its StoreClick runs OKBtnClick and writes the
        // settings file.
        if (fieldsFit())
            StoreClick();
    });
    return panel;
}

bool TSetupDlg::ReadDFT(TShellState& State)
{
    TSettings s;
    // The host state is changed only when the file was read, so a missing file leaves it as it
    // was.
    if (!::ReadDFT(State.ProgramDir, s))
        return false;
    State.SetupOptions = s.SetupOptions;
    State.ToolCommands = s.ToolCommands;
    State.SetupPaths = s.SetupPaths;
    State.LinkBitmaps = s.LinkBitmaps;
    return true;
}

void TSetupDlg::FormCreate()
{
    for (int i = 0; i < Notebook->count(); ++i)
        TabSet->addTab(Notebook->widget(i)->objectName());
}

void TSetupDlg::TabSetClick(int index)
{
    Notebook->setCurrentIndex(index);
}

void TSetupDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A non-spontaneous show is one requested by the program, such as opening the dialog. A
    // window-system show, such as restoring it, does not reload the controls and lose unsaved
    // edits.
    if (!event->spontaneous()) FormActivate();
}

void TSetupDlg::FormActivate()
{
    // The flag is cleared on each load, so a dialog closed earlier for a missing file works
    // normally once the file exists.
    noRunOptions_ = false;
    const TSetupOptions& o = host_.state().SetupOptions;
    SIB->setChecked(UnitSystemShown(o.UnitSystem) == usPrimary);
    English->setChecked(UnitSystemShown(o.UnitSystem) == usSecondary);
    // Both radios are set: an exclusive pair cannot have its checked one
    // simply unchecked.
    B32->setChecked(o.Use32Bit != 0);
    B16->setChecked(o.Use32Bit == 0);
    // Only the value 1 checks the box; any other stored value shows unchecked and is saved back as
    // 0.
    Header->setChecked(o.IncludeHeader == 1);
    Simulationcard->setChecked(o.IncludeSimCard == 1);

    using mvx::ui::nameToQt;
    Compile->setText(nameToQt(host_.state().ToolCommands[0]));
    Build->setText(nameToQt(host_.state().ToolCommands[1]));
    DOSCommand->setText(nameToQt(host_.state().ToolCommands[2]));
    for (int i = 0; i < 6; ++i)
        dirEdits[i]->setText(nameToQt(host_.state().SetupPaths.ToolDirs[i]));
    for (int k = 1; k <= 4; ++k)
        linkEdits[k - 1]->setText(nameToQt(host_.state().SetupPaths.LinkApps[k]));
    // A slot with no bitmap name leaves its button's current glyph unchanged.
    for (int k = 1; k <= 4; ++k)
        if (!host_.state().LinkBitmaps[k].empty())
            loadGlyph(k, host_.state().LinkBitmaps[k]);

    // The controls above are already filled when this check fails; closeWithoutRunOptions then
    // closes without applying them.
    if (!FileExist(RunOptionsFileName(host_.state().ProgramDir))) {
        const std::optional<std::string> why = mvx::unreadableFileMessage(RunOptionsFileName(host_.state().ProgramDir));
        MsgDlg(why ? *why : "Please put the CNFGMV.MVX file in the MVXSHELL directory", mkInformation, true);
        closeWithoutRunOptions();
        return;
    }
    VantorLabel->setText(host_.state().UseNorvane ? "Norvane" : "VANTOR");
    // A file that exists but cannot be read gives all boxes unchecked.
    const TRunFlags flags = ReadRunOptions(host_.state().ProgramDir).value_or(TRunFlags{});
    for (int i = 0; i < kRunOptionCount; ++i) runOptionBoxes[i]->setChecked(flags[i]);
}

void TSetupDlg::closeWithoutRunOptions()
{
    noRunOptions_ = true;
    // Closing from inside the show would leave a modal loop that started
    // afterwards running with no window: close once it runs.
    QTimer::singleShot(0, this, [this] {
        // The check runs again when the timer fires, so nothing happens if the dialog was already
        // closed or shown again.
        if (noRunOptions_ && isVisible()) QDialog::reject();
    });
}

void TSetupDlg::reject()
{
    // Escape acts as the Cancel button.
    if (noRunOptions_) {
        QDialog::reject();
        return;
    }
    if (!fieldsFit())
        return;
    OKBtnClick();
    accept();
}

void TSetupDlg::ApplyUnitSystem()
{
    // The unit system is applied through ChangeUnitSystem instead of being stored directly in
    // SetupOptions.
    ChangeUnitSystem(host_, SIB->isChecked() ? usPrimary : usSecondary);
}

bool TSetupDlg::fieldsFit()
{
    struct Field {
        QLineEdit* edit;
        std::string what;
        bool link;
    };
    std::vector<Field> fields{{Compile, "The Compile command", false},
                              {Build, "The Rebuild command", false},
                              {DOSCommand, "The User Command", false}};
    const std::array<const char*, 6> dirs{"MORVEX", "VANTOR", "KELDIM", "XOQ", "HALM", "FENWIK"};
    for (int i = 0; i < 6; ++i) {
        const std::string label = i == tdVANTOR ? fromQt(VantorLabel->text()) : dirs[std::size_t(i)];
        fields.push_back({dirEdits[std::size_t(i)], "The " + label + " directory", false});
    }
    for (int k = 1; k <= 4; ++k)
        fields.push_back({linkEdits[std::size_t(k - 1)], "Link file application " + std::to_string(k), true});
    for (const Field& f : fields) {
        std::string text = EditText(f.edit);
        // Link text is measured only up to a bitmap mark, since OKBtnClick stores only that part.
        if (f.link)
            text = text.substr(0, text.find(kBitmapMark));
        // The size is counted in bytes after conversion to the file's encoding, not in characters.
        if (text.size() <= mvx::kShortStrMax)
            continue;
        MsgDlg(f.what + " takes " + std::to_string(text.size()) + " bytes; the settings file holds at most " +
                   std::to_string(mvx::kShortStrMax) + ".",
               mkError, false);
        // The tab holding the first oversized field is selected before focus is set on that field.
        for (int i = 0; i < Notebook->count(); ++i)
            if (Notebook->widget(i)->isAncestorOf(f.edit))
                TabSet->setCurrentIndex(i);
        f.edit->setFocus();
        return false;
    }
    return true;
}

void TSetupDlg::OKBtnClick()
{
    // The result is set to Accepted before anything else, so a dialog closed by either button
    // reports OK.
    setResult(QDialog::Accepted);
    ApplyUnitSystem();
    TSetupOptions& o = host_.state().SetupOptions;
    o.Use32Bit = B16->isChecked() ? 0 : 1;
    o.IncludeHeader = Header->isChecked() ? 1 : 0;
    o.IncludeSimCard = Simulationcard->isChecked() ? 1 : 0;

    TSetupPaths& paths = host_.state().SetupPaths;
    for (int i = 0; i < 6; ++i) paths.ToolDirs[i] = EditText(dirEdits[i]);
    paths.ToolDirs[6].clear();
    for (int k = 1; k <= 4; ++k) {
        const std::string app = EditText(linkEdits[k - 1]);
        // The stored path is cut at a bitmap mark; a mark left in it would make DecodeDFT split
        // the entry in the wrong place.
        paths.LinkApps[k] = app.substr(0, app.find(kBitmapMark));
    }
    // Unused slots are cleared so that stale values are not written to the settings file.
    paths.LinkApps[5].clear();

    TToolCommands& commands = host_.state().ToolCommands;
    commands[0] = EditText(Compile);
    commands[1] = EditText(Build);
    commands[2] = EditText(DOSCommand);
    for (std::size_t i = 3; i < commands.size(); ++i) commands[i].clear();

    TRunFlags flags{};
    for (int i = 0; i < kRunOptionCount; ++i) flags[i] = runOptionBoxes[i]->isChecked();
    std::string reason, failed;
    // A failed rewrite is reported, but the dialog still closes with the other settings applied.
    if (!RewriteRunOptionsFile(host_.state().ProgramDir, flags, &reason, &failed))
        MsgDlg("Could not write " + mvx::displayName(failed) + ": " + reason, mkError, false);
}

void TSetupDlg::StoreClick()
{
    OKBtnClick();
    // The count is set to the five slots that EncodeDFT always writes.
    host_.state().SetupPaths.LinkCount = kDftLinkSlots;
    // WriteDFT reports its own failure, and the dialog closes either way.
    WriteDFT(host_.state().ProgramDir, CurrentSettings(host_.state()));
    accept();
}

void TSetupDlg::SpeedButton1Click(QToolButton* Sender)
{
    const int k = Sender->property("Tag").toInt();
    if (k < 1 || k > 4) return;
    OpenPictureDialog1.title = "Select a bitmap for the button (16 x 16 or 32 x 16 pixels)";
    const auto chosen = mvx::ui::openFileDialog(OpenPictureDialog1, this);
    if (!chosen) return;
    // The chosen name is stored even when the glyph cannot be loaded from it.
    host_.state().LinkBitmaps[k] = *chosen;
    loadGlyph(k, *chosen);
}

void TSetupDlg::loadGlyph(int k, const std::string& fileName)
{
    // A failed load leaves the button's previous icon in place.
    if (LoadLinkGlyph(k, fileName)) showGlyph(k);
}

void TSetupDlg::showGlyph(int k)
{
    // Link k uses button k - 1; callers pass only 1 to 4.
    QToolButton* b = speedButtons[k - 1];
    b->setIcon(LinkGlyph(k).icon);
    b->setIconSize(LinkGlyph(k).Size);
}

int TSetupDlg::NumGlyphs(int k) const
{
    // Numbers outside the four buttons count as having no glyphs.
    if (k < 1 || k > 4) return 0;
    return LinkGlyph(k).NumGlyphs;
}
