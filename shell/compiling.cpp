/*
 * Shows a small frameless, always-on-top box with a label and a number, painted synchronously from
 * the caller's long loop rather than by the event loop. Update throttles itself by the injected
 * clock and, each time it paints, drops posted input for the box and its descendants. Activation
 * resets the throttle so the next Update paints at once; deactivation hides the box.
 */
#include "shell/compiling.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <chrono>
#include <cstdlib>


namespace {

std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// Input that reaches the box while it shows progress is thrown away, not
// handled (the box has nothing to click).
void DropPendingInput(QObject* receiver)
{
    // Only these input types are removed; posted paint and other events stay queued.
    static constexpr QEvent::Type input[] = {
        QEvent::KeyPress,         QEvent::KeyRelease,          QEvent::MouseButtonPress,
        QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseMove,
        QEvent::Wheel,
    };
    for (QEvent::Type t : input)
        QCoreApplication::removePostedEvents(receiver, t);
    // Children are walked recursively, so nested widgets lose their posted input too.
    for (QObject* child : receiver->children())
        DropPendingInput(child);
}

} // namespace

TCompiling::TCompiling(QWidget* parent) : QDialog(parent), TickCount(SteadyMilliseconds)
{
    setObjectName("Compiling");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(219, 58);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(0, 0, 219, 58);

    label1 = NewLabel(panel, "label1", "Reading line ", Qt::AlignRight);
    LineL = NewLabel(panel, "LineL", "0", Qt::AlignLeft);
    auto* row = new QHBoxLayout(panel);
    row->setSpacing(0);
    row->addWidget(label1, 1);
    row->addWidget(LineL, 1);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

bool TCompiling::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    else if (e->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QDialog::event(e);
}

void TCompiling::Update(std::int32_t N)
{
    // After activation LastUpdateTick is 0, so any clock past 100 paints; otherwise a call at 1050
    // after a paint at 1000 returns without touching the labels.
    if (TickCount() - LastUpdateTick <= 100)
        return;
    label1->setText(N > 0 ? "Reading line " : "MORVEX Run ");
    // The sign only picks the text: N = -3 shows run 3, and 0 shows run 0; llabs on a 64-bit value
    // keeps the int32 minimum from overflowing.
    LineL->setText(QString::number(std::llabs(static_cast<long long>(N))));
    LineL->repaint();
    DropPendingInput(this);
    repaint();
    LastUpdateTick = TickCount();
}

void TCompiling::FormActivate()
{
    label1->repaint();
    LineL->repaint();
    LastUpdateTick = 0;
}

void TCompiling::FormDeactivate()
{
    hide();
}
