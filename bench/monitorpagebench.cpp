// The Monitor page while it polls: the longest time the GUI thread's event loop does not run
// and the CPU share of the process, with the read-outs and the sixteen LEDs drawn as on the
// window. The simulator runs as its own process, so its CPU is not counted.
#include "benches.h"
#include "benchmodule.h"
#include "stallprobe.h"
#include "benchcpu.h"

#include "ksvmodcommprot.h"
#include "ksvmonitor.h"
#include "osnamedled.h"
#include "osthreadtimer_sl.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <array>
#include <cstdio>

namespace {

constexpr int Seconds = 20;

// The monitor and sixteen LEDs in one shown window, fed by the engine as the main window is.
class TMonitorPage {
public:
    explicit TMonitorPage(TKSVModCommProt &engine)
    {
        auto *rows = new QWidget(&FWindow);
        auto *leds = new QWidget(&FWindow);
        auto *ledLayout = new QGridLayout(leds);
        for (int i = 0; i < int(FLeds.size()); ++i) {
            FLeds[i] = new TosNamedLed(leds);
            ledLayout->addWidget(FLeds[i], i % 8, i / 8);
        }
        auto *layout = new QHBoxLayout(&FWindow);
        layout->addWidget(rows, 1);
        layout->addWidget(leds);
        FMonitor.SetParent(rows);
        FMonitor.SetVisibleParamKind(vpMax);
        FMonitor.OnNewStatusInfo = [this](TKSVMonitor *, uint16_t status) {
            for (int i = 0; i < int(FLeds.size()); ++i)
                FLeds[i]->SetState((status >> i) & 1 ? lsOn : lsOff);
            ++StatusWords;
        };
        FWindow.resize(1000, 900);
        FWindow.show();
        FMonitor.ShowMonitor();
        engine.SetMonitor(&FMonitor);
    }

    int StatusWords = 0;

private:
    QWidget FWindow;
    TKSVMonitor FMonitor;
    std::array<TosNamedLed *, 16> FLeds{};
};

struct TRun {
    int Passes = 0;
    double WallMs = 0;
    double CpuMs = 0;
    double LongestStallMs = 0;
    double P99StallMs = 0;
    double P999StallMs = 0;
    int StallsOver10 = 0;
    int StallsOver40 = 0;
};

// How the window polls: not at all (what the machine alone costs the event loop), the whole pass
// in one go (as before), or one transaction per turn of the event loop.
enum class TPolling { None, WholePass, Stepwise };

const char *NameOf(TPolling polling)
{
    switch (polling) {
    case TPolling::None:
        return "not polling       ";
    case TPolling::WholePass:
        return "whole pass at once";
    case TPolling::Stepwise:
        return "one value per turn";
    }
    return "";
}

// Runs for Seconds; with a probe, a 1 ms timer measures the gaps in the event loop (the probe
// costs CPU of its own, so CPU is taken from a run without it).
TRun Poll(const QString &port, TModBaudrate rate, TPolling polling, bool probe)
{
    TRun run;
    TKSVModCommProt engine;
    TMonitorPage page(engine);
    if (!TBenchModule::Identify(engine, port, rate))
        return run;
    if (polling == TPolling::WholePass)
        engine.Timer()->OnTimer = [&engine](TosBaseTimerThread *) { engine.PollMonitor(); };
    TStallProbe stallProbe;
    QEventLoop loop;
    QTimer::singleShot(Seconds * 1000, &loop, &QEventLoop::quit);
    const double cpuBefore = CpuMs();
    QElapsedTimer wall;
    wall.start();
    if (polling != TPolling::None)
        engine.SetOperatingMode(cmMonitor);
    if (probe)
        stallProbe.Start();
    loop.exec();
    stallProbe.Stop();
    run.LongestStallMs = stallProbe.LongestMs();
    run.P99StallMs = stallProbe.PercentileMs(99);
    run.P999StallMs = stallProbe.PercentileMs(99.9);
    run.StallsOver10 = stallProbe.GapsOverMs(10);
    run.StallsOver40 = stallProbe.GapsOverMs(40);
    engine.SetOperatingMode(cmIdle);
    run.WallMs = double(wall.nsecsElapsed()) / 1e6;
    run.CpuMs = CpuMs() - cpuBefore;
    run.Passes = page.StatusWords;
    engine.Disconnect();
    return run;
}

void MeasureMonitorPage(TModBaudrate rate)
{
    TBenchModule module;
    QProcess simulator;
    simulator.start(QStringLiteral(KSVSIM_EXE), module.SimulatorArguments(ModBaudrates[rate]));
    if (!simulator.waitForReadyRead(5000)) {
        std::printf("monitor page: ksvsim did not start (%s)\n", KSVSIM_EXE);
        return;
    }
    const QString port = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    for (const TPolling polling : {TPolling::None, TPolling::WholePass, TPolling::Stepwise}) {
        const TRun stalls = Poll(port, rate, polling, true);
        const TRun cpu = Poll(port, rate, polling, false);
        std::printf("monitor page %6d bit/s, %s: %d passes in %.1f s; event-loop gaps: longest %.1f ms, 99.9th "
                    "percentile %.1f ms, 99th %.1f ms, over 10 ms: %d, over 40 ms: %d; process CPU %.2f %% of one "
                    "core\n",
                    ModBaudrates[rate], NameOf(polling), stalls.Passes, stalls.WallMs / 1000.0, stalls.LongestStallMs,
                    stalls.P999StallMs, stalls.P99StallMs, stalls.StallsOver10, stalls.StallsOver40,
                    cpu.WallMs > 0 ? 100.0 * cpu.CpuMs / cpu.WallMs : 0.0);
        std::fflush(stdout);
    }
    simulator.terminate();
    simulator.waitForFinished(5000);
}

} // namespace

void MonitorPageBench()
{
    // As the window does: a higher priority where the user may raise it.
    setpriority(PRIO_PROCESS, 0, -10);
    MeasureMonitorPage(mb9600);
    MeasureMonitorPage(mb115200);
}
