// Live data polling and remote control of TKSVModCommProt.
#include "ksvmodcommprot.h"

#include "answersplit.h"
#include "asciiprocdataobj.h"
#include "ksvmonitorintf.h"
#include "ksvscopeintf.h"
#include "modprocessdata.h"
#include "modproccommand.h"
#include "modremotectrlcmd.h"
#include "modremotectrlcommandlist.h"
#include "modstatusbitcommand.h"
#include "modstatusinfodata.h"
#include "modtext.h"
#include "osthreadtimer_sl.h"
#include "periodictimer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// "0"/"1" or "False"/"True", as the module reports a switch.
bool ReadBoolean(const QString &text, bool &value)
{
    // "0" and "1" must match exactly; the words match in any case. Any other text leaves value
    // untouched and returns false.
    if (text == QLatin1String("0") || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    if (text == QLatin1String("1") || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    return false;
}

// The answer timeout for each process value, in monitor and scope passes alike.
constexpr int ProcessValueTimeoutMs = 20;
constexpr int RemoteTimeoutMs = 200;
// The number of failed scope passes in a row that kills the scope timer.
constexpr int ScopeFailLimit = 4;
// Turns microseconds into a fraction of a day, the unit the time stamps are added in.
constexpr double MicrosecondsPerDay = 86400e6;

// Splits a value answer that must carry exactly one integer; name receives the answer's name.
bool SingleInteger(const QString &answer, QString &name, int32_t &value)
{
    // Fails on no value and on more than one.
    QStringList values;
    name.clear();
    return SplitAnswer(answer, name, values) && values.size() == 1 && TryStrToInt32(values.first(), value);
}

} // namespace

bool TKSVModCommProt::QueryRemoteCtrlSupport(bool &Active)
{
    Active = false;
    QString answer;
    QString name;
    QStringList values;
    // A module that accepts "REMOTE" has its own remote control, not the "RC:" commands.
    if (SendCmd(QStringLiteral("REMOTE\r"), QStringLiteral("REMOTE"), 200, answer) &&
        SplitAnswer(answer, name, values))
        return false;
    // From here on the "RC:" commands are assumed. The info texts are fetched even when the RC:M
    // state could not be read.
    if (!SendCmd(QStringLiteral("RC:M\r"), QStringLiteral("RC:M"), 200, answer))
        return false;
    bool result = false;
    name.clear();
    if (SplitAnswer(answer, name, values) && values.size() == 1 && ReadBoolean(values.first(), Active))
        result = true;
    auto infoText = [this](const QString &query) {
        QString text;
        SendCmd(query + QLatin1Char('\r'), query, 200, text);
        // Drops 8 characters at the front and 3 at the end; e.g. a 20-character answer keeps 9. An
        // answer of 11 characters or fewer gives an empty text.
        return text.size() > 11 ? text.mid(8, text.size() - 11) : QString();
    };
    FRcmInfoText = infoText(QStringLiteral("RC:M ?"));
    FRcsInfoText = infoText(QStringLiteral("RC:S ?"));
    FModeInfoText = infoText(QStringLiteral("MODE ?"));
    return result;
}

// Runs a whole pass at once, without returning to the event loop between transactions.
void TKSVModCommProt::PollMonitor()
{
    if (BeginMonitorPass())
        while (MonitorPassStep()) {
        }
}

// Lends one pass to another monitor. It is refused while lists are invalid, the port is closed, a
// pass is running or progress is being reported. FMonitor points at Target only for the pass.
bool TKSVModCommProt::TakeMonitorPass(TKSVMonitorIntf &Target)
{
    if (!FCmdListValid || !PortOpen() || FMonitorStep >= 0 || FProgressDepth > 0)
        return false;
    Target.AssignProcessData(FProcessData.get());
    Target.AssignStatusInfo(FStatusInfo.get());
    TKSVMonitorIntf *const own = std::exchange(FMonitor, &Target);
    FMonitorStep = 0;
    FMonitorFailures = 0;
    FMonitorPassLists = FListGeneration;
    while (MonitorPassStep()) {
    }
    FMonitor = own;
    // False only when every process value failed, e.g. 3 entries with 3 failures; with no entries
    // it is true.
    return FProcessData->Count() == 0 || FMonitorFailures < FProcessData->Count();
}

// When no pass can start, Done runs at once. Otherwise EndMonitorPass calls it when the
// asynchronous pass ends.
void TKSVModCommProt::StartMonitorPass(std::function<void()> Done)
{
    if (FMonitorStep >= 0 || !BeginMonitorPass()) {
        if (Done)
            Done();
        return;
    }
    FMonitorPassDone = std::move(Done);
    FMonitorStepTimer->start();
}

// One step per turn of the event loop: a user's action that arrives meanwhile runs between two
// transactions of the pass, never inside one.
void TKSVModCommProt::ContinueMonitorPass()
{
    if (FMonitorStep < 0)
        return;
    // The pass is dropped when progress reporting began, the lists became invalid or were
    // replaced, the monitor went away or the mode changed.
    const bool stillWanted = FProgressDepth == 0 && FCmdListValid && FMonitor && FOperatingMode == cmMonitor &&
                             FMonitorPassLists == FListGeneration;
    if (stillWanted && MonitorPassStep())
        FMonitorStepTimer->start();
    else
        EndMonitorPass();
}

void TKSVModCommProt::EndMonitorPass()
{
    // The callback is taken out before it runs, so a Done that starts a new pass keeps that pass's
    // own callback.
    FMonitorStep = -1;
    if (const std::function<void()> done = std::exchange(FMonitorPassDone, {}))
        done();
}

QDateTime TKSVModCommProt::LastLiveAnswer() const
{
    // Zero means no live answer yet and gives an invalid QDateTime.
    const qint64 ms = FLastLiveAnswerMs;
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
}

bool TKSVModCommProt::BeginMonitorPass()
{
    // A poll that falls due while an operation reports progress is skipped, never nested.
    if (FProgressDepth > 0)
        return false;
    FPollStopReason = 0;
    if (!FCmdListValid || !FMonitor || FOperatingMode != cmMonitor)
        return false;
    FMonitorStep = 0;
    FMonitorFailures = 0;
    FMonitorPassLists = FListGeneration;
    return true;
}

// Runs the pass's next transaction; false when the pass has ended.
bool TKSVModCommProt::MonitorPassStep()
{
    // For 3 entries, steps 0 to 2 poll the values, step 3 the status word and step 4 the digital
    // inputs. After that, false ends the pass with FMonitorStep back at -1.
    const int entries = FProcessData->Count();
    const int step = FMonitorStep++;
    if (step < entries)
        PollProcessValue(step);
    else if (step == entries)
        PollStatusWord();
    else
        PollDigitalInputs();
    if (step <= entries)
        return true;
    FMonitorStep = -1;
    return false;
}

void TKSVModCommProt::PollProcessValue(int Index)
{
    // A missing command is skipped and not counted as a failure.
    TModProcCommand *proc = FProcessData->ProcCommand(Index);
    if (!proc)
        return;
    QString answer;
    QString name;
    if (!SendCmd(proc->Name + QLatin1Char('\r'), proc->Name, ProcessValueTimeoutMs, answer)) {
        ++FMonitorFailures;
    } else {
        const double now = TBaseProcDataObj::TimeStampOf(QDateTime::currentDateTime());
        int32_t value = 0;
        // The time of the last live answer moves on any echoed answer, even one that carries no
        // single integer.
        FLastLiveAnswerMs = QDateTime::currentMSecsSinceEpoch();
        if (SingleInteger(answer, name, value))
            FMonitor->UpdateProcessValue(TASCIIProcDataObj(value, now, FProcessData->IndexOf(name)));
    }
    // Only a pass in which every value failed stops the polling.
    if (FMonitorFailures >= FProcessData->Count()) {
        // Reason 1 marks a monitor stop through failed values.
        FTimer->StopTimer();
        FPollStopReason = 1;
    }
}

void TKSVModCommProt::PollStatusWord()
{
    if (FStatusInfo->Count() == 0)
        return;
    // The status word's command is the first string of the status info. The monitor learns of it
    // only when Update reports a change mask.
    const QString statusName = FStatusInfo->GetString(0);
    QString answer;
    QString name;
    int32_t word = 0;
    uint16_t mask = 0;
    if (SendCmd(statusName + QLatin1Char('\r'), statusName, 2000, answer) && SingleInteger(answer, name, word) &&
        FStatusInfo->Update(uint16_t(word), mask))
        FMonitor->UpdateStatus(mask);
}

void TKSVModCommProt::PollDigitalInputs()
{
    uint8_t state = 0;
    if (ReadDigitalInputs(state) && OnDigitalInputStateInfo)
        OnDigitalInputStateInfo(this, state);
}

bool TKSVModCommProt::PollScope()
{
    // Marks FScopeFetchBusy for the whole call, including each early return.
    struct BusyFlag {
        std::atomic<bool> &Flag;
        explicit BusyFlag(std::atomic<bool> &flag) : Flag(flag) { Flag = true; }
        ~BusyFlag() { Flag = false; }
    } busy(FScopeFetchBusy);
    // The whole pass holds the transaction lock: the GUI thread replaces the lists under it
    // (identification, offline data, Disconnect), so the pass never reads a list being rebuilt.
    std::lock_guard lock(FTransactionLock);
    // Nothing to poll counts as success, so it does not add to the failure count.
    if (!FCmdListValid || !FScope || FOperationPaused > 0)
        return true;
    // The set's time is when its pass began, on the steady clock.
    const auto sinceStart = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - FScopeClockStart).count();
    FScopeTimeBase = FScopeStart.addMSecs(sinceStart / 1000);
    // E.g. 1.5 s after the start adds 1,500,000 µs / 86.4e9, about 1.74e-5 of a day.
    const double timeStamp = TBaseProcDataObj::TimeStampOf(FScopeStart) + double(sinceStart) / MicrosecondsPerDay;
    std::array<QString, 4> signal;
    for (int ch = 0; ch < 4; ++ch)
        signal[ch] = FScope->Signal(ch);
    std::array<std::unique_ptr<TASCIIProcDataObj>, 4> samples;
    QString answer;
    QString name;
    // The loop also stops once the mode leaves cmScope; the channels filled so far are still
    // added.
    for (int i = 0; i < FProcessData->Count() && FOperatingMode == cmScope; ++i) {
        TModProcCommand *proc = FProcessData->ProcCommand(i);
        if (!proc)
            continue;
        const auto channel = std::find(signal.begin(), signal.end(), proc->Name);
        if (channel == signal.end())
            continue;
        // One failed transaction ends the pass with false, and no samples of it reach the scope.
        if (!SendCmd(proc->Name + QLatin1Char('\r'), proc->Name, ProcessValueTimeoutMs, answer))
            return false;
        int32_t value = 0;
        if (!SingleInteger(answer, name, value))
            continue;
        // A value shown on two channels fills the first of them only.
        samples[channel - signal.begin()] =
            std::make_unique<TASCIIProcDataObj>(value, timeStamp, FProcessData->IndexOf(name));
    }
    // Channels without a sample pass null; the samples are destroyed when PollScope returns.
    FScope->AddChannelSamples({samples[0].get(), samples[1].get(), samples[2].get(), samples[3].get()});
    return true;
}

void TKSVModCommProt::ScopeTimerCallback(TPeriodicTimer *Timer)
{
    if (!Timer || !Timer->Active())
        return;
    // A successful pass resets the failure count. ScopeFailLimit failures in a row, e.g. 4, kill
    // the timer with reason 2.
    FPollStopReason = 0;
    if (PollScope()) {
        FLastLiveAnswerMs = QDateTime::currentMSecsSinceEpoch();
        FScopeFailCount = 0;
        return;
    }
    if (++FScopeFailCount >= ScopeFailLimit) {
        FPollStopReason = 2;
        Timer->Kill();
    }
}

bool TKSVModCommProt::RemoteCtrlEnabled()
{
    QString answer;
    QString name;
    QStringList values;
    bool on = false;
    // True only when RC:M answers with a single value that reads as true.
    return SendCmd(QStringLiteral("RC:M\r"), QStringLiteral("RC:M"), RemoteTimeoutMs, answer) &&
           SplitAnswer(answer, name, values) && values.size() == 1 && ReadBoolean(values.first(), on) && on;
}

void TKSVModCommProt::SetRemoteCtrlEnabled(bool On)
{
    // Cleared first, so an unsupported or failed request leaves remote control off.
    FRemoteCtrlActive = false;
    if (!FRemoteCtrlSupported)
        return;
    QString answer;
    const bool ok = SendCmd(On ? QStringLiteral("RC:M 1\r") : QStringLiteral("RC:M 0\r"), QStringLiteral("RC:M"),
                            RemoteTimeoutMs, answer);
    FRemoteCtrlActive = On && ok;
}

bool TKSVModCommProt::ReadRemoteValue(uint8_t PinIndex, int32_t &Value)
{
    TModRemoteCtrlCmd *cmd = FRemoteCtrlCmds->FindByPin(PinIndex);
    if (!cmd)
        return false;
    QString answer;
    QString name;
    int32_t value = 0;
    if (!SendCmd(cmd->Name + QLatin1Char('\r'), cmd->Name, RemoteTimeoutMs, answer) ||
        !SingleInteger(answer, name, value))
        return false;
    Value = value;
    cmd->Val = value;
    return true;
}

bool TKSVModCommProt::WriteRemoteValue(uint8_t PinIndex, int32_t &Value)
{
    TModRemoteCtrlCmd *cmd = FRemoteCtrlCmds->FindByPin(PinIndex);
    if (!cmd || !FRemoteCtrlActive)
        return false;
    QString answer;
    if (!SendCmd(QStringLiteral("%1 %2\r").arg(cmd->Name).arg(Value), cmd->Name, RemoteTimeoutMs, answer))
        return false;
    // Value holds the read-back value afterwards, or stays 0 when the read-back fails.
    Value = 0;
    return ReadRemoteValue(PinIndex, Value);
}

bool TKSVModCommProt::ReadDigitalInputs(uint8_t &State)
{
    // State is 0 on any failure.
    State = 0;
    if (!FRemoteCtrlSupported)
        return false;
    QString answer;
    QString name;
    int32_t value = 0;
    if (!SendCmd(QStringLiteral("RC:S\r"), QStringLiteral("RC:S"), RemoteTimeoutMs, answer) ||
        !SingleInteger(answer, name, value))
        return false;
    // The answer is cut to 8 bits.
    State = uint8_t(value);
    return true;
}

bool TKSVModCommProt::WriteDigitalInputs(uint8_t &State)
{
    // The module is asked whether remote control is on, rather than trusting FRemoteCtrlActive;
    // State then holds the read-back state.
    if (!RemoteCtrlEnabled())
        return false;
    QString answer;
    if (!SendCmd(QStringLiteral("RC:S %1\r").arg(State), QStringLiteral("RC:S"), RemoteTimeoutMs, answer))
        return false;
    State = 0;
    return ReadDigitalInputs(State);
}
