#include "shell/lib1.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include <unistd.h>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"

namespace {

constexpr std::size_t ShortStrMax = 255;

// 2^63: the first value past the int64 range, exact in every binary format.
constexpr long double TwoPow63 = 9223372036854775808.0L;

std::int64_t saturate(long double r)
{
    if (r >= TwoPow63)
        return std::numeric_limits<std::int64_t>::max();
    if (r < -TwoPow63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// Checks S against the number syntax.  On success `start` and `end` delimit
// the number (after the leading blanks); on failure `badPos` is the position
// (from 1) of the first character that cannot be used, which is one past the
// end when the text stops too early.
bool scanNumber(const ShortStr& S, std::size_t& start, std::size_t& badPos)
{
    std::size_t i = 0;
    const std::size_t n = S.size();
    while (i < n && S[i] == ' ')
        ++i;
    start = i;
    if (i < n && (S[i] == '+' || S[i] == '-'))
        ++i;
    const std::size_t mantissa = i;
    bool digits = false;
    while (i < n && mvx::isDigitAscii(S[i])) {
        ++i;
        digits = true;
    }
    if (i < n && S[i] == '.') {
        ++i;
        while (i < n && mvx::isDigitAscii(S[i])) {
            ++i;
            digits = true;
        }
    }
    // A lone "." or a sign with no digits is not a number.
    if (!digits) {
        badPos = (mantissa < n ? mantissa : n) + 1;
        return false;
    }
    if (i < n && (S[i] == 'E' || S[i] == 'e')) {
        ++i;
        if (i < n && (S[i] == '+' || S[i] == '-'))
            ++i;
        if (i >= n || !mvx::isDigitAscii(S[i])) {
            badPos = i + 1;
            return false;
        }
        while (i < n && mvx::isDigitAscii(S[i]))
            ++i;
    }
    if (i != n) {
        badPos = i + 1;
        return false;
    }
    return true;
}

// The C locale for strtold_l, so "." is the decimal point whatever the
// process locale.  strtold_l rather than from_chars because it keeps
// subnormal results instead of refusing them.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Converts S; 0 on success, else the position of the first bad character.
int convert(const ShortStr& S, long double& X)
{
    std::size_t start = 0;
    std::size_t badPos = 0;
    if (!scanNumber(S, start, badPos))
        return static_cast<int>(badPos);
    const std::string number = S.substr(start);
    const long double v = strtold_l(number.c_str(), nullptr, cLocale());
    // Too large for the extended real: refused, not turned into infinity.
    if (std::isinf(v))
        return static_cast<int>(start + 1);
    X = v;
    return 0;
}

template <typename T, typename... Fmt>
std::string toChars(T value, Fmt... fmt)
{
    // Fixed point of the largest extended real needs 4933 integer digits.
    std::array<char, 5400> buf;
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, fmt...);
    if (r.ec != std::errc())
        return {};
    return std::string(buf.data(), r.ptr);
}

std::string nonFiniteText(long double X)
{
    if (std::isnan(X))
        return "nan";
    return X < 0 ? "-inf" : "inf";
}

// The first 255 characters of the fixed-point text of a value whose
// integer part alone is longer: its leading digits, from a correctly
// rounded exponent form of 45 digits more, which costs a fraction of all
// the thousands of digits.  Empty when a carry could have reached the
// digits kept.
std::string leadingDigits(long double X)
{
    const int keep = static_cast<int>(ShortStrMax) - (X < 0 ? 1 : 0);
    const std::string sci = toChars(X, std::chars_format::scientific, keep + 44);
    std::string digits;
    for (char c : sci) {
        if (c == 'e')
            break;
        if (c >= '0' && c <= '9')
            digits += c;
    }
    if (digits.size() < static_cast<std::size_t>(keep) + 45 ||
        digits.find_first_not_of('0', static_cast<std::size_t>(keep)) == std::string::npos)
        return {};
    return (X < 0 ? "-" : "") + digits.substr(0, static_cast<std::size_t>(keep));
}

std::string fixedText(int digits, long double X)
{
    // The text is cut at 255 characters, so more decimals cannot show.
    if (std::fabs(X) >= 1e300L)
        if (std::string lead = leadingDigits(X); !lead.empty())
            return lead;
    const int decimals = std::clamp(digits, 0, static_cast<int>(ShortStrMax));
    return toChars(X, std::chars_format::fixed, decimals);
}

std::string exponentText(int digits, long double X)
{
    // Digits 0 drops the "." and the second of the two forced significant
    // digits, so the mantissa is X rounded to one significant digit.
    const int significant = digits == 0 ? 1 : std::clamp(digits + 1, 2, 18);
    const std::string raw = toChars(X, std::chars_format::scientific, significant - 1);
    const std::size_t e = raw.find('e');
    if (e == std::string::npos)
        return raw;
    int exponent = 0;
    std::from_chars(raw.data() + e + 2, raw.data() + raw.size(), exponent);
    std::string text = raw.substr(0, e) + "E";
    text += raw[e + 1] == '-' ? '-' : '+';
    // Four exponent digits, of which up to two leading zeros are dropped.
    std::string expDigits = IntStr(exponent);
    expDigits.insert(0, expDigits.size() < 4 ? 4 - expDigits.size() : 0, '0');
    for (int k = 0; k < 2 && expDigits[0] == '0'; ++k)
        expDigits.erase(0, 1);
    return text + expDigits;
}

} // namespace

bool FileExist(const ShortStr& Name)
{
    return !Name.empty() && mvx::isReadableFile(Name);
}

long double Log10(long double X)
{
    // Deliberately a little below 1/ln 10: axis scaling relies on the result
    // for 10^k lying just nearer to 0 than k.
    return std::log(X) * 0.4342944805818469L;
}

ShortStr UpperStr(const ShortStr& S)
{
    return mvx::upperAscii(S);
}

ShortStr ErrorNumStr(long long N)
{
    return "Error #" + IntStr(N);
}

ShortStr RealToStr(TRealFmt Fmt, long double X)
{
    if (std::fabs(X) == BlankMark)
        return X < 0 ? "-inf" : "inf";
    if (!std::isfinite(X))
        return nonFiniteText(X);
    const std::string text = Fmt.Kind == 1 ? fixedText(Fmt.Digits, X) : exponentText(Fmt.Digits, X);
    return CutStr(text);
}

long double PowerInt(int N, long double X)
{
    long double r = 1;
    if (N >= 0) {
        for (int k = 0; k < N; ++k)
            r *= X;
    } else {
        for (long long k = N; k < 0; ++k)
            r /= X;
    }
    return r;
}

void ChooseRealFmt(TRealFmt& Fmt, int Sig, long double X)
{
    const auto sigMinus1 = static_cast<std::int16_t>(static_cast<long long>(Sig) - 1);
    Fmt = TRealFmt{1, 1};
    if (X == 0)
        return;
    const long double ax = std::fabs(X);
    // NaN and infinity have no digit count; show them in exponent form.
    if (ax <= 1e-5L || !std::isfinite(ax)) {
        Fmt = TRealFmt{0, sigMinus1};
        return;
    }
    // 2.3025, not ln 10: the difference decides values near a power of ten.
    const auto d = static_cast<std::int16_t>(TruncInt(Sig - std::log(ax) / 2.3025L));
    Fmt.Digits = d;
    if (d >= 0 && d <= Sig)
        return;
    if (ax > PowerInt(Sig, 10)) {
        Fmt.Digits = 0;
        return;
    }
    if (ax > PowerInt(Sig - 1, 10)) {
        Fmt.Digits = static_cast<std::int16_t>(Sig);
        return;
    }
    Fmt = TRealFmt{0, sigMinus1};
}

bool StrToReal(const ShortStr& S, long double& X)
{
    long double v = 0;
    if (convert(S, v) != 0)
        return false;
    X = v;
    return true;
}

void ValReal(const ShortStr& S, long double& X, int& Code)
{
    ShortStr text = S;
    if (!text.empty() && text.back() == '.')
        text += '0';
    Code = convert(text, X);
}

long double ReadReal(const ShortStr& S, bool& OK)
{
    const ShortStr u = UpperStr(S);
    OK = true;
    if (u == "INF")
        return BlankMark;
    if (u == "-INF")
        return -BlankMark;
    long double x = 0;
    OK = StrToReal(S, x);
    return x;
}

ShortStr IntStr(long long N)
{
    return toChars(N);
}

void TrimBlanks(ShortStr& S)
{
    S = mvx::trimBlanks(S);
}

ShortStr CutStr(const ShortStr& S, std::size_t N)
{
    return S.size() <= N ? S : S.substr(0, N);
}

std::int64_t RoundInt(long double X)
{
    if (std::isnan(X))
        return 0;
    if (!std::isfinite(X) || std::fabs(X) >= TwoPow63)
        return saturate(X);
    // Below 2^63 the fraction is exact, so the half test is exact too.
    long double t = std::trunc(X);
    const long double frac = std::fabs(X - t);
    const long double step = X < 0 ? -1.0L : 1.0L;
    if (frac > 0.5L || (frac == 0.5L && std::fmod(t, 2.0L) != 0))
        t += step;
    return saturate(t);
}

std::int64_t TruncInt(long double X)
{
    if (std::isnan(X))
        return 0;
    return saturate(std::trunc(X));
}

std::optional<FilePart> ReadFilePart(const std::string& fileName, std::uint64_t limit, bool fromEnd)
{
    std::uint64_t size = 0;
    const int fd = mvx::openRegularFile(fileName, &size);
    if (fd < 0)
        return std::nullopt;
    FilePart part;
    part.from = fromEnd && size > limit ? size - limit : 0;
    part.bytes.assign(static_cast<std::size_t>(std::min(size - part.from, limit)), '\0');
    bool failed = false;
    part.bytes.resize(mvx::readFileAt(fd, part.from, part.bytes.data(), part.bytes.size(), &failed));
    ::close(fd);
    if (failed)
        return std::nullopt;
    return part;
}
