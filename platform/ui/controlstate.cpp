#include "platform/ui/controlstate.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <memory>
#include <vector>

namespace mvx::ui {

void setCheckedQuietly(QAbstractButton* button, bool checked)
{
    if (button->isChecked() == checked)
        return;
    // Choosing an exclusive button clears its siblings: they stay quiet too.
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    blocks.push_back(std::make_unique<QSignalBlocker>(button));
    const bool exclusive = button->autoExclusive();
    if (exclusive && button->parentWidget())
        for (QAbstractButton* b : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (b != button && b->autoExclusive())
                blocks.push_back(std::make_unique<QSignalBlocker>(b));
    // Qt refuses to clear the chosen button of an exclusive group.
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
