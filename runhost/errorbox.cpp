#include "runhost/errorbox.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "runhost/errortext.h"

#include <QMessageBox>

namespace runhost {

void showErrorBox(const std::string& caption, const std::string& text, QWidget* owner)
{
    namespace script = mvx::ui::script;
    // messageDlg only knows the standard captions, and these carry the
    // error number, so the box is recorded for the script here.
    if (script::active()) {
        script::Shown s;
        s.kind = script::DialogKind::Message;
        s.caption = caption;
        s.text = text;
        s.msgType = int(mvx::ui::MsgType::Error);
        s.buttons = mvx::ui::mbOK;
        script::Answer ignored;
        script::take(s, ignored);
        return;
    }
    QMessageBox box(QMessageBox::Critical, mvx::ui::toQt(caption), mvx::ui::toQt(text), QMessageBox::Ok, owner);
    box.exec();
}

bool ReportRunError(QWidget* owner, std::int32_t status)
{
    if (status == 0)
        return false;
    const ErrorBox box = runErrorBox(status);
    showErrorBox(box.caption, box.text, owner);
    return true;
}

} // namespace runhost
