// Live data against the simulator: a monitor pass and a scope pass, elapsed against the wire
// time of the bytes the module sent; the CPU share of monitor polling on the engine's timer.
#include "benchcpu.h"
#include "benches.h"
#include "benchmodule.h"
#include "benchmonitor.h"
#include "benchscope.h"

#include "comport.h"
#include "ksvmodcommprot.h"
#include "modulesimulator.h"
#include "osthreadtimer_sl.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Ten bits on the wire per byte; at 9600 bit/s, 960 bytes take 1000 ms.
double WireMs(quint64 bytes, TModBaudrate rate)
{
    return double(bytes) * 10.0 * 1000.0 / ModBaudrates[rate];
}

// Runs pass() count times; prints the mean elapsed and wire time of one pass with the ratio of
// the two, and the median of the passes' own ratios, on which a pass the machine stalled (a
// busy neighbour, a virtual machine's stolen time) weighs no more than any other.
template <typename Pass>
void MeasurePasses(const char *what, TKSVModCommProt &engine, TModBaudrate rate, int count, Pass pass)
{
    // The warm-up pass is neither timed nor checked.
    pass(); // warm-up
    double elapsedMs = 0;
    double wireMs = 0;
    quint64 bytes = 0;
    std::vector<double> ratios;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const quint64 before = engine.Port()->BytesRead();
        QElapsedTimer timer;
        timer.start();
        // A failed pass is still timed and still counted in the means.
        failed += !pass();
        const double passMs = double(timer.nsecsElapsed()) / 1e6;
        const quint64 passBytes = engine.Port()->BytesRead() - before;
        elapsedMs += passMs;
        wireMs += WireMs(passBytes, rate);
        bytes += passBytes;
        ratios.push_back(passMs / WireMs(passBytes, rate));
    }
    // Sorting gives the median at index size / 2; with 100 passes that is the 51st smallest ratio.
    std::sort(ratios.begin(), ratios.end());
    // The byte figure is the integer mean per pass.
    std::printf("%-28s %6d bit/s: %4llu bytes, elapsed %8.2f ms, wire %8.2f ms, ratio %.3f per pass, median "
                "ratio %.3f (%d passes",
                what, ModBaudrates[rate], static_cast<unsigned long long>(bytes / count), elapsedMs / count,
                wireMs / count, elapsedMs / wireMs, ratios[ratios.size() / 2], count);
    if (failed)
        std::printf(", %d FAILED", failed);
    std::printf(")\n");
}

// With Traced, every exchange also goes into a trace file.
void MeasureMonitorPass(TModBaudrate rate, int passes, bool Traced = false)
{
    // The module is declared before the simulator, so its files outlive it.
    TBenchModule module;
    TModuleSimulator sim(module.Options(ModBaudrates[rate]));
    TKSVModCommProt engine;
    TBenchMonitor monitor;
    engine.SetMonitor(&monitor);
    QTemporaryDir traceDir;
    QString traceError;
    // The trace starts before identification, so the identification exchanges are traced too; if
    // it fails, nothing is measured.
    if (Traced && !engine.StartTrace(traceDir.filePath(QStringLiteral("trace.txt")), traceError)) {
        std::printf("monitor pass traced: %s\n", qPrintable(traceError));
        return;
    }
    if (!TBenchModule::Identify(engine, sim.Start(), rate)) {
        std::printf("monitor pass %6d bit/s: no module\n", ModBaudrates[rate]);
        return;
    }
    engine.SetOperatingMode(cmMonitor);
    // Monitor mode drives the engine's timer, so the timer is stopped after the switch; passes
    // from the timer would otherwise add bytes to the measured ones.
    engine.Timer()->StopTimer(); // the passes are run here, one after the other
    MeasurePasses(Traced ? "monitor pass, traced" : "monitor pass (10 + status)", engine, rate, passes, [&] {
        const int before = monitor.Values;
        engine.PollMonitor();
        // A pass succeeds only with exactly ten values, one per process value of the bench module,
        // and a stop reason of 0.
        return monitor.Values - before == 10 && engine.PollStopReason() == 0;
    });
    engine.Disconnect();
}

void MeasureMonitorCpu(TModBaudrate rate, int seconds)
{
    TBenchModule module;
    QProcess simulator;
    // The simulator prints its port name as its first line, and the benchmark waits up to 5 s for
    // it.
    simulator.start(QStringLiteral(KSVSIM_EXE), module.SimulatorArguments(ModBaudrates[rate]));
    if (!simulator.waitForReadyRead(5000)) {
        std::printf("monitor CPU: ksvsim did not start (%s)\n", KSVSIM_EXE);
        return;
    }
    const QString port = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    {
        TKSVModCommProt engine;
        TBenchMonitor monitor;
        engine.SetMonitor(&monitor);
        if (!TBenchModule::Identify(engine, port, rate)) {
            std::printf("monitor CPU %6d bit/s: no module\n", ModBaudrates[rate]);
        } else {
            QEventLoop loop;
            // While the loop runs, the engine polls on its own timer until this single shot quits
            // the loop.
            QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
            const double simBefore = CpuMsOf(simulator.processId());
            const double cpuBefore = CpuMs();
            QElapsedTimer timer;
            timer.start();
            engine.SetOperatingMode(cmMonitor);
            loop.exec();
            engine.SetOperatingMode(cmIdle);
            const double wallMs = double(timer.nsecsElapsed()) / 1e6;
            const double cpuMs = CpuMs() - cpuBefore;
            const double simMs = CpuMsOf(simulator.processId()) - simBefore;
            // Passes are counted by status words, one per pass.
            std::printf("monitor CPU %6d bit/s: %d passes in %.1f s at %d ms, process CPU %.0f ms = %.2f %% of one "
                        "core (simulator process %.2f %%)\n",
                        ModBaudrates[rate], int(monitor.StatusWords), wallMs / 1000.0, engine.MonitorIntervalMs(),
                        cpuMs, 100.0 * cpuMs / wallMs, 100.0 * simMs / wallMs);
        }
        engine.Disconnect();
    }
    // Termination is followed by a wait of up to 5 s for the process to end.
    simulator.terminate();
    simulator.waitForFinished(5000);
}

} // namespace

void MonitorPassBench()
{
    // The slower 9600 bit/s run takes 20 passes, not 100.
    MeasureMonitorPass(mb115200, 100);
    MeasureMonitorPass(mb115200, 100, true);
    MeasureMonitorPass(mb9600, 20);
}

void ScopePassBench()
{
    constexpr TModBaudrate rate = mb115200;
    TBenchModule module;
    TModuleSimulator sim(module.Options(ModBaudrates[rate]));
    TKSVModCommProt engine;
    const QStringList names = module.ProcessNames();
    // Channels 0 to 3 take process values 0, 1, 4 and 6: W, X, IA and PA.
    TBenchScope scope({names[0], names[1], names[4], names[6]});
    engine.SetScope(&scope);
    if (!TBenchModule::Identify(engine, sim.Start(), rate)) {
        std::printf("scope pass: no module\n");
        return;
    }
    engine.SetOperatingMode(cmScope);
    MeasurePasses("scope pass (4 signals)", engine, rate, 200, [&] {
        const int before = scope.Samples;
        // A pass succeeds only when PollScope returns true and exactly four samples arrive.
        return engine.PollScope() && scope.Samples - before == 4;
    });
    engine.Disconnect();
}

void MonitorCpuBench()
{
    // Each rate polls for 10 s.
    MeasureMonitorCpu(mb115200, 10);
    MeasureMonitorCpu(mb9600, 10);
}
