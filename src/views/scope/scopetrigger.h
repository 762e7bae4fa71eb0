#pragma once

#include "chadatapoint.h"

#include <array>
#include <deque>
#include <optional>
#include <vector>

enum TTriggerEdge { teRising, teFalling, teEither };
// Off: the rolling chart. Normal: waits again after every capture. Single: one capture, then
// nothing until armed again.
enum TTriggerMode { trOff, trNormal, trSingle };

struct TTriggerSettings {
    int Channel = 0; // 0 ... 3
    TTriggerEdge Edge = teRising;
    double Level = 0; // in the channel's display units (raw value / CompFactor)
    int CompFactor = 1;
    int PreTriggerPercent = 10; // share of the window before the trigger, 0 ... 90
    TTriggerMode Mode = trOff;
};

// The samples of all four channels around one trigger: from the pre-trigger share of the window
// before the trigger sample to the end of the window after it.
struct TTriggerCapture {
    std::array<std::vector<TChaDataPoint>, 4> Points;
    double TriggerStamp = 0; // the first sample at or beyond the level
    double StartStamp = 0;
    double EndStamp = 0;
};

// Watches the sets of samples for the trigger channel crossing its level on the chosen edge and
// collects the window around that moment. Holds no lock of its own: the owner serialises.
class TScopeTrigger {
public:
    struct TFeedResult {
        bool Triggered = false; // this set holds the trigger sample
        bool Captured = false;  // this set completed a capture (see Capture())
    };

    const TTriggerSettings &Settings() const { return FSettings; }
    // New settings arm again (a trigger mode) or stop watching (Off); the pre-trigger share is
    // held to 0 ... 90 %.
    void SetSettings(const TTriggerSettings &Settings);
    // The width of the picture in ms (ten divisions).
    void SetWindowMs(double Ms);
    double WindowMs() const { return FWindowMs; }

    // Empties what was collected and waits for the next crossing.
    void Arm();
    bool Armed() const { return FState == stArmed; }
    bool Triggered() const { return FState == stTriggered; }
    // Single mode after its capture.
    bool Done() const { return FState == stDone; }

    // One set: the time it was taken (days, as the samples carry it) and the raw value of each
    // channel that has a sample in it.
    TFeedResult Feed(double Stamp, const std::array<std::optional<double>, 4> &Values);
    const TTriggerCapture &Capture() const { return FCapture; }

    // Whether Current crosses Level on Edge coming from Previous; reaching the level counts.
    static bool Crosses(TTriggerEdge Edge, double Level, double Previous, double Current);

private:
    enum TState { stIdle, stArmed, stTriggered, stDone };

    void Keep(double Stamp, const std::array<std::optional<double>, 4> &Values);
    void TakeCapture();
    double PreMs() const { return FWindowMs * FSettings.PreTriggerPercent / 100.0; }

    TTriggerSettings FSettings;
    double FWindowMs = 10000;
    TState FState = stIdle;
    std::optional<double> FPrevious; // last value of the trigger channel, display units
    double FTriggerStamp = 0;
    std::array<std::deque<TChaDataPoint>, 4> FBuffer;
    TTriggerCapture FCapture;
};
