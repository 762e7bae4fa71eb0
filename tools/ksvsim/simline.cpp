/*
 * Turns the chunks the pseudo-terminal reader delivers into the module's behaviour on its serial
 * line. Receive walks each byte: it copies it straight back in half duplex, drops it while silent,
 * and answers a byte the PC sent at a speed the module is not running at with one garbage byte.
 * Understood bytes go to Byte, which feeds the boot loader while it is active, or else echoes and
 * collects a command line until CR. Execute hands the line to the module, sends the answer,
 * applies a rate change, arms block download or the boot loader, then checks the fault-injection
 * counters.
 */
#include "simline.h"

#include "simbootloader.h"
#include "simlog.h"
#include "simmodule.h"
#include "simpty.h"

#include <chrono>
#include <thread>

namespace {
constexpr int gMaxLine = 16384;
}

TSimLine::TSimLine(TSimPty &pty, TSimModule &module, TSimBootloader &bootloader, TSimLog &log,
                   const TSimOptions &options)
    : FPty(pty), FModule(module), FBootloader(bootloader), FLog(log), FOptions(options)
{
}

void TSimLine::Receive(const TSimChunk &chunk)
{
    // The cursor and the accumulated byte time carry over from byte to byte within one chunk, so
    // each byte can only match the same or a later speed in chunk.Speeds; both restart with every
    // chunk.
    int cursor = 0;
    std::chrono::nanoseconds oldSpeedTime{0};
    for (char c : chunk.Data) {
        if (!FPty.IsOpen())
            return;
        // The half-duplex line returns the PC's own signal, readable at any rate.
        if (FOptions.HalfDuplex)
            FPty.SendCopy(c);
        if (FSilent)
            continue;
        // A byte counts as understood only if one of the chunk's speeds from the cursor on equals
        // the current rate; the strict check also charges each byte's wire time against the
        // chunk's window.
        const bool understood = FPty.Strict() ? TSimPty::UnderstoodStrict(FPty.Rate(), chunk, cursor, oldSpeedTime)
                                              : TSimPty::Understood(FPty.Rate(), chunk, cursor);
        if (!understood) {
            FPty.Send(QByteArray(1, TSimPty::Garbage(c)));
            continue;
        }
        Byte(c);
    }
}

void TSimLine::Idle()
{
    // Boot loader timing pauses while silent; chatter runs either way.
    if (FBootloader.Active() && !FSilent)
        FBootloader.Idle();
    Chatter();
}

void TSimLine::SetChatter()
{
    FSilent = true;
    FChatter = true;
}

// Bytes that are neither an echo, a prompt nor a boot-loader text, whatever the PC sent.
void TSimLine::Chatter()
{
    static const QByteArray noise = "~#%*=";
    // One noise byte per ChatterPeriod at most; FLastChatter starts at the clock's epoch, so the
    // first call sends at once.
    if (!FChatter || std::chrono::steady_clock::now() - FLastChatter < ChatterPeriod)
        return;
    FLastChatter = std::chrono::steady_clock::now();
    // The count cycles through the five noise bytes in order: counts 0 and 5 both send the first
    // one.
    FPty.Send(noise.mid(FChatterCount++ % noise.size(), 1));
}

void TSimLine::Byte(char c)
{
    if (FBootloader.Active()) {
        FBootloader.Receive(c);
        // Restarting the module puts the stored values back, so the started application begins
        // fresh.
        if (FBootloader.TakeApplicationStart())
            FModule.Restart();
        return;
    }
    switch (c) {
    case '\r':
        Execute();
        break;
    // A LF is ignored, so CR LF gives one command, not two.
    case '\n':
        break;
    case '\b':
    case 0x7F:
        FLine.chop(1);
        FPty.Send(QByteArray(1, c));
        break;
    default:
        // Bytes past gMaxLine are still echoed but no longer stored, so an overlong line is cut to
        // 16384 characters.
        if (FLine.size() < gMaxLine)
            FLine += c;
        FPty.Send(QByteArray(1, c));
        break;
    }
}

void TSimLine::Execute()
{
    const QByteArray line = FLine;
    FLine.clear();
    ++FCommands;
    FLog.Command(line);
    TSimReply reply;
    // After DOWNLOAD the next line, whatever it holds, is taken as the parameter block.
    if (FAwaitBlock) {
        FAwaitBlock = false;
        reply = FModule.ExecuteBlock(line);
    } else {
        reply = FModule.Execute(line);
    }
    if (FOptions.AnswerDelayMs > 0) {
        // The answer is ready only after the pause, however the echo was paced.
        std::this_thread::sleep_for(std::chrono::milliseconds(FOptions.AnswerDelayMs));
        FPty.SetReadyTime(std::chrono::steady_clock::now());
    }
    // The answer goes out at the old rate; a new rate applies only after it.
    FPty.Send(reply.Text);
    if (reply.NewRate && reply.NewRate != FPty.Rate()) {
        FPty.SetRate(reply.NewRate);
        FLog.Event("RATE", QString::number(reply.NewRate));
    }
    // Set only after the answer, so just the line directly after DOWNLOAD is a block.
    FAwaitBlock = reply.AwaitBlock;
    if (reply.EnterBootloader)
        FBootloader.Enter();
    // The command that reaches a limit still gets its answer; the fault applies from the next byte
    // on.
    if (FOptions.ChatterAfter > 0 && FCommands >= FOptions.ChatterAfter) {
        SetChatter();
        FLog.Event("FAULT", "chatter");
    }
    if (FOptions.FailAfter > 0 && FCommands >= FOptions.FailAfter) {
        FSilent = true;
        FLog.Event("FAULT", "silent");
    }
    if (FOptions.HangupAfter > 0 && FCommands >= FOptions.HangupAfter) {
        // Give the PC time to read the last answer; a hang-up discards unread input.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        FLog.Event("FAULT", "hang-up");
        FPty.Close();
    }
}
