// Readout of the module description and single-parameter exchange of TKSVModCommProt.
#include "ksvmodcommprot.h"

#include "answersplit.h"
#include "comport.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modctrlcommand.h"
#include "modprocessdata.h"
#include "modproccommand.h"
#include "modremotectrlcmd.h"
#include "modremotectrlcommandlist.h"
#include "modstatusbitcommand.h"
#include "modstatusinfodata.h"
#include "modtext.h"
#include "readoutline.h"

#include <QRegularExpression>

#include <utility>

namespace {

constexpr int ParaTimeoutMs = 2000;
constexpr uint8_t CodeNoPara = 5;
constexpr uint8_t CodeCurve = 6;

bool Readable(const TModBaseCommand *cmd)
{
    return cmd->AType == 2 || cmd->AType == 3;
}

bool Writable(const TModBaseCommand *cmd)
{
    return cmd->AType == 1 || cmd->AType == 3;
}

bool Refusal(const QString &answer)
{
    return answer.contains(QLatin1String("command error"));
}

} // namespace

bool TKSVModCommProt::Readout(QString &RawText)
{
    RawText.clear();
    QString answer;
    bool received = false;
    {
        // The lock keeps the scope thread's transactions from seeing the line count.
        std::lock_guard lock(FTransactionLock);
        FAnswerLines = 0;
        received = SendCmd(QStringLiteral("Readout\r"), QStringLiteral("READOUT"), ParaTimeoutMs, answer);
        FAnswerLines = -1;
    }
    if (!received)
        return false;
    RawText = answer;
    return ParseReadout(AnswerBody(answer, 7));
}

bool TKSVModCommProt::ParseReadout(const QString &Text)
{
    std::lock_guard lock(FTransactionLock); // a scope pass sees the old lists or the new ones
    ClearCmdLists();
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = TrimControl(Text).split(lineEnd);
    for (const QString &line : lines) {
        std::unique_ptr<TModBaseCommand> cmd = ParseReadoutLine(line);
        if (!cmd)
            continue;
        if (auto *proc = dynamic_cast<TModProcCommand *>(cmd.get())) {
            cmd.release();
            FProcessData->Add(proc);
        } else if (auto *bit = dynamic_cast<TModStatusBitCommand *>(cmd.get())) {
            if (bit->BActive) {
                cmd.release();
                FStatusInfo->Add(bit);
            }
        } else if (auto *remote = dynamic_cast<TModRemoteCtrlCmd *>(cmd.get())) {
            if (remote->PinIndex() >= 1 && remote->PinIndex() <= 5) {
                cmd.release();
                FRemoteCtrlCmds->Add(remote);
            }
        } else {
            FCmdList->Add(cmd.release());
        }
    }
    return FProcessData->Count() > 0 || FCmdList->Count() > 0;
}

bool TKSVModCommProt::ReadParaValue(TModBaseCommand *Cmd)
{
    if (!Cmd || FCmdList->IndexOfObject(Cmd) < 0 || !Readable(Cmd) || Cmd->CmdType() == CodeNoPara)
        return false;
    QString answer;
    if (Cmd->CmdType() == CodeCurve) {
        for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i) {
            const QString point = Cmd->Name + QLatin1Char(':') + QString::number(i);
            if (!SendCmd(point + QLatin1Char('\r'), Cmd->Name, ParaTimeoutMs, answer))
                return false;
            QString name = point;
            if (SplitAnswer(answer, name, FUpdateInfo.Values)) {
                // The point's name leaves an empty first item; the index follows it.
                if (FUpdateInfo.Values.size() > 3 && FUpdateInfo.Values.first().isEmpty())
                    FUpdateInfo.Values.removeFirst();
                FUpdateInfo.CmdName = QString(point).remove(QLatin1Char(':') + QString::number(i));
                UpdateCmdFromInfo();
            }
        }
        return true;
    }
    if (!SendCmd(Cmd->Name + QLatin1Char('\r'), Cmd->Name, ParaTimeoutMs, answer))
        return false;
    QString name;
    if (!SplitAnswer(answer, name, FUpdateInfo.Values))
        return false;
    FUpdateInfo.CmdName = name;
    UpdateCmdFromInfo();
    return true;
}

void TKSVModCommProt::UpdateCmdFromInfo()
{
    auto *cmd = dynamic_cast<TModCtrlCommand *>(FCmdList->GetObject(FCmdList->IndexOf(FUpdateInfo.CmdName)));
    if (!cmd)
        return;
    ApplyValues(cmd, FUpdateInfo.Values);
    cmd->Changed();
}

bool TKSVModCommProt::ReadAllParaValues()
{
    bool result = FCmdList->Count() > 0;
    int read = 0;
    for (int i = 0; i < FCmdList->Count() && result; ++i) {
        auto *cmd = dynamic_cast<TModCtrlCommand *>(FCmdList->GetObject(i));
        if (!cmd || !Readable(cmd) || cmd->CmdType() == CodeNoPara)
            continue;
        result = ReadParaValue(cmd);
        ReportProgress(QStringLiteral("Reading values"), ++read);
    }
    return result;
}

// A value the module refused is read back (so the command shows the module's value again)
// and makes the result False.
bool TKSVModCommProt::WritePara(TModCtrlCommand *Cmd)
{
    FWriteRefused = false;
    if (!FCmdListValid || !Cmd || FCmdList->IndexOfObject(Cmd) < 0 || !Writable(Cmd))
        return false;
    QString answer;
    bool result = true;
    if (auto *curve = dynamic_cast<TModCCParaCmd *>(Cmd)) {
        result = SendCurve(curve, FWriteRefused);
    } else {
        result = SendCmd(Cmd->Name + QLatin1Char(' ') + Cmd->ValueText() + QLatin1Char('\r'), Cmd->Name,
                         ParaTimeoutMs, answer);
        FWriteRefused = result && Refusal(answer);
    }
    if (!result)
        return false;
    if (Cmd->CmdType() != CodeNoPara)
        result = ReadParaValue(Cmd) && !FWriteRefused;
    else
        result = !FWriteRefused;
    const uint16_t groups = Cmd->GCode; // Cmd may be freed by a new identification below
    uint16_t code = 0;
    if (ReadAccessCode(code) && result)
        ApplyGroupEffects(groups, code);
    return result;
}

// Bit 0 (new table) and bit 1 (new data) of a written value's groups: both identify the module
// again at once, since that changes the list being written. Either alone reads all values
// again, or, while a download defers them, marks that read for the end of the run.
void TKSVModCommProt::ApplyGroupEffects(uint16_t Groups, uint16_t Code)
{
    const bool newTab = Groups & (1u << 0);
    const bool newData = Groups & (1u << 1);
    if (newTab && newData) {
        QString modId;
        Identify(modId);
        FRereadPending = FRegridPending = false; // the identification read every value
    } else if (FDeferRereads && (newData || (newTab && FParameterList))) {
        FRereadPending = true;
        FRegridPending = FRegridPending || newTab;
    } else if (newData) {
        ReadAllParaValues();
    } else if (newTab && FParameterList) {
        RebuildGrid(Code);
        ReadAllParaValues();
    }
}

// The one re-read a download deferred, with the grid rebuilt first when a value asked for it.
bool TKSVModCommProt::RunDeferredRereads()
{
    FDeferRereads = false;
    if (!FRereadPending)
        return true;
    FRereadPending = false;
    uint16_t code = 0;
    if (std::exchange(FRegridPending, false) && FParameterList && ReadAccessCode(code))
        RebuildGrid(code);
    return FCmdListValid && ReadAllParaValues();
}

// The module takes the points from the top down, the positive half first; a blank precedes the CR.
// Refused tells whether the module refused any point.
bool TKSVModCommProt::SendCurve(TModCCParaCmd *Curve, bool &Refused)
{
    Refused = false;
    QString answer;
    auto sendPoint = [&](int i) {
        const TCCPoint p = Curve->GetPoint(i);
        const bool sent = SendCmd(QStringLiteral("%1:%2 %3 %4 \r").arg(Curve->Name).arg(i).arg(p.X).arg(p.Y),
                                  Curve->Name, ParaTimeoutMs, answer);
        Refused = Refused || (sent && Refusal(answer));
        return sent;
    };
    for (int i = TModCCParaCmd::MaxPoint; i >= 0; --i)
        if (!sendPoint(i))
            return false;
    for (int i = TModCCParaCmd::MinPoint; i < 0; ++i)
        if (!sendPoint(i))
            return false;
    return true;
}

bool TKSVModCommProt::RefreshParaView()
{
    if (!FParameterList)
        return false;
    uint16_t code = 0;
    if (!ReadAccessCode(code))
        return ReadAllParaValues();
    if (!ReadAllParaValues())
        return false;
    RebuildGrid(code);
    return true;
}

// Without a valid command list there is no module the command belongs to.
void TKSVModCommProt::HandleCmdSendRequest(TModCtrlCommand *Cmd)
{
    if (!Cmd || !FCmdListValid)
        return;
    if (Cmd->CmdType() == CodeNoPara) {
        const QString name = Cmd->Name; // Cmd may be freed by a new identification
        const TCmdRunResult result = RunActionCmd(Cmd);
        if (OnCmdRun)
            OnCmdRun(this, name, result);
        return;
    }
    if (!FPort->Connected()) {
        Cmd->Changed();
        NoteOfflineEdit();
        return;
    }
    const QString name = Cmd->Name; // Cmd may be freed by a new identification
    if (!WritePara(Cmd) && OnParaWriteError)
        OnParaWriteError(this, name, FWriteRefused);
}

TCmdRunResult TKSVModCommProt::RunActionCmd(TModCtrlCommand *Cmd)
{
    if (!FPort->Connected())
        return crNoModule;
    if (WritePara(Cmd))
        return crDone;
    return FWriteRefused ? crRefused : crNoAnswer;
}
