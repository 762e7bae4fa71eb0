#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

// What one read from the line brought: the bytes and the speeds the PC side had set, in
// order, during the time they may have been written (a short window before the read; the
// last entry is the speed right after it). A pseudo-terminal carries no per-byte speed,
// and the kernel hands written bytes to the master asynchronously, so a byte may have been
// written at any of these speeds.
struct TSimChunk {
    QByteArray Data;
    QList<int> Speeds;
    std::chrono::steady_clock::time_point Arrival;
    // On a strict line: how long before Arrival the line was last seen without these bytes.
    // Speeds then start with the speed seen at that moment.
    std::chrono::nanoseconds Window{0};
};

// The module's end of the wire: the master side of a pseudo-terminal, read promptly on a
// thread of its own, plus the module's current rate. Output sent while the PC's speed
// differs from the module's rate turns into framing garbage; output is paced at wire time.
class TSimPty {
public:
    TSimPty() = default;
    ~TSimPty();
    TSimPty(const TSimPty &) = delete;
    TSimPty &operator=(const TSimPty &) = delete;

    // Opens the pseudo-terminal and starts the reader; returns the slave path.
    // Throws std::runtime_error.
    QString Open(int rate);
    // Stops the reader and closes both sides (the PC sees a hang-up).
    void Close();
    bool IsOpen() const { return FMaster >= 0; }
    QString SlavePath() const { return FSlavePath; }

    // Speed the PC side has set on the slave (0 when closed or unknown).
    int SlaveSpeed() const;

    // Next chunk read from the line; false after the time-out or when interrupted.
    bool Take(TSimChunk &chunk, std::chrono::milliseconds timeout);
    void Interrupt();

    void SetRate(int rate) { FRate = rate; }
    int Rate() const { return FRate; }
    void SetPacing(bool on) { FPacing = on; }
    // A strict line takes each byte at the speed in force when it arrives (see UnderstoodStrict).
    void SetStrict(bool on) { FStrict = on; }
    bool Strict() const { return FStrict; }
    // When the module had its next output ready: the arrival of the input it answers, or the
    // end of a pause of its own; none = the moment it is sent. Paced output starts no earlier.
    void SetReadyTime(std::optional<std::chrono::steady_clock::time_point> when) { FReadyTime = when; }
    void SetGarble(double fraction, unsigned seed);
    void SetGarbleFraction(double fraction) { FGarble = fraction; }
    // The line closes after this many more output bytes (callable from any thread).
    void HangUpAfter(int bytes) { FHangUpAfter = bytes; }

    // Module output: paced, garbage when the PC listens at another speed, garbled by the
    // fault injection.
    void Send(const QByteArray &bytes);
    // The half-duplex line's copy of a byte the PC sent: its own signal, always readable.
    void SendCopy(char c);

    // Decides byte by byte whether the module understood: a byte is understood when one of
    // the chunk's speeds at or after the cursor (an index into Speeds, starting at 0) is the
    // module's rate; the cursor then moves to it, since speeds only follow one another.
    static bool Understood(int rate, const TSimChunk &chunk, int &cursor);
    // The same on a strict line: bytes the PC wrote before a speed change must have left the
    // line before it. Of a chunk whose window saw the speed change, only as many bytes count
    // at an earlier speed as fit on the wire within the window (plus Tolerance for the kernel
    // handing the bytes over late); the rest arrived after the change and are noise.
    // OldSpeedTime carries the wire time used so far at earlier speeds (start with 0).
    static bool UnderstoodStrict(int rate, const TSimChunk &chunk, int &cursor,
                                 std::chrono::nanoseconds &OldSpeedTime);
    static constexpr std::chrono::milliseconds Tolerance{4};
    static char Garbage(char c);
    static int SpeedOfTermios(unsigned speedCode);

private:
    void ReadLoop();
    void Sample(std::chrono::steady_clock::time_point now);
    QList<int> SpeedsSince(std::chrono::steady_clock::time_point start) const;
    void WriteRaw(const char *data, int count);

    int FMaster = -1;
    int FSlave = -1;   // held open so the master never sees a hang-up between PC sessions
    QString FSlavePath;
    std::atomic<int> FRate{9600};
    std::atomic<bool> FPacing{true};
    std::atomic<bool> FStrict{false};
    std::atomic<bool> FStop{false};
    std::thread FReader;
    // Speed changes seen by the reader (time, new speed), kept for a short while.
    std::deque<std::pair<std::chrono::steady_clock::time_point, int>> FSpeedChanges;

    std::mutex FQueueLock;
    std::condition_variable FQueueSignal;
    std::deque<TSimChunk> FQueue;
    bool FInterrupted = false;

    std::atomic<double> FGarble{0.0};
    std::atomic<int> FHangUpAfter{-1};
    std::mt19937 FRandom{1};
    std::chrono::steady_clock::time_point FNextByteTime{};
    std::optional<std::chrono::steady_clock::time_point> FReadyTime;
};
