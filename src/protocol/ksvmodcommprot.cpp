#include "ksvmodcommprot.h"

#include "answerscanner.h"
#include "comport.h"
#include "ksvmonitorintf.h"
#include "ksvparamlistintf.h"
#include "ksvscopeintf.h"
#include "ksvterminalintf.h"
#include "modcommandlist.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "osthreadtimer_sl.h"
#include "protocoltrace.h"
#include "readbudget.h"

#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

constexpr int DefaultTimeoutMs = 3000;
// Characters a module may send before the echo of a command: what was on its way already.
constexpr int EchoSlackChars = 256;
// The longest answer to an ordinary command, and to READOUT (a module's whole description).
constexpr int MaxAnswerChars = 1024;
constexpr int MaxReadoutChars = 256 * 1024;
// Half duplex: the round trip of one character through a USB adapter, at most.
constexpr int RoundTripMs = 20;

bool EndsWithNoCase(const QString &text, const QString &tail)
{
    return text.endsWith(tail, Qt::CaseInsensitive);
}

} // namespace

TKSVModCommProt::TKSVModCommProt(QObject *owner)
    : TosBaseMsgComponent(owner),
      FPort(new TComPort(this)),
      FTimer(std::make_unique<TosThreadTimer_SL>()),
      FCmdList(std::make_unique<TModCommandList>()),
      FProcessData(std::make_unique<TModProcessData>()),
      FStatusInfo(std::make_unique<TModStatusInfoData>()),
      FRemoteCtrlCmds(std::make_unique<TModRemoteCtrlCommandList>()),
      FScopeTimeBase(QDateTime::currentDateTime())
{
    FTimer->SyncCall = true;
    FTimer->OnTimer = [this](TosBaseTimerThread *Sender) { StartMonitorPass(Sender->DeferCompletion()); };
    FMonitorStepTimer = new QTimer(this);
    FMonitorStepTimer->setSingleShot(true);
    FMonitorStepTimer->setInterval(0);
    connect(FMonitorStepTimer, &QTimer::timeout, this, &TKSVModCommProt::ContinueMonitorPass);
    FPort->SetPort(QStringLiteral("COM1"));
    FPort->OnRxChar = [this](int count) { HandleRxChar(count); };
    // Noticed by the receive notification in terminal mode; closed once the port's handler is done.
    FPort->OnLost = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::lock_guard lock(FTransactionLock);
                NotePortFailure(EComPort("port " + FPort->Port().toStdString() + " hung up", true));
                ClosePortIfLost();
            },
            Qt::QueuedConnection);
    };
    // Only the terminal takes bytes nobody asked for; the other modes read what they request.
    FPort->SetRxNotify(false);
}

TKSVModCommProt::~TKSVModCommProt()
{
    FTimer.reset(); // stops and joins before the lists it may reach go away
    FPort->Close();
}

// --- properties ---------------------------------------------------------------------------

void TKSVModCommProt::SetBaudRate(TModBaudrate rate)
{
    std::lock_guard lock(FTransactionLock);
    FBaudRate = rate;
    try {
        SwitchPortRate(ModBaudrates[rate]);
    } catch (const EComPort &) {
        // The port stays closed; the next transaction fails and says so.
    }
}

// A local port is closed and opened again at the new rate. A device server keeps the
// connection and changes the rate on its line: a new connection would lose what the module
// sends meanwhile.
void TKSVModCommProt::SwitchPortRate(int Rate)
{
    if (FPort->Connected() && !FPort->Network()) {
        FPort->Close();
        FPort->SetBaudRate(Rate);
        FPort->Open();
    } else {
        FPort->SetBaudRate(Rate);
    }
}

void TKSVModCommProt::SetPortNo(uint16_t number)
{
    FPortNo = number;
    SetPortName(QStringLiteral("COM%1").arg(number));
}

bool TKSVModCommProt::FixedRateLink() const
{
    return FPort->FixedRate();
}

QString TKSVModCommProt::PortName() const
{
    return FPort->Port();
}

// An open port is closed and reopened under the new name; when that fails it stays closed
// and the port number becomes 0.
void TKSVModCommProt::SetPortName(const QString &name)
{
    std::lock_guard lock(FTransactionLock);
    const bool wasOpen = FPort->Connected();
    if (wasOpen)
        FPort->Close();
    FPort->SetPort(name);
    if (!wasOpen)
        return;
    try {
        FPort->Open();
    } catch (const EComPort &) {
        FPortNo = 0;
    }
}

void TKSVModCommProt::SetTransferMode(TTransferMode mode)
{
    if (mode == FTransferMode)
        return;
    FTransferMode = mode;
    if (FPort->Connected())
        Disconnect();
    if (mode == tmHalfDuplex)
        SetBaudRate(mb19200);
    else if (!FAutoBaudDetection)
        SetBaudRate(FFixBaudrate);
}

bool TKSVModCommProt::PortOpen() const
{
    return FPort->Connected();
}

void TKSVModCommProt::SetPortOpen(bool open)
{
    std::lock_guard lock(FTransactionLock);
    try {
        if (open)
            FPort->Open();
        else
            FPort->Close();
    } catch (const EComPort &) {
    }
}

void TKSVModCommProt::SetFixBaudrate(TModBaudrate rate)
{
    if (rate == FFixBaudrate)
        return;
    FFixBaudrate = rate;
    if (!FAutoBaudDetection)
        SetBaudRate(rate);
}

void TKSVModCommProt::SetAutoBaudDetection(bool on)
{
    if (on == FAutoBaudDetection)
        return;
    FAutoBaudDetection = on;
    if (!on) {
        Disconnect();
        SetBaudRate(FFixBaudrate);
    }
}

void TKSVModCommProt::SetParameterList(TKSVParamListIntf *grid)
{
    FParameterList = grid;
    if (grid)
        grid->SetOnCmdSendRequest([this](TKSVParamListIntf *, TModCtrlCommand *cmd) { HandleCmdSendRequest(cmd); });
}

void TKSVModCommProt::SetTerminal(TKSVTerminalIntf *terminal)
{
    FTerminal = terminal;
    if (terminal)
        terminal->SetOnTerminalInput(
            [this](TKSVTerminalIntf *sender, char key, int &response) { HandleTerminalInput(sender, key, response); });
}

// --- transactions -------------------------------------------------------------------------

void TKSVModCommProt::SetCharTimeout(int timeoutMs)
{
    FPort->SetTimeouts({-1, 0, timeoutMs < 0 ? DefaultTimeoutMs : timeoutMs});
}

bool TKSVModCommProt::ReadChar(char &ch)
{
    if (FPort->Read(&ch, 1) != 1)
        return false;
    ++FBytesReceived;
    if (FTrace)
        FTraceRx += ch;
    return true;
}

bool TKSVModCommProt::StartTrace(const QString &Path, QString &Error)
{
    std::lock_guard lock(FTransactionLock);
    auto trace = std::make_unique<TProtocolTrace>();
    if (!trace->Open(Path, Error))
        return false;
    FTrace = std::move(trace);
    TProtocolTrace *line = FTrace.get();
    FPort->OnLineEvent = [line](const QString &what) { line->Event(what); };
    return true;
}

// A write outside a request/response exchange (boot-loader keys, rate commands).
int TKSVModCommProt::WriteTraced(const QByteArray &Bytes)
{
    const int written = FPort->Write(Bytes);
    if (FTrace)
        FTrace->Transaction(FPort->BaudRate(), TransferModeNames[FTransferMode], Bytes, {}, written == Bytes.size(), 0);
    return written;
}

void TKSVModCommProt::NotePortFailure(const EComPort &Error)
{
    if (!Error.Lost() || FPortLost.exchange(true))
        return;
    if (FTrace)
        FTrace->Event(QStringLiteral("port lost: ") + QString::fromLocal8Bit(Error.what()));
}

// With the transaction lock held. The port belongs to the engine's thread, so a loss noticed
// by the scope sampling thread closes it there.
void TKSVModCommProt::ClosePortIfLost()
{
    if (!FPortLost || !FPort->Connected())
        return;
    const bool here = QThread::currentThread() == thread();
    if (here)
        FPort->Close();
    QMetaObject::invokeMethod(
        this,
        [this, here] {
            if (!here) {
                std::lock_guard lock(FTransactionLock);
                FPort->Close();
            }
            if (OnPortLost)
                OnPortLost(this);
        },
        Qt::QueuedConnection);
}

void TKSVModCommProt::TraceExchange(const QByteArray &Sent, bool Ok, qint64 ElapsedUs)
{
    if (FTrace)
        FTrace->Transaction(FPort->BaudRate(), TransferModeNames[FTransferMode], Sent, FTraceRx, Ok, ElapsedUs);
    FTraceRx.clear();
}

bool TKSVModCommProt::SendCmd(const QString &Cmd, const QString &Echo, int TimeoutMs, QString &Answer,
                              const QString &EndMarker)
{
    std::lock_guard lock(FTransactionLock);
    SetCharTimeout(TimeoutMs);
    const QByteArray cmd = Cmd.toLatin1();
    QElapsedTimer elapsed;
    elapsed.start();
    FTraceRx.clear();
    bool ok = false;
    const int timeoutMs = TimeoutMs < 0 ? DefaultTimeoutMs : TimeoutMs;
    switch (FTransferMode) {
    case tmFullDuplex:
        ok = SendCmdFullDuplex(cmd, Echo, timeoutMs, Answer, EndMarker);
        break;
    case tmHalfDuplex:
        ok = SendCmdHalfDuplex(cmd, Echo, timeoutMs, Answer, EndMarker);
        break;
    }
    if (ok)
        FSilentTransactions = 0;
    else
        ++FSilentTransactions;
    TraceExchange(cmd, ok, elapsed.nsecsElapsed() / 1000);
    ClosePortIfLost();
    return ok;
}

// The echo must come within the command's own wire time, the answer within the wire time of
// the longest answer: a line that never goes quiet fails the transaction.
TReadBudget TKSVModCommProt::AnswerBudget(int TimeoutMs) const
{
    const int chars = FAnswerLines >= 0 ? MaxReadoutChars : MaxAnswerChars;
    return TReadBudget(chars, TReadBudget::WireTime(chars, FPort->BaudRate(), TimeoutMs));
}

bool TKSVModCommProt::SendCmdFullDuplex(const QByteArray &cmd, const QString &echo, int timeoutMs, QString &answer,
                                        const QString &endMarker)
{
    answer.clear();
    if (!FPort->Connected())
        return false;
    bool endSeen = false;
    try {
        FPort->Purge();
        FPort->ExpectBytes(FAnswerLengths.Expected(cmd));
        const uint64_t receivedBefore = FBytesReceived;
        if (FPort->Write(cmd) != cmd.size())
            return false;
        const int echoChars = int(cmd.size() + echo.size());
        TReadBudget budget(echoChars + EchoSlackChars, TReadBudget::WireTime(echoChars, FPort->BaudRate(), timeoutMs));
        TAnswerScanner scanner(echo, endMarker);
        char ch = 0;
        while (!scanner.EndSeen() && FPort->Connected() && budget.Take() && ReadChar(ch)) {
            if (scanner.Take(ch))
                budget = AnswerBudget(timeoutMs);
            else if (scanner.EchoSeen())
                CountAnswerLine(ch);
        }
        FPort->ExpectBytes(0);
        endSeen = scanner.EndSeen();
        if (endSeen) {
            answer = scanner.Answer();
            FAnswerLengths.Note(cmd, int(FBytesReceived - receivedBefore));
        }
    } catch (const EComPort &e) {
        NotePortFailure(e);
        endSeen = false;
    }
    if (!endSeen)
        answer.clear();
    return endSeen;
}

// On a half-duplex line the PC hears its own transmission, and the module echoes every
// character, so the command goes out one character at a time.
// A character whose write did not go out fails the transaction: skipping it would send another
// command ("RA_UP 100" for "RA_UP 1000").
bool TKSVModCommProt::SendCmdHalfDuplex(const QByteArray &cmd, const QString &echo, int timeoutMs, QString &answer,
                                        const QString &endMarker)
{
    answer.clear();
    if (!FPort->Connected())
        return false;
    bool fail = false;
    bool done = false;
    try {
        FPort->Purge();
        const int sendChars = 2 * int(cmd.size());
        TReadBudget budget(sendChars, TReadBudget::WireTime(sendChars, FPort->BaudRate(), timeoutMs) +
                                          std::chrono::milliseconds(RoundTripMs * cmd.size()));
        for (int i = 0; i < cmd.size() && !fail && !done && FPort->Connected(); ++i) {
            if (FPort->Write(cmd.mid(i, 1)) != 1) {
                fail = true;
                break;
            }
            char copy = 0;
            if (!budget.Take() || !ReadChar(copy)) {
                fail = true;
                break;
            }
            const bool last = copy == '\r' || i == cmd.size() - 1;
            char ch = 0;
            if (!last) {
                if (budget.Take() && ReadChar(ch))
                    answer += QLatin1Char(ch);
                else
                    fail = true;
                continue;
            }
            budget = AnswerBudget(timeoutMs);
            while (!done) {
                if (!budget.Take() || !ReadChar(ch)) {
                    fail = true;
                    break;
                }
                answer += QLatin1Char(ch);
                done = EndsWithNoCase(answer, endMarker);
                CountAnswerLine(ch);
            }
        }
    } catch (const EComPort &e) {
        NotePortFailure(e);
        return false;
    }
    return !fail && done && answer.startsWith(echo, Qt::CaseInsensitive);
}

// The handler may run the event loop, so it runs with the transaction lock let go.
void TKSVModCommProt::ReportProgress(const QString &What, int Done)
{
    if (!OnProgress)
        return;
    struct TDepth {
        int &Depth;
        explicit TDepth(int &depth) : Depth(depth) { ++Depth; }
        ~TDepth() { --Depth; }
    } depth(FProgressDepth);
    WithLockReleased([&] { OnProgress(What, Done); });
}

// No event loop runs with the transaction lock held: a handler run there may stop the sampling
// thread and wait for it, while that thread waits for the lock. The sampling thread skips its
// passes until the operation has the lock back.
void TKSVModCommProt::WithLockReleased(const std::function<void()> &Call)
{
    ++FOperationPaused;
    const int levels = FTransactionLock.ReleaseAll();
    struct TRestore {
        TKSVModCommProt &Engine;
        int Levels;
        ~TRestore()
        {
            Engine.FTransactionLock.Reacquire(Levels);
            --Engine.FOperationPaused;
        }
    } restore{*this, levels};
    Call();
}

void TKSVModCommProt::CountAnswerLine(char Ch)
{
    if (FAnswerLines >= 0 && Ch == '\n')
        ReportProgress(QStringLiteral("Reading module description"), ++FAnswerLines);
}

bool TKSVModCommProt::CheckPrompt()
{
    if (!FPort->Connected())
        return false;
    QString answer;
    return SendCmd(QStringLiteral("\r"), QString(), 40, answer, QStringLiteral(">"));
}

bool TKSVModCommProt::ExchangeChar(char Ch, QString &Answer)
{
    std::lock_guard lock(FTransactionLock);
    Answer.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    FTraceRx.clear();
    try {
        SetCharTimeout(500);
        FPort->Purge();
        FPort->Write(QByteArray(1, Ch));
        TReadBudget budget = AnswerBudget(500);
        char ch = 0;
        while (budget.Take() && ReadChar(ch))
            Answer += QLatin1Char(ch);
    } catch (const EComPort &e) {
        NotePortFailure(e);
    }
    TraceExchange(QByteArray(1, Ch), !Answer.isEmpty(), elapsed.nsecsElapsed() / 1000);
    ClosePortIfLost();
    return !Answer.isEmpty();
}

// --- link state ---------------------------------------------------------------------------

// The lists are only replaced under the transaction lock: a scope pass holds it while it reads them.
void TKSVModCommProt::ClearCmdLists()
{
    std::lock_guard lock(FTransactionLock);
    ++FListGeneration;
    FOfflineFile.clear(); // whatever fills the lists next, it is not that file's data
    FOfflineEdited = false;
    FRemoteCtrlCmds->Clear();
    FCmdList->Clear();
    FProcessData->Clear();
    FStatusInfo->Clear();
}

// After the lists were emptied or only partly filled: nothing may keep showing a command
// that is gone.
void TKSVModCommProt::ForgetLists()
{
    ClearCmdLists();
    FCmdListValid = false;
    FRemoteCtrlSupported = false;
    FRemoteCtrlActive = false;
    RebuildGrid(-1);
    AssignListsToViews();
}

void TKSVModCommProt::AssignListsToViews()
{
    if (FMonitor) {
        FMonitor->AssignProcessData(FProcessData.get());
        FMonitor->AssignStatusInfo(FStatusInfo.get());
    }
    if (FScope)
        FScope->AssignProcessData(FProcessData.get());
}

void TKSVModCommProt::RebuildGrid(int accessCode)
{
    if (FParameterList)
        FParameterList->BuildRows(FCmdList.get(), accessCode);
}

void TKSVModCommProt::Disconnect()
{
    {
        // Waits for a running scope pass; a pass that starts afterwards finds no valid lists.
        std::lock_guard lock(FTransactionLock);
        FCmdListValid = false;
        FPort->Close();
        ClearCmdLists();
    }
    FRemoteCtrlSupported = false;
    FRemoteCtrlActive = false;
    FTimer->StopTimer();
    RebuildGrid(0);
    AssignListsToViews();
}

int TKSVModCommProt::MonitorIntervalMs() const
{
    return FProcessData->Count() <= 10 && FBaudRate != mb9600 ? 320 : 500;
}

void TKSVModCommProt::SetOperatingMode(TModCommMode Mode)
{
    FOperatingMode = Mode;
    FTermLoopback.clear();
    FPort->SetRxNotify(Mode == cmTerminal);
    switch (Mode) {
    case cmMonitor:
        FTimer->StartTimer(MonitorIntervalMs(), true);
        break;
    case cmScope: {
        std::lock_guard lock(FTransactionLock);
        FScopeStart = QDateTime::currentDateTime();
        FScopeClockStart = std::chrono::steady_clock::now();
        FScopeTimeBase = FScopeStart;
    }
        FTimer->StopTimer();
        break;
    default:
        FTimer->StopTimer();
        break;
    }
    if (FScope)
        FScope->SetEnabled(Mode == cmScope);
}

// --- terminal -----------------------------------------------------------------------------

// False unless the byte went out: not in terminal mode, no port, or the port failed (a lost
// port is closed and reported).
bool TKSVModCommProt::TerminalSendChar(char Ch)
{
    if (FOperatingMode != cmTerminal || !FPort->Connected())
        return false;
    std::lock_guard lock(FTransactionLock);
    try {
        if (WriteTraced(QByteArray(1, Ch)) != 1)
            return false;
        FLastTermChar = FTransferMode == tmHalfDuplex ? Ch : 0;
        if (FTransferMode == tmHalfDuplex && FTermLoopback.size() < MaxTermLoopback)
            FTermLoopback += Ch;
        return true;
    } catch (const EComPort &e) {
        NotePortFailure(e);
        ClosePortIfLost();
        return false;
    }
}

void TKSVModCommProt::HandleTerminalInput(TKSVTerminalIntf *, char Key, int &)
{
    TerminalSendChar(Key);
}

// Bytes that arrive outside terminal mode stay in the port until the next transaction purges them.
void TKSVModCommProt::HandleRxChar(int Count)
{
    // During an operation the bytes belong to the transaction that reads them.
    if (FOperatingMode != cmTerminal || !FTerminal || FProgressDepth > 0)
        return;
    QByteArray received;
    try {
        std::lock_guard lock(FTransactionLock);
        received = FPort->Read(Count);
        if (FTrace && !received.isEmpty())
            FTrace->Transaction(FPort->BaudRate(), TransferModeNames[FTransferMode], {}, received, true, 0);
    } catch (const EComPort &e) {
        std::lock_guard lock(FTransactionLock);
        NotePortFailure(e);
        ClosePortIfLost();
    }
    if (received.isEmpty())
        return;
    // The line's copies of the typed keys come back in the order they were sent, each before
    // the module's echo; keys typed (or pasted) faster than that are matched one by one.
    if (FTransferMode == tmHalfDuplex) {
        QByteArray shown;
        for (char ch : received) {
            if (!FTermLoopback.isEmpty() && ch == FTermLoopback.front())
                FTermLoopback.remove(0, 1);
            else
                shown += ch;
        }
        received = shown;
    }
    FLastTermChar = 0;
    for (char ch : received)
        FTerminal->WriteChar(ch);
}
