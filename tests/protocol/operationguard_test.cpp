// The window spins the event loop from the engine's progress reports to stay painted; whatever
// that loop delivers meanwhile (a due monitor poll, a receive notification) must not start an
// exchange inside the running operation.
#include "asciiprocdataobj.h"
#include "ksvmodcommprot.h"
#include "ksvmonitorintf.h"
#include "ksvscopeintf.h"
#include "ksvterminalintf.h"
#include "modcommandlist.h"
#include "modprocessdata.h"
#include "modulesimulator.h"
#include "periodictimer.h"
#include "simlog.h"
#include "simmodule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class CountingMonitor : public TKSVMonitorIntf {
public:
    void AssignProcessData(const TModProcessData *) override {}
    void AssignStatusInfo(const TModStatusInfoData *) override {}
    void UpdateProcessValue(const TASCIIProcDataObj &) override { ++Samples; }
    void UpdateStatus(uint16_t) override {}
    int Samples = 0;
};

class CollectingTerminal : public TKSVTerminalIntf {
public:
    void WriteChar(char ch) override { Received += ch; }
    void SetOnTerminalInput(TTerminalInputEvent) override {}
    QByteArray Received;
};

class OperationGuardTest : public ::testing::Test {
protected:
    OperationGuardTest() : sim(Options())
    {
        engine.SetPortName(sim.Start());
        engine.SetAutoSetBaudrate(false);
        engine.SetMonitor(&monitor);
        engine.SetTerminal(&terminal);
    }
    ~OperationGuardTest() override { engine.Disconnect(); }

    static TSimOptions Options()
    {
        TSimOptions options;
        options.Pacing = false;
        return options;
    }

    bool Identify()
    {
        QString modId;
        return engine.Identify(modId);
    }

    int ProcessValueCommands()
    {
        int count = 0;
        for (const QString &line : sim.Log().Commands())
            for (int i = 0; i < engine.ProcessData()->Count(); ++i)
                count += line.trimmed() == engine.ProcessData()->GetString(i);
        return count;
    }

    TModuleSimulator sim;
    TKSVModCommProt engine;
    CountingMonitor monitor;
    CollectingTerminal terminal;
};

} // namespace

TEST_F(OperationGuardTest, ReadoutReportsEachLineAsItArrives)
{
    ASSERT_TRUE(engine.Connect());
    QList<int> lines;
    engine.OnProgress = [&](const QString &what, int done) {
        if (what == QLatin1String("Reading module description"))
            lines << done;
    };
    ASSERT_TRUE(Identify());
    ASSERT_GE(lines.size(), sim.Module().ReadoutLines().size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], i + 1);
}

TEST_F(OperationGuardTest, MonitorPollDueDuringAnOperationIsSkipped)
{
    ASSERT_TRUE(engine.Connect());
    ASSERT_TRUE(Identify());
    engine.SetOperatingMode(cmMonitor);
    sim.Log().Clear();
    int polls = 0;
    engine.OnProgress = [&](const QString &, int) {
        ++polls;
        engine.PollMonitor(); // as the event loop would deliver it
    };
    ASSERT_TRUE(engine.ReadAllParaValues());
    ASSERT_GT(polls, 0);
    EXPECT_EQ(monitor.Samples, 0);
    EXPECT_EQ(ProcessValueCommands(), 0);

    engine.OnProgress = nullptr;
    engine.PollMonitor();
    EXPECT_EQ(monitor.Samples, engine.ProcessData()->Count());
}

TEST_F(OperationGuardTest, BytesReceivedDuringAnOperationStayWithItsTransaction)
{
    ASSERT_TRUE(engine.Connect());
    engine.SetOperatingMode(cmTerminal);
    engine.OnProgress = [&](const QString &, int) { engine.HandleRxChar(64); };
    ASSERT_TRUE(Identify());
    EXPECT_TRUE(terminal.Received.isEmpty());
    EXPECT_GT(engine.CmdList()->Count(), 0);
}

namespace {

// Samples the first process value.
class FirstValueScope : public TKSVScopeIntf {
public:
    void SetEnabled(bool) override {}
    void AssignProcessData(const TModProcessData *processData) override
    {
        Name = processData->Count() > 0 ? processData->GetString(0) : QString();
    }
    void AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &samples) override
    {
        Passes += samples[0] ? 1 : 0;
    }
    int DataSampleRate() const override { return 20; }
    QString Signal(int channel) const override { return channel == 0 ? Name : QString(); }
    QString Name;
    std::atomic<int> Passes{0};
};

bool WaitForPasses(const FirstValueScope &scope, int passes)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (scope.Passes < passes && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return scope.Passes >= passes;
}

} // namespace

// The port is lost while the scope samples and an operation reports its progress: the window's
// handler stops the sampling thread from inside the progress report. The sampling thread must
// not be waiting for the operation's lock then, or both would wait for ever.
TEST_F(OperationGuardTest, SamplingStopsWhileAnOperationReportsItsProgress)
{
    FirstValueScope scope;
    engine.SetScope(&scope);
    ASSERT_TRUE(engine.Connect());
    ASSERT_TRUE(Identify());
    engine.SetOperatingMode(cmScope);
    TPeriodicTimer sampling;
    ASSERT_TRUE(sampling.Start(10, [&](TPeriodicTimer *timer) { engine.ScopeTimerCallback(timer); }));
    ASSERT_TRUE(WaitForPasses(scope, 3));

    bool stopped = false;
    engine.OnProgress = [&](const QString &, int) {
        if (stopped)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a pass is due meanwhile
        sampling.Kill(); // waits for a running pass: for ever if that pass waits for the lock
        stopped = true;
    };
    QString raw;
    EXPECT_TRUE(engine.Readout(raw));
    EXPECT_TRUE(stopped);
    engine.OnProgress = nullptr;
    engine.SetOperatingMode(cmIdle);
    engine.SetScope(nullptr);
}
