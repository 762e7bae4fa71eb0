#pragma once

#include "readahead.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class QSocketNotifier;
class TNetPortName;
class TTelnetComCodec;

// A failure of the serial port (open refused, device vanished, I/O error, hang-up).
class EComPort : public std::runtime_error {
public:
    explicit EComPort(const std::string &what, bool lost = false) : std::runtime_error(what), FLost(lost) {}
    // The device went away or hung up (a USB adapter pulled out): nothing more goes through
    // this port until it is opened again.
    bool Lost() const { return FLost; }

private:
    bool FLost;
};

// Read time-outs with the meaning of the Win32 COMMTIMEOUTS:
// ReadInterval: longest gap in ms between two characters of one read; -1 (or 0) = no gap limit.
// ReadTotalConstant + ReadTotalMultiplier * N: limit in ms of a whole read of N characters;
// both 0 = no total limit. ReadInterval -1 with both totals 0 returns at once with what is there.
struct TComTimeouts {
    int ReadInterval = -1;
    int ReadTotalMultiplier = 0;
    int ReadTotalConstant = 0;
};

// Serial port over POSIX termios: 8N1, no flow control, raw. Works on real ttys and on
// pseudo-terminals, and on a serial line behind a device server: "rfc2217://HOST:PORT" (Telnet
// with the COM-PORT option, rate changes go to the server) or "socket://HOST:PORT" (raw bytes at
// the server's fixed rate). Every wait is bounded by the read time-outs; failures throw EComPort,
// a dropped connection as a lost port.
// A read takes everything waiting on the line in one call into a read-ahead buffer and serves
// this and later reads from it; purge empties it, close and open forget it.
// Read, write and purge may be called from any thread (the caller serialises whole
// transactions); the receive notification is delivered on the thread that created the port.
class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(QObject *parent = nullptr);
    ~TComPort() override;

    // Device path, e.g. /dev/ttyUSB0, or a network port name (takes effect at the next Open).
    void SetPort(const QString &name);
    QString Port() const;
    // A raw TCP port: the rate is the server's and cannot be changed from here.
    bool FixedRate() const;
    bool Network() const;
    // The text for an operation that needs a rate change on a fixed-rate port.
    static QString FixedRateText(const QString &PortName);

    // One of 9600, 19200, 38400, 57600, 115200. An open port waits until its output has left
    // the line (drain plus the bytes' wire time, plus the round trip to a device server), then
    // switches, so bytes already written leave at the old rate. Bytes received before the
    // switch stay readable, ahead of those that come at the new rate. On an open raw TCP port
    // the rate only measures wire time: the server's rate stays as it is.
    void SetBaudRate(int rate);
    int BaudRate() const { return FBaudRate; }

    // Opens the port and locks it for this program alone; asks the driver for low latency.
    // Throws EComPort with a message that says why the port cannot be used.
    void Open();
    void Close();  // waits until the output has left the line (as Drain), never throws
    bool Connected() const { return FFd >= 0; }
    // Whether the driver took the low-latency setting (USB adapters answer within about 1 ms
    // instead of their default 16 ms); false where it refuses, e.g. on a pseudo-terminal.
    bool LowLatency() const { return FLowLatency; }

    void SetTimeouts(const TComTimeouts &timeouts);
    TComTimeouts Timeouts() const;

    void PurgeInput();
    void PurgeOutput();
    void Purge() { PurgeInput(); PurgeOutput(); }

    // Returns the number of bytes written, all of them: a write that cannot finish within
    // 1000 ms plus 100 ms per byte throws EComPort.
    int Write(const QByteArray &data);
    // Returns once everything written has left the port: the driver's queue is empty and the
    // bytes' time on the wire at the current rate has passed. A pseudo-terminal reports no
    // queue, so there the wire time alone paces the caller. Throws EComPort, also when the
    // queue does not empty within twice its wire time.
    void Drain();
    // Reads up to count bytes within the read time-outs; returns the number read (0 = time-out).
    int Read(char *buffer, int count);
    // Reads up to count bytes into a byte array (shorter on time-out).
    QByteArray Read(int count);
    // Received and not read yet: on the line and in the read-ahead.
    int BytesWaiting() const;
    // The reader expects about Count bytes in a row in answer to what it has just written (as
    // long as the last answer to the same command). A read that has to wait lets them arrive,
    // for their wire time but no more than a quarter of its own time-out, and takes them in one
    // go instead of waking for every byte. Spent as bytes come; a purge sets it to 0.
    void ExpectBytes(int Count);

    // Bytes moved since the port object was made, and how often a read slept to wait for the
    // line (diagnostics and benchmarks).
    quint64 BytesWritten() const { return FBytesWritten; }
    quint64 BytesRead() const { return FBytesRead; }
    quint64 ReadWakes() const { return FReadWakes; }

    // Receive notification, called on the port's own thread with the number of bytes waiting.
    // It fires once when data arrives; it fires again only after the waiting bytes have been
    // read or purged, so a handler that leaves them in place costs nothing.
    std::function<void(int count)> OnRxChar;
    // Switches the receive notification off and on (on by default; port's own thread). While a
    // module is polled the transactions read every byte themselves, and the notification would
    // only wake the port's thread for each arriving chunk.
    void SetRxNotify(bool On);
    // Called on the port's own thread when the device hangs up while nobody reads from it (a
    // USB adapter pulled out during terminal work). The handler must not close the port
    // before it returns.
    std::function<void()> OnLost;
    // Told when the port opens or closes and when an open port changes its rate (a trace).
    std::function<void(const QString &what)> OnLineEvent;

private:
    void OpenNetwork();
    void ConnectNetwork(const TNetPortName &Name, const struct addrinfo *Addresses);
    void FinishOpen(int fd);
    void ConfirmLineSettings(int fd);
    void SendRaw(int fd, const QByteArray &bytes);
    int WriteNetwork(int fd, const QByteArray &data);
    int FillReadAhead(int fd);
    void WaitForLine(int fd, int waitMs, bool &hungUp);
    void PauseUntil(std::chrono::steady_clock::time_point until);
    std::chrono::steady_clock::duration ByteTime() const;
    int ReceiveNetwork(int fd);
    void DiscardNetworkInput(int fd);
    void ApplyLineSettings(bool drainFirst);
    void RequestLowLatency();
    void ThrowError(const char *what) const;
    bool WaitTxIdle(int fd);
    void NoteWritten(int count);
    void ArmNotifier();
    void AnnounceReadAhead();
    void HandleActivated();
    bool HungUp() const;

    QString FPort;
    int FBaudRate = 9600;
    std::atomic<int> FFd{-1};
    mutable std::mutex FTimeoutsLock;
    TComTimeouts FTimeouts;
    QSocketNotifier *FNotifier = nullptr;
    std::atomic<bool> FNotifierOff{false};
    std::atomic<bool> FRxNotify{true};
    bool FPseudoTerminal = false;
    bool FLowLatency = false;
    std::atomic<quint64> FBytesWritten{0};
    std::atomic<quint64> FBytesRead{0};
    std::atomic<quint64> FReadWakes{0};
    std::atomic<int> FExpectBytes{0};
    std::atomic<bool> FExpectAnswer{false}; // the expected bytes answer what was written last
    TReadAhead FReadAhead;
    // When the bytes written so far will have left the line, and when the latest of them began
    // to leave it after a quiet line.
    std::atomic<std::chrono::steady_clock::time_point> FTxIdleAt{};
    std::atomic<std::chrono::steady_clock::time_point> FTxStartAt{};
    // Network ports: the Telnet framing (RFC 2217 only) and the time the connection took to
    // set up, a measure of the round trip to the server.
    bool FNetwork = false;
    bool FRawTcp = false;
    std::unique_ptr<TTelnetComCodec> FTelnet;
    std::chrono::microseconds FRoundTrip{0};
};
