// The batch progress dialog and the batch run loop.
#pragma once

#include "runhost/kernel.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace runhost {

// Milliseconds of a monotonic clock.
std::int64_t tickCount();
// The same clock at its coarse resolution (a few milliseconds), read in a
// few nanoseconds: cheap enough to ask before every kernel step.
std::int64_t coarseTickCount();

class TProg32 : public QDialog {
    Q_OBJECT
public:
    explicit TProg32(Kernel& kernel, QWidget* parent = nullptr);

    // Runs the steps from StepNo to NumSteps.  Returns when the run is done
    // (waiting for Continue unless AskUser is clear), aborted, or stopped by
    // a kernel error; quitCode() then tells how the host ends.
    void StartRun();
    // Abort during the run, Continue after it.
    void Button1Click();

    // Set once the host is to end: 0 after Abort, Continue or an unattended
    // end, 1 after a kernel error.
    std::optional<int> quitCode() const { return quitCode_; }

    // The clock of the elapsed time; tests replace it.
    std::function<std::int64_t()> TickCount = tickCount;
    // A pass of the event loop costs more than a small kernel step, so
    // pending messages are let through before the first step and then once
    // this many milliseconds have passed (by the coarse clock).  A click
    // waits for the step under way either way.
    std::int64_t pumpIntervalMs = 10;
    // The gauge is painted at most this often while the run goes on.
    std::int64_t gaugeFrameMs = 40;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Elapsed = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    // The dialog cannot be closed by Escape or the system menu.
    void reject() override {}

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void showSeconds(std::int32_t seconds);
    void endHost(int code);

    Kernel& kernel_;
    std::int32_t lastPercent_ = 0;
    std::int32_t seconds_ = 0;
    std::optional<int> quitCode_;
};

} // namespace runhost
