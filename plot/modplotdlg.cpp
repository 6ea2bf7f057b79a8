/*
 * Builds and runs the modify plot dialog for one plot window. showFor runs it modally on the
 * stack, and the show event calls FormActivate, which copies the plot's record into the controls
 * and selects its last line. Choosing another line in the list refreshes the line controls through
 * SetPlotLineInfo. OK gathers every control into a choice, lets ApplyModify write it into the
 * record, and then either closes the dialog or points the user at the refused field. Delete
 * removes the chosen line or, for the plot's only line, flags the window for release after the
 * dialog returns.
 */
#include "plot/modplotdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "platform/ui/dialogs.h"
#include "plot/plotwindow.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"

using namespace mvx::plot;

namespace {

// Lays out one axis box: the title field across four columns, the shared axis fields from row 1
// and the gridlines box at row 5. The title field and gridlines box go back to the caller through
// the reference parameters.
QGroupBox* AxisGroup(QWidget* parent, const char* title, QLineEdit*& titleEdit, TAxisNames names, QCheckBox*& grid)
{
    auto* box = new QGroupBox(title, parent);
    auto* g = new QGridLayout(box);
    titleEdit = new QLineEdit(box);
    titleEdit->setMaxLength(30);
    g->addWidget(titleEdit, 0, 0, 1, 4);
    names = AddAxisFields(*g, 1, {"E", "F"});
    grid = new QCheckBox("Gridlines", box);
    g->addWidget(grid, 5, 0, 1, 4);
    return box;
}

// Reads one axis' controls into a ModifyAxis without checking them: the texts stay as typed, and
// style and digits are list indices, -1 when a list has no choice. Log comes from the log button
// alone, since the linear button is its other half.
ModifyAxis AxisChoice(const QLineEdit* title, const QComboBox* style, const QComboBox* digits,
                      const QLineEdit* min, const QLineEdit* max, const QRadioButton* log, const QLineEdit* ticks,
                      const QCheckBox* grid)
{
    ModifyAxis a;
    a.Title = mvx::ui::fieldText(title);
    a.Min = mvx::ui::fieldText(min);
    a.Max = mvx::ui::fieldText(max);
    a.Ticks = mvx::ui::fieldText(ticks);
    a.Log = log->isChecked();
    a.Grid = grid->isChecked();
    a.Style = style->currentIndex();
    a.Digits = digits->currentIndex();
    return a;
}

} // namespace

TModPlot::TModPlot(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Modify Plot");
    // No close box or system menu: OK, Cancel or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* top = new QGridLayout(this);
    top->addWidget(AxisGroup(this, "X-Axis", XAxisLabel, {XStyle, XDigits, MinXV, MaxXV, TicksVX, LinearX, LogX}, XGridlines),
                   0, 0);
    top->addWidget(AxisGroup(this, "Y-Axis", YAxisLabel, {YStyle, YDigits, MinYV, MaxYV, TicksVY, LinearY, LogY}, YGridLines),
                   0, 1);
    auto* right = new QGridLayout;
    top->addLayout(right, 0, 2, 2, 1);
    right->addWidget(new QLabel("Plot", this), 0, 0);
    PlotLineBox = new QComboBox(this);
    PlotLineBox->setMinimumContentsLength(14);
    right->addWidget(PlotLineBox, 1, 0, 1, 3);
    Delete = new QPushButton("Delete", this);
    right->addWidget(Delete, 2, 0, 1, 3);
    previews = std::make_unique<TLinePreviews>(this);
    previews->addTo(*right, 3, 0);
    SmoothingBox = new QCheckBox("Smoothing", this);
    LegendBox = new QCheckBox("Legend", this);
    right->addWidget(SmoothingBox, 6, 0, 1, 3);
    right->addWidget(LegendBox, 7, 0, 1, 3);
    FromRowL = new QLabel("From Row", this);
    ToRowL = new QLabel("To Row", this);
    FromRowV = new QLineEdit(this);
    ToRowV = new QLineEdit(this);
    right->addWidget(FromRowL, 8, 0);
    right->addWidget(FromRowV, 8, 1, 1, 2);
    right->addWidget(ToRowL, 9, 0);
    right->addWidget(ToRowV, 9, 1, 1, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{FromRowL, ToRowL, FromRowV, ToRowV})
        w->hide();
    // The stretch below the last row keeps the right column's controls at the top when the dialog
    // grows.
    right->setRowStretch(10, 1);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    // Enter in any field presses OK.
    OKBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    top->addLayout(buttons, 1, 0, 1, 2);

    // Each control is known by its field's name; tests find it by that.
    NameControls({{PlotLineBox, "PlotLineBox"}, {Delete, "Delete"}, {XAxisLabel, "XAxisLabel"},
                  {YAxisLabel, "YAxisLabel"}, {XStyle, "XStyle"}, {XDigits, "XDigits"}, {YStyle, "YStyle"},
                  {YDigits, "YDigits"}, {MinXV, "MinXV"}, {MaxXV, "MaxXV"}, {TicksVX, "TicksVX"},
                  {MinYV, "MinYV"}, {MaxYV, "MaxYV"}, {TicksVY, "TicksVY"}, {LinearX, "LinearX"},
                  {LogX, "LogX"}, {LinearY, "LinearY"}, {LogY, "LogY"}, {XGridlines, "XGridlines"},
                  {YGridLines, "YGridLines"}, {SmoothingBox, "SmoothingBox"}, {LegendBox, "LegendBox"},
                  {FromRowV, "FromRowV"}, {ToRowV, "ToRowV"}, {FromRowL, "FromRowL"}, {ToRowL, "ToRowL"},
                  {OKBtn, "OKBtn"}, {CancelBtn, "CancelBtn"}});
    // activated fires only on a user's choice, not on the setCurrentIndex in FormActivate, so
    // filling the list does not run PlotLineBoxClick.
    connect(PlotLineBox, &QComboBox::activated, this, &TModPlot::PlotLineBoxClick);
    connect(Delete, &QPushButton::clicked, this, &TModPlot::DeleteClick);
    connect(OKBtn, &QPushButton::clicked, this, &TModPlot::OKBtnClick);
    // Cancel rejects without touching the plot's record.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TModPlot::showFor(TPlotForm* plot, QWidget* owner)
{
    if (!plot)
        return;
    // The dialog lives on the stack for the modal run. TargetPlot is a guarded pointer, so a plot
    // window destroyed meanwhile reads null afterwards and is left alone.
    TModPlot dlg(owner);
    dlg.TargetPlot = plot;
    mvx::ui::execModal(dlg);
    if (dlg.releaseTarget && dlg.TargetPlot) {
        // Released on the next message cycle, without a save question.
        if (QMdiSubWindow* sub = dlg.TargetPlot->subWindow())
            sub->deleteLater();
        else
            dlg.TargetPlot->deleteLater();
    }
}

void TModPlot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for reloads the controls. A spontaneous one from the window
    // system, such as a restore, keeps what the user has typed.
    if (!event->spontaneous())
        FormActivate();
}

void TModPlot::FormActivate()
{
    if (!TargetPlot)
        return;
    const TPlotRec& rec = TargetPlot->PlotRec;
    setWindowTitle("Modify " + TargetPlot->windowTitle());
    PlotLineBox->clear();
    for (int k = 0; k < rec.LineCount; ++k) {
        const TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        PlotLineBox->addItem(mvx::ui::toQt(l.YName + " vs. " + l.XName));
    }
    // The last line starts selected: with 3 lines, SelectedLine is 3 and the list index is 2. With
    // none, index -1 leaves the list without a choice, and SetPlotLineInfo leaves the line
    // controls as they are.
    SelectedLine = rec.LineCount;
    PlotLineBox->setCurrentIndex(SelectedLine - 1);
    XAxisLabel->setText(mvx::ui::toQt(rec.XTitle));
    YAxisLabel->setText(mvx::ui::toQt(rec.YTitle));
    (rec.XLog == 0 ? LinearX : LogX)->setChecked(true);
    (rec.YLog == 0 ? LinearY : LogY)->setChecked(true);
    MinXV->setText(mvx::ui::toQt(RealToStr(rec.XFormat, rec.XMin)));
    MaxXV->setText(mvx::ui::toQt(RealToStr(rec.XFormat, rec.XMax)));
    MinYV->setText(mvx::ui::toQt(RealToStr(rec.YFormat, rec.YMin)));
    MaxYV->setText(mvx::ui::toQt(RealToStr(rec.YFormat, rec.YMax)));
    // An entry the lists do not have leaves them without a choice, which
    // keeps the stored value.
    XStyle->setCurrentIndex(rec.XFormat.Kind <= 1 ? rec.XFormat.Kind : -1);
    XDigits->setCurrentIndex(rec.XFormat.Digits >= 0 && rec.XFormat.Digits <= 9 ? rec.XFormat.Digits : -1);
    YStyle->setCurrentIndex(rec.YFormat.Kind <= 1 ? rec.YFormat.Kind : -1);
    YDigits->setCurrentIndex(rec.YFormat.Digits >= 0 && rec.YFormat.Digits <= 9 ? rec.YFormat.Digits : -1);
    TicksVX->setText(QString::number(rec.XTickCount));
    TicksVY->setText(QString::number(rec.YTickCount));
    XGridlines->setChecked(rec.XGridLines != 0);
    YGridLines->setChecked(rec.YGridLines != 0);
    LegendBox->setChecked(rec.Legend != 0);
    SetPlotLineInfo();
}

void TModPlot::SetPlotLineInfo()
{
    // SelectedLine is 1-based; when it is out of range, including 0 when nothing is selected, the
    // line controls stay unchanged.
    if (!TargetPlot || SelectedLine < 1 || SelectedLine > TargetPlot->PlotRec.LineCount)
        return;
    const TPlotLine& l = TargetPlot->PlotRec.Lines[static_cast<std::size_t>(SelectedLine - 1)];
    previews->Set(l.LineType, l.Symbol, l.Color);
    SmoothingBox->setChecked(l.Smoothing != 0);
}

void TModPlot::PlotLineBoxClick()
{
    // An empty list gives index -1, which becomes 0 here, and SetPlotLineInfo ignores it.
    SelectedLine = PlotLineBox->currentIndex() + 1;
    SetPlotLineInfo();
}

ModifyChoice TModPlot::choice() const
{
    ModifyChoice c;
    c.X = AxisChoice(XAxisLabel, XStyle, XDigits, MinXV, MaxXV, LogX, TicksVX, XGridlines);
    c.Y = AxisChoice(YAxisLabel, YStyle, YDigits, MinYV, MaxYV, LogY, TicksVY, YGridLines);
    c.Legend = LegendBox->isChecked();
    // Line is the 0-based list index, -1 with no choice, unlike the 1-based SelectedLine. The
    // three tags are whatever the preview controls currently show.
    c.Line = PlotLineBox->currentIndex();
    c.LineType = previews->SpinLine->Tag;
    c.Symbol = previews->SpinSymbol->Tag;
    c.Color = previews->SpinColor->Tag;
    c.Smoothing = SmoothingBox->isChecked();
    return c;
}

void TModPlot::OKBtnClick()
{
    if (!TargetPlot)
        return;
    // The record is passed for ApplyModify to change in place, and on refusal r.field numbers the
    // field for the lookup below.
    const ModifyRefusal r = ApplyModify(TargetPlot->PlotRec, choice());
    if (!r.refused()) {
        TargetPlot->plotChanged(false);
        accept();
        return;
    }
    // r.field values 1 to 6 pick MinXV, MaxXV, MinYV, MaxYV, TicksVX and TicksVY in that order;
    // slot 0 holds no field.
    QLineEdit* const fields[] = {nullptr, MinXV, MaxXV, MinYV, MaxYV, TicksVX, TicksVY};
    QLineEdit* edit = fields[r.field];
    if (r.message.empty()) {
        // The range is checked twice, as the system does: two beeps.
        Beep();
        Beep();
    } else {
        MsgDlg(r.message, mkError, false);
    }
    // Focus returns to the refused field with its whole text selected, so typing replaces it.
    edit->setFocus();
    edit->selectAll();
}

void TModPlot::DeleteClick()
{
    if (!TargetPlot || PlotLineBox->currentIndex() < 0)
        return;
    SelectedLine = PlotLineBox->currentIndex() + 1;
    // The only line is not removed here: releaseTarget makes showFor close the whole window once
    // the modal run returns.
    if (TargetPlot->PlotRec.LineCount <= 1) {
        releaseTarget = true;
    } else {
        DeletePlotLine(TargetPlot->PlotRec, SelectedLine - 1);
        TargetPlot->plotChanged();
    }
    // Both branches close the dialog, so showFor reads releaseTarget right after exec.
    accept();
}
