/*
 * Runs the trigger as a small state machine. SetSettings and Arm lead to Armed, or to Idle for
 * Off. Feed keeps a rolling window of every channel and turns Triggered when the trigger channel
 * crosses its level. Once the post-trigger part of the window has arrived, the window is copied
 * into the capture, and the trigger arms again (Normal) or stops (Done, Single). Both the buffer
 * length and the pre-trigger time follow the width set by SetWindowMs.
 */
#include "scopetrigger.h"

#include <algorithm>

namespace {

// Day fractions of the time stamps are not exact: a microsecond of slack at the window's edges.
constexpr double SlackMs = 1e-3;

} // namespace

void TScopeTrigger::SetSettings(const TTriggerSettings &Settings)
{
    FSettings = Settings;
    FSettings.PreTriggerPercent = std::clamp(Settings.PreTriggerPercent, 0, 90);
    FSettings.Channel = std::clamp(Settings.Channel, 0, 3);
    // Feed divides by this factor, so 0 is replaced by 1.
    if (FSettings.CompFactor == 0)
        FSettings.CompFactor = 1;
    if (FSettings.Mode == trOff)
        FState = stIdle;
    else
        Arm();
}

void TScopeTrigger::SetWindowMs(double Ms)
{
    // The window is never narrower than 1 ms.
    FWindowMs = std::max(1.0, Ms);
}

void TScopeTrigger::Arm()
{
    for (auto &points : FBuffer)
        points.clear();
    // Without this reset, the first sample after arming could trigger against a value from before.
    FPrevious.reset();
    FState = FSettings.Mode == trOff ? stIdle : stArmed;
}

bool TScopeTrigger::Crosses(TTriggerEdge Edge, double Level, double Previous, double Current)
{
    // A previous value exactly at the level never triggers; e.g. level 5: 4.9 then 5 is rising, 5
    // then 6 is not.
    const bool rising = Previous < Level && Current >= Level;
    const bool falling = Previous > Level && Current <= Level;
    switch (Edge) {
    case teRising:
        return rising;
    case teFalling:
        return falling;
    default:
        return rising || falling;
    }
}

TScopeTrigger::TFeedResult TScopeTrigger::Feed(double Stamp, const std::array<std::optional<double>, 4> &Values)
{
    TFeedResult result;
    // Idle and Done buffer nothing.
    if (FState == stIdle || FState == stDone)
        return result;
    Keep(Stamp, Values);
    const std::optional<double> raw = Values[size_t(FSettings.Channel)];
    if (FState == stArmed && raw) {
        const double value = *raw / FSettings.CompFactor;
        // The first sample after arming has no previous value and only becomes the reference.
        if (FPrevious && Crosses(FSettings.Edge, FSettings.Level, *FPrevious, value)) {
            FState = stTriggered;
            FTriggerStamp = Stamp;
            result.Triggered = true;
        }
        FPrevious = value;
    } else if (raw) {
        FPrevious = *raw / FSettings.CompFactor;
    }
    // Capture comes when the part after the trigger is complete: window 1000 ms at 10 %
    // pre-trigger is 100 ms, so 900 ms after the trigger.
    if (FState == stTriggered && (Stamp - FTriggerStamp) * MsecsPerDay >= FWindowMs - PreMs() - SlackMs) {
        TakeCapture();
        result.Captured = true;
        FState = FSettings.Mode == trSingle ? stDone : stArmed;
    }
    return result;
}

// Only the window up to the newest set is ever needed.
void TScopeTrigger::Keep(double Stamp, const std::array<std::optional<double>, 4> &Values)
{
    for (size_t i = 0; i < FBuffer.size(); ++i) {
        std::deque<TChaDataPoint> &points = FBuffer[i];
        if (Values[i])
            points.push_back({Stamp, *Values[i]});
        // Samples older than one window before the newest set are dropped.
        while (!points.empty() && (Stamp - points.front().TimeStamp) * MsecsPerDay > FWindowMs + SlackMs)
            points.pop_front();
    }
}

void TScopeTrigger::TakeCapture()
{
    FCapture.TriggerStamp = FTriggerStamp;
    // Stamps are in days, so ms are divided by MsecsPerDay.
    FCapture.StartStamp = FTriggerStamp - PreMs() / MsecsPerDay;
    FCapture.EndStamp = FTriggerStamp + (FWindowMs - PreMs()) / MsecsPerDay;
    const double slack = SlackMs / MsecsPerDay;
    for (size_t i = 0; i < FBuffer.size(); ++i) {
        std::vector<TChaDataPoint> &points = FCapture.Points[i];
        points.clear();
        for (const TChaDataPoint &point : FBuffer[i])
            if (point.TimeStamp >= FCapture.StartStamp - slack && point.TimeStamp <= FCapture.EndStamp + slack)
                points.push_back(point);
    }
}
