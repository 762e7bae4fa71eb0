#pragma once

#include "simoptions.h"

#include <QByteArray>

#include <atomic>
#include <chrono>

class TSimBootloader;
class TSimLog;
class TSimModule;
class TSimPty;
struct TSimChunk;

// Character handling of the module's serial line: echo in full duplex, line copy plus echo in
// half duplex, collecting a command line up to CR and handing it to the command set or, while
// it runs, every byte to the boot loader. Also applies the fault injection.
class TSimLine {
public:
    TSimLine(TSimPty &pty, TSimModule &module, TSimBootloader &bootloader, TSimLog &log,
             const TSimOptions &options);

    void Receive(const TSimChunk &chunk);
    void Idle();
    int Commands() const { return FCommands; }
    // From now on nothing is understood or answered (callable from any thread).
    void SetSilent() { FSilent = true; }
    // Silent, and a byte of noise every ChatterPeriod for ever (callable from any thread).
    void SetChatter();
    bool Chattering() const { return FChatter; }
    static constexpr std::chrono::milliseconds ChatterPeriod{10};

private:
    void Byte(char c);
    void Chatter();
    void Execute();

    TSimPty &FPty;
    TSimModule &FModule;
    TSimBootloader &FBootloader;
    TSimLog &FLog;
    TSimOptions FOptions;
    QByteArray FLine;
    bool FAwaitBlock = false;
    std::atomic<bool> FSilent{false};
    std::atomic<bool> FChatter{false};
    std::chrono::steady_clock::time_point FLastChatter;
    int FChatterCount = 0;
    int FCommands = 0;
};
