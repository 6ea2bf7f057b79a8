#include "runhost/prog32.h"

#include "runhost/errorbox.h"
#include "runhost/runarith.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <limits>

#include <time.h>

namespace runhost {

std::int64_t tickCount()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t coarseTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

QFont sansSerif(int pixels, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* makeLabel(QWidget* parent, const char* text, QRect geometry, const QFont& font)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(geometry);
    label->setFont(font);
    return label;
}

// QProgressBar::setValue repaints at once whenever the bar grows by a
// chunk: about twenty synchronous paints of the styled bar per run, 5 to
// 7 ms, which on a 100 000-step run of a small deck is a quarter of the
// time the kernel itself takes.  The loop holds the gauge's updates off
// while it sets a value, so that only the value changes, and lets the next
// pass of the event loop paint it, at most once a frame: a run of small
// steps then pays for a few paints, a run of long steps still shows each
// percent before its next step.  The widget keeps its content meanwhile.
class HeldGauge {
public:
    explicit HeldGauge(QProgressBar* gauge) : gauge_(gauge) {}
    ~HeldGauge() { release(); }
    HeldGauge(const HeldGauge&) = delete;
    HeldGauge& operator=(const HeldGauge&) = delete;

    void set(int value)
    {
        if (!held_)
            gauge_->setUpdatesEnabled(false);
        held_ = true;
        gauge_->setValue(value);
    }
    // Before a pass of the event loop, at `now` milliseconds.
    void beforePass(std::int64_t now, std::int64_t frameMs)
    {
        if (held_ && now - released_ >= frameMs) {
            release();
            released_ = now;
        }
    }
    // Marks a held value for the next paint.
    void release()
    {
        if (held_)
            gauge_->setUpdatesEnabled(true);
        held_ = false;
    }

private:
    QProgressBar* gauge_;
    bool held_ = false;
    std::int64_t released_ = std::numeric_limits<std::int64_t>::min() / 2;
};

} // namespace

TProg32::TProg32(Kernel& kernel, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), kernel_(kernel)
{
    setWindowTitle(QStringLiteral("MORVEX"));
    setFixedSize(313, 146);

    // The whole width: the substitute font runs wider than the original's.
    Label1 = makeLabel(this, "Calculations in progress..", QRect(4, 14, 305, 24), sansSerif(19, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);
    Label2 = makeLabel(this, "Elapsed time = ", QRect(40, 44, 125, 20), sansSerif(16, false));
    // The seconds follow the label's text, its closing blank included,
    // however wide the substitute font sets it.
    const int labelText = QFontMetrics(Label2->font()).horizontalAdvance(Label2->text());
    Label2->resize(std::max(Label2->width(), labelText), Label2->height());
    Elapsed = makeLabel(this, "", QRect(Label2->x() + labelText, 44, 107, 19), sansSerif(16, false));
    // The two labels differ in height; centred, their texts would not share
    // one baseline.
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Elapsed->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Gauge1 = new QProgressBar(this);
    Gauge1->setGeometry(50, 70, 217, 23);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: red; }"));

    Button1 = new QPushButton(QStringLiteral("Abort"), this);
    Button1->setGeometry(112, 100, 89, 33);
    Button1->setFont(sansSerif(11, true));
    // Enter presses it: Abort during the run, Continue after it.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TProg32::Button1Click);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

void TProg32::FormCreate()
{
    kernel_.run.StepNo = 1;
    lastPercent_ = 0;
    seconds_ = 0;
    Elapsed->setText(QStringLiteral("0 sec"));
}

void TProg32::FormActivate()
{
    Label1->repaint();
    Elapsed->repaint();
}

void TProg32::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QDialog::changeEvent(event);
}

void TProg32::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void TProg32::showSeconds(std::int32_t seconds)
{
    seconds_ = seconds;
    Elapsed->setText(QString::number(seconds) + QStringLiteral(" sec"));
    Elapsed->repaint();
}

void TProg32::endHost(int code)
{
    kernel_.run.StopFlag = true;
    if (!quitCode_)
        quitCode_ = code;
    done(QDialog::Accepted);
}

void TProg32::Button1Click()
{
    endHost(0);
}

void TProg32::StartRun()
{
    RunState& run = kernel_.run;
    run.StopFlag = false;
    Button1->setText(QStringLiteral("Abort"));

    const std::int64_t startTicks = TickCount();
    const std::int32_t base = seconds_;
    std::int64_t lastShown = std::int64_t(base) - 1;
    std::int64_t lastPump = 0;
    bool pumped = false;
    HeldGauge gauge(Gauge1);
    std::int64_t nextCheck = percentCheckStep(lastPercent_, run.NumSteps);

    while (run.StepNo <= run.NumSteps) {
        if (!pumped || coarseTickCount() - lastPump >= pumpIntervalMs) {
            gauge.beforePass(coarseTickCount(), gaugeFrameMs);
            // Abort is handled here.
            QCoreApplication::processEvents();
            pumped = true;
            // From the end of the pass: the first one paints the dialog and
            // takes a while.
            lastPump = coarseTickCount();
            if (run.StopFlag)
                return;
        }
        const std::int32_t status = kernel_.call(1);
        if (status != 0 && ReportRunError(this, status, kernel_.run.catalogue, kernel_.systemError())) {
            endHost(1);
            return;
        }
        ++run.StepNo;
        if (run.StepNo < nextCheck)
            continue;
        const std::int32_t percent = batchPercent(run.StepNo, run.NumSteps);
        // Percents are whole: any growth is at least one.
        if (std::int64_t(percent) - lastPercent_ > 0) {
            lastPercent_ = percent;
            const std::int64_t seconds = (TickCount() - startTicks) / 1000 + base;
            if (seconds > lastShown) {
                showSeconds(std::int32_t(seconds));
                lastShown = seconds;
            }
            gauge.set(gaugePosition(percent));
        }
        nextCheck = percentCheckStep(lastPercent_, run.NumSteps);
    }

    run.StopFlag = true;
    run.FinishedFlag = true;
    Button1->setText(QStringLiteral("Continue"));
    Label1->setText(QStringLiteral("Calculations completed."));
    gauge.release();
    Gauge1->setValue(100);
    if (!run.AskUser)
        Button1Click();
}

} // namespace runhost
