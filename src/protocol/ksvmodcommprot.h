#pragma once

#include "answerlengths.h"
#include "cmdupdateinfo.h"
#include "ksvcommtypes.h"
#include "osbasemsgcomponent.h"
#include "transactionlock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class EComPort;
class TComPort;
class TProtocolTrace;
class TReadBudget;
class TosThreadTimer_SL;
class TPeriodicTimer;
class TModCommandList;
class TModProcessData;
class TModStatusInfoData;
class TModRemoteCtrlCommandList;
class TModBaseCommand;
class TModCtrlCommand;
class TModCCParaCmd;
class TKSVMonitorIntf;
class TKSVParamListIntf;
class TKSVTerminalIntf;
class TKSVScopeIntf;

// The one component through which the program talks to a module: it owns the serial port,
// the four lists that describe the connected module and the monitor polling timer, and runs
// every request/response exchange (a transaction) with the module.
class TKSVModCommProt : public TosBaseMsgComponent {
    Q_OBJECT
public:
    using TDigitalInputStateInfoEvent = std::function<void(TKSVModCommProt *sender, uint8_t state)>;
    using TModReadoutErrorEvent =
        std::function<void(TKSVModCommProt *sender, const QString &modId, QStringList &extCmdList)>;
    using TModParaDownloadErrEvent = std::function<void(TKSVModCommProt *sender, const QStringList &cmdErrList)>;
    using TModIdSelectEvent = std::function<void(TKSVModCommProt *sender, const QStringList &idList, int &selIdx)>;
    using TCommProtMsgInfoEvent = std::function<void(TKSVModCommProt *sender, TKSVCommProtMsgKind kind, int &result)>;
    // Refused: the module answered "command error" and kept its value; otherwise the
    // transaction failed.
    using TParaWriteErrorEvent = std::function<void(TKSVModCommProt *sender, const QString &name, bool refused)>;
    using TCmdRunEvent = std::function<void(TKSVModCommProt *sender, const QString &name, TCmdRunResult result)>;

    explicit TKSVModCommProt(QObject *owner = nullptr);
    ~TKSVModCommProt() override;

    // One transaction. TimeoutMs is the per-character time-out; negative means 3000 ms.
    bool SendCmd(const QString &Cmd, const QString &Echo, int TimeoutMs, QString &Answer,
                 const QString &EndMarker = QStringLiteral(">"));
    bool CheckPrompt();
    void Disconnect();
    void SetOperatingMode(TModCommMode Mode);
    bool TerminalSendChar(char Ch);
    void HandleTerminalInput(TKSVTerminalIntf *Sender, char Key, int &Response);
    void HandleRxChar(int Count);
    bool ExchangeChar(char Ch, QString &Answer);
    void ClearCmdLists();

    // Connection and identification (ksvmodcommprot_link.cpp).
    bool Connect();
    // Appends every transaction and every change of the line to a text file from now on;
    // false with the system's reason when the file cannot be opened.
    bool StartTrace(const QString &Path, QString &Error);
    // Why the last Connect could not open the port (the system's words); empty when it opened.
    QString PortError() const { return FPortError; }
    // The port is a raw TCP link whose rate is fixed on the device server: rate searches,
    // rate switches and the full-duplex boot loader cannot work over it.
    bool FixedRateLink() const;
    bool DetectBaudrate(TModBaudrate &Rate);
    bool SetModBaudrate(TModBaudrate Rate);
    bool SwitchToAutoBaudrate();
    bool Identify(QString &ModId);
    TIdentifyFailure IdentifyFailure() const { return FIdentifyFailure; }
    bool ModIdUnchanged();
    TModIdCheck CheckModId();
    bool ReadAccessCode(uint16_t &Code);
    bool SendPassword(const QString &Password);
    bool PasswordSupported();
    void GetModType(QString &ModType) const;

    // Live data and remote control (ksvmodcommprot_live.cpp).
    bool QueryRemoteCtrlSupport(bool &Active);
    // One whole monitor pass at once.
    void PollMonitor();
    // A monitor pass that runs one transaction per turn of the event loop, so the window keeps
    // answering while it polls; Done is called when the pass has ended (also when it ends early
    // because the mode changed, the lists were replaced or an operation runs). The engine's
    // timer runs its passes this way.
    void StartMonitorPass(std::function<void()> Done);
    bool MonitorPassRunning() const { return FMonitorStep >= 0; }
    // One whole monitor pass into Target, whatever the operating mode and without the timer (a
    // snapshot of the live values). Target is given the lists first. False when the module is
    // not identified and connected, a pass or an operation is running, or no value answered.
    bool TakeMonitorPass(TKSVMonitorIntf &Target);
    // One scope pass; true also when it was skipped because an operation had the port.
    bool PollScope();
    // The scope sampling timer's callback; four failed passes in a row kill the timer.
    void ScopeTimerCallback(TPeriodicTimer *Timer);
    // The main window resets the count whenever it starts the sampling timer.
    void ResetScopeFailCount() { FScopeFailCount = 0; }
    bool RemoteCtrlEnabled();
    void SetRemoteCtrlEnabled(bool On);
    bool ReadRemoteValue(uint8_t PinIndex, int32_t &Value);
    bool WriteRemoteValue(uint8_t PinIndex, int32_t &Value);
    bool ReadDigitalInputs(uint8_t &State);
    bool WriteDigitalInputs(uint8_t &State);

    // Readout and single parameters (ksvmodcommprot_params.cpp).
    bool Readout(QString &RawText);
    bool ParseReadout(const QString &Text);
    bool ReadParaValue(TModBaseCommand *Cmd);
    void UpdateCmdFromInfo();
    bool ReadAllParaValues();
    bool WritePara(TModCtrlCommand *Cmd);
    bool RefreshParaView();
    void HandleCmdSendRequest(TModCtrlCommand *Cmd);
    // An action row: the command goes to the module, never only into offline data.
    TCmdRunResult RunActionCmd(TModCtrlCommand *Cmd);

    // Parameter-set commands (ksvmodcommprot_sets.cpp).
    bool SaveParameters();
    bool LoadBack();
    bool LoadDefaults();
    bool DownloadBlock(const QString &Block);
    bool WriteAllParas(QStringList *ErrList);

    // What the last download could not put into the module: the names the module refused or
    // whose transaction failed, in the order tried (values never sent after the link was lost
    // included).
    QStringList NotWritten() const { return FNotWritten; }
    // What the last .par download wrote and the module confirmed, by name, in the order written.
    QStringList Written() const { return FWritten; }
    // Several transactions in a row went unanswered, or the port was lost.
    bool LinkLost() const { return FPortLost || FSilentTransactions >= LinkLostSilences; }
    // The device vanished or hung up during a transaction (a USB adapter pulled out): the
    // engine closed the port and keeps its lists; Connect starts afresh.
    bool PortLost() const { return FPortLost; }
    static constexpr int LinkLostSilences = 3;
    // Why the last file save failed (the system's words); empty after a save that worked or
    // that was declined.
    QString FileError() const { return FFileError; }

    // Offline command-list file (ksvmodcommprot_cmdlistfile.cpp). Result codes of the download:
    // 0 done, 2 no command list, 3 no compatible module data, 4 file unusable, 5 written only
    // in part (see NotWritten).
    bool LoadOfflineCmdList(const QString &Path);
    int DownloadCmdListFile(const QString &Path);
    bool SaveCmdListFile(const QString &Path);
    // The .ksv file the lists were loaded from as offline data (after a save into another .ksv
    // file, that file); empty while the lists describe a module or nothing.
    QString OfflineFile() const { return FOfflineFile; }
    // Offline data changed (edited or imported into) since it was loaded or last saved to a .ksv file.
    bool OfflineEdited() const { return !FOfflineFile.isEmpty() && FOfflineEdited; }
    // Called wherever a value of offline data changes.
    void NoteOfflineEdit() { FOfflineEdited = !FOfflineFile.isEmpty(); }

    // Legacy parameter file (ksvmodcommprot_parafile.cpp). Codes as for the command-list file,
    // 3 meaning another module type, 5 written only in part. Each command is written once,
    // a curve with all its points from the file; re-reads of all values that written values'
    // group bits ask for are merged into one after the run (an identification still runs at
    // once). Progress: "Writing 12 of 30: NAME" before each value.
    int DownloadParaFile(const QString &Path, bool IgnoreIdMismatch);
    bool SaveParaFile(const QString &Path);

    // Boot loader (ksvmodcommprot_bootloader.cpp). Steps: 0 enter, 1 leave and start the
    // application, 2 erase, 3 prepare programming. Progress: bytes of the file done, of total.
    using TProgressEvent = std::function<void(int done, int total)>;
    bool WaitForText(const QString &StartText, const QString &EndText, int IntervalMs, int TotalMs,
                     QString &Answer);
    bool BootloaderStep(uint8_t Step);
    bool SendFirmwareFile(const QString &FileName, const TProgressEvent &Progress = {});
    bool SendFile(const QString &FileName);
    void SetBootloaderMode(bool Active);
private:
    bool EnterBootloader();
    bool StartApplication();
    bool EraseFlash();
    bool PrepareProgramming();
    void OpenBootloaderTerminal();
    void CloseBootloaderTerminal();
public:

    // Progress of long operations: what is being done and how far (lines received, values
    // read); Done < 0: What is the whole text, count included. Optional; it changes no
    // exchange. The handler may spin the event loop to keep the window painted: a monitor
    // poll or received-byte notification delivered meanwhile is skipped, so no exchange ever
    // starts inside another operation.
    std::function<void(const QString &What, int Done)> OnProgress;

    // The monitor interval for the current list and rate: 320 ms, or 500 ms with more than ten
    // process values or at 9600 bit/s.
    int MonitorIntervalMs() const;

    // Properties.
    TModBaudrate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TModBaudrate rate);
    uint16_t PortNo() const { return FPortNo; }
    void SetPortNo(uint16_t number);
    QString PortName() const;
    void SetPortName(const QString &name);
    TTransferMode TransferMode() const { return FTransferMode; }
    void SetTransferMode(TTransferMode mode);
    bool PortOpen() const;
    void SetPortOpen(bool open);
    bool AutoSetBaudrate() const { return FAutoSetBaudrate; }
    void SetAutoSetBaudrate(bool on) { FAutoSetBaudrate = on; }
    TModBaudrate AutoBaudrate() const { return FAutoBaudrate; }
    void SetAutoBaudrate(TModBaudrate rate) { FAutoBaudrate = rate; }
    TModBaudrate FixBaudrate() const { return FFixBaudrate; }
    void SetFixBaudrate(TModBaudrate rate);
    bool AutoBaudDetection() const { return FAutoBaudDetection; }
    void SetAutoBaudDetection(bool on);

    TKSVMonitorIntf *Monitor() const { return FMonitor; }
    void SetMonitor(TKSVMonitorIntf *monitor) { FMonitor = monitor; }
    TKSVParamListIntf *ParameterList() const { return FParameterList; }
    void SetParameterList(TKSVParamListIntf *grid);
    TKSVTerminalIntf *Terminal() const { return FTerminal; }
    void SetTerminal(TKSVTerminalIntf *terminal);
    TKSVScopeIntf *Scope() const { return FScope; }
    void SetScope(TKSVScopeIntf *scope) { FScope = scope; }

    // State the rest of the program reads.
    TModCommandList *CmdList() const { return FCmdList.get(); }
    TModProcessData *ProcessData() const { return FProcessData.get(); }
    TModStatusInfoData *StatusInfo() const { return FStatusInfo.get(); }
    TModRemoteCtrlCommandList *RemoteCtrlCmds() const { return FRemoteCtrlCmds.get(); }
    TCmdUpdateInfo &UpdateInfo() { return FUpdateInfo; }
    bool CmdListValid() const { return FCmdListValid; }
    bool RemoteCtrlSupported() const { return FRemoteCtrlSupported; }
    bool RemoteCtrlActive() const { return FRemoteCtrlActive; }
    QString ModId() const { return FModId; }
    // Descriptions the module gives on "RC:M ?", "RC:S ?" and "MODE ?" during identification.
    QString RcmInfoText() const { return FRcmInfoText; }
    QString RcsInfoText() const { return FRcsInfoText; }
    QString ModeInfoText() const { return FModeInfoText; }
    TModCommMode OperatingMode() const { return FOperatingMode; }
    bool BootloaderMode() const { return FBootloaderMode; }
    uint8_t PollStopReason() const { return FPollStopReason; }
    // When the monitor or the scope last got a value from the module (invalid: never).
    QDateTime LastLiveAnswer() const;
    bool ScopeFetchBusy() const { return FScopeFetchBusy; }
    QDateTime ScopeTimeBase() const { return FScopeTimeBase; }
    char LastTermChar() const { return FLastTermChar; }
    TComPort *Port() const { return FPort; }
    TosThreadTimer_SL *Timer() const { return FTimer.get(); }

    // Events.
    TDigitalInputStateInfoEvent OnDigitalInputStateInfo;
    TModReadoutErrorEvent OnReadoutError;
    TModParaDownloadErrEvent OnParaDownloadError;
    TModIdSelectEvent OnModIdSelRequest;
    TCommProtMsgInfoEvent OnInfoMsg;
    // A value edited in the grid did not reach the module.
    TParaWriteErrorEvent OnParaWriteError;
    // An action row the grid asked to run has run, or not.
    TCmdRunEvent OnCmdRun;
    // The port was lost (see PortLost); delivered later through the event loop of the
    // engine's thread, never inside the transaction that noticed it.
    std::function<void(TKSVModCommProt *sender)> OnPortLost;

private:
    bool SendCmdFullDuplex(const QByteArray &cmd, const QString &echo, int timeoutMs, QString &answer,
                           const QString &endMarker);
    bool SendCmdHalfDuplex(const QByteArray &cmd, const QString &echo, int timeoutMs, QString &answer,
                           const QString &endMarker);
    TReadBudget AnswerBudget(int TimeoutMs) const;
    void SetCharTimeout(int timeoutMs);
    bool ReadChar(char &ch);
    int WriteTraced(const QByteArray &Bytes);
    void TraceExchange(const QByteArray &Sent, bool Ok, qint64 ElapsedUs);
    void TraceFirmware(const QString &FileName, qint64 Bytes);
    void NotePortFailure(const EComPort &Error);
    void SwitchPortRate(int Rate);
    void ClosePortIfLost();
    void RebuildGrid(int accessCode);
    bool SendCurve(TModCCParaCmd *Curve, bool &Refused);
    void ForgetLists();
    void NoteNotWritten(const QString &Name);
    void ApplyGroupEffects(uint16_t Groups, uint16_t Code);
    bool RunDeferredRereads();
    bool WriteParaGroups(const QStringList &Lines, QStringList &ErrList);
    void AssignListsToViews();
    bool RunMemoryCommand(const QString &Word, const QString &Sent, int TimeoutMs, bool ReadAllAfter);
    void ReportProgress(const QString &What, int Done);
    void WithLockReleased(const std::function<void()> &Call);
    void RunEventsUnlocked();
    bool BeginMonitorPass();
    bool MonitorPassStep();
    void PollProcessValue(int Index);
    void PollStatusWord();
    void PollDigitalInputs();
    void ContinueMonitorPass();
    void EndMonitorPass();
    void CountAnswerLine(char Ch);

    // Serialises whole transactions: the scope sampling thread and the GUI thread share the port.
    TTransactionLock FTransactionLock;
    // > 0 while an operation of the GUI thread lets go of the lock to report its progress: the
    // port is in the middle of that operation, and a scope pass due meanwhile is skipped.
    std::atomic<int> FOperationPaused{0};
    std::atomic<bool> FScopeFetchBusy{false};
    TComPort *FPort = nullptr;
    std::unique_ptr<TosThreadTimer_SL> FTimer;
    uint16_t FPortNo = 1;
    bool FAutoSetBaudrate = true;
    TModBaudrate FAutoBaudrate = mb57600;
    std::unique_ptr<TModCommandList> FCmdList;
    std::unique_ptr<TModProcessData> FProcessData;
    std::unique_ptr<TModStatusInfoData> FStatusInfo;
    std::unique_ptr<TModRemoteCtrlCommandList> FRemoteCtrlCmds;
    TCmdUpdateInfo FUpdateInfo;
    TModBaudrate FBaudRate = mb9600;
    // Read by the scope pass on the sampling thread.
    std::atomic<bool> FCmdListValid{false};
    bool FRemoteCtrlSupported = false;
    QString FModId;
    std::atomic<TModCommMode> FOperatingMode{cmIdle};
    TKSVMonitorIntf *FMonitor = nullptr;
    bool FBootloaderMode = false;
    TKSVParamListIntf *FParameterList = nullptr;
    TKSVScopeIntf *FScope = nullptr;
    TKSVTerminalIntf *FTerminal = nullptr;
    bool FRemoteCtrlActive = false;
    TModBaudrate FFixBaudrate = mb9600;
    bool FAutoBaudDetection = true;
    // Read by every transaction, the scope pass's on the sampling thread too.
    std::atomic<TTransferMode> FTransferMode{tmFullDuplex};
    char FLastTermChar = 0;
    // Half duplex: typed keys whose copy from the line has not come back yet.
    QByteArray FTermLoopback;
    static constexpr qsizetype MaxTermLoopback = 4096;
    QDateTime FScopeTimeBase; // when the latest scope pass began
    // Scope time stamps are measured on the steady clock from the entry into cmScope, so a slow
    // pass or a clock adjustment never bends the time axis.
    QDateTime FScopeStart;
    std::chrono::steady_clock::time_point FScopeClockStart;
    QString FRcmInfoText;
    QString FRcsInfoText;
    QString FModeInfoText;
    QString FPortError;
    TIdentifyFailure FIdentifyFailure = ifNone;
    std::atomic<uint64_t> FBytesReceived{0}; // every byte read from the port, for telling silence from noise
    TAnswerLengths FAnswerLengths; // with the transaction lock held
    QString FFileError;
    QString FOfflineFile;
    bool FOfflineEdited = false;
    std::unique_ptr<TProtocolTrace> FTrace;
    // What the traced exchange under way has received (with the transaction lock held).
    QByteArray FTraceRx;
    QStringList FNotWritten;
    QStringList FWritten;
    // During a .par download: re-reads the group bits asked for, done once after the run.
    bool FDeferRereads = false;
    bool FRereadPending = false;
    bool FRegridPending = false;
    // Transactions without an answer since the last one that had one.
    std::atomic<int> FSilentTransactions{0};
    // The module answered the last WritePara with "command error".
    bool FWriteRefused = false;
    std::atomic<bool> FPortLost{false};
    std::atomic<uint8_t> FPollStopReason{0};
    std::atomic<qint64> FLastLiveAnswerMs{0};
    std::atomic<int> FScopeFailCount{0};
    // GUI thread only: > 0 while OnProgress runs, i.e. while an operation is in progress.
    int FProgressDepth = 0;
    // The monitor pass in progress: the step due next (process values by position, then the
    // status word, then the digital inputs), -1 without a pass; its failures so far; the list
    // generation it started on (the lists are replaced on identification and offline loads).
    int FMonitorStep = -1;
    int FMonitorFailures = 0;
    quint64 FMonitorPassLists = 0;
    quint64 FListGeneration = 0;
    std::function<void()> FMonitorPassDone;
    // Schedules the pass's next step. A timer, not a queued call: Qt runs timers at idle
    // priority once they have fired, so a chain of queued calls would hold back every other
    // timer of the window (the caret, auto-repeat, the scope's frames) until the pass ends.
    QTimer *FMonitorStepTimer = nullptr;
    // Lines of the answer received so far while the readout reports them; -1 when it does not.
    int FAnswerLines = -1;
};
