// Key preview of a window: key presses meant for any widget inside it go
// to the window's handler first, before the focused control sees them
// (Qt has no such thing, and combo boxes and edits would keep Up, Down and
// the page keys to themselves).  Installed on the application only while
// its window is the active one, so other windows keep their keys.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace mvx::ui {

class KeyPreview : public QObject {
public:
    // Returns true when the key is used up (Key := 0 in the original).
    using Handler = std::function<bool(QKeyEvent& key)>;

    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

    // The window is the active one now, or no longer.
    void setActive(bool active);
    bool isActive() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Handler handler_;
    bool active_ = false;
};

} // namespace mvx::ui
