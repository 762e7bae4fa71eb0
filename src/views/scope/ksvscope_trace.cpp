// The scope's review of a trace read from a file, shown while it is stopped.
#include "ksvscope.h"

#include "baseprocdataobj.h"
#include "ksvscopechasettings.h"
#include "modproccommand.h"
#include "modprocessdata.h"
#include "scoperecordingfile.h"

#include <algorithm>

namespace {

// The position of a channel whose name is no process value: beyond the process-data list, so
// the channel is drawn but never stands for a value of the module.
constexpr int TraceOnlyIndex = 1 << 20;

} // namespace

void TKSVScope::ShowTrace(const TScopeRecordingFile &Trace)
{
    FRunScope = false;
    if (!FShowsTrace)
        for (size_t i = 0; i < FChannels.size(); ++i)
            FSignalsBeforeTrace[i] = FChannels[i]->Signal();
    FShowsTrace = true;
    const QDateTime start = Trace.Start().isValid() ? Trace.Start() : QDateTime::currentDateTime();
    const double base = TBaseProcDataObj::TimeStampOf(start);
    TTriggerCapture capture;
    capture.StartStamp = base;
    capture.EndStamp = base + Trace.DurationMs() / MsecsPerDay;
    if (Trace.TriggerMs())
        capture.TriggerStamp = base + *Trace.TriggerMs() / MsecsPerDay;
    FApplyingTrace = true;
    for (int i = 0; i < int(FChannels.size()); ++i) {
        const auto recorded = std::find_if(Trace.Channels().begin(), Trace.Channels().end(),
                                           [i](const TRecordedChannel &c) { return c.Number == i + 1; });
        const bool on = recorded != Trace.Channels().end();
        FChannels[size_t(i)]->SetSignal(on ? recorded->Name : QString());
        if (!on)
            continue;
        const int index = FProcessData->IndexOf(recorded->Name);
        const TModProcCommand *command = FProcessData->ProcCommand(index);
        const int factor = command && command->CompFactor != 0 && !Trace.DisplayUnits() ? command->CompFactor : 1;
        FThread->SetChannelSignal(i, command ? index : TraceOnlyIndex, factor);
        std::vector<TChaDataPoint> &points = capture.Points[size_t(i)];
        points.reserve(recorded->Samples.size());
        for (const TRecordedSample &sample : recorded->Samples)
            points.push_back({base + sample.TimeMs / MsecsPerDay, sample.Value});
    }
    FApplyingTrace = false;
    FThread->SetSampleRate(1); // every sample of the file is kept, however close together
    FThread->ShowCapture(capture, -1, 0);
    ResetView(); // a new trace is seen whole
    if (!FEnabled)
        FThread->RequestRepaint();
    RedrawCursors();
}

void TKSVScope::EndTrace()
{
    if (!FShowsTrace)
        return;
    FShowsTrace = false;
    FThread->ClearData();
    FThread->SetSampleRate(FDataSampleRate);
    for (size_t i = 0; i < FChannels.size(); ++i) {
        FChannels[i]->SetSignal(FSignalsBeforeTrace[i]);
        ChannelSignalChanged(FChannels[i].get()); // also when the name was the same as in the file
    }
    if (OnTraceEnded)
        OnTraceEnded();
}
