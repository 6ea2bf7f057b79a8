/*
 * Shows the run host's message boxes. While a dialog script is active, it hands each box to the
 * script and returns the script's answer. Otherwise it shows a QMessageBox and maps the button
 * pressed back to a modal result. Error boxes go to standard error when no display can show them.
 * ReportRunError builds the kernel's error box from a run status.
 */
#include "runhost/errorbox.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "runhost/errortext.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace runhost {

int showCaptionedBox(const std::string& caption, const std::string& text, mvx::ui::MsgType type, unsigned buttons,
                     QWidget* owner)
{
    namespace script = mvx::ui::script;
    using namespace mvx::ui;
    if (script::active()) {
        script::Shown s;
        s.kind = script::DialogKind::Message;
        s.caption = caption;
        s.text = text;
        s.msgType = int(type);
        s.buttons = buttons;
        script::Answer a;
        if (!script::take(s, a))
            return (buttons & mbNo) ? mrNo : mrOk;
        return a.result;
    }
    const QMessageBox::Icon icon = type == MsgType::Error         ? QMessageBox::Critical
                                   : type == MsgType::Information ? QMessageBox::Information
                                   : type == MsgType::Warning     ? QMessageBox::Warning
                                                                  : QMessageBox::Question;
    QMessageBox::StandardButtons qt;
    if (buttons & mbYes)
        qt |= QMessageBox::Yes;
    if (buttons & mbNo)
        qt |= QMessageBox::No;
    if (buttons & mbOK)
        qt |= QMessageBox::Ok;
    QMessageBox box(icon, toQt(caption), toQt(text), qt, owner);
    if (buttons & mbNo)
        box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    // Any other result, such as OK or Escape without a No button, counts as No when No is offered
    // and as OK otherwise.
    default: return (buttons & mbNo) ? mrNo : mrOk;
    }
}

bool withoutDisplay()
{
    const QString platform = QGuiApplication::platformName();
    // A script can answer boxes even when no display is present, so its presence rules out the
    // headless path.
    return !mvx::ui::script::active() && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"));
}

void showErrorBox(const std::string& caption, const std::string& text, QWidget* owner)
{
    if (withoutDisplay()) {
        const QByteArray line = (mvx::ui::toQt(caption) + QStringLiteral(": ") + mvx::ui::toQt(text) + QLatin1Char('\n')).toLocal8Bit();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        // Flushed at once, so the line is written even if the host ends right after.
        std::fflush(stderr);
        return;
    }
    showCaptionedBox(caption, text, mvx::ui::MsgType::Error, mvx::ui::mbOK, owner);
}

bool ReportRunError(QWidget* owner, std::int32_t status, const std::string& catalogue, int systemError)
{
    if (status == 0)
        return false;
    const ErrorBox box = runErrorBox(status, catalogue, systemError);
    showErrorBox(box.caption, box.text, owner);
    return true;
}

} // namespace runhost
