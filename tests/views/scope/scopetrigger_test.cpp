#include "scopetrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double PeriodMs = 10;
constexpr double Start = 46000.5; // a day in 2025, as the samples carry it

double StampOf(int i)
{
    return Start + i * PeriodMs / MsecsPerDay;
}

double MsOf(double stamp)
{
    return (stamp - Start) * MsecsPerDay;
}

// Feeds channel 1 one value every 10 ms (the other channels get the negated value) and notes
// at which sets the trigger fired and captures completed.
struct TRun {
    std::vector<int> Triggered;
    std::vector<int> Captured;
    std::vector<TTriggerCapture> Captures;
};

TRun Feed(TScopeTrigger &trigger, const std::vector<double> &values)
{
    TRun run;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto result = trigger.Feed(StampOf(int(i)), {values[i], std::nullopt, -values[i], std::nullopt});
        if (result.Triggered)
            run.Triggered.push_back(int(i));
        if (result.Captured) {
            run.Captured.push_back(int(i));
            run.Captures.push_back(trigger.Capture());
        }
    }
    return run;
}

TScopeTrigger Trigger(TTriggerEdge edge, double level, int pre, TTriggerMode mode, int compFactor = 1)
{
    TScopeTrigger trigger;
    trigger.SetWindowMs(100); // ten sets
    TTriggerSettings settings;
    settings.Edge = edge;
    settings.Level = level;
    settings.PreTriggerPercent = pre;
    settings.Mode = mode;
    settings.CompFactor = compFactor;
    trigger.SetSettings(settings);
    return trigger;
}

struct TEdgeCase {
    const char *Name;
    TTriggerEdge Edge;
    double Level;
    std::vector<double> Values;
    int TriggerAt; // -1: no trigger
};

class TriggerEdgeTest : public ::testing::TestWithParam<TEdgeCase> {};

} // namespace

TEST_P(TriggerEdgeTest, FiresOnTheFirstSampleAtOrBeyondTheLevel)
{
    const TEdgeCase &c = GetParam();
    TScopeTrigger trigger = Trigger(c.Edge, c.Level, 50, trNormal);
    const TRun run = Feed(trigger, c.Values);
    if (c.TriggerAt < 0) {
        EXPECT_TRUE(run.Triggered.empty());
        EXPECT_TRUE(run.Captured.empty()) << "no crossing, no capture";
        EXPECT_TRUE(trigger.Armed()) << "still waiting";
    } else {
        ASSERT_FALSE(run.Triggered.empty());
        EXPECT_EQ(run.Triggered.front(), c.TriggerAt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TriggerEdgeTest,
    ::testing::Values(TEdgeCase{"Rising", teRising, 50, {0, 0, 0, 100, 100}, 3},
                      TEdgeCase{"RisingIgnoresAFall", teRising, 50, {100, 100, 0, 0, 100}, 4},
                      TEdgeCase{"Falling", teFalling, 50, {100, 100, 100, 0, 0}, 3},
                      TEdgeCase{"FallingIgnoresARise", teFalling, 50, {0, 100, 100, 0}, 3},
                      TEdgeCase{"EitherOnARise", teEither, 50, {0, 0, 100}, 2},
                      TEdgeCase{"EitherOnAFall", teEither, 50, {100, 100, 0}, 2},
                      TEdgeCase{"RisingLevelExactlyHit", teRising, 50, {0, 20, 50, 50, 80}, 2},
                      TEdgeCase{"FallingLevelExactlyHit", teFalling, 50, {80, 50, 20}, 1},
                      TEdgeCase{"StartingOnTheLevelIsNoCrossing", teRising, 50, {50, 50, 80}, -1},
                      TEdgeCase{"NoCrossing", teEither, 50, {0, 10, 20, 30, 40, 49, 40, 30}, -1},
                      TEdgeCase{"NegativeLevel", teFalling, -5, {0, -4, -5.5, -10}, 2}),
    [](const auto &info) { return std::string(info.param.Name); });

// The level is in display units: raw 500 with a compression factor of 10 is 50.
TEST(ScopeTrigger, LevelInDisplayUnits)
{
    TScopeTrigger trigger = Trigger(teRising, 50, 0, trNormal, 10);
    EXPECT_EQ(Feed(trigger, {0, 490, 500}).Triggered, std::vector<int>{2});
}

struct TPreCase {
    int Pre;
    int CapturedAt;     // the set that completes the capture
    double FirstMs;     // the capture's first and last point, ms after the first set
    double LastMs;
    double TriggerAtMs; // where in the window the trigger sample sits
};

class TriggerPreTest : public ::testing::TestWithParam<TPreCase> {};

// A step at set 20; the window is ten sets (100 ms) wide.
TEST_P(TriggerPreTest, TheTriggerSitsAtThePreTriggerShareOfTheWindow)
{
    const TPreCase &c = GetParam();
    std::vector<double> values(40, 0.0);
    for (size_t i = 20; i < values.size(); ++i)
        values[i] = 100;
    TScopeTrigger trigger = Trigger(teRising, 50, c.Pre, trSingle);
    const TRun run = Feed(trigger, values);
    ASSERT_EQ(run.Captured, std::vector<int>{c.CapturedAt});
    const TTriggerCapture &capture = run.Captures.front();
    EXPECT_NEAR(MsOf(capture.TriggerStamp), 200, 1e-3);
    EXPECT_NEAR(MsOf(capture.EndStamp) - MsOf(capture.StartStamp), 100, 1e-3);
    EXPECT_NEAR(MsOf(capture.TriggerStamp) - MsOf(capture.StartStamp), c.TriggerAtMs, 1e-3);
    for (int channel : {0, 2}) {
        const auto &points = capture.Points[size_t(channel)];
        ASSERT_FALSE(points.empty());
        EXPECT_NEAR(MsOf(points.front().TimeStamp), c.FirstMs, 1e-3);
        EXPECT_NEAR(MsOf(points.back().TimeStamp), c.LastMs, 1e-3);
    }
    EXPECT_TRUE(capture.Points[1].empty()) << "a channel without samples stays empty";
    // The step in the capture: every point before the trigger is low, the trigger point high.
    for (const TChaDataPoint &point : capture.Points[0])
        EXPECT_EQ(point.Value, point.TimeStamp < capture.TriggerStamp - 1e-9 ? 0 : 100);
}

INSTANTIATE_TEST_SUITE_P(Shares, TriggerPreTest,
                         ::testing::Values(TPreCase{0, 30, 200, 300, 0}, TPreCase{90, 21, 110, 210, 90},
                                           TPreCase{30, 27, 170, 270, 30}));

// Pre-trigger beyond 90 % is held there, so something after the trigger is always shown.
TEST(ScopeTrigger, PreTriggerIsHeldTo90Percent)
{
    TScopeTrigger trigger = Trigger(teRising, 50, 100, trNormal);
    EXPECT_EQ(trigger.Settings().PreTriggerPercent, 90);
}

TEST(ScopeTrigger, NormalWaitsAgainSingleStopsUntilArmed)
{
    // Two steps up, far enough apart for two whole captures.
    std::vector<double> values;
    for (int step = 0; step < 2; ++step) {
        values.insert(values.end(), 15, 0.0);
        values.insert(values.end(), 15, 100.0);
    }
    TScopeTrigger normal = Trigger(teRising, 50, 50, trNormal);
    const TRun many = Feed(normal, values);
    EXPECT_EQ(many.Triggered, (std::vector<int>{15, 45}));
    EXPECT_EQ(many.Captured, (std::vector<int>{20, 50}));
    EXPECT_TRUE(normal.Armed());

    TScopeTrigger single = Trigger(teRising, 50, 50, trSingle);
    const TRun once = Feed(single, values);
    EXPECT_EQ(once.Triggered, std::vector<int>{15});
    EXPECT_EQ(once.Captured, std::vector<int>{20});
    EXPECT_TRUE(single.Done());
    single.Arm();
    EXPECT_TRUE(single.Armed());
    EXPECT_EQ(Feed(single, {0, 100}).Triggered, std::vector<int>{1}) << "armed again, it fires again";
}

TEST(ScopeTrigger, OffWatchesNothing)
{
    TScopeTrigger trigger = Trigger(teRising, 50, 50, trOff);
    const TRun run = Feed(trigger, {0, 100, 0, 100});
    EXPECT_TRUE(run.Triggered.empty());
    EXPECT_FALSE(trigger.Armed());
}
