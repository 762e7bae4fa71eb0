/*
 * Runs one ksvctl command against a module through a TKSVModCommProt engine and returns the
 * process exit code. Run handles --help and --version, configures the engine and the optional
 * trace, then dispatches to one Run method per command. Most commands call Identify, which
 * connects and reads the module description and values; password calls only Connect. Engine
 * callbacks set member state that later steps read: unknown names, file module ids, whether an
 * overwrite was asked, and whether a description file is missing. Output to stdout goes through
 * Out or PrintJson, which first wipe the progress line on stderr. Fail prints the error, records
 * FFailCode and returns the exit code.
 */
#include "ksvctl.h"
#include "ksvversion.h"

#include "answersplit.h"
#include "comport.h"
#include "ctljson.h"
#include "ksvmodcommprot.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "modtext.h"
#include "modtextparacmd.h"
#include "readoutextension.h"

#include <QJsonArray>

#include <cstdio>
#include <unistd.h>

namespace {

// True when TryStrToInt32 accepts the whole text as a 32-bit integer.
bool IsInteger(const QString &text)
{
    int32_t value = 0;
    return TryStrToInt32(text, value);
}

// What the value items must look like for the command; ApplyValues would silently keep the
// old value (or, for a text, empty it) otherwise. Empty when they fit.
QString ValueProblem(const TModCtrlCommand *cmd, const QStringList &items)
{
    // A command without a value accepts only an empty item list, so "set NAME" with nothing after
    // it is the form that triggers it.
    if (cmd->CmdType() == CodeNoPara)
        return items.isEmpty() ? QString() : cmd->Name + " takes no value";
    if (auto *text = dynamic_cast<const TModTextParaCmd *>(cmd)) {
        // An empty choice list allows any single item; otherwise the item must match a choice,
        // ignoring case.
        const bool listed = text->VList.isEmpty() || text->VList.contains(items.value(0), Qt::CaseInsensitive);
        return items.size() == 1 && listed ? QString()
                                           : cmd->Name + " takes one of " + text->VList.join(QLatin1Char('|'));
    }
    if (dynamic_cast<const TModNumParaCmd *>(cmd))
        return items.size() == 1 && IsInteger(items[0]) ? QString() : cmd->Name + " takes one whole number";
    if (dynamic_cast<const TModCCParaCmd *>(cmd)) {
        // toInt gives 0 for non-numeric text, but IsInteger on the same item rejects that case
        // first. "CC 3 500 -200" fits when 3 lies within MinPoint..MaxPoint.
        const int index = items.value(0).toInt();
        const bool fits = items.size() == 3 && IsInteger(items[0]) && IsInteger(items[1]) && IsInteger(items[2]) &&
                          index >= TModCCParaCmd::MinPoint && index <= TModCCParaCmd::MaxPoint;
        return fits ? QString() : cmd->Name + " takes a point: INDEX (-10 ... 10) X Y";
    }
    if (dynamic_cast<const TModAinParaCmd *>(cmd)) {
        // Three or four integer items; a fourth item must be one of V, C, U or I, ignoring case.
        static const QStringList units{"V", "C", "U", "I"};
        const bool fits = (items.size() == 3 || items.size() == 4) && IsInteger(items[0]) && IsInteger(items[1]) &&
                          IsInteger(items[2]) && (items.size() == 3 || units.contains(items[3], Qt::CaseInsensitive));
        return fits ? QString() : cmd->Name + " takes A B C and optionally the input kind V or C";
    }
    return cmd->Name + " cannot be set";
}

// The part of the value that a set changes, to compare with what the module reads back.
QString SetValueText(const TModCtrlCommand *cmd, const QStringList &items)
{
    // A curve set changes one point, so only that point's "X Y" is compared; the index comes from
    // the first item. Other commands compare their whole value text with whitespace collapsed.
    if (auto *curve = dynamic_cast<const TModCCParaCmd *>(cmd)) {
        const TCCPoint p = curve->GetPoint(items.value(0).toInt());
        return QStringLiteral("%1 %2").arg(p.X).arg(p.Y);
    }
    return cmd->ValueText().simplified();
}

// Readable means AType 2 or 3 and a command that has a value; a command without a value has
// nothing to read back.
bool Readable(const TModCtrlCommand *cmd)
{
    return (cmd->AType == 2 || cmd->AType == 3) && cmd->CmdType() != CodeNoPara;
}

} // namespace

// The engine is created here but not set up; Run calls SetUpEngine before it is first used.
TKsvCtl::TKsvCtl(const TCtlOptions &options, QTextStream &out, QTextStream &err)
    : FOptions(options), FOut(out), FErr(err), FEngine(std::make_unique<TKSVModCommProt>())
{
}

// fflush pushes out any buffered stdout, and ferror catches earlier write errors; either one
// counts as failed output.
bool TKsvCtl::StdoutFailed()
{
    return std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
}

// Clears any progress line left on the terminal when the tool exits.
TKsvCtl::~TKsvCtl()
{
    EndProgress();
}

int TKsvCtl::Run()
{
    // --help and --version answer before the engine is configured, so they need no port.
    if (FOptions.Help) {
        Out() << TCtlOptions::Usage();
        return ecOk;
    }
    if (FOptions.Version) {
        Out() << "ksvctl " KSV500_VERSION "\n";
        return ecOk;
    }
    // The engine must be configured before the trace starts and before any command talks to the
    // module.
    SetUpEngine();
    QString traceError;
    // A trace that cannot be opened stops the run with ecFile before any exchange with the module.
    if (!FOptions.TraceFile.isEmpty() && !FEngine->StartTrace(FOptions.TraceFile, traceError))
        return Fail(ecFile, "cannot write the trace " + FOptions.TraceFile + ": " + traceError);
    const QString &c = FOptions.Command;
    if (c == "identify")
        return RunIdentify();
    if (c == "list")
        return RunList();
    if (c == "get")
        return RunGet();
    if (c == "set")
        return RunSet();
    if (c == "save" || c == "loadback" || c == "default")
        return RunMemoryCommand();
    if (c == "password")
        return RunPassword();
    if (c == "backup")
        return RunBackup();
    if (c == "restore")
        return RunRestore();
    if (c == "offline")
        return RunOffline();
    if (c == "diff")
        return RunDiff();
    if (c == "monitor")
        return RunMonitor();
    if (c == "remote")
        return RunRemote();
    if (c == "firmware")
        return RunFirmware();
    if (c == "report")
        return RunReport();
    // Reached only for a command name that Parse accepted but this list does not dispatch.
    return UsageFail("unknown command " + c);
}

// Copies the link options into the engine and installs the callbacks through which the engine asks
// questions or reports conditions during a command.
void TKsvCtl::SetUpEngine()
{
    TKSVModCommProt &e = *FEngine;
    // With no port given, the engine keeps its own port name; offline and two-file diff need no
    // port.
    if (!FOptions.Port.isEmpty())
        e.SetPortName(FOptions.Port);
    e.SetFixBaudrate(FOptions.Rate);
    e.SetAutoBaudDetection(FOptions.AutoRate);
    e.SetAutoSetBaudrate(FOptions.Fast);
    e.SetAutoBaudrate(FOptions.FastRate);
    if (FOptions.HalfDuplex)
        e.SetTransferMode(tmHalfDuplex);
    e.SetParameterList(&FGrid);
    // The progress line uses a carriage return and an escape code, so it is shown only on a
    // terminal, and never with --json, where stderr carries JSON errors.
    if (isatty(fileno(stderr)) && !FOptions.Json)
        e.OnProgress = [this](const QString &what, int done) { ShowProgress(what, done); };
    e.OnReadoutError = [this](TKSVModCommProt *, const QString &modId, QStringList &lines) {
        SupplyDescription(modId, lines);
    };
    // Collects the names the engine could not download, without duplicates; repeated reports of
    // one name are kept once.
    e.OnParaDownloadError = [this](TKSVModCommProt *, const QStringList &names) {
        for (const QString &name : names)
            if (!FUnknownNames.contains(name))
                FUnknownNames << name;
    };
    // For example, "--module 2" selects index 1. Without --module, offline opens the first module
    // and other commands give -1.
    e.OnModIdSelRequest = [this](TKSVModCommProt *, const QStringList &ids, int &index) {
        FFileModuleIds = ids;
        // A restore into another module needs an explicit choice; offline data opens the first.
        index = FOptions.Module > 0 ? FOptions.Module - 1 : (FOptions.Command == "offline" ? 0 : -1);
    };
    // The overwrite question is answered from --force and recorded in FOverwriteAsked; every other
    // message gets 1.
    e.OnInfoMsg = [this](TKSVModCommProt *, TKSVCommProtMsgKind kind, int &result) {
        if (kind == cpmkImpFktOverWriteQuestion) {
            FOverwriteAsked = true;
            result = FOptions.Force ? 1 : 2;
        } else {
            result = 1; // go on to the module choice, which decides
        }
    };
}

// '\r' returns to the start of the line, and "\x1b[K" clears the rest of it, so each update
// replaces the last one. A count of 0 or less is left out.
void TKsvCtl::ShowProgress(const QString &what, int done)
{
    FErr << '\r' << what;
    if (done > 0)
        FErr << ": " << done;
    FErr << "\x1b[K";
    FErr.flush();
    FProgressShown = true;
}

// Supplies the extra description lines the engine asked for from a readout extension file matching
// the module id.
void TKsvCtl::SupplyDescription(const QString &modId, QStringList &extCmdList)
{
    const TReadoutExtension ext = LoadReadoutExtension(modId);
    // An empty file name means no extension applies to this module, and the lines stay as the
    // engine has them.
    if (ext.FileName.isEmpty())
        return;
    if (ext.Found) {
        extCmdList = ext.Lines;
        return;
    }
    // Recorded so Identify does not add a second, vaguer error after this message.
    FDescriptionMissing = true;
    EndProgress();
    const QString message = "The file: " + ext.FileName +
                            " could not found in the KSV500 working directory! Please make sure that the file is "
                            "located in the \"" +
                            ext.Dir + "\" directory!";
    if (FOptions.Json)
        FErr << TCtlJson::Line(TCtlJson::Error(message));
    else
        FErr << message << '\n';
    FErr.flush();
}

// The progress line is wiped before anything else reaches the terminal.
void TKsvCtl::EndProgress()
{
    if (!FProgressShown)
        return;
    FErr << "\r\x1b[K";
    FErr.flush();
    FProgressShown = false;
}

// Every write to stdout goes through here, so the progress line on stderr never mixes with the
// output.
QTextStream &TKsvCtl::Out()
{
    EndProgress();
    return FOut;
}

// Flushed at once, so a reader of a pipe gets each document, such as one monitor pass, as soon as
// it is written.
void TKsvCtl::PrintJson(const QJsonObject &Document)
{
    Out() << TCtlJson::Line(Document);
    FOut.flush();
}

// With --json an error is one {"error": ...} line on stderr; otherwise it is prefixed with
// "ksvctl: ".
void TKsvCtl::PrintError(const QString &Sentence)
{
    if (FOptions.Json)
        FErr << TCtlJson::Line(TCtlJson::Error(Sentence));
    else
        FErr << "ksvctl: " << Sentence << '\n';
    FErr.flush();
}

// Returns the code, so callers can write "return Fail(...)", and records it in FFailCode for paths
// that return a bool.
int TKsvCtl::Fail(int code, const QString &sentence)
{
    EndProgress();
    // A lost port explains whatever failed after it, once.
    if (FEngine && FEngine->PortLost()) {
        if (!FPortLossReported)
            PrintError("the port " + Where() + " was lost (the adapter was unplugged or the line hung up)");
        FPortLossReported = true;
        FFailCode = ecModule;
        return ecModule;
    }
    PrintError(sentence);
    FFailCode = code;
    return code;
}

// Also prints the usage text after the error, in text mode only, and always returns ecUsage.
int TKsvCtl::UsageFail(const QString &sentence)
{
    Fail(ecUsage, sentence);
    if (!FOptions.Json) {
        FErr << TCtlOptions::Usage();
        FErr.flush();
    }
    return ecUsage;
}

QString TKsvCtl::Where() const
{
    return FOptions.Port;
}

// --- link -----------------------------------------------------------------------------------

bool TKsvCtl::ModuleAnswers()
{
    // A bare ID exchange used only for diagnosis, to tell a silent module from one that answers
    // but failed a later step.
    QString answer;
    return FEngine->SendCmd(QStringLiteral("ID\r"), QStringLiteral("ID"), 200, answer);
}

// Opens the port and reaches the module at a rate. On failure, Fail gets the most specific cause.
bool TKsvCtl::Connect()
{
    // A fixed-rate link cannot have its rate switched from here, so --fast is refused before
    // connecting.
    if (FOptions.Fast && FEngine->FixedRateLink()) {
        Fail(ecModule, TComPort::FixedRateText(FEngine->PortName()));
        return false;
    }
    if (FEngine->Connect())
        return true;
    // The causes are tested in order: the port did not open, the module went silent after the
    // switch to the fast rate, or no rate worked at all.
    if (!FEngine->PortOpen())
        Fail(ecModule, FEngine->PortError().isEmpty() ? "cannot open the port " + Where() : FEngine->PortError());
    else if (FOptions.Fast && FEngine->BaudRate() == FOptions.FastRate)
        Fail(ecModule, QStringLiteral("the module on %1 did not answer after the switch to %2 bit/s")
                           .arg(Where())
                           .arg(ModBaudrates[FOptions.FastRate]));
    else
        Fail(ecModule, "no module answered on " + Where() + " at any rate");
    return false;
}

// Connects, then lets the engine read the module's identity, description and values. False always
// leaves FFailCode set.
bool TKsvCtl::Identify()
{
    if (!Connect())
        return false;
    QString modId;
    if (FEngine->Identify(modId))
        return true;
    // SupplyDescription has already printed the missing-file message, so only the exit code is set
    // here.
    if (FDescriptionMissing) {
        FFailCode = ecModule; // the file message above says what is missing
        return false;
    }
    // The failure is narrowed step by step: no answer at the current rate, an answer with an empty
    // description, or a description whose values could not be read.
    if (!ModuleAnswers())
        Fail(ecModule, QStringLiteral("no module answered on %1 at %2 bit/s")
                           .arg(Where())
                           .arg(ModBaudrates[FEngine->BaudRate()]));
    else if (FEngine->CmdList()->Count() == 0 && FEngine->ProcessData()->Count() == 0)
        Fail(ecModule, "the module on " + Where() + " gave no usable description (READOUT)");
    else
        Fail(ecModule, "reading the parameter values of the module on " + Where() + " failed");
    return false;
}

// Looks the name up in the engine's command list and keeps only entries that are TModCtrlCommand
// objects; callers treat null as no such parameter.
TModCtrlCommand *TKsvCtl::FindParameter(const QString &name) const
{
    TModCommandList *list = FEngine->CmdList();
    return dynamic_cast<TModCtrlCommand *>(list->GetObject(list->IndexOf(name)));
}

// --- output ---------------------------------------------------------------------------------

void TKsvCtl::PrintSummary(bool offline)
{
    // Text summary. offline skips both the rate and the access code, which need a live link.
    TKSVModCommProt &e = *FEngine;
    Out() << "ID: " << e.ModId() << '\n';
    if (offline) {
        Out() << "Rate: offline\nAccess code: offline\n";
    } else {
        uint16_t code = 0;
        if (e.FixedRateLink())
            Out() << "Rate: set on the device server\n";
        else
            Out() << "Rate: " << ModBaudrates[e.BaudRate()] << '\n';
        // An access code that cannot be read prints -1.
        Out() << "Access code: " << (e.ReadAccessCode(code) ? int(code) : -1) << '\n';
    }
    Out() << "Parameters: " << e.CmdList()->Count() << '\n'
         << "Process values: " << e.ProcessData()->Count() << '\n'
         << "Status bits: " << e.StatusInfo()->Count() << '\n'
         << "Remote inputs: " << e.RemoteCtrlCmds()->Count() << '\n'
         << "Remote control: " << (e.RemoteCtrlSupported() ? "supported" : "not supported") << '\n';
}

// The JSON form adds "accessCode", which is null when it cannot be read.
void TKsvCtl::PrintIdentifyJson()
{
    TKSVModCommProt &e = *FEngine;
    QJsonObject module = TCtlJson::Module(e, false);
    uint16_t code = 0;
    module.insert("accessCode", e.ReadAccessCode(code) ? QJsonValue(int(code)) : QJsonValue());
    PrintJson({{"module", module},
               {"parameters", e.CmdList()->Count()},
               {"processValues", e.ProcessData()->Count()},
               {"statusBits", e.StatusInfo()->Count()},
               {"remoteInputs", e.RemoteCtrlCmds()->Count()},
               {"remoteControl", e.RemoteCtrlSupported()}});
}

// One tab-separated line per row of FGrid, the parameter table given to the engine in SetUpEngine.
void TKsvCtl::PrintRows()
{
    for (const TModCtrlCommand *cmd : FGrid.Rows())
        Out() << cmd->Name << '\t' << cmd->ValueText() << '\t' << cmd->Help << '\n';
}

// A curve prints one "NAME:i X Y" line per point; a command without a value prints nothing.
void TKsvCtl::PrintValue(const TModCtrlCommand *cmd)
{
    if (auto *curve = dynamic_cast<const TModCCParaCmd *>(cmd)) {
        for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
            Out() << cmd->Name << ':' << i << ' ' << curve->GetPoint(i).X << ' ' << curve->GetPoint(i).Y << '\n';
    } else if (cmd->CmdType() != CodeNoPara) {
        Out() << cmd->ValueText() << '\n';
    }
}

// --- module commands ------------------------------------------------------------------------

int TKsvCtl::RunIdentify()
{
    // FFailCode is already set when Identify fails.
    if (!Identify())
        return FFailCode;
    if (FOptions.Json)
        PrintIdentifyJson();
    else
        PrintSummary(false);
    return ecOk;
}

// Lists FGrid's rows, so list shows the same parameters as the parameter table.
int TKsvCtl::RunList()
{
    if (!Identify())
        return FFailCode;
    if (FOptions.Json) {
        QJsonArray rows;
        for (const TModCtrlCommand *cmd : FGrid.Rows())
            rows.append(TCtlJson::Parameter(*cmd));
        PrintJson({{"module", TCtlJson::Module(*FEngine, false)}, {"parameters", rows}});
    } else {
        PrintRows();
    }
    return ecOk;
}

// Args[0] exists because the command table requires exactly one argument for get.
int TKsvCtl::RunGet()
{
    if (!Identify())
        return FFailCode;
    const QString &name = FOptions.Args[0];
    const TModCtrlCommand *cmd = FindParameter(name);
    if (!cmd)
        return Fail(ecModule, "the module on " + Where() + " has no parameter " + name);
    if (!Readable(cmd))
        return Fail(ecModule, cmd->Name + " cannot be read from the module on " + Where());
    if (FOptions.Json)
        PrintJson({{"module", TCtlJson::Module(*FEngine, false)}, {"parameter", TCtlJson::Parameter(*cmd)}});
    else
        PrintValue(cmd);
    return ecOk;
}

// Validates the items, applies them to the command object, writes it, then reads back what the
// module holds and compares it with what was wanted.
int TKsvCtl::RunSet()
{
    if (!Identify())
        return FFailCode;
    const QString &name = FOptions.Args[0];
    // Everything after the name is the value, so "set CC 3 500 -200" gives the items 3, 500 and
    // -200.
    const QStringList items = FOptions.Args.mid(1);
    TModCtrlCommand *cmd = FindParameter(name);
    if (!cmd)
        return Fail(ecModule, "the module on " + Where() + " has no parameter " + name);
    // Only AType 1 or 3 is writable; this is checked before the value shape so a read-only name
    // gives the clearer error.
    if (cmd->AType != 1 && cmd->AType != 3)
        return Fail(ecModule, cmd->Name + " is read-only on the module on " + Where());
    // A wrong value shape is a usage error (exit 2), not a module failure.
    if (const QString problem = ValueProblem(cmd, items); !problem.isEmpty())
        return UsageFail(problem);
    ApplyValues(cmd, items);
    // Captured before the write, because the command object may be replaced during it and the
    // wanted value would then be lost.
    const QString wanted = SetValueText(cmd, items);
    const QString cmdName = cmd->Name;
    const bool written = FEngine->WritePara(cmd);
    // A write may make the engine identify again, which replaces every command object.
    cmd = FindParameter(cmdName);
    // A refused value is read back: the module's own value tells it from a failed transaction.
    const bool refused = !written && cmd && Readable(cmd) && cmd->CmdType() != CodeNoPara &&
                         SetValueText(cmd, items).compare(wanted, Qt::CaseInsensitive) != 0;
    // A failed write whose read-back differs from the wanted value is treated as a refusal and
    // goes on to the "did not take" report. For example, setting 999 when the module still holds
    // 100 is a refusal, while an equal read-back after a failed write means the transaction
    // failed.
    if (!written && !refused)
        return Fail(ecModule, "writing " + cmdName + " to the module on " + Where() + " failed");
    if (!cmd)
        return Fail(ecModule, "after writing " + cmdName + " the module on " + Where() + " no longer lists it");
    PrintValue(cmd);
    if (cmd->CmdType() == CodeNoPara || !Readable(cmd))
        return ecOk;
    // For example, "set P 999" with 100 read back gives "did not take P 999; it holds 100".
    const QString held = SetValueText(cmd, items);
    if (held.compare(wanted, Qt::CaseInsensitive) != 0)
        return Fail(ecModule, QStringLiteral("the module on %1 did not take %2 %3; it holds %4")
                                  .arg(Where(), cmdName, items.join(QLatin1Char(' ')), held));
    return ecOk;
}

// Save, loadback and default each need an identified module and map to one engine call.
int TKsvCtl::RunMemoryCommand()
{
    if (!Identify())
        return FFailCode;
    const QString &c = FOptions.Command;
    if (c == "save") {
        if (!FEngine->SaveParameters())
            return Fail(ecModule, "the module on " + Where() + " did not store its parameters (SAVE)");
        Out() << "Data saved!\n";
    } else if (c == "loadback") {
        if (!FEngine->LoadBack())
            return Fail(ecModule, "the module on " + Where() + " did not reload its stored parameters (LOADBACK)");
        Out() << "Data loadback ok!\n";
    } else {
        if (!FEngine->LoadDefaults())
            return Fail(ecModule, "the module on " + Where() + " did not load its defaults (DEFAULT)");
        Out() << "Data set to default!\n";
    }
    return ecOk;
}

// Uses only Connect; password does not need the module's description.
int TKsvCtl::RunPassword()
{
    if (!Connect())
        return FFailCode;
    // When the engine reports no password support, an ID exchange tells a silent module from one
    // that simply has no password.
    if (!FEngine->PasswordSupported()) {
        if (!ModuleAnswers())
            return Fail(ecModule, QStringLiteral("no module answered on %1 at %2 bit/s")
                                      .arg(Where())
                                      .arg(ModBaudrates[FEngine->BaudRate()]));
        return Fail(ecModule, "the module on " + Where() + " has no password");
    }
    // All arguments are joined with single spaces, so "password two words" sends "two words".
    if (!FEngine->SendPassword(FOptions.Args.join(QLatin1Char(' '))))
        return Fail(ecModule, "the module on " + Where() + " did not accept the password");
    Out() << "Password accepted\n";
    return ecOk;
}
