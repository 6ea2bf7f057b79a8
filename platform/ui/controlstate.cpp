#include "platform/ui/controlstate.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>

namespace mvx::ui {

void setCheckedQuietly(QAbstractButton* button, bool checked)
{
    if (button->isChecked() == checked)
        return;
    const QSignalBlocker block(button);
    // Qt refuses to clear the chosen button of an exclusive group.
    const bool exclusive = button->autoExclusive();
    if (!checked && exclusive)
        button->setAutoExclusive(false);
    button->setChecked(checked);
    if (!checked && exclusive)
        button->setAutoExclusive(true);
}

void setMaxLengthOrNone(QLineEdit* edit, int maxLength)
{
    edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
}

} // namespace mvx::ui
