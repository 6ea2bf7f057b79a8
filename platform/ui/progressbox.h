// The box of a long piece of work that the user may stop: it shows once
// the work has run a while, with how far it has come and a Stop button,
// and is modal to the whole program while it shows, so that the events
// the work pumps reach nothing but the box.  Scripted in tests as the
// other dialogs are: it takes the next answer when it shows.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <string>

class QDialog;
class QLabel;
class QWidget;

namespace mvx::ui {

class ProgressBox {
public:
    ProgressBox(QWidget* parent, std::string caption, int showAfterMs = 500);
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;

    // How far the work has come: the box's text.  Shows the box once the
    // work has run `showAfterMs`, and then pumps events.  False once the
    // user has stopped the work.
    bool update(const std::string& text);
    bool stopped() const { return stopped_; }
    // Whether the box has been shown.
    bool shown() const { return shown_; }

    static constexpr const char* kStopCaption = "Stop";

private:
    void show(const std::string& text);

    QPointer<QWidget> parent_;
    std::string caption_;
    int showAfterMs_;
    QElapsedTimer running_, painted_;
    QPointer<QDialog> box_;
    QLabel* text_ = nullptr;
    bool shown_ = false;
    bool stopped_ = false;
};

} // namespace mvx::ui
