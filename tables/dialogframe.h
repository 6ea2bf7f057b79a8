// What the table's dialogs share: a dialog frame without border icons and
// a right-aligned row of buttons whose first is the default.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <initializer_list>

namespace mvx::tables {

inline void DialogFrame(QDialog& d, const char* caption, bool bold)
{
    d.setWindowTitle(caption);
    d.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (bold) {
        QFont f = d.font();
        f.setBold(true);
        d.setFont(f);
    }
}

inline QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    (*buttons.begin())->setDefault(true);
    return row;
}

} // namespace mvx::tables
