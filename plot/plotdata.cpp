#include "plot/plotdata.h"

#include "shell/lib1.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"

namespace mvx::plot {

namespace {

// The largest Real6 magnitude, where column extremes start.
double real6Largest()
{
    static const double v = decodeReal6(encodeReal6(std::numeric_limits<double>::max()).bytes);
    return v;
}

// A cursor over the file's bytes.  A line ends at CR (one LF right after it
// belongs to it) or at a lone LF.
class Cursor {
public:
    explicit Cursor(std::string_view b) : b_(b) {}

    std::size_t offset() const { return p_; }

    // The rest of the current line, up to its end; the cursor moves past it.
    std::string_view line()
    {
        const std::size_t start = p_;
        while (p_ < b_.size() && b_[p_] != '\r' && b_[p_] != '\n')
            ++p_;
        const std::string_view l = b_.substr(start, p_ - start);
        if (p_ < b_.size() && b_[p_++] == '\r' && p_ < b_.size() && b_[p_] == '\n')
            ++p_;
        return l;
    }

private:
    std::string_view b_;
    std::size_t p_ = 0;
};

// Whether a number that from_chars found out of range is too large rather
// than too small: the position of its first significant digit, moved by
// its exponent, lies left of the point.  The token is in the number syntax.
bool overflows(const char* p, const char* const end)
{
    std::int64_t order = 0;  // digits of the integer part from the first significant one
    while (p < end && *p == '0')
        ++p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
        ++order;
    if (p < end && *p == '.') {
        ++p;
        if (order == 0)
            for (; p < end && *p == '0'; ++p)
                --order;
        while (p < end && static_cast<unsigned>(*p - '0') < 10)
            ++p;
    }
    std::int64_t exponent = 0;
    bool negative = false;
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
            exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), std::int64_t{1} << 48);
    }
    return order + (negative ? -exponent : exponent) > 0;
}

// Exact powers of ten of a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Eight bytes at p, the first in the lowest byte.
std::uint64_t loadBytes(const char* p)
{
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

// The value of eight digits 0..9, one a byte, the first in the lowest byte:
// pairs, then fours, then all eight combined with one multiplication each.
std::uint32_t eightDigits(std::uint64_t d)
{
    d = d * 10 + (d >> 8);
    d = ((d & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32)) +
         ((d >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32))) >>
        32;
    return static_cast<std::uint32_t>(d);
}

constexpr std::uint64_t kEvery(std::uint8_t b)
{
    return std::uint64_t{b} * 0x0101010101010101;
}

// How many of the eight bytes of w, from the lowest, are digits.
int leadingDigits(std::uint64_t w)
{
    // A byte is a digit when it and it plus 6 both lie in 0x30..0x3F.  A
    // carry out of a byte that is not a digit only reaches later bytes.
    const std::uint64_t nonDigits =
        ((w & kEvery(0xF0)) ^ kEvery(0x30)) | (((w + kEvery(0x06)) & kEvery(0xF0)) ^ kEvery(0x30));
    return nonDigits ? std::countr_zero(nonDigits) / 8 : 8;
}

// The lowest n bytes of w, 0 < n < 8.
std::uint64_t lowBytes(std::uint64_t w, int n)
{
    return w & ((std::uint64_t{1} << (8 * n)) - 1);
}

constexpr std::uint64_t kTenTo[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The digits of a value at p as an integer, when no more than seven stand
// before the "." and, where there are more than eight in all, no more than
// seven after it, and 17 bytes are left: the bytes before and after the
// "." read eight at a time and joined, digits only, into one word of eight
// digits, or into two numbers joined.  False for other values.
bool shortDigits(const char*& p, const char* const end, std::uint64_t& mantissa, std::ptrdiff_t& scale)
{
    if (end - p < 17)
        return false;
    const std::uint64_t w = loadBytes(p);
    const int whole = leadingDigits(w);
    if (whole == 0 || whole == 8)
        return false;
    std::uint64_t d = lowBytes(w - kEvery('0'), whole);  // a borrow only reaches the bytes cut off
    int n = whole;
    if (p[whole] == '.') {
        const std::uint64_t f = loadBytes(p + whole + 1);
        const int fraction = leadingDigits(f);
        if (whole + fraction > 8) {
            // Too many for one word: the whole part and the fraction (which
            // must end within its word) each as an integer, then joined.
            if (fraction == 8)
                return false;
            const std::uint64_t w8 = eightDigits(d << (8 * (8 - whole)));
            const std::uint64_t f8 = eightDigits(lowBytes(f - kEvery('0'), fraction) << (8 * (8 - fraction)));
            mantissa = w8 * kTenTo[fraction] + f8;
            scale = fraction;
            p += whole + 1 + fraction;
            return true;
        }
        if (fraction > 0)
            d |= lowBytes(f - kEvery('0'), fraction) << (8 * whole);
        n += fraction;
        scale = fraction;
        p += whole + 1 + fraction;
    } else {
        p += whole;
    }
    // The n digits moved up, the bytes below them read as leading zeros.
    mantissa = eightDigits(d << (8 * (8 - n)));
    return true;
}

// The digits at p added to m; the end of them.  More than 19 digits in
// all overflow m, which the caller sees from their count.
const char* addDigits(const char* p, const char* const end, std::uint64_t& m)
{
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
        m = m * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

// A value in the number syntax (sign, digits with an optional ".",
// optional exponent) at p; the end of it, or null when the syntax is not
// met.  A value whose digits form an integer of at most 2^53 and whose
// decimal exponent is within 22 (all the kernel writes) is that integer
// times or divided by an exact power of ten: one operation, rounded
// correctly, so the same double from_chars gives.  Others go through
// from_chars.
const char* scanValue(const char* p, const char* const end, double& v)
{
    // The signs are taken without branches: they follow no pattern.
    const bool negative = p < end && *p == '-';
    p += negative || (p < end && *p == '+');
    const char* const numberStart = p;
    std::uint64_t mantissa = 0;
    std::ptrdiff_t digits = 8;  // at most, when shortDigits takes them
    std::ptrdiff_t scale = 0;   // fraction digits
    if (!shortDigits(p, end, mantissa, scale)) {
        p = addDigits(p, end, mantissa);
        digits = p - numberStart;
        if (p < end && *p == '.') {
            const char* const fracStart = ++p;
            p = addDigits(p, end, mantissa);
            scale = p - fracStart;
            digits += scale;
        }
        if (digits == 0)
            return nullptr;
    }
    bool negativeExponent = false;
    std::int64_t exponent = 0;
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        negativeExponent = p < end && *p == '-';
        p += negativeExponent || (p < end && *p == '+');
        if (p >= end || static_cast<unsigned>(*p - '0') >= 10)
            return nullptr;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
            exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), std::int64_t{1} << 40);
    }
    const std::int64_t e10 = (negativeExponent ? -exponent : exponent) - scale;
    double a = 0;
    if (digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && e10 >= -22 && e10 <= 22) {
        // One of the two operations is by 1, which is exact.
        a = static_cast<double>(mantissa) * kPow10[std::max<std::int64_t>(e10, 0)] /
            kPow10[std::max<std::int64_t>(-e10, 0)];
    } else {
        const auto r = std::from_chars(numberStart, p, a);
        if (r.ec == std::errc::result_out_of_range)
            a = overflows(numberStart, p) ? std::numeric_limits<double>::infinity() : 0.0;
        else if (r.ec != std::errc() || r.ptr != p)
            return nullptr;
    }
    v = negative ? -a : a;
    return p;
}

// Ten to the powers -22..22, each the double nearest to it: from 0 on
// exact, below 0 within half a unit in the last place.
constexpr double kScale10[] = {1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
                               1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
                               1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
                               1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22};

// m times ten to the e10 (|e10| <= 22, m below 2^53): not always the
// double nearest to it, but always one that rounds to the same Real6.  The
// product with the nearest double to the power lies within two units in
// the last place of the nearest double, so the two round alike unless they
// lie within a few units of half a Real6 step (13 bits lower); there the
// exact operation scanValue does, which gives the nearest double, decides.
[[gnu::always_inline]] inline double scaledForReal6(std::int64_t m, std::int64_t e10)
{
    const double x = static_cast<double>(m) * kScale10[e10 + 22];
    const std::uint64_t low = std::bit_cast<std::uint64_t>(x) & 0x1FFF;
    if (low - 0x1000 + 4 <= 8) [[unlikely]]
        return static_cast<double>(m) * kPow10[std::max<std::int64_t>(e10, 0)] /
               kPow10[std::max<std::int64_t>(-e10, 0)];
    return x;
}

// What ends a field of the kernel's rows.
enum class FieldEnd { Padded, LineEnd };

// One field of a row as the kernel writes it: [-]d.dddddddE+dd (or E-dd)
// in 16 bytes filled with blanks (Padded), or unpadded and followed by CR
// LF or LF (LineEnd).  The 16 bytes at f are checked and read as two words,
// with no loop.  `v` rounds to the Real6 scanValue's value rounds to; `next`
// is the next field, or the next line for LineEnd.  False for anything else,
// which the general reader then reads.
template <FieldEnd End>
[[gnu::always_inline]] inline bool kernelField(const char* f, double& v, const char*& next)
{
    const bool negative = *f == '-';
    const char* const p = f + negative;
    const std::uint64_t a = loadBytes(p);
    const std::uint64_t b = loadBytes(p + 8);
    // Each byte is xor-ed with what it must be, which leaves a digit's byte
    // at most 9 and an exact byte 0; added to the complement of that limit
    // to 0x7F, a byte of a wrong character has its top bit set (a carry only
    // runs on from a wrong byte).  The exponent's sign, of two values, and
    // the bytes after the value are checked on their own.
    constexpr std::uint64_t patternA = 0x3030303030302E30;  // d . d d d d d d
    constexpr std::uint64_t limitsA = 0x7676767676767F76;
    constexpr std::uint64_t careB = 0x000000FFFF00FFFF;     // d E sign d d
    constexpr std::uint64_t patternB = 0x0000003030004530;
    constexpr std::uint64_t limitsB = 0x0000007676007F76;
    const std::uint64_t ta = a ^ patternA;
    const std::uint64_t tb = (b & careB) ^ patternB;
    const auto exponentSign = static_cast<unsigned>(b >> 16) & 0xFF;
    bool ok = ((((ta + limitsA) | ta) | ((tb + limitsB) | tb)) & kEvery(0x80)) == 0 &&
              ((exponentSign - '+') & ~2u) == 0;
    if constexpr (End == FieldEnd::Padded) {
        // Blanks from the value's end to the field's end: two or three.
        const std::uint64_t blanks = negative ? 0x00FFFF0000000000 : 0xFFFFFF0000000000;
        ok = ok && ((b ^ kEvery(' ')) & blanks) == 0;
        next = f + 16;
    } else {
        const auto after = static_cast<unsigned>(b >> 40) & 0xFFFF;  // the two bytes after the value
        ok = ok && (after == ('\r' | '\n' << 8) || (after & 0xFF) == '\n');
        next = p + 13 + ((after & 0xFF) == '\r' ? 2 : 1);
    }
    if (!ok)
        return false;
    const std::uint64_t da = a & kEvery(0x0F);  // the digits' values
    const std::uint64_t db = b & kEvery(0x0F);
    const std::uint64_t m = eightDigits((da & 0xFF) | ((da >> 8) & 0x00FFFFFFFFFFFF00) | (db << 56));
    const auto e = static_cast<std::int64_t>(((db >> 24) & 0xFF) * 10 + ((db >> 32) & 0xFF));
    const std::int64_t e10 = (exponentSign == '-' ? -e : e) - 7;
    if (e10 < -22 || e10 > 22)
        return false;
    const double x = scaledForReal6(static_cast<std::int64_t>(m), e10);
    v = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) | std::uint64_t{negative} << 63);
    return true;
}

// A value of the plain form [-]d[.d], of one to seven digits before the
// "." and up to seven after it, at p, that a character of code 32 or below
// ends, with 24 bytes to read from p.  Its bytes are read at once, as
// words from p and from the byte after it, and each part is taken from
// them with no loop and no load that waits on the part before.  The double
// is the one scanValue gives (the digits as an integer divided by an exact
// power of ten).  The end of the value, or null for any other token, which
// scanValue then reads.
const char* plainValue(const char* p, double& v)
{
    const std::uint64_t a0 = loadBytes(p);
    const std::uint64_t a1 = loadBytes(p + 1);
    const std::uint64_t b0 = loadBytes(p + 8);
    const std::uint64_t b1 = loadBytes(p + 9);
    const bool negative = (a0 & 0xFF) == '-';
    const std::uint64_t w = negative ? a1 : a0;  // the eight bytes after the sign
    const int whole = leadingDigits(w);
    if (whole == 0 || whole == 8)
        return nullptr;
    // The digits moved up, the bytes below them read as leading zeros.
    std::uint64_t m = eightDigits((w & kEvery(0x0F)) << (8 * (8 - whole)));
    int length = whole;
    int fraction = 0;
    unsigned after = static_cast<unsigned>(w >> (8 * whole)) & 0xFF;
    if (after == '.') {
        // The eight bytes after the ".", from the two words.
        const int shift = 8 * (whole + 1);  // 8..64
        const std::uint64_t f = ((w >> (shift - 8)) >> 8) | ((negative ? b1 : b0) << (64 - shift));
        fraction = leadingDigits(f);
        if (fraction == 8)
            return nullptr;
        const std::uint64_t fm = eightDigits((f & kEvery(0x0F)) << ((8 * (8 - fraction)) & 63));
        m = m * kTenTo[fraction] + (fraction ? fm : 0);
        after = static_cast<unsigned>(f >> (8 * fraction)) & 0xFF;
        length += 1 + fraction;
    }
    if (after > 32)
        return nullptr;
    const double x = static_cast<double>(m) / kPow10[fraction];
    v = negative ? -x : x;
    return p + negative + length;
}

// The line ends in [from, to) as the row reader counts them: a CR, or an
// LF that does not follow a CR (the byte before `from` looked at too).
// Sixteen bytes at a time, in byte counters summed every 120 rounds.
std::int64_t countLineEnds(const char* base, const char* from, const char* to)
{
    std::int64_t n = 0;
    const char* p = from;
    if (p < to && p == base) {
        n += *p == '\r' || *p == '\n';
        ++p;
    }
    using Bytes16 = signed char __attribute__((vector_size(16)));
    while (to - p >= 16) {
        Bytes16 counts{};
        const char* const stop = p + 16 * std::min<std::ptrdiff_t>((to - p) / 16, 120);
        for (; p < stop; p += 16) {
            Bytes16 x;
            Bytes16 before;
            std::memcpy(&x, p, sizeof x);
            std::memcpy(&before, p - 1, sizeof before);
            counts += (x == '\r') | ((x == '\n') & (before != '\r'));  // -1 in each lane that ends a line
        }
        for (int k = 0; k < 16; ++k)
            n -= counts[k];
    }
    for (; p < to; ++p)
        n += *p == '\r' || (*p == '\n' && p[-1] != '\r');
    return n;
}

} // namespace

bool PltValue(std::string_view token, double& value)
{
    const char* const end = token.data() + token.size();
    return !token.empty() && scanValue(token.data(), end, value) == end;
}

namespace {

// The data rows, read in one pass: values and line ends are taken as they
// come, so the line ends passed give the row count when the end is reached.
class RowReader {
public:
    RowReader(std::string_view b, std::size_t from) : base_(b.data()), p_(b.data() + from), end_(b.data() + b.size())
    {
    }

    bool atEnd() const { return p_ == end_; }
    const char* position() const { return p_; }
    // Line ends passed so far: a CR, or an LF that does not follow a CR.
    std::int64_t lineEnds() const { return lineEnds_; }

    // The next value of a row: characters of code 32 or below separate
    // values, line ends included.  0 at the end of the file; a token that
    // is not a number gives 0 too and counts in `bad`.
    double value(std::int64_t& bad)
    {
        // Most often one separator that is not a line end stands before
        // the value; anything else takes the loop.
        if (p_ < end_ && static_cast<unsigned char>(*p_) <= 32 && *p_ != '\r' && *p_ != '\n' && end_ - p_ > 1 &&
            static_cast<unsigned char>(p_[1]) > 32)
            ++p_;
        else
            skipSeparators();
        if (p_ == end_)
            return 0;
        double v = 0;
        if (end_ - p_ >= 24) {
            if (const char* q = plainValue(p_, v)) {
                p_ = q;
                return v;
            }
        }
        const char* q = scanValue(p_, end_, v);
        if (q && (q == end_ || static_cast<unsigned char>(*q) <= 32)) {
            p_ = q;
            return v;
        }
        ++bad;
        while (p_ < end_ && static_cast<unsigned char>(*p_) > 32)
            ++p_;
        return 0;
    }

    // A whole row as the kernel writes it, stored as row `row` of `out`
    // with the extremes in lo and hi; the cursor moves to the next line.
    // False, with the cursor left where it was, for a row of any other
    // layout; values stored by then are the ones the general reading of
    // the row stores again.
    bool kernelRow(int columns, Real6Bytes* const* out, std::size_t row, double* lo, double* hi)
    {
        const char* const start = p_;
        if (columns == 0 || end_ - start < 16 * static_cast<std::ptrdiff_t>(columns) + 16)
            return false;
        const char* f = start;
        double v = 0;
        for (int col = 0; col + 1 < columns; ++col) {
            if (!kernelField<FieldEnd::Padded>(f, v, f))
                return false;
            store(v, out[col][row], lo[col], hi[col]);
        }
        if (!kernelField<FieldEnd::LineEnd>(f, v, f))
            return false;
        store(v, out[columns - 1][row], lo[columns - 1], hi[columns - 1]);
        p_ = f;
        ++lineEnds_;
        return true;
    }

    // The same for a row of plain values (see plainValue), each followed
    // by one separator that does not end a line, the last by its line end.
    bool plainRow(int columns, Real6Bytes* const* out, std::size_t row, double* lo, double* hi)
    {
        if (columns == 0)
            return false;
        const char* q = p_;
        for (int col = 0; col < columns; ++col) {
            if (end_ - q < 24)
                return false;
            double v = 0;
            const char* const e = plainValue(q, v);
            if (!e)
                return false;
            store(v, out[col][row], lo[col], hi[col]);
            const bool lineEnd = *e == '\r' || *e == '\n';
            if (lineEnd != (col + 1 == columns))
                return false;
            q = e + 1 + (*e == '\r' && e[1] == '\n');
        }
        p_ = q;
        ++lineEnds_;
        return true;
    }

    static void store(double v, Real6Bytes& to, double& lo, double& hi)
    {
        const double stored = roundReal6(v, to);
        lo = std::min(lo, stored);
        hi = std::max(hi, stored);
    }

    // Where `later`, which read on from where this reader is, ended.
    void takeOver(const RowReader& later)
    {
        p_ = later.p_;
        lineEnds_ += later.lineEnds_;
    }

    // Past the end of the current line.
    void skipLine()
    {
        while (p_ < end_ && *p_ != '\r' && *p_ != '\n')
            ++p_;
        if (p_ < end_)
            countEnd(p_++);
        if (p_ < end_ && *p_ == '\n' && p_[-1] == '\r')
            ++p_;
    }

private:
    // Past the characters of code 32 or below.  Runs of blanks, all there
    // is between the values of a row, are passed eight at a time.
    void skipSeparators()
    {
        while (end_ - p_ >= 8) {
            const std::uint64_t x = loadBytes(p_) ^ kEvery(' ');
            // The top bit of each byte that is not a blank.
            const std::uint64_t others = (((x & kEvery(0x7F)) + kEvery(0x7F)) | x) & kEvery(0x80);
            if (others) {
                p_ += std::countr_zero(others) / 8;
                break;
            }
            p_ += 8;
        }
        while (p_ < end_ && static_cast<unsigned char>(*p_) <= 32)
            countEnd(p_++);
    }

    void countEnd(const char* q)
    {
        if (*q == '\r' || (*q == '\n' && (q == base_ || q[-1] != '\r')))
            ++lineEnds_;
    }

    const char* base_;
    const char* p_;
    const char* end_;
    std::int64_t lineEnds_ = 0;
};

// What the rows read so far add up to.
struct RowTotals {
    std::array<double, MaxPlotColumns> lo{};
    std::array<double, MaxPlotColumns> hi{};
    std::int64_t bad = 0;
    std::int32_t read = 0;
};

using ColumnStore = std::array<Real6Column, MaxPlotColumns>;

// Reads rows into `data` from row t.read on, until the end of the file or,
// once the reader has reached `stop`, the end of a row.  `room` is the
// rows the columns hold; they grow as needed, or, with `mayGrow` false (a
// reader beside another), the reading stops short of the row beyond.
void readRows(RowReader& reader, int columns, ColumnStore& data, std::size_t& room, RowTotals& t, const char* stop,
              bool mayGrow = true)
{
    // Locals that the stores of values cannot touch, so they stay in
    // registers; the reader too.
    RowReader rows = reader;
    std::array<Real6Bytes*, MaxPlotColumns> out{};
    for (int col = 0; col < columns; ++col)
        out[col] = data[col].data();
    std::array<double, MaxPlotColumns> lo = t.lo;
    std::array<double, MaxPlotColumns> hi = t.hi;
    std::int64_t bad = t.bad;
    std::int32_t read = t.read;
    for (; !rows.atEnd() && rows.position() < stop && read < std::numeric_limits<std::int32_t>::max(); ++read) {
        const auto row = static_cast<std::size_t>(read);
        if (row == room) {
            if (!mayGrow)
                break;
            room *= 2;
            for (int col = 0; col < columns; ++col) {
                data[col].resize(room);
                out[col] = data[col].data();
            }
        }
        if (rows.kernelRow(columns, out.data(), row, lo.data(), hi.data()) ||
            rows.plainRow(columns, out.data(), row, lo.data(), hi.data()))
            continue;
        for (int col = 0; col < columns; ++col)
            RowReader::store(rows.value(bad), out[col][row], lo[col], hi[col]);
        rows.skipLine();
    }
    reader = rows;
    t.lo = lo;
    t.hi = hi;
    t.bad = bad;
    t.read = read;
}

// The start of the first line after the middle of the data, where a second
// thread takes up the rows; null when there is none.
const char* halfway(std::string_view bytes, std::size_t dataStart)
{
    const std::size_t lf = bytes.find('\n', dataStart + (bytes.size() - dataStart) / 2);
    return lf == std::string_view::npos || lf + 1 == bytes.size() ? nullptr : bytes.data() + lf + 1;
}

// Runs `work` beside the calling thread, or deferred to get() with
// `ownThread` false; an invalid future when no thread is to be had.
template <typename Work>
auto beside(bool ownThread, Work work)
{
    try {
        return std::async(ownThread ? std::launch::async : std::launch::deferred, std::move(work));
    } catch (const std::system_error&) {
        return decltype(std::async(std::launch::deferred, std::move(work))){};
    }
}

// readRows to the end, with a second reader reading the rows from `split`
// on beside the first, on a thread of its own or, with `ownThread` false,
// first on this one.  Every row passes a line end or reaches the end of
// the file, so the first reader's rows are fewer than the `splitRow` line
// ends before `split`, and the second reader stores its rows from that
// row on, into the same columns, which hold all the rows (`room`).  The
// two parts join when the first part's last row ends at `split`, the
// second part's rows moved down to follow it; otherwise the first part's
// reader reads on to the end over the second's rows.
void readRowsInTwo(std::string_view bytes, RowReader& rows, int columns, ColumnStore& data, std::size_t& room,
                   RowTotals& totals, const char* split, std::int64_t splitRow, bool ownThread)
{
    const char* const end = bytes.data() + bytes.size();
    RowReader laterRows(bytes, static_cast<std::size_t>(split - bytes.data()));
    RowTotals later = totals;
    later.read = static_cast<std::int32_t>(splitRow);
    std::future<void> second;
    if (splitRow < static_cast<std::int64_t>(room) && splitRow < std::numeric_limits<std::int32_t>::max())
        second = beside(ownThread, [&laterRows, columns, &data, room, &later, end] {
            std::size_t fixedRoom = room;
            readRows(laterRows, columns, data, fixedRoom, later, end, false);
        });
    if (!second.valid()) {
        readRows(rows, columns, data, room, totals, end);
        return;
    }
    readRows(rows, columns, data, room, totals, split, false);
    second.get();
    const std::int64_t laterCount = std::int64_t{later.read} - splitRow;
    const std::int64_t total = std::int64_t{totals.read} + laterCount;
    if (rows.position() != split || !laterRows.atEnd() || total >= std::numeric_limits<std::int32_t>::max()) {
        readRows(rows, columns, data, room, totals, end);
        return;
    }
    for (int col = 0; col < columns; ++col) {
        if (totals.read != splitRow)
            std::copy_n(data[col].begin() + splitRow, laterCount, data[col].begin() + totals.read);
        totals.lo[col] = std::min(totals.lo[col], later.lo[col]);
        totals.hi[col] = std::max(totals.hi[col], later.hi[col]);
    }
    totals.read = static_cast<std::int32_t>(total);
    totals.bad += later.bad;
    rows.takeOver(laterRows);
}

// Splits a header or units line into at most 25 non-empty tokens, each cut
// to 20 characters.
std::vector<std::string> lineTokens(std::string line)
{
    std::vector<std::string> tokens;
    std::string token;
    while (!line.empty() && tokens.size() < static_cast<std::size_t>(MaxPlotColumns)) {
        NextToken(line, kShortStrMax, token);
        if (!token.empty())
            tokens.push_back(token.substr(0, PlotNameLength));
    }
    return tokens;
}

std::string firstLine(Cursor& c)
{
    return std::string(c.line().substr(0, kShortStrMax));
}

} // namespace

void NextToken(std::string& Line, std::size_t MaxLen, std::string& Token)
{
    const std::size_t split = std::min(Line.find_first_of(" ,\t"), Line.size());
    Token = Line.substr(0, split);
    std::string rest = split < Line.size() ? Line.substr(split + 1) : std::string();
    if (rest.size() > MaxLen)
        rest.resize(MaxLen);
    TrimBlanks(rest);
    Line = std::move(rest);
}

PlotColumns ParsePlt(std::string_view bytes, std::size_t twoThreadsFrom, PltSecondReader secondReader)
{
    PlotColumns s;
    Cursor c(bytes);
    std::string line1 = firstLine(c);
    TrimBlanks(line1);
    const std::vector<std::string> names = lineTokens(line1);
    s.Columns = static_cast<std::int32_t>(names.size());
    std::copy(names.begin(), names.end(), s.ColNames.begin());

    // A header when its first or second character is a letter ("1E5" counts).
    s.HasHeader = (line1.size() > 0 && isLetterAscii(line1[0])) || (line1.size() > 1 && isLetterAscii(line1[1]));
    // Where the data rows start: the line after the header and units lines.
    Cursor data(bytes);
    if (!s.HasHeader) {
        s.ColNames[0] = "TIME";
        for (int i = 1; i < s.Columns; ++i)
            s.ColNames[i] = "Col " + std::to_string(i + 1);
        s.Rows = 1;
    } else {
        data = c;
        const std::string line2 = firstLine(c);
        s.HasUnits = true;
        if (!line2.empty() && std::string_view("0123456789.+-").find(line2[0]) != std::string_view::npos) {
            s.HasUnits = false;
            s.Rows = 1;
        } else {
            const std::vector<std::string> units = lineTokens(line2);
            std::copy(units.begin(), units.end(), s.ColUnits.begin());
            data = c;
        }
    }
    const std::size_t dataStart = data.offset();
    const std::size_t countStart = c.offset();  // rows are counted from here
    const std::size_t rest = bytes.size() - dataStart;

    // Room for as many rows as there are line ends, and one more (every
    // row passes one or reaches the end), capped at what the rest can hold
    // when each value takes two bytes; the columns grow beyond the cap as
    // needed.  With two readers each counts its half of the lines, and the
    // room is made before the values are read.
    const char* const base = bytes.data();
    const char* const end = base + bytes.size();
    const int columns = s.Columns;
    const bool ownThread = secondReader == PltSecondReader::OwnThread;
    const char* const split =
        columns > 0 && rest >= twoThreadsFrom && (!ownThread || std::thread::hardware_concurrency() > 1)
            ? halfway(bytes, dataStart)
            : nullptr;
    std::int64_t splitRow = 0;  // the line ends before split
    std::int64_t lineEnds = 0;
    if (split) {
        std::future<std::int64_t> laterEnds = beside(ownThread, [base, split, end] { return countLineEnds(base, split, end); });
        splitRow = countLineEnds(base, base + dataStart, split);
        lineEnds = splitRow + (laterEnds.valid() ? laterEnds.get() : countLineEnds(base, split, end));
    } else if (columns > 0) {
        lineEnds = countLineEnds(base, base + dataStart, end);
    }
    std::size_t room = std::min(static_cast<std::size_t>(lineEnds),
                                rest / (2 * static_cast<std::size_t>(std::max(columns, 1)))) + 2;
    const double big = real6Largest();
    for (int col = 0; col < columns; ++col)
        s.ColData[col].resize(room);
    RowTotals totals;
    std::fill_n(totals.lo.begin(), columns, big);
    std::fill_n(totals.hi.begin(), columns, -big);
    RowReader rows(bytes, dataStart);
    if (split)
        readRowsInTwo(bytes, rows, columns, s.ColData, room, totals, split, splitRow, ownThread);
    else
        readRows(rows, columns, s.ColData, room, totals, end);
    const std::int32_t read = totals.read;
    s.badValues = totals.bad;
    std::copy(totals.lo.begin(), totals.lo.end(), s.ColMin.begin());
    std::copy(totals.hi.begin(), totals.hi.end(), s.ColMax.begin());

    // The lines after the header lines, at least one even when nothing
    // follows: the line ends from countStart on, and a last line without
    // its end.  Lines 1 and 2 hold one line end at most, at their end.
    std::int64_t more = 1;
    if (countStart < bytes.size()) {
        const bool prefixEnded = countStart > dataStart && (bytes[countStart - 1] == '\r' || bytes[countStart - 1] == '\n');
        more = rows.lineEnds() - (prefixEnded ? 1 : 0) + (bytes.back() == '\r' || bytes.back() == '\n' ? 0 : 1);
    }
    // Every row read passed a line end or reached the end, so the count
    // is never below the rows read; the rest of the rows read as 0.
    s.Rows = rows.atEnd() ? static_cast<std::int32_t>(
                                std::min<std::int64_t>(s.Rows + more, std::numeric_limits<std::int32_t>::max()))
                          : read;
    for (int col = 0; col < s.Columns; ++col) {
        if (read < s.Rows) {
            s.ColMin[col] = std::min(s.ColMin[col], 0.0);
            s.ColMax[col] = std::max(s.ColMax[col], 0.0);
        }
        Real6Column& values = s.ColData[col];
        values.resize(static_cast<std::size_t>(s.Rows));
        std::fill(values.begin() + read, values.end(), Real6Bytes{});  // rows counted, not read
        // Room well beyond the rows is given back.
        if (values.capacity() - values.size() > values.size() / 8 + 64)
            values.shrink_to_fit();
    }
    return s;
}

namespace {

struct FileBytes {
    std::unique_ptr<char[]> data;  // left uninitialised: the reads fill it
    std::size_t size = 0;
};

// The bytes of a regular file of two readers' size, read in two halves at
// once, so that the copies out of the system's cache and the first touches
// of the buffer's pages are shared by two threads.  Nothing for a smaller
// file, one processor, or a read that fails, comes short or finds the
// file grown: the plain reading then decides.
std::optional<FileBytes> readInHalves(const std::string& name, std::size_t from)
{
    if (std::thread::hardware_concurrency() < 2)
        return std::nullopt;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(from)) {
        close(fd);
        return std::nullopt;
    }
    FileBytes f;
    f.size = static_cast<std::size_t>(st.st_size);
    try {
        f.data.reset(new char[f.size]);
    } catch (const std::bad_alloc&) {
        close(fd);
        throw;
    }
    const auto readRange = [fd, bytes = f.data.get()](std::size_t from, const std::size_t to) {
        while (from < to) {
            const ssize_t n = pread(fd, bytes + from, to - from, static_cast<off_t>(from));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            from += static_cast<std::size_t>(n);
        }
        return true;
    };
    const std::size_t half = f.size / 2;
    std::future<bool> later = beside(true, [&readRange, half, size = f.size] { return readRange(half, size); });
    bool ok = readRange(0, half);
    ok = (later.valid() ? later.get() : readRange(half, f.size)) && ok;
    char more;
    ok = ok && pread(fd, &more, 1, st.st_size) == 0;
    close(fd);
    if (!ok)
        return std::nullopt;
    return f;
}

} // namespace

bool ReadPlt(const std::string& path, PlotColumns& store, std::string* why, std::size_t halvesFrom)
{
    const auto failed = [&](const char* reason) {
        store = PlotColumns{};
        if (why)
            *why = reason;
        return false;
    };
    try {
        if (const std::optional<FileBytes> f = readInHalves(resolvePath(path), halvesFrom)) {
            store = ParsePlt(std::string_view(f->data.get(), f->size));
            return true;
        }
        const std::optional<std::string> bytes = readFileBytes(resolvePath(path));
        if (!bytes)
            return failed("it cannot be read");
        store = ParsePlt(*bytes);
    } catch (const std::bad_alloc&) {
        // Too many rows for memory: nothing of it is kept.
        return failed("there is not enough memory to hold it");
    }
    return true;
}

std::string PlotDataFolder(const std::string& fileName)
{
    const std::string folder = folderPart(fileName);
    return folder.empty() ? currentDir() : folder;
}

namespace {

std::vector<std::string> plainFiles(const std::string& folder, std::string_view pattern)
{
    std::vector<std::string> names = findFiles(folder, pattern);
    // Names beginning with "." are this platform's hidden files.
    std::erase_if(names, [](const std::string& n) { return n.empty() || n[0] == '.'; });
    return names;
}

} // namespace

bool PlotFilesExist(const std::string& inputFileName)
{
    if (inputFileName.empty())
        return false;
    const std::string folder = PlotDataFolder(inputFileName);
    return !plainFiles(folder, "*.PLT").empty() || !plainFiles(folder, "*.O*").empty();
}

std::string PlotFileList::path(int i) const
{
    return folder == "/" ? "/" + names[static_cast<std::size_t>(i)] : folder + "/" + names[static_cast<std::size_t>(i)];
}

PlotFileList FillPlotFileList(const std::string& fileName)
{
    PlotFileList list;
    list.folder = PlotDataFolder(fileName);
    for (const char* pattern : {"*.PLT", "*.O*"}) {
        for (std::string& n : plainFiles(list.folder, pattern)) {
            if (UpperStr(n) == "MORVEX.OUT")
                continue;
            if (std::find(list.names.begin(), list.names.end(), n) == list.names.end())
                list.names.push_back(std::move(n));
        }
    }
    if (list.names.empty())
        return list;
    list.selected = 0;
    const std::string wanted = UpperStr(fileNamePart(fileName));
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (UpperStr(list.names[i]) == wanted) {
            list.selected = static_cast<int>(i);
            break;
        }
    return list;
}

} // namespace mvx::plot
