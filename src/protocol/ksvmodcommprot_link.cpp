// Connection, baud rate and identification of TKSVModCommProt.
#include "ksvmodcommprot.h"

#include "answersplit.h"
#include "comport.h"
#include "modcommandlist.h"
#include "modid.h"
#include "modtext.h"
#include "readbudget.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace {

// The number of full sweeps through the rate list; a sweep is counted each time the rate wraps
// back to mb9600.
constexpr int DetectCycles = 5;
// What a module may still send after its echo of "ID" or "BR": its identification, a prompt.
constexpr int MaxTrailingChars = 1024;

// Steps to the next enumerator; after mb115200 the sweep starts over at mb9600.
TModBaudrate NextRate(TModBaudrate rate)
{
    return rate == mb115200 ? mb9600 : TModBaudrate(rate + 1);
}

// The rate goes out in units of 9600 bit/s, e.g. 57600 bit/s gives "BR 6\r".
QByteArray RateCommand(TModBaudrate rate)
{
    return "BR " + QByteArray::number(ModBaudrates[rate] / 9600) + "\r";
}

} // namespace

// Clears the previous module's lists and views before anything else, so nothing shows commands of
// a module not yet identified. It then opens the port and, only in full duplex with auto detection
// on a port whose rate can change, searches the module's rate.
bool TKSVModCommProt::Connect()
{
    ClearCmdLists();
    FCmdListValid = false;
    RebuildGrid(0);
    AssignListsToViews();
    FSilentTransactions = 0;
    bool opened = false;
    // The exchange clears the lost flag in the same step that tests it, so a port that hung up is
    // closed and reopened once.
    if (FPortLost.exchange(false)) {
        std::lock_guard lock(FTransactionLock);
        FPort->Close(); // a hung-up device is opened afresh
    }
    FPortError.clear();
    try {
        if (!FPort->Connected()) {
            // Before opening, half duplex always runs at mb19200, and full duplex without auto
            // detection uses the fixed rate.
            if (FTransferMode == tmHalfDuplex && FBaudRate != mb19200)
                SetBaudRate(mb19200);
            else if (FTransferMode == tmFullDuplex && !FAutoBaudDetection && FBaudRate != FFixBaudrate)
                SetBaudRate(FFixBaudrate);
            std::lock_guard lock(FTransactionLock);
            FPort->Open();
        }
        opened = FPort->Connected();
    } catch (const EComPort &e) {
        opened = false;
        FPortError = QString::fromLocal8Bit(e.what());
    }
    // A raw TCP link runs at the rate set on its device server: nothing to search or switch.
    if (!opened || FBootloaderMode || !FAutoBaudDetection || FTransferMode != tmFullDuplex || FPort->FixedRate())
        return opened;
    // The search starts at mb9600. The rate found also lands in FBaudRate, which the next line
    // uses.
    TModBaudrate rate = mb9600;
    if (!DetectBaudrate(rate))
        return false;
    // The module is first asked to confirm the rate it was found at. Only then, and only if asked
    // for, it is moved to FAutoBaudrate. A port lost meanwhile still fails the connection.
    if (SetModBaudrate(FBaudRate) && FAutoSetBaudrate)
        return SwitchToAutoBaudrate() && !FPortLost;
    return !FPortLost;
}

// Tries each rate in turn with "ID\r" and accepts the first whose two bytes read back are the echo
// "ID", for at most DetectCycles sweeps. On a port exception the search stops with false and
// FBaudRate left at the last rate tried.
bool TKSVModCommProt::DetectBaudrate(TModBaudrate &Rate)
{
    std::lock_guard lock(FTransactionLock);
    FPort->SetTimeouts({5, 2, 600});
    if (!FPort->Connected())
        return false;
    bool found = false;
    TModBaudrate rate = mb9600;
    try {
        for (int cycle = 1; cycle <= DetectCycles && !found;) {
            ReportProgress(QStringLiteral("Searching the module at %1 bit/s").arg(ModBaudrates[rate]), 0);
            SwitchPortRate(ModBaudrates[rate]);
            FBaudRate = rate;
            // Waits 10 ms after the rate switch, then purges what arrived before the command is
            // written.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            FPort->Purge();
            QElapsedTimer elapsed;
            elapsed.start();
            FPort->Write("ID\r");
            const QByteArray echo = FPort->Read(2);
            found = echo == "ID";
            // The echo is kept for the trace only when tracing is on.
            FTraceRx = FTrace ? echo : QByteArray();
            // Reads off the rest of the answer (identification, prompt) so it does not end up in
            // the next transaction; the budget caps it in characters and in their wire time.
            TReadBudget budget(MaxTrailingChars, TReadBudget::WireTime(MaxTrailingChars, FPort->BaudRate(), 602));
            char ch = 0;
            while (found && budget.Take() && ReadChar(ch)) {
            }
            TraceExchange("ID\r", found, elapsed.nsecsElapsed() / 1000);
            if (found)
                break;
            rate = NextRate(rate);
            if (rate == mb9600)
                ++cycle;
        }
    } catch (const EComPort &e) {
        NotePortFailure(e);
    }
    Rate = FBaudRate;
    return found;
}

// Succeeds only when the answer to "BR n" carries exactly one integer of 1, 2, 4 or 6 that
// FindModBaudrate maps to a known rate.
bool TKSVModCommProt::SetModBaudrate(TModBaudrate Rate)
{
    QString answer;
    if (!SendCmd(QString::fromLatin1(RateCommand(Rate)), QStringLiteral("BR"), 200, answer))
        return false;
    QString name;
    QStringList values;
    int32_t number = 0;
    if (!SplitAnswer(answer, name, values) || values.size() != 1 || !TryStrToInt32(values.first(), number))
        return false;
    TModBaudrate index;
    return (number == 1 || number == 2 || number == 4 || number == 6) && FindModBaudrate(number * 9600, index);
}

// Sends the rate command at the old rate and reads what follows for up to 200 ms. It then moves
// the port to FAutoBaudrate and checks with "ID" that the module answers there.
bool TKSVModCommProt::SwitchToAutoBaudrate()
{
    {
        std::lock_guard lock(FTransactionLock);
        try {
            FPort->SetTimeouts({-1, 0, 200});
            QElapsedTimer elapsed;
            elapsed.start();
            FTraceRx.clear();
            FPort->Write(RateCommand(FAutoBaudrate));
            TReadBudget budget(MaxTrailingChars, TReadBudget::WireTime(MaxTrailingChars, FPort->BaudRate(), 200));
            char ch = 0;
            while (budget.Take() && ReadChar(ch)) {
            }
            TraceExchange(RateCommand(FAutoBaudrate), true, elapsed.nsecsElapsed() / 1000);
        } catch (const EComPort &) {
        }
        // The port switches even when the write failed; the ID check below decides the result.
        SetBaudRate(FAutoBaudrate);
    }
    QString answer;
    return SendCmd(QStringLiteral("ID\r"), QStringLiteral("ID"), 200, answer);
}

// Whichever step fails, the module the lists described is gone: nothing may keep showing its
// commands or write to them.
bool TKSVModCommProt::Identify(QString &ModId)
{
    FCmdListValid = false;
    FModId.clear();
    FRemoteCtrlSupported = false;
    FRemoteCtrlActive = false;
    FIdentifyFailure = ifNone;
    QString answer;
    const uint64_t bytesBefore = FBytesReceived;
    if (!SendCmd(QStringLiteral("ID\r"), QStringLiteral("ID"), 200, answer)) {
        // Comparing the received-byte counter separates a silent module from one that sent bytes
        // that were not the expected echo.
        FIdentifyFailure = FBytesReceived == bytesBefore ? ifNoAnswer : ifForeignAnswer;
        ForgetLists();
        return false;
    }
    // The 2 matches the length of the echo "ID".
    const QString idText = TrimControl(AnswerBody(answer, 2));
    bool ok = !idText.contains(QLatin1String("error"));
    if (ok) {
        QString raw;
        ok = Readout(raw);
    }
    // The handler gets the identification and may fill extCmdList; its lines are parsed joined
    // with CRLF.
    if (!ok && OnReadoutError) {
        QStringList extCmdList;
        OnReadoutError(this, idText, extCmdList);
        ok = ParseReadout(extCmdList.join(QStringLiteral("\r\n")));
    }
    if (!ok) {
        FIdentifyFailure = ifReadout;
        ForgetLists();
        return false;
    }
    if (FParameterList) {
        uint16_t code = 0;
        RebuildGrid(ReadAccessCode(code) ? int(code) : -1);
    }
    if (!ReadAllParaValues()) {
        FIdentifyFailure = ifValues;
        ForgetLists();
        return false;
    }
    // The list counts as valid and the identification is stored only once the values have been
    // read.
    FCmdListValid = true;
    ModId = idText;
    FModId = idText;
    bool active = false;
    FRemoteCtrlSupported = QueryRemoteCtrlSupport(active);
    if (FRemoteCtrlSupported)
        FRemoteCtrlActive = active;
    AssignListsToViews();
    return true;
}

bool TKSVModCommProt::ModIdUnchanged()
{
    return CheckModId() == micSame;
}

// Bytes that are no answer (another rate) count as a changed module: identifying tells more.
TModIdCheck TKSVModCommProt::CheckModId()
{
    QString answer;
    const uint64_t bytesBefore = FBytesReceived;
    if (!SendCmd(QStringLiteral("ID\r"), QStringLiteral("ID"), 400, answer))
        return FBytesReceived == bytesBefore ? micNoAnswer : micChanged;
    return TrimControl(AnswerBody(answer, 2)) == FModId ? micSame : micChanged;
}

bool TKSVModCommProt::ReadAccessCode(uint16_t &Code)
{
    Code = 0;
    QString answer;
    if (!SendCmd(QStringLiteral("ACODE\r"), QStringLiteral("ACODE"), 200, answer))
        return false;
    int32_t value = 0;
    // The 5 matches the echo "ACODE"; the value is cut to 16 bits.
    if (!TryStrToInt32(TrimControl(AnswerBody(answer, 5)), value))
        return false;
    Code = uint16_t(value);
    return true;
}

// The module echoes the password, so "OK" counts only in what it answers after that echo.
bool TKSVModCommProt::SendPassword(const QString &Password)
{
    if (!FPort->Connected())
        return false;
    const QString cmd = QStringLiteral("PASSWORD ") + Password;
    QString answer;
    if (!SendCmd(cmd + QLatin1Char('\r'), QString(), 200, answer))
        return false;
    // The echo is searched without its first character, so an echo that lost it still matches. For
    // "PASSWORD abc" the search text is "ASSWORD abc", and the reply starts right after it.
    // Without an echo the whole answer counts.
    const qsizetype echoEnd = answer.indexOf(cmd.mid(1), 0, Qt::CaseInsensitive);
    const QString reply = echoEnd >= 0 ? answer.mid(echoEnd + cmd.size() - 1) : answer;
    return reply.contains(QLatin1String("OK"));
}

bool TKSVModCommProt::PasswordSupported()
{
    if (!FPort->Connected())
        return false;
    QString answer;
    // Counts as supported unless the module answers "command error".
    return SendCmd(QStringLiteral("PASSWORD\r"), QString(), 200, answer) &&
           !answer.contains(QLatin1String("command error"));
}

void TKSVModCommProt::GetModType(QString &ModType) const
{
    ParseModId(FModId, ModType);
}
