/*
 * Runs the kernel inside a main window. A canvas child shows an off-screen image and forwards the
 * mouse, while the window steps the kernel, feeds kept steps into PlotState and draws them through
 * the renderer. Start1Click calls runSteps, which calls the kernel once per step. It pumps events
 * now and then so Stop, Exit and the mouse stay live, and it turns pages and may pause to ask.
 * finishRun and endHost close the run. The run loop and the menu handlers share StepNo, StopFlag
 * and FinishedFlag in kernel_.run. A stopped run allows band zoom and the About box.
 */
#include "runhost/onlinewindow.h"

#include "platform/ui/dialogs.h"
#include "runhost/aboutbox.h"
#include "runhost/errorbox.h"
#include "runhost/prog32.h"
#include "runhost/zoomwindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace runhost {

using mvx::ui::MsgType;

// ---- canvas --------------------------------------------------------------

TOnlineCanvas::TOnlineCanvas(TOnlineWindow& window) : QWidget(&window), window_(window)
{
    // Tracking delivers moves with no button held, which the hot-corner cursor and the Shift
    // read-out need. Opaque painting fits because the image covers the whole canvas.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TOnlineCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    window_.paintClient(p);
}

void TOnlineCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    window_.clientResized(size());
}

void TOnlineCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The read-out wants Shift with no other modifier and no button; anything else ends it.
    window_.mouseMove(p.x(), p.y(), event->modifiers() == Qt::ShiftModifier && event->buttons() == Qt::NoButton);
}

void TOnlineCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        window_.leftDown(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        window_.rightDown();
}

void TOnlineCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        window_.leftUp(p.x(), p.y());
}

// ---- window --------------------------------------------------------------

TOnlineWindow::TOnlineWindow(Kernel& kernel, TZoomWindow& zoom, TAboutBox& about)
    : kernel_(kernel), ZoomWindow(zoom), AboutBox(about)
{
    setWindowTitle(QStringLiteral("OnlineWindow"));
    canvas_ = new TOnlineCanvas(*this);
    setCentralWidget(canvas_);
    buildMenus();
    // Without a primary screen the client is 790 x 525. Otherwise it is the screen less 10 x 75,
    // and the window adds the menu bar's height.
    QSize client(790, 525);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        client = screen->geometry().size() - QSize(10, 75);
    move(0, 0);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
}

TOnlineWindow::~TOnlineWindow()
{
    ZoomWindow.forget();
}

void TOnlineWindow::buildMenus()
{
    QMenu* calc = menuBar()->addMenu(QStringLiteral("Calculations"));
    Start1 = calc->addAction(QStringLiteral("&Resume MORVEX"));
    Start1->setShortcut(Qt::Key_F8);
    Stop1 = calc->addAction(QStringLiteral("&Stop"));
    Stop1->setShortcut(Qt::Key_F7);
    calc->addSeparator();
    Exit1 = calc->addAction(QStringLiteral("E&xit"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(Start1, &QAction::triggered, this, [this] { Start1Click(); });
    connect(Stop1, &QAction::triggered, this, [this] { Stop1Click(); });
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    // Opening the menu enables Stop and Resume to fit the run state.
    connect(calc, &QMenu::aboutToShow, this, [this] { ControlClick(); });
    // The keys act through these items whatever the menu showed last; the
    // handlers themselves refuse what does not fit the run's state.
    connect(calc, &QMenu::aboutToHide, this, [this] {
        Start1->setEnabled(true);
        Stop1->setEnabled(true);
    });

    QMenu* background = menuBar()->addMenu(QStringLiteral("Background"));
    auto* group = new QActionGroup(this);
    Black1 = background->addAction(QStringLiteral("Black"));
    White1 = background->addAction(QStringLiteral("White"));
    for (QAction* a : {Black1, White1}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    Black1->setChecked(true);
    connect(Black1, &QAction::triggered, this, [this] { Black1Click(); });
    connect(White1, &QAction::triggered, this, [this] { White1Click(); });

    // About sits on the menu bar itself, and during a run its handler stops the run instead.
    About1 = menuBar()->addAction(QStringLiteral("About"));
    About1->setShortcut(Qt::Key_F1);
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
}

double TOnlineWindow::simTime() const
{
    return mvx::decodeReal6(kernel_.run.SimTime);
}

void TOnlineWindow::InitMorvex()
{
    RunState& run = kernel_.run;
    // DrawnWidth 0 holds band zoom back until curves are drawn.
    run.StepNo = 1;
    run.StopFlag = false;
    DrawnWidth = 0;
    const KernelBuffers& b = kernel_.buffers;
    state_.InitMorvex({b.InfoBuf.data(), b.ValuesBuf.data(), b.NamesBuf.data(), b.TitlesBuf.data()}, run.NumSteps);
    fullRepaint();
}

void TOnlineWindow::clientResized(QSize size)
{
    // A zero size would give a null image, and fullRepaint would then skip, so the image is kept
    // at least 1 x 1.
    Image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    draw_.client = PxRect{0, 0, size.width(), size.height()};
    fullRepaint();
}

void TOnlineWindow::fullRepaint()
{
    // Before the first resize there is no image.
    if (Image.isNull())
        return;
    renderer_.fullRepaint(Image, simTime());
    // The full repaint is given the current time, so no time text stays pending.
    pendingTime_ = false;
    canvas_->update();
    ZoomWindow.refresh();
}

void TOnlineWindow::showRun(bool now)
{
    // Limited to one frame per kFrameMs unless now is set. The first call passes because the clock
    // starts invalid.
    if (!now && frameClock_.isValid() && frameClock_.elapsed() < kFrameMs)
        return;
    if (pendingTime_)
        renderer_.DrawTime(Image, 0, pendingTimeValue_);
    pendingTime_ = false;
    // The legend changes during the run only while Shift shows the values
    // or after it did; otherwise it already shows the names.
    if (shiftHeld_ || !draw_.NamesShown)
        renderer_.DrawLabels(Image, state_.PointCount, false, false, shiftHeld_);
    canvas_->update();
    frameClock_.start();
}

void TOnlineWindow::paintClient(QPainter& p)
{
    p.drawImage(0, 0, Image);
    const QColor overlay = draw_.BlackBackground ? Qt::white : Qt::black;
    if (Banding) {
        p.setPen(QPen(overlay, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // normalized lets the band be dragged in any direction.
        p.drawRect(QRect(QPoint(PressPoint.x, PressPoint.y), QPoint(LastPoint.x, LastPoint.y)).normalized());
    }
    if (ReadoutActive) {
        p.setPen(QPen(overlay, 1));
        // bottom - 1 is used because the rect's bottom lies outside it.
        p.drawLine(LastPoint.x, draw_.PlotRect.top, LastPoint.x, draw_.PlotRect.bottom - 1);
    }
}

void TOnlineWindow::turnPage()
{
    state_.turnPage();
    // Step 1 is the new page's carried-over first point.
    kernel_.run.StepNo = 1;
    fullRepaint();
}

bool TOnlineWindow::runSteps()
{
    RunState& run = kernel_.run;
    // StepNo counts the page's first point as 1, so 1200 steps a page make full 1201.
    const std::int32_t full = state_.paging.StepsPerPage + 1;
    std::int64_t lastPump = 0;
    bool pumped = false;
    // Starting at NextStep - 1 lets a resumed run go on after the last step done.
    for (std::int32_t i = state_.NextStep - 1; i <= run.NumSteps; ++i) {
        // A page left full by a pause is turned before its next step.
        if (run.StepNo == full && i != run.NumSteps)
            turnPage();
        // Events are pumped on the first pass, then at most every pumpIntervalMs. A StopFlag or
        // quit code set by them ends the loop before the next kernel call.
        if (!pumped || coarseTickCount() - lastPump >= pumpIntervalMs) {
            QCoreApplication::processEvents();
            pumped = true;
            lastPump = coarseTickCount();
            if (run.StopFlag || quitCode_)
                return false;
        }
        ++run.StepNo;
        // Any non-zero status ends the host with code 1 after the error box.
        const std::int32_t status = kernel_.call(1);
        if (status != 0) {
            // The box stands over the plot as far as the run got.
            showRun(true);
            ReportRunError(this, status, kernel_.run.catalogue, kernel_.systemError());
            endHost(1);
            return false;
        }
        // SimTime is stored back as a 6-byte real, so each step's sum is rounded to that format.
        run.SimTime = mvx::encodeReal6(simTime() + mvx::decodeReal6(run.SimStep)).bytes;
        ++state_.NextStep;
        // Only every Decimation-th step becomes a point: with Decimation 2, i = 1, 3, 5 add one.
        // For the others, && skips addPoint.
        const bool added =
            (std::int64_t(i) + 1) % state_.paging.Decimation == 0 && state_.addPoint(kernel_.buffers.ValuesBuf.data());
        if (added) {
            // New segments go into the image at once; the time text, the
            // legend and the window follow at most once a frame.
            DrawnWidth = renderer_.drawNewPoint(Image) - draw_.PlotRect.left;
            pendingTime_ = true;
            pendingTimeValue_ = simTime();
        }
        // The legend follows the newest point.
        draw_.LegendIndex = state_.PointCount;
        if (added || shiftHeld_ || !draw_.NamesShown)
            showRun(false);
        // A full page is turned here except when i is one of its last two values. With a pause
        // set, the user is asked first.
        if (run.StepNo == full && i != run.NumSteps - 1 && i != run.NumSteps) {
            if (state_.PausePerPage && run.AskUser) {
                showRun(true);
                const int answer = showCaptionedBox("MORVEX", "Continue calculations?", MsgType::Confirmation,
                                                    mvx::ui::mbYes | mvx::ui::mbNo, this);
                if (quitCode_)
                    return false;
                // Any answer but Yes stops the run with the page still full; the check at the
                // loop's top turns it when the run resumes.
                if (answer != mvx::ui::mrYes) {
                    run.StopFlag = true;
                    return false;
                }
            }
            turnPage();
        }
    }
    return true;
}

void TOnlineWindow::Start1Click()
{
    // running_ blocks a second run that a key such as F8 could start during runSteps' event
    // pumping.
    if (running_ || quitCode_)
        return;
    running_ = true;
    kernel_.run.StopFlag = false;
    const bool done = runSteps();
    // Flushes what the frame limit held back.
    showRun(true);
    running_ = false;
    // Only a run that reached its last step finishes; a stopped one can still resume.
    if (done && !quitCode_)
        finishRun();
}

void TOnlineWindow::finishRun()
{
    RunState& run = kernel_.run;
    // FinishedFlag keeps Resume disabled, and StopFlag allows zoom and About.
    run.StepNo = state_.paging.StepsPerPage + 1;
    run.FinishedFlag = true;
    run.StopFlag = true;
    if (!run.AskUser) {
        endHost(0);
        return;
    }
    // repaint paints at once, so the finished plot shows before the modal box.
    canvas_->repaint();
    const int answer = showCaptionedBox("MORVEX", "Calculations completed!   Exit Online Printer?",
                                        MsgType::Information, mvx::ui::mbYes | mvx::ui::mbNo, this);
    if (answer == mvx::ui::mrYes)
        endHost(0);
}

void TOnlineWindow::Stop1Click()
{
    kernel_.run.StopFlag = true;
}

void TOnlineWindow::Exit1Click()
{
    endHost(0);
}

void TOnlineWindow::endHost(int code)
{
    // The first code wins, so an error's 1 is not replaced by a later 0.
    if (!quitCode_)
        quitCode_ = code;
    // A run loop still on the stack sees StopFlag at its next pump.
    kernel_.run.StopFlag = true;
    ZoomWindow.hide();
    hide();
    QCoreApplication::exit(*quitCode_);
}

void TOnlineWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window during a run or after it is Exit.
    if (!quitCode_)
        endHost(0);
    event->accept();
}

void TOnlineWindow::About1Click()
{
    // During a run, About and F1 act as Stop; the box opens only on a stopped run.
    if (!kernel_.run.StopFlag) {
        Stop1Click();
        return;
    }
    mvx::ui::execModal(AboutBox);
}

void TOnlineWindow::ControlClick()
{
    const RunState& run = kernel_.run;
    // Stop fits only a running run, Resume only a stopped run that has not finished.
    Stop1->setEnabled(!run.StopFlag);
    Start1->setEnabled(run.StopFlag && !run.FinishedFlag);
}

void TOnlineWindow::Black1Click()
{
    draw_.BlackBackground = true;
    Black1->setChecked(true);
    fullRepaint();
}

void TOnlineWindow::White1Click()
{
    draw_.BlackBackground = false;
    White1->setChecked(true);
    fullRepaint();
}

// ---- mouse and keys ------------------------------------------------------

void TOnlineWindow::mouseMove(int x, int y, bool shiftAlone)
{
    // Hot corners take precedence over the band and the read-out.
    ActiveZone = hotZoneAt(draw_.HotRects, x, y);
    if (ActiveZone != 0) {
        canvas_->setCursor(Qt::SizeVerCursor);
        return;
    }
    if (Banding) {
        LastPoint = {x, y};
        canvas_->setCursor(Qt::SizeAllCursor);
        canvas_->update();
        return;
    }
    canvas_->unsetCursor();
    if (!shiftAlone && ReadoutActive) {
        ReadoutActive = false;
        renderer_.DrawLabels(Image, 1, true, true, false);
        canvas_->update();
    } else if (shiftAlone && draw_.PlotRect.contains(x, y)) {
        // Shift alone inside the plot shows the values and time of the point under the cursor,
        // with a line through it.
        const int k = readoutIndex(state_.XPos, state_.PointCount, draw_.PlotRect, x);
        renderer_.DrawLabels(Image, k, false, false, true);
        renderer_.DrawTime(Image, k, 0);
        LastPoint = {x, y};
        ReadoutActive = true;
        canvas_->update();
    }
}

void TOnlineWindow::leftDown(int x, int y)
{
    // Clicks are ignored while the read-out is shown.
    if (ReadoutActive)
        return;
    PressPoint = LastPoint = {x, y};
    for (TPlotAxis& axis : state_.Axes) {
        for (int c = 0; c < axis.CurveCount; ++c) {
            // A click on a legend entry toggles that curve and does nothing else.
            if (axis.LegendRects[std::size_t(c)].contains(x, y)) {
                axis.Visible[std::size_t(c)] = !axis.Visible[std::size_t(c)];
                fullRepaint();
                return;
            }
        }
    }
    // A band can start only on a stopped run, inside the plot.
    if (kernel_.run.StopFlag && !Banding && draw_.PlotRect.contains(x, y))
        Banding = true;
    // Zones 1 and 2 belong to the left axis and 3 and 4 to the right; odd zones move the top end.
    if (ActiveZone != 0 && growAxis(state_.Axes[ActiveZone <= 2 ? 0 : 1], ActiveZone % 2 == 1))
        fullRepaint();
}

void TOnlineWindow::rightDown()
{
    if (ReadoutActive)
        return;
    if (ActiveZone != 0 && shrinkAxis(state_.Axes[ActiveZone <= 2 ? 0 : 1], ActiveZone % 2 == 1))
        fullRepaint();
}

void TOnlineWindow::leftUp(int x, int y)
{
    // A release with no band started by leftDown does nothing.
    if (ReadoutActive || !Banding)
        return;
    Banding = false;
    ReleasePoint = {x, y};
    canvas_->unsetCursor();
    canvas_->update();
    const BandZoom z = bandZoom(state_, draw_.PlotRect, PressPoint, ReleasePoint, DrawnWidth);
    if (z.result == BandResult::Zoom)
        Zoom(z.range);
    else if (z.result == BandResult::TooSmall)
        mvx::ui::messageDlg("Can't zoom, Please choose a larger area!", MsgType::Information, mvx::ui::mbOK, this);
}

void TOnlineWindow::Zoom(const ZoomRange& range)
{
    for (int a = 0; a < 2; ++a) {
        // The zoom's y ranges are kept in the axes before the zoom window shows.
        state_.Axes[std::size_t(a)].ZoomMin = range.ymin[std::size_t(a)];
        state_.Axes[std::size_t(a)].ZoomMax = range.ymax[std::size_t(a)];
    }
    ZoomWindow.showZoom(state_, draw_, range);
}

void TOnlineWindow::shiftDown()
{
    shiftHeld_ = true;
    // Unless the read-out already shows values, the legend switches to those of LegendIndex, the
    // newest point during a run.
    if (!ReadoutActive) {
        renderer_.DrawLabels(Image, draw_.LegendIndex, false, false, true);
        canvas_->update();
    }
}

void TOnlineWindow::shiftUp()
{
    // Only the flag changes here; during a run, showRun redraws the legend on its next frame.
    shiftHeld_ = false;
}

void TOnlineWindow::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is filtered, so a held Shift redraws the legend once.
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat())
        shiftDown();
    QMainWindow::keyPressEvent(event);
}

void TOnlineWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat())
        shiftUp();
    QMainWindow::keyReleaseEvent(event);
}

} // namespace runhost
