// Port choice, connect and identify: what the main window calls in the engine and how it
// shows the result (tool bar, status bar, menus, parameter views, input captions).
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "busycursor.h"
#include "cmdtables.h"
#include "ftdilatency.h"
#include "infotextwords.h"
#include "ksv500optionsdlg.h"
#include "ksvmodcommprot.h"
#include "ksvmonitor.h"
#include "ksvparamlist.h"
#include "modremotectrlcmd.h"
#include "modremotectrlcommandlist.h"
#include "modulecommandspanel.h"
#include "netportname.h"
#include "paramcompareactions.h"
#include "portselector.h"
#include "simulatedport.h"

#include <QAction>
#include <QFileInfo>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace {

const QString DigitalInputsCaption = QStringLiteral("Digital Inputs / Outputs");

// The module's description texts end where the answer's prompt was cut off; control
// characters and what follows them are no part of the words.
QString InfoText(const QString &Text)
{
    QString text = Text;
    const auto control = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() < 32; });
    text.truncate(control - text.begin());
    return text;
}

} // namespace

// The device behind a selector entry; the simulated module starts when first asked for.
QString TKSVMainForm::DevicePathOf(const QString &Entry)
{
    if (Entry != TSimulatedPort::EntryText())
        return Entry;
    try {
        return FSimulatedPort->DevicePath();
    } catch (const std::runtime_error &e) {
        AdvMessageDlg(QStringLiteral("The simulated module could not be started: ") + QString::fromLocal8Bit(e.what()),
                      mkError, mbOK, this);
        return QString();
    }
}

// Points the engine at the selected entry and names it in status panel 1. With StoreSetting
// (a new choice of the user) the entry is also stored and an open port is closed.
void TKSVMainForm::ApplyPortSelection(bool StoreSetting)
{
    const QString entry = CBoxPortSel->SelectedPort();
    if (StoreSetting) {
        ReleaseRemoteControl();
        FOptionsDlg->SetPort(entry);
        FKSVModProt->SetPortOpen(false);
    }
    FPortInUse = entry;
    FKSVModProt->SetPortName(DevicePathOf(entry));
    QString shown = entry;
    if (shown.startsWith(QLatin1String("/dev/")))
        shown.remove(0, 5);
    if (const TNetPortName name = TNetPortName::Parse(entry); name.Kind() != TNetPortName::pkLocal)
        shown = name.HostAndPort();
    SetStatusText(1, QStringLiteral("Port: ") + shown);
    if (StoreSetting) {
        SetStatusText(0, QStringLiteral("port closed"));
        FConnected = false;
        ConnectAct->setIcon(TToolGlyphs::Icon(TToolGlyphs::tgDisconnected));
    }
}

// A name typed into the port selector: a network port is checked, remembered (the latest five)
// and chosen; anything else must be one of the entries offered.
void TKSVMainForm::PortTyped(const QString &Text)
{
    const TNetPortName name = TNetPortName::Parse(Text);
    QString problem;
    if (name.Kind() == TNetPortName::pkLocal)
        problem = Text + QStringLiteral(" is not a port of this computer. A serial device server on the network "
                                        "is written rfc2217://HOST:PORT or socket://HOST:PORT.");
    else if (!name.Valid())
        problem = name.Error();
    if (!problem.isEmpty()) {
        CBoxPortSel->SelectPort(CBoxPortSel->SelectedPort());
        AdvMessageDlg(problem, mkError, mbOK, this);
        return;
    }
    QStringList remembered = FOptionsDlg->NetPorts();
    remembered.removeAll(Text);
    remembered.prepend(Text);
    FOptionsDlg->SetNetPorts(remembered);
    CBoxPortSel->SetNetworkPorts(FOptionsDlg->NetPorts());
    CBoxPortSel->RefreshPorts();
    CBoxPortSel->SelectPort(Text);
    ApplyInterfaceSettings();
}

void TKSVMainForm::CopyInterfaceSettings()
{
    FKSVModProt->SetAutoSetBaudrate(FOptionsDlg->AutoSetBR());
    FKSVModProt->SetAutoBaudrate(FOptionsDlg->AutoBR());
    FKSVModProt->SetAutoBaudDetection(FOptionsDlg->AutoBRDetection());
    FKSVModProt->SetFixBaudrate(FOptionsDlg->FixBR());
    FKSVModProt->SetTransferMode(FOptionsDlg->TranferMode());
}

// Choosing the entry already in use changes nothing; the port opens at the next connect.
void TKSVMainForm::ApplyInterfaceSettings()
{
    if (CBoxPortSel->currentIndex() >= 0 && CBoxPortSel->SelectedPort() != FPortInUse)
        ApplyPortSelection(true);
    CopyInterfaceSettings();
}

void TKSVMainForm::ConnectActExecute()
{
    TBusyCursor busy;
    ResetDigitalInputCaptions();
    FParameterPanel->ParameterViewLabel()->setEnabled(false);
    PasswordAct->setEnabled(false);
    if (CBoxPortSel->currentIndex() < 0) {
        busy.Restore();
        AdvMessageDlg(QStringLiteral("No valid com-port selected!"), mkError, mbOK, this);
        return;
    }
    if (FConnected) {
        StopScopeTimer();
        ReleaseRemoteControl();
        FKSVModProt->Disconnect();
        ShowConnectionState(false);
        return;
    }
    // Connecting replaces offline data with the module's.
    if (!FParamFileActions->AskToSaveOfflineEdits())
        return;
    const bool simulated = FPortInUse == TSimulatedPort::EntryText();
    if (simulated)
        FKSVModProt->SetPortName(DevicePathOf(FPortInUse)); // starts the module again if it was stopped
    TBusyCursor connecting;
    const bool connected = FKSVModProt->Connect();
    // Checked once the port is open: opening asks the adapter's driver for low latency, so only
    // an adapter that refused it is reported.
    if (!simulated && !TNetPortName::IsNetwork(FPortInUse) && (connected || FKSVModProt->PortOpen())) {
        connecting.Restore();
        busy.Restore();
        CheckFtdiLatency(FKSVModProt->PortName(), FSysfsRoot, this);
    }
    ShowConnectionState(connected);
    if (!connected) {
        connecting.Restore();
        busy.Restore();
        ReportConnectFailure();
    }
}

// Nothing stops the connection quietly: the reason shows in a message and where the operations report.
void TKSVMainForm::ReportConnectFailure()
{
    QString reason = FKSVModProt->PortError();
    if (reason.isEmpty())
        reason = QStringLiteral("No module answered on %1 at any rate. Check that the module is powered and "
                                "that the cable is plugged in, then connect again.")
                     .arg(FPortInUse);
    else if (!reason.contains(QLatin1String("again")))
        reason += QStringLiteral(". Check that the adapter is plugged in and that the right port is chosen, "
                                 "then connect again.");
    ShowNotice(FKSVModProt->PortError().isEmpty() ? QStringLiteral("No module answers on ") + FPortInUse
                                                  : FKSVModProt->PortError());
    AdvMessageDlg(reason, mkError, mbOK, this);
}

// The engine closed the port and keeps its lists: polling and sampling stop, the values stay
// on view, and the window connects again once the device is back.
void TKSVMainForm::PortLost()
{
    StopScopeTimer();
    FKSVModProt->SetOperatingMode(cmIdle);
    const bool remote = FKSVModProt->RemoteCtrlActive() || CBoxRemoteCtrlEnable->isChecked();
    ShowConnectionState(false);
    ShowRemoteControlOff();
    ShowNotice(QStringLiteral("The port ") + FPortInUse + QStringLiteral(" was lost") +
               (remote ? QStringLiteral(" while remote control was on: the module may still be under remote "
                                        "control until it is power-cycled or reconnected")
                       : QString()));
    FPortWatch->start();
}

// The simulated module counts as back at once: connecting starts it again.
void TKSVMainForm::PortWatchTimer()
{
    if (FConnected) {
        FPortWatch->stop();
        return;
    }
    if (FPortInUse != TSimulatedPort::EntryText() && !QFileInfo::exists(FKSVModProt->PortName()))
        return;
    FPortWatch->stop();
    ConnectActExecute();
}

void TKSVMainForm::ShowConnectionState(bool Connected)
{
    NbMain->setCurrentIndex(pgParameter);
    FConnected = Connected;
    SetStatusText(0, Connected ? QStringLiteral("port open") : QStringLiteral("port closed"));
    SetStatusText(3, Connected ? ModBaudrateNames[FKSVModProt->BaudRate()] : QString());
    ConnectAct->setIcon(TToolGlyphs::Icon(Connected ? TToolGlyphs::tgConnected : TToolGlyphs::tgDisconnected));
    SBtnMonitor->setEnabled(false);
    SBtnScope->setEnabled(false);
    SBtnPrint->setEnabled(false);
    SBtnTerminal->setEnabled(Connected);
    SetStatusText(2, TransferModeNames[FKSVModProt->TransferMode()]);
    SetStatusText(4, QString());
    CBoxPortSel->setEnabled(!Connected);
    FOptionsDlg->SetInterfaceEditable(!Connected && !FKSVModProt->BootloaderMode());
    SBIdentify->setEnabled(Connected && !FKSVModProt->BootloaderMode());
    MMILoadOfflineCmdList->setEnabled(!Connected);
    MMISaveCmdList->setEnabled(FKSVModProt->CmdListValid());
    UpdateModuleCommands();
    ShowOfflineState();
}

void TKSVMainForm::UpdateModuleCommands()
{
    const bool module = FConnected && FKSVModProt->CmdListValid();
    FParameterPanel->SetModuleCommandsEnabled(module);
    FTerminalPanel->SetModuleCommandsEnabled(module);
}

void TKSVMainForm::IdentifyActExecute()
{
    FParamCompareActions->ClearComparison();
    TBusyCursor busy;
    ReleaseRemoteControl(); // another module may be on the cable now
    QString modId;
    const bool identified = FKSVModProt->Identify(modId);
    UpdateModuleCommands();
    if (!identified) {
        SetStatusText(4, QString());
        EndProgress();
        busy.Restore();
        ReportIdentifyFailure();
        return;
    }
    EndProgress();
    SetStatusText(4, modId);
    SBtnMonitor->setEnabled(NbMain->currentIndex() != pgMonitor);
    SBtnScope->setEnabled(NbMain->currentIndex() != pgScope);
    SetupAnalogInputs();
    PasswordAct->setEnabled(FKSVModProt->PasswordSupported());
    SBtnPrint->setEnabled(NbMain->currentIndex() == pgParameter);
    GroupBox19->setTitle(DigitalInputsCaption);
    SetupModeButtons(InfoText(FKSVModProt->ModeInfoText()));
    SetupAnalogInputLabels(InfoText(FKSVModProt->RcmInfoText()));
    SetupDigitalInputCaptions(InfoText(FKSVModProt->RcsInfoText()));
    FitDigitalInputsGroup();
    ShowRemoteState(); // a module found under remote control says so
    ResumeLivePage();
}

void TKSVMainForm::ReportIdentifyFailure()
{
    const QString port = FPortInUse;
    const QString rate = QString::number(ModBaudrates[FKSVModProt->BaudRate()]) + QStringLiteral(" bit/s");
    const bool detecting = FOptionsDlg->AutoBRDetection();
    switch (FKSVModProt->IdentifyFailure()) {
    case ifNone:
        return;
    case ifNoAnswer:
        AdvMessageDlg(QStringLiteral("No module answered on %1 at %2. Check that the module is powered and that "
                                     "the cable is plugged in, then press Identify again.")
                          .arg(port, rate),
                      mkError, mbOK, this);
        return;
    case ifForeignAnswer:
        if (detecting) {
            AdvMessageDlg(QStringLiteral("The device on %1 answers at %2, but not as a module does. Check that a "
                                         "module is on this port and that the transfer mode (FDX/HDX) is right.")
                              .arg(port, rate),
                          mkError, mbOK, this);
            return;
        }
        if (AdvMessageDlg(QStringLiteral("The device on %1 answers, but not as a module does at %2: the module "
                                         "probably runs at another rate.\nSwitch on automatic rate detection and "
                                         "connect again?")
                              .arg(port, rate),
                          mkConfirmation, mbYes | mbNo, this, mbYes) == mrYes)
            RetryWithRateDetection();
        return;
    case ifReadout:
    case ifValues:
        AdvMessageDlg(QStringLiteral("The module on %1 answered, but reading its %2 failed part-way. Press Identify "
                                     "again; if it fails again, check the cable and the rate (%3).")
                          .arg(port,
                               FKSVModProt->IdentifyFailure() == ifReadout ? QStringLiteral("description")
                                                                           : QStringLiteral("parameter values"),
                               rate),
                      mkError, mbOK, this);
        return;
    }
}

void TKSVMainForm::RetryWithRateDetection()
{
    FOptionsDlg->SetAutoBRDetection(true);
    if (FConnected)
        ConnectActExecute(); // disconnects
    CopyInterfaceSettings();
    ConnectActExecute();
    if (FConnected)
        IdentifyActExecute();
}

void TKSVMainForm::ResumeLivePage()
{
    const int page = NbMain->currentIndex();
    if ((page == pgMonitor || page == pgScope) && FConnected && FKSVModProt->CmdListValid())
        NbMainChange(page);
}

void TKSVMainForm::OfflineDataLoaded()
{
    ShowRemoteControlOff(); // the port is closed: offline data drives no module
    UpdateModuleCommands();
    SBtnMonitor->setEnabled(true);
    SBtnScope->setEnabled(true);
    SBtnPrint->setEnabled(true);
}

void TKSVMainForm::ResetDigitalInputCaptions()
{
    static const std::array<const char *, 3> captions = {"ENABLE (PIN 8)", "PQ (PIN 7)", "RAMP (PIN 5)"};
    for (int i = 0; i < int(CBDInp.size()); ++i) {
        const bool named = i < int(captions.size());
        CBDInp[i]->setText(named ? QString::fromLatin1(captions[i]) : QStringLiteral("not used"));
        CBDInp[i]->setVisible(named);
    }
}

void TKSVMainForm::SetAnalogInputVisible(int Index, bool Visible)
{
    LEditPinX[Index]->setVisible(Visible);
    FPinLabels[Index]->setVisible(Visible);
}

// One edit per remote-controllable input, labelled with its pin; a module with more inputs
// than edits gets none.
void TKSVMainForm::SetupAnalogInputs()
{
    if (FAnalogInputEdits.size() != int(LEditPinX.size()))
        return;
    for (int i = 0; i < int(LEditPinX.size()); ++i) {
        SetAnalogInputVisible(i, false);
        FPinLabels[i]->setText(QStringLiteral("Pin"));
        LEditPinX[i]->setProperty("Tag", 0);
    }
    const TModRemoteCtrlCommandList *inputs = FKSVModProt->RemoteCtrlCmds();
    if (!inputs || inputs->Count() > int(LEditPinX.size()))
        return;
    for (int i = 0; i < inputs->Count(); ++i) {
        const auto *input = dynamic_cast<const TModRemoteCtrlCmd *>(inputs->GetObject(i));
        if (!input)
            continue;
        SetAnalogInputVisible(i, true);
        LEditPinX[i]->setProperty("Tag", input->PinIndex());
        FPinLabels[i]->setText(input->PinName());
        LEditPinX[i]->setText(QString::number(input->Val));
    }
}

// The parameter views the module offers ("MODE ?"), one button each.
void TKSVMainForm::SetupModeButtons(const QString &ModeInfoText)
{
    if (ModeInfoText.size() <= 3)
        return;
    if (!ModeInfoText.contains(QLatin1String("SYSTEM"))) {
        for (int i = 1; i <= TModuleCommandsPanel::ModeButtonCount; ++i)
            FParameterPanel->ModeButton(i)->setVisible(false);
        return;
    }
    FParameterPanel->ParameterViewLabel()->setEnabled(true);
    GroupBox19->setTitle(ModeInfoText.contains(QLatin1String("START_UP"))
                             ? DigitalInputsCaption + QString(26, QLatin1Char(' ')) +
                                   QStringLiteral("ACA (Automatic Commissioning Assistant)")
                             : DigitalInputsCaption);
    TInfoTextWords words(ModeInfoText);
    for (int i = 1; i <= TModuleCommandsPanel::ModeButtonCount; ++i) {
        const QString word = words.Next();
        QPushButton *button = FParameterPanel->ModeButton(i);
        button->setVisible(!word.isEmpty());
        button->setText(word);
    }
}

// The pins of the analogue inputs as the module names them ("RC:M ?"); the last label takes
// the rest of the text.
void TKSVMainForm::SetupAnalogInputLabels(const QString &RcmInfoText)
{
    if (RcmInfoText.size() <= 3)
        return;
    TInfoTextWords words(RcmInfoText);
    for (int i = 0; i < int(FPinLabels.size()) - 1; ++i)
        FPinLabels[i]->setText(words.Next());
    FPinLabels.back()->setText(words.Rest());
}

// The digital inputs as the module names them ("RC:S ?"); a box without a name is hidden.
void TKSVMainForm::SetupDigitalInputCaptions(const QString &RcsInfoText)
{
    if (RcsInfoText.size() <= 3)
        return;
    TInfoTextWords words(RcsInfoText);
    for (int i = 0; i < int(CBDInp.size()); ++i) {
        const QString word = i < int(CBDInp.size()) - 1 ? words.Next() : words.Rest();
        const bool named = word.size() > 1;
        if (named)
            CBDInp[i]->setText(word);
        CBDInp[i]->setVisible(named);
    }
}

void TKSVMainForm::ApplyGridSettings()
{
    FKSVParamList->SetShowCmdGrpInfo(FOptionsDlg->ShowCmdGrpInfo());
    FKSVParamList->SetShowDecimals(FOptionsDlg->ShowDecimals());
    FKSVParamList->SetAinCommandUI(FOptionsDlg->AinCommandUI());
    const bool ui = FKSVParamList->AinCommandUI();
    AinUnitNames[0] = ui ? QStringLiteral("U") : QStringLiteral("V");
    AinUnitNames[1] = ui ? QStringLiteral("I") : QStringLiteral("C");
}

// A stored kind of 3 or more counts as the default.
void TKSVMainForm::ApplyMonitorSettings()
{
    const int kind = FOptionsDlg->VisParaKind();
    FKSVMonitor->SetVisibleParamKind(kind >= vpDefault && kind <= vpMax ? TVisibleParamKind(kind) : vpDefault);
    FKSVMonitor->SetVisibleParamCnt(FOptionsDlg->VisParaCnt());
}
