/*
 * Shows one table in an MDI child window. TTableForm owns the TTable, and a QTableView reads it
 * through TTableGridModel, with its own headers and a delegate that draws and edits cells. Each
 * keystroke in a cell editor goes straight into the table through GridSetEditText, so there is no
 * commit step. Clipboard, clearing, reading, saving and printing call the table functions, then
 * repaint through Refresh or, when runs or columns change, reset the model through tableChanged.
 * FormResize snaps the window to whole cells and is guarded against its own resize events. Hide
 * and Show move the window 10000 px off screen and back instead of hiding it.
 */
#include "tables/tablewindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QHideEvent>
#include <QShowEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/dialogs.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/printing.h"
#include "shell/compiling.h"
#include "shell/shellhost.h"

using namespace mvx::tables;

namespace {

// The grid's sizes.  Qt draws a cell's grid line inside its section, so
// each section is one pixel wider than the cell it stands for.
constexpr int defaultColWidth = 90;
constexpr int defaultRowHeight = 20;
constexpr int col0Width = 45;
constexpr int row0Height = 30;

// A pixel size rather than a point size keeps the text at the same pixel height as the fixed pixel
// sizes of the sections.
QFont gridFont()
{
    QFont f("MS Sans Serif");
    f.setPixelSize(13);
    return f;
}

} // namespace

// The cells of the table for the view: row r and column c of the model
// are run r + 1 and table column c + 1.
class TTableGridModel : public QAbstractTableModel {
public:
    // The form is the Qt parent, so the model goes with the window. The model keeps no cells of
    // its own and reads table_ on every call.
    explicit TTableGridModel(TTableForm& form) : QAbstractTableModel(&form), form_(form) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Only the invisible root has rows, as in any flat Qt table model. The count is read
        // afresh, so the view sees a new shape only after Reset.
        return parent.isValid() ? 0 : form_.Table().Runs();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(form_.Table().Columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only DisplayRole is answered; the editor takes its text from setEditorData instead.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return mvx::ui::toQt(form_.GetS(index.column() + 1, index.row() + 1));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
    }
    void Reset()
    {
        // Nothing happens between begin and end. The reset only makes the view drop its cached
        // counts and indexes and ask again after table_ has changed shape.
        beginResetModel();
        endResetModel();
    }

private:
    TTableForm& form_;
};

namespace {

// Row 0 shows each column's number and name; column 0 the run numbers.
class TTableHeader : public QHeaderView {
public:
    TTableHeader(Qt::Orientation o, TTableForm& form) : QHeaderView(o), form_(form) {}

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override
    {
        p->save();
        p->fillRect(rect, palette().button());
        p->setPen(palette().color(QPalette::Dark));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->setPen(Qt::black);
        // The vertical header draws the run number 10 px in. The horizontal one draws a small
        // green column number at the top left with the name centred below it. Sections past the
        // table's columns get only the background and lines.
        if (orientation() == Qt::Vertical) {
            p->setFont(gridFont());
            p->drawText(rect.left() + 10, rect.top() + 2 + p->fontMetrics().ascent(), QString::number(section + 1));
        } else if (section < static_cast<int>(form_.Table().Columns.size())) {
            QFont number("Arial");
            number.setPointSize(6);
            p->setFont(number);
            p->setPen(QColor(0, 128, 0));
            p->drawText(rect.left() + 2, rect.top() + 2 + p->fontMetrics().ascent(), QString::number(section + 1));
            QFont name("Arial");
            name.setPointSize(10);
            p->setFont(name);
            p->setPen(Qt::black);
            const QString text = mvx::ui::toQt(form_.GetS(section + 1, 0));
            // Leaving out one pixel skips the grid line inside the section: a 91-pixel section
            // with a 40-pixel name gives left + 25. A name wider than the section starts at left +
            // 1.
            const int x = std::max(rect.left() + (rect.width() - 1 - p->fontMetrics().horizontalAdvance(text)) / 2,
                                   rect.left() + 1);
            p->drawText(x, rect.top() + 10 + p->fontMetrics().ascent(), text);
        }
        p->restore();
    }

private:
    TTableForm& form_;
};

// The in-place editor: every change of its text is stored at once.
class TCellEditor : public QStyledItemDelegate {
public:
    explicit TCellEditor(TTableForm& form) : QStyledItemDelegate(&form), form_(form) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        const int c = index.column() + 1, r = index.row() + 1;
        // The cell's value is noted before any keystroke, so a refused number can return to it.
        // textEdited fires only for typing, not for the setText in setEditorData, so opening the
        // editor stores nothing.
        form_.beginEdit(c, r);
        QObject::connect(e, &QLineEdit::textEdited, &form_,
                         [this, c, r](const QString& t) { form_.GridSetEditText(c, r, mvx::ui::fromQt(t)); });
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(mvx::ui::toQt(form_.GetS(index.column() + 1, index.row() + 1)));
    }
    // Nothing is written back here, because every keystroke already reached the table through
    // GridSetEditText.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    // The cell text at (Left + 2, Top + 2), whole: what does not fit is cut
    // by the cell's edge, never shortened to an ellipsis.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The style draws the background, selection and focus without the text, so it cannot elide
        // it; the text is drawn below by hand.
        opt.text.clear();
        const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        p->save();
        p->setClipRect(option.rect);
        p->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        p->setPen(opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(option.rect.left() + 2, option.rect.top() + 2 + p->fontMetrics().ascent(), text);
        p->restore();
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The value is stored already; Enter goes one run down.
                emit closeEditor(static_cast<QWidget*>(editor), QAbstractItemDelegate::NoHint);
                form_.moveDown();
                // The key is consumed, so neither the base filter nor the line edit handles Enter
                // as well.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TTableForm& form_;
};

// The grid.  Qt's contiguous selection takes Ctrl with a movement key for
// a move that selects anew; with Shift the selection still stretches from
// its anchor to the new cell (Shift+Ctrl+End: to the end of the table).
class TTableGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override
    {
        if (event && event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<const QKeyEvent*>(event);
            switch (k->key()) {
            case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Up: case Qt::Key_Down:
            case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_PageUp: case Qt::Key_PageDown:
                // Any movement key with Shift, whether Ctrl is held or not, asks for
                // SelectCurrent, which stretches the selection from its anchor to the new cell.
                // Without Shift, the view's own choice stands.
                if (k->modifiers() & Qt::ShiftModifier)
                    return QItemSelectionModel::SelectCurrent;
                break;
            default:
                break;
            }
        }
        return QTableView::selectionCommand(index, event);
    }
};

// This is kept as one value because eventFilter switches the grid between it and no triggers while
// Shift is down.
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;

// Text drawn with its top at y.
void drawTop(QPainter& p, int x, int y, const QString& text)
{
    // drawText takes the baseline, so the ascent is added.
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

} // namespace

TTableForm::TTableForm(TShellHost& Host, TTable table, QWidget* parent)
    : TMdiChild(Host, wkTable, parent), table_(std::move(table))
{
    // The window is deleted on close, taking the grid, model, headers and editor with it as Qt
    // children.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Grid = new TTableGrid(this);
    Grid->setObjectName("Grid");
    model_ = new TTableGridModel(*this);
    Grid->setModel(model_);
    Grid->setHorizontalHeader(new TTableHeader(Qt::Horizontal, *this));
    Grid->setVerticalHeader(new TTableHeader(Qt::Vertical, *this));
    Grid->setItemDelegate(new TCellEditor(*this));
    Grid->setFrameShape(QFrame::NoFrame);
    Grid->setFont(gridFont());
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid->setEditTriggers(kEditTriggers);
    Grid->setCornerButtonEnabled(false);
    QHeaderView* h = Grid->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed sections cannot be dragged to another size by the user.
    h->setDefaultSectionSize(defaultColWidth + 1);
    h->setMinimumSectionSize(1);
    h->setFixedHeight(row0Height + 1);
    QHeaderView* v = Grid->verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(defaultRowHeight + 1);
    v->setFixedWidth(col0Width + 1);
    // The form filters the grid and both header viewports, so header presses and Shift and Enter
    // on the grid pass through eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(Grid), h->viewport(), v->viewport()})
        w->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    setFocusProxy(Grid);
    // A new window holds the run column and three columns by five runs: 46 + 3 × 91 = 319 by 31 +
    // 5 × 21 = 136, before FormResize snaps it.
    resize(col0Width + 1 + 3 * (defaultColWidth + 1), row0Height + 1 + 5 * (defaultRowHeight + 1));
    // The alter-values range starts as every run of the table.
    FirstAlterRun = 1;
    LastAlterRun = table_.Runs();
    FormResize();
}

TTableForm::~TTableForm() = default;

std::string TTableForm::GetS(int c, int r) const
{
    return CellText(table_, c, r);
}

void TTableForm::Changed(bool changed)
{
    // Modified_ is only set here, never cleared. The repaint happens whether a value changed or
    // not.
    if (changed)
        Modified_ = true;
    Refresh();
}

void TTableForm::Refresh()
{
    // Only the cells and column names are repainted, without a model reset. That suits changed
    // values, not added or removed runs or columns.
    Grid->viewport()->update();
    Grid->horizontalHeader()->viewport()->update();
}

void TTableForm::tableChanged()
{
    Modified_ = true;
    // The reset comes first, so the view has the new shape before FormResize reads its scroll
    // bars.
    model_->Reset();
    FormResize();
    Refresh();
}

void TTableForm::beginEdit(int c, int r)
{
    // editStart_ is empty for a cell outside the table, and then GridSetEditText restores nothing.
    editStart_ = CellValue(c, r);
}

std::optional<long double> TTableForm::CellValue(int c, int r) const
{
    // Values is indexed by the run number itself.
    if (c < 1 || c > static_cast<int>(table_.Columns.size()) || r < 1 || r > table_.Runs())
        return std::nullopt;
    return table_.Columns[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)];
}

void TTableForm::GridSetEditText(int c, int r, const std::string& text)
{
    // At each keystroke, EditCell stores a number or the blank mark, or refuses a number no run
    // can take and leaves the cell alone.
    const TCellEdit edit = EditCell(table_, c, r, text);
    if (edit.changed)
        Modified_ = true;
    if (edit.refused) {
        // The cell goes back to what it held before this edit began, not
        // to the keystroke before (1E40 on the way to 1E400).
        if (editStart_ && CellValue(c, r))
            table_.Columns[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)] = *editStart_;
        Refresh();
        // Told once the keystroke is done with: a modal box inside the
        // editor's own change would pull the editor away under it.
        QTimer::singleShot(0, this, [c, r] { MsgDlg(OutOfRangeText(c, r), mkError, true); });
    }
}

void TTableForm::moveDown()
{
    const QModelIndex cur = Grid->currentIndex();
    // Rows are 0-based, so on the last run (row Runs() - 1) the current cell stays put. Focus
    // returns to the grid either way, taking it back from a closed editor.
    if (cur.isValid() && cur.row() + 1 < table_.Runs())
        Grid->setCurrentIndex(model_->index(cur.row() + 1, cur.column()));
    Grid->setFocus();
}

TCellRange TTableForm::selection() const
{
    TCellRange s;
    const QModelIndexList sel = Grid->selectionModel()->selectedIndexes();
    // With nothing selected, the range is the current cell alone, or cell (1, 1) when there is no
    // current cell.
    if (sel.isEmpty()) {
        const QModelIndex cur = Grid->currentIndex();
        s.Left = s.Right = cur.isValid() ? cur.column() + 1 : 1;
        s.Top = s.Bottom = cur.isValid() ? cur.row() + 1 : 1;
        return s;
    }
    // The extreme starting values let the first cell set all four edges. Example: cells at column
    // 2 run 3 and column 3 run 5 give columns 2 to 3 and runs 3 to 5.
    s = {INT32_MAX, INT32_MAX, 0, 0};
    for (const QModelIndex& i : sel) {
        s.Left = std::min(s.Left, i.column() + 1);
        s.Right = std::max(s.Right, i.column() + 1);
        s.Top = std::min(s.Top, i.row() + 1);
        s.Bottom = std::max(s.Bottom, i.row() + 1);
    }
    return s;
}

void TTableForm::CopytoClip()
{
    QGuiApplication::clipboard()->setText(mvx::ui::toQt(CopyText(table_, selection())));
}

void TTableForm::Paste()
{
    const QModelIndex cur = Grid->currentIndex();
    // Pasting starts at the current cell, or at cell (1, 1) when there is none.
    const int c = cur.isValid() ? cur.column() + 1 : 1;
    const int r = cur.isValid() ? cur.row() + 1 : 1;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) {
        const TPasteResult res = PasteText(table_, c, r, mvx::ui::fromQt(text));
        // Values pasted before a bad cell stay, so Changed comes before any message.
        Changed(res.Changed);
        // An out-of-range number also sets Bad, so it is tested first to get the range message
        // rather than the bad-number one.
        if (res.Bad && res.outOfRange)
            MsgDlg(OutOfRangeText(res.badColumn, res.badRow), mkError, true);
        else if (res.Bad)
            MsgDlg("Bad number in row " + IntStr(res.badRow) + " column " + IntStr(res.badColumn), mkError, true);
    }
    Grid->setFocus();
}

void TTableForm::Clear()
{
    Changed(ClearCells(table_, selection()));
}

void TTableForm::Cut()
{
    // Copying comes first, so the clipboard holds the values from before the clearing.
    CopytoClip();
    Clear();
}

bool TTableForm::ReadTable(const std::string& FileName, const DeckCheck& deckYieldsConstants)
{
    std::string problem;
    // Taken before the read: a write in between is noticed at Save.
    mvx::TOwnFile read;
    read.take(FileName);
    auto contents = ReadTableFile(FileName, &problem);
    // On a failed read, the window's table, name and owned file stay as they were.
    if (!contents) {
        MsgDlg("The table file " + mvx::displayName(FileName) + " cannot be read: " + problem + ".", mkError, true);
        return false;
    }
    TTable& t = contents->table;
    bool deckFound = deckYieldsConstants(t.DeckName);
    if (!deckFound) {
        // The table keeps the second name even when that deck is not found either.
        t.DeckName = SecondDeckName(t.DeckName, FileName);
        deckFound = deckYieldsConstants(t.DeckName);
        if (!deckFound)
            MsgDlg("File " + mvx::displayName(t.DeckName) + " which is used by this table was not found.",
                   mkInformation, true);
    }
    // A column whose constant has left the deck is told now, not found
    // out from results that ignored it.
    if (const auto lines = deckFound ? mvx::readTextLines(t.DeckName) : std::nullopt) {
        // This runs only when a deck was found and its lines could be read; otherwise the check is
        // skipped without a message.
        const std::vector<int> missing = ColumnsNotInDeck(t, *lines);
        if (!missing.empty())
            MsgDlg(ColumnsNotInDeckText(t, missing, t.DeckName) + ": " + (missing.size() == 1 ? "its" : "their") +
                       " values would reach no run, so Run Table runs nothing until the deck defines " +
                       (missing.size() == 1 ? "it." : "them."),
                   mkInformation, true);
    }
    // Values no run can take (a file written elsewhere) do not come in.
    int refused = 0, firstCol = 0, firstRun = 0;
    for (std::size_t k = 0; k < t.Columns.size(); ++k)
        for (int r = 1; r <= t.Runs(); ++r) {
            long double& v = t.Columns[k].Values[static_cast<std::size_t>(r)];
            if (RunCanTake(v))
                continue;
            // Only the first refused value's place is kept, and the count covers the rest.
            // Example: 3 refused values end the message with ", like 2 more values".
            if (refused++ == 0) {
                firstCol = static_cast<int>(k + 1);
                firstRun = r;
            }
            v = EnterValueMark;
        }
    // table_ is replaced only here, after every check, so a failed read never reaches it.
    table_ = std::move(t);
    TableFileName = FileName;
    own_ = read;
    setWindowTitle(mvx::ui::captionToQt(FileName));
    model_->Reset();
    // A stored size of zero or less keeps the present size. In a frame window the frame grows by
    // the difference between the wanted and present client size, so its border and caption are
    // kept.
    const QSize client(contents->geometry.Width, contents->geometry.Height);
    if (client.width() > 0 && client.height() > 0) {
        if (subWindow())
            placeFrame([&](QMdiSubWindow& f) { f.resize(f.size() + (client - size())); });
        else
            resize(client);
    }
    FormResize();
    // Replaced values count as unsaved changes, since the table no longer matches its file.
    Modified_ = refused > 0;
    if (refused > 0) {
        std::string text = OutOfRangeText(firstCol, firstRun) + " in " + mvx::displayName(FileName);
        if (refused == 1)
            text += ".  The cell shows \"Enter value\".";
        else
            text += ", like " + IntStr(refused - 1) + (refused == 2 ? " more value" : " more values") +
                    ".  These cells show \"Enter value\".";
        MsgDlg(text, mkError, true);
    }
    return true;
}

bool TTableForm::SaveTable(const std::string& FileName)
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // The stored geometry is the form's screen position and its client size; ReadTable applies the
    // size later.
    const TTableGeometry g{origin.x(), origin.y(), width(), height()};
    std::string problem;
    if (!SaveTableFile(FileName, table_, g, &problem)) {
        MsgDlg(mvx::displayName(FileName) + " could not be saved: " + problem, mkError, false);
        return false;
    }
    // Only a successful save takes the file as the window's own and clears Modified_. A failure
    // leaves both as they were.
    own_.take(FileName);
    TableFileName = FileName;
    setWindowTitle(mvx::ui::captionToQt(FileName));
    Modified_ = false;
    return true;
}

bool TTableForm::Save()
{
    // A table without a file name is not saved here and reports false.
    if (TableFileName.empty())
        return false;
    // When saveElsewhereIfChanged gives an answer, that answer is the result and nothing is
    // written under TableFileName.
    if (const auto elsewhere = saveElsewhereIfChanged(own_, TableFileName, [this] { return saveAsAnew(); }))
        return *elsewhere;
    return SaveTable(TableFileName);
}

bool TTableForm::saveUnder(const std::string& Name)
{
    return SaveTable(Name);
}

bool TTableForm::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    const auto chosen = chooseUnproposedName(Dialog);
    return chosen && SaveTable(*chosen);
}

TRunDecks TTableForm::WriteTableDeck()
{
    // The write goes on without a progress box; every use of box checks it first.
    TCompiling* box = host().progressBox();
    if (box) {
        box->label1->setText("Writing run deck ");
        box->LineL->setText("0");
        box->show();
        box->move(box->x(), 120);
        box->FormActivate();
    }
    TRunDeckIO io;
    // The box does not stay behind a message about the run decks.
    io.Error = [box](const std::string& text) {
        if (box)
            box->hide();
        MsgDlg(text, mkError, false);
    };
    io.Keep = {TableFileName};
    io.Progress = [box](int run, int runs) {
        // At most every 100 ms: the box counts the run decks and the
        // windows repaint; input waits until the runs have begun.
        if (!box || (run != runs && box->TickCount() - box->LastUpdateTick <= 100))
            return;
        box->label1->setText("Writing run deck ");
        box->LineL->setText(QString::number(run));
        box->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        box->LastUpdateTick = box->TickCount();
    };
    // The window's table stays as it is while the events are processed.
    TTable table = table_;
    TRunDecks res = mvx::tables::WriteTableDeck(table, io);
    // Only the run-deck names come back from the copy; the window's values and columns stay as
    // they were.
    table_.RunDeckNames = std::move(table.RunDeckNames);
    if (box)
        box->hide();
    return res;
}

void TTableForm::FormResize()
{
    // The resize below raises resizeEvent, which calls FormResize again; snapping_ stops that
    // nested call.
    if (snapping_)
        return;
    if (const QMdiSubWindow* sub = subWindow(); sub && (sub->isMaximized() || sub->isMinimized())) {
        // The frame gives a maximized window its size; the grid fills it.
        Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return;
    }
    snapping_ = true;
    TGridMetrics m;
    m.Columns = static_cast<int>(table_.Columns.size());
    m.Runs = table_.Runs();
    m.col0Width = col0Width;
    m.row0Height = row0Height;
    m.defaultColWidth = defaultColWidth;
    m.defaultRowHeight = defaultRowHeight;
    // Both bars take the style's scroll-bar extent. The visibility flags tell SnapClient which
    // bars the grid shows before snapping.
    m.HBarHeight = m.VBarWidth = Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m.hasHBar = Grid->horizontalScrollBar()->isVisible();
    m.hasVBar = Grid->verticalScrollBar()->isVisible();
    const TSnap s = SnapClient(m, width(), height());
    // The bars are forced on or off as SnapClient decided, so the grid cannot add a bar the
    // snapped size did not allow for.
    Grid->setHorizontalScrollBarPolicy(s.HBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Grid->setVerticalScrollBarPolicy(s.VBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A table without columns is as wide as its caption needs, between the
    // room of one column and that of a new table's three.
    int width = s.Width;
    if (m.Columns == 0) {
        const QWidget* frame = subWindow() ? static_cast<const QWidget*>(subWindow()) : this;
        // Four title-bar heights are allowed for the caption buttons. The clamp keeps the width
        // between 137 (46 + 91) and 319 (46 + 3 × 91).
        const int buttons = 4 * frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
        width = std::clamp(frame->fontMetrics().horizontalAdvance(windowTitle()) + buttons,
                           col0Width + 1 + defaultColWidth + 1, col0Width + 1 + 3 * (defaultColWidth + 1));
    }
    const QSize want(width, s.Height);
    // In a frame window the frame is resized by the difference, so the form gets exactly the
    // wanted size and the frame keeps its border.
    if (want != size()) {
        if (QMdiSubWindow* sub = subWindow())
            sub->resize(sub->size() + (want - size()));
        else
            resize(want);
    }
    snapping_ = false;
}

namespace {

// The frame's window for a child in the frame, the child itself otherwise.
QWidget* Placed(TTableForm& f)
{
    if (QWidget* sub = f.subWindow())
        return sub;
    return &f;
}

} // namespace

void TTableForm::Hide()
{
    QWidget* w = Placed(*this);
    // The test at -5000 stops a second Hide from moving the window again. Example: x 30 becomes
    // -9970, and Show turns it back into 30.
    if (w->x() > -5000)
        w->move(w->x() - 10000, w->y());
    Shown = false;
}

void TTableForm::Show()
{
    QWidget* w = Placed(*this);
    if (w->x() < -5000)
        w->move(w->x() + 10000, w->y());
    Shown = true;
    Refresh();
}

void TTableForm::hideEvent(QHideEvent* event)
{
    TMdiChild::hideEvent(event);
    // A minimized frame window hides its contents; it stays where it is.
    const QMdiSubWindow* sub = subWindow();
    // Only a hide made by the program, not one from the window system, moves the window away, and
    // only while it counts as shown.
    if (Shown && !event->spontaneous() && !(sub && sub->isMinimized()))
        Hide();
}

void TTableForm::showEvent(QShowEvent* event)
{
    TMdiChild::showEvent(event);
    // Likewise, only a show made by the program brings an off-screen window back.
    if (!Shown && !event->spontaneous())
        Show();
}

void TTableForm::resizeEvent(QResizeEvent* event)
{
    TMdiChild::resizeEvent(event);
    FormResize();
}

bool TTableForm::eventFilter(QObject* watched, QEvent* event)
{
    // Both header viewports swallow mouse presses, so neither one selects anything, and only the
    // column header beeps. Their other events pass through.
    if (watched == Grid->horizontalHeader()->viewport() || watched == Grid->verticalHeader()->viewport()) {
        // The header row selects nothing; a press on it only beeps.
        if (event->type() == QEvent::MouseButtonPress) {
            if (watched == Grid->horizontalHeader()->viewport())
                Beep();
            return true;
        }
        return false;
    }
    if (watched == Grid && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Shift) {
            // Shift extends the selection instead of typing into a cell.  A
            // Shift pressed in a cell's editor (a capital E) reaches the grid
            // too, but its release need not: only the grid's own switches
            // editing off.
            const bool off = event->type() == QEvent::KeyPress && Grid->hasFocus();
            // Triggers are off only while Shift is down and the grid has focus, so AnyKeyPressed
            // opens no editor on Shift+movement. A release, or a press while focus is elsewhere,
            // restores them. Returning false lets the key go on to the grid.
            Grid->setEditTriggers(off ? QAbstractItemView::NoEditTriggers : kEditTriggers);
            return false;
        }
        if (event->type() == QEvent::KeyPress && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter on the grid itself, with no editor open, moves one run down like Enter in the
            // editor, and is consumed so the grid does not act on it too.
            moveDown();
            return true;
        }
    }
    return false;
}

void TTableForm::Print(Printu::TPrintJob& job)
{
    QPainter* p = job.canvas();
    // Without a canvas nothing is printed.
    if (!p)
        return;
    p->save();
    const QFont regular = p->font();
    QFont bold = regular;
    bold.setBold(true);
    QFont caption = bold;
    caption.setUnderline(true);
    p->setFont(caption);
    drawTop(*p, job.state().LeftMargin, job.state().CurrentY, windowTitle());

    const int columns = static_cast<int>(table_.Columns.size());
    const int runs = table_.Runs();
    // Metrics built on the printer's device measure text in the page's own units.
    const QFontMetrics boldMetrics(bold, p->device());
    const QFontMetrics regularMetrics(regular, p->device());
    auto textWidth = [&](int c, int r) {
        const QString t = mvx::ui::toQt(GetS(c, r));
        return (r == 0 ? boldMetrics : regularMetrics).horizontalAdvance(t);
    };
    // V holds each column's widest value, and W the wider of that and the column's bold name. W
    // sets the column's room and V the width of its value block.
    std::vector<int> W(static_cast<std::size_t>(columns)), V(static_cast<std::size_t>(columns));
    for (int c = 1; c <= columns; ++c) {
        int values = 0;
        for (int r = 1; r <= runs; ++r)
            values = std::max(values, textWidth(c, r));
        V[static_cast<std::size_t>(c - 1)] = values;
        W[static_cast<std::size_t>(c - 1)] = std::max(values, textWidth(c, 0));
    }
    for (const auto& [first, last] : ColumnBlocks(W, job.state().LeftMargin, job.pageWidth())) {
        // Each block prints the name row and then every run before the next block starts.
        for (int r = 0; r <= runs; ++r) {
            job.printNewLine(job.state().PrintLineHeight);
            int offset = 0;
            for (int c = first; c <= last; ++c) {
                const int Wc = W[static_cast<std::size_t>(c - 1)], Vc = V[static_cast<std::size_t>(c - 1)];
                const int tw = textWidth(c, r);
                p->setFont(r == 0 ? bold : regular);
                // Names are centred in W. Values are right-aligned in a block of width V, which is
                // itself centred in W. Example: W 100, V 60 and a 40-wide value give x = margin +
                // offset + 40, so the value ends at offset + 80, the block's right edge.
                const int x = r == 0 ? job.state().LeftMargin + offset + (Wc - tw) / 2
                                     : job.state().LeftMargin + offset + (Wc - tw) - (Wc - Vc) / 2;
                drawTop(*p, x, job.state().CurrentY, mvx::ui::toQt(GetS(c, r)));
                // A quarter of each column's width follows it as a gap, so W 80 advances the
                // offset by 100.
                offset += Wc * 5 / 4;
            }
        }
    }
    p->restore();
}
