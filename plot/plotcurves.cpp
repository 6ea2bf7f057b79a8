#include "plot/plotcurves.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "plot/plotmath.h"
#include "plot/portablescans.h"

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
    const long double k = axis.span / (hi - lo);
    if (!std::isfinite(k) || !std::isfinite(lo) || k == 0)
        return;
    origin_ = axis.origin;
    min_ = static_cast<double>(lo);
    k_ = static_cast<double>(k);
    // How far t may lie from the exact (extended) computation: the
    // roundings of the double steps, the minimum's own rounding, and on a
    // log axis the logarithm's (|ln v| < 90 for every Real6).
    double g = 4 * kFarAway * Eps + std::fabs(static_cast<double>(lo - static_cast<long double>(min_)) * k_);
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
        if (std::fabs(t) < kFarAway) {
            const double r = (t + kMagic) - kMagic;
            const double p = origin_ + r;
            if (0.5 - std::fabs(t - r) >= guard_ && std::fabs(p) < kClamped)
                return static_cast<std::int32_t>(p);
        }
    }
    return ValueToPixel(axis_, v);
}

void PixelMap::offsetsOf(std::int32_t pixel, double& lo, double& hi) const
{
    lo = hi = 0;
    if (!linear_ || !(std::abs(pixel) < kClamped))
        return;
    const double n = pixel - origin_;
    lo = n - 0.5 + guard_;
    hi = n + 0.5 - guard_;
}

namespace {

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

// The bytes of the data's last value.
inline std::uint64_t lastWord(std::span<const Real6Bytes> ys)
{
    const Real6Bytes& b = ys.back();
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < b.size(); ++k)
        w |= std::uint64_t{b[k]} << (8 * k);
    return w;
}

constexpr std::uint64_t FracMask = (std::uint64_t{1} << 39) - 1;

// An integer that orders as the Real6 whose bytes begin `w`: the exponent
// above the fraction, as they are, and for a negative value all of it
// inverted.  Cheaper than the value and one to one; the keys of zeros (of
// any bytes) lie between those of the smallest negative and positive
// magnitudes, apart from each other.
inline std::int64_t orderKey(std::uint64_t w)
{
    const std::uint64_t mag = (w & 0xFF) << 55 | ((w >> 8) & FracMask) << 15;
    const std::uint64_t negative = std::uint64_t{0} - ((w >> 47) & 1);
    return static_cast<std::int64_t>(mag ^ negative);
}

// Whether a key is a zero's (exponent byte 0).
inline bool zeroKey(std::int64_t k)
{
    constexpr std::int64_t Bound = std::int64_t{1} << 55;
    return k >= -Bound && k < Bound;
}

// A run's extremes as keys (see orderKey), and where to look for the
// first point of each: there or in the group of points from there.
struct RunExtremes {
    std::int64_t lo = 0, hi = 0;
    std::size_t loAt = 0, hiAt = 0;

    void take(std::int64_t k, std::size_t i)
    {
        if (k < lo) {
            lo = k;
            loAt = i;
        }
        if (k > hi) {
            hi = k;
            hiAt = i;
        }
    }
};

constexpr std::size_t ExtremeGroup = 16;

// The values whose offsets from the origin, in pixels, lie surely inside
// one pixel row (see PixelMap::offsetsOf).
struct OffsetBand {
    double origin = 0, scale = 0, lo = 0, hi = 0;
    bool holds(double v) const
    {
        const double t = (v - origin) * scale;
        return t > lo && t < hi;
    }
};

// Folds `groups` groups of ExtremeGroup values from value `from` into `e`; the
// data goes on for at least one value after them.
void groupsPortable(const unsigned char* bytes, std::size_t from, std::size_t groups, RunExtremes& e)
{
    const std::size_t end = from + groups * ExtremeGroup;
    for (std::size_t i = from; i < end; ++i)
        e.take(orderKey(loadWord(bytes + i * sizeof(Real6Bytes))), i);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MVX_PLOT_AVX2 1
#define MVX_AVX2 __attribute__((target("avx2")))

// The four values at `q` and the next four bytes, two values to each half
// of the register; the data goes on for at least one value after them.
MVX_AVX2 inline __m256i loadFourAvx2(const unsigned char* q)
{
    const auto half = [](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(half(q)), half(q + 2 * sizeof(Real6Bytes)), 1);
}

// The keys of the four values at `q`, as orderKey gives them: two values
// to each half, a value's bytes as one word with the exponent byte on top
// and the five fraction bytes (with the sign) below it.
MVX_AVX2 inline __m256i keysAvx2(const unsigned char* q)
{
    const __m256i order = _mm256_setr_epi8(-1, -1, 1, 2, 3, 4, 5, 0, -1, -1, 7, 8, 9, 10, 11, 6,  //
                                           -1, -1, 1, 2, 3, 4, 5, 0, -1, -1, 7, 8, 9, 10, 11, 6);
    const __m256i u = _mm256_shuffle_epi8(loadFourAvx2(q), order);
    const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), _mm256_slli_epi64(u, 8));
    const __m256i sign = _mm256_set1_epi64x(std::int64_t{1} << 54);
    return _mm256_xor_si256(_mm256_andnot_si256(sign, _mm256_srli_epi64(u, 1)), negative);
}

// Lane by lane, the lower and the higher of two keys.
MVX_AVX2 inline __m256i lowerAvx2(__m256i a, __m256i b)
{
    return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(a, b));
}
MVX_AVX2 inline __m256i higherAvx2(__m256i a, __m256i b)
{
    return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(b, a));
}

// Of the lanes that found a new extreme (group > 0), the extreme and its
// first group; `better` says which of two keys is the new extreme.
template <typename Better>
void firstLane(const std::int64_t (&key)[4], const std::int64_t (&group)[4], std::size_t from, Better better,
               std::int64_t& extreme, std::size_t& at)
{
    std::int64_t best = extreme, first = 0;
    for (int k = 0; k < 4; ++k)
        if (group[k] > 0 && (first == 0 || better(key[k], best) || (key[k] == best && group[k] < first))) {
            best = key[k];
            first = group[k];
        }
    if (first > 0) {
        extreme = best;
        at = from + static_cast<std::size_t>(first - 1) * ExtremeGroup;
    }
}

// groupsPortable a group a step, without a branch: each lane keeps
// its extremes and the first group (1-based) that gave them.
MVX_AVX2 void groupsAvx2(const unsigned char* bytes, std::size_t from, std::size_t groups, RunExtremes& e)
{
    const __m256i one = _mm256_set1_epi64x(1), zero = _mm256_setzero_si256();
    __m256i lo = _mm256_set1_epi64x(e.lo), hi = _mm256_set1_epi64x(e.hi);
    __m256i loGroup = zero, hiGroup = zero, group = zero;
    const unsigned char* q = bytes + from * sizeof(Real6Bytes);
    for (std::size_t g = 0; g < groups; ++g, q += ExtremeGroup * sizeof(Real6Bytes)) {
        group = _mm256_add_epi64(group, one);
        const __m256i k0 = keysAvx2(q), k1 = keysAvx2(q + 4 * sizeof(Real6Bytes));
        const __m256i k2 = keysAvx2(q + 8 * sizeof(Real6Bytes)), k3 = keysAvx2(q + 12 * sizeof(Real6Bytes));
        const __m256i gLo = lowerAvx2(lowerAvx2(k0, k1), lowerAvx2(k2, k3));
        const __m256i gHi = higherAvx2(higherAvx2(k0, k1), higherAvx2(k2, k3));
        const __m256i newLo = _mm256_cmpgt_epi64(lo, gLo), newHi = _mm256_cmpgt_epi64(gHi, hi);
        lo = _mm256_blendv_epi8(lo, gLo, newLo);
        hi = _mm256_blendv_epi8(hi, gHi, newHi);
        loGroup = _mm256_blendv_epi8(loGroup, group, newLo);
        hiGroup = _mm256_blendv_epi8(hiGroup, group, newHi);
    }
    alignas(32) std::int64_t l[4], h[4], lg[4], hg[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), hi);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lg), loGroup);
    _mm256_store_si256(reinterpret_cast<__m256i*>(hg), hiGroup);
    firstLane(l, lg, from, std::less<>{}, e.lo, e.loAt);
    firstLane(h, hg, from, std::greater<>{}, e.hi, e.hiAt);
}

// Which of the four values at `q` have offsets (v - origin) * scale
// inside (lo, hi): a bit a value, the first lowest.  The values are
// decoded as decodeReal6 does.
MVX_AVX2 inline int insideAvx2(const unsigned char* q, const OffsetBand& b)
{
    const __m256i natural = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1,  //
                                             0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1);
    const __m256i w = _mm256_shuffle_epi8(loadFourAvx2(q), natural);
    const __m256i exp = _mm256_and_si256(w, _mm256_set1_epi64x(0xFF));
    const __m256i top = _mm256_set1_epi64x(std::numeric_limits<std::int64_t>::min());
    const __m256i sign = _mm256_and_si256(_mm256_slli_epi64(w, 16), top);
    const __m256i frac = _mm256_and_si256(_mm256_slli_epi64(w, 5), _mm256_set1_epi64x(FracMask << 13));
    const __m256i biased = _mm256_slli_epi64(_mm256_add_epi64(exp, _mm256_set1_epi64x(1023 - 129)), 52);
    const __m256i bits = _mm256_andnot_si256(_mm256_cmpeq_epi64(exp, _mm256_setzero_si256()),
                                             _mm256_or_si256(_mm256_or_si256(sign, biased), frac));
    const __m256d t = _mm256_mul_pd(_mm256_sub_pd(_mm256_castsi256_pd(bits), _mm256_set1_pd(b.origin)),
                                    _mm256_set1_pd(b.scale));
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(t, _mm256_set1_pd(b.lo), _CMP_GT_OQ),
                                     _mm256_cmp_pd(t, _mm256_set1_pd(b.hi), _CMP_LT_OQ));
    return _mm256_movemask_pd(in);
}

// Passes the values of [from, to) surely inside the band four at a time:
// where it stops, the next value may be outside (or fewer than four are
// left).  The data goes on for at least one value after `to`.
MVX_AVX2 std::size_t firstOutsideAvx2(const unsigned char* bytes, std::size_t from, std::size_t to, const OffsetBand& b)
{
    for (; from + 4 <= to; from += 4) {
        const int in = insideAvx2(bytes + from * sizeof(Real6Bytes), b);
        if (in != 0xF)
            return from + static_cast<std::size_t>(std::countr_one(static_cast<unsigned>(in)));
    }
    return from;
}

// The same from `to` down.
MVX_AVX2 std::size_t lastOutsideAvx2(const unsigned char* bytes, std::size_t from, std::size_t to, const OffsetBand& b)
{
    for (; to >= from + 4; to -= 4) {
        const int in = insideAvx2(bytes + (to - 4) * sizeof(Real6Bytes), b);
        if (in != 0xF)
            return to - static_cast<std::size_t>(std::countl_one(static_cast<unsigned>(in) << 28));
    }
    return to;
}
#endif

// Whether the scans use the processor's wider vectors.
bool wideVectors([[maybe_unused]] CurveScans scans)
{
#if defined(MVX_PLOT_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && scans == CurveScans::Widest;
#else
    return false;
#endif
}

void groupsExtremes(const unsigned char* bytes, std::size_t from, std::size_t groups, RunExtremes& e,
                    CurveScans scans)
{
#if defined(MVX_PLOT_AVX2)
    if (wideVectors(scans))
        return groupsAvx2(bytes, from, groups, e);
#endif
    groupsPortable(bytes, from, groups, e);
}

// The first of [from, to) whose value is not surely inside the band, or
// `to`.
std::size_t firstOutside(std::span<const Real6Bytes> ys, std::size_t from, std::size_t to, const OffsetBand& b,
                         CurveScans scans)
{
#if defined(MVX_PLOT_AVX2)
    if (wideVectors(scans))
        from = firstOutsideAvx2(reinterpret_cast<const unsigned char*>(ys.data()), from,
                                std::min(to, ys.size() - 1), b);
#endif
    while (from < to && b.holds(decodeReal6(ys[from])))
        ++from;
    return from;
}

// One past the last of [from, to) whose value is not surely inside the
// band, or `from`.
std::size_t lastOutside(std::span<const Real6Bytes> ys, std::size_t from, std::size_t to, const OffsetBand& b,
                        CurveScans scans)
{
#if defined(MVX_PLOT_AVX2)
    if (wideVectors(scans) && to < ys.size())
        to = lastOutsideAvx2(reinterpret_cast<const unsigned char*>(ys.data()), from, to, b);
#endif
    while (to > from && b.holds(decodeReal6(ys[to - 1])))
        --to;
    return to;
}

// The extremes of the values of [first, end) in one pass.
RunExtremes runExtremes(std::span<const Real6Bytes> ys, std::size_t first, std::size_t end, CurveScans scans)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(ys.data());
    const auto at = [bytes](std::size_t i) { return orderKey(loadWord(bytes + i * sizeof(Real6Bytes))); };
    const std::size_t plain = std::min(end, ys.size() - 1);  // the data's last value is read apart
    RunExtremes e;
    e.lo = e.hi = first < plain ? at(first) : orderKey(lastWord(ys));
    e.loAt = e.hiAt = first;
    std::size_t i = first + 1;
    if (plain > i) {
        const std::size_t groups = (plain - i) / ExtremeGroup;
        groupsExtremes(bytes, i, groups, e, scans);
        i += groups * ExtremeGroup;
    }
    for (; i < plain; ++i)
        e.take(at(i), i);
    if (plain < end && plain > first)
        e.take(orderKey(lastWord(ys)), plain);
    return e;
}

// The first point of [first, end) whose key is `k`, which lies at `at` or
// in the group from there.
std::size_t firstOf(std::span<const Real6Bytes> ys, std::size_t first, std::size_t at, std::size_t end, std::int64_t k)
{
    std::size_t from = at;
    if (zeroKey(k)) {
        // A zero: the first of any of its spellings.
        from = first;
        while (from + 1 < end && decodeReal6(ys[from]) != 0.0)
            ++from;
        return from;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(ys.data());
    const std::size_t plain = std::min(end, ys.size() - 1);
    while (from < plain && orderKey(loadWord(bytes + from * sizeof(Real6Bytes))) != k)
        ++from;
    return std::min(from, end - 1);  // else the data's last point
}

// The points a solid line through each run needs: only the few points kept
// are mapped in Y.  The smallest and largest point are found on the Y
// values (the mapping keeps their order): the first of each.
class SolidRuns {
public:
    SolidRuns(std::span<const ColumnRun> runs, std::span<const Real6Bytes> ys, const AxisSpec& y,
              std::vector<PlotPoint>& out, CurveScans scans)
        : runs_(runs), ys_(ys), my_(y), out_(out), scans_(scans)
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

    // A pixel row, and the offsets that surely lie inside it.
    struct RowTest {
        RowTest(const PixelMap& m, std::int32_t r) : row(r)
        {
            m.offsetForm(band.origin, band.scale);
            m.offsetsOf(r, band.lo, band.hi);
        }
        std::int32_t row;
        OffsetBand band;
    };

    // The first of [from, end) that leaves the row, or `end`: the values
    // surely inside are passed on their offsets, the others mapped.
    std::size_t firstLeaving(std::size_t from, std::size_t end, const RowTest& r) const
    {
        for (;; ++from) {
            from = firstOutside(ys_, from, end, r.band, scans_);
            if (from == end || row(from) != r.row)
                return from;
        }
    }

    // One past the last of [from, to) that leaves the row, or `from`.
    std::size_t lastLeaving(std::size_t from, std::size_t to, const RowTest& r) const
    {
        for (;; --to) {
            to = lastOutside(ys_, from, to, r.band, scans_);
            if (to == from || row(to - 1) != r.row)
                return to;
        }
    }

    void flush(std::size_t first, std::size_t end, std::int32_t column)
    {
        const std::size_t last = end - 1;
        const std::int32_t firstRow = row(first);
        const auto put = [&](std::int32_t r) {
            const PlotPoint p{column, r};
            if (out_.empty() || out_.back() != p)
                out_.push_back(p);
        };
        // The point next to the first that leaves its row: a wide pen's
        // joins there turn as the whole run's do.  Where none does, every
        // point of the run is at the first's pixel.
        const std::size_t second = firstLeaving(first + 1, end, RowTest(my_, firstRow));
        if (second == end)
            return put(firstRow);
        const RunExtremes e = runExtremes(ys_, first, end, scans_);
        const std::int32_t lastRow = row(last);
        const std::size_t before = lastLeaving(first, last, RowTest(my_, lastRow));

        // The points kept, each with its row where mapped already.
        struct Kept {
            std::size_t at;
            std::int32_t row;
        };
        constexpr std::int32_t Unmapped = std::numeric_limits<std::int32_t>::min();
        std::array<Kept, 6> keep;
        std::size_t n = 0;
        keep[n++] = {first, firstRow};
        keep[n++] = {firstOf(ys_, first, e.loAt, end, e.lo), Unmapped};
        keep[n++] = {firstOf(ys_, first, e.hiAt, end, e.hi), Unmapped};
        keep[n++] = {last, lastRow};
        keep[n++] = {second, Unmapped};
        if (before > first)
            keep[n++] = {before - 1, Unmapped};  // the point before the last that leaves its row
        for (std::size_t k = 1; k < n; ++k)  // in their order
            for (std::size_t j = k; j > 0 && keep[j].at < keep[j - 1].at; --j)
                std::swap(keep[j], keep[j - 1]);
        for (std::size_t k = 0; k < n; ++k)
            if (k == 0 || keep[k].at != keep[k - 1].at)
                put(keep[k].row != Unmapped ? keep[k].row : row(keep[k].at));
    }

    std::span<const ColumnRun> runs_;
    std::span<const Real6Bytes> ys_;
    PixelMap my_;
    std::vector<PlotPoint>& out_;
    CurveScans scans_;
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
                  std::vector<PlotPoint>& out, CurveScans scans)
{
    const std::size_t n = runs.empty() ? 0 : ys.size();
    SolidRuns(runs, ys, y, out, scans).run(n);
}

void MapSolidCurve(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                   const AxisSpec& y, std::vector<PlotPoint>& out, CurveScans scans)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    std::vector<ColumnRun> runs;
    MapColumnRuns(xs.first(n), x, runs);
    MapSolidRuns(runs, ys.first(n), y, out, scans);
}

void MapSymbols(std::span<const Real6Bytes> xs, std::span<const Real6Bytes> ys, const AxisSpec& x,
                const AxisSpec& y, PlotBox reach, std::vector<PlotPoint>& out)
{
    const Mapped m{xs, ys, PixelMap(x), PixelMap(y)};
    lastOfEachPosition(m.size(), m, reach, out);
}

} // namespace mvx::plot
