#include "comport.h"
#include "ptypeer.h"
#include "waitfor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>
#include <termios.h>

namespace {

class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.SetPort(peer.SlavePath());
        port.Open();
    }

    PtyPeer peer;
    TComPort port;
};

} // namespace

TEST(ComPort, OpeningAMissingDeviceThrows)
{
    TComPort port;
    port.SetPort(QStringLiteral("/dev/no-such-tty"));
    EXPECT_THROW(port.Open(), EComPort);
    EXPECT_FALSE(port.Connected());
    EXPECT_THROW(port.Write("x"), EComPort);
}

TEST(ComPort, RefusesRatesOutsideTheFive)
{
    TComPort port;
    EXPECT_THROW(port.SetBaudRate(4800), EComPort);
    EXPECT_EQ(port.BaudRate(), 9600);
}

TEST_F(ComPortTest, WriteReachesThePeer)
{
    EXPECT_EQ(port.Write("ID\r"), 3);
    EXPECT_EQ(peer.ReadUntil("\r"), QByteArray("ID\r"));
}

TEST_F(ComPortTest, ReadTimeoutsActLikeWin32)
{
    struct Case {
        const char *what;
        TComTimeouts timeouts;
        int count;
        int minMs;
        int maxMs;
    };
    const Case cases[] = {
        {"interval -1 and no total returns at once", {-1, 0, 0}, 1, 0, 1000},
        {"total constant bounds a silent read", {-1, 0, 300}, 1, 280, 1500},
        {"multiplier adds per character", {-1, 100, 100}, 3, 380, 1800},
    };
    for (const Case &c : cases) {
        port.SetTimeouts(c.timeouts);
        char buffer[8];
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(port.Read(buffer, c.count), 0) << c.what;
        EXPECT_GE(timer.elapsed(), c.minMs) << c.what;
        EXPECT_LT(timer.elapsed(), c.maxMs) << c.what;
    }
}

TEST_F(ComPortTest, ReadReturnsAsSoonAsTheCharacterIsThere)
{
    port.SetTimeouts({-1, 0, 10000});
    peer.Run([](PtyPeer &p) { p.Trickle("A", 50); });
    QElapsedTimer timer;
    timer.start();
    char ch = 0;
    EXPECT_EQ(port.Read(&ch, 1), 1);
    EXPECT_EQ(ch, 'A');
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(ComPortTest, IntervalEndsAReadAfterAGap)
{
    port.SetTimeouts({200, 0, 20000});
    peer.Write("abc");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.Read(10), QByteArray("abc"));
    EXPECT_LT(timer.elapsed(), 10000); // the gap ended it, not the 20 s total
}

TEST_F(ComPortTest, PurgeDiscardsWhatArrived)
{
    peer.Write("12345");
    ASSERT_TRUE(WaitFor([&] { return port.BytesWaiting() == 5; }));
    port.PurgeInput();
    EXPECT_EQ(port.BytesWaiting(), 0);
}

// A read takes everything waiting in one go; what it was not asked for waits in the read-ahead,
// which a purge must empty as it empties the line.
TEST_F(ComPortTest, PurgeEmptiesTheReadAheadToo)
{
    peer.Write("abcdef");
    ASSERT_TRUE(WaitFor([&] { return port.BytesWaiting() == 6; }));
    port.SetTimeouts({-1, 0, 100});
    EXPECT_EQ(port.Read(1), "a");
    EXPECT_EQ(port.BytesWaiting(), 5);
    port.PurgeInput();
    EXPECT_EQ(port.BytesWaiting(), 0);
    EXPECT_EQ(port.Read(1), "") << "nothing from before the purge";
    peer.Write("xy");
    port.SetTimeouts({-1, 0, 2000});
    EXPECT_EQ(port.Read(2), "xy");
}

// Bytes that came before a rate switch stay readable, ahead of those that come after it; a
// reopen (as the engine switches a local port) starts afresh.
TEST_F(ComPortTest, RateSwitchKeepsWhatArrivedBeforeItAndAReopenForgetsIt)
{
    struct Case {
        const char *what;
        bool reopen;
        QByteArray left;
    };
    const Case cases[] = {
        {"rate switch on the open port", false, "bcdef"},
        {"close, rate, open", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        port.SetBaudRate(9600);
        port.PurgeInput();
        peer.Write("abcdef");
        ASSERT_TRUE(WaitFor([&] { return port.BytesWaiting() == 6; }));
        port.SetTimeouts({-1, 0, 2000});
        ASSERT_EQ(port.Read(1), "a");
        if (c.reopen)
            port.Close();
        port.SetBaudRate(57600);
        if (c.reopen)
            port.Open();
        EXPECT_EQ(peer.LineSpeed(), unsigned(B57600));
        peer.Write("gh");
        EXPECT_EQ(port.Read(int(c.left.size()) + 2), c.left + "gh");
    }
}

// Expected bytes that do not come hold a read for a quarter of its time-out at most: a module
// that falls silent within an answer is noticed about one time-out after its last byte.
TEST_F(ComPortTest, ExpectedBytesThatDoNotComeHoldAReadAQuarterOfItsTimeoutAtMost)
{
    port.SetBaudRate(9600);
    port.SetTimeouts({-1, 0, 400});
    port.ExpectBytes(256); // 265 ms of wire time at 9600 bit/s
    peer.Run([](PtyPeer &p) { p.Trickle("a", 20); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.Read(1), "a");
    EXPECT_LT(timer.elapsed(), 250); // 20 ms + 100 ms, and room for a stall
    peer.Join();
}

// The notification fires only for bytes on the line: those a read took along must still reach a
// handler that takes one byte at a time.
TEST_F(ComPortTest, BytesTakenAlongByAReadAreStillAnnounced)
{
    QByteArray got;
    port.SetTimeouts({-1, 0, 0});
    port.OnRxChar = [&](int) { got += port.Read(1); };
    peer.Write("abc");
    EXPECT_TRUE(WaitFor([&] { return got == "abc"; })) << got.constData();
}

TEST_F(ComPortTest, RateChangeKeepsWrittenBytesAndSetsTheLine)
{
    const QByteArray block(600, 'x');
    port.Write(block + "\r");
    port.SetBaudRate(57600);
    EXPECT_EQ(peer.ReadUntil("\r").size(), block.size() + 1);
    EXPECT_EQ(peer.LineSpeed(), unsigned(B57600));
}

// A peer that stops reading fills the line's buffer: the write that cannot finish in its time
// fails as a whole, it never reports part of the bytes as if that were fine.
TEST_F(ComPortTest, WriteThatCannotFinishThrows)
{
    const QByteArray chunk(16, 'x');
    bool thrown = false;
    int shortWrites = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100000 && !thrown && shortWrites == 0; ++i) {
        try {
            shortWrites += port.Write(chunk) < chunk.size() ? 1 : 0;
        } catch (const EComPort &error) {
            thrown = true;
            EXPECT_FALSE(error.Lost());
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(shortWrites, 0);
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_TRUE(port.Connected());
}

TEST_F(ComPortTest, HangupSurfacesAsException)
{
    peer.Hangup();
    port.SetTimeouts({-1, 0, 2000});
    char ch = 0;
    EXPECT_THROW(port.Read(&ch, 1), EComPort);
}

TEST_F(ComPortTest, ReceiveNotificationFiresOnceOnTheMainThreadUntilConsumed)
{
    int calls = 0;
    int lastCount = 0;
    bool onMainThread = false;
    port.OnRxChar = [&](int count) {
        ++calls;
        lastCount = count;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    peer.Write("abc");
    ASSERT_TRUE(WaitFor([&] { return calls > 0; }));
    WaitFor([] { return false; }, 200); // unread bytes must not notify again
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_GE(lastCount, 1);

    port.SetTimeouts({-1, 0, 500});
    port.Read(3);
    peer.Write("d");
    EXPECT_TRUE(WaitFor([&] { return calls == 2; }));
}

TEST_F(ComPortTest, ImmediateReadInTheHandlerKeepsNotifying)
{
    int calls = 0;
    QByteArray got;
    port.SetTimeouts({-1, 0, 0}); // return at once with what is waiting
    port.OnRxChar = [&](int count) {
        ++calls;
        got += port.Read(count);
    };
    peer.Write("ab");
    ASSERT_TRUE(WaitFor([&] { return got == "ab"; }));
    peer.Write("cd");
    EXPECT_TRUE(WaitFor([&] { return got == "abcd"; }));
    EXPECT_GE(calls, 2);
}

TEST_F(ComPortTest, NotificationSwitchedOffStaysSilentAndComesBackForWaitingBytes)
{
    int calls = 0;
    port.OnRxChar = [&](int) { ++calls; };
    port.SetRxNotify(false);
    peer.Write("abc");
    port.SetTimeouts({-1, 0, 500});
    EXPECT_EQ(port.Read(3), "abc") << "a read while switched off";
    peer.Write("d");
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(calls, 0);
    port.SetRxNotify(true);
    EXPECT_TRUE(WaitFor([&] { return calls == 1; })) << "the byte that waited is announced";
}

// A pseudo-terminal drains at once; the bytes' wire time at the old rate still has to pass
// before the rate changes or the port closes (a lower bound, so a loaded machine cannot fail it).
TEST_F(ComPortTest, RateChangeAndCloseWaitForTheWireTimeOfWhatWasWritten)
{
    const QByteArray bytes(96, 'x'); // 100 ms at 9600 bit/s
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "rate change");
        port.SetBaudRate(9600);
        if (!port.Connected())
            port.Open();
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(port.Write(bytes), bytes.size());
        if (close)
            port.Close();
        else
            port.SetBaudRate(57600);
        EXPECT_GE(timer.elapsed(), 96 * 10 * 1000 / 9600);
        peer.ReadQuiet(50);
    }
}
