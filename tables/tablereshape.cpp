/*
 * Changes a TTable's columns in place: each column's Values holds one entry per run at indexes 1
 * to Runs(), and callers number columns from 1. The run loops clamp their range to 1..Runs()
 * before indexing. InsertDeleteRuns makes every refusal check before it touches a column, so a
 * refused change leaves the table as it was.
 */
#include "tables/tablereshape.h"

#include <algorithm>
#include <charconv>

#include "shell/lib1.h"

namespace mvx::tables {

namespace {

bool hasColumn(const TTable& t, int column)
{
    return column >= 1 && column <= static_cast<int>(t.Columns.size());
}

std::vector<long double>& values(TTable& t, int column)
{
    return t.Columns[static_cast<std::size_t>(column - 1)].Values;
}

} // namespace

// One leading '+' is skipped, so "+12" gives 12. The b == e test refuses a text that was only "+".
// Spaces, decimals, trailing characters and values outside int are refused through the from_chars
// result.
std::optional<int> WholeNumber(const std::string& text)
{
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    int v = 0;
    const auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || b == e)
        return std::nullopt;
    return v;
}

// Example: first 0 and last 50 with 10 runs give 1..10, and first 7 with last 3 gives 7..7. With
// no runs, both ends become 1.
TRunRange LimitRunRange(int first, int last, int runs)
{
    TRunRange r;
    r.First = std::max(1, std::min(first, runs));
    r.Last = std::max(std::min(last, runs), r.First);
    return r;
}

bool ClearRange(TTable& t, int column, const TRunRange& range)
{
    if (!hasColumn(t, column))
        return false;
    bool changed = false;
    std::vector<long double>& v = values(t, column);
    // Runs past the end of the table are skipped rather than indexed. Once changed is true the
    // comparison is short-circuited, but every cell is still written.
    for (int r = std::max(range.First, 1); r <= std::min(range.Last, t.Runs()); ++r) {
        changed = changed || v[static_cast<std::size_t>(r)] != EnterValueMark;
        v[static_cast<std::size_t>(r)] = EnterValueMark;
    }
    return changed;
}

bool FillRange(TTable& t, int column, const TRunRange& range, long double first, long double second,
               TStepKind kind)
{
    if (!hasColumn(t, column))
        return false;
    long double step = second;
    // For a last value the step spreads the distance over the gaps: 0 to 10 over runs 1..5 gives
    // 0, 2.5, 5, 7.5, 10. The step comes from the unclamped range, so a range past the table stops
    // short of second.
    if (kind == skLastValue && range.Last > range.First)
        step = (second - first) / static_cast<long double>(range.Last - range.First);
    std::vector<long double>& v = values(t, column);
    long double x = first;
    for (int r = std::max(range.First, 1); r <= std::min(range.Last, t.Runs()); ++r) {
        v[static_cast<std::size_t>(r)] = x;
        x = kind == skMultiplier ? x * step : x + step;
    }
    return true;
}

TRunsChange InsertDeleteRuns(TTable& t, int count, int after)
{
    const long long old = t.Runs();
    // Deleting exactly every run is refused as well as deleting more.
    if (count <= -old)
        return TRunsChange::NoRunLeft;
    if (after < 0 || after > old)
        return TRunsChange::BadPosition;
    const long long now = old + count;
    if (now > MaxRuns)
        return TRunsChange::TooMany;
    const std::size_t n = static_cast<std::size_t>(now);
    const long long p = after;
    for (TColumnRec& col : t.Columns) {
        std::vector<long double> fresh(n + 1, 0.0L);
        for (long long r = 1; r <= std::min(p, now); ++r)
            fresh[static_cast<std::size_t>(r)] = col.Values[static_cast<std::size_t>(r)];
        long long from = p + 1;
        if (count > 0) {
            for (long long r = p + 1; r <= p + count; ++r)
                fresh[static_cast<std::size_t>(r)] = EnterValueMark;
            from = p + count + 1;
        }
        // Example: 10 runs, count -3 after run 4 give 7 runs, with new runs 5..7 taken from old
        // 8..10. After run 9 instead, the copy above fills runs 1..7 and this loop does nothing.
        for (long long r = from; r <= now; ++r)
            fresh[static_cast<std::size_t>(r)] = col.Values[static_cast<std::size_t>(r - count)];
        col.Values = std::move(fresh);
    }
    // The run-deck names keep their places; the table has one more than runs.
    t.RunDeckNames.resize(n + 1);
    return TRunsChange::Done;
}

void RebuildColumns(TTable& t, const std::vector<std::string>& names)
{
    // matchNo[c] is the 1-based place in names that claims old column c, or 0 when none does. Each
    // name claims the first unclaimed column with its exact name, and unclaimed columns are
    // dropped.
    std::vector<int> matchNo(t.Columns.size(), 0);
    for (std::size_t e = 0; e < names.size(); ++e)
        for (std::size_t c = 0; c < t.Columns.size(); ++c)
            if (matchNo[c] == 0 && t.Columns[c].Name == names[e]) {
                matchNo[c] = static_cast<int>(e) + 1;
                break;
            }
    std::vector<TColumnRec> old = std::move(t.Columns);
    t.Columns.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto kept = std::find(matchNo.begin(), matchNo.end(), static_cast<int>(i) + 1);
        if (kept != matchNo.end()) {
            t.Columns.push_back(std::move(old[static_cast<std::size_t>(kept - matchNo.begin())]));
            continue;
        }
        TColumnRec c;
        c.Name = names[i].substr(0, ColumnNameCapacity);
        c.Values.assign(static_cast<std::size_t>(t.Runs()) + 1, EnterValueMark);
        t.Columns.push_back(std::move(c));
    }
}

std::optional<int> ParseRunCount(const std::string& text)
{
    const auto n = WholeNumber(text);
    if (!n || *n < 1 || *n > MaxRuns)
        return std::nullopt;
    return n;
}

} // namespace mvx::tables
