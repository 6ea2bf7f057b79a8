#include "plot/plotdata.h"

#include "shell/lib1.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

namespace mvx::plot {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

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

// The digits of a value at p as an integer, when they are at most eight
// with no more than seven before the ".", and 17 bytes are left: the bytes
// before and after the "." read eight at a time and joined, digits only,
// into one word of eight digits.  False for other values.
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
        if (whole + fraction > 8)
            return false;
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
    // Line ends passed so far: a CR, or an LF that does not follow a CR.
    std::int64_t lineEnds() const { return lineEnds_; }

    // The next value of a row: characters of code 32 or below separate
    // values, line ends included.  0 at the end of the file; a token that
    // is not a number gives 0 too and counts in `bad`.
    double value(std::int64_t& bad)
    {
        skipSeparators();
        if (p_ == end_)
            return 0;
        double v = 0;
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

PlotColumns ParsePlt(std::string_view bytes)
{
    PlotColumns s;
    Cursor c(bytes);
    std::string line1 = firstLine(c);
    TrimBlanks(line1);
    const std::vector<std::string> names = lineTokens(line1);
    s.Columns = static_cast<std::int32_t>(names.size());
    std::copy(names.begin(), names.end(), s.ColNames.begin());

    // A header when its first or second character is a letter ("1E5" counts).
    s.HasHeader = (line1.size() > 0 && isAsciiLetter(line1[0])) || (line1.size() > 1 && isAsciiLetter(line1[1]));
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

    // Room for as many rows as lines like the first data line fill the
    // rest, capped at what the rest can hold when each value takes two
    // bytes; a file of other lines grows the columns as it goes.  The room
    // is made (zero-filled) before the values are read: taking the pages
    // while the values go in costs more.
    Cursor probe = data;
    const std::size_t firstLength = probe.line().size() + 1;
    std::size_t room = std::min(rest / firstLength, rest / (2 * static_cast<std::size_t>(std::max(s.Columns, 1)))) + 2;
    const double big = real6Largest();
    for (int col = 0; col < s.Columns; ++col) {
        s.ColMin[col] = big;
        s.ColMax[col] = -big;
        s.ColData[col].resize(room);
    }
    RowReader rows(bytes, dataStart);
    std::int32_t read = 0;
    for (; !rows.atEnd() && read < std::numeric_limits<std::int32_t>::max(); ++read) {
        if (static_cast<std::size_t>(read) == room) {
            room *= 2;
            for (int col = 0; col < s.Columns; ++col)
                s.ColData[col].resize(room);
        }
        for (int col = 0; col < s.Columns; ++col) {
            const double stored = roundReal6(rows.value(s.BadValues), s.ColData[col][static_cast<std::size_t>(read)]);
            s.ColMin[col] = std::min(s.ColMin[col], stored);
            s.ColMax[col] = std::max(s.ColMax[col], stored);
        }
        rows.skipLine();
    }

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
        std::vector<Real6Bytes>& values = s.ColData[col];
        values.resize(static_cast<std::size_t>(s.Rows));
        // Room well beyond the rows is given back.
        if (values.capacity() - values.size() > values.size() / 8 + 64)
            values.shrink_to_fit();
    }
    return s;
}

bool ReadPlt(const std::string& path, PlotColumns& store)
{
    const std::optional<std::string> bytes = readFileBytes(resolvePath(path));
    if (!bytes) {
        store = PlotColumns{};
        return false;
    }
    try {
        store = ParsePlt(*bytes);
    } catch (const std::bad_alloc&) {
        // Too many rows for memory: the same as a file that cannot be read.
        store = PlotColumns{};
        return false;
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
