// The scope's drawing: one frame of four full channels, and the whole path from the simulated
// module to the paint box.
#include "benchcpu.h"
#include "stallprobe.h"
#include "benches.h"
#include "benchmodule.h"

#include "asciiprocdataobj.h"
#include "ksvmodcommprot.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "paintbox.h"
#include "periodictimer.h"
#include "scopepaintthread.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Size of the paint thread in the frame bench and of the paint box in the path bench.
constexpr int FrameWidth = 1200;
constexpr int FrameHeight = 800;
constexpr int TimeScaleMs = 10000;
// Sample period of both benches: the path bench wants 1000 / 5 = 200 sample sets per second.
constexpr int PeriodMs = 5;
// Frame periods of the picture: as designed, and with the display option "Smooth".
constexpr int DesignRefreshMs = 250;
constexpr int SmoothRefreshMs = 40;

// Four channels holding ten divisions of noisy sines each: 20 001 points.
void FillChannels(TScopePaintThread &thread)
{
    // Ten divisions of 10 000 ms at one sample per 5 ms: 100 000 / 5 = 20 000 intervals, plus one
    // point for the end.
    const int points = TimeScaleMs * 10 / PeriodMs + 1;
    const QColor colors[] = {Qt::blue, Qt::red, Qt::darkGreen, Qt::black};
    for (int ch = 0; ch < 4; ++ch) {
        thread.ApplyChannelSettings(ch, 20, 100, colors[ch]);
        thread.SetChannelSignal(ch, ch, 1);
        // Each channel gets its own seed, so the four noise sequences differ; the unsigned
        // arithmetic wraps modulo 2^32.
        uint32_t noise = 12345u + uint32_t(ch);
        for (int i = 0; i < points; ++i) {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits (0..15) minus 8 add noise of -8..7 to a sine of amplitude 80;
            // channel n repeats n + 1 times as often as channel 0.
            const int value = int(80 * std::sin(i * 0.002 * (ch + 1)) + int(noise >> 28) - 8);
            // One sample period apart, as the engine stamps them: the trace spans the ten divisions.
            const TASCIIProcDataObj sample(value, 46000.0 + i * PeriodMs / 86400e3);
            // Only the slot of this channel is set and the other three stay null, so each call
            // adds to one channel.
            std::array<const TASCIIProcDataObj *, 4> samples{};
            samples[size_t(ch)] = &sample;
            thread.AddChannelSamples(samples);
        }
    }
}

// Draws the same filled data repeatedly and times each synchronous DrawFrameNow.
void MeasureFrames(TSignalLineWidthKind width, const char *name)
{
    TScopePaintThread thread;
    thread.SetSize(FrameWidth, FrameHeight);
    thread.SetTimeScale(TimeScaleMs);
    thread.SetSampleRate(PeriodMs);
    thread.SetLineWidth(width);
    FillChannels(thread);
    std::vector<double> ms;
    // KSVBENCH_FRAMES counts only when positive; unset, zero or not a number yields 0, and 200
    // frames are drawn.
    const int frames = qEnvironmentVariableIntValue("KSVBENCH_FRAMES") > 0 ? qEnvironmentVariableIntValue("KSVBENCH_FRAMES") : 200;
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer timer;
        timer.start();
        thread.DrawFrameNow();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Sorted so that indices give the statistics: with 200 frames, median ms[100], 95th percentile
    // ms[190], worst ms[199]; frames is at least 1, so the vector is never empty.
    std::sort(ms.begin(), ms.end());
    std::printf("scope frame %dx%d, 4 x %zu points, line %s: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms "
                "(%zu frames)\n",
                FrameWidth, FrameHeight, thread.ChannelPoints(0).size(), name, ms[ms.size() / 2],
                ms[ms.size() * 95 / 100], ms.back(), ms.size());
}

// The event loop's longest pause in Seconds with nothing else running: what the machine's load
// alone costs.
void MeasureIdleGap(int Seconds)
{
    TStallProbe probe;
    QEventLoop loop;
    // The probe records gaps only between Start and Stop, that is, while this loop runs until the
    // timer quits it.
    QTimer::singleShot(Seconds * 1000, &loop, &QEventLoop::quit);
    probe.Start();
    loop.exec();
    probe.Stop();
    std::printf("event loop alone: longest gap %.1f ms, 99.9th percentile %.1f ms in %d s\n", probe.LongestMs(),
                probe.PercentileMs(99.9), Seconds);
}

// The module at 115200 bit/s sampled every 5 ms into a shown scope redrawn every RefreshMs, for
// Seconds. With Probe a 1 ms timer measures the longest pause of the event loop (and costs CPU
// itself).
void MeasurePath(int Seconds, bool Probe, int RefreshMs)
{
    // The simulator prints the port it serves as its first line; nothing within 5 s ends the
    // measurement.
    TBenchModule module;
    QProcess simulator;
    simulator.start(QStringLiteral(KSVSIM_EXE), module.SimulatorArguments(115200));
    if (!simulator.waitForReadyRead(5000)) {
        std::printf("scope path: ksvsim did not start (%s)\n", KSVSIM_EXE);
        return;
    }
    const QString port = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    {
        TKSVModCommProt engine;
        TKSVScope scope;
        TPaintBox box;
        box.resize(FrameWidth, FrameHeight);
        box.show();
        scope.SetDestPaintBox(&box);
        scope.SetRefreshRate(RefreshMs);
        engine.SetScope(&scope);
        if (!TBenchModule::Identify(engine, port, mb115200)) {
            std::printf("scope path: no module\n");
        } else {
            const QStringList names = module.ProcessNames();
            // Process names 0, 1, 4 and 6 go on channels 1 to 4, so the module must report at
            // least seven names.
            const int shown[] = {0, 1, 4, 6};
            for (int n = 1; n <= 4; ++n)
                scope.Channel(n)->SetSignal(names[shown[n - 1]]);
            // With all four signals set, samples grows by four for each set.
            std::atomic<int> sets{0};
            std::atomic<int> samples{0};
            scope.OnScopeData = [&](const TASCIIProcDataObj *a, const TASCIIProcDataObj *b,
                                    const TASCIIProcDataObj *c, const TASCIIProcDataObj *d) {
                ++sets;
                samples += (a != nullptr) + (b != nullptr) + (c != nullptr) + (d != nullptr);
            };
            engine.SetOperatingMode(cmScope);
            scope.SetDataSampleRate(PeriodMs);
            scope.SetRunScope(true);
            TStallProbe stallProbe;
            QEventLoop loop;
            QTimer::singleShot(Seconds * 1000, &loop, &QEventLoop::quit);
            TPeriodicTimer sampling;
            // All counters are read before sampling starts, so the differences below cover the run
            // alone.
            const int framesBefore = scope.PaintThread().FramesDrawn();
            const double cpuBefore = CpuMs();
            const double simBefore = CpuMsOf(simulator.processId());
            const quint64 wakesBefore = engine.Port()->ReadWakes();
            QElapsedTimer wall;
            wall.start();
            if (Probe)
                stallProbe.Start();
            sampling.Start(PeriodMs, [&engine](TPeriodicTimer *t) { engine.ScopeTimerCallback(t); });
            // Four failed passes in a row kill the sampling timer (a loaded machine can make the
            // 20 ms per-character time-out); say when that happened.
            double stoppedAtS = -1;
            // Polled every 50 ms, so the reported stop time is late by up to 50 ms.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (stoppedAtS < 0 && !sampling.Active())
                    stoppedAtS = double(wall.nsecsElapsed()) / 1e9;
            });
            watch.start(50);
            loop.exec();
            // Taken before Kill so that it tells whether the run itself stopped the timer.
            const bool stopped = !sampling.Active();
            sampling.Kill();
            stallProbe.Stop();
            const double wallS = double(wall.nsecsElapsed()) / 1e9;
            const double cpuMs = CpuMs() - cpuBefore;
            const double simMs = CpuMsOf(simulator.processId()) - simBefore;
            const int frames = scope.PaintThread().FramesDrawn() - framesBefore;
            const double wakes = double(engine.Port()->ReadWakes() - wakesBefore);
            std::printf("scope path 115200 bit/s, 4 signals, period %d ms (%.0f sets/s wanted), refresh %d ms: %.1f "
                        "sample sets/s (%.1f samples/s), %.1f frames/s, ",
                        PeriodMs, 1000.0 / PeriodMs, RefreshMs, sets / wallS, samples / wallS, frames / wallS);
            if (Probe)
                std::printf("longest event-loop gap %.1f ms, ", stallProbe.LongestMs());
            // CPU as a percentage of one core: 2000 ms of CPU in 10 s gives 2000 / 10 / 10 = 20 %;
            // the wake-up ratio is 0 when no sample came.
            std::printf("%.1f port wake-ups per answer, process CPU %.1f %% of one core (simulator %.1f %%)%s, "
                        "%.1f s\n",
                        samples > 0 ? wakes / samples : 0.0, cpuMs / 10.0 / wallS, simMs / 10.0 / wallS,
                        Probe ? " with the 1 ms probe" : "", wallS);
            if (stopped)
                std::printf("  sampling stopped after four failed passes at %.1f s\n", stoppedAtS);
            // Scope and box are destroyed before the engine (reverse order of declaration), so the
            // engine is detached from the scope first.
            engine.SetOperatingMode(cmIdle);
        }
        engine.Disconnect();
        engine.SetScope(nullptr);
    }
    simulator.terminate();
    simulator.waitForFinished(5000);
}

} // namespace

// The same data at the three line widths, so only the pen width differs.
void ScopeFrameBench()
{
    MeasureFrames(swSmall, "1 px");
    MeasureFrames(swMedium, "2 px");
    MeasureFrames(swFat, "4 px");
}

// The idle gap gives the baseline; the second run repeats the first without the probe's CPU, and
// the third uses the faster refresh.
void ScopePathBench()
{
    MeasureIdleGap(5);
    MeasurePath(10, true, DesignRefreshMs);
    MeasurePath(10, false, DesignRefreshMs);
    MeasurePath(10, false, SmoothRefreshMs);
}
