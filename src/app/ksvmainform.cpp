// Creation, show, close and destruction of the main window, and the progress display of
// long operations.
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "cmdtables.h"
#include "elidedlabel.h"
#include "ksv500optionsdlg.h"
#include "ksvmodcommprot.h"
#include "ksvmonitor.h"
#include "ksvscope.h"
#include "paintbox.h"
#include "scopesettingscolumn.h"
#include "scoperecorder.h"
#include "ksvparamlist.h"
#include "ksvpterminal.h"
#include "modulecommandspanel.h"
#include "osnamedled.h"
#include "osapplini.h"
#include "paramcompareactions.h"
#include "paramfileactions.h"
#include "periodictimer.h"
#include "portselector.h"
#include "simulatedport.h"
#include "ksvversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr int DesignWidth = 1024;
constexpr int DesignHeight = 768;
constexpr int ProgressShownMs = 2000;
// How often the window looks for a lost port to come back.
constexpr int PortWatchMs = 1000;
constexpr int StaleWatchMs = 250;
// How often the status bar shows the sample period the scope achieves.
constexpr int SamplePeriodShowMs = 500;

// Live polling keeps its timing better at a higher priority; an unprivileged user may not
// raise it, which is fine.
void RaiseProcessPriority()
{
#ifdef Q_OS_UNIX
    setpriority(PRIO_PROCESS, 0, -10);
#endif
}

} // namespace

TKSVMainForm::TKSVMainForm(QWidget *Parent)
    : QMainWindow(Parent),
      FSimulatedPort(std::make_unique<TSimulatedPort>()),
      FKSVModProt(std::make_unique<TKSVModCommProt>()),
      FKSVParamList(std::make_unique<TKSVParamList>()),
      FKSVMonitor(std::make_unique<TKSVMonitor>()),
      FKSVPTerminal(std::make_unique<TKSVPTerminal>()),
      FKSVScope(std::make_unique<TKSVScope>()),
      FScopeRecorder(std::make_unique<TScopeRecorder>())
{
    setObjectName(QStringLiteral("KSVMainForm"));
    RaiseProcessPriority();
    setWindowTitle(QString());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect place = InitialGeometry(screen->availableGeometry());
        resize(place.size());
        move(place.topLeft());
    }

    // Design values of the engine; the settings replace most of them at the first show.
    FKSVModProt->SetBaudRate(mb9600);
    FKSVModProt->SetPortName(QString());
    FKSVModProt->SetTransferMode(tmFullDuplex);
    FKSVModProt->SetAutoSetBaudrate(false);
    FKSVModProt->SetAutoBaudrate(mb19200);
    FKSVModProt->SetFixBaudrate(mb9600);
    FKSVModProt->SetAutoBaudDetection(true);
    FKSVModProt->SetParameterList(FKSVParamList.get());
    FKSVModProt->OnProgress = [this](const QString &what, int done) { ShowProgress(what, done); };
    FKSVModProt->OnPortLost = [this](TKSVModCommProt *) { PortLost(); };
    FPortWatch = new QTimer(this);
    FPortWatch->setInterval(PortWatchMs);
    connect(FPortWatch, &QTimer::timeout, this, &TKSVMainForm::PortWatchTimer);
    FStaleWatch = new QTimer(this);
    FStaleWatch->setInterval(StaleWatchMs);
    connect(FStaleWatch, &QTimer::timeout, this, &TKSVMainForm::CheckLiveStale);
    FStaleWatch->start();
    FSamplePeriodShow = new QTimer(this);
    FSamplePeriodShow->setInterval(SamplePeriodShowMs);
    connect(FSamplePeriodShow, &QTimer::timeout, this, &TKSVMainForm::ShowSamplePeriod);

    FApplIni = new TosApplIni(this);
    CreateActions();
    CreateToolBar();
    CreatePages();
    CreateMenus();
    CreateStatusBar();
    FKSVParamList->SetParamGrid(SGridParaList);
    FKSVMonitor->SetParent(PanelMonitorParent);
    FKSVModProt->SetMonitor(FKSVMonitor.get());
    ConnectRemoteControlPanel();
    CreateTerminal();
    ConnectScope();

    // The dialogs that live as long as the window, in the order the program creates its forms.
    FOptionsDlg = new TKSV500OptionsDlg(this);
    FScopeColumn->SetOptions(FOptionsDlg);
    FParamFileActions = new TParamFileActions(FKSVModProt.get(), FApplIni, this);
    FParamFileActions->AttachEngineEvents();
    FParamFileActions->OnIdentifyRequest = [this] { IdentifyActExecute(); };
    FParamFileActions->OnModIdShown = [this](const QString &modId) {
        FParamCompareActions->ClearComparison(); // an offline load replaced the rows
        SetStatusText(4, modId);
    };
    FParamFileActions->OnOfflineDataLoaded = [this] { OfflineDataLoaded(); };
    FParamFileActions->OnNotice = [this](const QString &text) { ShowNotice(text); };
    FParamFileActions->OnImportRunning = [this](bool running) { FServeInput = running; };
    FParamFileActions->OnOfflineStateChanged = [this] { ShowOfflineState(); };
    FParameterPanel->Connect(FParamFileActions);
    FTerminalPanel->Connect(FParamFileActions);
    FParamCompareActions = new TParamCompareActions(FKSVModProt.get(), FKSVParamList.get(), FParamFileActions, this);
    CreateShellComponents();
    connect(FParameterPanel->BtnCompare(), &QPushButton::clicked, FParamCompareActions,
            &TParamCompareActions::CompareWithFileClick);
    CreateFirmwareUpdate();

    CBoxPortSel->AddFixedEntry(TSimulatedPort::EntryText());
    qApp->installEventFilter(this);
}

TKSVMainForm::~TKSVMainForm()
{
    qApp->removeEventFilter(this);
    StopScopeTimer();
    // The settings column works on the scope, which goes before the window's child widgets.
    delete FScopeColumn;
    FKSVModProt->SetScope(nullptr);
    FKSVModProt->SetMonitor(nullptr);
    FKSVModProt->SetTerminal(nullptr);
    FKSVModProt->OnDigitalInputStateInfo = {};
    // The child widgets are destroyed after this destructor, when the window is only a QWidget;
    // what they signal then (a focused edit's editingFinished, the focus moving away) must not
    // reach the window's handlers.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TKSVMainForm::OpenOfflineFile(const QString &Path)
{
    if (!QFileInfo(Path).isFile()) {
        AdvMessageDlg(QStringLiteral("The file \"%1\" does not exist.").arg(Path), mkError, mbOK, this);
        return;
    }
    if (!FParamFileActions->LoadOfflineCmdList(QFileInfo(Path).absoluteFilePath()))
        ShowNotice(QStringLiteral("No module data loaded from ") + Path);
}

QRect TKSVMainForm::InitialGeometry(const QRect &WorkArea)
{
    const QSize size(std::min(WorkArea.width(), DesignWidth), std::min(WorkArea.height(), DesignHeight));
    if (WorkArea.height() < DesignHeight)
        return QRect(WorkArea.topLeft(), size);
    QRect place(QPoint(), size);
    place.moveCenter(WorkArea.center());
    return place;
}

void TKSVMainForm::AddCommandLinePort(const QString &Path)
{
    CBoxPortSel->AddExtraPort(Path);
    FCommandLinePort = Path;
}

void TKSVMainForm::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    if (Event->spontaneous())
        return; // restored from the task bar: not a show of the window
    if (FFirstShow) {
        FFirstShow = false;
        FirstShow();
    }
    EveryShow();
}

void TKSVMainForm::FirstShow()
{
    FOptionsDlg->SetApplIni(FApplIni);
    FOptionsDlg->SetSerialPortSource([this] { return CBoxPortSel->PortNames(); });

    NbMain->setCurrentIndex(pgParameter);
    SBtnParamList->setEnabled(false);
    SBtnTerminal->setEnabled(false);
    SetTerminalCommandsEnabled(false);
    SetTerminalFileItemsEnabled(false);
    PasswordAct->setEnabled(false);
    SBtnPrint->setEnabled(false);
    MMIPrint->setEnabled(false);
    MMISendFirmware->setEnabled(false);

    ApplyScopeSettings();
    ApplyMonitorSettings();
    FKSVParamList->BuildRows(FKSVModProt->CmdList(), 0);
    CBoxRemoteCtrlEnable->setEnabled(false);

    CBoxPortSel->SetNetworkPorts(FOptionsDlg->NetPorts());
    CBoxPortSel->OnPortTyped = [this](const QString &Text) { PortTyped(Text); };
    CBoxPortSel->RefreshPorts();
    CBoxPortSel->SelectPort(FCommandLinePort.isEmpty() ? FOptionsDlg->Port() : FCommandLinePort);
    if (CBoxPortSel->currentIndex() < 0) {
        FOptionsDlg->SetPort(QString());
        SetStatusText(1, QString());
    } else {
        ApplyPortSelection(false);
    }
    CopyInterfaceSettings();
    ApplyGridSettings();
    ApplyMenuSettings();
    ShowConnectionState(false);
    if (SGridParaList->focusPolicy() != Qt::NoFocus)
        SGridParaList->setFocus();
    ApplyBrandProfile(FBrandProfile < 0 ? KSV500_BRAND_PROFILE : FBrandProfile);
    BtnRemoteControl->setEnabled(CBoxRemoteCtrlEnable->isChecked());
}

void TKSVMainForm::EveryShow()
{
    if (FKSVMonitor->Parent())
        FKSVMonitor->ShowMonitor();
    FScopeColumn->ResetRanges();
    FStatusLeds.clear();
    for (TosNamedLed *led : SILed)
        FStatusLeds << led;
    FDigitalInputBoxes.clear();
    for (int i = 0; i < int(CBDInp.size()); ++i) {
        CBDInp[i]->setProperty("Tag", i);
        FDigitalInputBoxes << CBDInp[i];
    }
    FAnalogInputEdits.clear();
    for (QLineEdit *edit : LEditPinX)
        FAnalogInputEdits << edit;
    RemotePinNames[1] = QStringLiteral("Q (PIN 10)");
    RemotePinNames[3] = QStringLiteral("p (PIN 13)");
    RemotePinNames[5] = QStringLiteral("L (PIN 29)");
}

void TKSVMainForm::closeEvent(QCloseEvent *Event)
{
    // A close that arrives while an operation keeps the window painted waits for its end.
    if (FInProgressEvents) {
        Event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!FParamFileActions->AskToSaveOfflineEdits()) {
        Event->ignore();
        return;
    }
    StopScopeTimer();
    FKSVModProt->SetOperatingMode(cmIdle);
    ReleaseRemoteControl();
    FKSVModProt->Disconnect();
    QMainWindow::closeEvent(Event);
}

// The Space-key rule sees a key before the control with the focus does.
bool TKSVMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (SpaceKeyFilter(Watched, Event))
        return true;
    if (auto *edit = qobject_cast<QLineEdit *>(Watched); edit && FAnalogInputEdits.contains(edit)) {
        if (Event->type() == QEvent::KeyPress)
            return LEditAnaInputsKeyPress(edit, static_cast<QKeyEvent *>(Event));
        if (Event->type() == QEvent::MouseButtonDblClick) {
            BeginAnalogInput(edit);
            return true;
        }
    }
    return false;
}

// Space-key rule: every Space press reaches the rule once, before the control with the focus.
bool TKSVMainForm::SpaceKeyFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(Event)->key() != Qt::Key_Space ||
        !Watched->isWidgetType())
        return QMainWindow::eventFilter(Watched, Event);
    // The event also passes the parents of the focus widget when that ignores it.
    const QWidget *focus = QApplication::focusWidget();
    const auto *widget = static_cast<QWidget *>(Watched);
    if (focus && widget != focus && widget->isAncestorOf(focus))
        return false;
    return ResumePolling();
}

// Long operations report here; spinning the event loop keeps the window painted while user
// input waits until the operation is over (the engine skips polls that fall due meanwhile).
void TKSVMainForm::ShowProgress(const QString &What, int Done)
{
    QString text = Done < 0 ? What : What + QStringLiteral("\u2026");
    if (What == QLatin1String("Reading module description"))
        text += QStringLiteral(" %1 lines").arg(Done);
    else if (Done > 0)
        text += QStringLiteral(" %1").arg(Done);
    LabelProgress->setText(text);
    FProgressClear->start(ProgressShownMs);
    if (FInProgressEvents)
        return;
    FInProgressEvents = true;
    // An import keeps input away from the window itself, so it need not be held back.
    QCoreApplication::processEvents(FServeInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    FInProgressEvents = false;
}

void TKSVMainForm::ShowNotice(const QString &Text)
{
    FProgressClear->stop();
    LabelProgress->setText(Text);
}

void TKSVMainForm::ShowOfflineState()
{
    const QString file = FKSVModProt->OfflineFile();
    const bool offline = !file.isEmpty() && FKSVModProt->CmdListValid() && !FKSVModProt->PortOpen();
    const QString label = offline ? QStringLiteral("offline: ") + QFileInfo(file).fileName() : QString();
    SBarOffline->setText(label);
    SBarOffline->setToolTip(offline ? QDir::toNativeSeparators(file) : QString());
    SBarOffline->setVisible(offline);
    setWindowTitle(offline ? label + QStringLiteral(" - ") + FBrandCaption : FBrandCaption);
}

void TKSVMainForm::EndProgress()
{
    FProgressClear->stop();
    LabelProgress->clear();
}

// A fixed panel keeps its width unless a text would not fit (a long device name); the free-text
// panels elide.
void TKSVMainForm::SetStatusText(int Panel, const QString &Text)
{
    if (auto *elided = qobject_cast<TElidedLabel *>(SBarPanels[Panel])) {
        // A wide window gives the whole text room; a narrow one cuts it short.
        const int whole = elided->fontMetrics().horizontalAdvance(Text) + 12;
        elided->setMaximumWidth(std::max(elided->property("DesignWidth").toInt(), whole));
        elided->SetFullText(Text);
        return;
    }
    QLabel *panel = SBarPanels[Panel];
    panel->setText(Text);
    const int needed = panel->fontMetrics().horizontalAdvance(Text) + 12;
    if (needed > panel->width())
        panel->setFixedWidth(needed);
}

bool TKSVMainForm::ScopeTimerActive() const
{
    return FScopeTimer && FScopeTimer->Active();
}
