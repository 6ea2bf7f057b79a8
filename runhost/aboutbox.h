// The run host's about box.
#pragma once

#include <QDialog>

namespace runhost {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

} // namespace runhost
