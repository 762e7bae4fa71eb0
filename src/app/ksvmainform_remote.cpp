// The right half of the Monitor page: the status LEDs, the digital and analogue inputs and the
// remote-control switch.
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "ksvmodcommprot.h"
#include "ksvmonitor.h"
#include "modremotectrlcommandlist.h"
#include "modstatusbitcommand.h"
#include "modstatusinfodata.h"
#include "modtext.h"
#include "osnamedled.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

// This range is used when the module reports none for an input.
constexpr int DefaultRangeMax = 10000;
// The divisor for the track bar's tick interval.
constexpr int TickCount = 10;

// On failure, value is left unchanged, so callers preset it before calling.
bool IntegerText(const QString &text, int &value)
{
    int32_t number = 0;
    if (!TryStrToInt32(text, number))
        return false;
    value = number;
    return true;
}

} // namespace

// Sixteen LEDs in two columns of eight, named and coloured by the module's status bits.
QWidget *TKSVMainForm::CreateStatusInfoGroup()
{
    GBoxStatusInfo = new QGroupBox(QStringLiteral("Status Info"));
    GBoxStatusInfo->setObjectName(QStringLiteral("GBoxStatusInfo"));
    auto *layout = new QGridLayout(GBoxStatusInfo);
    layout->setVerticalSpacing(2);
    // LEDs fill column 0, rows 0–7, first, then column 1. For example, LED 11 goes to row 3,
    // column 1.
    for (int i = 0; i < int(SILed.size()); ++i) {
        auto *led = new TosNamedLed(GBoxStatusInfo);
        led->setObjectName(QStringLiteral("SILed%1").arg(i));
        // Until a status structure arrives, each LED shows its object name, such as SILed3.
        led->SetLedText(led->objectName());
        led->SetState(lsOff);
        led->SetColor(lcRed);
        led->setMinimumWidth(150);
        layout->addWidget(led, i % 8, i / 8);
        SILed[i] = led;
    }
    return GBoxStatusInfo;
}

void TKSVMainForm::ConnectRemoteControlPanel()
{
    FKSVMonitor->OnStatusInfoStrucInit = [this](TKSVMonitor *, const TModStatusInfoData *StatusStruc) {
        KSVMonitorStatusInfoStrucInit(StatusStruc);
    };
    FKSVMonitor->OnNewStatusInfo = [this](TKSVMonitor *, uint16_t Status) { KSVMonitorNewStatusInfo(Status); };
    FKSVModProt->OnDigitalInputStateInfo = [this](TKSVModCommProt *, uint8_t State) {
        KSVModProtDigitalInputStateInfo(State);
    };
    // Each box passes itself to the click handler, which takes its bit number from the Tag
    // property.
    for (QCheckBox *box : CBDInp)
        connect(box, &QCheckBox::clicked, this, [this, box] { CBoxDigitalIOClick(box); });
    connect(CBoxRemoteCtrlEnable, &QCheckBox::clicked, this, &TKSVMainForm::CBoxRemoteCtrlEnableClick);
    connect(BtnRemoteControl, &QPushButton::clicked, this, &TKSVMainForm::BtnRemoteControlClick);
    connect(TBarAnaInputs, &QSlider::valueChanged, this, &TKSVMainForm::TBarAnaInputsChange);
    // Keys and double clicks of the analogue edits reach eventFilter, which watches the whole
    // application.
    connect(qApp, &QApplication::focusChanged, this, &TKSVMainForm::AnalogInputFocusChanged);
}

// --- status LEDs ----------------------------------------------------------------------------

void TKSVMainForm::KSVMonitorStatusInfoStrucInit(const TModStatusInfoData *StatusStruc)
{
    // Skipped unless FStatusLeds holds the full LED set, which keeps every index below in range.
    if (!StatusStruc || FStatusLeds.size() != int(SILed.size()))
        return;
    // All LEDs are reset first, so bits that the structure does not describe stay hidden.
    for (TosNamedLed *led : FStatusLeds) {
        led->hide();
        led->setToolTip(QString());
        led->SetColor(lcRed);
    }
    // The panel has sixteen LEDs; further status bits have none.
    const int bits = std::min(StatusStruc->Count(), int(FStatusLeds.size()));
    for (int i = 0; i < bits; ++i) {
        const TModStatusBitCommand *bit = StatusStruc->StatusBit(i);
        if (!bit)
            continue;
        TosNamedLed *led = FStatusLeds[i];
        led->show();
        led->SetLedText(bit->Caption());
        led->setToolTip(bit->HintText);
        // BColor 2 gives green, 3 gives yellow, and any other value gives red.
        switch (bit->BColor) {
        case 2:
            led->SetColor(lcGreen);
            break;
        case 3:
            led->SetColor(lcYellow);
            break;
        default:
            led->SetColor(lcRed);
            break;
        }
    }
}

void TKSVMainForm::KSVMonitorNewStatusInfo(uint16_t Status)
{
    if (FStatusLeds.size() != int(SILed.size()))
        return;
    for (int i = 0; i < FStatusLeds.size(); ++i) {
        // Bit i of Status drives LED i. For example, Status 0x0005 lights LEDs 0 and 2 and turns
        // the rest off.
        const TosLedState wanted = (Status >> i) & 1 ? lsOn : lsOff;
        // Only LEDs whose state differs are set.
        if (FStatusLeds[i]->State() != wanted)
            FStatusLeds[i]->SetState(wanted);
    }
}

// --- digital inputs -------------------------------------------------------------------------

void TKSVMainForm::KSVModProtDigitalInputStateInfo(uint8_t State)
{
    if (FDigitalInputBoxes.size() != int(CBDInp.size()))
        return;
    for (int i = 0; i < FDigitalInputBoxes.size(); ++i)
        FDigitalInputBoxes[i]->setChecked((State >> i) & 1);
}

// A failed read leaves State 0: the write then switches every input off.
void TKSVMainForm::CBoxDigitalIOClick(QCheckBox *Box)
{
    // The box's Tag is its bit number. For example, Tag 2 on a checked box ORs 0x04 into the state
    // read from the module.
    const int bit = Box->property("Tag").toInt();
    uint8_t state = 0;
    if (FKSVModProt->ReadDigitalInputs(state)) {
        if (Box->isChecked())
            state |= uint8_t(1u << bit);
        else
            state &= uint8_t(~(1u << bit));
    }
    // The boxes follow the written state only when the write succeeds.
    if (FKSVModProt->WriteDigitalInputs(state))
        KSVModProtDigitalInputStateInfo(state);
}

// --- remote control on/off ------------------------------------------------------------------

void TKSVMainForm::CBoxRemoteCtrlEnableClick()
{
    // clicked arrives after the box has changed, so enable is the state the user asked for.
    const bool enable = CBoxRemoteCtrlEnable->isChecked();
    const QString question = QStringLiteral("Attention! You will") +
                             (enable ? QStringLiteral(" enable ") : QStringLiteral(" disable ")) +
                             QStringLiteral("remote control!!!") + QLatin1Char('\r') +
                             QStringLiteral("After that all analogue and digital input values will be changed!!!") +
                             QLatin1Char('\r') + QStringLiteral("Are you really sure that you want to continue?");
    // Any answer other than Yes counts as a refusal.
    if (AdvMessageDlg(question, mkWarning, mbYes | mbNo, this) != mrYes) {
        // The box goes back and its old state is applied again, as the program's own change.
        const QSignalBlocker quiet(CBoxRemoteCtrlEnable);
        CBoxRemoteCtrlEnable->setChecked(!enable);
    }
    ApplyRemoteCtrlBox();
}

void TKSVMainForm::ApplyRemoteCtrlBox()
{
    // The module's answer decides the final state. The box is set to what the protocol reports, so
    // a switch the module refuses shows as unchecked.
    FKSVModProt->SetRemoteCtrlEnabled(CBoxRemoteCtrlEnable->isChecked());
    CBoxRemoteCtrlEnable->setChecked(FKSVModProt->RemoteCtrlEnabled());
    if (CBoxRemoteCtrlEnable->isChecked()) {
        uint8_t allOff = 0;
        // Switching on clears every digital input to 0.
        FKSVModProt->WriteDigitalInputs(allOff);
    }
    RefreshRemoteControlPanel();
    // The hidden stop button is usable only while remote control is on.
    BtnRemoteControl->setEnabled(CBoxRemoteCtrlEnable->isChecked());
    ShowRemoteState();
}

void TKSVMainForm::ReleaseRemoteControl()
{
    // Remote control is switched off on the module only when it seems on and the port is open. The
    // panel is shown as off in every case.
    const bool on = FKSVModProt->RemoteCtrlActive() || CBoxRemoteCtrlEnable->isChecked();
    if (on && FKSVModProt->PortOpen())
        FKSVModProt->SetRemoteCtrlEnabled(false);
    ShowRemoteControlOff();
}

void TKSVMainForm::ShowRemoteControlOff()
{
    // An edit in progress is shown as normal again but is not committed.
    if (FEditedAnalogInput)
        ShowAnalogInputEditing(FEditedAnalogInput, false);
    FEditedAnalogInput = nullptr;
    {
        const QSignalBlocker quiet(CBoxRemoteCtrlEnable);
        CBoxRemoteCtrlEnable->setChecked(false);
    }
    for (QLineEdit *edit : FAnalogInputEdits)
        edit->setEnabled(false);
    for (QCheckBox *box : FDigitalInputBoxes)
        box->setEnabled(false);
    TBarAnaInputs->setEnabled(false);
    LabelTBarMin->clear();
    LabelTBarMax->clear();
    BtnRemoteControl->setEnabled(false);
    ShowRemoteState();
}

void TKSVMainForm::ShowRemoteState()
{
    // The remote status shows while the port is open and either the protocol reports remote
    // control active or the box is checked.
    SBarRemote->setVisible(FKSVModProt->PortOpen() &&
                           (FKSVModProt->RemoteCtrlActive() || CBoxRemoteCtrlEnable->isChecked()));
}

// The hidden "Stop Remote Control" button toggles the switch without asking.
void TKSVMainForm::BtnRemoteControlClick()
{
    CBoxRemoteCtrlEnable->setChecked(!CBoxRemoteCtrlEnable->isChecked());
    // Applying asks the module and sets the box to its answer.
    ApplyRemoteCtrlBox();
}

// --- analogue inputs ------------------------------------------------------------------------

bool TKSVMainForm::RangeOf(int Tag, int &Min, int &Max) const
{
    int32_t min = 0;
    int32_t max = 0;
    const TModRemoteCtrlCommandList *inputs = FKSVModProt->RemoteCtrlCmds();
    if (!inputs || !inputs->GetPinRange(Tag, min, max))
        return false;
    // The limits come back in order, whichever way round the module gives them. For example, 100
    // and -50 give Min -50 and Max 100. On failure, Min and Max keep the caller's preset values.
    Min = std::min(min, max);
    Max = std::max(min, max);
    return true;
}

QLabel *TKSVMainForm::LabelOf(QLineEdit *Edit) const
{
    const auto at = std::find(LEditPinX.begin(), LEditPinX.end(), Edit);
    // The label is the one at the edit's index in LEditPinX. Edits not in that list have no label.
    return at == LEditPinX.end() ? nullptr : FPinLabels[at - LEditPinX.begin()];
}

// The track bar takes the input's range, with nine ticks between its ends.
void TKSVMainForm::SetTrackBarRange(int Tag)
{
    int min = 0;
    int max = DefaultRangeMax;
    // A failed range lookup keeps 0..10000.
    RangeOf(Tag, min, max);
    TBarAnaInputs->setRange(min, max);
    // For example, -50..100 gives an interval of 15. The max keeps the interval at 1 or more for
    // ranges narrower than 10.
    TBarAnaInputs->setTickInterval(std::max(1, (max - min) / TickCount));
    LabelTBarMin->setText(QString::number(min));
    LabelTBarMax->setText(QString::number(max));
}

void TKSVMainForm::ShowAnalogInputEditing(QLineEdit *Edit, bool Editing)
{
    // While being edited, the edit shows red text on grey, and its pin label turns bold.
    Edit->setStyleSheet(Editing ? QStringLiteral("QLineEdit { color: #FF0000; background: #C0C0C0; "
                                                 "border: 1px solid #808080; }")
                                : QString());
    if (QLabel *label = LabelOf(Edit)) {
        QFont font = label->font();
        font.setBold(Editing);
        label->setFont(font);
    }
    Edit->update();
}

void TKSVMainForm::BeginAnalogInput(QLineEdit *Edit)
{
    // Moving to another edit commits the old one first.
    if (FEditedAnalogInput && FEditedAnalogInput != Edit) {
        CommitAnalogInput(FEditedAnalogInput);
        TBarAnaInputs->setEnabled(false);
    }
    // The range is set before setValue below, so the slider clamps the position to the new range.
    SetTrackBarRange(Edit->property("Tag").toInt());
    // Set before the bar moves, so TBarAnaInputsChange, reached through valueChanged, writes to
    // this edit's input.
    FEditedAnalogInput = Edit;
    ShowAnalogInputEditing(Edit, true);
    TBarAnaInputs->setEnabled(true);
    int position = 0;
    // Text that is not an integer starts the bar at 0, which the slider clamps into the range.
    if (!IntegerText(Edit->text(), position))
        position = 0;
    TBarAnaInputs->setValue(position); // sent by the track bar's handler when it moves
}

// The typed value, limited to the input's range, becomes the track bar's position (sent by the
// track bar's handler when it moves); text that is no number gives way to the position.
void TKSVMainForm::TakeTypedAnalogValue(QLineEdit *Edit)
{
    int min = 0;
    int max = DefaultRangeMax;
    RangeOf(Edit->property("Tag").toInt(), min, max);
    int value = 0;
    if (IntegerText(Edit->text(), value)) {
        // For example, typing 20000 with range 0..10000 gives 10000.
        value = std::clamp(value, min, max);
        Edit->setText(QString::number(value));
        // If the value equals the current position, no valueChanged is emitted and nothing is
        // written.
        TBarAnaInputs->setValue(value);
    } else {
        Edit->setText(QString::number(TBarAnaInputs->value()));
    }
}

void TKSVMainForm::CommitAnalogInput(QLineEdit *Edit)
{
    TakeTypedAnalogValue(Edit);
    ShowAnalogInputEditing(Edit, false);
    // Cleared only after TakeTypedAnalogValue, so a bar move there still writes to this input.
    FEditedAnalogInput = nullptr;
}

void TKSVMainForm::GBoxAnaInputsExit()
{
    // Runs when focus leaves the analogue group. It commits an edit in progress and empties the
    // range labels.
    if (FEditedAnalogInput)
        CommitAnalogInput(FEditedAnalogInput);
    TBarAnaInputs->setEnabled(false);
    LabelTBarMin->clear();
    LabelTBarMax->clear();
}

// The edit shows the position at once and then what the module read back.
void TKSVMainForm::TBarAnaInputsChange(int Position)
{
    QLineEdit *edit = FEditedAnalogInput;
    if (!edit)
        return;
    // The text is set before the write, so it shows the position even if the write fails.
    edit->setText(QString::number(Position));
    int32_t value = Position;
    // value is passed by reference. On success it holds the module's answer, which replaces the
    // text.
    if (FKSVModProt->WriteRemoteValue(uint8_t(edit->property("Tag").toInt()), value))
        edit->setText(QString::number(value));
}

void TKSVMainForm::AnalogInputFocusChanged(QWidget *Old, QWidget *Now)
{
    // Only a move from inside GBoxAnaInputs to outside it, or to no widget, counts as leaving.
    if (Old && GBoxAnaInputs->isAncestorOf(Old) && !(Now && GBoxAnaInputs->isAncestorOf(Now)))
        GBoxAnaInputsExit();
}

// Keys of an analogue edit; true when the key is used up here. Only the edited input takes
// digits (and "-" for a range below zero); Enter starts or ends the editing.
bool TKSVMainForm::LEditAnaInputsKeyPress(QLineEdit *Edit, QKeyEvent *Event)
{
    const int key = Event->key();
    // Tab keys pass through so focus can leave the edit.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // An edit that is not being edited swallows every other key, and Enter makes it the edited
    // one.
    if (Edit != FEditedAnalogInput) {
        if (enter)
            BeginAnalogInput(Edit);
        return true;
    }
    if (enter) {
        ShowAnalogInputEditing(Edit, false);
        TBarAnaInputs->setEnabled(false);
        // The value is taken while FEditedAnalogInput still points at this edit, so a bar move
        // writes it to the module.
        TakeTypedAnalogValue(Edit);
        FEditedAnalogInput = nullptr;
        return true;
    }
    int min = 0;
    int max = DefaultRangeMax;
    RangeOf(Edit->property("Tag").toInt(), min, max);
    const QString text = Event->text();
    if (key == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
        return false; // Backspace, cursor movement and other keys that type nothing
    // Digits reach the edit.
    if (text.at(0).isDigit())
        return false;
    // "-" passes only for an input whose range reaches below zero. Every other printable key is
    // swallowed.
    return !(text == QLatin1String("-") && min < 0);
}
