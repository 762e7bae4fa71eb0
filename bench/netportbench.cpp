// The module behind a serial device server (ser2net on the loopback, RFC 2217) against the same
// module on a local pseudo-terminal: identification and a monitor pass, each as the ratio of
// elapsed time to the wire time of the bytes the module sent; the server with its default
// character delay (it waits about two characters' time for more before it sends) and without.
#include "benches.h"
#include "benchmodule.h"
#include "benchmonitor.h"

#include "comport.h"
#include "ksvmodcommprot.h"
#include "modulesimulator.h"
#include "osthreadtimer_sl.h"
#include "ser2netserver.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double WireMs(quint64 bytes, TModBaudrate rate)
{
    return double(bytes) * 10.0 * 1000.0 / ModBaudrates[rate];
}

void Measure(TModBaudrate rate, bool network, bool charDelay = true)
{
    TBenchModule module;
    TModuleSimulator sim(module.Options(ModBaudrates[rate]));
    const QString device = sim.Start();
    Ser2NetServer server;
    server.SetCharDelay(charDelay);
    if (network && !server.Start(device)) {
        std::printf("netport: %s\n", qPrintable(server.Error()));
        return;
    }
    const char *where = !network ? "local            " : charDelay ? "rfc2217          " : "rfc2217 no delay ";
    TKSVModCommProt engine;
    TBenchMonitor monitor;
    engine.SetMonitor(&monitor);
    if (!TBenchModule::ConnectAt(engine, network ? server.Rfc2217Url() : device, rate)) {
        std::printf("%s %6d bit/s: no connection (%s)\n", where, ModBaudrates[rate], qPrintable(engine.PortError()));
        return;
    }
    quint64 before = engine.Port()->BytesRead();
    QElapsedTimer timer;
    timer.start();
    QString modId;
    const bool identified = engine.Identify(modId);
    const double identifyMs = double(timer.nsecsElapsed()) / 1e6;
    const double identifyWire = WireMs(engine.Port()->BytesRead() - before, rate);

    engine.SetOperatingMode(cmMonitor);
    engine.Timer()->StopTimer(); // the passes are run here, one after the other
    std::vector<double> ratios;
    int failed = 0;
    for (int i = 0; i < 21; ++i) {
        before = engine.Port()->BytesRead();
        const int values = monitor.Values;
        timer.restart();
        engine.PollMonitor();
        const double passMs = double(timer.nsecsElapsed()) / 1e6;
        failed += monitor.Values - values != 10;
        if (i > 0) // the first pass warms up
            ratios.push_back(passMs / WireMs(engine.Port()->BytesRead() - before, rate));
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s %6d bit/s: identify %s elapsed %8.1f ms, wire %8.1f ms, ratio %.3f; monitor pass median "
                "ratio %.3f (20 passes%s)\n",
                where, ModBaudrates[rate], identified ? "ok," : "FAILED,", identifyMs, identifyWire,
                identifyMs / identifyWire, ratios[ratios.size() / 2], failed ? ", some FAILED" : "");
    engine.SetOperatingMode(cmIdle);
    engine.Disconnect();
}

} // namespace

void NetPortBench()
{
    for (TModBaudrate rate : {mb9600, mb115200}) {
        Measure(rate, false);
        Measure(rate, true);
        Measure(rate, true, false);
    }
}
