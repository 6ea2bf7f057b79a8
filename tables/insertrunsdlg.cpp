/*
 * Lets the user insert empty runs into an open table or delete runs from it, at the top, at the
 * bottom or after a given run. The constructor builds the controls and calls FormActivate, which
 * copies the public fields InsertMode, Where, InsertRunsAfterRow and InsertRunsCount into them.
 * The radio buttons write InsertMode and Where back as they are clicked. OKBtnClick checks both
 * entries, then passes a signed count and a position to InsertDeleteRuns through the table form's
 * changeTable.
 */
#include "tables/insertrunsdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "tables/dialogframe.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "tables/tablereshape.h"
#include "tables/tablewindow.h"

using namespace mvx::tables;

TInsertRunsDlg::TInsertRunsDlg(TTableForm* table, QWidget* parent) : QDialog(parent), table_(table)
{
    DialogFrame(*this, "Insert or Delete Table Runs", true);
    auto* top = new QGridLayout(this);
    Label1 = new QLabel("No. of Rows", this);
    RowsEdit = new QLineEdit(this);
    RowsEdit->setMaximumWidth(80);
    top->addWidget(Label1, 0, 0);
    top->addWidget(RowsEdit, 0, 1);

    auto* mode = new QGroupBox(this);
    auto* ml = new QVBoxLayout(mode);
    InsertButton = new QRadioButton("Insert Rows", mode);
    DeleteButton = new QRadioButton("Delete Rows", mode);
    ml->addWidget(InsertButton);
    ml->addWidget(DeleteButton);
    top->addWidget(mode, 1, 0);

    auto* where = new QGroupBox(this);
    auto* wl = new QGridLayout(where);
    Attop = new QRadioButton("At top", where);
    Atbottom = new QRadioButton("At bottom", where);
    AfterRow = new QRadioButton("After row", where);
    AfterRowEdit = new QLineEdit(where);
    AfterRowEdit->setMaximumWidth(60);
    wl->addWidget(Attop, 0, 0);
    wl->addWidget(Atbottom, 1, 0);
    wl->addWidget(AfterRow, 2, 0);
    wl->addWidget(AfterRowEdit, 2, 1);
    top->addWidget(where, 1, 1);

    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    top->addLayout(ButtonRow({OKBtn, CancelBtn}), 2, 0, 1, 2);

    connect(InsertButton, &QRadioButton::clicked, this, [this] { InsertMode = true; });
    connect(DeleteButton, &QRadioButton::clicked, this, [this] { InsertMode = false; });
    connect(Attop, &QRadioButton::clicked, this, [this] { setWhere(0); });
    connect(Atbottom, &QRadioButton::clicked, this, [this] { setWhere(1); });
    connect(AfterRow, &QRadioButton::clicked, this, [this] { setWhere(2); });
    connect(OKBtn, &QPushButton::clicked, this, &TInsertRunsDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Fields changed after construction reach the controls only through another FormActivate call.
    FormActivate();
}

void TInsertRunsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OKBtn->setFocus();
}

void TInsertRunsDlg::FormActivate()
{
    (InsertMode ? InsertButton : DeleteButton)->setChecked(true);
    (Where == 0 ? Attop : Where == 1 ? Atbottom : AfterRow)->setChecked(true);
    AfterRowEdit->setText(QString::number(InsertRunsAfterRow));
    RowsEdit->setText(QString::number(InsertRunsCount));
    AfterRowEdit->setEnabled(Where == 2);
}

void TInsertRunsDlg::setWhere(int where)
{
    Where = where;
    AfterRowEdit->setEnabled(where == 2);
}

// Focuses and selects the rejected entry so it can be retyped at once; callers return its void
// result directly.
void TInsertRunsDlg::refuse(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
}

void TInsertRunsDlg::OKBtnClick()
{
    // The form is held through a QPointer, so a table closed while the dialog is open leaves
    // nothing to change.
    if (!table_)
        return;
    const int old = table_->Table().Runs();
    const auto rows = WholeNumber(mvx::ui::fromQt(RowsEdit->text()));
    if (!rows)
        return refuse(RowsEdit);
    // A negative count turns the mode round.
    const long long n = InsertMode ? *rows : -static_cast<long long>(*rows);
    // Example: with 10 runs, deleting 10 or more gives an n at or below -10, so no run would
    // remain.
    if (n <= -old) {
        // Every run goes: the table itself closes, after its save question.
        accept();
        // A form inside an MDI area is closed through its subwindow; otherwise the form itself
        // closes.
        if (QWidget* w = table_->subWindow() ? static_cast<QWidget*>(table_->subWindow()) : table_.data())
            w->close();
        return;
    }
    // At top inserts or deletes at position 0 and at bottom at the old run count; After row takes
    // its own entry.
    int p = Where == 0 ? 0 : old;
    if (Where == 2) {
        const auto after = WholeNumber(mvx::ui::fromQt(AfterRowEdit->text()));
        if (!after)
            return refuse(AfterRowEdit);
        p = *after;
    }
    // Only After row can put the position out of range, so the error sends focus to its entry.
    if (p < 0 || p > old) {
        MsgDlg("The run after which to insert or delete must lie between 0 and " + IntStr(old) + ".", mkError,
               true);
        return refuse(AfterRowEdit);
    }
    // Only an insert can pass this limit; for a delete n is negative, so the count only shrinks.
    if (old + n > MaxRuns) {
        MsgDlg("A table has at most " + IntStr(MaxRuns) + " runs.", mkError, true);
        return refuse(RowsEdit);
    }
    {
        // The busy cursor lasts only for the change and ends before the dialog is accepted.
        const mvx::ui::HourGlassWhile busy;
        // LastAlterRun, the new run count, is recorded only when changeTable reports Done; any
        // other result still closes the dialog.
        if (table_->changeTable([&](TTable& t) { return InsertDeleteRuns(t, static_cast<int>(n), p); }) ==
            TRunsChange::Done)
            table_->LastAlterRun = static_cast<int>(old + n);
    }
    accept();
}
