#pragma once

#include "toolglyphs.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class TApplInfo;
class THelpMenuActions;
class TKSV500OptionsDlg;
class TKSVModCommProt;
class TKSVMonitor;
class TKSVPTerminal;
class TFWUpdateDlg;
class TKSVScope;
class TPaintBox;
class TScopeSettingsColumn;
class TScopeCursorDlg;
class TSaveScopeDataDlg;
class TScopeRecorder;
class TScopeCursorTable;
class QPrinter;
struct TCursorInfo;
class TModStatusInfoData;
class TosNamedLed;
class TKSVParamList;
class TModuleCommandsPanel;
class TParamCompareActions;
class TParamFileActions;
class TPeriodicTimer;
class TPortSelector;
class TSimulatedPort;
class TosApplIni;
class TosApplOptions;
class TosPasswordDlg;
class TWebBrowserDlg;

// The program's main window. It owns the long-lived components (protocol engine, parameter
// table, settings file and dialog, parameter-file handlers) and wires them together; the
// notebook page decides the engine's operating mode.
class TKSVMainForm : public QMainWindow {
    Q_OBJECT
public:
    enum TPage { pgParameter = 0, pgMonitor = 1, pgScope = 2, pgTerminal = 3 };

    explicit TKSVMainForm(QWidget *Parent = nullptr);
    ~TKSVMainForm() override;

    // Start-up options, before the window is shown: a device path offered in the port selector
    // even when the system does not list it and selected instead of the stored port, and the
    // module behind "Simulated module".
    void AddCommandLinePort(const QString &Path);
    // A .ksv file given on the command line (or opened from a file manager): loaded as offline
    // data once the window is shown.
    void OpenOfflineFile(const QString &Path);
    TSimulatedPort &SimulatedPort() { return *FSimulatedPort; }
    // Where the USB-serial adapters' latency settings are read (a fake tree in tests).
    void SetSysfsRoot(const QString &Root) { FSysfsRoot = Root; }

    // The window's place on a screen with this work area: at most 1024 x 768, centred when the
    // work area is at least 768 high, otherwise in its top-left corner.
    static QRect InitialGeometry(const QRect &WorkArea);

    void ShowConnectionState(bool Connected);
    // The module memory buttons and the export to the module: on with an identified module only.
    void UpdateModuleCommands();
    // One message for a failed identification or connect: what happened and what to try.
    void ReportIdentifyFailure();
    void ReportConnectFailure();
    // Turns automatic rate detection on, connects again and identifies.
    void RetryWithRateDetection();
    void ApplyInterfaceSettings();
    void RefreshRemoteControlPanel();
    // Space pressed after live polling stopped on a failure: checks the module and restarts
    // polling; true when the key was used.
    bool ResumePolling();
    // The page-change rules for Page (also run again by ResumePolling).
    void NbMainChange(int Page);

    TKSVModCommProt *KSVModProt() const { return FKSVModProt.get(); }
    TKSVParamList *KSVParamList() const { return FKSVParamList.get(); }
    TKSVMonitor *KSVMonitor() const { return FKSVMonitor.get(); }
    TKSVPTerminal *KSVPTerminal() const { return FKSVPTerminal.get(); }
    TFWUpdateDlg *FWUpdateDlg() const { return FFWUpdateDlg; }
    TKSVScope *KSVScope() const { return FKSVScope.get(); }
    TScopeRecorder &ScopeRecorder() const { return *FScopeRecorder; }
    // The printed scope page: header, picture, cursor read-outs, time base and channel legend.
    // False when nothing could be drawn or the page was not finished.
    bool PrintScope(QPrinter &Printer);
    TosApplIni *ApplIni() const { return FApplIni; }
    TKSV500OptionsDlg *OptionsDlg() const { return FOptionsDlg; }
    TParamFileActions *ParamFileActions() const { return FParamFileActions; }
    TParamCompareActions *ParamCompareActions() const { return FParamCompareActions; }

    // How the program presents itself (own brand or a private label), applied at the first
    // show: the build's profile unless another is set before.
    void SetBrandProfile(int Profile) { FBrandProfile = Profile; }
    void ApplyBrandProfile(int Profile);
    TApplInfo *ApplInfo() const { return FApplInfo; }
    TosApplOptions *ApplOpt() const { return FApplOpt; }
    TosPasswordDlg *PasswordDlg() const { return FPasswordDlg; }
    TWebBrowserDlg *WebBrowserDlg() const { return FWebBrowserDlg; }
    THelpMenuActions *HelpMenuActions() const { return FHelpMenuActions; }
    // The firmware update's view of the window: Connect, page buttons and status panels.
    void ShowFirmwareState(bool Active, bool ShowTerminal, bool ShowStatusText);

    // The scope sampling timer, running while the Scope page is shown, and its period.
    bool ScopeTimerActive() const;
    int ScopeSamplePeriodMs() const { return FScopeSamplePeriodMs; }

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool SpaceKeyFilter(QObject *Watched, QEvent *Event);

private:
    // Creation (ksvmainform_layout.cpp).
    void CreatePages();
    QWidget *CreateParameterPage();
    QWidget *CreateMonitorPage();
    QWidget *CreateAnalogInputsGroup();
    QWidget *CreateDigitalInputsGroup();
    void FitDigitalInputsGroup();
    QWidget *CreateScopePage();
    QWidget *CreateTerminalPage();
    void CreateStatusBar();
    // Actions, tool bar and menus (ksvmainform_actions.cpp).
    void CreateActions();
    QAction *CreateAction(const char *Name, const QString &Hint, const QKeySequence &Shortcut);
    void CreateToolBar();
    QToolButton *AddToolButton(QAction *Action, const char *Name, TToolGlyphs::TGlyph Glyph);
    void CreateMenus();
    QAction *AddMenuItem(QMenu *Menu, const char *Name, const QString &Caption, const QString &ShortcutText = {});
    void ApplyMenuSettings();
    void FileMenuPopup();
    void PageTabClicked(int Page);
    void ShowParamlistActExecute();
    void ShowMonitorActExecute();
    void ShowScopeActExecute();
    bool SettingsActExecute();
    void MMISettingsClick();
    void SetTerminalCommandsEnabled(bool Enabled);
    void SetTerminalFileItemsEnabled(bool Enabled);

    // Show and close (ksvmainform.cpp).
    void FirstShow();
    void EveryShow();
    void ShowProgress(const QString &What, int Done);
    void EndProgress();
    // A note beside the status panels that stays until the next operation reports.
    void ShowNotice(const QString &Text);
    // The title bar and the status bar name the file while offline data is shown.
    void ShowOfflineState();

    // Pages (ksvmainform_pages.cpp).
    void StopScopeTimer();
    void StartScopeTimer();
    int ScopeTimerPeriod() const;
    void ShowSamplePeriod();

    // Terminal page: clear, open, save, print, the Edit menu (ksvmainform_terminal.cpp).
    void CreateTerminal();
    void ClearTerminalActExecute();
    void OpenTerminalActExecute();
    void SaveTerminalActExecute();
    bool SaveTerminalFile(const QString &FileName);
    QString TerminalFolder() const;
    void PasteIntoTerminal();

    // Firmware update: the assistant and the classic commands (ksvmainform_firmware.cpp).
    void CreateFirmwareUpdate();
    void MMIFirmwareUpdateClick();
    void MMIEnableFWUpdateClick();
    void MMISendFirmwareClick();
    // Scope page (ksvmainform_scope.cpp).
    void ConnectScope();
    void ApplyScopeSettings();
    // Status panels 5 and 6: the cursor read-outs of the shown kinds, or empty.
    void ShowCursorInfo(const TCursorInfo &Info, bool Show);
    void RefreshCursorInfo(bool Show);
    QString VerticalRangeText(int Channel) const;
    void CreateScopePopupMenu();
    void PMIScopeCursorClick();
    void PMICopyScopeDspClick();
    void ExportTracesClick();
    void SaveScopePngClick();
    void SaveToFileButtonClick();
    void StartRecording();
    // A recording file or trace export reviewed in the stopped scope, also without a module.
    void OpenRecordingClick();
    void ShowRecordingTitle(const QString &Path, int Run, int Runs);

    // Connect and identify (ksvmainform_connect.cpp).
    void ApplyPortSelection(bool StoreSetting);
    void PortTyped(const QString &Text);
    bool FirmwareNeedsRateChange();
    QString DevicePathOf(const QString &Entry);
    void CopyInterfaceSettings();
    void ConnectActExecute();
    void IdentifyActExecute();
    void OfflineDataLoaded();
    // After an identification or a firmware update the Monitor or Scope page polls again.
    void ResumeLivePage();
    void ResetDigitalInputCaptions();
    void SetupAnalogInputs();
    void SetupModeButtons(const QString &ModeInfoText);
    void SetupAnalogInputLabels(const QString &RcmInfoText);
    void SetupDigitalInputCaptions(const QString &RcsInfoText);
    void SetAnalogInputVisible(int Index, bool Visible);
    void SetStatusText(int Panel, const QString &Text);
    void ApplyGridSettings();
    void ApplyMonitorSettings();

    // Status LEDs, digital and analogue inputs, remote control (ksvmainform_remote.cpp).
    QWidget *CreateStatusInfoGroup();
    void ConnectRemoteControlPanel();
    void KSVMonitorStatusInfoStrucInit(const TModStatusInfoData *StatusStruc);
    void KSVMonitorNewStatusInfo(uint16_t Status);
    void KSVModProtDigitalInputStateInfo(uint8_t State);
    void CBoxDigitalIOClick(QCheckBox *Box);
    void CBoxRemoteCtrlEnableClick();
    void ApplyRemoteCtrlBox();
    void BtnRemoteControlClick();
    // The PC lets go of the module (disconnect, close, another port or module, firmware update):
    // "RC:M 0" first when remote control is on, then the box unticked.
    void ReleaseRemoteControl();
    void ShowRemoteControlOff();
    // The "REMOTE" panel of the status bar, shown on every page while remote control is on.
    void ShowRemoteState();
    void BeginAnalogInput(QLineEdit *Edit);
    void CommitAnalogInput(QLineEdit *Edit);
    void TakeTypedAnalogValue(QLineEdit *Edit);
    void ShowAnalogInputEditing(QLineEdit *Edit, bool Editing);
    void TBarAnaInputsChange(int Position);
    void GBoxAnaInputsExit();
    bool LEditAnaInputsKeyPress(QLineEdit *Edit, QKeyEvent *Event);
    void AnalogInputFocusChanged(QWidget *Old, QWidget *Now);
    void SetTrackBarRange(int Tag);
    bool RangeOf(int Tag, int &Min, int &Max) const;
    QLabel *LabelOf(QLineEdit *Edit) const;

    // About box, hidden options, expert password, Help menu (ksvmainform_shell.cpp).
    void CreateShellComponents();
    void CreateHelpMenu();
    void PasswordCheckRequest(const QString &Password, bool &CheckOk);
    void ApplOptStateChanged(const QString &Name, bool Enabled);
    void SetTerminalActionVisible(bool Visible);
    // Prints the current page through the print dialog, a preview or a PDF file (Mode is a
    // TPrintRunner::TMode).
    void PrintPage(int Mode);
    void CreatePrintItems();
    // File > "Commissioning Report..." (ksvmainform_report.cpp).
    void CreateReportItem();
    void MMIReportClick();
    QString ReportBrand() const;
    QString ScopeCaption() const;
    void ShowPrintError(const QString &Error);
    // A lost port (adapter pulled out, line hung up) and the watch for its return.
    void PortLost();
    void PortWatchTimer();
    // Greys the Monitor read-outs, the LEDs and the scope while their values are no longer live.
    void CheckLiveStale();
    void ShowLiveStale(bool Stale);

    // Components.
    // Declared so that each goes before what it uses: the timer calls the engine, the engine
    // may talk to the simulated module.
    std::unique_ptr<TSimulatedPort> FSimulatedPort;
    std::unique_ptr<TKSVModCommProt> FKSVModProt;
    std::unique_ptr<TKSVParamList> FKSVParamList;
    std::unique_ptr<TKSVMonitor> FKSVMonitor;
    std::unique_ptr<TKSVPTerminal> FKSVPTerminal;
    std::unique_ptr<TKSVScope> FKSVScope;
    std::unique_ptr<TScopeRecorder> FScopeRecorder; // written on the sampling thread
    std::unique_ptr<TPeriodicTimer> FScopeTimer; // null while no sampling timer runs
    TosApplIni *FApplIni = nullptr;
    TKSV500OptionsDlg *FOptionsDlg = nullptr;
    TParamFileActions *FParamFileActions = nullptr;
    TParamCompareActions *FParamCompareActions = nullptr;
    TApplInfo *FApplInfo = nullptr;
    TosApplOptions *FApplOpt = nullptr;
    TosPasswordDlg *FPasswordDlg = nullptr;
    TWebBrowserDlg *FWebBrowserDlg = nullptr;
    THelpMenuActions *FHelpMenuActions = nullptr;
    TFWUpdateDlg *FFWUpdateDlg = nullptr;

    // State.
    bool FFirstShow = true;
    int FBrandProfile = -1; // -1: the build's
    QString FBrandCaption;  // the title without the offline file
    bool FConnected = false; // the connect button's flag: the connect action toggles on it
    QString FPortInUse;      // the selector entry the engine's port was set from
    QString FCommandLinePort; // selected at the first show instead of the stored port
    QString FSysfsRoot = QStringLiteral("/sys");
    QString FTerminalFileName; // the file last opened on the Terminal page
    int FScopeSamplePeriodMs = 0;
    bool FInProgressEvents = false;
    bool FServeInput = false; // a parameter import runs: progress lets input through
    QList<QCheckBox *> FDigitalInputBoxes;
    QList<QLineEdit *> FAnalogInputEdits;
    QList<TosNamedLed *> FStatusLeds;
    QLineEdit *FEditedAnalogInput = nullptr; // the analogue input the track bar serves

    // Controls, named as their object names.
    QStackedWidget *NbMain = nullptr;
    QTabBar *FPageTabs = nullptr;
    QTableWidget *SGridParaList = nullptr;
    TModuleCommandsPanel *FParameterPanel = nullptr;
    TModuleCommandsPanel *FTerminalPanel = nullptr;
    QWidget *PanelMonitorParent = nullptr;
    QGroupBox *GBoxAnaInputs = nullptr;
    std::array<QLineEdit *, 5> LEditPinX{};
    std::array<QLabel *, 5> FPinLabels{};
    QSlider *TBarAnaInputs = nullptr;
    QLabel *LabelTBarMin = nullptr;
    QLabel *LabelTBarMax = nullptr;
    QGroupBox *GroupBox19 = nullptr;
    std::array<QCheckBox *, 8> CBDInp{};
    QGroupBox *GBoxStatusInfo = nullptr;
    std::array<TosNamedLed *, 16> SILed{};
    QCheckBox *CBoxRemoteCtrlEnable = nullptr;
    QPushButton *BtnRemoteControl = nullptr;
    QPushButton *BtnStart = nullptr;
    QPushButton *BtnStop = nullptr;
    QComboBox *CBoxOffsetTime = nullptr;
    TScopeSettingsColumn *FScopeColumn = nullptr;
    TPaintBox *PBoxScope = nullptr;
    TScopeCursorTable *FScopeCursorTable = nullptr; // values under the time cursors
    QMenu *PMScope = nullptr;
    TScopeCursorDlg *FScopeCursorDlg = nullptr;
    TSaveScopeDataDlg *FSaveScopeDataDlg = nullptr;
    QTextEdit *KSVTermEditor = nullptr;
    std::array<QLabel *, 7> SBarPanels{};
    QLabel *LabelProgress = nullptr;
    QLabel *SBarRemote = nullptr;
    QLabel *SBarOffline = nullptr; // "offline: FILE" while offline data is shown
    QLabel *SBarSamplePeriod = nullptr; // the period the scope achieves, while it samples
    QTimer *FSamplePeriodShow = nullptr;
    QTimer *FProgressClear = nullptr;
    QTimer *FPortWatch = nullptr; // runs while a lost port is waited for
    QTimer *FStaleWatch = nullptr; // notices polling or sampling stopped by a silent module
    bool FLiveStale = false;
    QString FTitleBeforeTrace; // the window title while a trace read from a file is shown
    bool FTraceTitle = false;

    QToolBar *ToolBar = nullptr;
    TPortSelector *CBoxPortSel = nullptr;
    QToolButton *SBtnConnect = nullptr;
    QToolButton *SBIdentify = nullptr;
    QToolButton *SBtnParamList = nullptr;
    QToolButton *SBtnMonitor = nullptr;
    QToolButton *SBtnScope = nullptr;
    QToolButton *SBtnTerminal = nullptr;
    QToolButton *SBtnClearTerminal = nullptr;
    QToolButton *SBtnOpenTerminal = nullptr;
    QToolButton *SBtnSaveTerminal = nullptr;
    QToolButton *SBtnPrint = nullptr;
    QToolButton *SBtnSettings = nullptr;
    QToolButton *SBtnPassword = nullptr;

    QAction *ConnectAct = nullptr;
    QAction *IdentifyAct = nullptr;
    QAction *ShowParamlistAct = nullptr;
    QAction *ShowMonitorAct = nullptr;
    QAction *ShowScopeAct = nullptr;
    QAction *ShowTerminalAct = nullptr;
    QAction *ClearTerminalAct = nullptr;
    QAction *OpenTerminalAct = nullptr;
    QAction *SaveTerminalAct = nullptr;
    QAction *PrintAct = nullptr;
    QAction *PasswordAct = nullptr;
    QAction *SettingsAct = nullptr;

    QMenu *MenuFile = nullptr;
    QMenu *MenuEdit = nullptr;
    QMenu *MenuOptions = nullptr;
    QMenu *MenuHelp = nullptr;
    QAction *MMINew = nullptr;
    QAction *MMIOpen = nullptr;
    QAction *MMISave = nullptr;
    QAction *MMISaveAs = nullptr;
    QAction *MMILoadOfflineCmdList = nullptr;
    QAction *MMISaveCmdList = nullptr;
    QAction *MMIViewKSVFile = nullptr;
    QAction *MMICompareFile = nullptr;
    QAction *MMIClearCompare = nullptr;
    QAction *MMIPrint = nullptr;
    QAction *MMIExit = nullptr;
    QAction *MMISettings = nullptr;
    QAction *MMISettingsSeparator = nullptr;
    QAction *MMIEnableFWUpdate = nullptr;
    QAction *MMISendFirmware = nullptr;
    QAction *MMIFirmwareUpdate = nullptr;
    QAction *MMIAbout = nullptr;
    QAction *MMIPrintPreview = nullptr;
    QAction *MMIExportPdf = nullptr;
    QAction *MMIReport = nullptr;
    QAction *MMIOpenRecording = nullptr;
};
