/*
 * Tests the engine's live data paths against a simulated module: monitor passes run from the
 * engine's timer or step by step on the event loop, scope passes fetch values for up to four
 * channels, and remote-control reads and writes go out. Each fixture test identifies the engine
 * against an unpaced simulator and wires in a recording monitor and scope. It then clears the
 * simulator's command log, so counts cover only the test's own commands. The recording scope keeps
 * its fields under a mutex because scope passes can run on a sampling timer's thread. The last
 * test checks the periodic timer on its own.
 */
#include "asciiprocdataobj.h"
#include "ksvmodcommprot.h"
#include "ksvmonitorintf.h"
#include "ksvscopeintf.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "modulesimulator.h"
#include "osthreadtimer_sl.h"
#include "periodictimer.h"
#include "simlog.h"
#include "waitfor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Records each delivered value's ProcIndex in arrival order, counts status updates and keeps the
// last mask; list assignments are ignored.
class RecordingMonitor : public TKSVMonitorIntf {
public:
    void AssignProcessData(const TModProcessData *) override {}
    void AssignStatusInfo(const TModStatusInfoData *) override {}
    void UpdateProcessValue(const TASCIIProcDataObj &sample) override { Indices << sample.ProcIndex; }
    void UpdateStatus(uint16_t mask) override
    {
        ++StatusUpdates;
        Mask = mask;
    }
    QList<int> Indices;
    int StatusUpdates = 0;
    uint16_t Mask = 0;
};

// Records, for the latest pass only, which of the four channels held a sample, plus the time stamp
// of the last filled channel; Passes counts every AddChannelSamples call.
class RecordingScope : public TKSVScopeIntf {
public:
    void SetEnabled(bool) override {}
    void AssignProcessData(const TModProcessData *) override {}
    void AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &samples) override
    {
        // The lock is needed because passes may arrive from the sampling timer's thread while the
        // test reads these fields.
        std::lock_guard lock(Lock);
        ++Passes;
        // Filled is rewritten for all four channels on every pass, so it never keeps a channel
        // from an earlier set.
        for (int ch = 0; ch < 4; ++ch) {
            Filled[ch] = samples[ch] != nullptr;
            if (samples[ch])
                Stamp = samples[ch]->TimeStamp;
        }
    }
    int DataSampleRate() const override { return 50; }
    // The engine asks which value each channel shows; ScopePassFillsTheFirstChannelOfASignalOnly
    // shows a name repeated on two channels fills only the first.
    QString Signal(int channel) const override { return Signals[channel]; }
    std::array<QString, 4> Signals;
    std::mutex Lock;
    int Passes = 0;
    std::array<bool, 4> Filled{};
    double Stamp = 0; // of the latest set
};

class LiveDataTest : public ::testing::Test {
protected:
    // Options are taken by value so Pacing can be forced off for the copy; the views are set
    // before Identify, and any ASSERT failure here returns only from this helper.
    void Identify(TSimOptions options = {})
    {
        options.Pacing = false;
        sim = std::make_unique<TModuleSimulator>(options);
        engine.SetPortName(sim->Start());
        engine.SetAutoSetBaudrate(false);
        engine.SetMonitor(&monitor);
        engine.SetScope(&scope);
        ASSERT_TRUE(engine.Connect());
        QString modId;
        ASSERT_TRUE(engine.Identify(modId));
        // Clearing the log here makes SentCount and log sizes count only what the test itself
        // sends.
        sim->Log().Clear();
    }
    // sim is null when a test never called Identify; the engine is disconnected before its port's
    // simulator stops.
    void TearDown() override
    {
        engine.Disconnect();
        if (sim)
            sim->Stop();
    }
    // Reads Passes under the scope's own lock, the same one AddChannelSamples takes.
    int PassesSoFar()
    {
        std::lock_guard lock(scope.Lock);
        return scope.Passes;
    }
    // Adds the bool result, so each matching line counts 1, ignoring letter case.
    int SentCount(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : sim->Log().Commands())
            n += line.startsWith(prefix, Qt::CaseInsensitive);
        return n;
    }

    std::unique_ptr<TModuleSimulator> sim;
    TKSVModCommProt engine;
    RecordingMonitor monitor;
    RecordingScope scope;
};

} // namespace

// PollMonitor runs a whole pass at once: one value per index from 0 to Count-1 in order, one
// status update, one input event, stop reason 0, and the timer left running.
TEST_F(LiveDataTest, MonitorPassDeliversEveryValueTheStatusAndTheInputs)
{
    Identify();
    int inputEvents = 0;
    engine.OnDigitalInputStateInfo = [&](TKSVModCommProt *, uint8_t) { ++inputEvents; };
    engine.SetOperatingMode(cmMonitor);
    engine.PollMonitor();
    ASSERT_EQ(monitor.Indices.size(), engine.ProcessData()->Count());
    for (int i = 0; i < monitor.Indices.size(); ++i)
        EXPECT_EQ(monitor.Indices[i], i);
    EXPECT_EQ(monitor.StatusUpdates, 1);
    EXPECT_EQ(inputEvents, 1);
    EXPECT_EQ(engine.PollStopReason(), 0);
    EXPECT_TRUE(engine.Timer()->Running);
}

// Entering monitor mode starts the engine's timer; spinning the event loop for up to 5 s must
// yield two status updates, so passes arrive as events on this thread.
TEST_F(LiveDataTest, MonitorTimerPollsOnTheMainThread)
{
    Identify();
    engine.SetOperatingMode(cmMonitor);
    QElapsedTimer timer;
    timer.start();
    while (monitor.StatusUpdates < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(monitor.StatusUpdates, 2);
}

// The timer's passes run one transaction per turn of the event loop: what the user does
// meanwhile runs between two values, and the pass still delivers every value in order.
TEST_F(LiveDataTest, StepwisePassLetsTheEventLoopTurnBetweenValues)
{
    Identify();
    int inputEvents = 0;
    engine.OnDigitalInputStateInfo = [&](TKSVModCommProt *, uint8_t) { ++inputEvents; };
    engine.SetOperatingMode(cmMonitor);
    // With the engine's timer stopped, only the pass started below runs, so its values can be
    // counted exactly.
    engine.Timer()->StopTimer(); // the pass is started here
    bool done = false;
    engine.StartMonitorPass([&] { done = true; });
    EXPECT_TRUE(engine.MonitorPassRunning());
    EXPECT_TRUE(monitor.Indices.isEmpty()) << "the first value is read on the next turn, not at once";
    int valuesWhenTheUserActed = -1;
    bool userSawTheLineFree = false;
    // This zero-delay event is queued after the pass starts, so it runs on an early loop turn. It
    // records how many values had arrived by then and performs a user transaction between two
    // values.
    QTimer::singleShot(0, [&] {
        valuesWhenTheUserActed = monitor.Indices.size();
        uint8_t state = 0;
        userSawTheLineFree = engine.ReadDigitalInputs(state); // a user's own transaction
    });
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
    const int values = engine.ProcessData()->Count();
    ASSERT_GT(values, 2);
    EXPECT_GE(valuesWhenTheUserActed, 0);
    // A count below the total proves the event ran mid-pass rather than after the last value.
    EXPECT_LT(valuesWhenTheUserActed, values) << "the user's action waited for the whole pass";
    EXPECT_TRUE(userSawTheLineFree);
    ASSERT_EQ(monitor.Indices.size(), values);
    for (int i = 0; i < values; ++i)
        EXPECT_EQ(monitor.Indices[i], i);
    EXPECT_EQ(monitor.StatusUpdates, 1);
    EXPECT_EQ(inputEvents, 1);
    EXPECT_FALSE(engine.MonitorPassRunning());
}

// Leaving the monitor mode or replacing the lists ends a pass at its next step.
// Other timers of the window (the caret, auto-repeat, the scope's frames) run between two values
// of a pass too, not only posted events.
TEST_F(LiveDataTest, StepwisePassLetsTimersRunBetweenValues)
{
    Identify();
    engine.SetOperatingMode(cmMonitor);
    // A 0 ms timer fires on every loop turn; for a pass of 10 values the set must hold every count
    // from 0 to 10.
    engine.Timer()->StopTimer();
    QSet<int> valuesSeenByATimer;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { valuesSeenByATimer.insert(monitor.Indices.size()); });
    timer.start(0);
    bool done = false;
    engine.StartMonitorPass([&] { done = true; });
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
    const int values = engine.ProcessData()->Count();
    for (int seen = 0; seen <= values; ++seen)
        EXPECT_TRUE(valuesSeenByATimer.contains(seen)) << "no timer ran when " << seen << " values were read";
}

TEST_F(LiveDataTest, StepwisePassEndsWhenTheModeChanges)
{
    Identify();
    engine.SetOperatingMode(cmMonitor);
    engine.Timer()->StopTimer();
    bool done = false;
    engine.StartMonitorPass([&] { done = true; });
    // The mode change runs on the first loop turn; the pass then ends early, still calls its done
    // callback, and never reaches the status update.
    QTimer::singleShot(0, [&] { engine.SetOperatingMode(cmIdle); });
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
    EXPECT_LT(monitor.Indices.size(), engine.ProcessData()->Count());
    EXPECT_EQ(monitor.StatusUpdates, 0);
    const int sent = sim->Log().Commands().size();
    // The always-false predicate only spins the loop for 100 ms; no further command may be logged.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(sim->Log().Commands().size(), sent) << "the pass went on after it ended";
}

// With the simulator stopped every value fails; a single PollMonitor then stops the timer and
// reports stop reason 1.
TEST_F(LiveDataTest, PassInWhichEveryValueFailsStopsTheMonitor)
{
    Identify();
    engine.SetOperatingMode(cmMonitor);
    sim->Stop(); // the module falls silent
    engine.PollMonitor();
    EXPECT_EQ(engine.PollStopReason(), 1);
    EXPECT_FALSE(engine.Timer()->Running);
    EXPECT_TRUE(monitor.Indices.isEmpty());
}

TEST_F(LiveDataTest, ScopePassFillsTheFirstChannelOfASignalOnly)
{
    Identify();
    const QString name = engine.ProcessData()->GetString(0);
    scope.Signals = {name, QString(), name, QString()};
    engine.SetOperatingMode(cmScope);
    // PollScope is synchronous, so the fetch is no longer busy when it returns, and the shared
    // name was sent only once.
    EXPECT_TRUE(engine.PollScope());
    EXPECT_EQ(scope.Filled, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(SentCount(name), 1);
    EXPECT_FALSE(engine.ScopeFetchBusy());
}

// A set carries the time its pass began, measured, not one period after the set before: a pass
// late by 300 ms shows 300 ms later on the time axis.
TEST_F(LiveDataTest, ScopeSetsCarryTheTimeTheyWereTaken)
{
    Identify();
    scope.Signals = {engine.ProcessData()->GetString(0), {}, {}, {}};
    engine.SetOperatingMode(cmScope);
    ASSERT_TRUE(engine.PollScope());
    const double first = scope.Stamp;
    // The first set's stamp, turned back into a date and time, lies within 1 ms of the engine's
    // scope time base.
    EXPECT_LE(std::abs(TBaseProcDataObj::DateTimeOf(first).msecsTo(engine.ScopeTimeBase())), 1);
    QThread::msleep(300);
    ASSERT_TRUE(engine.PollScope());
    // Stamps are day fractions; multiplying by 86400e3 ms per day gives the gap in ms, so a 300 ms
    // sleep must show at least 299.
    EXPECT_GE((scope.Stamp - first) * 86400e3, 299.0);
}

TEST_F(LiveDataTest, FourFailedScopePassesKillTheSamplingTimer)
{
    Identify();
    scope.Signals = {engine.ProcessData()->GetString(0), {}, {}, {}};
    engine.SetOperatingMode(cmScope);
    sim->Stop();
    TPeriodicTimer sampling;
    // The fail count is reset first so failures counted before the timer starts cannot shorten the
    // run to its stop.
    engine.ResetScopeFailCount();
    ASSERT_TRUE(sampling.Start(10, [this](TPeriodicTimer *t) { engine.ScopeTimerCallback(t); }));
    QElapsedTimer timer;
    timer.start();
    while (sampling.Active() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(sampling.Active());
    // Every pass fails against the stopped simulator; the callback kills its own timer and records
    // stop reason 2 without delivering a set.
    EXPECT_EQ(engine.PollStopReason(), 2);
    EXPECT_EQ(scope.Passes, 0);
}

TEST_F(LiveDataTest, DisconnectWaitsForARunningScopePass)
{
    Identify();
    scope.Signals = {engine.ProcessData()->GetString(0), engine.ProcessData()->GetString(1), {}, {}};
    engine.SetOperatingMode(cmScope);
    TPeriodicTimer sampling;
    sampling.Start(1, [this](TPeriodicTimer *t) { engine.ScopeTimerCallback(t); });
    QElapsedTimer timer;
    timer.start();
    while (scope.Passes < 3 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The 1 ms timer keeps calling the callback during and after Disconnect; no pass may deliver
    // samples once it returns.
    engine.Disconnect(); // must neither crash nor cut a pass in half
    EXPECT_FALSE(engine.PortOpen());
    const int passesAtDisconnect = PassesSoFar();
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(PassesSoFar(), passesAtDisconnect) << "a pass delivered samples after Disconnect";
    // The timer goes on sampling (the window kills it first); once it is killed no pass is left.
    sampling.Kill();
    EXPECT_FALSE(engine.ScopeFetchBusy());
    EXPECT_GE(scope.Passes, 3);
}

// The ID button stays enabled on the Scope page: every identification replaces the lists the
// sampling thread reads, and no pass may see them half rebuilt (the sanitizer build catches
// a read of a freed command).
TEST_F(LiveDataTest, IdentifyingAgainWhileTheScopeSamplesAtItsFastest)
{
    Identify();
    TModProcessData *data = engine.ProcessData();
    ASSERT_GE(data->Count(), 4);
    scope.Signals = {data->GetString(0), data->GetString(1), data->GetString(2), data->GetString(3)};
    engine.SetOperatingMode(cmScope);
    TPeriodicTimer sampling;
    // Four failed passes in a row (20 ms per character, easily missed on a loaded machine) stop
    // the timer; it is started again as the window's Space key would.
    auto keepSampling = [&] {
        // Restarts the timer with a fresh fail count whenever failed passes have killed it, as the
        // window's Space key would.
        if (!sampling.Active()) {
            engine.ResetScopeFailCount();
            sampling.Start(1, [this](TPeriodicTimer *t) { engine.ScopeTimerCallback(t); });
        }
    };
    int identified = 0;
    for (int round = 0; round < 12; ++round) {
        keepSampling();
        QString modId;
        // Each successful Identify adds 1; all 12 must succeed while sampling runs at its fastest.
        identified += engine.Identify(modId);
        ASSERT_TRUE(WaitFor([&] { return PassesSoFar() > 0; }, 5000));
    }
    const int before = PassesSoFar();
    // keepSampling runs inside the predicate, so passes stopped by failures are restarted while
    // waiting for three more.
    EXPECT_TRUE(WaitFor([&] {
        keepSampling();
        return PassesSoFar() >= before + 3;
    }, 10000)) << "sampling stopped";
    sampling.Kill();
    EXPECT_EQ(identified, 12);
    EXPECT_TRUE(engine.CmdListValid());
    std::lock_guard lock(scope.Lock);
    // Each channel names one of the first four values; the last set must have all four filled.
    EXPECT_EQ(scope.Filled, (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(LiveDataTest, RemoteControlOperations)
{
    Identify();
    ASSERT_TRUE(engine.RemoteCtrlSupported());
    int32_t value = 500;
    engine.SetRemoteCtrlEnabled(false);
    sim->Log().Clear();
    // With remote control disabled the write returns false and logs no command.
    EXPECT_FALSE(engine.WriteRemoteValue(2, value)); // inactive: nothing is sent
    EXPECT_TRUE(sim->Log().Commands().isEmpty());

    engine.SetRemoteCtrlEnabled(true);
    EXPECT_TRUE(engine.RemoteCtrlActive());
    EXPECT_TRUE(engine.RemoteCtrlEnabled());
    value = 500;
    EXPECT_TRUE(engine.WriteRemoteValue(2, value));
    EXPECT_EQ(value, 500);
    int32_t read = 0;
    EXPECT_TRUE(engine.ReadRemoteValue(2, read));
    EXPECT_EQ(read, 500);

    sim->Log().Clear();
    uint8_t state = 0x05;
    EXPECT_TRUE(engine.WriteDigitalInputs(state));
    EXPECT_EQ(state, 0x05);
    EXPECT_EQ(sim->Log().Commands().size(), 3); // the RC:M check, the write, the read-back
    engine.SetRemoteCtrlEnabled(false);
    EXPECT_FALSE(engine.RemoteCtrlActive());
}

// With Remote off, the engine must report no support, and enabling sends no RC: command.
TEST_F(LiveDataTest, ModuleAnsweringRemoteHasNoRcRemoteControl)
{
    TSimOptions options;
    options.Remote = false;
    Identify(options);
    EXPECT_FALSE(engine.RemoteCtrlSupported());
    engine.SetRemoteCtrlEnabled(true); // without support nothing is sent
    EXPECT_FALSE(engine.RemoteCtrlActive());
    EXPECT_EQ(SentCount("RC:"), 0);
}

// Callbacks arrive while this thread only sleeps, so calls is atomic. After Kill the count must
// stay unchanged for 50 ms, and a second Start while running returns false.
TEST(PeriodicTimer, StartWhileRunningIsRefusedAndKillStops)
{
    TPeriodicTimer timer;
    std::atomic<int> calls{0};
    ASSERT_TRUE(timer.Start(5, [&](TPeriodicTimer *) { ++calls; }));
    EXPECT_FALSE(timer.Start(5, [](TPeriodicTimer *) {}));
    QElapsedTimer clock;
    clock.start();
    while (calls < 3 && clock.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timer.Kill();
    const int after = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, after);
    EXPECT_GE(after, 3);
}
