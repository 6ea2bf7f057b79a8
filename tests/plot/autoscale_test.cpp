// Auto-scaling proposals for the data extremes of the chosen columns.
#include "plot/autoscale.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using mvx::plot::AxisProposal;
using mvx::plot::DataRange;
using mvx::plot::ScaleMinMax;

// One proposal's input: the data extremes, the expected rounded range, the tick count and the
// decimal digits.
struct ScaleCase {
    long double lo, hi;
    long double wantLo, wantHi;
    std::int32_t ticks, digits;
};

TEST(AutoScale, ProposesRoundRangesTicksAndDecimals)
{
    // In every case the span over Ticks gives a round step: 12/6 = 2, 4000/8 = 500, 90/9 = 10,
    // 12/6 = 2, and 0.4/8 = 0.05, which needs 2 digits.
    const std::vector<ScaleCase> cases = {
        {-3.2L, 7.7L, -4, 8, 6, 0},
        {0, 3600, 0, 4000, 8, 0},
        {0.5L, 86.2L, 0, 90, 9, 0},
        {1000, 1010.5L, 1000, 1012, 6, 0},
        {0, 0.37L, 0, 0.4L, 8, 2},
    };
    for (const ScaleCase& c : cases) {
        const AxisProposal p = ScaleMinMax({c.lo, c.hi});
        ASSERT_TRUE(p.hasTicks) << c.lo << ".." << c.hi;
        EXPECT_NEAR(static_cast<double>(p.Lo), static_cast<double>(c.wantLo), 1e-9) << c.lo << ".." << c.hi;
        EXPECT_NEAR(static_cast<double>(p.Hi), static_cast<double>(c.wantHi), 1e-9) << c.lo << ".." << c.hi;
        EXPECT_EQ(p.Ticks, c.ticks) << c.lo << ".." << c.hi;
        EXPECT_EQ(p.Digits, c.digits) << c.lo << ".." << c.hi;
        // Beyond the exact values, the proposal must always contain the data.
        EXPECT_LE(p.Lo, c.lo);
        EXPECT_GE(p.Hi, c.hi);
    }
}

TEST(AutoScale, AConstantColumnGetsAUnitRangeAndNoTicks)
{
    const AxisProposal p = ScaleMinMax({12.3L, 12.3L});
    EXPECT_FALSE(p.hasTicks);
    // A zero-width range becomes one unit centred on the value: 12.3 - 0.5 to 12.3 + 0.5.
    EXPECT_NEAR(static_cast<double>(p.Lo), 11.8, 1e-12);
    EXPECT_NEAR(static_cast<double>(p.Hi), 12.8, 1e-12);
}

TEST(AutoScale, NoColumnChosenGivesNoTicks)
{
    // A default-constructed range stands for no column chosen.
    EXPECT_FALSE(ScaleMinMax(DataRange{}).hasTicks);
}

TEST(AutoScale, SpansOfFiveDecadesOrMoreGetThreeDecimals)
{
    // A wide span from zero, a tiny span far from zero and a span crossing zero; each must still
    // contain its data.
    for (const DataRange d : {DataRange{0, 250000}, DataRange{1, 1.000002L}, DataRange{-2e7L, 3e7L}}) {
        const AxisProposal p = ScaleMinMax(d);
        ASSERT_TRUE(p.hasTicks) << d.Lo << ".." << d.Hi;
        EXPECT_EQ(p.Digits, 3) << d.Lo << ".." << d.Hi;
        EXPECT_LE(p.Lo, d.Lo);
        EXPECT_GE(p.Hi, d.Hi);
    }
}

TEST(AutoScale, DataBeyondThe32BitQuotientsEndsWithTheirOwnRange)
{
    // 1E12 over a step of 1: the quotient does not fit 32 bits.
    const AxisProposal p = ScaleMinMax({1e12L, 1e12L + 3});
    // Only containment is checked here, not ticks or digits.
    EXPECT_LE(p.Lo, 1e12L);
    EXPECT_GE(p.Hi, 1e12L + 3);
}

TEST(AutoScale, ColumnRangeTakesTheSelectedColumnsOnly)
{
    const std::array<double, 3> mins{-1, -5, 2};
    const std::array<double, 3> maxs{4, 1, 9};
    const std::array<bool, 3> pick{true, false, true};
    // Only picked columns count: columns 0 and 2 give min(-1, 2) = -1 and max(4, 9) = 9, and
    // column 1's -5 is ignored.
    const DataRange r = mvx::plot::ColumnRange(mins, maxs, pick);
    EXPECT_EQ(r.Lo, -1);
    EXPECT_EQ(r.Hi, 9);
    const std::array<bool, 3> none{false, false, false};
    // With nothing picked, Lo keeps its starting value of 1e60.
    EXPECT_EQ(mvx::plot::ColumnRange(mins, maxs, none).Lo, 1e60L);
}

} // namespace
