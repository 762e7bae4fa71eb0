#include "comport.h"

#include "netportname.h"
#include "portaccess.h"
#include "telnetcomcodec.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/serial.h>
#include <sys/prctl.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Room for a stalled scheduler and a USB adapter's latency when waiting for the output.
constexpr int DrainSlackMs = 500;
// Win32's default write time-outs: 100 ms per byte plus 1000 ms per write.
constexpr int WriteTotalMultiplierMs = 100;
constexpr int WriteTotalConstantMs = 1000;
// A read takes at most this much of what is waiting in one call.
constexpr int ReadChunkBytes = 4096;
// The most bytes a read lets arrive before it takes them: well inside the driver's buffer, and
// a long answer (the module description) still moves on in steady steps.
constexpr int MaxExpectedBytes = 256;

speed_t SpeedOf(int rate)
{
    switch (rate) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
    }
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Unix98 pseudo-terminal slaves have the major numbers 136 to 143.
bool IsPseudoTerminal(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

} // namespace

TComPort::TComPort(QObject *parent) : QObject(parent) {}

TComPort::~TComPort()
{
    Close();
}

void TComPort::SetPort(const QString &name)
{
    FPort = name;
}

QString TComPort::Port() const
{
    return FPort;
}

void TComPort::SetBaudRate(int rate)
{
    if (SpeedOf(rate) == 0)
        throw EComPort("unsupported baud rate " + std::to_string(rate));
    FBaudRate = rate;
    // Raw TCP: the rate is the server's; it is kept only as the measure of wire time.
    if (FRawTcp && Connected())
        return;
    if (Connected()) {
        // An output that does not drain is switched at once: the kernel's drain has no bound.
        ApplyLineSettings(WaitTxIdle(FFd));
        if (OnLineEvent)
            OnLineEvent(QStringLiteral("rate %1").arg(rate));
    }
}

// The driver's output queue is watched until it is empty, never longer than twice the wire
// time of what it held (tcdrain would wait for ever on an adapter that stopped sending). The
// queue alone is not enough: a pseudo-terminal and some USB adapters report it empty while
// bytes still wait to go out, so the bytes' wire time at the current rate is waited for too.
// False when the queue did not empty in time.
bool TComPort::WaitTxIdle(int fd)
{
    if (FNetwork) {
        // The server sends on what it received after about half a round trip.
        std::this_thread::sleep_until(FTxIdleAt.load() + FRoundTrip);
        return true;
    }
    int queued = 0;
    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / FBaudRate);
    if (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        const auto deadline = Clock::now() + 2 * byteTime * queued + std::chrono::milliseconds(DrainSlackMs);
        while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::min<Clock::duration>(byteTime * queued, std::chrono::milliseconds(2)));
        }
    }
    std::this_thread::sleep_until(FTxIdleAt.load());
    return true;
}

void TComPort::ThrowError(const char *what) const
{
    const bool lost = errno == EIO || errno == ENODEV || errno == ENXIO;
    throw EComPort(std::string(what) + " " + FPort.toStdString() + ": " + std::strerror(errno), lost);
}

void TComPort::Open()
{
    if (Connected())
        return;
    if (TNetPortName::IsNetwork(FPort)) {
        OpenNetwork();
        return;
    }
    FNetwork = FRawTcp = false;
    const QByteArray path = FPort.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EComPort(TPortAccess::OpenFailureText(FPort, errno).toStdString());
    // Another program that locked the port (as this one does) is using it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw EComPort(TPortAccess::BusyText(FPort).toStdString());
        throw EComPort("cannot lock the port " + FPort.toStdString() + ": " + std::strerror(error));
    }
    // No other program may open it meanwhile, where the kernel allows (root is not held back).
    ::ioctl(fd, TIOCEXCL);
    FFd = fd;
    try {
        ApplyLineSettings(false);
    } catch (...) {
        ::close(fd);
        FFd = -1;
        throw;
    }
    // Only the receive side: a pseudo-terminal's output flush would discard bytes written
    // just before a reopen that the far end has not read yet.
    tcflush(fd, TCIFLUSH);
    FReadAhead.Clear();
    FExpectBytes = 0;
    FExpectAnswer = false;
    FPseudoTerminal = IsPseudoTerminal(fd);
    RequestLowLatency();
    FinishOpen(fd);
}

void TComPort::FinishOpen(int fd)
{
    if (OnLineEvent)
        OnLineEvent(QStringLiteral("open %1 at %2").arg(FPort).arg(FBaudRate));
    // The notification needs the event loop of the port's own thread.
    if (QThread::currentThread() == thread()) {
        FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, &TComPort::HandleActivated);
        FNotifier->setEnabled(FRxNotify);
        FNotifierOff = !FRxNotify;
    }
}

// USB-serial drivers hold received bytes up to their latency timer (16 ms by default on FTDI
// adapters) unless asked for low latency, which an ordinary user may do. Drivers that do not
// know the request, and pseudo-terminals, refuse it: the port then works as it is.
void TComPort::RequestLowLatency()
{
    FLowLatency = false;
#ifdef __linux__
    serial_struct serial{};
    if (::ioctl(FFd, TIOCGSERIAL, &serial) != 0)
        return;
    if (!(serial.flags & ASYNC_LOW_LATENCY)) {
        serial.flags |= ASYNC_LOW_LATENCY;
        if (::ioctl(FFd, TIOCSSERIAL, &serial) != 0)
            return;
    }
    FLowLatency = true;
#endif
}

void TComPort::ApplyLineSettings(bool drainFirst)
{
    if (FNetwork) {
        if (FTelnet)
            SendRaw(FFd, TTelnetComCodec::SetBaudRate(uint32_t(FBaudRate)));
        return;
    }
    termios tio{};
    if (tcgetattr(FFd, &tio) != 0)
        ThrowError("cannot read the settings of");
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, SpeedOf(FBaudRate));
    cfsetospeed(&tio, SpeedOf(FBaudRate));
    // TCSADRAIN: bytes already written still leave at the old rate.
    if (tcsetattr(FFd, drainFirst ? TCSADRAIN : TCSANOW, &tio) != 0)
        ThrowError("cannot configure");
}

void TComPort::Close()
{
    const int fd = FFd.exchange(-1);
    if (fd < 0)
        return;
    // Later: a receive handler that finds the port lost closes it from within the notification.
    if (FNotifier) {
        FNotifier->setEnabled(false);
        FNotifier->deleteLater();
    }
    FNotifier = nullptr;
    WaitTxIdle(fd);
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    FReadAhead.Clear();
    FExpectBytes = 0;
    FExpectAnswer = false;
    if (OnLineEvent)
        OnLineEvent(QStringLiteral("close %1").arg(FPort));
}

void TComPort::SetTimeouts(const TComTimeouts &timeouts)
{
    std::lock_guard lock(FTimeoutsLock);
    FTimeouts = timeouts;
}

TComTimeouts TComPort::Timeouts() const
{
    std::lock_guard lock(FTimeoutsLock);
    return FTimeouts;
}

void TComPort::PurgeInput()
{
    FExpectBytes = 0;
    FExpectAnswer = false;
    if (!Connected())
        return;
    if (FNetwork)
        DiscardNetworkInput(FFd);
    else
        tcflush(FFd, TCIFLUSH);
    FReadAhead.Clear();
    ArmNotifier();
}

// A pseudo-terminal has no transmit queue to purge; flushing it would drop bytes in flight.
void TComPort::PurgeOutput()
{
    if (Connected() && !FPseudoTerminal && !FNetwork) {
        tcflush(FFd, TCOFLUSH);
        FTxIdleAt = Clock::now();
    }
}

void TComPort::NoteWritten(int count)
{
    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / FBaudRate);
    const auto now = Clock::now();
    if (FTxIdleAt.load() <= now)
        FTxStartAt = now;
    FTxIdleAt = std::max(now, FTxIdleAt.load()) + byteTime * count;
}

void TComPort::Drain()
{
    const int fd = FFd;
    if (fd < 0)
        throw EComPort("port " + FPort.toStdString() + " is not open");
    if (!WaitTxIdle(fd))
        throw EComPort("the output of " + FPort.toStdString() + " does not drain");
}

int TComPort::Write(const QByteArray &data)
{
    const int fd = FFd;
    if (fd < 0)
        throw EComPort("port " + FPort.toStdString() + " is not open");
    if (FNetwork)
        return WriteNetwork(fd, data);
    int written = 0;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(WriteTotalConstantMs + WriteTotalMultiplierMs * data.size());
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n > 0) {
            written += int(n);
            FBytesWritten += quint64(n);
            NoteWritten(int(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            ThrowError("cannot write to");
        pollfd p{fd, POLLOUT, 0};
        const int wait = RemainingMs(deadline);
        if (wait == 0 || ::poll(&p, 1, wait) == 0)
            throw EComPort("writing to " + FPort.toStdString() + " timed out after " + std::to_string(written) +
                           " of " + std::to_string(data.size()) + " bytes");
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            throw EComPort("port " + FPort.toStdString() + " hung up", true);
    }
    return written;
}

int TComPort::Read(char *buffer, int count)
{
    const int fd = FFd;
    if (fd < 0)
        throw EComPort("port " + FPort.toStdString() + " is not open");
    if (count <= 0)
        return 0;
    const TComTimeouts t = Timeouts();
    const bool hasTotal = t.ReadTotalConstant > 0 || t.ReadTotalMultiplier > 0;
    const bool hasInterval = t.ReadInterval > 0;
    // Interval -1 without a total: return at once with whatever is waiting.
    const bool immediate = t.ReadInterval < 0 && !hasTotal;
    const auto totalDeadline = Clock::now() + std::chrono::milliseconds(
        qint64(t.ReadTotalConstant) + qint64(t.ReadTotalMultiplier) * count);
    int got = FReadAhead.Take(buffer, count);
    bool hungUp = false;
    Clock::time_point intervalDeadline = Clock::time_point::max();
    if (got > 0 && hasInterval)
        intervalDeadline = Clock::now() + std::chrono::milliseconds(t.ReadInterval);
    while (got < count) {
        const int n = FillReadAhead(fd);
        if (n > 0) {
            got += FReadAhead.Take(buffer + got, count - got);
            if (hasInterval)
                intervalDeadline = Clock::now() + std::chrono::milliseconds(t.ReadInterval);
            continue;
        }
        // A raw tty without VMIN reads 0 when nothing waits; after a hang-up poll says so and
        // the read still gives 0 (a pseudo-terminal) or EIO (a vanished USB adapter).
        if ((n < 0 && errno == EIO) || hungUp)
            throw EComPort("port " + FPort.toStdString() + " hung up", true);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            ThrowError("cannot read from");
        if (immediate)
            break;
        int wait = -1;
        if (hasTotal)
            wait = RemainingMs(totalDeadline);
        if (got > 0 && hasInterval) {
            const int gap = RemainingMs(intervalDeadline);
            wait = wait < 0 ? gap : std::min(wait, gap);
        }
        if (wait == 0)
            break;
        WaitForLine(fd, wait, hungUp);
    }
    if (got > 0) {
        FBytesRead += quint64(got);
        ArmNotifier();
    }
    return got;
}

// Waits up to waitMs (-1: without a limit) for the line to bring a byte. With bytes expected it
// pauses instead, for a quarter of that time at most: the first time until the answer to what
// was just written can have come whole (its wire time after the writing began), later, once a
// byte is there, for the wire time of the rest. The last byte taken after such a pause may have
// come at any moment within it, so a line that falls silent within an answer is noticed at most
// a quarter of a time-out late.
void TComPort::WaitForLine(int fd, int waitMs, bool &hungUp)
{
    const auto start = Clock::now();
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(waitMs));
    const auto most = waitMs < 0 ? Clock::duration::max() : wait / 4;
    const int expected = std::min(int(FExpectBytes), MaxExpectedBytes);
    if (FExpectAnswer.exchange(false) && expected > 0) {
        PauseUntil(std::min(FTxStartAt.load() + ByteTime() * expected, start + most));
        return;
    }
    pollfd p{fd, POLLIN, 0};
    ++FReadWakes;
    const int ready = ::poll(&p, 1, waitMs);
    if (ready < 0 && errno != EINTR)
        ThrowError("cannot wait on");
    hungUp = ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
    if (ready <= 0 || hungUp || expected <= 1)
        return;
    const auto now = Clock::now();
    const auto limit = waitMs < 0 ? Clock::time_point::max() : std::min(start + wait, now + most);
    PauseUntil(std::min(limit, now + ByteTime() * (expected - 1)));
}

// The thread's timer slack (50 us by default) is lowered meanwhile: it would end the pause most
// of a byte time after the last byte came at 115200 bit/s, in every transaction.
void TComPort::PauseUntil(Clock::time_point until)
{
    if (until <= Clock::now())
        return;
    ++FReadWakes;
#ifdef __linux__
    const int slack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
    std::this_thread::sleep_until(until);
#ifdef __linux__
    if (slack > 0)
        ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack), 0, 0, 0);
#endif
}

Clock::duration TComPort::ByteTime() const
{
    return std::chrono::nanoseconds(10'000'000'000LL / FBaudRate);
}

QByteArray TComPort::Read(int count)
{
    QByteArray data(count, Qt::Uninitialized);
    data.resize(Read(data.data(), count));
    return data;
}

// Moves everything waiting on the line into the read-ahead in one call; returns how many bytes
// came, 0 when none, -1 on an error (errno). A raw tty without VMIN reads 0 when nothing waits; a
// vanished device gives EIO.
int TComPort::FillReadAhead(int fd)
{
    int n = 0;
    if (FNetwork) {
        n = ReceiveNetwork(fd);
    } else {
        char chunk[ReadChunkBytes];
        n = int(::read(fd, chunk, sizeof chunk));
        FReadAhead.Append(chunk, n);
    }
    if (n > 0)
        FExpectBytes = std::max(0, FExpectBytes - n);
    return n;
}

void TComPort::ExpectBytes(int Count)
{
    FExpectBytes = std::max(0, Count);
    FExpectAnswer = Count > 0;
}

int TComPort::BytesWaiting() const
{
    const int fd = FFd;
    if (fd < 0)
        return 0;
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0)
        waiting = 0;
    return waiting + FReadAhead.Size();
}

// The notifier is level-triggered; it is switched off while notified bytes wait unread and
// switched on again once they are consumed, so unread bytes cost no CPU.
void TComPort::SetRxNotify(bool On)
{
    FRxNotify = On;
    if (!FNotifier)
        return;
    FNotifier->setEnabled(On);
    FNotifierOff = !On;
    AnnounceReadAhead();
}

void TComPort::ArmNotifier()
{
    if (!FNotifierOff || !FRxNotify)
        return;
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { ArmNotifier(); }, Qt::QueuedConnection);
        return;
    }
    if (FNotifier && FRxNotify) {
        FNotifierOff = false;
        FNotifier->setEnabled(true);
        AnnounceReadAhead();
    }
}

// Bytes a read took from the line beyond what it was asked for wake no notifier: they are
// announced from the event loop, as they would have been from the line.
void TComPort::AnnounceReadAhead()
{
    if (FReadAhead.Size() == 0)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FNotifier && FRxNotify && !FNotifierOff && FReadAhead.Size() > 0)
                HandleActivated();
        },
        Qt::QueuedConnection);
}

// Readable with nothing to read: the device hung up or went away, or the device server closed
// the connection.
bool TComPort::HungUp() const
{
    const int fd = FFd;
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP));
}

void TComPort::HandleActivated()
{
    FNotifier->setEnabled(false);
    FNotifierOff = true;
    const int count = BytesWaiting();
    if (count == 0 && HungUp()) {
        if (OnLost)
            OnLost();
        return;
    }
    if (count > 0 && OnRxChar)
        OnRxChar(count);
    // Nothing waiting means a hang-up: stay quiet until the next purge or read.
    if (count > 0 && FNotifier && FRxNotify && BytesWaiting() == 0) {
        FNotifierOff = false;
        FNotifier->setEnabled(true);
    }
}
