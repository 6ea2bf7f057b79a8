#include "plot/plotdata.h"

#include "shell/lib1.h"

#include <algorithm>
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

const char* scanValue(const char* p, const char* end, double& v);

// A cursor over the file's bytes.  A line ends at CR (one LF right after it
// belongs to it) or at a lone LF.
class Cursor {
public:
    explicit Cursor(std::string_view b) : b_(b) {}

    // How many times "skip to the next line" runs from here until the end
    // is reached, done at least once: the line ends in the rest, plus one
    // for a last line without its end.
    std::int64_t linesToEnd() const
    {
        const std::string_view rest = b_.substr(p_);
        if (rest.empty())
            return 1;
        // A CR ends a line and takes one LF after it; an LF alone ends one too.
        const char* const first = rest.data();
        const char* const last = first + rest.size();
        std::int64_t ends = 0;
        for (const char* q = first; (q = static_cast<const char*>(std::memchr(q, '\r', last - q))); ++q)
            ++ends;
        for (const char* q = first; (q = static_cast<const char*>(std::memchr(q, '\n', last - q))); ++q)
            ends += q == first || q[-1] != '\r';
        return ends + (rest.back() == '\r' || rest.back() == '\n' ? 0 : 1);
    }

    // The rest of the current line, up to its end; the cursor moves past it.
    std::string_view line()
    {
        const std::size_t start = p_;
        while (p_ < b_.size() && b_[p_] != '\r' && b_[p_] != '\n')
            ++p_;
        const std::string_view l = b_.substr(start, p_ - start);
        skipLineEnd();
        return l;
    }

    void skipLine() { line(); }

    // The next value of a row: characters of code 32 or below separate
    // values, line ends included.  0 at the end of the file; a token that
    // is not a number gives 0 too and counts in `bad`.
    double value(std::int64_t& bad)
    {
        const char* const base = b_.data();
        const std::size_t n = b_.size();
        while (p_ < n && static_cast<unsigned char>(base[p_]) <= 32)
            ++p_;
        if (p_ >= n)
            return 0;
        double v = 0;
        const char* q = scanValue(base + p_, base + n, v);
        if (q && (q == base + n || static_cast<unsigned char>(*q) <= 32)) {
            p_ = static_cast<std::size_t>(q - base);
            return v;
        }
        ++bad;
        while (p_ < n && static_cast<unsigned char>(base[p_]) > 32)
            ++p_;
        return 0;
    }

private:
    void skipLineEnd()
    {
        if (p_ < b_.size() && b_[p_] == '\r') {
            ++p_;
            if (p_ < b_.size() && b_[p_] == '\n')
                ++p_;
        } else if (p_ < b_.size() && b_[p_] == '\n') {
            ++p_;
        }
    }

    std::string_view b_;
    std::size_t p_ = 0;
};

// Exact powers of ten of a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A value in the number syntax (sign, digits with an optional ".",
// optional exponent) at p; the end of it, or null when the syntax is not
// met.  Values of up to 15 digits with a small exponent (all the kernel
// writes) are converted with one exact operation, which rounds correctly;
// others go through from_chars.
const char* scanValue(const char* p, const char* const end, double& v)
{
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    const char* const numberStart = p;
    std::uint64_t mantissa = 0;
    int digits = 0;  // significant digits taken into mantissa
    int scale = 0;   // decimal exponent of the mantissa's last digit
    bool lost = false;  // more digits than the fast path holds
    const char* const intStart = p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        const auto d = static_cast<unsigned>(*p - '0');
        if (digits < 15) {
            mantissa = mantissa * 10 + d;
            digits += mantissa != 0;
        } else {
            lost = true;
        }
    }
    bool any = p != intStart;
    if (p < end && *p == '.') {
        const char* const fracStart = ++p;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
            const auto d = static_cast<unsigned>(*p - '0');
            if (digits < 15) {
                mantissa = mantissa * 10 + d;
                digits += mantissa != 0;
                --scale;
            } else {
                lost = true;
            }
        }
        any = any || p != fracStart;
    }
    if (!any)
        return nullptr;
    bool negativeExponent = false;
    int exponent = 0;
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        if (p >= end || static_cast<unsigned>(*p - '0') >= 10)
            return nullptr;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
    }
    const int e10 = scale + (negativeExponent ? -exponent : exponent);
    double a = 0;
    if (!lost && e10 >= -22 && e10 <= 22) {
        const double m = static_cast<double>(mantissa);
        a = e10 < 0 ? m / kPow10[-e10] : m * kPow10[e10];
    } else {
        const auto r = std::from_chars(numberStart, p, a);
        if (r.ec == std::errc::result_out_of_range)
            a = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
        else if (r.ec != std::errc() || r.ptr != p)
            return nullptr;
    }
    v = negative ? -a : a;
    return p;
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
    // The lines that follow, at least one even when nothing follows.
    const std::int64_t more = c.linesToEnd();
    // Rows cannot outnumber the file's line ends by more than a few, so the
    // allocation below is bounded by the file's size.
    s.Rows = static_cast<std::int32_t>(std::min<std::int64_t>(s.Rows + more, std::numeric_limits<std::int32_t>::max()));

    const double big = real6Largest();
    for (int col = 0; col < s.Columns; ++col) {
        s.ColMin[col] = big;
        s.ColMax[col] = -big;
        s.ColData[col].resize(static_cast<std::size_t>(s.Rows));
    }
    for (std::int32_t r = 0; r < s.Rows; ++r) {
        for (int col = 0; col < s.Columns; ++col) {
            const double v = data.value(s.BadValues);
            const Real6Bytes b = encodeReal6(v).bytes;
            const double stored = decodeReal6(b);
            s.ColMin[col] = std::min(s.ColMin[col], stored);
            s.ColMax[col] = std::max(s.ColMax[col], stored);
            s.ColData[col][static_cast<std::size_t>(r)] = b;
        }
        data.skipLine();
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
