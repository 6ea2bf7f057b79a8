/*
 * Runs the plot setup dialog: it lists the plot-data files, reads the chosen one into Store, fills
 * both column lists from it, and proposes axis ranges for the selected columns. FormActivate runs
 * on each show made by the program, saves the shell's FileName, and resets the controls either for
 * a new plot or, in overlay mode, to the target plot's axes, which are then locked. OK checks the
 * axes (new plots only), the rows and the line choice in that order, then makes a new plot window
 * from the template or adds lines to the target. Every close puts FileName back and empties Store.
 */
#include "plot/plotsetupdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <array>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "plot/autoscale.h"
#include "plot/plotlines.h"
#include "plot/plotwindow.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"

using namespace mvx::plot;

namespace {

// The X list takes one column, the Y list several; the axis fields go below the list from grid row
// 1, with style choices "F" at index 0 and "E" at index 1.
QGroupBox* AxisGroup(QWidget* parent, const char* title, QListWidget*& list, TAxisNames names, bool multi)
{
    auto* box = new QGroupBox(title, parent);
    auto* g = new QGridLayout(box);
    list = new QListWidget(box);
    list->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // Room for about six names: the dialog stays a compact box.
    list->setFixedSize(150, 96);
    g->addWidget(list, 0, 0, 1, 4);
    names = AddAxisFields(*g, 1, {"F", "E"});
    names.ticks->setText("5");
    return box;
}

void SetText(QLineEdit* e, const std::string& s)
{
    e->setText(mvx::ui::toQt(s));
}

} // namespace

TPlotSetup::TPlotSetup(TShellHost& Host, TPlotRec& Template, QWidget* parent)
    : QDialog(parent), host_(Host), template_(Template)
{
    setWindowTitle("Plot Setup");
    auto* top = new QHBoxLayout(this);
    top->addWidget(AxisGroup(this, "X-Axis", ListBoxX, {XStyle, XDigits, MinXV, MaxXV, TicksVX, LinearX, LogX}, false));
    top->addWidget(AxisGroup(this, "Y-Axis", ListBoxY, {YStyle, YDigits, MinYV, MaxYV, TicksVY, LinearY, LogY}, true));
    auto* right = new QGridLayout;
    top->addLayout(right);
    PlotFileList = new QComboBox(this);
    PlotFileList->setMinimumContentsLength(12);
    right->addWidget(PlotFileList, 0, 0, 1, 3);
    FromRowV = new QLineEdit("1", this);
    ToRowV = new QLineEdit(this);
    right->addWidget(new QLabel("From Row", this), 1, 0);
    right->addWidget(FromRowV, 1, 1, 1, 2);
    right->addWidget(new QLabel("To Row", this), 2, 0);
    right->addWidget(ToRowV, 2, 1, 1, 2);
    previews = std::make_unique<TLinePreviews>(this);
    previews->addTo(*right, 3, 0);
    SmoothingBox = new QCheckBox("Smoothing", this);
    LegendBox = new QCheckBox("LegendBox", this);
    right->addWidget(SmoothingBox, 6, 0, 1, 3);
    right->addWidget(LegendBox, 7, 0, 1, 3);
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    OKBtn->setDefault(true);
    right->addWidget(OKBtn, 8, 0, 1, 3);
    right->addWidget(CancelBtn, 9, 0, 1, 3);
    // The stretch row below the buttons keeps the controls packed at the top when the dialog
    // grows.
    right->setRowStretch(10, 1);

    // Each control is known by its field's name; tests find it by that.
    NameControls({{PlotFileList, "PlotFileList"}, {ListBoxX, "ListBoxX"}, {ListBoxY, "ListBoxY"},
                  {XStyle, "XStyle"}, {XDigits, "XDigits"}, {YStyle, "YStyle"}, {YDigits, "YDigits"},
                  {MinXV, "MinXV"}, {MaxXV, "MaxXV"}, {TicksVX, "TicksVX"}, {MinYV, "MinYV"}, {MaxYV, "MaxYV"},
                  {TicksVY, "TicksVY"}, {LinearX, "LinearX"}, {LogX, "LogX"}, {LinearY, "LinearY"},
                  {LogY, "LogY"}, {FromRowV, "FromRowV"}, {ToRowV, "ToRowV"}, {SmoothingBox, "SmoothingBox"},
                  {LegendBox, "LegendBox"}, {OKBtn, "OKBtn"}, {CancelBtn, "CancelBtn"}});
    // activated fires only for a user's choice, not for setCurrentIndex, so FormActivate calls
    // PlotFileListChange itself.
    connect(PlotFileList, &QComboBox::activated, this, &TPlotSetup::PlotFileListChange);
    // A choice made with the keys counts as one made with the mouse; a
    // click on the entry already chosen still shows its range again.
    connect(ListBoxX, &QListWidget::itemSelectionChanged, this, &TPlotSetup::ListBoxXClick);
    connect(ListBoxX, &QListWidget::itemClicked, this, &TPlotSetup::ListBoxXClick);
    // The Y list reacts only to selection changes; each one also decides whether OK is enabled.
    connect(ListBoxY, &QListWidget::itemSelectionChanged, this, &TPlotSetup::ListBoxYClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPlotSetup::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPlotSetup::CancelBtnClick);
}

TPlotSetup::~TPlotSetup() = default;

void TPlotSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show made by the program resets the dialog.
    if (!event->spontaneous())
        FormActivate();
}

void TPlotSetup::done(int result)
{
    // Every close, whichever way: the shell's file name comes back.
    releaseStore();
    // Only a close after FormActivate restores the name, so a stale SavedFileName never overwrites
    // one set by the shell in between.
    if (shown_)
        FileName = SavedFileName;
    shown_ = false;
    QDialog::done(result);
}

void TPlotSetup::releaseStore()
{
    // The next show reads the file again, so the columns read need not outlive the dialog's use.
    Store = mvx::plot::PlotColumns{};
}

void TPlotSetup::FormActivate()
{
    // PlotFileListChange overwrites FileName with each file chosen; done puts the saved name back.
    SavedFileName = FileName;
    shown_ = true;
    Files = FillPlotFileList(FileName);
    PlotFileList->clear();
    for (const std::string& name : Files.names)
        PlotFileList->addItem(mvx::ui::nameToQt(name));
    PlotFileList->setCurrentIndex(Files.selected);
    PlotFileListChange();

    const std::array<QWidget*, 14> axisFields = {MinXV,  MaxXV,  MinYV,   MaxYV,   LinearX, LogX,    LinearY,
                                                 LogY,   XStyle, XDigits, YStyle,  YDigits, TicksVX, TicksVY};
    const TPlotForm* target = TargetPlot.data();
    // TargetPlot becomes null when its window closes, so a stale overlay request falls back to a
    // new plot and Overlay is cleared for later calls too.
    if (!Overlay || !target) {
        Overlay = false;
        for (QWidget* w : axisFields)
            w->setEnabled(true);
        previews->Set(1, 0, 0);
        SmoothingBox->setChecked(false);
        TicksVX->setText("5");
        TicksVY->setText("5");
        if (ListBoxX->count() > 0) {
            // Blocked so that choosing row 0 does not trigger MinMax(1) before the explicit calls
            // below.
            const QSignalBlocker quiet(ListBoxX);
            ListBoxX->setCurrentRow(0);
        }
        MinMax(1);
        MinMax(2);
        LinearX->setChecked(true);
        LinearY->setChecked(true);
        // Log axes are the modify dialog's.
        LogX->setEnabled(false);
        LogY->setEnabled(false);
        XStyle->setCurrentIndex(0);
        YStyle->setCurrentIndex(0);
    } else {
        const TPlotRec& rec = target->PlotRec;
        // The X list shows the X column of the target's last line; a column beyond the list clears
        // the selection instead.
        if (rec.LineCount > 0) {
            const int x = rec.Lines[static_cast<std::size_t>(rec.LineCount - 1)].XColumn;
            // The X fields show the target's range only once the list is used.
            const QSignalBlocker quiet(ListBoxX);
            if (x >= 0 && x < ListBoxX->count())
                ListBoxX->setCurrentRow(x);
            else
                ListBoxX->clearSelection();
        }
        (rec.XLog == 1 ? LogX : LinearX)->setChecked(true);
        (rec.YLog == 1 ? LogY : LinearY)->setChecked(true);
        // Kind 1 maps to style index 0 ("F") and any other kind to 1 ("E"), the inverse of what
        // OKBtnClick writes.
        XStyle->setCurrentIndex(rec.XFormat.Kind == 1 ? 0 : 1);
        XDigits->setCurrentIndex(std::clamp<int>(rec.XFormat.Digits, 0, 9));
        YStyle->setCurrentIndex(rec.YFormat.Kind == 1 ? 0 : 1);
        YDigits->setCurrentIndex(std::clamp<int>(rec.YFormat.Digits, 0, 9));
        // In overlay the axes come from the target, so every axis field is locked.
        for (QWidget* w : axisFields)
            w->setEnabled(false);
        // The previews are kept from the last use; before any (or after
        // one that chose neither line nor symbol) they would make lines
        // that draw nothing: such lines get the thin line New Plot gives.
        if (previews->SpinLine->Tag == 0 && previews->SpinSymbol->Tag == 0)
            previews->Set(1, 0, previews->SpinColor->Tag);
    }
    // OK needs at least one Y column.
    OKBtn->setEnabled(!ListBoxY->selectedItems().isEmpty());
}

void TPlotSetup::PlotFileListChange()
{
    // An empty list gives index −1; like any index outside the list, it empties Store instead of
    // reading a file.
    const int i = PlotFileList->currentIndex();
    if (i >= 0 && i < static_cast<int>(Files.names.size())) {
        FileName = Files.names[static_cast<std::size_t>(i)];
        // A file that cannot be read offers no columns, and says why.
        std::string why;
        if (!ReadPlt(Files.path(i), Store, &why))
            MsgDlg("The plot-data file " + mvx::displayName(mvx::resolvePath(Files.path(i))) + " cannot be used: " +
                       why + ".",
                   mkError, true);
    } else {
        Store = PlotColumns{};
    }
    // The lists and row range are rebuilt from whatever Store now holds, even after a read that
    // failed.
    SetXList();
    SetYList();
    SetRows();
}

void TPlotSetup::SetXList()
{
    // Filling the list is no choice of the user's: the X fields keep their
    // values until the list is used.
    const QSignalBlocker quiet(ListBoxX);
    ListBoxX->clear();
    for (int c = 0; c < Store.Columns; ++c)
        ListBoxX->addItem(mvx::ui::toQt(Store.ColNames[static_cast<std::size_t>(c)]));
    // The first column is the default X.
    if (ListBoxX->count() > 0)
        ListBoxX->setCurrentRow(0);
}

void TPlotSetup::SetYList()
{
    {
        const QSignalBlocker quiet(ListBoxY);
        ListBoxY->clear();
        for (int c = 0; c < Store.Columns; ++c)
            ListBoxY->addItem(mvx::ui::toQt(Store.ColNames[static_cast<std::size_t>(c)]));
        // The second column is the default Y; a file with only one column leaves Y unselected, and
        // ListBoxYClick then disables OK.
        if (ListBoxY->count() > 1)
            ListBoxY->item(1)->setSelected(true);
    }
    // Called after the blocker ends so that OK's state and the Y range are set exactly once for
    // the new list.
    ListBoxYClick();
}

void TPlotSetup::SetRows()
{
    FromRowV->setText("1");
    // The rows default to the whole file, 1 through Store.Rows.
    ToRowV->setText(QString::number(Store.Rows));
}

void TPlotSetup::ListBoxXClick()
{
    MinMax(1);
}

void TPlotSetup::ListBoxYClick()
{
    const bool any = !ListBoxY->selectedItems().isEmpty();
    OKBtn->setEnabled(any);
    if (any)
        MinMax(2);
}

// In overlay both bounds show the target's own range in its axis format. Otherwise the range of
// the selected columns goes through ScaleMinMax; the digits and tick count are replaced only when
// the proposal has ticks, and each bound is formatted with one more digit than the proposal's
// Digits.
void TPlotSetup::MinMax(int Axis)
{
    QLineEdit* min = Axis == 1 ? MinXV : MinYV;
    QLineEdit* max = Axis == 1 ? MaxXV : MaxYV;
    if (Overlay && TargetPlot) {
        const TPlotRec& rec = TargetPlot->PlotRec;
        const TRealFmt fmt = Axis == 1 ? rec.XFormat : rec.YFormat;
        SetText(min, RealToStr(fmt, Axis == 1 ? rec.XMin : rec.YMin));
        SetText(max, RealToStr(fmt, Axis == 1 ? rec.XMax : rec.YMax));
        return;
    }
    std::array<bool, MaxPlotColumns> selected{};
    QListWidget* list = Axis == 1 ? ListBoxX : ListBoxY;
    // Columns beyond MaxPlotColumns count as unselected.
    for (int i = 0; i < list->count() && i < MaxPlotColumns; ++i)
        selected[static_cast<std::size_t>(i)] = list->item(i)->isSelected();
    const AxisProposal a = ScaleMinMax(ColumnRange(Store.ColMin, Store.ColMax, selected));
    if (a.hasTicks) {
        (Axis == 1 ? XDigits : YDigits)->setCurrentIndex(std::clamp<int>(a.Digits, 0, 9));
        (Axis == 1 ? TicksVX : TicksVY)->setText(QString::number(a.Ticks));
    }
    TRealFmt fmt;
    ChooseRealFmt(fmt, a.Digits + 1, a.Lo);
    SetText(min, RealToStr(fmt, a.Lo));
    ChooseRealFmt(fmt, a.Digits + 1, a.Hi);
    SetText(max, RealToStr(fmt, a.Hi));
}

bool TPlotSetup::readTicks(QLineEdit* edit, std::int32_t& ticks)
{
    // Any integer: the drawing takes its absolute value.
    const std::optional<std::int32_t> n = WholeNumber(mvx::ui::fieldText(edit));
    if (n) {
        ticks = *n;
        return true;
    }
    MsgDlg("'" + mvx::ui::fieldText(edit) + "' is not a valid integer value", mkError, false);
    // The bad text is focused and selected so the user can retype it at once.
    edit->setFocus();
    edit->selectAll();
    return false;
}

// Every check returns with the dialog still open and before anything reaches the template or a
// plot. For a new plot each GetEditReal runs only if the one before it succeeded, and each maximum
// is read with the minimum already read; then come the tick counts, the rows, and LinesRefusal. An
// overlay skips the axis checks because its axes are the target's.
void TPlotSetup::OKBtnClick()
{
    TPlotRec axes;
    if (!Overlay) {
        // A refused OK uses up a plot number too.
        ++host_.state().PlotCount;
        bool ok = false;
        GetEditReal(MinXV, axes.XMin, ok, 0, 0, 0);
        if (ok)
            GetEditReal(MaxXV, axes.XMax, ok, 1, axes.XMin, 0);
        if (ok)
            GetEditReal(MinYV, axes.YMin, ok, 0, 0, 0);
        if (ok)
            GetEditReal(MaxYV, axes.YMax, ok, 1, axes.YMin, 0);
        if (!ok || !readTicks(TicksVX, axes.XTickCount) || !readTicks(TicksVY, axes.YTickCount))
            return;
        axes.XLog = LogX->isChecked() ? 1 : 0;
        axes.YLog = LogY->isChecked() ? 1 : 0;
        axes.XFormat = {static_cast<std::uint8_t>(XStyle->currentIndex() == 0 ? 1 : 0),
                        static_cast<std::int16_t>(std::max(0, XDigits->currentIndex()))};
        axes.YFormat = {static_cast<std::uint8_t>(YStyle->currentIndex() == 0 ? 1 : 0),
                        static_cast<std::int16_t>(std::max(0, YDigits->currentIndex()))};
    }
    const std::optional<RowRange> rows = SetupRows(mvx::ui::fieldText(FromRowV), mvx::ui::fieldText(ToRowV), Store.Rows);
    if (!rows)
        return;

    LineChoice c;
    // −1 stands for no X column selected.
    c.XColumn = ListBoxX->selectedItems().isEmpty() ? -1 : ListBoxX->row(ListBoxX->selectedItems().front());
    for (int i = 0; i < ListBoxY->count(); ++i)
        if (ListBoxY->item(i)->isSelected())
            c.YColumns.push_back(i);
    c.LineType = previews->SpinLine->Tag;
    c.Symbol = previews->SpinSymbol->Tag;
    c.Color = previews->SpinColor->Tag;
    c.Smoothing = SmoothingBox->isChecked();
    c.Legend = LegendBox->isChecked();
    TPlotForm* target = Overlay ? TargetPlot.data() : nullptr;
    // The target's current line count goes in so the check counts the lines already there; a new
    // plot counts from 0.
    const std::string refusal = LinesRefusal(Store, c, *rows, target ? target->PlotRec.LineCount : 0);
    if (!refusal.empty()) {
        MsgDlg(refusal, mkError, false);
        return;
    }

    if (!Overlay) {
        // The template keeps the chosen axes for the next new plot, with grid lines off, one minor
        // division and no lines.
        TPlotRec& t = template_;
        t.XGridLines = t.YGridLines = 0;
        t.XMinorCount = t.YMinorCount = 1;
        t.XLog = axes.XLog;
        t.YLog = axes.YLog;
        t.XMin = axes.XMin;
        t.XMax = axes.XMax;
        t.YMin = axes.YMin;
        t.YMax = axes.YMax;
        t.XTickCount = axes.XTickCount;
        t.YTickCount = axes.YTickCount;
        t.XFormat = axes.XFormat;
        t.YFormat = axes.YFormat;
        t.LineCount = 0;
        target = TPlotForm::newInShell(host_, template_);
        // The new window's own record is also emptied of lines, so its lines come only from
        // AddPlotLines below.
        target->PlotRec.LineCount = 0;
        target->setCaption("Plot " + IntStr(host_.state().PlotCount) + ": from " + FileName);
        // The save name comes from the shell's file name saved at show, or, when that is empty,
        // from the file chosen in the list.
        const std::string deck = SavedFileName.empty() ? Files.path(PlotFileList->currentIndex()) : SavedFileName;
        target->proposedName = CompanionName(deck, ".MSP");
    }
    // An overlay whose target closed between show and OK returns here, leaving the dialog open.
    if (!target)
        return;
    AddPlotLines(target->PlotRec, Store, c, *rows);
    lastPlot = target;
    accept();
    // Shown after the dialog closes; plotChanged marks the plot changed and repaints it.
    target->show();
    target->plotChanged();
}

void TPlotSetup::CancelBtnClick()
{
    reject();
}
