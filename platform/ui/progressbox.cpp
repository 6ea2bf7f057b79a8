#include "platform/ui/progressbox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"

namespace mvx::ui {

namespace {

// The box's text is painted at most this often, so that it costs the work
// almost nothing.
constexpr int kPaintEveryMs = 100;

} // namespace

ProgressBox::ProgressBox(QWidget* parent, std::string caption, int showAfterMs)
    : parent_(parent), caption_(std::move(caption)), showAfterMs_(showAfterMs)
{
    running_.start();
}

ProgressBox::~ProgressBox()
{
    // The box may have gone with its parent while the work pumped events.
    delete box_.data();
}

void ProgressBox::show(const std::string& text)
{
    shown_ = true;
    auto* box = new QDialog(parent_ ? parent_->window() : nullptr);
    box_ = box;
    box->setWindowTitle(toQt(caption_));
    box->setWindowModality(Qt::ApplicationModal);
    text_ = new QLabel(toQt(text), box);
    text_->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 32);
    auto* stop = new QPushButton(QString::fromLatin1(kStopCaption), box);
    stop->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    // Stop, Escape and the frame's close button all stop the work.
    QObject::connect(stop, &QPushButton::clicked, box, &QDialog::reject);
    QObject::connect(box, &QDialog::rejected, box, [this] { stopped_ = true; });
    fixDialogFrame(*box);
    box->show();
    painted_.start();

    if (script::active()) {
        script::Shown s;
        s.kind = script::DialogKind::Progress;
        s.caption = caption_;
        s.text = text;
        script::Answer a;
        // A stop is the Stop button clicked on the box as it shows.
        if (script::take(s, a) && a.cancel)
            QTimer::singleShot(0, stop, [stop] { stop->click(); });
    }
}

bool ProgressBox::update(const std::string& text)
{
    if (stopped_)
        return false;
    if (!shown_) {
        if (running_.elapsed() < showAfterMs_)
            return true;
        show(text);
    } else if (box_ && painted_.elapsed() >= kPaintEveryMs) {
        text_->setText(toQt(text));
        painted_.start();
    }
    QCoreApplication::processEvents();
    if (!box_)
        stopped_ = true;   // gone with its window
    return !stopped_;
}

} // namespace mvx::ui
