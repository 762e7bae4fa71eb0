// Every engine operation against the simulated module with every fault of the line: the
// operation fails (never reports success) within a bound that follows from its per-character
// time-outs, leaves its input file as it was, and the engine works again after Disconnect and
// Connect to a sound module.
#include "ksvmodcommprot.h"
#include "ksvmonitorintf.h"
#include "ksvscopeintf.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modulesimulator.h"
#include "osthreadtimer_sl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using TFault = TModuleSimulator::TFault;

class NullMonitor : public TKSVMonitorIntf {
public:
    void AssignProcessData(const TModProcessData *) override {}
    void AssignStatusInfo(const TModStatusInfoData *) override {}
    void UpdateProcessValue(const TASCIIProcDataObj &) override {}
    void UpdateStatus(uint16_t) override {}
};

// Shows the first two process values.
class TwoChannelScope : public TKSVScopeIntf {
public:
    void SetEnabled(bool) override {}
    void AssignProcessData(const TModProcessData *processData) override
    {
        Names.clear();
        for (int i = 0; i < processData->Count() && i < 2; ++i)
            Names << processData->GetString(i);
    }
    void AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &) override {}
    int DataSampleRate() const override { return 100; }
    QString Signal(int channel) const override { return Names.value(channel); }
    QStringList Names;
};

// A minimal S-record file: one data record and the termination record.
const QByteArray Firmware = "S00600004844521B\r\nS1130000000102030405060708090A0B0C0D0E0F74\r\nS9030000FC\r\n";

struct TContext;
using TStep = std::function<bool(TContext &)>;

struct TOperation {
    const char *Name;
    TStep Prepare;     // before the fault, on a sound module; must succeed
    TStep Run;         // the operation, which must fail once the fault is on
    int BoundMs; // from its per-character time-outs, with room for a slow machine
};

struct TContext {
    TKSVModCommProt &Engine;
    QTemporaryDir &Dir;

    TModNumParaCmd *Numeric(const QString &name) const
    {
        return dynamic_cast<TModNumParaCmd *>(Engine.CmdList()->GetObject(Engine.CmdList()->IndexOf(name)));
    }
    TModCCParaCmd *Curve() const
    {
        return dynamic_cast<TModCCParaCmd *>(Engine.CmdList()->GetObject(Engine.CmdList()->IndexOf("CC")));
    }
    QString File(const QString &name) const { return Dir.filePath(name); }
};

bool Nothing(TContext &)
{
    return true;
}

// Bounds: a silent module costs one per-character time-out per transaction tried; 2 s for
// parameters, 200-300 ms for memory commands and remote control, 20 ms for process values,
// 3 s for boot-loader steps (6 s for the erase), 2 s of quiet after a firmware transfer. A
// chattering line costs each transaction its overall bound instead: the per-character time-out
// plus twice the wire time of the longest answer (1024 characters, 2.1 s at 9600 bit/s) and
// 500 ms. The bound adds a few seconds of slack to the sum.
const TOperation Operations[] = {
    {"connect", [](TContext &c) { c.Engine.Disconnect(); return true; },
     [](TContext &c) { return c.Engine.Connect(); }, 25 * 620 + 5000},
    {"identify", Nothing, [](TContext &c) { QString id; return c.Engine.Identify(id); }, 2 * 2000 + 5000},
    {"read parameter", Nothing, [](TContext &c) { return c.Engine.ReadParaValue(c.Numeric("RA_UP")); },
     2000 + 3000},
    {"write parameter", Nothing,
     [](TContext &c) {
         c.Numeric("RA_UP")->Val = 700;
         return c.Engine.WritePara(c.Numeric("RA_UP"));
     },
     3 * 2000 + 3000},
    {"read curve", Nothing, [](TContext &c) { return c.Engine.ReadParaValue(c.Curve()); }, 2000 + 3000},
    {"write curve", Nothing, [](TContext &c) { return c.Engine.WritePara(c.Curve()); }, 2000 + 3000},
    {"SAVE", Nothing, [](TContext &c) { return c.Engine.SaveParameters(); }, 2000 + 3000},
    {"LOADBACK", Nothing, [](TContext &c) { return c.Engine.LoadBack(); }, 300 + 3000},
    {"DEFAULT", Nothing, [](TContext &c) { return c.Engine.LoadDefaults(); }, 200 + 3000},
    {"DOWNLOAD", Nothing, [](TContext &c) { return c.Engine.DownloadBlock("RA_UP 700;"); }, 2000 + 3000},
    {"write all", Nothing, [](TContext &c) { return c.Engine.WriteAllParas(nullptr); }, 3 * 2500 + 4000},
    {".ksv restore", [](TContext &c) { return c.Engine.SaveCmdListFile(c.File("set.ksv")); },
     [](TContext &c) { return c.Engine.DownloadCmdListFile(c.File("set.ksv")) == 0; }, 3 * 2500 + 4000},
    {".par restore", [](TContext &c) { return c.Engine.SaveParaFile(c.File("set.par")); },
     [](TContext &c) { return c.Engine.DownloadParaFile(c.File("set.par"), false) == 0; }, 3 * 2500 + 4000},
    {"monitor pass", [](TContext &c) { c.Engine.SetOperatingMode(cmMonitor); c.Engine.Timer()->StopTimer(); return true; },
     [](TContext &c) {
         c.Engine.PollMonitor();
         return c.Engine.PollStopReason() == 0;
     },
     8 * 600 + 2000 + 200 + 3000},
    {"scope pass", [](TContext &c) { c.Engine.SetOperatingMode(cmScope); return true; },
     [](TContext &c) { return c.Engine.PollScope(); }, 20 + 3000},
    {"remote: analogue input", [](TContext &c) { c.Engine.SetRemoteCtrlEnabled(true); return c.Engine.RemoteCtrlActive(); },
     [](TContext &c) {
         int32_t value = 1234;
         return c.Engine.WriteRemoteValue(1, value);
     },
     2 * 200 + 3000},
    {"remote: digital inputs", [](TContext &c) { c.Engine.SetRemoteCtrlEnabled(true); return c.Engine.RemoteCtrlActive(); },
     [](TContext &c) {
         uint8_t state = 5;
         return c.Engine.WriteDigitalInputs(state);
     },
     2 * 200 + 3000},
    {"remote: switch on", Nothing,
     [](TContext &c) {
         c.Engine.SetRemoteCtrlEnabled(true);
         return c.Engine.RemoteCtrlActive();
     },
     2 * 200 + 3000},
    {"boot loader: enter", Nothing, [](TContext &c) { return c.Engine.BootloaderStep(0); }, 3000 + 3000},
    {"boot loader: erase", [](TContext &c) { return c.Engine.BootloaderStep(0); },
     [](TContext &c) { return c.Engine.BootloaderStep(2); }, 6000 + 3000},
    {"boot loader: prepare", [](TContext &c) { return c.Engine.BootloaderStep(0) && c.Engine.BootloaderStep(2); },
     [](TContext &c) { return c.Engine.BootloaderStep(3); }, 3000 + 3000},
    {"boot loader: start application", [](TContext &c) { return c.Engine.BootloaderStep(0); },
     [](TContext &c) { return c.Engine.BootloaderStep(1); }, 3000 + 2 * (3000 + 2700) + 3000},
    {"firmware transfer",
     [](TContext &c) {
         QFile file(c.File("fw.s19"));
         return file.open(QIODevice::WriteOnly) && file.write(Firmware) == Firmware.size() &&
                c.Engine.BootloaderStep(0) && c.Engine.BootloaderStep(2) && c.Engine.BootloaderStep(3);
     },
     [](TContext &c) { return c.Engine.SendFirmwareFile(c.File("fw.s19")); }, 3 * 100 + 2000 + 3000},
};

struct TFaultCase {
    const char *Name;
    TFault Fault;
};

const TFaultCase Faults[] = {
    {"silent", TModuleSimulator::sfSilent},
    {"hang-up in an answer", TModuleSimulator::sfHangupInAnswer},
    {"garbled", TModuleSimulator::sfGarble},
    {"another rate", TModuleSimulator::sfOtherRate},
    {"chatter", TModuleSimulator::sfChatter},
};

struct TCase {
    int Operation;
    int Fault;
};

std::vector<TCase> AllCases()
{
    std::vector<TCase> cases;
    for (int o = 0; o < int(std::size(Operations)); ++o)
        for (int f = 0; f < int(std::size(Faults)); ++f) {
            // Finding the module at whatever rate it runs is what connecting is for.
            if (QByteArray(Operations[o].Name) == "connect" && Faults[f].Fault == TModuleSimulator::sfOtherRate)
                continue;
            cases.push_back({o, f});
        }
    return cases;
}

class FaultTable : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetMonitor(&monitor);
        engine.SetScope(&scope);
        engine.SetAutoSetBaudrate(false);
        engine.SetPortName(dir.filePath("module"));
    }
    void TearDown() override
    {
        engine.SetOperatingMode(cmIdle);
        engine.Disconnect();
    }

    // A sound module behind the same link each time; connects and identifies.
    void StartIdentified()
    {
        sim.reset();
        TSimOptions options;
        options.Pacing = false;
        options.EraseMs = 100;
        options.ReportDelayMs = 200;
        options.StartDelayMs = 200;
        options.LinkPath = dir.filePath("module");
        sim = std::make_unique<TModuleSimulator>(options);
        sim->Start();
        engine.Disconnect();
        ASSERT_TRUE(engine.Connect());
        QString modId;
        ASSERT_TRUE(engine.Identify(modId));
    }

    static QByteArray Bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QTemporaryDir dir;
    std::unique_ptr<TModuleSimulator> sim;
    TKSVModCommProt engine;
    NullMonitor monitor;
    TwoChannelScope scope;
};

} // namespace

TEST_P(FaultTable, OperationFailsInTimeAndTheEngineRecovers)
{
    const TOperation &op = Operations[GetParam().Operation];
    const TFaultCase &fault = Faults[GetParam().Fault];
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    TContext context{engine, dir};
    ASSERT_TRUE(op.Prepare(context)) << "the operation's preparation on a sound module";
    const QByteArray ksvBefore = Bytes(dir.filePath("set.ksv"));
    const QByteArray parBefore = Bytes(dir.filePath("set.par"));

    // Neither the application's rate nor the boot loader's.
    sim->InjectFault(fault.Fault, 38400);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(op.Run(context)) << "a failure reported as success";
    EXPECT_LT(timer.elapsed(), op.BoundMs);
    EXPECT_EQ(Bytes(dir.filePath("set.ksv")), ksvBefore);
    EXPECT_EQ(Bytes(dir.filePath("set.par")), parBefore);

    engine.SetOperatingMode(cmIdle);
    ASSERT_NO_FATAL_FAILURE(StartIdentified()) << "the engine works again after Disconnect and Connect";
}

INSTANTIATE_TEST_SUITE_P(AllExchanges, FaultTable, ::testing::ValuesIn(AllCases()), [](const auto &info) {
    QString name = QString(Operations[info.param.Operation].Name) + "_" + Faults[info.param.Fault].Name;
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    return name.toStdString();
});
