/*
 * Scripts the far end of a pseudo-terminal to test the engine's transaction layer. It covers
 * SendCmd's echo and end-marker matching and its per-character timeout, the purge of stale bytes,
 * hang-ups, terminal mode in both duplex modes, setter rules for port, rate and transfer mode, the
 * monitor interval, and serialised transactions. EngineTest opens the port in SetUp, a test starts
 * a peer thread with Run to answer, and TearDown joins it. HalfDuplexTest picks its mode before
 * the port opens and adds a peer that doubles each character, standing for the line's copy and the
 * module's echo. Tests without a fixture check defaults and setter side effects with no peer at
 * all.
 */
#include "comport.h"
#include "ksvmodcommprot.h"
#include "ksvparamlistintf.h"
#include "ksvterminalintf.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modproccommand.h"
#include "osthreadtimer_sl.h"
#include "ptypeer.h"
#include "waitfor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <thread>

#include <gtest/gtest.h>
#include <termios.h>

namespace {

// Appends each character the engine shows to Shown, and keeps the input handler so a test can type
// keys as a real terminal would.
class FakeTerminal : public TKSVTerminalIntf {
public:
    void WriteChar(char ch) override { Shown += ch; }
    void SetOnTerminalInput(TTerminalInputEvent handler) override { OnInput = std::move(handler); }
    QByteArray Shown;
    TTerminalInputEvent OnInput;
};

// Counts grid rebuilds; RowsFrom stays -1 and Code stays -2 until the first build.
class FakeGrid : public TKSVParamListIntf {
public:
    void BuildRows(TModCommandList *cmdList, int accessCode) override
    {
        ++Builds;
        RowsFrom = cmdList->Count();
        Code = accessCode;
    }
    void SetOnCmdSendRequest(TCmdSendRequestEvent) override {}
    int Builds = 0;
    int RowsFrom = -1;
    int Code = -2;
};

// The engine with its port open on a pseudo-terminal whose far end a test scripts.
class EngineTest : public ::testing::Test {
protected:
    // The port name must be set before the port opens.
    void SetUp() override
    {
        engine.SetPortName(peer.SlavePath());
        engine.SetPortOpen(true);
        ASSERT_TRUE(engine.PortOpen());
    }
    // Joins any peer thread a test left running, so no thread outlives the fixture.
    void TearDown() override { peer.Join(); }

    // A full-duplex module: reads a command up to CR and sends reply.
    void Reply(const QByteArray &reply)
    {
        // The reply is captured by value, because the peer thread runs after Reply returns.
        peer.Run([reply](PtyPeer &p) {
            p.ReadUntil("\r");
            p.Write(reply);
        });
    }

    PtyPeer peer;
    TKSVModCommProt engine;
};

} // namespace

TEST_F(EngineTest, FullDuplexAnswersByEchoAndEndMarker)
{
    struct Case {
        const char *what;
        QByteArray reply;
        QString echo;
        bool ok;
        QString answer;
    };
    const Case cases[] = {
        {"echo matched without regard to case; Answer starts with the caller's echo",
         "Readout\r\nline\r\nCMD>", "READOUT", true, "READOUT\r\nline\r\nCMD>"},
        {"characters before the echo are dropped", "xyID\r\nMOD,1,2,3\r\n>", "ID", true, "ID\r\nMOD,1,2,3\r\n>"},
        {"an empty echo drops the first character", "Xabc>", "", true, "abc>"},
        {"no end marker: failure and an empty Answer", "ID\r\nMOD", "ID", false, ""},
        {"no echo: failure", "something else>", "ACODE", false, ""},
    };
    // Each case starts its own peer and joins it before the next one, so two peer threads never
    // read the line at once.
    for (const Case &c : cases) {
        Reply(c.reply);
        // Starting from "stale" shows that SendCmd overwrites the answer even when it fails.
        QString answer = "stale";
        EXPECT_EQ(engine.SendCmd("CMD\r", c.echo, 300, answer, ">"), c.ok) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
        peer.Join();
    }
}

TEST_F(EngineTest, TimeoutIsPerCharacter)
{
    // One character every 150 ms with 200 ms per character: the whole answer takes far longer
    // than 200 ms and still succeeds.
    peer.Run([](PtyPeer &p) {
        // Eight characters 150 ms apart take about 1.2 s in all, but no single gap reaches the 200
        // ms limit.
        p.ReadUntil("\r");
        p.Trickle("ID 1234>", 150);
    });
    QString answer;
    EXPECT_TRUE(engine.SendCmd("ID\r", "ID", 200, answer, ">"));
    EXPECT_EQ(answer, "ID 1234>");
}

TEST_F(EngineTest, SilentModuleFailsAfterTheTimeout)
{
    struct Case {
        int timeoutMs;
        int minMs;
        int maxMs;
    };
    // A timeout of -1 falls back to a default; the bounds put it between about 2.9 and 6 s.
    for (const Case &c : {Case{200, 180, 2000}, Case{-1, 2900, 6000}}) {
        QString answer = "stale";
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(engine.SendCmd("ID\r", "ID", c.timeoutMs, answer, ">"));
        EXPECT_GE(timer.elapsed(), c.minMs) << c.timeoutMs;
        EXPECT_LT(timer.elapsed(), c.maxMs) << c.timeoutMs;
        EXPECT_TRUE(answer.isEmpty());
    }
}

TEST_F(EngineTest, BytesOutsideTerminalModeArePurgedByTheNextTransaction)
{
    FakeTerminal terminal;
    engine.SetTerminal(&terminal);
    // These bytes arrive before any command has been sent.
    peer.Write("stale bytes ID>");
    ASSERT_TRUE(WaitFor([&] { return engine.Port()->BytesWaiting() > 0; }));
    // A predicate that is never true turns WaitFor into a 100 ms pause.
    WaitFor([] { return false; }, 100);
    EXPECT_TRUE(terminal.Shown.isEmpty()); // idle mode: nothing shown
    Reply("ID\r\nFRESH>");
    QString answer;
    // The transaction discards the stale bytes first, so the answer holds only the fresh reply.
    EXPECT_TRUE(engine.SendCmd("ID\r", "ID", 500, answer, ">"));
    EXPECT_EQ(answer, "ID\r\nFRESH>");
}

TEST_F(EngineTest, PeerHangingUpMidAnswerFailsPromptlyAndDisconnectsCleanly)
{
    peer.Run([](PtyPeer &p) {
        p.ReadUntil("\r");
        p.Write("ID\r\nhalf");
        p.Hangup();
    });
    QString answer;
    QElapsedTimer timer;
    timer.start();
    // The hang-up must end the wait well inside the 2000 ms timeout.
    EXPECT_FALSE(engine.SendCmd("ID\r", "ID", 2000, answer, ">"));
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_TRUE(answer.isEmpty());
    // Disconnect still closes the port after the line is gone.
    engine.Disconnect();
    EXPECT_FALSE(engine.PortOpen());
}

TEST_F(EngineTest, CheckPromptSendsABareCr)
{
    Reply("\r\nCMD>");
    EXPECT_TRUE(engine.CheckPrompt());
    peer.Join();
    // With the port closed, CheckPrompt fails without touching the line.
    engine.SetPortOpen(false);
    EXPECT_FALSE(engine.CheckPrompt());
}

TEST_F(EngineTest, TerminalModeShowsReceivedCharacters)
{
    FakeTerminal terminal;
    engine.SetTerminal(&terminal);
    // SetTerminal must install the input handler.
    ASSERT_TRUE(terminal.OnInput);
    EXPECT_FALSE(engine.TerminalSendChar('x')); // not in terminal mode: nothing sent
    engine.SetOperatingMode(cmTerminal);
    int response = 0;
    // The key goes through the handler, as from a real terminal; the response value is not
    // checked.
    terminal.OnInput(&terminal, 'A', response);
    EXPECT_EQ(peer.ReadUntil("A"), QByteArray("A"));
    peer.Write("A\r\nCMD>");
    // In full duplex every received byte is shown unchanged.
    EXPECT_TRUE(WaitFor([&] { return terminal.Shown == "A\r\nCMD>"; }));
}

// A device that vanishes while the terminal only listens: the engine notices, closes the port
// and says so; a key typed afterwards reports that it did not go out.
TEST_F(EngineTest, TerminalNoticesAHangUpWithoutTyping)
{
    FakeTerminal terminal;
    engine.SetTerminal(&terminal);
    int lost = 0;
    // Counts port-lost reports, so the test can check the engine reports the hang-up exactly once.
    engine.OnPortLost = [&](TKSVModCommProt *) { ++lost; };
    engine.SetOperatingMode(cmTerminal);
    EXPECT_TRUE(engine.TerminalSendChar('A'));
    EXPECT_EQ(peer.ReadUntil("A"), QByteArray("A"));

    peer.Hangup();
    EXPECT_TRUE(WaitFor([&] { return lost > 0; }));
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(engine.PortOpen());
    EXPECT_TRUE(engine.PortLost());
    EXPECT_FALSE(engine.TerminalSendChar('B'));
}

class HalfDuplexTest : public EngineTest {
protected:
    // The mode is set before the base SetUp opens the port, so the port opens at the half-duplex
    // rate. Changing the mode on an open port would disconnect.
    void SetUp() override
    {
        engine.SetTransferMode(tmHalfDuplex);
        EngineTest::SetUp();
    }

    // A half-duplex line: the copy of each character, then the module's echo; after the CR the
    // answer. lineCopies limits how many characters the line copies back (-1: all).
    void HalfDuplexModule(const QByteArray &answer)
    {
        // Waits up to 2000 ms for each character and stops on silence. A CR gets its copy followed
        // by the answer; any other character is sent back twice.
        peer.Run([=](PtyPeer &p) {
            for (;;) {
                const QByteArray ch = p.ReadCount(1, 2000);
                if (ch.isEmpty())
                    return;
                if (ch == "\r") {
                    p.Write("\r" + answer);
                    return;
                }
                p.Write(ch + ch);
            }
        });
    }
};

TEST_F(HalfDuplexTest, RunsAt19200AndSendsCharacterByCharacter)
{
    EXPECT_EQ(engine.BaudRate(), mb19200);
    HalfDuplexModule("\r\nMOD>");
    QString answer;
    EXPECT_TRUE(engine.SendCmd("ID\r", "ID", 500, answer, ">"));
    EXPECT_EQ(answer, "ID\r\nMOD>");
}

TEST_F(HalfDuplexTest, MissingLineCopyStopsTheCommand)
{
    QByteArray received;
    // This peer never sends a copy back, so the engine must stop after the first character.
    peer.Run([&](PtyPeer &p) { received = p.ReadQuiet(800); });
    QString answer;
    EXPECT_FALSE(engine.SendCmd("ACODE\r", "ACODE", 200, answer, ">"));
    peer.Join();
    EXPECT_EQ(received, QByteArray("A")); // the rest was never sent
}

TEST_F(HalfDuplexTest, CrCopiedEarlyEndsTheSending)
{
    QByteArray received;
    // The line returns a CR for the first character, which ends the sending, and then "x>" follows
    // as the answer. ReadQuiet checks that nothing more was sent.
    peer.Run([&](PtyPeer &p) {
        received = p.ReadUntil("A", 1000);
        p.Write("\r"); // the line gives back a CR for the first character
        p.Write("x>");
        received += p.ReadQuiet(400);
    });
    QString answer;
    EXPECT_TRUE(engine.SendCmd("ACODE\r", "", 500, answer, ">"));
    peer.Join();
    EXPECT_EQ(received, QByteArray("A"));
    EXPECT_EQ(answer, "x>");
}

// A character whose write times out (the line's buffer is full) ends the command at once: the
// rest must never go out without it.
TEST_F(HalfDuplexTest, CharacterThatCannotBeWrittenFailsTheCommand)
{
    // Writes 16-byte chunks until one write is short or throws, to fill the line's buffer. The
    // 100000 cap bounds the loop.
    const QByteArray chunk(16, 'x');
    try {
        for (int i = 0; i < 100000; ++i)
            if (engine.Port()->Write(chunk) < chunk.size())
                break;
    } catch (const EComPort &) {
    }
    QString answer;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(engine.SendCmd("RA_UP 1000\r", "RA_UP", 200, answer));
    // One write time-out of a byte (1.1 s), not one per character of the command.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(HalfDuplexTest, FailedAnswerKeepsWhatArrived)
{
    HalfDuplexModule("\r\npartial");
    QString answer;
    EXPECT_FALSE(engine.SendCmd("ID\r", "ID", 300, answer, ">"));
    // Unlike a full-duplex failure, which leaves the answer empty, the bytes that arrived are
    // kept.
    EXPECT_EQ(answer, "ID\r\npartial");
}

TEST_F(HalfDuplexTest, TerminalShowsOneCharacterForATypedKey)
{
    FakeTerminal terminal;
    engine.SetTerminal(&terminal);
    engine.SetOperatingMode(cmTerminal);
    EXPECT_TRUE(engine.TerminalSendChar('A'));
    // The engine remembers the typed key until its copy comes back.
    EXPECT_EQ(engine.LastTermChar(), 'A');
    EXPECT_EQ(peer.ReadUntil("A"), QByteArray("A"));
    peer.Write("AA"); // the line's copy, then the module's echo
    EXPECT_TRUE(WaitFor([&] { return !terminal.Shown.isEmpty(); }));
    // A 200 ms pause, so a second character would have time to show up.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(terminal.Shown, QByteArray("A"));
    // Once the copy and the echo are consumed, the remembered key is cleared.
    EXPECT_EQ(engine.LastTermChar(), 0);
}

TEST_F(HalfDuplexTest, TerminalShowsKeysTypedFasterThanTheLineOnce)
{
    FakeTerminal terminal;
    engine.SetTerminal(&terminal);
    engine.SetOperatingMode(cmTerminal);
    // All three keys go out before any copy returns.
    for (char key : QByteArray("ID\r"))
        engine.TerminalSendChar(key);
    EXPECT_EQ(peer.ReadUntil("\r"), QByteArray("ID\r"));
    // Every key comes back twice, once as the line's copy and once as the module's echo; the
    // terminal shows each key only once.
    peer.Write("IIDD\r\r\nX>"); // each copy from the line before the module's echo
    EXPECT_TRUE(WaitFor([&] { return terminal.Shown.endsWith(">"); }));
    EXPECT_EQ(terminal.Shown, QByteArray("ID\r\nX>"));
}

TEST(Engine, ConstructionDefaults)
{
    TKSVModCommProt engine;
    EXPECT_EQ(engine.BaudRate(), mb9600);
    EXPECT_EQ(engine.PortNo(), 1);
    EXPECT_EQ(engine.PortName(), "COM1");
    EXPECT_EQ(engine.TransferMode(), tmFullDuplex);
    EXPECT_EQ(engine.FixBaudrate(), mb9600);
    EXPECT_TRUE(engine.AutoBaudDetection());
    EXPECT_EQ(engine.AutoBaudrate(), mb57600);
    EXPECT_TRUE(engine.AutoSetBaudrate());
    EXPECT_FALSE(engine.CmdListValid());
    EXPECT_EQ(engine.OperatingMode(), cmIdle);
    EXPECT_FALSE(engine.PortOpen());
    // The engine's timer calls back synchronously by default.
    EXPECT_TRUE(engine.Timer()->SyncCall);
}

TEST(Engine, PortNumberNamesTheComPort)
{
    TKSVModCommProt engine;
    // The port name is "COM" followed by the number, including 0.
    engine.SetPortNo(0);
    EXPECT_EQ(engine.PortName(), "COM0");
    engine.SetPortNo(7);
    EXPECT_EQ(engine.PortName(), "COM7");
    EXPECT_EQ(engine.PortNo(), 7);
}

TEST(Engine, PortNumberBecomesZeroWhenTheReopenFails)
{
    PtyPeer peer;
    TKSVModCommProt engine;
    engine.SetPortName(peer.SlavePath());
    engine.SetPortOpen(true);
    // Reopening the port on the new name fails, so the engine closes the port and sets the number
    // to 0.
    engine.SetPortNo(42); // no such device
    EXPECT_FALSE(engine.PortOpen());
    EXPECT_EQ(engine.PortNo(), 0);
}

TEST(Engine, RateSettersFollowTheirRules)
{
    TKSVModCommProt engine;
    FakeGrid grid;
    // Each disconnect rebuilds the grid, so Builds counts disconnects here.
    engine.SetParameterList(&grid);

    engine.SetFixBaudrate(mb38400); // detection on: the current rate stays
    EXPECT_EQ(engine.BaudRate(), mb9600);
    // Setting the current value changes nothing: no disconnect and no rebuild.
    engine.SetAutoBaudDetection(true); // the current value: nothing happens
    EXPECT_EQ(grid.Builds, 0);
    engine.SetAutoBaudDetection(false); // off: disconnect, then the fixed rate
    EXPECT_EQ(engine.BaudRate(), mb38400);
    EXPECT_EQ(grid.Builds, 1);
    engine.SetFixBaudrate(mb115200);
    EXPECT_EQ(engine.BaudRate(), mb115200);
    EXPECT_EQ(engine.Port()->BaudRate(), 115200);
    engine.SetTransferMode(tmFullDuplex); // the current value: nothing happens
    EXPECT_EQ(engine.BaudRate(), mb115200);
    // Half-duplex always runs at 19200, whatever the fixed rate.
    engine.SetTransferMode(tmHalfDuplex);
    EXPECT_EQ(engine.BaudRate(), mb19200);
    engine.SetTransferMode(tmFullDuplex); // detection off: back to the fixed rate
    EXPECT_EQ(engine.BaudRate(), mb115200);
}

TEST_F(EngineTest, ChangingTheTransferModeWhileOpenDisconnects)
{
    FakeGrid grid;
    engine.SetParameterList(&grid);
    // One command in the list shows that the disconnect clears it.
    engine.CmdList()->Add(new TModNumParaCmd);
    engine.SetTransferMode(tmHalfDuplex);
    EXPECT_FALSE(engine.PortOpen());
    EXPECT_EQ(engine.CmdList()->Count(), 0);
    EXPECT_EQ(grid.Builds, 1);
    EXPECT_EQ(grid.RowsFrom, 0);
    // The grid is rebuilt from an empty list with access code 0.
    EXPECT_EQ(grid.Code, 0);
    EXPECT_EQ(engine.BaudRate(), mb19200);
}

TEST_F(EngineTest, RateChangeReopensAnOpenPort)
{
    engine.SetBaudRate(mb57600);
    EXPECT_TRUE(engine.PortOpen());
    // The peer's line speed confirms the engine reopened the port at the new rate.
    EXPECT_EQ(peer.LineSpeed(), unsigned(B57600));
}

TEST(Engine, MonitorIntervalDependsOnValuesAndRate)
{
    struct Case {
        int values;
        TModBaudrate rate;
        int intervalMs;
    };
    // Cases: 10 values at 19200 give 320 ms, 11 give 500 ms, none at 9600 give 500 ms, and 3 at
    // 115200 give 320 ms.
    const Case cases[] = {{10, mb19200, 320}, {11, mb19200, 500}, {0, mb9600, 500}, {3, mb115200, 320}};
    for (const Case &c : cases) {
        // Each case uses a fresh engine, so values from one case do not carry over into the next.
        TKSVModCommProt engine;
        engine.SetBaudRate(c.rate);
        for (int i = 0; i < c.values; ++i)
            engine.ProcessData()->Add(new TModProcCommand);
        EXPECT_EQ(engine.MonitorIntervalMs(), c.intervalMs) << c.values << " values at rate " << c.rate;
    }
}

TEST(Engine, OperatingModeDrivesTheTimer)
{
    TKSVModCommProt engine;
    engine.SetOperatingMode(cmMonitor);
    EXPECT_TRUE(engine.Timer()->Running);
    const QDateTime before = engine.ScopeTimeBase();
    engine.SetOperatingMode(cmScope);
    EXPECT_FALSE(engine.Timer()->Running);
    // Entering scope mode stops the timer and resets the time base to a moment no earlier than
    // before.
    EXPECT_GE(engine.ScopeTimeBase(), before);
    engine.SetOperatingMode(cmMonitor);
    engine.SetOperatingMode(cmTerminal);
    EXPECT_FALSE(engine.Timer()->Running);
    EXPECT_EQ(engine.OperatingMode(), cmTerminal);
}

TEST_F(EngineTest, TransactionsFromTwoThreadsNeverInterleave)
{
    constexpr int Rounds = 40;
    // The peer answers 80 commands, echoing each name with " 1" and the prompt, and stops on an
    // empty read.
    peer.Run([](PtyPeer &p) {
        for (int i = 0; i < 2 * Rounds; ++i) {
            const QByteArray cmd = p.ReadUntil("\r");
            if (cmd.isEmpty())
                return;
            p.Write(cmd.trimmed() + " 1\r\nCMD>");
        }
    });
    auto run = [this](const QString &name, int &good) {
        for (int i = 0; i < Rounds; ++i) {
            QString answer;
            // An answer only counts when it carries the thread's own name. If the two threads'
            // transactions interleaved, one of them would receive the other's reply.
            if (engine.SendCmd(name + "\r", name, 2000, answer, ">") && answer == name + " 1\r\nCMD>")
                ++good;
        }
    };
    int goodA = 0;
    int goodB = 0;
    std::thread other([&] { run("SCOPE", goodB); });
    run("MONITOR", goodA);
    other.join();
    EXPECT_EQ(goodA, Rounds);
    EXPECT_EQ(goodB, Rounds);
}
