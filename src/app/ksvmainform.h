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
class TKSV500OptionsDlg;
class TKSVModCommProt;
class TKSVParamList;
class TModuleCommandsPanel;
class TParamFileActions;
class TPeriodicTimer;
class TPortSelector;
class TSimulatedPort;
class TosApplIni;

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
    TSimulatedPort &SimulatedPort() { return *FSimulatedPort; }
    // Where the USB-serial adapters' latency settings are read (a fake tree in tests).
    void SetSysfsRoot(const QString &Root) { FSysfsRoot = Root; }

    // The window's place on a screen with this work area: at most 1024 x 768, centred when the
    // work area is at least 768 high, otherwise in its top-left corner.
    static QRect InitialGeometry(const QRect &WorkArea);

    void ShowConnectionState(bool Connected);
    void ApplyInterfaceSettings();
    void RefreshRemoteControlPanel();
    // Space pressed after live polling stopped on a failure: checks the module and restarts
    // polling; true when the key was used.
    bool ResumePolling();
    // The page-change rules for Page (also run again by ResumePolling).
    void NbMainChange(int Page);

    TKSVModCommProt *KSVModProt() const { return FKSVModProt.get(); }
    TKSVParamList *KSVParamList() const { return FKSVParamList.get(); }
    TosApplIni *ApplIni() const { return FApplIni; }
    TKSV500OptionsDlg *OptionsDlg() const { return FOptionsDlg; }
    TParamFileActions *ParamFileActions() const { return FParamFileActions; }

    // The scope sampling timer, running while the Scope page is shown, and its period.
    bool ScopeTimerActive() const;
    int ScopeSamplePeriodMs() const { return FScopeSamplePeriodMs; }

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Creation (ksvmainform_layout.cpp).
    void CreatePages();
    QWidget *CreateParameterPage();
    QWidget *CreateMonitorPage();
    QWidget *CreateAnalogInputsGroup();
    QWidget *CreateDigitalInputsGroup();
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

    // Pages (ksvmainform_pages.cpp).
    void StopScopeTimer();
    void StartScopeTimer();
    int ScopeTimerPeriod() const;

    // Connect and identify (ksvmainform_connect.cpp).
    void ApplyPortSelection(bool StoreSetting);
    QString DevicePathOf(const QString &Entry);
    void CopyInterfaceSettings();
    void ConnectActExecute();
    void IdentifyActExecute();
    void OfflineDataLoaded();
    void ResetDigitalInputCaptions();
    void SetupAnalogInputs();
    void SetupModeButtons(const QString &ModeInfoText);
    void SetupAnalogInputLabels(const QString &RcmInfoText);
    void SetupDigitalInputCaptions(const QString &RcsInfoText);
    void SetAnalogInputVisible(int Index, bool Visible);
    void SetStatusText(int Panel, const QString &Text);
    void ApplyGridSettings();
    // A lost port (adapter pulled out, line hung up) and the watch for its return.
    void PortLost();
    void PortWatchTimer();

    // Components.
    // Declared so that each goes before what it uses: the timer calls the engine, the engine
    // may talk to the simulated module.
    std::unique_ptr<TSimulatedPort> FSimulatedPort;
    std::unique_ptr<TKSVModCommProt> FKSVModProt;
    std::unique_ptr<TKSVParamList> FKSVParamList;
    std::unique_ptr<TPeriodicTimer> FScopeTimer; // null while no sampling timer runs
    TosApplIni *FApplIni = nullptr;
    TKSV500OptionsDlg *FOptionsDlg = nullptr;
    TParamFileActions *FParamFileActions = nullptr;

    // State.
    bool FFirstShow = true;
    bool FConnected = false; // the connect button's flag: the connect action toggles on it
    QString FPortInUse;      // the selector entry the engine's port was set from
    QString FCommandLinePort; // selected at the first show instead of the stored port
    QString FSysfsRoot = QStringLiteral("/sys");
    int FScopeSamplePeriodMs = 0;
    bool FInProgressEvents = false;
    QList<QCheckBox *> FDigitalInputBoxes;
    QList<QLineEdit *> FAnalogInputEdits;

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
    QCheckBox *CBoxRemoteCtrlEnable = nullptr;
    QPushButton *BtnRemoteControl = nullptr;
    QPushButton *BtnStart = nullptr;
    QPushButton *BtnStop = nullptr;
    QComboBox *CBoxOffsetTime = nullptr;
    QTextEdit *KSVTermEditor = nullptr;
    std::array<QLabel *, 7> SBarPanels{};
    QLabel *LabelProgress = nullptr;
    QTimer *FProgressClear = nullptr;
    QTimer *FPortWatch = nullptr; // runs while a lost port is waited for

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
    QAction *MMIPrint = nullptr;
    QAction *MMIExit = nullptr;
    QAction *MMISettings = nullptr;
    QAction *MMISettingsSeparator = nullptr;
    QAction *MMIEnableFWUpdate = nullptr;
    QAction *MMISendFirmware = nullptr;
    QAction *MMIFirmwareUpdate = nullptr;
    QAction *MMIAbout = nullptr;
};
