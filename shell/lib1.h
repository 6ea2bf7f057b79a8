// General routines of the shell.  Texts are ShortStr values: byte strings
// of at most 255 characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/reals.h"

using ShortStr = std::string;
using mvx::TRealFmt;

// 1E99: infinity in texts ("inf"), an empty cell in tables.
inline constexpr long double BlankMark = 1e99L;
// 9.99E99: a table cell that has no value yet.
inline constexpr long double EnterValueMark = 9.99e99L;

bool FileExist(const ShortStr& Name);
long double Log10(long double X);
ShortStr UpperStr(const ShortStr& S);
ShortStr ErrorNumStr(long long N);
ShortStr RealToStr(TRealFmt Fmt, long double X);
long double PowerInt(int N, long double X);
void ChooseRealFmt(TRealFmt& Fmt, int Sig, long double X);
bool StrToReal(const ShortStr& S, long double& X);
void ValReal(const ShortStr& S, long double& X, int& Code);
long double ReadReal(const ShortStr& S, bool& OK);
ShortStr IntStr(long long N);
void TrimBlanks(ShortStr& S);

// Cuts a text to the capacity of a ShortStr(N).
ShortStr CutStr(const ShortStr& S, std::size_t N = 255);

// Float to integer conversions defined for every input (NaN gives 0,
// out-of-range values saturate), rounding half to even / toward zero.
std::int64_t RoundInt(long double X);
std::int64_t TruncInt(long double X);

// At most `limit` bytes of a regular file (resolved first): its first ones,
// or with `fromEnd` its last ones, and the offset they start at.  None
// when it is no regular file or cannot be read.
struct FilePart {
    std::string bytes;
    std::uint64_t from = 0;
};
std::optional<FilePart> ReadFilePart(const std::string& fileName, std::uint64_t limit, bool fromEnd);
