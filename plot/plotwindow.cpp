/*
 * Implements a plot window in the shell's MDI area: a scroll-area surface passes paint and mouse
 * events, in whole-drawing coordinates, to the form, which holds the plot record, the cached
 * curves and the view geometry each drawing fills. Painting renders the record through DisplayPlot
 * on a QPainter canvas; while the plot area is dragged, a cached image of the drawing stands in
 * and an inverted rubber band marks the new rectangle. Open, Save and Save as keep the file name,
 * the owned-file token and the changed flag in step. Printing draws the same record scaled onto
 * the page, then restores the screen view.
 */
#include "plot/plotwindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/core/codepage.h"
#include "platform/core/filenames.h"
#include "platform/ui/cursor.h"
#include "plot/modplotdlg.h"
#include "plot/plotmodify.h"
#include "plot/qtcanvas.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/printing.h"
#include "shell/saveasname.h"
#include "shell/shellhost.h"

using namespace mvx::plot;

namespace {

// Right and bottom edges are excluded: {0,0,10,10} contains (9,9) but not (10,5).
bool contains(const PlotBox& r, QPoint p)
{
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

// The window's outer size when it is made.
constexpr int FormWidth = 500;
constexpr int FormHeight = 340;

} // namespace

// ---- The client area --------------------------------------------------------

TPlotSurface::TPlotSurface(TPlotForm& form) : form_(form)
{
    setFrameShape(QFrame::NoFrame);
    // Tracking lets moves without a pressed button reach FormMouseMove, which sets the cursor
    // shape.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

void TPlotSurface::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    form_.FormPaint(p, event->rect());
}

namespace {

QPoint contentPos(const QAbstractScrollArea& area, const QMouseEvent& e)
{
    // Adds the scroll offsets to the viewport position: a click at (10,20) with the horizontal bar
    // at 100 gives (110,20), the coordinates the drawing and the view's rectangles use.
    return e.position().toPoint() + QPoint(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value());
}

} // namespace

void TPlotSurface::mousePressEvent(QMouseEvent* event)
{
    form_.FormMouseDown(contentPos(*this, *event));
}

void TPlotSurface::mouseMoveEvent(QMouseEvent* event)
{
    form_.FormMouseMove(contentPos(*this, *event));
}

void TPlotSurface::mouseReleaseEvent(QMouseEvent*)
{
    form_.FormMouseUp();
}

void TPlotSurface::mouseDoubleClickEvent(QMouseEvent*)
{
    form_.FormDblClick();
}

// ---- The window -------------------------------------------------------------

TPlotForm::TPlotForm(TShellHost& Host, const TPlotRec& Template, QWidget* parent)
    : TMdiChild(Host, wkPlot, parent), PlotRec(Template)
{
    SaveDialog.filter = SaveFilter;
    SaveDialog.filterIndex = 5;
    SaveDialog.overwritePrompt = true;
    surface = new TPlotSurface(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    setCaption("PlotForm");
    // Invalidating the curves makes the first paint compute them from the record.
    Curves.invalidate();
}

TPlotForm* TPlotForm::newInShell(TShellHost& Host, const TPlotRec& Template)
{
    auto* form = new TPlotForm(Host, Template);
    // When addChild returns null the form is still returned, but it is not sized.
    if (QMdiSubWindow* sub = Host.addChild(form))
        PlaceNormal(*sub, [](QMdiSubWindow& f) { f.resize(FormWidth, FormHeight); });
    return form;
}

std::string TPlotForm::FileCaption(const std::string& Name)
{
    // Upper-cased as every window shows its file; a name that is not
    // UTF-8 keeps its other bytes as they are.
    return mvx::isUtf8(Name) ? mvx::ui::nameFromQt(mvx::ui::captionToQt(Name)) : UpperStr(Name);
}

void TPlotForm::setCaption(const std::string& text)
{
    caption_ = CutStr(text);
    setWindowTitle(mvx::ui::messageToQt(caption_));
}

bool TPlotForm::Open(const std::string& Name)
{
    // Taken before the read: a write in between is noticed at Save.
    mvx::TOwnFile read;
    read.take(Name);
    PlotFileContents c = ReadPlotFile(Name);
    if (!c.opened) {
        MsgDlg("The plot " + mvx::displayName(Name) + " cannot be read: " + c.problem + ".", mkError, true);
        return false;
    }
    setCaption(c.caption);
    PlotRec = std::move(c.rec);
    // Rescaling happens before plotChanged so the first drawing already uses the repaired axes.
    const bool rescaled = showUnusableAxes(Name);
    plotChanged();
    // This return leaves plotFileName unset, so a later Save does nothing and closing goes through
    // Save as.
    if (c.outOfMemory) {
        MsgDlg("Insufficient memory available for opening the plot " + mvx::displayName(Name) + ".", mkWarningOkCancel,
               true);
        return true;
    }
    if (!c.complete) {
        // The window shows what was read whole; saving it under the same
        // name must not pass for the file it came from.
        MsgDlg("The plot " + mvx::displayName(Name) + " is damaged: " + c.problem +
                   ". Only the lines read whole are shown.",
               mkError, true);
        return true;
    }
    // Only a complete read binds the window to the file and to the ownership token taken before
    // the read.
    plotFileName = Name;
    own_ = read;
    // Rescaled axes are a change its file does not hold yet.
    changed_ = rescaled;
    return true;
}

// Returns true when axes were rescaled. The text is built before ScaleAxesToData because it reads
// the old bounds: an infinite X bound with a log Y axis whose minimum is 0 gives "the range of its
// X axis is not a number and the range of its Y axis is not above 0 on a log scale".
bool TPlotForm::showUnusableAxes(const std::string& Name)
{
    const UnusableAxes bad = FindUnusableAxes(PlotRec);
    if (!bad.any())
        return false;
    // Otherwise a log axis whose range is not above 0.
    const auto problem = [](const char* axis, long double min, long double max) {
        return std::string("the range of its ") + axis + " axis " +
               (std::isfinite(min) && std::isfinite(max) ? "is not above 0 on a log scale" : "is not a number");
    };
    std::string text;
    if (bad.X)
        text = problem("X", PlotRec.XMin, PlotRec.XMax);
    if (bad.Y)
        text += (text.empty() ? "" : " and ") + problem("Y", PlotRec.YMin, PlotRec.YMax);
    ScaleAxesToData(PlotRec, bad);
    MsgDlg("The plot " + mvx::displayName(Name) + " is damaged: " + text + ". " +
               (bad.X && bad.Y ? "Both axes are" : "The axis is") + " shown linear, scaled to the plot's data.",
           mkError, true);
    return true;
}

bool TPlotForm::savePlot(const std::string& Name)
{
    std::string error;
    if (!WritePlotFile(Name, caption_, PlotRec, &error)) {
        MsgDlg("The plot could not be saved as " + mvx::displayName(Name) + ": " + error, mkError, true);
        return false;
    }
    // Taking the file after the write lets a later Save detect a write by someone else.
    own_.take(Name);
    plotFileName = Name;
    changed_ = false;
    return true;
}

void TPlotForm::plotChanged(bool pointsChanged)
{
    changed_ = true;
    if (pointsChanged)
        Curves.invalidate();
    surface->viewport()->update();
}

bool TPlotForm::Save()
{
    if (plotFileName.empty())
        return false;
    // When saveElsewhereIfChanged yields a result, that result is returned and nothing is written
    // here; the lambda it gets leads to Save as.
    if (const auto elsewhere = saveElsewhereIfChanged(own_, plotFileName, [this] { return saveAs(SaveDialog); }))
        return *elsewhere;
    return savePlot(plotFileName);
}

bool TPlotForm::saveUnder(const std::string& Name)
{
    // The file holds the caption it is saved under; a failed save keeps
    // the one the window had.
    const std::string kept = caption_;
    setCaption(FileCaption(Name));
    if (savePlot(Name))
        return true;
    setCaption(kept);
    return false;
}

bool TPlotForm::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    // The plot's own file, or the deck's name with .MSP: never the
    // kernel's plot data, which a plot file would overwrite.
    ProposeSaveAsName(Dialog, plotFileName.empty() ? proposedName : plotFileName);
    // The file dialog runs its own event loop, during which the window may close; the guard then
    // stops the save.
    QPointer<TPlotForm> self = this;
    const auto chosen = mvx::ui::saveFileDialog(Dialog, this);
    if (!chosen || !self)
        return false;
    return saveUnder(*chosen);
}

bool TPlotForm::saveOnClose()
{
    // Unnamed, a failed or cancelled Save as keeps the plot open.
    return plotFileName.empty() ? saveAs(SaveDialog) : Save();
}

// ---- Painting ---------------------------------------------------------------

PlotTarget TPlotForm::screenTarget(const QRect& visible) const
{
    const int h = surface->horizontalScrollBar()->value();
    const int v = surface->verticalScrollBar()->value();
    const QSize client = surface->viewport()->size();
    PlotTarget t;
    // Clip is the whole viewport in drawing coordinates; Visible is the exposed part shifted the
    // same way, with its right and bottom made exclusive because QRect's are inclusive.
    t.Clip = {h, v, h + client.width(), v + client.height()};
    const QRect shown = visible.translated(h, v);
    t.Visible = {shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1};
    t.formatReal = RealToStr;
    return t;
}

void TPlotForm::FormPaint(QPainter& painter, const QRect& visible)
{
    const int h = surface->horizontalScrollBar()->value();
    const int v = surface->verticalScrollBar()->value();
    const bool dragging = Moving || Resizing;
    // The backdrop serves only painting onto the viewport; Copy and ensureDrawnOnce paint into
    // images and always draw in full.
    const bool fromBackdrop = dragging && painter.device() == surface->viewport();
    if (fromBackdrop) {
        const QSize client = surface->viewport()->size();
        // Redrawn only when the viewport size or the scroll position changes, so each mouse move
        // during a drag just copies the image.
        if (dragBackdrop_.size() != client || dragBackdropAt_ != QPoint(h, v)) {
            dragBackdrop_ = QImage(client, QImage::Format_RGB32);
            dragBackdrop_.fill(surface->viewport()->palette().color(QPalette::Base));
            QPainter p(&dragBackdrop_);
            // The backdrop is drawn in drawing coordinates, while it is copied out above in
            // viewport coordinates, before the painter is translated.
            p.translate(-h, -v);
            const PlotTarget whole = screenTarget(QRect(QPoint(0, 0), client));
            QPainterCanvas canvas(p, whole.Clip);
            DisplayPlot(PlotRec, Curves, view, canvas, whole);
            dragBackdropAt_ = QPoint(h, v);
        }
        painter.drawImage(visible.topLeft(), dragBackdrop_, visible);
    }
    painter.translate(-h, -v);
    const PlotTarget target = screenTarget(visible);
    DisplayResult result;
    if (!fromBackdrop) {
        // Dropped so the next drag starts from a fresh drawing.
        dragBackdrop_ = QImage();
        QPainterCanvas canvas(painter, target.Clip);
        result = DisplayPlot(PlotRec, Curves, view, canvas, target);
    }
    painted_ = true;
    if (dragging) {
        // The rubber band inverts what lies under it.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        const QPoint a(DragRect.left, DragRect.top), b(DragRect.right, DragRect.bottom);
        painter.drawPolyline(QPolygon({a, QPoint(a.x(), b.y()), b, QPoint(b.x(), a.y()), a}));
    }
    // The scroll ranges follow the drawing (the backdrop's is the last
    // one's); set after the paint, since they may resize the area painted.
    if (fromBackdrop)
        return;
    const QSize client = surface->viewport()->size();
    const int hmax = std::max(0, result.scrollWidth - client.width());
    const int vmax = std::max(0, result.scrollHeight - client.height());
    QPointer<TPlotSurface> guarded = surface;
    // The queued call runs after the paint returns; the guard skips it if the surface has been
    // deleted by then.
    QMetaObject::invokeMethod(
        surface,
        [guarded, hmax, vmax, client] {
            if (!guarded)
                return;
            guarded->horizontalScrollBar()->setRange(0, hmax);
            guarded->horizontalScrollBar()->setPageStep(client.width());
            guarded->verticalScrollBar()->setRange(0, vmax);
            guarded->verticalScrollBar()->setPageStep(client.height());
        },
        Qt::QueuedConnection);
}

void TPlotForm::ensureDrawnOnce()
{
    // Printing maps the layout of the last screen drawing; a window not
    // yet painted is drawn once off screen for it.
    if (painted_)
        return;
    // At least 1×1, so a window with no size yet still gets a valid image.
    const QSize client = surface->viewport()->size().expandedTo(QSize(1, 1));
    QImage img(client, QImage::Format_RGB32);
    QPainter p(&img);
    FormPaint(p, QRect(QPoint(0, 0), client));
}

void TPlotForm::Copy()
{
    const mvx::ui::HourGlassWhile busy;
    const QSize client = surface->viewport()->size().expandedTo(QSize(1, 1));
    QImage img(client, QImage::Format_RGB32);
    img.fill(surface->viewport()->palette().color(QPalette::Base));
    {
        QPainter p(&img);
        FormPaint(p, QRect(QPoint(0, 0), client));
    }
    QGuiApplication::clipboard()->setImage(img);
    // The screen is repainted after the off-screen drawing into the clipboard image.
    surface->viewport()->update();
}

// ---- Printing ---------------------------------------------------------------

long double TPlotForm::printScale(const Printu::TPrintJob& job) const
{
    const int w = job.pageWidth(), h = job.pageHeight();
    const QSize client = surface->viewport()->size();
    // Orientation is taken from the page: wider than tall counts as landscape.
    return PlotPrintScale(w > h, w, h, client.width(), client.height());
}

int TPlotForm::PrintHeight(const Printu::TPrintJob& job)
{
    // The print height comes from the view, which the screen drawing fills.
    ensureDrawnOnce();
    return PlotPrintHeight(view, printScale(job));
}

void TPlotForm::Print(Printu::TPrintJob& job)
{
    QPainter* painter = job.canvas();
    if (!painter)
        return;
    ensureDrawnOnce();
    job.state().Printing = true;
    PlotTarget t;
    t.Printing = true;
    t.Scale = printScale(job);
    t.Clip = {0, 0, job.pageWidth(), job.pageHeight()};
    t.Visible = t.Clip;
    t.formatReal = RealToStr;
    t.CurrentY = job.state().CurrentY;
    t.LeftMargin = job.state().LeftMargin;
    t.pageWidth = job.pageWidth();
    t.Caption = caption_;
    // The callback holds `job` by reference, so it is only valid while this call runs.
    t.PrintNewLine = [&job] { job.printNewLine(job.state().PrintLineHeight); };
    // The page drawing moves the plot area onto the page; the window's
    // own geometry (the mouse's rectangles among it) stays as it was.
    const PlotView screen = view;
    painter->save();
    {
        QPainterCanvas canvas(*painter, t.Clip);
        DisplayPlot(PlotRec, Curves, view, canvas, t);
    }
    painter->restore();
    // Restores the screen geometry that the page drawing changed in `view`.
    view = screen;
}

// ---- Moving and resizing the plot area --------------------------------------

void TPlotForm::updateCursor(QPoint at)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Drag states come first, then the handle before the plot area, matching FormMouseDown, so
    // where both contain the point the handle wins.
    if (Moving)
        shape = Qt::DragMoveCursor;
    else if (Resizing)
        shape = Qt::SizeFDiagCursor;
    else if (contains(view.HandleRect, at))
        shape = Qt::SizeAllCursor;
    else if (contains(view.PlotRect, at))
        shape = Qt::CrossCursor;
    surface->viewport()->setCursor(shape);
}

void TPlotForm::FormMouseDown(QPoint at)
{
    if (contains(view.HandleRect, at)) {
        Resizing = true;
        Moving = false;
    } else if (contains(view.PlotRect, at)) {
        Moving = true;
        Resizing = false;
    } else {
        Moving = Resizing = false;
        return;
    }
    updateCursor(at);
    LastMouseX = at.x();
    LastMouseY = at.y();
    // The rubber band starts as the current plot rectangle.
    DragRect = view.PlotRect;
    surface->viewport()->update();
}

void TPlotForm::FormMouseMove(QPoint at)
{
    updateCursor(at);
    if (!Moving && !Resizing)
        return;
    if (Moving) {
        const int dx = at.x() - LastMouseX, dy = at.y() - LastMouseY;
        // A move shifts the whole rectangle by the mouse's step since the last event; a resize
        // keeps the top-left corner and moves the bottom-right with the mouse.
        DragRect = {DragRect.left + dx, DragRect.top + dy, DragRect.right + dx, DragRect.bottom + dy};
    } else {
        DragRect.right = at.x();
        DragRect.bottom = at.y();
    }
    LastMouseX = at.x();
    LastMouseY = at.y();
    surface->viewport()->update();
}

void TPlotForm::FormMouseUp()
{
    if (Moving) {
        // A move writes both PlotRect and the edges. A resize below writes only the edges, from
        // the last mouse position, and leaves PlotRect unchanged.
        view.PlotRect = DragRect;
        view.PlotLeft = DragRect.left;
        view.PlotTop = DragRect.top;
        view.PlotRight = DragRect.right;
        view.PlotBottom = DragRect.bottom;
        Moving = false;
    } else if (Resizing) {
        view.PlotLeft = view.PlotRect.left;
        view.PlotTop = view.PlotRect.top;
        view.PlotRight = LastMouseX;
        view.PlotBottom = LastMouseY;
        Resizing = false;
    } else {
        return;
    }
    // repaint draws at once instead of waiting for the event loop, as update would.
    surface->viewport()->repaint();
}

void TPlotForm::FormDblClick()
{
    Moving = Resizing = false;
    // A double click ends any drag and opens the modify dialog for this window.
    TModPlot::showFor(this, this);
}
