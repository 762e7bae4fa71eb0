/*
 * Drives a four-channel scope. Samples go to a paint thread that renders frames, while this object
 * keeps the channel settings, the trigger, the zoom and pan view, and the cursors.
 * AddChannelSamples is the sampling-thread entry: it updates the measured sample period and, while
 * running, passes the samples either through the trigger or straight to the thread. Finished
 * frames are posted to the GUI thread, where the paint box attached by SetDestPaintBox draws the
 * frame with the cursor lines on top. FTriggerLock guards the trigger shared by both threads, and
 * each view change moves the cursors with their anchored time and value.
 */
#include "ksvscope.h"

#include "asciiprocdataobj.h"
#include "ksvscopechasettings.h"
#include "modprocessdata.h"
#include "paintbox.h"
#include "scopegeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Default colours for channels 1 to 4, in order.
constexpr TColor DefaultChannelColors[] = {clBlue, clRed, clGreen, clBlack};
// Weight of the newest gap in the running average of the sample period.
constexpr double PeriodWeight = 0.2;
// One notch of the wheel zooms by this factor.
constexpr double ZoomPerNotch = 1.25;
// Wheel delta of one standard notch.
constexpr int WheelNotch = 120;

} // namespace

TKSVScope::TKSVScope(QObject *Owner)
    : QObject(Owner), FThread(std::make_unique<TScopePaintThread>()), FProcessData(std::make_unique<TModProcessData>())
{
    // The GUI thread takes the finished frame when it gets round to it; a frame finished
    // meanwhile is shown by the same update.
    FThread->OnPainted = [this] {
        // exchange lets only the first frame since the last delivery post a call; frames finished
        // before it runs are shown by that same update. The flag is cleared before ThreadPainted,
        // so a frame finished during the repaint posts again.
        if (!FPaintPending.exchange(true))
            QMetaObject::invokeMethod(this, [this] {
                FPaintPending = false;
                ThreadPainted();
            }, Qt::QueuedConnection);
    };
    // Each channel's range goes both to the thread and into FViewRanges, which
    // ChannelSettingsChanged compares to tell a range change from other changes.
    for (int i = 0; i < 4; ++i) {
        auto settings = std::make_unique<TKSVSCopeChaSettings>(i);
        settings->SetColor(DefaultChannelColors[i]);
        settings->OnChange = [this](TKSVSCopeChaSettings *s) { ChannelSettingsChanged(s); };
        settings->OnSignalChange = [this](TKSVSCopeChaSettings *s) { ChannelSignalChanged(s); };
        FThread->ApplyChannelSettings(i, settings->YScalePerDiv(), settings->YZeroOffset(),
                                      ColorValueToQColor(settings->Color()));
        FViewRanges[size_t(i)] = {settings->YScalePerDiv(), settings->YZeroOffset()};
        FChannels[size_t(i)] = std::move(settings);
    }
    // Starting pixels of the cursors; MoveCursorsWithView carries them along once the view
    // changes.
    FCursors.Amplitude1.Y = 200;
    FCursors.Amplitude2.Y = 300;
    FCursors.Time1.X = 200;
    FCursors.Time2.X = 300;
    FThread->SetGridColor(ColorValueToQColor(FGridColor));
    FThread->SetDisplayColor(ColorValueToQColor(FDisplayColor));
    FThread->SetTimeScale(FTimeScalePerDiv);
    FThread->SetRefreshRate(FRefreshRate);
    FThread->SetSampleRate(FDataSampleRate);
    // The thread starts only after every setting above is in place.
    FThread->Resume();
}

TKSVScope::~TKSVScope()
{
    FThread.reset(); // stops and joins; no frame is drawn or posted after this
    // Unhooks the box's callbacks, which all capture this.
    DetachPaintBox();
}

// --- the engine's side ------------------------------------------------------------------

void TKSVScope::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    // Any trace ends before the switch, in either direction.
    EndTrace();
    FEnabled = Value;
    // Turning on starts clean: empty data, a reset view, a new trigger arm, and a period
    // measurement starting over.
    if (Value) {
        FThread->ClearData();
        ResetView();
        ArmTrigger();
        FLastSetStamp = 0;
        FAchievedPeriodMs = 0;
    }
    FThread->SetActive(Value);
}

void TKSVScope::AssignProcessData(const TModProcessData *ProcessData)
{
    // Null keeps the current process data and notifies nobody.
    if (!ProcessData)
        return;
    ProcessData->CopyTo(*FProcessData);
    if (!OnProcessDataChanged)
        return;
    // The listener gets the signal names in index order.
    QStringList names;
    for (int i = 0; i < FProcessData->Count(); ++i)
        names << FProcessData->GetString(i);
    OnProcessDataChanged(this, names);
}

void TKSVScope::AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &Samples)
{
    // The period is measured even while the scope is halted.
    NoteSetTime(Samples);
    if (!FRunScope)
        return;
    // When FeedTrigger returns true (trigger on), the samples do not go to the rolling chart here.
    if (!FeedTrigger(Samples))
        FThread->AddChannelSamples(Samples);
    if (OnScopeData)
        OnScopeData(Samples[0], Samples[1], Samples[2], Samples[3]);
}

// Runs on the sampling thread only; the window reads the average.
void TKSVScope::NoteSetTime(const std::array<const TASCIIProcDataObj *, 4> &Samples)
{
    // The first non-null channel's stamp stands for the whole set.
    const auto taken = std::find_if(Samples.begin(), Samples.end(), [](const auto *s) { return s != nullptr; });
    if (taken == Samples.end())
        return;
    const double stamp = (*taken)->TimeStamp;
    const double last = FLastSetStamp.exchange(stamp);
    // The first set after a reset (last is 0) and stamps that do not advance only store the stamp.
    if (last <= 0 || stamp <= last)
        return;
    const double gap = (stamp - last) * MsecsPerDay;
    const double average = FAchievedPeriodMs;
    // Exponential average with weight 0.2. For example, an average of 10 ms and a new gap of 15 ms
    // give 11 ms; the first gap is taken as it is.
    FAchievedPeriodMs = average <= 0 ? gap : average + PeriodWeight * (gap - average);
}

bool TKSVScope::FeedTrigger(const std::array<const TASCIIProcDataObj *, 4> &Samples)
{
    // Channels without a sample stay empty; the stamp is the last present channel's.
    std::array<std::optional<double>, 4> values;
    double stamp = 0;
    for (size_t i = 0; i < Samples.size(); ++i)
        if (Samples[i]) {
            values[i] = double(Samples[i]->Value);
            stamp = Samples[i]->TimeStamp;
        }
    TScopeTrigger::TFeedResult result;
    TTriggerCapture capture;
    TTriggerSettings settings;
    {
        // Settings, feed and capture are read under the lock, and the callbacks and the thread are
        // called after it is released.
        std::lock_guard lock(FTriggerLock);
        settings = FTrigger.Settings();
        if (settings.Mode == trOff)
            return false;
        // A set with no stamp is taken up and dropped: returning true keeps it out of the rolling
        // chart while the trigger is on.
        if (stamp <= 0)
            return true;
        result = FTrigger.Feed(stamp, values);
        if (result.Captured) {
            capture = FTrigger.Capture();
            if (FTrigger.Done())
                FRunScope = false; // nothing more is taken, also before the window hears of it
        }
    }
    if (result.Triggered && OnTrigger)
        OnTrigger();
    if (result.Captured) {
        FThread->ShowCapture(capture, settings.Channel, settings.Level);
        // In single mode the scope stops with this capture.
        const bool stopped = settings.Mode == trSingle;
        // OnTriggerCaptured runs later on this object's thread through the queued call, while
        // OnTrigger above runs in the caller's thread.
        QMetaObject::invokeMethod(this, [this, stopped] {
            if (OnTriggerCaptured)
                OnTriggerCaptured(stopped);
        }, Qt::QueuedConnection);
    }
    return true;
}

void TKSVScope::SetTrigger(const TTriggerSettings &Settings)
{
    TTriggerSettings settings = Settings;
    // The channel is clamped to 0..3 only for the factor lookup; the stored channel stays as
    // given.
    settings.CompFactor = FThread->ChannelCompFactor(std::clamp(Settings.Channel, 0, 3));
    {
        std::lock_guard lock(FTriggerLock);
        // Ten divisions make the trigger window: 50 ms per division gives 500 ms.
        FTrigger.SetWindowMs(10.0 * FTimeScalePerDiv);
        FTrigger.SetSettings(settings);
    }
    // With the trigger off, the picture returns to the newest samples.
    if (settings.Mode == trOff)
        FThread->FollowLatest();
    // Disabled, the thread gets an explicit repaint request so the change shows.
    if (!FEnabled)
        FThread->RequestRepaint();
}

TTriggerSettings TKSVScope::Trigger() const
{
    std::lock_guard lock(FTriggerLock);
    return FTrigger.Settings();
}

void TKSVScope::ArmTrigger()
{
    std::lock_guard lock(FTriggerLock);
    FTrigger.Arm();
}

void TKSVScope::AddSample(const TBaseProcDataObj *Sample)
{
    // Dropped while the scope is halted.
    if (Sample && FRunScope)
        FThread->AddSample(Sample);
}

QString TKSVScope::Signal(int Channel) const
{
    // Takes index 0..3, unlike Channel, which takes 1..4; out of range gives an empty string.
    return Channel >= 0 && Channel < 4 ? FChannels[size_t(Channel)]->Signal() : QString();
}

// --- properties -------------------------------------------------------------------------

TKSVSCopeChaSettings *TKSVScope::Channel(int Number) const
{
    // Channel numbers are 1-based; 0 or 5 gives null.
    return Number >= 1 && Number <= 4 ? FChannels[size_t(Number - 1)].get() : nullptr;
}

void TKSVScope::SetGridColor(TColor Value)
{
    FGridColor = Value;
    FThread->SetGridColor(ColorValueToQColor(Value));
}

void TKSVScope::SetDisplayColor(TColor Value)
{
    FDisplayColor = Value;
    FThread->SetDisplayColor(ColorValueToQColor(Value));
}

void TKSVScope::SetSignalLineWidth(TSignalLineWidthKind Value)
{
    FSignalLineWidth = Value;
    FThread->SetLineWidth(Value);
}

void TKSVScope::SetRunScope(bool Value)
{
    // Running again ends a trace; the view is reset only on a change from halted to running.
    if (Value)
        EndTrace();
    if (Value && !FRunScope)
        ResetView();
    FRunScope = Value;
}

// A new time base is a new full picture; the cursors keep their pixels.
void TKSVScope::SetTimeScalePerDiv(uint16_t Value)
{
    FTimeScalePerDiv = Value;
    FThread->SetTimeScale(Value);
    // Drops the time zoom; the amplitude zoom stays.
    FView.ResetTime();
    FThread->SetView(FView);
    std::lock_guard lock(FTriggerLock);
    FTrigger.SetWindowMs(10.0 * Value);
    FTrigger.Arm(); // a capture collected for the old window would not fit the new one
}

void TKSVScope::SetRefreshRate(int Value)
{
    FRefreshRate = Value;
    FThread->SetRefreshRate(Value);
}

void TKSVScope::SetDataSampleRate(int Value)
{
    FDataSampleRate = Value;
    if (!FShowsTrace) // a trace keeps all its samples until it ends
        FThread->SetSampleRate(Value);
}

void TKSVScope::SetCursorEnable(TCursors Value)
{
    FCursorEnable = Value;
    RedrawCursors();
}

std::vector<TChaDataPoint> TKSVScope::ChannelPoints(int Number) const
{
    // Empty for a bad number, or for a channel with no signal (data index below 0).
    if (Number < 1 || Number > 4 || FThread->ChannelDataIndex(Number - 1) < 0)
        return {};
    return FThread->ChannelPoints(Number - 1);
}

// --- channels ---------------------------------------------------------------------------

// A new range is a new full picture for that channel.
void TKSVScope::ChannelSettingsChanged(TKSVSCopeChaSettings *Settings)
{
    const int index = Settings->ChannelIndex();
    const std::pair<int, int> range{Settings->YScalePerDiv(), Settings->YZeroOffset()};
    // A change that keeps the range leaves the view alone; a new range resets that channel's
    // amplitude zoom.
    if (FViewRanges[size_t(index)] != range) {
        FViewRanges[size_t(index)] = range;
        FView.ResetAmplitude(index);
        FThread->SetView(FView);
    }
    FThread->ApplyChannelSettings(Settings->ChannelIndex(), Settings->YScalePerDiv(), Settings->YZeroOffset(),
                                  ColorValueToQColor(Settings->Color()));
    // Disabled, the change is shown by a repaint request and a cursor redraw.
    if (!FEnabled) {
        FThread->RequestRepaint();
        RedrawCursors();
    }
}

void TKSVScope::ChannelSignalChanged(TKSVSCopeChaSettings *Settings)
{
    // During a trace, a signal chosen by the user is remembered in FSignalsBeforeTrace; changes
    // made while applying the trace itself are not.
    if (FShowsTrace && !FApplyingTrace)
        FSignalsBeforeTrace[size_t(Settings->ChannelIndex())] = Settings->Signal(); // chosen during the review
    const int index = FProcessData->IndexOf(Settings->Signal());
    const TModProcCommand *command = FProcessData->ProcCommand(index);
    // An unknown signal sets data index −1 and factor 1 for the channel.
    FThread->SetChannelSignal(Settings->ChannelIndex(), command ? index : -1, command ? command->CompFactor : 1);
    FView.ResetAmplitude(Settings->ChannelIndex()); // a zoom into the old signal means nothing for the new one
    FThread->SetView(FView);
    // SetTrigger reads the factor again for the new signal.
    if (Trigger().Channel == Settings->ChannelIndex())
        SetTrigger(Trigger()); // the level is in the units of the new signal
    if (!FEnabled)
        FThread->RequestRepaint();
}

// --- the paint box ----------------------------------------------------------------------

void TKSVScope::SetDestPaintBox(TPaintBox *Box)
{
    // Switching boxes unhooks the old one first; the same box is hooked again in place.
    if (FDestPaintBox && FDestPaintBox != Box)
        DetachPaintBox();
    FDestPaintBox = Box;
    if (!Box)
        return;
    // Each callback captures this; DetachPaintBox clears them all.
    Box->OnPaint = [this](TPaintBox *box, QPainter &canvas) { PaintBoxPaint(box, canvas); };
    Box->OnResize = [this](TPaintBox *box) { PaintBoxResize(box); };
    Box->OnMouseDown = [this](TPaintBox *, Qt::MouseButton button, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, int x, int y) {
        PaintBoxMouseDown(button, buttons, modifiers, x, y);
    };
    Box->OnMouseMove = [this](TPaintBox *, Qt::MouseButton, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, int x, int y) {
        PaintBoxMouseMove(buttons, modifiers, x, y);
    };
    Box->OnMouseUp = [this](TPaintBox *, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
        PaintBoxMouseUp();
    };
    Box->OnWheel = [this](TPaintBox *, int delta, Qt::KeyboardModifiers modifiers, int x, int y) {
        PaintBoxWheel(delta, modifiers, x, y);
    };
    Box->OnKeyDown = [this](TPaintBox *, int key, Qt::KeyboardModifiers modifiers) {
        return PaintBoxKeyDown(key, modifiers);
    };
    Box->setFocusPolicy(Qt::ClickFocus); // Home after a click into the picture
    // Thread frames start at the box's size.
    FThread->SetSize(Box->width(), Box->height());
}

void TKSVScope::DetachPaintBox()
{
    if (!FDestPaintBox)
        return;
    FDestPaintBox->OnPaint = {};
    FDestPaintBox->OnResize = {};
    FDestPaintBox->OnMouseDown = {};
    FDestPaintBox->OnMouseMove = {};
    FDestPaintBox->OnMouseUp = {};
    FDestPaintBox->OnWheel = {};
    FDestPaintBox->OnKeyDown = {};
    // Asks for a repaint now that OnPaint is cleared.
    FDestPaintBox->update();
    FDestPaintBox = nullptr;
    // Ends any cursor drag.
    FGrabbed = nullptr;
}

// A new size gets a new frame buffer at once and, while no frames run, one frame drawn.
void TKSVScope::PaintBoxResize(TPaintBox *Box)
{
    // Same size as the thread's buffer means nothing to do, which keeps the call made on every
    // paint cheap.
    if (Box->width() == FThread->Width() && Box->height() == FThread->Height())
        return;
    FThread->SetSize(Box->width(), Box->height());
    if (!FEnabled)
        FThread->RequestRepaint();
}

void TKSVScope::PaintBoxPaint(TPaintBox *Box, QPainter &Canvas)
{
    // Every paint checks the size first, so a size change is caught even by a paint.
    PaintBoxResize(Box);
    Canvas.drawImage(0, 0, FThread->Frame());
    DrawCursors(Canvas, Box->width(), Box->height());
}

void TKSVScope::ThreadPainted()
{
    if (FDestPaintBox)
        FDestPaintBox->update();
}

void TKSVScope::RedrawCursors()
{
    if (FDestPaintBox)
        FDestPaintBox->update();
}

// --- cursors ----------------------------------------------------------------------------

// Light lines on a dark background, dark ones on a light background: visible on screen, in the
// copy and on paper.
void TKSVScope::DrawCursors(QPainter &Canvas, int Width, int Height) const
{
    // A grey level below 128 counts as dark: a black display gets white cursors.
    const bool dark = qGray(ColorValueToQColor(FDisplayColor).rgb()) < 128;
    Canvas.setPen(QPen(dark ? Qt::white : Qt::black, 1));
    if (FCursorEnable.testFlag(ckAmplitude)) {
        Canvas.drawLine(0, FCursors.Amplitude1.Y, Width, FCursors.Amplitude1.Y);
        Canvas.drawLine(0, FCursors.Amplitude2.Y, Width, FCursors.Amplitude2.Y);
    }
    if (FCursorEnable.testFlag(ckTime)) {
        Canvas.drawLine(FCursors.Time1.X, 0, FCursors.Time1.X, Height);
        Canvas.drawLine(FCursors.Time2.X, 0, FCursors.Time2.X, Height);
    }
}

void TKSVScope::PaintBoxMouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers,
                                  int X, int Y)
{
    // Only a plain left press, with no other button or modifier, grabs a cursor or starts a pan.
    if (Button != Qt::LeftButton || Buttons != Qt::LeftButton || Modifiers != Qt::NoModifier)
        return;
    FGrabbed = FCursors.HitTest(X, Y);
    FLastMouse = QPoint(X, Y);
    // A pan starts only when no cursor was hit and the scope is halted; the view at the press is
    // kept for PanTo.
    FPanning = !FGrabbed && !FRunScope;
    FPanFrom = FLastMouse;
    FPanStart = FView;
}

void TKSVScope::PaintBoxMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers, int X, int Y)
{
    if (Buttons != Qt::LeftButton || Modifiers != Qt::NoModifier)
        return;
    if (FPanning) {
        PanTo(X, Y);
        return;
    }
    if (!FGrabbed)
        return;
    // Both coordinates are stored; DrawCursors uses Y for amplitude cursors and X for time
    // cursors.
    FGrabbed->X = X;
    FGrabbed->Y = Y;
    FLastMouse = QPoint(X, Y);
    RedrawCursors();
    if (OnCursorPosChanged) {
        TCursorInfo info;
        GetCursorInfo(info);
        OnCursorPosChanged(this, info);
    }
}

void TKSVScope::PaintBoxMouseUp()
{
    FGrabbed = nullptr;
    FPanning = false;
}

// --- zoom and pan -----------------------------------------------------------------------

TScopeGeometry TKSVScope::Geometry() const
{
    // Without a box, a default geometry is returned, and callers check DivW and DivH before using
    // it.
    return FDestPaintBox ? TScopeGeometry::Of(FDestPaintBox->width(), FDestPaintBox->height()) : TScopeGeometry();
}

TScopeView::TValueWindow TKSVScope::ValueWindow(int Number) const
{
    const TKSVSCopeChaSettings *channel = Channel(Number);
    if (!channel)
        return {};
    return FView.Amplitude(Number - 1, channel->YScalePerDiv(), channel->YZeroOffset());
}

void TKSVScope::SetView(const TScopeView &View)
{
    // An equal view does nothing: no repaint and no OnViewChanged.
    if (View == FView)
        return;
    // Must run before FView changes, since it maps the cursors from the old view to the new one.
    MoveCursorsWithView(FView, View);
    FView = View;
    FThread->SetView(View);
    FThread->RequestRepaint();
    RedrawCursors();
    if (OnViewChanged)
        OnViewChanged();
}

// The picture the user sees while samples arrive stays the rolling chart.
void TKSVScope::PaintBoxWheel(int Delta, Qt::KeyboardModifiers Modifiers, int X, int Y)
{
    const TScopeGeometry g = Geometry();
    // No zoom while running, or on a box too small for a grid.
    if (FRunScope || Delta == 0 || g.DivW <= 0 || g.DivH <= 0)
        return;
    // 1.25 per notch: a delta of 240 gives 1.5625, and −120 gives 0.8.
    const double factor = std::pow(ZoomPerNotch, double(Delta) / WheelNotch);
    TScopeView view = FView;
    // Ctrl zooms the cursor channel's amplitude about the mouse row, given as a fraction of the
    // ten divisions up from the bottom. A plain wheel zooms time about the mouse column from the
    // left edge. Other modifiers leave the view equal, so SetView returns at once.
    if (Modifiers == Qt::ControlModifier) {
        if (FThread->ChannelDataIndex(FCursorChannel - 1) < 0)
            return; // the chosen channel shows nothing to zoom
        view.ZoomAmplitude(FCursorChannel - 1, factor, double(g.Bottom() - Y) / (10.0 * g.DivH));
    } else if (Modifiers == Qt::NoModifier) {
        view.ZoomTime(factor, double(X - g.L) / (10.0 * g.DivW));
    }
    SetView(view);
}

bool TKSVScope::PaintBoxKeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    // Home works only while halted; returning false leaves the key unhandled.
    if (Key != Qt::Key_Home || Modifiers != Qt::NoModifier || FRunScope)
        return false;
    ResetView();
    return true;
}

// The picture moves with the mouse: to the right shows older samples, down higher values of the
// cursor channel. Measured from the press, so a drag beyond the end and back lands where it began.
void TKSVScope::PanTo(int X, int Y)
{
    const TScopeGeometry g = Geometry();
    if (g.DivW <= 0 || g.DivH <= 0)
        return;
    TScopeView view = FPanStart;
    // Offsets are fractions of the ten-division span: a 50 px drag on 40 px divisions pans by
    // 0.125.
    view.PanTime(double(X - FPanFrom.x()) / (10.0 * g.DivW));
    view.PanAmplitude(FCursorChannel - 1, double(Y - FPanFrom.y()) / (10.0 * g.DivH));
    SetView(view);
}

// A cursor that still stands where its anchor maps to keeps the anchor; one that was moved
// otherwise (dragged, set, or its channel's range changed) is anchored at its pixel first.
void TKSVScope::MoveCursorsWithView(const TScopeView &From, const TScopeView &To)
{
    const TScopeGeometry g = Geometry();
    if (g.DivW <= 0 || g.DivH <= 0)
        return;
    // The time cursors move only when a time base is set.
    if (FTimeScalePerDiv > 0) {
        const TScopeView::TTimeWindow from = From.Time(FTimeScalePerDiv);
        const TScopeView::TTimeWindow to = To.Time(FTimeScalePerDiv);
        for (auto [cursor, anchor] : {std::pair{&FCursors.Time1, &FCursorAnchors[0]},
                                      std::pair{&FCursors.Time2, &FCursorAnchors[1]}}) {
            // An anchor that no longer maps to the cursor's pixel is replaced by the age at that
            // pixel.
            if (TScopeView::Column(from, g, *anchor) != cursor->X)
                *anchor = TScopeView::AgeAt(from, g, cursor->X);
            cursor->X = TScopeView::Column(to, g, *anchor);
        }
    }
    const TKSVSCopeChaSettings *channel = Channel(FCursorChannel);
    // The amplitude cursors follow only a valid cursor channel with a non-zero scale.
    if (!channel || channel->YScalePerDiv() == 0)
        return;
    const TScopeView::TValueWindow from =
        From.Amplitude(FCursorChannel - 1, channel->YScalePerDiv(), channel->YZeroOffset());
    const TScopeView::TValueWindow to = To.Amplitude(FCursorChannel - 1, channel->YScalePerDiv(), channel->YZeroOffset());
    for (auto [cursor, anchor] : {std::pair{&FCursors.Amplitude1, &FCursorAnchors[2]},
                                  std::pair{&FCursors.Amplitude2, &FCursorAnchors[3]}}) {
        if (TScopeView::Row(from, g, *anchor) != cursor->Y)
            *anchor = TScopeView::ValueAt(from, g, cursor->Y);
        cursor->Y = TScopeView::Row(to, g, *anchor);
    }
}

void TKSVScope::GetCursorInfo(TCursorInfo &Info) const
{
    // Starts from the −1 and 0 defaults, which are returned unchanged when there is no box or no
    // grid.
    Info = TCursorInfo();
    if (!FDestPaintBox)
        return;
    const TScopeGeometry g = Geometry();
    if (g.DivW <= 0 || g.DivH <= 0)
        return; // a box too small for a grid measures nothing
    // Values need a valid cursor channel; times are read regardless.
    if (Channel(FCursorChannel)) {
        const TScopeView::TValueWindow window = ValueWindow(FCursorChannel);
        Info.Y1 = TScopeView::ValueAt(window, g, FCursors.Amplitude1.Y);
        Info.Y2 = TScopeView::ValueAt(window, g, FCursors.Amplitude2.Y);
        Info.DY = std::abs(Info.Y2 - Info.Y1);
    }
    const TScopeView::TTimeWindow window = TimeWindow();
    Info.T1 = TScopeView::AgeAt(window, g, FCursors.Time1.X);
    Info.T2 = TScopeView::AgeAt(window, g, FCursors.Time2.X);
    Info.DT = std::abs(Info.T2 - Info.T1);
}

bool TKSVScope::CopyToBitmap(QImage &Bitmap) const
{
    if (!FDestPaintBox)
        return false;
    const int width = FDestPaintBox->width();
    const int height = FDestPaintBox->height();
    // Sized to the box, not to the thread's frame; a smaller frame leaves white showing, and a
    // larger one is cropped.
    Bitmap = QImage(width, height, QImage::Format_RGB32);
    Bitmap.fill(Qt::white);
    QPainter canvas(&Bitmap);
    canvas.drawImage(0, 0, FThread->Frame());
    DrawCursors(canvas, width, height);
    return true;
}
