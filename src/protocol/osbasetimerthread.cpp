/*
 * A worker thread that fires OnTimer after an interval, once or repeatedly, coordinated through a
 * shared lock and condition variable. StartTimer posts an interval that WaitForStart takes and
 * consumes. SleepUntil returns at the deadline or as soon as RunContinues turns false, that is on
 * stop, termination or a newly posted start. With SyncCall, DoTimer posts the handler to
 * FContext's thread and blocks until it completes or the thread terminates. DeferCompletion lets
 * that handler end the wait later.
 */
#include "osbasetimerthread.h"

#include <QObject>

#include <algorithm>

TosBaseTimerThread::TosBaseTimerThread()
    : FContext(std::make_unique<QObject>())
{
    SetPriority(tpHighest);
}

TosBaseTimerThread::~TosBaseTimerThread()
{
    StopTimer();
    StopAndWait();
}

bool TosBaseTimerThread::StartTimer(int IntervalMs, bool RepeatRun)
{
    {
        std::lock_guard lock(FSignal->Lock);
        // A running timer is not restarted; the caller gets false. A negative interval becomes 0.
        if (Running)
            return false;
        this->RepeatRun = RepeatRun;
        Running = true;
        FStartInterval = std::max(IntervalMs, 0);
    }
    FSignal->Wake.notify_all();
    return true;
}

void TosBaseTimerThread::StopTimer()
{
    {
        std::lock_guard lock(FSignal->Lock);
        Running = false;
        RepeatRun = false;
        // Dropping a posted interval keeps WaitForStart from beginning a run after the stop.
        FStartInterval.reset();
    }
    FSignal->Wake.notify_all();
}

bool TosBaseTimerThread::WaitForStart(int &IntervalMs)
{
    std::unique_lock lock(FSignal->Lock);
    FSignal->Wake.wait(lock, [this] { return Terminated() || FStartInterval.has_value(); });
    if (Terminated())
        return false;
    IntervalMs = *FStartInterval;
    FStartInterval.reset();
    return true;
}

bool TosBaseTimerThread::RunContinuesLocked() const
{
    // A posted start interval ends the current run, so the new interval takes over.
    return !Terminated() && Running && !FStartInterval;
}

bool TosBaseTimerThread::RunContinues()
{
    std::lock_guard lock(FSignal->Lock);
    return RunContinuesLocked();
}

void TosBaseTimerThread::SleepUntil(Clock::time_point Until)
{
    std::unique_lock lock(FSignal->Lock);
    FSignal->Wake.wait_until(lock, Until, [this] { return !RunContinuesLocked(); });
}

void TosBaseTimerThread::DoTimer()
{
    if (!OnTimer)
        return;
    if (SyncCall)
        CallSynchronised();
    else
        OnTimer(this);
}

void TosBaseTimerThread::EndOneShot()
{
    std::lock_guard lock(FSignal->Lock);
    // A one-shot run ends here, unless a new start was posted meanwhile.
    if (!RepeatRun && !FStartInterval)
        Running = false;
}

struct TosBaseTimerThread::TPendingCall {
    bool Done = false;
    bool Deferred = false;  // the handler completes the call later
    bool Abandoned = false; // the timer thread stopped waiting: never run it
};

std::function<void()> TosBaseTimerThread::DeferCompletion()
{
    if (!FCurrentCall)
        return [] {};
    // The copies keep the call record and the signal alive for as long as the returned function is
    // held.
    const auto call = FCurrentCall;
    const auto signal = FSignal;
    call->Deferred = true;
    return [call, signal] {
        {
            std::lock_guard lock(signal->Lock);
            call->Done = true;
        }
        signal->Wake.notify_all();
    };
}

// Not a blocking queued call: the GUI thread joins this thread on destruction and must never
// wait for a thread that waits for it. The wait ends on completion or on termination.
void TosBaseTimerThread::CallSynchronised()
{
    const auto call = std::make_shared<TPendingCall>();
    const auto signal = FSignal;

    QMetaObject::invokeMethod(
        FContext.get(),
        [this, call, signal] {
            bool wanted;
            {
                std::lock_guard lock(signal->Lock);
                if (call->Abandoned)
                    return;
                // A stop or a restart since the call was posted overtakes it.
                wanted = RunContinuesLocked();
            }
            if (wanted) {
                // The handler is copied before it is called.
                const TTimerEvent handler = OnTimer;
                FCurrentCall = call;
                handler(this);
                FCurrentCall.reset();
            }
            {
                std::lock_guard lock(signal->Lock);
                // A deferred call is marked Done by the function DeferCompletion returned.
                if (call->Deferred)
                    return;
                call->Done = true;
            }
            signal->Wake.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(FSignal->Lock);
    FSignal->Wake.wait(lock, [&] { return call->Done || Terminated(); });
    // Abandoned is set under the lock, so a posted call that has not started returns without
    // running the handler.
    call->Abandoned = !call->Done;
}
