// The network side of TComPort: a serial line behind a device server, reached over TCP.
#include "comport.h"

#include "netportname.h"
#include "telnetcomcodec.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ConnectTimeoutMs = 5000;
// How long the server may take to confirm the line settings after the connection is up.
constexpr int ConfirmTimeoutMs = 3000;
// A server still closing the last connection to the line turns the next one away at once;
// it is asked again for this long.
constexpr int BusyRetryMs = 2000;

int MsLeftUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

bool LostConnection(int error)
{
    return error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == ETIMEDOUT ||
           error == EHOSTUNREACH || error == ENETUNREACH || error == ECONNABORTED;
}

// Connects within the time-out; returns the socket or -1 with the reason in Error.
int ConnectTo(const addrinfo *Address, int TimeoutMs, int &Error)
{
    const int fd = ::socket(Address->ai_family, Address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, Address->ai_protocol);
    if (fd < 0) {
        Error = errno;
        return -1;
    }
    if (::connect(fd, Address->ai_addr, Address->ai_addrlen) != 0 && errno != EINPROGRESS) {
        Error = errno;
        ::close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, TimeoutMs);
    int soError = 0;
    socklen_t length = sizeof soError;
    if (ready <= 0)
        soError = ready == 0 ? ETIMEDOUT : errno;
    else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0)
        soError = errno;
    if (soError != 0) {
        Error = soError;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool TComPort::FixedRate() const
{
    return TNetPortName::Parse(FPort).Kind() == TNetPortName::pkRawTcp;
}

bool TComPort::Network() const
{
    return TNetPortName::IsNetwork(FPort);
}

QString TComPort::FixedRateText(const QString &PortName)
{
    const TNetPortName name = TNetPortName::Parse(PortName);
    const QString host = name.HostAndPort().left(name.HostAndPort().lastIndexOf(QLatin1Char(':')));
    return QStringLiteral("%1 carries bytes at a rate fixed on the device server: the rate cannot "
                          "be changed over it. Use the server's RFC 2217 port instead "
                          "(rfc2217://%2:PORT), which carries rate changes.")
        .arg(PortName, host);
}

void TComPort::OpenNetwork()
{
    const TNetPortName name = TNetPortName::Parse(FPort);
    if (!name.Valid())
        throw EComPort(name.Error().toStdString());
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    const QByteArray host = name.Host().toUtf8();
    const QByteArray service = QByteArray::number(name.Port());
    const int lookup = ::getaddrinfo(host.constData(), service.constData(), &hints, &addresses);
    if (lookup != 0)
        throw EComPort("cannot find the host " + host.toStdString() + ": " + ::gai_strerror(lookup));
    const auto retryUntil = Clock::now() + std::chrono::milliseconds(BusyRetryMs);
    for (;;) {
        try {
            ConnectNetwork(name, addresses);
            break;
        } catch (const EComPort &e) {
            if (!e.Lost()) {
                ::freeaddrinfo(addresses);
                throw;
            }
            if (Clock::now() > retryUntil) {
                ::freeaddrinfo(addresses);
                throw EComPort(name.HostAndPort().toStdString() +
                               " closes every connection at once: is another program using the line "
                               "through the server?");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::freeaddrinfo(addresses);
    FinishOpen(FFd);
}

void TComPort::ConnectNetwork(const TNetPortName &name, const addrinfo *addresses)
{
    const std::string where = name.HostAndPort().toStdString();
    int fd = -1;
    int error = 0;
    const auto started = Clock::now();
    for (const addrinfo *a = addresses; a && fd < 0; a = a->ai_next)
        fd = ConnectTo(a, ConnectTimeoutMs, error);
    if (fd < 0) {
        if (error == ECONNREFUSED)
            throw EComPort(where + " refused the connection: is the device server running, and is " +
                           std::to_string(name.Port()) + " its port for this line?");
        if (error == ETIMEDOUT)
            throw EComPort("no answer from " + where + " within " + std::to_string(ConnectTimeoutMs / 1000) +
                           " s: is the host reachable?");
        throw EComPort("cannot connect to " + where + ": " + std::strerror(error));
    }
    FRoundTrip = std::max(std::chrono::microseconds(200),
                          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started));
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    FNetwork = true;
    FRawTcp = name.Kind() == TNetPortName::pkRawTcp;
    FPseudoTerminal = false;
    FLowLatency = false;
    FReadAhead.Clear();
    FTelnet.reset(FRawTcp ? nullptr : new TTelnetComCodec);
    FTxIdleAt = Clock::now();
    FFd = fd;
    try {
        if (FTelnet)
            ConfirmLineSettings(fd);
    } catch (...) {
        FFd = -1;
        ::close(fd);
        throw;
    }
}

// Negotiates the COM-PORT option, sets the line and waits for the server to confirm the rate,
// so a server without RFC 2217 (or a wrong port) is named at once instead of by time-outs.
void TComPort::ConfirmLineSettings(int fd)
{
    SendRaw(fd, TTelnetComCodec::Greeting() + TTelnetComCodec::LineSettings(uint32_t(FBaudRate)));
    const auto deadline = Clock::now() + std::chrono::milliseconds(ConfirmTimeoutMs);
    while (!FTelnet->BaudRateAcknowledged() && !FTelnet->ComPortRefused()) {
        pollfd p{fd, POLLIN, 0};
        const int wait = MsLeftUntil(deadline);
        if (wait == 0 || ::poll(&p, 1, wait) == 0)
            throw EComPort(TNetPortName::Parse(FPort).HostAndPort().toStdString() +
                           " did not confirm the line settings: is it a serial device server with "
                           "RFC 2217? For a plain TCP port write socket://HOST:PORT");
        ReceiveNetwork(fd);
    }
    FReadAhead.Clear(); // what the line said before the settings held is noise
    if (FTelnet->ComPortRefused())
        throw EComPort(TNetPortName::Parse(FPort).HostAndPort().toStdString() +
                       " does not offer RFC 2217 (the Telnet COM-PORT option); for a plain TCP port "
                       "write socket://HOST:PORT");
}

void TComPort::SendRaw(int fd, const QByteArray &bytes)
{
    int sent = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw EComPort("connection to " + FPort.toStdString() + " lost: " + std::strerror(errno), true);
        pollfd p{fd, POLLOUT, 0};
        const int wait = MsLeftUntil(deadline);
        if (wait == 0 || ::poll(&p, 1, wait) == 0)
            throw EComPort("cannot send to " + FPort.toStdString() + ": the connection is stalled", true);
    }
}

// The payload leaves escaped; the count returned is that of the caller's bytes.
int TComPort::WriteNetwork(int fd, const QByteArray &data)
{
    SendRaw(fd, FTelnet ? TTelnetComCodec::Escape(data) : data);
    FBytesWritten += quint64(data.size());
    NoteWritten(int(data.size()));
    return int(data.size());
}

// Moves the data bytes available now into the read-ahead; returns how many (0 when none). A
// closed connection is a lost port.
int TComPort::ReceiveNetwork(int fd)
{
    char raw[1024];
    const ssize_t n = ::recv(fd, raw, sizeof raw, 0);
    // A server that waits for our acknowledgement before it sends its next small piece (Nagle's
    // rule) would otherwise wait for the delayed one: some 40 ms, twice a per-character time-out.
    // Linux forgets the setting after a while, so it is renewed with every read.
    const int quick = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
    if (n == 0)
        throw EComPort("connection to " + FPort.toStdString() + " closed by the server", true);
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR)
            return 0;
        if (LostConnection(errno))
            throw EComPort("connection to " + FPort.toStdString() + " lost: " + std::strerror(errno), true);
        return -1;
    }
    if (!FTelnet) {
        FReadAhead.Append(raw, int(n));
        return int(n);
    }
    char data[sizeof raw];
    const int decoded = FTelnet->Decode(raw, int(n), data);
    const QByteArray replies = FTelnet->TakeReplies();
    if (!replies.isEmpty())
        SendRaw(fd, replies);
    FReadAhead.Append(data, decoded);
    return decoded;
}

// Drops what has arrived. The server is not asked to purge (PURGE-DATA): ser2net carries it out
// some time later and then drops the echo and answer of the command sent right after it.
void TComPort::DiscardNetworkInput(int fd)
{
    for (int round = 0; round < 64; ++round) {
        FReadAhead.Clear();
        int waiting = 0;
        if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0)
            break;
        ReceiveNetwork(fd);
    }
    FReadAhead.Clear();
}
