// The progress box of long operations: the line being read while an input
// form is read, the run being simulated during Run Table.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;

class TCompiling : public QDialog {
    Q_OBJECT
public:
    explicit TCompiling(QWidget* parent = nullptr);

    // N > 0: reading line N; N <= 0: run number |N|.  Paints at most once
    // per 100 ms.
    void Update(std::int32_t N);

    void FormActivate();
    void FormDeactivate();

    QLabel* label1 = nullptr;
    QLabel* LineL = nullptr;

    // Milliseconds of the last Update that painted; 0 after activation.
    std::int64_t LastUpdateTick = 0;
    // The monotonic millisecond clock of the throttle (tests set their own).
    std::function<std::int64_t()> TickCount;

protected:
    bool event(QEvent* e) override;
};

