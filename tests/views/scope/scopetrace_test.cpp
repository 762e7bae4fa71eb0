// A trace recorded by the scope, opened again and shown in the stopped scope.
#include "asciiprocdataobj.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "modproccommand.h"
#include "modprocessdata.h"
#include "scoperecorder.h"
#include "scoperecordingfile.h"
#include "scopeprocesslist.h"
#include "scopetraceexport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int TraceSets = 50;
constexpr int TracePeriodMs = 20;
constexpr int TraceTriggerSet = 17;

const QDateTime TraceBegan(QDate(2026, 12, 13), QTime(10, 31, 21, 5));

// What channel 1 and 3 held in set k; channel 3 misses every fifth set.
int32_t TraceValue1(int k) { return 1000 + 7 * k; }
std::optional<int32_t> TraceValue3(int k) { return k % 5 == 4 ? std::nullopt : std::optional<int32_t>(-50 + k); }

// The recorder writes a run as the scope feeds it: PRESSURE on channel 1, FLOW on channel 3.
QString RecordTrace(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("run.txt"));
    TScopeRecorder recorder;
    recorder.Clock = [] { return TraceBegan; };
    recorder.SetFileName(path);
    QString error;
    EXPECT_TRUE(recorder.PrepareRecordFile(error));
    recorder.WriteRecordHeader({"PRESSURE", "---", "FLOW", "---"});
    for (int k = 0; k < TraceSets; ++k) {
        const double stamp = TBaseProcDataObj::TimeStampOf(TraceBegan.addMSecs(qint64(k) * TracePeriodMs));
        const TASCIIProcDataObj ch1(TraceValue1(k), stamp);
        const std::optional<int32_t> v3 = TraceValue3(k);
        const TASCIIProcDataObj ch3(v3.value_or(0), stamp);
        if (k == TraceTriggerSet)
            recorder.MarkTrigger();
        recorder.KSVScopeScopeData(&ch1, nullptr, v3 ? &ch3 : nullptr, nullptr);
    }
    EXPECT_TRUE(recorder.Flush(5000));
    return path;
}

// The samples of channel 1 and 3 as recorded, ms after the first set.
std::vector<TRecordedSample> ExpectedTrace(int Channel)
{
    std::vector<TRecordedSample> samples;
    for (int k = 0; k < TraceSets; ++k) {
        const std::optional<int32_t> value = Channel == 1 ? TraceValue1(k) : TraceValue3(k);
        if (value)
            samples.push_back({double(k * TracePeriodMs), double(*value)});
    }
    return samples;
}

void ExpectTraceSamples(const std::vector<TRecordedSample> &Got, const std::vector<TRecordedSample> &Want, double Divisor)
{
    ASSERT_EQ(Got.size(), Want.size());
    for (size_t i = 0; i < Want.size(); ++i) {
        EXPECT_NEAR(Got[i].TimeMs, Want[i].TimeMs, 1e-3) << i;
        EXPECT_DOUBLE_EQ(Got[i].Value, Want[i].Value / Divisor) << i;
    }
}

// A scope's points as samples, ms after its first point.
std::vector<TRecordedSample> ShownTrace(const TKSVScope &Scope, int Channel, double First)
{
    std::vector<TRecordedSample> samples;
    for (const TChaDataPoint &point : Scope.ChannelPoints(Channel))
        samples.push_back({(point.TimeStamp - First) * MsecsPerDay, point.Value});
    return samples;
}

} // namespace

TEST(ScopeTrace, RecordingRoundTripThroughFileScopeAndExport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TScopeRecordingFile file;
    ASSERT_TRUE(file.Load(RecordTrace(dir))) << file.Error().toStdString();
    ASSERT_EQ(file.Channels().size(), 2u);
    EXPECT_EQ(file.Channels()[0].Name, "PRESSURE");
    EXPECT_EQ(file.Channels()[0].Number, 1);
    EXPECT_EQ(file.Channels()[1].Name, "FLOW");
    EXPECT_EQ(file.Channels()[1].Number, 3);
    ExpectTraceSamples(file.Channels()[0].Samples, ExpectedTrace(1), 1);
    ExpectTraceSamples(file.Channels()[1].Samples, ExpectedTrace(3), 1);
    EXPECT_EQ(file.TriggerMs(), double(TraceTriggerSet * TracePeriodMs));
    EXPECT_EQ(file.Start(), TraceBegan);

    // The stopped scope shows the file's samples at the file's times, named as in the file.
    TKSVScope scope;
    scope.ShowTrace(file);
    EXPECT_TRUE(scope.ShowsTrace());
    EXPECT_EQ(scope.Channel(1)->Signal(), "PRESSURE");
    EXPECT_EQ(scope.Channel(2)->Signal(), "");
    EXPECT_EQ(scope.Channel(3)->Signal(), "FLOW");
    EXPECT_TRUE(scope.ChannelPoints(2).empty());
    const double first = scope.ChannelPoints(1).front().TimeStamp;
    ExpectTraceSamples(ShownTrace(scope, 1, first), ExpectedTrace(1), 1);
    ExpectTraceSamples(ShownTrace(scope, 3, first), ExpectedTrace(3), 1);

    // Its export reads back to the same trace.
    TScopeRecordingFile exported;
    ASSERT_TRUE(exported.Parse(TScopeTraceExport::Csv(scope).toUtf8())) << exported.Error().toStdString();
    ASSERT_EQ(exported.Channels().size(), 2u);
    EXPECT_EQ(exported.Channels()[0].Name, "PRESSURE");
    EXPECT_EQ(exported.Channels()[1].Name, "FLOW");
    ExpectTraceSamples(exported.Channels()[0].Samples, ExpectedTrace(1), 1);
    ExpectTraceSamples(exported.Channels()[1].Samples, ExpectedTrace(3), 1);
}

// Raw recorded values are shown in the units of a process value of the same name; sampling
// again gives every channel its own signal back, also one chosen during the review.
TEST(ScopeTrace, ReviewUsesKnownFactorsAndEndsWhenSamplingStarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TScopeRecordingFile file;
    ASSERT_TRUE(file.Load(RecordTrace(dir)));
    TKSVScope scope;
    scope.AssignProcessData(ScopeProcessList({"PRESSURE", "SPEED", "TEMP"}, 10).get());
    scope.Channel(1)->SetSignal("SPEED");
    scope.Channel(2)->SetSignal("TEMP");
    int ended = 0;
    scope.OnTraceEnded = [&ended] { ++ended; };

    scope.ShowTrace(file);
    EXPECT_EQ(scope.PaintThread().ChannelCompFactor(0), 10);
    EXPECT_EQ(scope.PaintThread().ChannelCompFactor(2), 1) << "FLOW is no process value of this module";
    EXPECT_GE(scope.PaintThread().ChannelDataIndex(2), 0) << "shown although unknown";
    scope.Channel(4)->SetSignal("TEMP"); // chosen while the trace is shown
    EXPECT_EQ(ended, 0);

    scope.SetRunScope(true);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(scope.ShowsTrace());
    EXPECT_EQ(scope.Channel(1)->Signal(), "SPEED");
    EXPECT_EQ(scope.Channel(2)->Signal(), "TEMP");
    EXPECT_EQ(scope.Channel(3)->Signal(), "");
    EXPECT_EQ(scope.Channel(4)->Signal(), "TEMP");
    EXPECT_EQ(scope.PaintThread().ChannelDataIndex(0), 1);
    EXPECT_EQ(scope.PaintThread().ChannelDataIndex(2), -1);
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(scope.ChannelPoints(n).empty()) << n;
    scope.SetRunScope(false);
    scope.SetRunScope(true);
    EXPECT_EQ(ended, 1) << "ends once";
}
