#pragma once

#include "ctlmonitor.h"
#include "ctloptions.h"
#include "ctlparamlist.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

class TKSVModCommProt;
class TParamSet;
class TParamSetFile;
class TModCtrlCommand;

// Runs one ksvctl command over the protocol engine and turns its results into output lines,
// messages on the error stream and an exit status.
class TKsvCtl {
public:
    // diff: ecOk equal, ecModule (1) different, ecDiffNoModule the module could not be read.
    enum TExitCode : int { ecOk = 0, ecModule = 1, ecUsage = 2, ecFile = 3, ecDiffNoModule = 4 };
    // Whether anything written to standard output so far failed to arrive (flushes it first).
    static bool StdoutFailed();

    TKsvCtl(const TCtlOptions &options, QTextStream &out, QTextStream &err);
    ~TKsvCtl();

    int Run();

private:
    void SetUpEngine();
    void ShowProgress(const QString &what, int done);
    void EndProgress();
    QTextStream &Out();
    // One JSON document as one line on standard output.
    void PrintJson(const QJsonObject &Document);
    // "ksvctl: SENTENCE", or {"error": SENTENCE} with --json, on standard error.
    void PrintError(const QString &Sentence);
    void SupplyDescription(const QString &modId, QStringList &extCmdList);
    int Fail(int code, const QString &sentence);
    int UsageFail(const QString &sentence);
    QString Where() const;

    // Connect and Identify; false after the failure has been reported in FError.
    bool Connect();
    bool Identify();
    bool ModuleAnswers();

    int RunIdentify();
    int RunList();
    int RunGet();
    int RunSet();
    int RunMemoryCommand();
    int RunPassword();
    int RunBackup();
    int RunRestore();
    int RunOffline();
    int RunDiff();
    int RunMonitor();
    int RunRemote();
    int RunFirmware();
    int RunReport();

    int RunMonitorPasses();
    int SwitchRemoteControl(bool on);
    int SetRemoteValue(int pin, int32_t value);
    int SetDigitalInputs(uint8_t state);
    void Status(const QString &text);

    TModCtrlCommand *FindParameter(const QString &name) const;
    void PrintSummary(bool offline);
    void PrintIdentifyJson();
    void PrintRows();
    void PrintValue(const TModCtrlCommand *cmd);
    int RestoreResult(int code, bool ksvFile, const QString &path);
    // The module of a .ksv to compare (0 for a .par), -1 after a reported failure.
    int PickDiffModule(const TParamSetFile &file, const QString &matchId, bool takesOption);
    int PrintDiff(const TParamSet &first, const TParamSet &second, const QString &firstSide,
                  const QString &secondSide);
    int NotWrittenResult(const QString &path);

    TCtlOptions FOptions;
    QTextStream &FOut;
    QTextStream &FErr;
    std::unique_ptr<TKSVModCommProt> FEngine;
    TCtlParamList FGrid;
    TCtlMonitor FMonitor;
    int FFailCode = ecOk;
    bool FProgressShown = false;
    bool FDescriptionMissing = false;
    bool FOverwriteAsked = false;
    bool FPortLossReported = false;
    QStringList FFileModuleIds;       // the modules a .ksv offered when asked for a choice
    QStringList FUnknownNames;        // reported by the downloads, each once
};
