/*
 * Lets the user pick document windows and prints them in one job. Each program-made show refills
 * the lists through FormActivate: every child but the active one in SrcList, the active one in
 * DstList. Buttons and drops move entries, and SetButtons enables only the commands that have
 * entries to act on. OK has the output file chosen, then PrintOnPrinter calls printList, which
 * opens one TPrintJob and prints DstList's windows in its order through printWindow; entries hold
 * their windows through QPointer, so a window closed meanwhile is skipped.
 */
#include "shell/printdlg.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "platform/core/filenames.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/mdichild.h"
#include "shell/printing.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"


namespace {

// A list entry: the short name, with its window attached.  Held weakly, so
// an entry never reaches a window that has gone.
class TWindowItem : public QListWidgetItem {
public:
    TWindowItem(const QString& text, TMdiChild* window) : QListWidgetItem(text), Window(window) {}
    // The sorted list orders names as the system does, ignoring case.
    bool operator<(const QListWidgetItem& other) const override
    {
        // Used by the sorted SrcList: "a.txt" sorts before "B.DAT", which a case-sensitive compare
        // would reverse.
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
    // Turns null when the window is destroyed; WindowOf then answers nullptr.
    QPointer<TMdiChild> Window;
};

TMdiChild* WindowOf(QListWidgetItem* item)
{
    auto* w = dynamic_cast<TWindowItem*>(item);
    return w ? w->Window.data() : nullptr;
}

void CentreOnScreen(QWidget& w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = w.frameGeometry();
        // Centres the whole frame, title bar included, on the part of the screen free of task
        // bars.
        r.moveCenter(screen->availableGeometry().center());
        w.move(r.topLeft());
    }
}

// A page break forced by the job: the position is put just past the bottom
// margin, and the next line feed breaks.
void ForcePageBreak(Printu::TPrintJob& job)
{
    // Example: page height 1000 and margin 50 put CurrentY at 951, one past the last usable
    // position.
    job.state().CurrentY = job.pageHeight() - job.state().PageMargin + 1;
    job.printNewLine(job.state().PrintLineHeight);
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without autoDefault, Enter does not press whichever button has the focus; only OK, made
    // default below, answers it.
    b->setAutoDefault(false);
    return b;
}

// Items leave a list only through the dialog's moves: a drag from it is a
// copy, so the list never removes what a drop has already moved.
class TWindowList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Offering only copy means Qt never removes the dragged item from the list it came from; the
    // dialog's own move has already taken it.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

QListWidget* NewList(QWidget* parent, const char* name, bool sorted)
{
    auto* l = new TWindowList(parent);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // SrcList sorts by name; DstList keeps the order entries arrive in, which is the printing
    // order.
    l->setSortingEnabled(sorted);
    l->setDragEnabled(true);
    l->setAcceptDrops(true);
    l->setDragDropMode(QAbstractItemView::DragDrop);
    return l;
}

} // namespace

std::string ShortWindowName(const std::string& caption)
{
    // A plot caption is cut at its first colon, so "Plot 2: pressure" gives "Plot 2"; without a
    // colon the whole caption stays. Other captions go through fileNamePart.
    if (caption.find("Plot ") != std::string::npos) {
        const std::size_t colon = caption.find(':');
        return colon == std::string::npos ? caption : caption.substr(0, colon);
    }
    return mvx::fileNamePart(caption);
}

TPrintProgress::TPrintProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName("PrintProgress");
    setWindowTitle("Please wait");
    // A title bar without close or system buttons, a fixed size, and kept above the dialog while
    // printing runs.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint
                   | Qt::WindowStaysOnTopHint);
    // Shown over the dialog without taking the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    ProgressL = new QLabel("Printing in progress... ", this);
    ProgressL->setObjectName("ProgressL");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressL);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPrintDlg::TPrintDlg(TShellHost& Host, QWidget* parent) : QDialog(parent), host_(Host)
{
    setObjectName("PrintDlg");
    setWindowTitle("Select Windows to Print");
    setModal(true);

    SrcList = NewList(this, "SrcList", true);
    DstList = NewList(this, "DstList", false);
    auto* srcLabel = new QLabel("Windows:", this);
    srcLabel->setBuddy(SrcList);
    auto* dstLabel = new QLabel("Print:", this);
    dstLabel->setBuddy(DstList);

    IncludeBtn = NewButton(this, "IncludeBtn", ">");
    IncAllBtn = NewButton(this, "IncAllBtn", ">>");
    ExcludeBtn = NewButton(this, "ExcludeBtn", "<");
    ExAllBtn = NewButton(this, "ExAllBtn", "<<");
    OKBtn = NewButton(this, "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = NewButton(this, "CancelBtn", "Cancel");
    HelpBtn = NewButton(this, "HelpBtn", "&Help");

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        moves->addWidget(b);
    moves->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);

    auto* grid = new QGridLayout(this);
    grid->addWidget(srcLabel, 0, 0);
    grid->addWidget(dstLabel, 0, 2);
    grid->addWidget(SrcList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(DstList, 1, 2);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(IncludeBtn, &QPushButton::clicked, this, &TPrintDlg::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TPrintDlg::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TPrintDlg::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TPrintDlg::ExcAllBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPrintDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { emit HelpRequested(HelpContext); });

    // Drops are handled here, not by the lists' own item moves.
    SrcList->viewport()->installEventFilter(this);
    DstList->viewport()->installEventFilter(this);
}

void TPrintDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // only a show asked for by the program refills the lists, so a restore keeps the user's
    // choice.
    if (!event->spontaneous())
        FormActivate();
}

bool TPrintDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool src = watched == SrcList->viewport();
    const bool dst = watched == DstList->viewport();
    if (!src && !dst)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Every drag over either list is accepted, so the cursor shows that a drop is allowed.
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // A drop on DstList moves what is selected in SrcList, as the > button does, and a drop on
        // SrcList moves DstList's selection back.
        if (dst)
            DstListDragDrop();
        else
            SrcListDragDrop();
        // Reported as a copy so that the list the drag came from does not remove anything itself.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void TPrintDlg::addWindow(QListWidget* list, TMdiChild* window)
{
    const std::string name = ShortWindowName(mvx::ui::nameFromQt(window->windowTitle()));
    list->addItem(new TWindowItem(mvx::ui::nameToQt(name), window));
}

void TPrintDlg::FormActivate()
{
    SrcList->clear();
    DstList->clear();
    const QList<TMdiChild*> children = host_.mdiChildren();
    // The active child goes to DstList only when it is among the area's children; with none
    // active, every window starts in SrcList.
    TMdiChild* active = host_.activeChild();
    for (TMdiChild* c : children)
        if (c != active)
            addWindow(SrcList, c);
    if (active && children.contains(active))
        addWindow(DstList, active);
    SetButtons();
}

void TPrintDlg::MoveSelected(QListWidget* from, QListWidget* to)
{
    // Runs from the last row back so takeItem does not shift rows still to be visited; selected
    // rows 1 and 3 thus arrive in the target as 3 then 1.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (!from->item(i)->isSelected())
            continue;
        QListWidgetItem* item = from->takeItem(i);
        to->addItem(item);
        // Moved entries lose their selection, so the next move from the target does not carry them
        // back with it.
        item->setSelected(false);
    }
}

int TPrintDlg::GetFirstSelection(QListWidget* list) const
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

void TPrintDlg::SetItem(QListWidget* list, int i)
{
    list->setFocus();
    if (list->count() > 0) {
        // The row of the first moved entry is selected, clamped to the last row: 5 rows with rows
        // 3 and 4 moved leave 3 rows and select row 2. -1, meaning nothing was selected, selects
        // row 0.
        i = i == -1 ? 0 : std::min(i, list->count() - 1);
        list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    }
    SetButtons();
}

void TPrintDlg::SetButtons()
{
    // OK and the moves out need entries in DstList; the moves in need entries in SrcList.
    const bool toPrint = DstList->count() > 0;
    const bool offered = SrcList->count() > 0;
    OKBtn->setEnabled(toPrint);
    ExcludeBtn->setEnabled(toPrint);
    ExAllBtn->setEnabled(toPrint);
    IncludeBtn->setEnabled(offered);
    IncAllBtn->setEnabled(offered);
}

void TPrintDlg::IncludeBtnClick()
{
    const int i = GetFirstSelection(SrcList);
    MoveSelected(SrcList, DstList);
    SetItem(SrcList, i);
}

void TPrintDlg::ExcludeBtnClick()
{
    const int i = GetFirstSelection(DstList);
    MoveSelected(DstList, SrcList);
    SetItem(DstList, i);
}

void TPrintDlg::IncAllBtnClick()
{
    while (SrcList->count() > 0)
        DstList->addItem(SrcList->takeItem(0));
    SetItem(SrcList, 0);
}

void TPrintDlg::ExcAllBtnClick()
{
    while (DstList->count() > 0)
        SrcList->addItem(DstList->takeItem(0));
    SetItem(DstList, 0);
}

void TPrintDlg::DstListDragDrop()
{
    IncludeBtnClick();
}

void TPrintDlg::SrcListDragDrop()
{
    ExcludeBtnClick();
}

void TPrintDlg::OKBtnClick()
{
    if (DstList->count() == 0)
        return;
    Printu::TPrinterSettings& settings = host_.state().Printer;
    // ChooseOutputFile is given the first entry's file name; a window closed since gives an empty
    // name.
    const TMdiChild* first = WindowOf(DstList->item(0));
    // When ChooseOutputFile answers false, nothing is printed and the dialog stays open.
    if (!Printu::ChooseOutputFile(settings, this, first ? first->FileName() : std::string()))
        return;
    std::vector<std::string> names;
    for (int i = 0; i < DstList->count(); ++i)
        names.push_back(mvx::ui::nameFromQt(DstList->item(i)->text()));
    std::string writeError;
    if (Printu::PrintOnPrinter(settings, Printu::JobTitle(names),
                               [this](QPagedPaintDevice& device) { return printList(device); }, writeError)) {
        // The dialog closes only after a successful print.
        accept();
        return;
    }
    // A failure without a write error shows nothing here; printList reports a printer that cannot
    // start.
    if (!writeError.empty())
        MsgDlg("The print file " + mvx::displayName(settings.outputFile) + " could not be written: " + writeError,
               mkError, false);
}

bool TPrintDlg::printList(QPagedPaintDevice& device)
{
    auto progress = std::make_unique<TPrintProgress>(this);
    progress->show();
    CentreOnScreen(*progress);
    // repaint draws the label at once, since the printing below keeps the event loop from running
    // until it ends.
    progress->ProgressL->repaint();
    mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::HourGlass);

    {
        // The job lives in this block, so it is destroyed before the progress window closes and
        // the cursor is reset.
        Printu::TPrintJob job(device);
        if (!job.started()) {
            // The progress window and hourglass go first, so the error box is not under a
            // stay-on-top window.
            progress.reset();
            mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::Default);
            MsgDlg("The printer could not be started.", mkError, false);
            return false;
        }
        for (int i = 0; i < DstList->count(); ++i)
            if (TMdiChild* window = WindowOf(DstList->item(i)))
                printWindow(*window, job);
    }

    progress.reset();
    mvx::ui::setScreenCursor(mvx::ui::ScreenCursor::Default);
    return true;
}

void TPrintDlg::printWindow(TMdiChild& window, Printu::TPrintJob& job)
{
    if (window.printsWholePage()) {
        const int h = window.PrintHeight(job);
        // Computed in 64 bits so position plus height cannot overflow. Example: page height 1000,
        // margin 50, CurrentY 700 and height 300 give 1000 > 950, so the window starts on a new
        // page.
        if (std::int64_t(job.state().CurrentY) + h > std::int64_t(job.pageHeight()) - job.state().PageMargin)
            ForcePageBreak(job);
        window.Print(job);
        // The break after it keeps the page to this window alone.
        ForcePageBreak(job);
    } else if (window.printsInFlow()) {
        window.Print(job);
        job.printNewLine(2 * job.state().PrintLineHeight);
    }
}
