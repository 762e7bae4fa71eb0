#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class QButtonGroup;
class QComboBox;
class QFocusEvent;
class QKeyEvent;
class QLabel;

class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TCCParaEditPage;
class TModAinParaCmd;
class TModCtrlCommand;
class TModNumParaCmd;
class TModTextParaCmd;

// The parameter input dialog: one page per kind of parameter (text, numeric, analogue input,
// curve) in the notebook NB, the comment box and OK / Cancel. The four number edits accept only
// digits, the decimal comma and a leading minus, and are checked when the user leaves them or
// closes the dialog; a value out of range is corrected and reported, and the dialog stays open.
class TParamListEditDlgForm : public QDialog {
    Q_OBJECT
public:
    enum TPresetting { psUserDefined, ps0To10V, ps4To20mA };

    explicit TParamListEditDlgForm(QWidget *parent = nullptr);

    TModCtrlCommand *Cmd() const { return FCmd; }
    void SetCmd(TModCtrlCommand *cmd) { FCmd = cmd; }

    // Fill a page from a command.
    void LoadTextPara(const TModTextParaCmd *cmd);
    void LoadNumPara(const TModNumParaCmd *cmd, bool showDecimals);
    void LoadAinPara(const TModAinParaCmd *cmd, bool ainCommandUI);
    void SetPresetting(int item);
    // Shows the notebook page of that name and sizes the form for it.
    void ShowPage(const QString &name, QSize designSize);
    void SetComment(const QString &text);

    // Store what the user confirmed into the command.
    void StoreTextPara(TModTextParaCmd *cmd) const;
    void StoreNumPara(TModNumParaCmd *cmd) const;
    void StoreAinPara(TModAinParaCmd *cmd) const;

    // Checks one number edit against the command's limits, corrects it and tells the user.
    bool Validate(QLineEdit *edit);
    QLineEdit *EditToCheck() const { return FEditToCheck; }

    TCCParaEditPage *CurvePage() const { return FCurvePage; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildTextPage();
    QWidget *BuildNumPage();
    QWidget *BuildAinPage();
    QLineEdit *AddNumberEdit(const char *name);
    // Returns true when the key is to be discarded.
    bool FilterNumberKey(QLineEdit *edit, QKeyEvent *key) const;
    void EditLeft(QLineEdit *edit, QFocusEvent *event);
    void CheckLeftEdit();
    bool CheckRange(QLineEdit *edit, int32_t value);
    void RejectText(QLineEdit *edit);
    void Complain(const QString &message);
    bool IsAinEdit(const QLineEdit *edit) const;

    TModCtrlCommand *FCmd = nullptr;
    QPointer<QLineEdit> FEditToCheck;
    QPointer<QLineEdit> FLeftEdit; // left towards another control, its check still to run
    bool FFirstShow = true;

    QStackedWidget *FNB = nullptr;
    QComboBox *FCBoxTextPara = nullptr;
    QLineEdit *FLENumPara = nullptr;
    QLabel *FLabelMin = nullptr;
    QLabel *FLabelMax = nullptr;
    QLineEdit *FLEditAinA = nullptr;
    QLineEdit *FLEditAinB = nullptr;
    QLineEdit *FLEditAinC = nullptr;
    QComboBox *FCBoxAinX = nullptr;
    QLabel *FLabelAinX = nullptr;
    QLabel *FVoltageLabel = nullptr;
    QButtonGroup *FPresetting = nullptr;
    QList<QWidget *> FPresetLocked; // controls the presets lock
    TCCParaEditPage *FCurvePage = nullptr;
    QPlainTextEdit *FMemoComment = nullptr;
    QPushButton *FBBtnOK = nullptr;
    QPushButton *FBBtnCancel = nullptr;
};
