// Firmware update from the main window: the assistant, the classic commands that leave the
// boot loader's menu to the terminal, and the window's firmware state.
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "appinikeys.h"
#include "busycursor.h"
#include "comport.h"
#include "filechooser.h"
#include "fwupdatedlg.h"
#include "ksv500optionsdlg.h"
#include "ksvmodcommprot.h"
#include "osapplini.h"
#include "portselector.h"
#include "srecordfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// How long the answer to the "ID" written after the application start may take to arrive.
constexpr int IdAnswerMs = 1000;

} // namespace

void TKSVMainForm::CreateFirmwareUpdate()
{
    FFWUpdateDlg = new TFWUpdateDlg(this);
    MMIEnableFWUpdate->setCheckable(true);
    connect(MMIFirmwareUpdate, &QAction::triggered, this, &TKSVMainForm::MMIFirmwareUpdateClick);
    connect(MMIEnableFWUpdate, &QAction::triggered, this, &TKSVMainForm::MMIEnableFWUpdateClick);
    connect(MMISendFirmware, &QAction::triggered, this, &TKSVMainForm::MMISendFirmwareClick);
}

// In full duplex the boot loader talks at 57600 bit/s, which a raw TCP link cannot follow:
// said before anything reaches the module.
bool TKSVMainForm::FirmwareNeedsRateChange()
{
    if (FKSVModProt->TransferMode() != tmFullDuplex || !FKSVModProt->FixedRateLink())
        return false;
    AdvMessageDlg(TComPort::FixedRateText(FKSVModProt->PortName()) + QStringLiteral(" The firmware was not touched."),
                  mkError, mbOK, this);
    return true;
}

void TKSVMainForm::MMIFirmwareUpdateClick()
{
    if (FirmwareNeedsRateChange())
        return;
    StopScopeTimer();
    ReleaseRemoteControl();
    ShowFirmwareState(true, false, false);
    const bool shortMode = FOptionsDlg->SFWUpdate();
    const QString preset =
        FApplIni->ReadString(QLatin1String(IniSection::Application), QLatin1String(IniKey::LastFirmware), QString());
    if (FFWUpdateDlg->RunAssistant(FKSVModProt.get(), preset, shortMode))
        FApplIni->WriteString(QLatin1String(IniSection::Application), QLatin1String(IniKey::LastFirmware),
                              FFWUpdateDlg->FileName());
    ShowFirmwareState(false, false, false);
    if (FFWUpdateDlg->ApplicationStarted()) {
        // The module's answer to the "ID" sent at the start goes first, then it is identified.
        QString answer;
        FKSVModProt->WaitForText(QString(), QStringLiteral(">"), -1, IdAnswerMs, answer);
        IdentifyActExecute();
    } else if (!FKSVModProt->PortOpen()) {
        ShowConnectionState(false); // the port did not open: the window must not say "port open"
    } else {
        ResumeLivePage(); // the module kept its application
    }
}

void TKSVMainForm::MMIEnableFWUpdateClick()
{
    // The item has toggled already; a new check mark needs the user's confirmation.
    if (MMIEnableFWUpdate->isChecked() && FirmwareNeedsRateChange()) {
        MMIEnableFWUpdate->setChecked(false);
        return;
    }
    if (MMIEnableFWUpdate->isChecked() &&
        AdvMessageDlg(QStringLiteral("Attention! You will start firmware update!!!\nAre you really sure that you want "
                                     "to continue?"),
                      mkWarning, mbYes | mbNo, this) != mrYes) {
        MMIEnableFWUpdate->setChecked(false);
        return;
    }
    if (MMIEnableFWUpdate->isChecked())
        ReleaseRemoteControl();
    FKSVModProt->SetBootloaderMode(MMIEnableFWUpdate->isChecked());
    const bool active = FKSVModProt->BootloaderMode();
    MMIEnableFWUpdate->setChecked(active);
    ShowFirmwareState(active, true, true);
    MMISendFirmware->setEnabled(active);
}

void TKSVMainForm::MMISendFirmwareClick()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString folder = FApplIni->ReadString(QLatin1String(IniSection::Application),
                                                QLatin1String(IniKey::FirmwarePath), programDir);
    TFileChoice choice;
    choice.Kind = TFileChoice::fcOpen;
    choice.Dir = QFileInfo(folder).isDir() ? folder : programDir;
    choice.Filter = TFileChooser::FilterFromPairs(TFWUpdateDlg::FirmwareFileFilter());
    choice.DefaultSuffix = QStringLiteral("s19");
    const QString file = TFileChooser::Choose(choice, this);
    if (file.isEmpty())
        return;
    FApplIni->WriteString(QLatin1String(IniSection::Application), QLatin1String(IniKey::FirmwarePath),
                          QDir::toNativeSeparators(QFileInfo(file).absolutePath() + QLatin1Char('/')));
    // Checked whole before a byte goes to the boot loader.
    TSRecordFile firmware;
    if (!firmware.Load(file)) {
        AdvMessageDlg(firmware.Error(), mkError, mbOK, this);
        return;
    }
    bool sent = false;
    {
        // The transfer lets the event loop run; no key or command may slip into the file's bytes.
        TBusyCursor busy;
        setEnabled(false);
        sent = FKSVModProt->SendFile(file);
        setEnabled(true);
    }
    if (!sent)
        AdvMessageDlg(QStringLiteral("The firmware file ") + file +
                          QStringLiteral(" could not be sent completely: the port failed during the transfer. The "
                                         "module stays in its boot loader; send the file again."),
                      mkError, mbOK, this);
}

void TKSVMainForm::ShowFirmwareState(bool Active, bool ShowTerminal, bool ShowStatusText)
{
    if (Active) {
        FConnected = true;
        SetStatusText(0, QStringLiteral("port open"));
        SetStatusText(4, ShowStatusText ? QStringLiteral("Firmware update!!!") : QString());
        ConnectAct->setIcon(TToolGlyphs::Icon(TToolGlyphs::tgConnected));
        SBtnMonitor->setEnabled(false);
        SBtnScope->setEnabled(false);
        if (ShowTerminal)
            NbMain->setCurrentIndex(pgTerminal);
        FOptionsDlg->SetInterfaceEditable(false);
    } else {
        SetStatusText(4, QString());
    }
    // After the icon: a change of its action re-enables the button.
    SBtnConnect->setEnabled(!Active);
    SetStatusText(3, ModBaudrateNames[FKSVModProt->BaudRate()]);
    const int page = NbMain->currentIndex();
    CBoxPortSel->setEnabled(!Active);
    SBIdentify->setEnabled(!Active);
    SBtnParamList->setEnabled(!Active && page != pgParameter);
    SBtnTerminal->setEnabled(!Active && page != pgTerminal);
}
