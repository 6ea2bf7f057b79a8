// Setting the state of standard controls the way the original class
// library did, where Qt behaves differently, and naming them.
#pragma once

#include <QString>

class QAbstractButton;
class QLineEdit;

namespace mvx::ui {

// Sets a check box or radio button from the program: no click or toggle
// handler runs, and an auto-exclusive radio button can be cleared too, so
// a radio group can return to none chosen.
void setCheckedQuietly(QAbstractButton* button, bool checked);

// The maximum length of an edit; 0 or less means no limit (Qt takes 0 as
// "no characters").
void setMaxLengthOrNone(QLineEdit* edit, int maxLength);

// A new control with its object name, which tests find it by.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace mvx::ui
