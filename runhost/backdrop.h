// The start-up backdrop: covers the desktop while nothing else of the run
// host is active.
#pragma once

#include <QWidget>

namespace runhost {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace runhost
