// The Lib1 routines that need the user interface: message boxes, the beep
// and the checked reading of an edit box (lib1.h holds the rest, without Qt).
#pragma once

#include "shell/lib1.h"

class QLineEdit;

// MsgDlg results (modal results of the button pressed).
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// MsgDlg kinds: the type of the box and its buttons.
enum TMsgKind : int {
    mkError = 0,                // error, OK
    mkInformation = 1,          // information, OK
    mkWarningOkCancel = 2,      // warning, OK and Cancel
    mkErrorYesNo = 3,           // error, Yes and No
    mkWarningYesNo = 5,         // warning, Yes and No
    mkWarningYesNoCancel = 7,   // warning, Yes, No and Cancel
};

int MsgDlg(const ShortStr& Text, int Kind, bool BeepFirst);
void Beep();
void GetEditReal(QLineEdit* Edit, long double& Value, bool& OK, int Mode, long double Lo, long double Hi);
