/*
 * Owns the parts of a simulated module (log, pseudo-terminal, module, boot loader and line) and
 * hands them to each other by reference. Members are destroyed in reverse order, so the line goes
 * first and the log and pty last. Start opens the pty and runs Serve on a worker thread, which
 * feeds received chunks to the line and calls its Idle after every wait. Stop sets the stop flag,
 * wakes any Sleep, interrupts the pty and joins. Faults and the flash switch are set from the
 * caller's thread while the worker serves.
 */
#include "modulesimulator.h"

#include <sys/prctl.h>

#include "simbootloader.h"
#include "simline.h"
#include "simlog.h"
#include "simmodule.h"
#include "simpty.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <unistd.h>

using namespace std::chrono;

TModuleSimulator::TModuleSimulator(const TSimOptions &options)
    : FOptions(options), FLog(std::make_unique<TSimLog>()), FPty(std::make_unique<TSimPty>())
{
    // Half duplex always runs at 19200 bit/s, whatever --baud says. This is set before the boot
    // loader takes its copy of the options.
    if (FOptions.HalfDuplex)
        FOptions.BaudRate = 19200;
    FLog->SetFile(FOptions.LogFile);
    FModule = std::make_unique<TSimModule>(FOptions);
    FBootloader = std::make_unique<TSimBootloader>(*FPty, *FLog, FOptions,
                                                   [this](int ms) { Sleep(ms); });
    FLine = std::make_unique<TSimLine>(*FPty, *FModule, *FBootloader, *FLog, FOptions);
}

TModuleSimulator::~TModuleSimulator()
{
    Stop();
}

QString TModuleSimulator::Start()
{
    // A second Start first stops the previous run, then clears FStop for the new worker.
    Stop();
    FStop = false;
    FPty->SetPacing(FOptions.Pacing);
    FPty->SetStrict(FOptions.StrictLine);
    FPty->SetGarble(FOptions.Garble, FOptions.Seed);
    const QString path = FPty->Open(FOptions.BaudRate);
    if (!FOptions.LinkPath.isEmpty()) {
        const QFileInfo old(FOptions.LinkPath);
        // Only an existing symbolic link is replaced. A regular file at that path stays, and
        // symlink then fails.
        if (old.isSymLink())
            QFile::remove(FOptions.LinkPath);
        if (::symlink(path.toLocal8Bit().constData(), FOptions.LinkPath.toLocal8Bit().constData()) != 0) {
            // The worker has not started yet, so closing the pty is all that must be undone before
            // throwing.
            FPty->Close();
            throw std::runtime_error(("cannot create the link " + FOptions.LinkPath).toStdString());
        }
        FLinked = true;
    }
    FWorker = std::thread(&TModuleSimulator::Serve, this);
    return path;
}

void TModuleSimulator::Stop()
{
    {
        // FStop is set under the sleep lock so a Sleep cannot check its predicate, miss the
        // notify, and then wait out its full time.
        std::lock_guard lock(FSleepLock);
        FStop = true;
    }
    FSleepSignal.notify_all();
    FPty->Interrupt();
    if (FWorker.joinable())
        FWorker.join();
    // The pty is closed only after the join, so the worker never uses it closed. A repeated Stop
    // finds no joinable worker and no link, so calling it again does no harm.
    FPty->Close();
    if (FLinked) {
        QFile::remove(FOptions.LinkPath);
        FLinked = false;
    }
}

bool TModuleSimulator::Running() const
{
    return FWorker.joinable() && !FStop && FPty->IsOpen();
}

QString TModuleSimulator::SlavePath() const
{
    return FPty->SlavePath();
}

void TModuleSimulator::InjectFault(TFault fault, int OtherRate)
{
    switch (fault) {
    case sfSilent:
        FLine->SetSilent();
        break;
    case sfHangupInAnswer:
        FPty->HangUpAfter(4);
        break;
    case sfGarble:
        FPty->SetGarbleFraction(1.0);
        break;
    case sfOtherRate:
        FPty->SetRate(OtherRate);
        break;
    case sfChatter:
        FLine->SetChatter();
        break;
    }
    FLog->Event("FAULT", QString::number(int(fault)));
}

void TModuleSimulator::SetFlashFails(bool Fails)
{
    FBootloader->SetFlashFails(Fails);
    FLog->Event("FAULT", Fails ? "flash fails" : "flash sound");
}

int TModuleSimulator::BaudRate() const
{
    return FPty->Rate();
}

bool TModuleSimulator::InBootloader() const
{
    return FBootloader->Active();
}

void TModuleSimulator::Sleep(int ms)
{
    std::unique_lock lock(FSleepLock);
    FSleepSignal.wait_for(lock, milliseconds(ms), [this] { return FStop.load(); });
    FPty->SetReadyTime(steady_clock::now());
}

void TModuleSimulator::Serve()
{
    // Wire-time pacing sleeps a byte time at a time (87 us at 115200 bit/s); the default
    // timer slack of 50 us would stretch every byte sent on its own.
    prctl(PR_SET_TIMERSLACK, 1UL);
    while (!FStop && FPty->IsOpen()) {
        TSimChunk chunk;
        // Idle runs at least this often: at the chatter period while chattering, every 20 ms in
        // the boot loader so its quiet times are measured finely, otherwise every 200 ms.
        const auto wait = FLine->Chattering() ? TSimLine::ChatterPeriod : FBootloader->Active() ? 20ms : 200ms;
        if (FPty->Take(chunk, wait)) {
            FPty->SetReadyTime(chunk.Arrival);
            FLine->Receive(chunk);
        }
        // The chunk's arrival time is the ready time only while that chunk is handled.
        FPty->SetReadyTime(std::nullopt);
        // Called after every wait, with or without input, so timeouts and reports fire during
        // silence.
        FLine->Idle();
    }
}
