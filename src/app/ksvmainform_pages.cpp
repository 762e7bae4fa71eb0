// The page-change rules of the main window (operating mode, scope sampling timer, button
// states), the remote-control panel on entering the Monitor page, and the Space-key rule.
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "ksvmodcommprot.h"
#include "ksvscope.h"
#include "periodictimer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

// Reapplies the rules for the page Page. ResumePolling also calls it with the current index to
// restore them. Each of the four known pages sets the protocol's operating mode, the terminal
// items and the print button. Any other index skips the switch and only refreshes the buttons
// below it.
void TKSVMainForm::NbMainChange(int Page)
{
    // Any page but Scope stops sampling before the operating mode changes. The Scope page restarts
    // the timer itself in StartScopeTimer.
    if (Page != pgScope)
        StopScopeTimer();
    switch (Page) {
    case pgParameter:
        FKSVModProt->SetOperatingMode(cmIdle);
        SetTerminalCommandsEnabled(false);
        // The parameter list can only be printed when the command list is valid.
        SBtnPrint->setEnabled(FKSVModProt->CmdListValid());
        SetTerminalFileItemsEnabled(false);
        break;
    case pgMonitor:
        FKSVModProt->SetOperatingMode(cmMonitor);
        SetTerminalCommandsEnabled(false);
        SBtnPrint->setEnabled(false);
        SetTerminalFileItemsEnabled(false);
        RefreshRemoteControlPanel();
        break;
    case pgScope:
        FKSVModProt->SetOperatingMode(cmScope);
        SetTerminalCommandsEnabled(false);
        SetTerminalFileItemsEnabled(false);
        SBtnPrint->setEnabled(true);
        StartScopeTimer();
        break;
    case pgTerminal:
        FKSVModProt->SetOperatingMode(cmTerminal);
        // Entering the terminal sends one carriage return, except when the module is in bootloader
        // mode on a half-duplex line.
        if (!(FKSVModProt->BootloaderMode() && FKSVModProt->TransferMode() == tmHalfDuplex))
            FKSVModProt->TerminalSendChar('\r');
        SetTerminalCommandsEnabled(true);
        SBtnPrint->setEnabled(true);
        SetTerminalFileItemsEnabled(true);
        // The terminal editor gets focus only when its focus policy accepts focus.
        if (KSVTermEditor->focusPolicy() != Qt::NoFocus)
            KSVTermEditor->setFocus();
        break;
    default:
        break;
    }
    // Sampling goes on where it was left: a running scope can always be stopped.
    BtnStart->setEnabled(!FKSVScope->RunScope());
    BtnStop->setEnabled(FKSVScope->RunScope());
    const bool valid = FKSVModProt->CmdListValid();
    // Each page's own button is disabled. Monitor and Scope also need a valid command list. The
    // parameter list is not offered in bootloader mode, and the terminal is reachable from every
    // other page.
    SBtnParamList->setEnabled(Page != pgParameter && !FKSVModProt->BootloaderMode());
    SBtnMonitor->setEnabled(Page != pgMonitor && valid);
    SBtnScope->setEnabled(Page != pgScope && valid);
    SBtnTerminal->setEnabled(Page != pgTerminal);
    // The scope's cursor read-outs are shown only while the scope runs.
    RefreshCursorInfo(FKSVModProt->OperatingMode() == cmScope);
}

// Killing the timer waits for a sampling pass in progress, so the port is free afterwards.
void TKSVMainForm::StopScopeTimer()
{
    // The sample-period read-out is stopped and hidden even when no scope timer exists, so it
    // never outlives sampling.
    FSamplePeriodShow->stop();
    SBarSamplePeriod->hide();
    // With no timer there is nothing to kill, for example when switching between two pages that
    // are not Scope.
    if (!FScopeTimer)
        return;
    FScopeTimer->Kill();
    // Resetting makes FScopeTimer null again, which the check above relies on at the next call.
    FScopeTimer.reset();
}

// A pass that takes longer than the period (four channels at a low rate) shows here.
void TKSVMainForm::ShowSamplePeriod()
{
    const double period = FKSVScope->AchievedSamplePeriodMs();
    // The read-out shows only for a positive period while the timer runs. The text is set either
    // way, rounded to whole milliseconds.
    SBarSamplePeriod->setVisible(period > 0 && ScopeTimerActive());
    SBarSamplePeriod->setText(QStringLiteral("Sample period: %1 ms").arg(qRound(period)));
}

// The sampling period: the offset of the hidden drop-down plus the time one sample needs on
// the line, twice as long in half duplex.
int TKSVMainForm::ScopeTimerPeriod() const
{
    bool ok = false;
    // If nothing is selected, or the text is not an integer, the offset is 0.
    int offset = CBoxOffsetTime->currentIndex() >= 0 ? CBoxOffsetTime->currentText().toInt(&ok) : 0;
    if (!ok)
        offset = 0;
    // The baud rate divided by 9600 shortens the line time. Rates below 9600 divide to 0, and the
    // max keeps the factor at 1. For example, half duplex at 38400 baud with offset 20 gives 20 +
    // 120 / 4 = 50 ms.
    const int rateFactor = std::max(1, ModBaudrates[FKSVModProt->BaudRate()] / 9600);
    const int lineTime = FKSVModProt->TransferMode() == tmHalfDuplex ? 120 : 60;
    return offset + lineTime / rateFactor;
}

void TKSVMainForm::StartScopeTimer()
{
    // Stopping first means a restart replaces the running timer instead of adding a second one.
    StopScopeTimer();
    FScopeSamplePeriodMs = ScopeTimerPeriod();
    // The scope is given the same period the timer runs with.
    FKSVScope->SetDataSampleRate(FScopeSamplePeriodMs);
    // The protocol's scope fail count starts from zero for each run.
    FKSVModProt->ResetScopeFailCount();
    FScopeTimer = std::make_unique<TPeriodicTimer>();
    TKSVModCommProt *engine = FKSVModProt.get();
    // The callback holds the protocol engine by raw pointer, not the window, and hands the timer
    // to ScopeTimerCallback on each tick.
    FScopeTimer->Start(FScopeSamplePeriodMs, [engine](TPeriodicTimer *timer) { engine->ScopeTimerCallback(timer); });
    // Starts the sample-period read-out, which StopScopeTimer stops again.
    FSamplePeriodShow->start();
}

void TKSVMainForm::RefreshRemoteControlPanel()
{
    // If the module gives no prompt, the panel keeps its current state.
    if (!FKSVModProt->CheckPrompt())
        return;
    const bool enabled = FKSVModProt->RemoteCtrlEnabled();
    CBoxRemoteCtrlEnable->setChecked(enabled);
    CBoxRemoteCtrlEnable->setEnabled(FKSVModProt->RemoteCtrlSupported());
    // The track bar stays disabled until an analogue edit is taken up in BeginAnalogInput.
    TBarAnaInputs->setEnabled(false);
    if (FKSVModProt->RemoteCtrlSupported()) {
        for (QLineEdit *edit : FAnalogInputEdits) {
            // The first hidden edit ends the walk, so only the leading visible edits are enabled
            // and read.
            if (edit->isHidden())
                break;
            edit->setEnabled(enabled);
            int32_t value = 0;
            // A failed read keeps the edit's previous text.
            if (FKSVModProt->ReadRemoteValue(uint8_t(edit->property("Tag").toInt()), value))
                edit->setText(QString::number(value));
        }
    }
    for (QCheckBox *box : FDigitalInputBoxes)
        box->setEnabled(enabled);
    // The range labels belong to the edited analogue input and are emptied while remote control is
    // off.
    if (!CBoxRemoteCtrlEnable->isChecked()) {
        LabelTBarMin->clear();
        LabelTBarMax->clear();
    }
    ShowRemoteState();
}

bool TKSVMainForm::ResumePolling()
{
    const uint8_t reason = FKSVModProt->PollStopReason();
    // Returns true only when polling had stopped for the current mode (reason 1 in Monitor, 2 in
    // Scope) and the module ID is unchanged. Reason 0 means nothing is stopped.
    if (reason == 0)
        return false;
    const TModCommMode mode = FKSVModProt->OperatingMode();
    if (!((mode == cmMonitor && reason == 1) || (mode == cmScope && reason == 2)))
        return false;
    switch (FKSVModProt->CheckModId()) {
    case micSame:
        break;
    case micNoAnswer:
        AdvMessageDlg(QStringLiteral("The module on %1 still does not answer. Check the cable and the module's "
                                     "power, then press Space again.")
                          .arg(FPortInUse),
                      mkError, mbOK, this);
        return false;
    case micChanged:
        AdvMessageDlg(QStringLiteral("The module ID has changed! Please press the button \"ID\"!"), mkError, mbOK,
                      this);
        return false;
    }
    // Reapplying the current page sets the operating mode again and, on the Scope page, restarts
    // the timer.
    NbMainChange(NbMain->currentIndex());
    // The stale look is then re-evaluated from the protocol's current stop reason.
    CheckLiveStale();
    return true;
}

void TKSVMainForm::CheckLiveStale()
{
    const uint8_t reason = FKSVModProt->PollStopReason();
    const TModCommMode mode = FKSVModProt->OperatingMode();
    const bool stale = (mode == cmMonitor && reason == 1) || (mode == cmScope && reason == 2);
    // The look changes only when the state changes, so repeated calls do not rebuild the veil or
    // repeat the notice.
    if (stale != FLiveStale)
        ShowLiveStale(stale);
}

void TKSVMainForm::ShowLiveStale(bool Stale)
{
    FLiveStale = Stale;
    PanelMonitorParent->setEnabled(!Stale);
    GBoxStatusInfo->setEnabled(!Stale);
    PBoxScope->setEnabled(!Stale);
    // The scope paints its own colours: a veil shows that its traces have stopped.
    if (Stale) {
        // The veil is parented to PBoxScope. setGraphicsEffect deletes any previous effect, and
        // setting nullptr below deletes the veil.
        auto *veil = new QGraphicsOpacityEffect(PBoxScope);
        veil->setOpacity(0.4);
        PBoxScope->setGraphicsEffect(veil);
    } else {
        PBoxScope->setGraphicsEffect(nullptr);
    }
    if (!Stale) {
        // Leaving the stale state ends the progress display and shows no notice.
        EndProgress();
        return;
    }
    const QDateTime last = FKSVModProt->LastLiveAnswer();
    ShowNotice(QStringLiteral("No answer since ") +
               (last.isValid() ? last : QDateTime::currentDateTime()).toString(QStringLiteral("HH:mm:ss")));
}
