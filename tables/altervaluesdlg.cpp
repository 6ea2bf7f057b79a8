/*
 * A dialog that clears or fills one table column over a range of runs. The constructor lays out
 * the controls, and FormActivate reloads the run range and column names from the table. OK and
 * Apply both go through FillTable, which checks the fields, limits the range to the table's runs,
 * stores it back into the table and applies the change through changeTable. The step label doubles
 * as a menu button that picks how the second value is read, and OK closes only when FillTable
 * reports no rejected field.
 */
#include "tables/altervaluesdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "tables/dialogframe.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "tables/tablewindow.h"

using namespace mvx::tables;

namespace {

// Increment is also the fallback for any value outside the three cases.
const char* StepCaption(TStepKind k)
{
    switch (k) {
    case skLastValue: return "Last Value";
    case skMultiplier: return "Multiplier";
    case skIncrement: break;
    }
    return "Increment";
}

} // namespace

TAlterValuesDlg::TAlterValuesDlg(TTableForm* table, QWidget* parent) : QDialog(parent), table_(table)
{
    DialogFrame(*this, "Alter Table Values", true);
    auto* top = new QGridLayout(this);
    Label1 = new QLabel("First Run", this);
    FirstRunV = new QLineEdit(this);
    Label2 = new QLabel("Last Run", this);
    LastRunV = new QLineEdit(this);
    for (QLineEdit* e : {FirstRunV, LastRunV})
        e->setMaximumWidth(80);
    top->addWidget(Label1, 0, 0);
    top->addWidget(FirstRunV, 0, 1);
    top->addWidget(Label2, 1, 0);
    top->addWidget(LastRunV, 1, 1);
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    ListBox->setMinimumSize(160, 140);
    top->addWidget(ListBox, 0, 2, 4, 1);

    auto* group = new QGroupBox(this);
    auto* gl = new QVBoxLayout(group);
    ClearValues = new QRadioButton("Clear Values", group);
    SetValues = new QRadioButton("Set Values", group);
    gl->addWidget(ClearValues);
    gl->addWidget(SetValues);
    top->addWidget(group, 2, 0, 1, 2);

    FirstValueL = new QLabel("First Value", this);
    FirstValue = new QLineEdit(this);
    LastIncBox = new QLabel(this);
    LastIncBox->setObjectName("LastIncBox");
    LastIncBox->setFrameShape(QFrame::Panel);
    LastIncBox->setFrameShadow(QFrame::Raised);
    // The label takes its mouse presses through eventFilter, which opens the step-kind menu.
    LastIncBox->installEventFilter(this);
    IncorLast = new QLineEdit(this);
    top->addWidget(FirstValueL, 4, 0);
    top->addWidget(FirstValue, 4, 1);
    top->addWidget(LastIncBox, 5, 0);
    top->addWidget(IncorLast, 5, 1);
    // Hidden with "Clear Values", they keep their room: the dialog and its
    // buttons stay where they are.
    for (QWidget* w : valueControls()) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }

    PopupMenu = new QMenu(this);
    for (TStepKind k : {skLastValue, skIncrement, skMultiplier})
        connect(PopupMenu->addAction(StepCaption(k)), &QAction::triggered, this, [this, k] { setStepKind(k); });

    OKBtn = new QPushButton("OK", this);
    Button1 = new QPushButton("Apply", this);
    Cancel = new QPushButton("Cancel", this);
    top->addLayout(ButtonRow({OKBtn, Button1, Cancel}), 6, 0, 1, 3);

    connect(ClearValues, &QRadioButton::clicked, this, &TAlterValuesDlg::ClearValuesClick);
    connect(SetValues, &QRadioButton::clicked, this, &TAlterValuesDlg::SetValuesClick);
    connect(OKBtn, &QPushButton::clicked, this, &TAlterValuesDlg::OKBtnClick);
    connect(Button1, &QPushButton::clicked, this, &TAlterValuesDlg::Button1Click);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Sets the label's caption before the dialog shows; Set Values is the starting choice.
    setStepKind(skIncrement);
    SetValues->setChecked(true);
    FormActivate();
}

void TAlterValuesDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to OK each time the dialog shows.
    OKBtn->setFocus();
}

void TAlterValuesDlg::FormActivate()
{
    ListBox->clear();
    // Without a table, the range shows 1 to 5 and the column list stays empty.
    FirstRunV->setText(QString::number(table_ ? table_->FirstAlterRun : 1));
    LastRunV->setText(QString::number(table_ ? table_->LastAlterRun : 5));
    if (table_)
        for (const TColumnRec& c : table_->Table().Columns)
            ListBox->addItem(mvx::ui::toQt(c.Name));
    if (ListBox->count() > 0)
        ListBox->setCurrentRow(0);
    showValueControls();
}

std::array<QWidget*, 4> TAlterValuesDlg::valueControls() const
{
    return {FirstValueL, FirstValue, IncorLast, LastIncBox};
}

void TAlterValuesDlg::showValueControls()
{
    const bool set = !ClearValues->isChecked();
    for (QWidget* w : valueControls())
        w->setVisible(set);
}

void TAlterValuesDlg::ClearValuesClick()
{
    showValueControls();
}

void TAlterValuesDlg::SetValuesClick()
{
    showValueControls();
}

void TAlterValuesDlg::setStepKind(TStepKind kind)
{
    StepKind = kind;
    LastIncBox->setText(StepCaption(kind));
}

void TAlterValuesDlg::LastIncBoxMouseDown()
{
    PopupMenu->popup(LastIncBox->mapToGlobal(QPoint(0, 0)));
}

bool TAlterValuesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LastIncBox && event->type() == QEvent::MouseButtonPress) {
        LastIncBoxMouseDown();
        // Returning true consumes the press, so the label does nothing else with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TAlterValuesDlg::rejectField(QLineEdit* edit)
{
    if (edit) {
        edit->setFocus();
        edit->selectAll();
    }
    Beep();
    // Returns true, which FillTable passes on to mean a field was rejected and the dialog must
    // stay open.
    return true;
}

bool TAlterValuesDlg::FillTable()
{
    // With no table this counts as rejected, so OK does not close, yet nothing beeps.
    if (!table_)
        return true;
    const int runs = table_->Table().Runs();
    const auto first = WholeNumber(mvx::ui::fieldText(FirstRunV));
    if (!first)
        return rejectField(FirstRunV);
    // The first run is limited on its own, passed as both ends, and stored before the last run is
    // read, so a bad last run still keeps the new first run.
    table_->FirstAlterRun = LimitRunRange(*first, *first, runs).First;
    const auto last = WholeNumber(mvx::ui::fieldText(LastRunV));
    if (!last)
        return rejectField(LastRunV);
    table_->LastAlterRun = LimitRunRange(table_->FirstAlterRun, *last, runs).Last;
    const TRunRange range{table_->FirstAlterRun, table_->LastAlterRun};

    const bool set = !ClearValues->isChecked();
    long double v1 = 0, v2 = 0;
    if (set) {
        bool ok = false;
        v1 = ReadReal(mvx::ui::fieldText(FirstValue), ok);
        if (!ok)
            return rejectField(FirstValue);
        v2 = ReadReal(mvx::ui::fieldText(IncorLast), ok);
        if (!ok)
            return rejectField(IncorLast);
    }
    // Rows count from 0 and columns from 1, so row 0 is column 1; no current row gives 0 and is
    // rejected, as is a current item that is not selected.
    const int column = ListBox->currentRow() + 1;
    if (column < 1 || !ListBox->currentItem() || !ListBox->currentItem()->isSelected())
        return rejectField(nullptr);

    const mvx::ui::HourGlassWhile busy;
    const bool done = table_->changeTable([&](TTable& t) {
        if (!set) {
            ClearRange(t, column, range);
            return true;
        }
        // v1 is the first value and v2 the last value, increment or multiplier, as StepKind says.
        return FillRange(t, column, range, v1, v2, StepKind);
    });
    // A change that fails only beeps; the result is still false, so OK closes.
    if (!done)
        Beep();
    return false;
}

void TAlterValuesDlg::OKBtnClick()
{
    // FillTable returns false once the change has run, whether it succeeded or not; a rejected
    // field keeps the dialog open.
    if (!FillTable())
        accept();
}

void TAlterValuesDlg::Button1Click()
{
    // Apply runs the same change but leaves the dialog open either way.
    FillTable();
}
