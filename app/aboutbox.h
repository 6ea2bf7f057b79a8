// The about box, also shown once at start-up as a splash.
#pragma once

#include <QDialog>

struct TShellState;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // Names the product `State` runs as.
    explicit TAboutBox(const TShellState& State, QWidget* parent = nullptr);
};
