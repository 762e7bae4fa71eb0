#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDropDownComboBox;
class TKSV500OptionsDlg;
class TKSVScope;
class TScopeRecordingFile;

// The settings column of the Scope page ("Customer"): per channel the signal and the lower and
// upper limit, the time scale, Start and Stop, and the recording file button. It sets the scope's
// channels and keeps a signal on one channel at a time.
class TScopeSettingsColumn : public QWidget {
    Q_OBJECT
public:
    explicit TScopeSettingsColumn(TKSVScope *Scope, QWidget *Parent = nullptr);
    // Where the scope settings are read (colours, line width, manual limits).
    void SetOptions(const TKSV500OptionsDlg *Options) { FOptions = Options; }

    // Start pressed and the scope running: the recording file is prepared.
    std::function<void()> OnStarted;
    // Stop pressed: the recording ends its block.
    std::function<void()> OnStopped;
    // A trigger capture is on the screen: the cursor read-outs follow.
    std::function<void()> OnCaptured;
    // The time scale changed: the cursor read-outs follow.
    std::function<void()> OnTimeScaleChanged;

    // The review of a trace read from a file ended (sampling again, or the page left).
    std::function<void()> OnTraceEnded;

    void KSVScopeProcessDataChanged(const QStringList &ProcessPara);
    // A trace read from a file, shown in the stopped scope: the signal boxes show its names, the
    // time scale and the ranges take in all of it. The boxes get their signals back at its end.
    void ShowTrace(const TScopeRecordingFile &Trace);
    // Every channel back to the range 0 ... 100.
    void ResetRanges();
    void ApplyScopeSettings();
    void BtnStartClick();
    void BtnStopClick();

    QPushButton *BtnStart() const { return FBtnStart; }
    QPushButton *BtnStop() const { return FBtnStop; }
    QPushButton *SaveToFileButton() const { return FSaveToFileButton; }
    QPushButton *BtnArm() const { return FBtnArm; }
    // The texts of the four signal combos.
    QStringList SignalTexts() const;
    QString LimitText(int Channel, bool Upper) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *CreateChannelGroup(int Channel);
    QWidget *CreateHorizontalGroup();
    QWidget *CreateScopeGroup();
    QWidget *CreateTriggerGroup();
    void ApplyTrigger();
    void BtnArmClick();
    void TriggerCaptured(bool Stopped);
    void ShowTriggerState(const QString &Text);
    void CBChCustSignalDropDown(TDropDownComboBox *Sender);
    void CBChCustSignalChange(int Channel);
    void CBChCustScaleChange(QComboBox *Sender);
    void CBCustTimeScaleChange();
    bool CheckTimeGrid();
    void ResetRange(int Channel);
    void SetShapeColor(int Channel);
    void FitTimeScale(double DurationMs);
    void FitRange(int Channel, double Low, double High);
    void TraceEnded();

    TKSVScope *FScope;
    const TKSV500OptionsDlg *FOptions = nullptr;
    QStringList FScopeSignalNames;
    std::array<TDropDownComboBox *, 4> FSignal{};
    std::array<TDropDownComboBox *, 4> FMin{};
    std::array<TDropDownComboBox *, 4> FMax{};
    // The limits last applied to each channel; a range that cannot be drawn goes back to them.
    std::array<QString, 4> FGoodMin;
    std::array<QString, 4> FGoodMax;
    std::array<QLabel *, 4> FShape{};
    QComboBox *FTimeScale = nullptr;
    QPushButton *FBtnStart = nullptr;
    QPushButton *FBtnStop = nullptr;
    QPushButton *FSaveToFileButton = nullptr;
    QLineEdit *FTimeGridEdit = nullptr;
    QComboBox *FTrigChannel = nullptr;
    QComboBox *FTrigEdge = nullptr;
    QLineEdit *FTrigLevel = nullptr;
    QSpinBox *FTrigPre = nullptr;
    QComboBox *FTrigMode = nullptr;
    QPushButton *FBtnArm = nullptr;
    QLabel *FTrigState = nullptr;
    QStringList FSignalTextsBeforeTrace; // the boxes' texts while a trace is shown
};
