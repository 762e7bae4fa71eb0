#pragma once

#include "chadatapoint.h"
#include "scopechannellist.h"
#include "scopetrigger.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TASCIIProcDataObj;
class TBaseProcDataObj;

enum TSignalLineWidthKind { swSmall, swMedium, swFat };

// Draws the scope picture off the GUI thread. The background (fill, grid, labels) is drawn only
// when a setting or the size changes; each frame is one copy of it plus one polyline per channel
// that is on. Frames are drawn into a back image and swapped with the front image, which the GUI
// thread takes without ever waiting for a frame in progress. One lock guards the channel data,
// the settings, the background and the back image.
class TScopePaintThread {
public:
    TScopePaintThread();
    ~TScopePaintThread();
    TScopePaintThread(const TScopePaintThread &) = delete;
    TScopePaintThread &operator=(const TScopePaintThread &) = delete;

    // Runs on this thread after every frame; must not block on the GUI thread.
    std::function<void()> OnPainted;

    void Resume();

    // Settings; each that changes the picture redraws the background.
    // A new size draws a frame at once, so the picture never shows without its traces.
    void SetSize(int Width, int Height);
    // Read without the lock: the GUI thread asks on every paint.
    int Width() const { return FSizeWidth; }
    int Height() const { return FSizeHeight; }
    void SetDisplayColor(const QColor &Color);
    void SetGridColor(const QColor &Color);
    void SetLineWidth(TSignalLineWidthKind Kind);
    void SetTimeScale(uint16_t Ms);
    void SetRefreshRate(int Ms) { FRefreshRate = Ms; }
    int RefreshRate() const { return FRefreshRate; }
    void SetSampleRate(int Ms) { FSampleRate = Ms; }
    void ApplyChannelSettings(int Channel, int YScalePerDiv, int YZeroOffset, const QColor &Color);
    void SetChannelSignal(int Channel, int DataIndex, int CompFactor);
    // The part of the picture to show; traces, labels and the trigger mark follow it.
    void SetView(const TScopeView &View);

    // Activation and one-shot repaints cross as messages: the caller never waits for a frame.
    void SetActive(bool Active);
    void RequestRepaint();

    // Samples, from the sampling thread.
    void ClearData();
    void AddSample(const TBaseProcDataObj *Sample);
    void AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &Samples);

    // A trigger capture replaces what the channels that are on hold; the picture ends where the
    // capture ends and marks the trigger point and the level of the trigger channel.
    void ShowCapture(const TTriggerCapture &Capture, int TriggerChannel, double Level);
    // Back to the rolling picture: the newest point on the right edge, no trigger mark.
    void FollowLatest();
    // The time at the right grid edge (days); 0 while the picture follows the newest point.
    double ViewEnd() const;

    // The last finished frame (shares its pixels until the next frame is swapped in).
    QImage Frame() const;
    // Frames the drawing loop has drawn.
    int FramesDrawn() const { return FFramesDrawn; }
    bool Active() const { return FActive; }

    // What a channel holds now, for the cursors, exports and tests.
    std::vector<TChaDataPoint> ChannelPoints(int Channel) const;
    // Where the channel's trace runs in the picture now, one point per stored sample.
    std::vector<QPoint> ChannelPolyline(int Channel);
    int ChannelDataIndex(int Channel) const;
    // The labels of the grid lines: times from left to right, a channel's values from the bottom
    // up (none while the channel is off).
    QStringList TimeLabels() const;
    QStringList AmplitudeLabels(int Channel) const;
    int ChannelCompFactor(int Channel) const;
    int SampleRate() const { return FSampleRate; }

    // One frame at once on the caller's thread (benchmarks).
    void DrawFrameNow();

private:
    enum TMessage { msActivate, msDeactivate, msRepaint, msQuit };

    void Execute();
    bool WaitMessage(TMessage &Message);
    bool TakeMessage(TMessage &Message);
    void PostMessage(TMessage Message);
    void DrawBackground();
    void DrawFrame();
    void DrawFrameLocked();
    void RecreateImages();
    void DrawTriggerMark(QImage &Image);
    QString AmplitudeLabel(int Channel, int Lines) const;
    QString TimeLabel(int Lines) const;

    mutable std::mutex FLock;
    TScopeChannelList FChannels;
    QImage FBackground;
    QImage FBack;
    QColor FGridColor;
    QColor FDisplayColor;
    uint16_t FTimeScale = 1000;
    TSignalLineWidthKind FLineWidth = swSmall;
    int FWidth = 1200;
    int FHeight = 1200;
    std::vector<QPoint> FPolyline;
    int FMarkChannel = -1; // -1: no trigger mark
    double FMarkStamp = 0;
    double FMarkLevel = 0;

    mutable std::mutex FFrontLock;
    QImage FFront;

    std::mutex FQueueLock;
    std::condition_variable FQueueWake;
    std::deque<TMessage> FQueue;
    bool FWakeEvent = false; // signalled only on destruction

    std::atomic<int> FRefreshRate{250};
    std::atomic<int> FSampleRate{100};
    std::atomic<bool> FActive{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<int> FFramesDrawn{0};
    std::atomic<int> FSizeWidth{1200};
    std::atomic<int> FSizeHeight{1200};
    std::thread FThread;
};
