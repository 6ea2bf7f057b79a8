/*
 * A dialog that builds a model from a deck and lets the user pick, unit by unit, which parameters
 * and inputs become fields of a QELDAR form, then writes that form. MakeDeck reads the deck and
 * fills the unit list. Choosing another unit first stores the shown lists' selections into the
 * model for the unit left, and only then refills both lists. All and None act on whichever
 * parameter or input list last had focus. OK stores the current selections, asks for a file name,
 * and generates the form's constants and lines on a copy of the model.
 */
#include "inputforms/makeqeldardlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include "inputforms/formgen.h"
#include "platform/core/filenames.h"
#include "platform/ui/controlstate.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/shellstate.h"

using namespace mvx::forms;
using mvx::ui::named;
using mvx::ui::toQt;

namespace {

// A list without type-ahead: its rows begin with a blank or "*", so a
// typed blank would move to (and toggle) another row than the focused one.
class TRowList : public QListWidget {
public:
    using QListWidget::QListWidget;
    void keyboardSearch(const QString&) override {}
};

QListWidget* NewList(QWidget* parent, const char* name, QRect at, bool multi)
{
    // Only the multi-selection lists drop type-ahead; the unit list keeps it.
    QListWidget* box = named(multi ? new TRowList(parent) : new QListWidget(parent), name);
    box->setGeometry(at);
    // Multiple selection by clicks, without extended (shift) selection.
    box->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    box->setUniformItemSizes(true);
    // Long rows are cut with an ellipsis; the list never scrolls sideways.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTextElideMode(Qt::ElideRight);
    return box;
}

QLabel* NewLabel(QWidget* parent, const char* text, QPoint at, QWidget* buddy)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->move(at);
    // adjustSize sizes the label to its text; the buddy lets its & mnemonic move focus to the
    // list.
    l->adjustSize();
    l->setBuddy(buddy);
    return l;
}

} // namespace

TMakeQELDARDlg::TMakeQELDARDlg(const TShellState& State, QWidget* parent) : QDialog(parent), state_(State)
{
    setObjectName("MakeQELDARDlg");
    setWindowTitle("Make QELDAR File");
    // No minimize or maximize; the close button acts as Cancel (a frame
    // that names no button at all is given every one under X11).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    f.setBold(true);
    setFont(f);
    // Window text is forced to black, whatever the style's palette gives.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setFixedSize(577, 273);

    OKBtn = named(new QPushButton("OK", this), "OKBtn");
    OKBtn->setGeometry(322, 232, 77, 27);
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton("Cancel", this), "CancelBtn");
    CancelBtn->setGeometry(465, 232, 77, 27);
    CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ParBox = NewList(this, "ParBox", {11, 112, 273, 106}, true);
    InpBox = NewList(this, "InpBox", {296, 112, 273, 106}, true);
    UnitBox = NewList(this, "UnitBox", {11, 24, 273, 67}, false);
    All = named(new QPushButton("&All", this), "All");
    All->setGeometry(37, 232, 77, 27);
    None = named(new QPushButton("&None", this), "None");
    None->setGeometry(180, 232, 77, 27);
    IncludeBox = named(new QGroupBox("Include", this), "IncludeBox");
    IncludeBox->setGeometry(318, 22, 139, 65);
    Header = named(new QCheckBox("Header", IncludeBox), "Header");
    Header->setGeometry(22, 18, 97, 17);
    Simulationcard = named(new QCheckBox("Simulation card", IncludeBox), "Simulationcard");
    Simulationcard->setGeometry(22, 40, 115, 17);
    NewLabel(this, "&Units", {132, 8}, UnitBox);
    NewLabel(this, "&Parameters", {115, 96}, ParBox);
    NewLabel(this, "&Inputs", {408, 96}, InpBox);
    // Strong focus lets each control take focus by both tab and click, so clicking a list raises
    // the FocusIn that the event filter records.
    for (QWidget* w : std::initializer_list<QWidget*>{OKBtn, CancelBtn, ParBox, InpBox, UnitBox, All, None,
                                                      Header, Simulationcard})
        w->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, ParBox);
    setTabOrder(ParBox, InpBox);
    setTabOrder(InpBox, UnitBox);
    setTabOrder(UnitBox, All);
    setTabOrder(All, None);
    setTabOrder(None, Header);
    setTabOrder(Header, Simulationcard);

    SaveQLD.defaultExt = "QLD";
    SaveQLD.filter = "QELDAR File|*.QLD";
    SaveQLD.overwritePrompt = true;

    // FocusIn reaches the list itself, but mouse presses go to the viewport of a scroll area, so
    // the input list's viewport needs its own filter.
    for (QListWidget* box : {UnitBox, ParBox, InpBox})
        box->installEventFilter(this);
    InpBox->viewport()->installEventFilter(this);
    connect(UnitBox, &QListWidget::currentRowChanged, this, &TMakeQELDARDlg::UnitBoxClick);
    connect(All, &QPushButton::clicked, this, &TMakeQELDARDlg::AllClick);
    connect(None, &QPushButton::clicked, this, &TMakeQELDARDlg::NoneClick);
    connect(OKBtn, &QPushButton::clicked, this, &TMakeQELDARDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TMakeQELDARDlg::morvexDir() const
{
    return MorvexDirectory(state_);
}

// For a deck folder/RUN.DCK this proposes folder/RUN.QLD.
std::string TMakeQELDARDlg::proposedName() const
{
    // The base name is cut in the file's own name, never in its folder.
    return mvx::baseName(DeckFileName) + ".QLD";
}

bool TMakeQELDARDlg::MakeDeck(const std::string& FileName)
{
    model = TBuilderModel{};
    // Model help is looked up in the INFO folder under the program directory; the model is reset
    // first so nothing is left over from an earlier deck.
    model.InfoDir = mvx::joinName(morvexDir(), "INFO");
    // An unreadable deck shows one error and leaves the unit list unfilled; after a read, each
    // message of the build is shown in turn with its own beep setting.
    if (!mvx::forms::MakeDeck(FileName, model)) {
        MsgDlg("The file " + mvx::displayName(FileName) + " could not be read.", mkError, true);
        return false;
    }
    for (const TBuildMessage& m : model.Messages)
        MsgDlg(m.Text, mkError, m.Beep);
    FillUnitBox();
    return true;
}

void TMakeQELDARDlg::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TMakeQELDARDlg::FormActivate()
{
    // A setup value above 0 ticks the box; the boxes are reset from the shell's options on every
    // show.
    Header->setChecked(state_.SetupOptions.IncludeHeader > 0);
    Simulationcard->setChecked(state_.SetupOptions.IncludeSimCard > 0);
}

void TMakeQELDARDlg::FillUnitBox()
{
    // Without the blocker, clear and setCurrentRow would call UnitBoxClick, which would store the
    // empty lists into whichever unit CurrentUnit named.
    const QSignalBlocker block(UnitBox);
    UnitBox->clear();
    for (TUnitItem& u : model.UnitList) {
        UnitBox->addItem(toQt(u.Title));
        // Nothing is chosen at first.
        for (TDescItem& d : u.ParamDescs)
            d.Selected = false;
        for (TDescItem& d : u.InputDescs)
            d.Selected = false;
    }
    // With signals blocked, CurrentUnit and the lists are set here directly rather than through
    // UnitBoxClick.
    CurrentUnit = 0;
    if (!model.UnitList.empty())
        UnitBox->setCurrentRow(0);
    FillParamInputBox();
}

TUnitItem* TMakeQELDARDlg::Shown()
{
    // Null when no unit is current, for instance when the deck gave no units.
    if (CurrentUnit < 0 || static_cast<std::size_t>(CurrentUnit) >= model.UnitList.size())
        return nullptr;
    return &model.UnitList[static_cast<std::size_t>(CurrentUnit)];
}

void TMakeQELDARDlg::fillBox(QListWidget* box, const std::vector<TDescItem>& descs,
                             const std::vector<TWordItem>& values)
{
    for (std::size_t i = 0; i < descs.size(); ++i) {
        // A description without a matching value entry is treated as fixed. Fixed rows are
        // prefixed with "*" and shown unselected, whatever their Selected mark holds.
        const bool editable = i < values.size() && values[i].editable;
        auto* item = new QListWidgetItem(toQt((editable ? std::string(SpaceStr) : "*") + descs[i].Desc), box);
        item->setSelected(editable && descs[i].Selected);
    }
}

void TMakeQELDARDlg::FillParamInputBox()
{
    ParBox->clear();
    InpBox->clear();
    // The lists follow the row the unit list shows, which may already differ from CurrentUnit
    // during a unit change.
    const int row = UnitBox->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= model.UnitList.size())
        return;
    const TUnitItem& u = model.UnitList[static_cast<std::size_t>(row)];
    fillBox(ParBox, u.ParamDescs, u.ParamValues);
    fillBox(InpBox, u.InputDescs, u.InputConnections);
}

void TMakeQELDARDlg::storeBox(QListWidget* box, std::vector<TDescItem>& descs, const std::vector<TWordItem>& values)
{
    // Only editable rows write back, so a fixed row never becomes chosen; the loop stops at the
    // shorter of the list and the descriptions.
    for (int i = 0; i < box->count() && static_cast<std::size_t>(i) < descs.size(); ++i)
        if (static_cast<std::size_t>(i) < values.size() && values[static_cast<std::size_t>(i)].editable)
            descs[static_cast<std::size_t>(i)].Selected = box->item(i)->isSelected();
}

void TMakeQELDARDlg::SetParamInputBox()
{
    if (TUnitItem* u = Shown()) {
        storeBox(ParBox, u->ParamDescs, u->ParamValues);
        storeBox(InpBox, u->InputDescs, u->InputConnections);
    }
}

// The order matters: SetParamInputBox still sees the old CurrentUnit and stores the lists into
// that unit, FillParamInputBox then shows the new row, and only after that does CurrentUnit move
// on.
void TMakeQELDARDlg::UnitBoxClick(int row)
{
    SetParamInputBox();
    FillParamInputBox();
    CurrentUnit = row;
}

bool TMakeQELDARDlg::rowEditable(QListWidget* box, int row)
{
    const TUnitItem* u = Shown();
    if (!u || row < 0)
        return false;
    // The input list is judged by the unit's input connections; any other list by its parameter
    // values.
    const auto& values = box == InpBox ? u->InputConnections : u->ParamValues;
    return static_cast<std::size_t>(row) < values.size() && values[static_cast<std::size_t>(row)].editable;
}

void TMakeQELDARDlg::selectEditable(QListWidget* box, bool on)
{
    // None clears every row; All selects editable rows only and leaves the others as they are.
    for (int i = 0; i < box->count(); ++i)
        if (!on)
            box->item(i)->setSelected(false);
        else if (rowEditable(box, i))
            box->item(i)->setSelected(true);
}

void TMakeQELDARDlg::AllClick()
{
    // When the unit list or nothing was entered last, the parameter list is the one acted on.
    selectEditable(LastEntered == InpBox ? InpBox : ParBox, true);
}

void TMakeQELDARDlg::NoneClick()
{
    selectEditable(LastEntered == InpBox ? InpBox : ParBox, false);
}

bool TMakeQELDARDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (QListWidget* box : {UnitBox, ParBox, InpBox})
            if (watched == box)
                LastEntered = box;
    if (watched == InpBox->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A fixed input cannot be chosen.
        const auto* me = static_cast<QMouseEvent*>(event);
        // A press on a fixed input row is swallowed, so the list never toggles it; the row is
        // deselected and the user hears a beep.
        const int row = InpBox->row(InpBox->itemAt(me->position().toPoint()));
        if (row >= 0 && !rowEditable(InpBox, row)) {
            InpBox->setFocus();
            InpBox->item(row)->setSelected(false);
            Beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMakeQELDARDlg::OKBtnClick()
{
    // A deck without a unit to describe still gives its form: header,
    // card and the deck's lines.
    SetParamInputBox();
    // The proposal is derived from the deck's name each time OK is pressed.
    SaveQLD.fileName = proposedName();
    if (const auto chosen = mvx::ui::saveFileDialog(SaveQLD, this)) {
        // The constants are made on a copy, so a file that cannot be
        // written leaves the dialog as it was for another name.
        TBuilderModel m = model;
        // MakeAllConstants works on the copy m, so the model keeps its state if the write fails.
        MakeAllConstants(m);
        TFormOptions options;
        options.simulationCard = Simulationcard->isChecked();
        if (Header->isChecked()) {
            std::string message;
            // The header text comes from Header.txt in the program directory. If it cannot be
            // read, its error is shown without a beep and the form is written without a header.
            options.Header = ReadHeaderFile(mvx::joinName(morvexDir(), "Header.txt"), message);
            if (!options.Header)
                MsgDlg(message, mkError, false);
        }
        std::string message;
        // The file is written whole or not at all: a line the encoding
        // cannot carry is refused.
        if (!WriteFormFile(*chosen, GenerateFormLines(m, options), message, DeckFileName)) {
            MsgDlg(message, mkError, true);
            return;
        }
    }
    model.UnitList.clear();
    model.ConstList.clear();
    accept();
}
