// The plot window (kind 4000): one plot description with the points of its
// lines, painted on the screen and printed through the shared print
// service; the plot area moves and resizes with the mouse, a double-click
// opens the modify dialog.  The drawing itself is plotdraw.h.
#pragma once

#include <QAbstractScrollArea>
#include <string>

#include "platform/core/filestamp.h"
#include "platform/ui/dialogs.h"
#include "plot/plotdraw.h"
#include "plot/plotfile.h"
#include "shell/mdichild.h"
#include "shell/printdlg.h"

class TPlotForm;

// The window's client area: scrolls over the drawing and hands paint and
// mouse events to the form.
class TPlotSurface : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPlotSurface(TPlotForm& form);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TPlotForm& form_;
};

class TPlotForm : public TMdiChild {
    Q_OBJECT
public:
    // FormCreate: the record is a copy of the template the shell keeps.
    TPlotForm(TShellHost& Host, const mvx::plot::TPlotRec& Template, QWidget* parent = nullptr);

    // A new plot window in Host, at the window's own size.
    static TPlotForm* newInShell(TShellHost& Host, const mvx::plot::TPlotRec& Template);

    mvx::plot::TPlotRec PlotRec;
    mvx::plot::PlotView view;
    mvx::plot::PlotCurves Curves;

    // TPlotForm.FileName: the plot description file, empty until saved or
    // opened.
    std::string plotFileName;
    // What Save as proposes while the plot has no file: the deck's base
    // name with .MSP.
    std::string proposedName;

    // The caption as the system keeps it (the file's caption block).
    std::string Caption() const { return caption_; }
    void setCaption(const std::string& text);
    // The caption of a plot saved under a file name.
    static std::string FileCaption(const std::string& Name);

    // Reads a plot description file into this fresh window.  A damaged
    // file is reported; the window keeps the lines read whole.
    bool Open(const std::string& Name);
    // Writes the plot to Name and makes it the window's file; a failed
    // write is reported and changes nothing.
    bool savePlot(const std::string& Name);

    // After the record's lines changed (added, deleted): decode them again
    // and repaint.  `pointsChanged` false for changes of axes, styles and
    // titles only, which the kept points are mapped and drawn for anew.
    void plotChanged(bool pointsChanged = true);

    // TMdiChild.
    std::string FileName() const override { return plotFileName; }
    bool holdsEdits() const override { return true; }
    // Changed since it was opened or last saved; a new plot is changed.
    bool Modified() const override { return changed_; }
    bool Save() override;
    bool saveUnder(const std::string& Name) override;
    bool saveAs(mvx::ui::FileDialogSpec& Dialog) override;
    void Print(Printu::TPrintJob& job) override;
    bool printsWholePage() const override { return true; }
    int PrintHeight(const Printu::TPrintJob& job) override;
    // Edit/Copy: the picture of the client area onto the clipboard.
    void Copy() override;

    // Event handlers (content coordinates: the scroll offset included).
    void FormPaint(QPainter& painter, const QRect& visible);
    void FormMouseDown(QPoint at);
    void FormMouseMove(QPoint at);
    void FormMouseUp();
    void FormDblClick();

    bool Moving = false;
    bool Resizing = false;
    mvx::plot::PlotBox DragRect{};
    std::int32_t LastMouseX = 0, LastMouseY = 0;

    // The dialog Save as uses when the close question calls it.
    mvx::ui::FileDialogSpec SaveDialog;

    TPlotSurface* surface = nullptr;

protected:
    // Closing asks every time, changed or not.
    bool closeAsks() const override { return true; }
    bool saveOnClose() override;

private:
    // Reports the axes of a just-read plot that cannot be drawn and scales
    // them to its data; true when it did.
    bool showUnusableAxes(const std::string& Name);
    // The plot file as the window last read or wrote it.
    mvx::TOwnFile own_;

    mvx::plot::PlotTarget screenTarget(const QRect& visible) const;
    long double printScale(const Printu::TPrintJob& job) const;
    void updateCursor(QPoint at);
    void ensureDrawnOnce();

    std::string caption_;
    bool painted_ = false;
    bool changed_ = true;
    // While the frame is dragged the plot stands still: drawn once into
    // this picture of the client area (at these scroll positions), which
    // each move shows again under the frame.
    QImage dragBackdrop_;
    QPoint dragBackdropAt_;
};
