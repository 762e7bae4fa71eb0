#pragma once

#include <QDialog>
#include <QKeyCombination>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TKSVModCommProt;

// The firmware update assistant: a modal dialog that runs the boot-loader steps in order.
// Stepwise mode: a key chord unlocks Start, then Start, Erase and Program in turn. Short mode:
// one Program button enters the boot loader, erases, programs and starts the application.
class TFWUpdateDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFWUpdateDlg(QWidget *Parent = nullptr);

    // Shows the assistant modally; false without showing it when there is no engine.
    bool RunAssistant(TKSVModCommProt *Engine, const QString &PresetFile, bool ShortMode);

    QString FileName() const { return FFileName; }
    bool ShortMode() const { return FShortMode; }
    // The last run started the module's application after programming it.
    bool ApplicationStarted() const { return FApplicationStarted; }
    // The chord that unlocks the stepwise mode on the key page.
    // The file filter of every firmware file chooser.
    static QString FirmwareFileFilter() { return QStringLiteral("Firmware - Files|*.s19|All|*.*"); }
    static QKeyCombination UnlockChord() { return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *CreateTopPanel();
    QWidget *CreateKeyPage();
    QWidget *CreateMainPage();
    QWidget *CreateButtonPanel();
    void KeyListKeyPress(const QKeyCombination &Key);
    void BtnSelectFileClick();
    void BtnStartClick();
    void BtnEraseClick();
    void BtnProgramClick();
    void ProgramStepwise();
    void ProgramShort();
    void BtnCancelClick();
    bool SendFirmware();
    void ShowRemainingTime(int Done, int Total);
    void ShowStatus(const QString &Text, bool Error = false);
    void SetBusy(bool Busy);
    bool FileExists() const;
    bool FileUsable();
    static int Tag(const QPushButton *Button);
    static void SetTag(QPushButton *Button, int Tag);
    static void ProcessMessages();

    TKSVModCommProt *FEngine = nullptr;
    QString FFileName;
    bool FShortMode = false;
    bool FApplicationStarted = false;
    bool FBusy = false;            // a step or the transfer runs: nothing may close the dialog
    QList<qsizetype> FRecordEnds;  // where the file's records end, for the remaining time

    QStackedWidget *NbSteps = nullptr;
    QListWidget *LBoxKey = nullptr;
    QLineEdit *LEditFirmware = nullptr;
    QToolButton *BtnSelectFile = nullptr;
    QLabel *LabelError = nullptr;
    QLabel *LabelStatus = nullptr;
    QLabel *LabelRemaining = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *BtnStart = nullptr;
    QPushButton *BtnErase = nullptr;
    QPushButton *BtnProgram = nullptr;
    QPushButton *BtnCancel = nullptr;
};
