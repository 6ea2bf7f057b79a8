/*
 * Builds the dialog that picks which constants of a deck become a table's columns, using two
 * drag-and-drop lists, four arrow buttons and a run count. The widgets only display the two
 * TPickList models: src_, the offered constants in alphabetical order, and dst_, the chosen ones
 * in column order. Every move first copies the widgets' selections into the models, runs the move
 * on the models, then rebuilds both widgets and the button states from them. A fill method loads
 * the models before the dialog is shown; after OK the caller reads runCount and chosenNames.
 */
#include "tables/newtabledlg.h"

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"
#include "tables/dialogframe.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "tables/tablereshape.h"

using namespace mvx::tables;
using mvx::forms::TConstItem;

void TPickListBox::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void TPickListBox::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void TPickListBox::dropEvent(QDropEvent* event)
{
    // The move is the dialog's, not the list's own.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The dialog's callback does the move from the current selections, which include the dragged
    // items, and rebuilds both lists.
    if (dropped)
        dropped();
}

namespace {

TPickListBox* PickList(QWidget* parent)
{
    auto* l = new TPickListBox(parent);
    // Extended selection lets several entries move in one click or drag.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setDragEnabled(true);
    l->setAcceptDrops(true);
    l->setDragDropMode(QAbstractItemView::DragDrop);
    l->setMinimumSize(170, 220);
    return l;
}

QPushButton* Arrow(const char* text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFixedWidth(36);
    return b;
}

TPickEntry EntryOf(const TConstItem& c)
{
    // The entry keeps the constant's name, units and description, so the panel can show them
    // without looking the constant up again.
    return {c.Name, c.Units, c.GetDesc()};
}

} // namespace

TNewTableDlg::TNewTableDlg(QWidget* parent) : QDialog(parent)
{
    DialogFrame(*this, "New Parametric Table", false);
    auto* top = new QGridLayout(this);
    RunL = new QLabel("No. of Runs", this);
    Runs = new QLineEdit("10", this);
    Runs->setMaximumWidth(80);
    auto* runs = new QHBoxLayout;
    runs->addWidget(RunL);
    runs->addWidget(Runs);
    runs->addStretch();
    top->addLayout(runs, 0, 0, 1, 3);

    SrcLabel = new QLabel("Parameters in File", this);
    DstLabel = new QLabel("Parameters in Table", this);
    SrcList = PickList(this);
    SrcList->setObjectName("SrcList");
    DstList = PickList(this);
    DstList->setObjectName("DstList");
    top->addWidget(SrcLabel, 1, 0);
    top->addWidget(DstLabel, 1, 2);
    top->addWidget(SrcList, 2, 0);
    top->addWidget(DstList, 2, 2);
    auto* arrows = new QVBoxLayout;
    IncludeBtn = Arrow(">", this);
    IncAllBtn = Arrow(">>", this);
    ExcludeBtn = Arrow("<", this);
    ExAllBtn = Arrow("<<", this);
    arrows->addStretch();
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        arrows->addWidget(b);
    arrows->addStretch();
    top->addLayout(arrows, 2, 1);

    // Units and description of the constant pressed last.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QVBoxLayout(panel);
    Label1 = new QLabel(panel);
    Label2 = new QLabel(panel);
    pl->addWidget(Label1);
    pl->addWidget(Label2);
    panel->setMinimumHeight(48);
    top->addWidget(panel, 3, 0, 1, 3);

    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    top->addLayout(ButtonRow({OKBtn, CancelBtn}), 4, 0, 1, 3);

    connect(IncludeBtn, &QPushButton::clicked, this, &TNewTableDlg::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TNewTableDlg::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TNewTableDlg::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TNewTableDlg::ExcAllBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TNewTableDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A drop on the chosen list means ">", on the offered list "<".
    SrcList->dropped = [this] { ExcludeBtnClick(); };
    DstList->dropped = [this] { IncludeBtnClick(); };
    // Pressing an item shows its units and description; each list looks the item up in its own
    // model by row.
    connect(SrcList, &QListWidget::itemPressed, this, [this](QListWidgetItem* i) { showItem(src_, i); });
    connect(DstList, &QListWidget::itemPressed, this, [this](QListWidgetItem* i) { showItem(dst_, i); });
    SetButtons();
}

void TNewTableDlg::fillFromConstants(const std::vector<TConstItem>& constants)
{
    src_.Clear();
    dst_.Clear();
    // src_ is sorted, so the constants appear alphabetically whatever their order here; those
    // without a name are left out.
    for (const TConstItem& c : constants)
        if (!c.Name.empty())
            src_.Add(EntryOf(c));
    showLists();
}

void TNewTableDlg::fillForTable(const TTable& table, const std::vector<TConstItem>& constants)
{
    // The runs stay as they are: shown, not asked.
    Runs->setText(QString::number(table.Runs()));
    // EditMode is not set here; OKBtnClick skips the run count only when the caller has set it.
    Runs->setEnabled(false);
    src_.Clear();
    dst_.Clear();
    // Chosen entries follow the table's column order; a column without a matching constant keeps
    // empty units and description.
    for (const TColumnRec& col : table.Columns) {
        TPickEntry e{col.Name, "", ""};
        for (const TConstItem& c : constants)
            if (c.Name == col.Name) {
                e = EntryOf(c);
                break;
            }
        dst_.Add(e);
    }
    // Names compare exactly, case included, so a constant that differs from a column only in case
    // is offered again.
    for (const TConstItem& c : constants) {
        if (c.Name.empty())
            continue;
        bool chosen = false;
        for (const TColumnRec& col : table.Columns)
            chosen = chosen || col.Name == c.Name;
        if (!chosen)
            src_.Add(EntryOf(c));
    }
    showLists();
}

void TNewTableDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OKBtn->setFocus();
}

void TNewTableDlg::takeSelection()
{
    // After each showLists, row i of a widget is entry i of its model; a missing row counts as
    // unselected.
    for (auto [box, list] : {std::pair{SrcList, &src_}, std::pair{DstList, &dst_}})
        for (int i = 0; i < list->Count(); ++i)
            list->Selected[static_cast<std::size_t>(i)] = box->item(i) && box->item(i)->isSelected();
}

void TNewTableDlg::showLists()
{
    syncing_ = true;
    for (auto [box, list] : {std::pair{SrcList, &src_}, std::pair{DstList, &dst_}}) {
        box->clear();
        for (int i = 0; i < list->Count(); ++i) {
            box->addItem(mvx::ui::toQt(list->Entries[static_cast<std::size_t>(i)].Name));
            // Model selections are written back to the rows, so the selection a move chose shows
            // at once.
            box->item(i)->setSelected(list->Selected[static_cast<std::size_t>(i)]);
        }
    }
    syncing_ = false;
    SetButtons();
}

void TNewTableDlg::SetButtons()
{
    const TPickButtons b = PickButtons(src_, dst_);
    IncludeBtn->setEnabled(b.Include);
    IncAllBtn->setEnabled(b.IncludeAll);
    ExcludeBtn->setEnabled(b.Exclude);
    ExAllBtn->setEnabled(b.ExcludeAll);
    OKBtn->setEnabled(b.OK);
}

void TNewTableDlg::showItem(const TPickList& list, QListWidgetItem* item)
{
    // The row is taken from the item's own widget and checked against the model, so a stale item
    // shows nothing.
    const int row = item ? item->listWidget()->row(item) : -1;
    if (row < 0 || row >= list.Count())
        return;
    const TPickEntry& e = list.Entries[static_cast<std::size_t>(row)];
    Label1->setText(mvx::ui::toQt(e.Units));
    Label2->setText(mvx::ui::toQt(e.Desc));
}

void TNewTableDlg::IncludeBtnClick()
{
    // Selections are read first because the moves act on the models' Selected flags, not on the
    // widgets.
    takeSelection();
    Include(src_, dst_);
    showLists();
    // Focus goes back to the list the entries left, where SetItem has already chosen the next
    // selection.
    SrcList->setFocus();
}

void TNewTableDlg::ExcludeBtnClick()
{
    takeSelection();
    Include(dst_, src_);
    showLists();
    DstList->setFocus();
}

void TNewTableDlg::IncAllBtnClick()
{
    takeSelection();
    // After every entry has moved, the source is empty, so nothing there is selected.
    IncludeAll(src_, dst_);
    showLists();
    SrcList->setFocus();
}

void TNewTableDlg::ExcAllBtnClick()
{
    takeSelection();
    IncludeAll(dst_, src_);
    showLists();
    DstList->setFocus();
}

void TNewTableDlg::OKBtnClick()
{
    // Nothing changes until both counts are known to fit a table.
    if (!EditMode) {
        // In edit mode the run count is neither parsed nor changed, and runCount keeps its last
        // value.
        const auto n = ParseRunCount(mvx::ui::fromQt(Runs->text()));
        if (!n) {
            Beep();
            Runs->setFocus();
            Runs->selectAll();
            MsgDlg("The number of runs must be a whole number from 1 to " + IntStr(MaxRuns) + ".", mkError,
                   false);
            return;
        }
        // The count is stored before the column checks, so it is kept even when those checks then
        // refuse OK.
        runCount_ = *n;
    }
    // An empty choice just returns; SetButtons keeps OK disabled in that case anyway.
    if (dst_.Count() == 0)
        return;
    if (dst_.Count() > MaxColumns) {
        MsgDlg("A table has at most " + IntStr(MaxColumns) + " columns.", mkError, true);
        return;
    }
    accept();
}
