// The online plot window: the paged run loop, its menus and the mouse and
// key interaction.  The plot is drawn into a backing image (onlinedraw.h);
// the rubber band and the read-out line are drawn over it.
#pragma once

#include "runhost/kernel.h"
#include "runhost/onlinedraw.h"
#include "runhost/onlineplot.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>

#include <cstdint>
#include <optional>

class QAction;

namespace runhost {

class TAboutBox;
class TZoomWindow;
class TOnlineWindow;

// The client area: it shows the image and passes the mouse to the window.
class TOnlineCanvas : public QWidget {
public:
    explicit TOnlineCanvas(TOnlineWindow& window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TOnlineWindow& window_;
};

class TOnlineWindow : public QMainWindow {
    Q_OBJECT
public:
    TOnlineWindow(Kernel& kernel, TZoomWindow& zoom, TAboutBox& about);
    ~TOnlineWindow() override;

    void InitMorvex();
    void Start1Click();
    void Stop1Click();
    void Exit1Click();
    void About1Click();
    void Black1Click();
    void White1Click();
    void ControlClick();

    // Mouse and keys in client coordinates; the events come here, and tests
    // call them directly.
    void mouseMove(int x, int y, bool shiftAlone);
    void leftDown(int x, int y);
    void leftUp(int x, int y);
    void rightDown();
    void shiftDown();
    void shiftUp();

    // Set once the host is to end: 0 after Exit, Yes to the end question or
    // an unattended end, 1 after a kernel error.
    std::optional<int> quitCode() const { return quitCode_; }
    bool running() const { return running_; }

    const QImage& image() const { return Image; }
    const PlotState& plot() const { return state_; }
    const DrawState& drawing() const { return draw_; }
    int activeZone() const { return ActiveZone; }
    bool banding() const { return Banding; }
    bool readoutActive() const { return ReadoutActive; }
    int drawnWidth() const { return DrawnWidth; }

    // Pending messages are let through before the first step and then once
    // this many milliseconds have passed, as in the batch loop.
    std::int64_t pumpIntervalMs = 10;

    QAction* Start1 = nullptr;
    QAction* Stop1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Black1 = nullptr;
    QAction* White1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class TOnlineCanvas;

    void buildMenus();
    void clientResized(QSize size);
    void paintClient(QPainter& p);
    void fullRepaint();
    // What the run drew since the last frame: the time text, the legend
    // when it changes, and a repaint; at once or when a frame has passed.
    void showRun(bool now);
    void turnPage();
    // Runs the loop; false when it stopped before its end.
    bool runSteps();
    void finishRun();
    void endHost(int code);
    void Zoom(const ZoomRange& range);
    double simTime() const;

    Kernel& kernel_;
    TZoomWindow& ZoomWindow;
    TAboutBox& AboutBox;
    TOnlineCanvas* canvas_ = nullptr;
    QImage Image;
    PlotState state_;
    DrawState draw_;
    OnlineRenderer renderer_{state_, draw_};

    bool running_ = false;
    bool shiftHeld_ = false;
    int ActiveZone = 0;
    bool Banding = false;
    bool ReadoutActive = false;
    PxPoint PressPoint, ReleasePoint, LastPoint;
    int DrawnWidth = 0;
    std::optional<int> quitCode_;
    bool pendingTime_ = false;
    double pendingTimeValue_ = 0;
    QElapsedTimer frameClock_;
    static constexpr qint64 kFrameMs = 16;
};

} // namespace runhost
