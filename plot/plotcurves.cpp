#include "plot/plotcurves.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "plot/plotmath.h"

namespace mvx::plot {

namespace {

constexpr double Eps = 0x1p-53;
constexpr double Log10Factor = 0.4342944805818469;

} // namespace

PixelMap::PixelMap(const AxisSpec& axis) : axis_(axis)
{
    long double lo = axis.Min, hi = axis.Max;
    if (axis.Log) {
        if (!(axis.Min > 0 && axis.Max > 0))
            return;
        lo = Log10(axis.Min);
        hi = Log10(axis.Max);
    }
    const long double k = axis.Span / (hi - lo);
    if (!std::isfinite(k) || !std::isfinite(lo) || k == 0)
        return;
    origin_ = axis.Origin;
    min_ = static_cast<double>(lo);
    k_ = static_cast<double>(k);
    // How far t may lie from the exact (extended) computation: the
    // roundings of the double steps, the minimum's own rounding, and on a
    // log axis the logarithm's (|ln v| < 90 for every Real6).
    double g = 4 * FarAway * Eps + std::fabs(static_cast<double>(lo - static_cast<long double>(min_)) * k_);
    if (axis.Log)
        g += (90 * Log10Factor * 4 * Eps + std::fabs(min_) * 2 * Eps) * std::fabs(k_);
    guard_ = g + 1e-12;
    const bool sound = guard_ < 1e-3;
    linear_ = sound && !axis.Log;
    fastLog_ = sound && axis.Log;
}

std::int32_t PixelMap::slow(double v) const
{
    if (fastLog_ && v > 0) {
        const double t = (std::log(v) * Log10Factor - min_) * k_;
        if (std::fabs(t) < FarAway) {
            const double r = (t + Magic) - Magic;
            const double p = origin_ + r;
            if (0.5 - std::fabs(t - r) >= guard_ && std::fabs(p) < Clamped)
                return static_cast<std::int32_t>(p);
        }
    }
    return ValueToPixel(axis_, v);
}

void PixelMap::offsetsOf(std::int32_t pixel, double& lo, double& hi) const
{
    lo = hi = 0;
    if (!linear_ || !(std::abs(pixel) < Clamped))
        return;
    const double n = pixel - origin_;
    lo = n - 0.5 + guard_;
    hi = n + 0.5 - guard_;
}

namespace {

// A Real6 widened to a double without the test for zero: a zero's bytes
// become a value of at most 2^-128 in magnitude, below every other Real6's,
// so the order of the values is kept (zeros among themselves apart).
static_assert(sizeof(Real6Bytes) == 6);

// The eight bytes at `p`, the first lowest; `p` points into an array of
// Real6 values, not at its last.
inline std::uint64_t loadWord(const unsigned char* p)
{
    std::uint64_t w = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&w, p, sizeof w);
    } else {
        for (int k = 0; k < 8; ++k)
            w |= std::uint64_t{p[k]} << (8 * k);
    }
    return w;
}

constexpr std::uint64_t Real6Mask = (std::uint64_t{1} << 48) - 1;
constexpr std::uint64_t OrderedFrac = ((std::uint64_t{1} << 39) - 1) << 15;

// A double that orders as the Real6 whose bytes begin `w`: the sign on
// top, then the exponent and the fraction as they are (below the double's
// top exponent bit, so never a NaN).  Cheaper than the value itself, and
// one to one; a zero's bytes order below every other Real6's magnitude,
// and zeros of different bytes apart from each other.
inline double orderedReal6(std::uint64_t w)
{
    const std::uint64_t bits = ((w << 16) & (std::uint64_t{1} << 63)) | ((w & 0xFF) << 54) | ((w << 7) & OrderedFrac);
    return std::bit_cast<double>(bits);
}

// Below this, an ordered value is a zero's.
constexpr double OrderedZeros = std::bit_cast<double>(std::uint64_t{1} << 54);

// The bytes (as loadWord gives them, masked) of the Real6 ordered as `v`.
inline std::uint64_t orderedWord(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return (bits >> 63) << 47 | ((bits & OrderedFrac) >> 7) | ((bits >> 54) & 0xFF);
}

// The bytes of the data's last value.
inline std::uint64_t lastWord(std::span<const Real6Bytes> ys)
{
    const Real6Bytes& b = ys.back();
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < b.size(); ++k)
        w |= std::uint64_t{b[k]} << (8 * k);
    return w;
}

// A run's extremes: the ordered values (see orderedReal6) and where to
// look for the first point of each, within a group of points.
struct RunExtremes {
    double lo = 0, hi = 0;
    std::size_t loAt = 0, hiAt = 0;
};

constexpr std::size_t ExtremeGroup = 8;

// The ordered extremes of the eight values at `g`, which the data's last
// value follows.
inline void groupExtremes(const unsigned char* g, double& lo, double& hi)
{
#if defined(__SSE2__)
    // Two values to a register: their bytes, widened as orderedReal6 does.
    const __m128i sign = _mm_set1_epi64x(static_cast<long long>(std::uint64_t{1} << 63));
    const __m128i exp = _mm_set1_epi64x(static_cast<long long>(std::uint64_t{0xFF} << 54));
    const __m128i frac = _mm_set1_epi64x(static_cast<long long>(OrderedFrac));
    const auto pair = [&](const unsigned char* q) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i w = _mm_unpacklo_epi64(a, _mm_srli_si128(a, 6));
        const __m128i bits = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_slli_epi64(w, 16), sign),
                                                       _mm_and_si128(_mm_slli_epi64(w, 54), exp)),
                                          _mm_and_si128(_mm_slli_epi64(w, 7), frac));
        return _mm_castsi128_pd(bits);
    };
    const __m128d p0 = pair(g), p1 = pair(g + 12), p2 = pair(g + 24), p3 = pair(g + 36);
    const __m128d l = _mm_min_pd(_mm_min_pd(p0, p1), _mm_min_pd(p2, p3));
    const __m128d h = _mm_max_pd(_mm_max_pd(p0, p1), _mm_max_pd(p2, p3));
    lo = _mm_cvtsd_f64(_mm_min_sd(l, _mm_unpackhi_pd(l, l)));
    hi = _mm_cvtsd_f64(_mm_max_sd(h, _mm_unpackhi_pd(h, h)));
#else
    const auto at = [g](int k) { return orderedReal6(loadWord(g + k * sizeof(Real6Bytes))); };
    const double v0 = at(0), v1 = at(1), v2 = at(2), v3 = at(3), v4 = at(4), v5 = at(5), v6 = at(6), v7 = at(7);
    // Pairwise, so that no step waits long for another.
    lo = std::min(std::min(std::min(v0, v1), std::min(v2, v3)), std::min(std::min(v4, v5), std::min(v6, v7)));
    hi = std::max(std::max(std::max(v0, v1), std::max(v2, v3)), std::max(std::max(v4, v5), std::max(v6, v7)));
#endif
}

// The extremes of the values of [first, end) in one pass, eight values at a
// time without branches but one for each group that holds a new extreme.
RunExtremes runExtremes(std::span<const Real6Bytes> ys, std::size_t first, std::size_t end)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(ys.data());
    const auto at = [bytes](std::size_t i) { return orderedReal6(loadWord(bytes + i * sizeof(Real6Bytes))); };
    const std::size_t plain = std::min(end, ys.size() - 1);  // the data's last value is widened apart
    RunExtremes e;
    e.lo = e.hi = orderedReal6(first < plain ? loadWord(bytes + first * sizeof(Real6Bytes)) : lastWord(ys));
    e.loAt = e.hiAt = first;
    const auto take = [&e](double lo, double hi, std::size_t i) {
        if (lo < e.lo) {
            e.lo = lo;
            e.loAt = i;
        }
        if (hi > e.hi) {
            e.hi = hi;
            e.hiAt = i;
        }
    };
    std::size_t i = first + 1;
    for (; i + ExtremeGroup <= plain; i += ExtremeGroup) {
        const unsigned char* g = bytes + i * sizeof(Real6Bytes);
        double lo = 0, hi = 0;
        groupExtremes(g, lo, hi);
        take(lo, hi, i);
    }
    for (; i < plain; ++i)
        take(at(i), at(i), i);
    if (plain < end && plain > first) {
        const double v = orderedReal6(lastWord(ys));
        take(v, v, plain);
    }
    return e;
}

// The first point of [first, end) whose ordered value is `v`, which lies
// at `at` or in the group from there.
std::size_t firstOf(std::span<const Real6Bytes> ys, std::size_t first, std::size_t at, std::size_t end, double v)
{
    std::size_t from = at;
    if (std::fabs(v) < OrderedZeros) {
        // A zero: the first of any of its spellings.
        from = first;
        while (from + 1 < end && decodeReal6(ys[from]) != 0.0)
            ++from;
        return from;
    }
    const std::uint64_t want = orderedWord(v);
    const auto* bytes = reinterpret_cast<const unsigned char*>(ys.data());
    const std::size_t plain = std::min(end, ys.size() - 1);
    while (from < plain && (loadWord(bytes + from * sizeof(Real6Bytes)) & Real6Mask) != want)
        ++from;
    return std::min(from, end - 1);  // else the data's last point
}

// The points a solid line through each run needs: only the few points kept
// are mapped in Y.  The smallest and largest point are found on the Y
// values (the mapping keeps their order): the first of each.
class SolidRuns {
public:
    SolidRuns(std::span<const ColumnRun> runs, std::span<const Real6Bytes> ys, const AxisSpec& y,
              std::vector<PlotPoint>& out)
        : runs_(runs), ys_(ys), my_(y), out_(out)
    {
    }

    void run(std::size_t n)
    {
        out_.clear();
        if (n == 0)
            return;
        for (std::size_t r = 0; r < runs_.size(); ++r)
            flush(runs_[r].first, r + 1 < runs_.size() ? runs_[r + 1].first : n, runs_[r].column);
        if (n > 1 && out_.size() == 1)
            out_.push_back(out_.back());  // a lone position still draws its dot
    }

private:
    std::int32_t row(std::size_t i) const { return my_(decodeReal6(ys_[i])); }

    // Whether a value maps to one pixel row: decided on its offset where it
    // surely lies inside the row, else mapped.
    struct RowTest {
        RowTest(const PixelMap& m, std::int32_t r) : row(r) { m.offsetsOf(r, lo, hi); }
        bool holds(const PixelMap& m, const Real6Bytes& b) const
        {
            const double v = decodeReal6(b);
            const double t = m.offset(v);
            return (t > lo && t < hi) || m(v) == row;
        }
        std::int32_t row;
        double lo = 0, hi = 0;
    };

    void flush(std::size_t first, std::size_t end, std::int32_t column)
    {
        const RunExtremes e = runExtremes(ys_, first, end);
        const std::size_t iMin = firstOf(ys_, first, e.loAt, end, e.lo);
        const std::size_t iMax = firstOf(ys_, first, e.hiAt, end, e.hi);

        std::array<std::size_t, 6> keep;
        std::size_t n = 0;
        const std::size_t last = end - 1;
        keep[n++] = first;
        keep[n++] = iMin;
        keep[n++] = iMax;
        keep[n++] = last;
        // The points next to the first and the last that leave their row:
        // a wide pen's joins there turn as the whole run's do.
        const RowTest firstRow(my_, row(first));
        std::size_t second = first + 1;
        while (second < end && firstRow.holds(my_, ys_[second]))
            ++second;
        if (second < end) {
            keep[n++] = second;
            const RowTest lastRow(my_, row(last));
            std::size_t before = last;
            while (before > first && lastRow.holds(my_, ys_[before - 1]))
                --before;
            if (before > first)
                keep[n++] = before - 1;
        }
        std::sort(keep.begin(), keep.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && keep[k] == keep[k - 1])
                continue;
            const PlotPoint p{column, row(keep[k])};
            if (!out_.empty() && out_.back() == p)
                continue;
            out_.push_back(p);
        }
    }

    std::span<const ColumnRun> runs_;
    std::span<const Real6Bytes> ys_;
    PixelMap my_;
    std::vector<PlotPoint>& out_;
};

// A bit per position of the reach box.
class PositionSet {
public:
    explicit PositionSet(PlotBox reach) : box_(reach)
    {
        const std::int64_t w = std::max<std::int64_t>(0, std::int64_t{reach.right} - reach.left);
        const std::int64_t h = std::max<std::int64_t>(0, std::int64_t{reach.bottom} - reach.top);
        // A page-sized box is a few megabytes; anything larger keeps every
        // position (still right, only slower).
        if (w * h <= (std::int64_t{1} << 28)) {
            width_ = w;
            bits_.assign(static_cast<std::size_t>((w * h + 63) / 64), 0);
            usable_ = true;
        }
    }
    bool inside(PlotPoint p) const
    {
        return p.x >= box_.left && p.x < box_.right && p.y >= box_.top && p.y < box_.bottom;
    }
    // True the first time a position is seen.
    bool firstTime(PlotPoint p)
    {
        if (!usable_)
            return true;
        const auto at = static_cast<std::size_t>((std::int64_t{p.y} - box_.top) * width_ + (p.x - box_.left));
        const std::uint64_t bit = std::uint64_t{1} << (at % 64);
        std::uint64_t& word = bits_[at / 64];
        const bool seen = (word & bit) != 0;
        word |= bit;
        return !seen;
    }

private:
    PlotBox box_;
    std::int64_t width_ = 0;
    std::vector<std::uint64_t> bits_;
    bool usable_ = false;
};

template <typename PointAt>
void lastOfEachPosition(std::size_t n, PointAt at, PlotBox reach, std::vector<PlotPoint>& out)
{
    out.clear();
    PositionSet seen(reach);
    for (std::size_t i = n; i-- > 0;) {
        const PlotPoint p = at(i);
        if (seen.inside(p) && seen.firstTime(p))
            out.push_back(p);
    }
    std::reverse(out.begin(), out.end());
}

struct Mapped {
    std::span<const Real6Bytes> xs, ys;
    PixelMap mx, my;
    PlotPoint operator()(std::size_t i) const { return {mx(decodeReal6(xs[i])), my(decodeReal6(ys[i]))}; }
    std::size_t size() const { return std::min(xs.size(), ys.size()); }
};

} // namespace

void MapCurve(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
              const AxisSpec& y, std::vector<PlotPoint>& out)
{
    const Mapped m{xs, ys, PixelMap(x), PixelMap(y)};
    out.resize(m.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = m(i);
}

void MapColumnRuns(std::span<const Real6Bytes> xs, const AxisSpec& x, std::vector<ColumnRun>& runs)
{
    runs.clear();
    if (xs.empty())
        return;
    const PixelMap mx(x);
    std::int32_t column = mx(decodeReal6(xs[0]));
    runs.push_back({0, column});
    double lo = 0, hi = 0;
    mx.offsetsOf(column, lo, hi);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const double v = decodeReal6(xs[i]);
        // Whether a point stays in the column is decided on its offset
        // where it surely lies inside.
        const double t = mx.offset(v);
        if (t > lo && t < hi)
            continue;
        const std::int32_t c = mx(v);
        if (c == column)
            continue;
        column = c;
        runs.push_back({i, column});
        mx.offsetsOf(column, lo, hi);
    }
}

void MapSolidRuns(std::span<const ColumnRun> runs, std::span<const Real6Bytes> ys, const AxisSpec& y,
                  std::vector<PlotPoint>& out)
{
    const std::size_t n = runs.empty() ? 0 : ys.size();
    SolidRuns(runs, ys, y, out).run(n);
}

void MapSolidCurve(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                   const AxisSpec& y, std::vector<PlotPoint>& out)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    std::vector<ColumnRun> runs;
    MapColumnRuns(xs.first(n), x, runs);
    MapSolidRuns(runs, ys.first(n), y, out);
}

void MapSymbols(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                const AxisSpec& y, PlotBox reach, std::vector<PlotPoint>& out)
{
    const Mapped m{xs, ys, PixelMap(x), PixelMap(y)};
    lastOfEachPosition(m.size(), m, reach, out);
}

} // namespace mvx::plot
