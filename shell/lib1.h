// General routines of the shell.  Texts are ShortStr values: byte strings
// of at most 255 characters.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/reals.h"

class QLineEdit;

using ShortStr = std::string;
using mvx::TRealFmt;

// 1E99: infinity in texts ("inf"), an empty cell in tables.
inline constexpr long double BlankMark = 1e99L;
// 9.99E99: a table cell that has no value yet.
inline constexpr long double EnterValueMark = 9.99e99L;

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

bool FileExist(const ShortStr& Name);
long double Log10(long double X);
ShortStr UpperStr(const ShortStr& S);
int MsgDlg(const ShortStr& Text, int Kind, bool BeepFirst);
ShortStr ErrorNumStr(long long N);
ShortStr RealToStr(TRealFmt Fmt, long double X);
long double PowerInt(int N, long double X);
void ChooseRealFmt(TRealFmt& Fmt, int Sig, long double X);
bool StrToReal(const ShortStr& S, long double& X);
void ValReal(const ShortStr& S, long double& X, int& Code);
long double ReadReal(const ShortStr& S, bool& OK);
ShortStr IntStr(long long N);
void Beep();
void TrimBlanks(ShortStr& S);
void GetEditReal(QLineEdit* Edit, long double& Value, bool& OK, int Mode, long double Lo, long double Hi);

// Cuts a text to the capacity of a ShortStr(N).
ShortStr CutStr(const ShortStr& S, std::size_t N = 255);

// Float to integer conversions defined for every input (NaN gives 0,
// out-of-range values saturate), rounding half to even / toward zero.
std::int64_t RoundInt(long double X);
std::int64_t TruncInt(long double X);
