/*
 * Checks TScopeCursorValues::ValueAt on a step trace of four samples stamped as day numbers. Each
 * parameter gives the cursor time in ms after the first sample, a compression factor, and the
 * expected value or none.
 */
#include "scopecursorvalues.h"

#include <gtest/gtest.h>

namespace {

constexpr double FirstStamp = 46000.25;

double At(double ms)
{
    // Turns milliseconds after the first sample into the day-based time stamps that the points
    // carry.
    return FirstStamp + ms / MsecsPerDay;
}

struct TValueCase {
    const char *Name;
    double Ms;
    int CompFactor;
    std::optional<double> Expected;
};

class CursorValueTest : public ::testing::TestWithParam<TValueCase> {};

} // namespace

// A step from 0 to 100 between 10 and 20 ms, flat afterwards: the cursor reads the line the trace draws.
TEST_P(CursorValueTest, ReadsTheTraceAtTheCursorTime)
{
    const std::vector<TChaDataPoint> points = {{At(0), 0}, {At(10), 0}, {At(20), 100}, {At(30), 100}};
    const TValueCase &c = GetParam();
    // Between samples the value is interpolated; with factor 10 the 50 at 15 ms reads 5, and times
    // outside 0 ... 30 ms give no value.
    const std::optional<double> value = TScopeCursorValues::ValueAt(points, At(c.Ms), c.CompFactor);
    ASSERT_EQ(value.has_value(), c.Expected.has_value());
    if (value) {
        EXPECT_NEAR(*value, *c.Expected, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, CursorValueTest,
    ::testing::Values(TValueCase{"OnASample", 20, 1, 100.0}, TValueCase{"BetweenTwoSamples", 15, 1, 50.0},
                      TValueCase{"QuarterWay", 12.5, 1, 25.0}, TValueCase{"FirstSample", 0, 1, 0.0},
                      TValueCase{"LastSample", 30, 1, 100.0}, TValueCase{"DisplayUnits", 15, 10, 5.0},
                      TValueCase{"BeforeTheFirst", -1, 1, std::nullopt},
                      TValueCase{"AfterTheLast", 31, 1, std::nullopt}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ScopeCursorValues, NothingWithoutSamples)
{
    EXPECT_FALSE(TScopeCursorValues::ValueAt({}, At(0), 1).has_value());
}
