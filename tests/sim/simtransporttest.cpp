/*
 * Exercises the simulated module's serial line through a pseudo-terminal. SimFixture starts a
 * simulator and opens Port on its slave side. Each test sets TSimOptions before StartSim, then
 * writes command lines and checks the bytes it reads back. The tests cover rate mismatches,
 * half-duplex line copies, BR rate changes, pacing, logging, fault options and the symlink, and
 * one runs the standalone executable as a separate process. The last test calls the strict-line
 * decision of TSimPty directly, with no port at all.
 */
#include "simfixture.h"

#include "simdemo.h"
#include "simpty.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

class SimTransport : public SimFixture {};
// Parameterised by a rate in bit/s that the simulator is started at; the instantiation below
// supplies four rates.
class SimRate : public SimFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SimRate, IdAtTheModulesRateGivesEchoTextAndPrompt)
{
    StartSim(GetParam());
    // The module echoes the line with its CR turned into CR LF, then sends the ID text, a CR LF
    // and the prompt.
    EXPECT_EQ(Transact("ID\r"), "ID\r\n" + TSimDemo::DefaultIdText().toLatin1() + "\r\nCMD>");
}

INSTANTIATE_TEST_SUITE_P(Rates, SimRate, ::testing::Values(9600, 19200, 57600, 115200));

TEST_F(SimTransport, WrongRateGivesOnlyFramingGarbage)
{
    TSimOptions options = FastOptions();
    // At this rate the module's bytes arrive mis-framed, so only garbage is expected; on failure
    // the bytes are printed in hex.
    StartSim(options, 19200);
    Port.Write("ID\r");
    const QByteArray answer = ReadQuiet(400);
    EXPECT_TRUE(AllGarbage(answer)) << answer.toHex().toStdString();
}

TEST_F(SimTransport, HalfDuplexSendsTheLineCopyThenTheEcho)
{
    TSimOptions options = FastOptions();
    options.HalfDuplex = true;
    StartSim(options, 19200);
    // Drops whatever is already buffered, so each Read below sees only the bytes of this exchange.
    Port.Purge();
    Port.SetTimeouts({-1, 0, 2000});
    // In half duplex each character comes back twice: first the copy of the line itself, then the
    // module's echo, hence two bytes for each one-byte write.
    Port.Write("I");
    EXPECT_EQ(Port.Read(2), "II");
    Port.Write("D");
    EXPECT_EQ(Port.Read(2), "DD");
    Port.Write("\r");
    // The CR comes back once here as the line copy; its echo is the CR LF at the start of the
    // reply read next.
    EXPECT_EQ(Port.Read(1), "\r");
    EXPECT_EQ(ReadUntil(">"), "\r\n" + TSimDemo::DefaultIdText().toLatin1() + "\r\nCMD>");
}

TEST_F(SimTransport, HalfDuplexAtAWrongRateKeepsTheCopyButGarblesTheEcho)
{
    TSimOptions options = FastOptions();
    options.HalfDuplex = true;
    StartSim(options, 9600);
    Port.SetTimeouts({-1, 0, 2000});
    Port.Write("I");
    // The first byte is the line copy, which does not pass through the module and so survives the
    // wrong rate; the second is the echo, expected at 0x80 or above.
    const QByteArray answer = Port.Read(2);
    ASSERT_EQ(answer.size(), 2);
    EXPECT_EQ(answer[0], 'I');
    EXPECT_GE(uchar(answer[1]), 0x80);
}

TEST_F(SimTransport, BrAnswersAtTheOldRateThenSwitches)
{
    StartSim(9600);
    // The BR reply still arrives at the old rate, and only afterwards does the port have to
    // follow. These assertions tie BR 6 to 57600 here and BR 4 to 38400 in the next test.
    EXPECT_EQ(Transact("BR 6\r"), "BR 6\r\nCMD>");
    Port.SetBaudRate(57600);
    EXPECT_TRUE(Transact("ID\r").endsWith("CMD>"));
    EXPECT_EQ(Sim->BaudRate(), 57600);
    Port.SetBaudRate(9600);
    // Back at the old rate, the module's answer no longer frames correctly.
    Port.Write("ID\r");
    EXPECT_TRUE(AllGarbage(ReadQuiet(300)));
}

TEST_F(SimTransport, BrAboveTheLimitIsRefusedAndTheRateStays)
{
    TSimOptions options = FastOptions();
    // With BrMax at 38400, the request for 57600 gets a command error and the module keeps 9600,
    // so BR 4 is still understood at the old rate.
    options.BrMax = 38400;
    StartSim(options, 9600);
    EXPECT_TRUE(Transact("BR 6\r").contains("command error"));
    EXPECT_TRUE(Transact("BR 4\r").endsWith("CMD>"));
    Port.SetBaudRate(38400);
    EXPECT_TRUE(Transact("ID\r").endsWith("CMD>"));
    EXPECT_EQ(Sim->BaudRate(), 38400);
}

TEST_F(SimTransport, PacingTakesTheWireTimeOfEveryByte)
{
    TSimOptions options = FastOptions();
    options.Pacing = true;
    StartSim(options, 9600);
    QElapsedTimer timer;
    timer.start();
    const QByteArray answer = Transact("READOUT\r");
    // 10 bits per byte at 9600 bit/s: at least about 1 ms per byte.
    EXPECT_GT(answer.size(), 2000);
    // The bound allows 10% slack and is computed in integer steps: for 2400 bytes,
    // 2400*10*1000/9600 = 2500 ms, and 2500*9/10 = 2250 ms at least.
    EXPECT_GE(timer.elapsed(), answer.size() * 10 * 1000 / 9600 * 9 / 10);
}

TEST_F(SimTransport, LogHoldsEveryCommandLineAsReceived)
{
    QTemporaryDir dir;
    TSimOptions options = FastOptions();
    options.LogFile = dir.filePath("sim.log");
    StartSim(options, 9600);
    Transact("ID\r");
    Transact("p_max 1500\r");
    // The in-memory log keeps each line without its CR; the file marks each line with a CMD
    // prefix.
    EXPECT_EQ(Sim->Log().Commands(), (QStringList{"ID", "p_max 1500"}));
    QFile log(options.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("CMD p_max 1500"));
}

TEST_F(SimTransport, FailAfterGoesSilent)
{
    TSimOptions options = FastOptions();
    // FailAfter counts command lines: the first two are answered, and the third gets no reply
    // within the shorter wait.
    options.FailAfter = 2;
    StartSim(options, 9600);
    EXPECT_TRUE(Transact("ID\r").endsWith("CMD>"));
    EXPECT_TRUE(Transact("ID\r").endsWith("CMD>"));
    EXPECT_TRUE(Transact("ID\r", ">", 500).isEmpty());
}

TEST_F(SimTransport, GarbleReplacesOutputBytes)
{
    TSimOptions options = FastOptions();
    options.Garble = 1.0;
    StartSim(options, 9600);
    Port.Write("ID\r");
    EXPECT_TRUE(AllGarbage(ReadQuiet(300)));
}

TEST_F(SimTransport, HangupAfterClosesTheLine)
{
    TSimOptions options = FastOptions();
    options.HangupAfter = 1;
    StartSim(options, 9600);
    EXPECT_TRUE(Transact("ID\r").endsWith("CMD>"));
    QElapsedTimer timer;
    timer.start();
    // Polls for up to five seconds, in 10 ms steps, for the simulator to stop after its one
    // answered line.
    while (Sim->Running() && timer.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_FALSE(Sim->Running());
    bool failed = false;
    // A closed line may show up either as an empty answer or as an EComPort exception; both count
    // as failure.
    try {
        failed = Transact("ID\r", ">", 300).isEmpty();
    } catch (const EComPort &) {
        failed = true;
    }
    EXPECT_TRUE(failed);
}

TEST_F(SimTransport, LinkPointsToTheSlaveWhileServing)
{
    QTemporaryDir dir;
    TSimOptions options = FastOptions();
    options.LinkPath = dir.filePath("ksvsim-link");
    TModuleSimulator sim(options);
    const QString path = sim.Start();
    // While the simulator is started, the link resolves to the slave path that Start returns; Stop
    // removes it.
    EXPECT_EQ(QFileInfo(options.LinkPath).symLinkTarget(), path);
    sim.Stop();
    EXPECT_FALSE(QFileInfo(options.LinkPath).isSymLink());
}

// The executable prints the slave path first, answers ID at 9600 and garbage at 19200, and
// ends cleanly on SIGTERM.
TEST_F(SimTransport, ExecutableServesUntilTerminated)
{
    QProcess process;
    // KSVSIM_EXE names the built simulator. The first line it prints is taken as the slave path,
    // so waitForReadyRead must succeed before readLine.
    process.start(KSVSIM_EXE, {"--no-pacing"});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_TRUE(process.waitForReadyRead(5000));
    const QString path = QString::fromLocal8Bit(process.readLine()).trimmed();
    ASSERT_TRUE(path.startsWith("/dev/"));
    Port.SetPort(path);
    Port.SetBaudRate(9600);
    Port.Open();
    EXPECT_EQ(Transact("ID\r"), "ID\r\n" + TSimDemo::DefaultIdText().toLatin1() + "\r\nCMD>");
    Port.SetBaudRate(19200);
    Port.Write("ID\r");
    EXPECT_TRUE(AllGarbage(ReadQuiet(300)));
    Port.Close();
    // QProcess::terminate sends SIGTERM on Unix; a clean end means a normal exit with code 0.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// The strict line's rule, decided on the chunk as the reader saw it: bytes taken at a speed the
// PC left within the chunk's window must fit on the wire before the change.
TEST(SimStrictLine, BytesAtALeftSpeedCountOnlyWhileTheyFitIntoTheWindow)
{
    using namespace std::chrono;
    // Each case gives the speeds the chunk was seen at, its time window, the module's rate and how
    // many of the 11 bytes count as understood.
    struct Case {
        const char *What;
        QList<int> Speeds;
        milliseconds Window;
        int Rate;
        int Understood; // of 11 bytes ("BOOTLOADER" CR), 1.04 ms each at 9600 bit/s
    };
    const Case cases[] = {
        {"one speed, the module's", {9600}, 1ms, 9600, 11},
        {"one speed, another", {57600}, 1ms, 9600, 0},
        {"left after the bytes had gone", {9600, 57600}, 13ms, 9600, 11},
        {"left at once, seen promptly", {9600, 57600}, 1ms, 9600, 4},
        {"the module at the new speed", {9600, 57600}, 1ms, 57600, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TSimChunk chunk;
        chunk.Data = "BOOTLOADER\r";
        chunk.Speeds = c.Speeds;
        chunk.Window = c.Window;
        // cursor and oldSpeedTime start fresh for each case and are handed to every call, so
        // calling once per byte of the chunk tallies the understood bytes.
        int cursor = 0;
        nanoseconds oldSpeedTime{0};
        int understood = 0;
        for (int i = 0; i < chunk.Data.size(); ++i)
            understood += TSimPty::UnderstoodStrict(c.Rate, chunk, cursor, oldSpeedTime) ? 1 : 0;
        EXPECT_EQ(understood, c.Understood);
    }
}
