#pragma once

#include "colorvalue.h"
#include "cursorinfo.h"
#include "ksvscopeintf.h"
#include "paintbox.h"
#include "scopecusors.h"
#include "scopepaintthread.h"
#include "scopetrigger.h"
#include "scopeview.h"

#include <QFlags>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QPainter;
class TKSVSCopeChaSettings;
class TModProcessData;
class TPaintBox;
class TScopeRecordingFile;

Q_DECLARE_FLAGS(TCursors, TCursorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCursors)

// The oscilloscope: up to four process values against time as a strip chart moving from right
// to left on a paint box. It keeps its own copy of the process-data list, takes the samples the
// engine delivers on the sampling thread, and lets its paint thread draw; the paint box shows
// the last finished frame with the cursors on top.
class TKSVScope : public QObject, public TKSVScopeIntf {
    Q_OBJECT
public:
    using TProcessDataChangedEvent = std::function<void(TKSVScope *Sender, const QStringList &ProcessPara)>;
    using TCursorPosChangedEvent = std::function<void(TKSVScope *Sender, const TCursorInfo &CursorInfo)>;
    using TScopeDataEvent = std::function<void(const TASCIIProcDataObj *Ch1, const TASCIIProcDataObj *Ch2,
                                               const TASCIIProcDataObj *Ch3, const TASCIIProcDataObj *Ch4)>;

    explicit TKSVScope(QObject *Owner = nullptr);
    ~TKSVScope() override;

    // The engine's side.
    void SetEnabled(bool Value) override;
    void AssignProcessData(const TModProcessData *ProcessData) override;
    void AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &Samples) override;
    int DataSampleRate() const override { return FDataSampleRate; }
    QString Signal(int Channel) const override;
    void AddSample(const TBaseProcDataObj *Sample);
    // The time between two sets of samples as taken (a running average, in ms); 0 until two
    // sets arrived after the scope was switched on.
    double AchievedSamplePeriodMs() const { return FAchievedPeriodMs; }

    TPaintBox *DestPaintBox() const { return FDestPaintBox; }
    void SetDestPaintBox(TPaintBox *Box);
    QWidget *DestImage() const { return FDestImage; }
    void SetDestImage(QWidget *Image) { FDestImage = Image; }
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor Value);
    TColor DisplayColor() const { return FDisplayColor; }
    void SetDisplayColor(TColor Value);
    // Channels 1 to 4.
    TKSVSCopeChaSettings *Channel(int Number) const;
    uint16_t TimeScalePerDiv() const { return FTimeScalePerDiv; }
    void SetTimeScalePerDiv(uint16_t Value);
    int RefreshRate() const { return FRefreshRate; }
    void SetRefreshRate(int Value);
    void SetDataSampleRate(int Value);
    bool Enabled() const { return FEnabled; }
    bool RunScope() const { return FRunScope; }
    // Starting shows the full picture again and ends the review of a trace read from a file.
    void SetRunScope(bool Value);
    TSignalLineWidthKind SignalLineWidth() const { return FSignalLineWidth; }
    void SetSignalLineWidth(TSignalLineWidthKind Value);
    TCursors CursorEnable() const { return FCursorEnable; }
    void SetCursorEnable(TCursors Value);
    int CursorChannel() const { return FCursorChannel; }
    void SetCursorChannel(int Value) { FCursorChannel = Value; }
    TScopeCusors &Cursors() { return FCursors; }

    // The part of the picture on the screen. On a stopped trace the wheel zooms the time axis
    // about the mouse, Ctrl+wheel the amplitude of the cursor channel, a drag that grabs no
    // cursor pans and Home returns to the full picture. The cursors keep the times and values
    // they stand at.
    const TScopeView &View() const { return FView; }
    void SetView(const TScopeView &View);
    void ResetView() { SetView(TScopeView()); }
    // The visible time span and the visible values of channel 1 to 4.
    TScopeView::TTimeWindow TimeWindow() const { return FView.Time(FTimeScalePerDiv); }
    TScopeView::TValueWindow ValueWindow(int Number) const;

    // The trigger: new settings arm it again (Off: the rolling chart comes back). While a trigger
    // mode is set and the scope runs, the samples go to the trigger and the picture shows the
    // last capture.
    void SetTrigger(const TTriggerSettings &Settings);
    TTriggerSettings Trigger() const;
    void ArmTrigger();

    // A trace read from a file, shown while the scope is stopped: each channel takes the file's
    // name and samples, the picture ends at the trace's last set. Raw recorded values are divided
    // by the compression factor of a process value of the same name. Sampling again or switching
    // the scope on or off ends the review and gives the channels their own signals back.
    void ShowTrace(const TScopeRecordingFile &Trace);
    bool ShowsTrace() const { return FShowsTrace; }
    // The review of a trace ended (GUI thread).
    std::function<void()> OnTraceEnded;

    void GetCursorInfo(TCursorInfo &Info) const;
    // The picture with the shown cursors, of the paint box's size; false without a paint box.
    bool CopyToBitmap(QImage &Bitmap) const;
    // The points channel 1 to 4 holds now, oldest first (its signal off: none).
    std::vector<TChaDataPoint> ChannelPoints(int Number) const;
    const TModProcessData &ProcessData() const { return *FProcessData; }
    TScopePaintThread &PaintThread() { return *FThread; }
    const TScopePaintThread &PaintThread() const { return *FThread; }

    TProcessDataChangedEvent OnProcessDataChanged;
    TCursorPosChangedEvent OnCursorPosChanged;
    TScopeDataEvent OnScopeData;
    // The view changed: the cursors stand on other pixels, the read-outs want refreshing.
    std::function<void()> OnViewChanged;
    // The set about to be passed to OnScopeData holds the trigger sample (sampling thread).
    std::function<void()> OnTrigger;
    // A capture is on the screen; Stopped: a single capture ended the run (GUI thread).
    std::function<void(bool Stopped)> OnTriggerCaptured;

private:
    void ChannelSettingsChanged(TKSVSCopeChaSettings *Settings);
    void ChannelSignalChanged(TKSVSCopeChaSettings *Settings);
    void PaintBoxPaint(TPaintBox *Box, QPainter &Canvas);
    void PaintBoxResize(TPaintBox *Box);
    void PaintBoxMouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers, int X,
                           int Y);
    void PaintBoxMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers, int X, int Y);
    void PaintBoxMouseUp();
    void PaintBoxWheel(int Delta, Qt::KeyboardModifiers Modifiers, int X, int Y);
    bool PaintBoxKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    void PanTo(int X, int Y);
    void MoveCursorsWithView(const TScopeView &From, const TScopeView &To);
    TScopeGeometry Geometry() const;
    void DetachPaintBox();
    void ThreadPainted();
    void DrawCursors(QPainter &Canvas, int Width, int Height) const;
    // Shows the cursors again; the next paint copies the frame first.
    void RedrawCursors();
    void NoteSetTime(const std::array<const TASCIIProcDataObj *, 4> &Samples);
    // False in the Off mode: the samples go straight to the picture.
    bool FeedTrigger(const std::array<const TASCIIProcDataObj *, 4> &Samples);
    void EndTrace();

    std::unique_ptr<TScopePaintThread> FThread;
    std::array<std::unique_ptr<TKSVSCopeChaSettings>, 4> FChannels;
    std::unique_ptr<TModProcessData> FProcessData;
    QPointer<TPaintBox> FDestPaintBox;
    QPointer<QWidget> FDestImage;
    TColor FGridColor = clBlue;
    TColor FDisplayColor = clBtnFace;
    uint16_t FTimeScalePerDiv = 1000;
    int FRefreshRate = 500;
    std::atomic<int> FDataSampleRate{100};
    bool FEnabled = false;
    std::atomic<bool> FRunScope{false};
    TSignalLineWidthKind FSignalLineWidth = swSmall;
    TCursors FCursorEnable;
    int FCursorChannel = 1;
    TScopeCusors FCursors;
    TScopeCursor *FGrabbed = nullptr;
    QPoint FLastMouse;
    TScopeView FView;
    // The time (Time1, Time2) or value (Amplitude1, Amplitude2) each cursor was last placed at,
    // so that zooming in and out again brings it back to the same sample.
    std::array<double, 4> FCursorAnchors{};
    std::array<std::pair<int, int>, 4> FViewRanges{}; // scale and offset each channel's view is of
    bool FPanning = false;
    QPoint FPanFrom;
    TScopeView FPanStart;
    std::atomic<bool> FPaintPending{false};
    std::atomic<double> FLastSetStamp{0};
    std::atomic<double> FAchievedPeriodMs{0};
    mutable std::mutex FTriggerLock; // the GUI thread sets, the sampling thread feeds
    TScopeTrigger FTrigger;
    bool FShowsTrace = false;
    bool FApplyingTrace = false; // the signal changes are the trace's own
    std::array<QString, 4> FSignalsBeforeTrace;
};
