// The Lib1 routines that need the user interface: message boxes, the beep
// and the checked reading of an edit box.
#include "shell/lib1ui.h"

#include <QLineEdit>

#include "platform/ui/dialogs.h"

namespace {

using mvx::ui::MsgType;

struct MsgKind {
    MsgType type;
    unsigned buttons;
};

bool msgKind(int Kind, MsgKind& k)
{
    using namespace mvx::ui;
    switch (Kind) {
    case 0: k = {MsgType::Error, mbOK}; return true;
    case 1: k = {MsgType::Information, mbOK}; return true;
    case 2: k = {MsgType::Warning, mbOK | mbCancel}; return true;
    case 3: k = {MsgType::Error, mbYes | mbNo}; return true;
    case 4: k = {MsgType::Error, mbOK}; return true;
    case 5:
    case 6: k = {MsgType::Warning, mbYes | mbNo}; return true;
    case 7: k = {MsgType::Warning, mbYes | mbNo | mbCancel}; return true;
    default: return false;
    }
}

bool accepted(int Mode, long double V, long double Lo, long double Hi)
{
    switch (Mode) {
    case 1: return V > Lo;
    case 2: return V >= Lo;
    case 3:
    case 6: return Lo <= V && V <= Hi;
    case 4: return V <= Hi;
    case 5: return Lo < V && V < Hi;
    case 65: return Lo <= V && V < Hi;
    default: return true;
    }
}

// The caller decides what follows; no message here.
void RejectEntry(QLineEdit* Edit, bool& OK)
{
    Beep();
    OK = false;
    Edit->setFocus();
    Edit->selectAll();
}

} // namespace

void Beep()
{
    mvx::ui::beep();
}

int MsgDlg(const ShortStr& Text, int Kind, bool BeepFirst)
{
    if (BeepFirst)
        Beep();
    MsgKind k{};
    if (!msgKind(Kind, k))
        return 0;
    return mvx::ui::messageDlg(Text, k.type, k.buttons);
}

void GetEditReal(QLineEdit* Edit, long double& Value, bool& OK, int Mode, long double Lo, long double Hi)
{
    ShortStr text = CutStr(mvx::ui::fromQt(Edit->text()));
    // One blank fails the conversion, as an empty box must.
    if (text.empty())
        text.assign(1, ' ');
    OK = true;
    long double v = 0;
    const bool converted = StrToReal(text, v);
    if (Mode < 0)
        RejectEntry(Edit, OK);
    if (!converted)
        RejectEntry(Edit, OK);
    if (OK && !accepted(Mode, v, Lo, Hi))
        RejectEntry(Edit, OK);
    Value = OK ? v : 0;
}
