#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDialog;

// A password prompt whose edit shows only asterisks: the characters typed are kept here, the
// edit never holds the password itself.
class TBasePasswordDlg : public QObject {
    Q_OBJECT
public:
    // Asked to check the typed password when the user presses OK.
    using TPasswordCheckRequest = std::function<void(QObject *Sender, const QString &InputPassw, bool &CheckOk)>;

    explicit TBasePasswordDlg(QObject *Owner = nullptr);

    TPasswordCheckRequest OnPasswordCheckReq;

    // A key typed into the edit: backspace ('\b') removes the last character and passes on, so
    // the edit removes one asterisk; any other character is kept and becomes '*'.
    virtual void HandlePasswordKey(QChar &Key);
    virtual void ClearInput() = 0;
    // Shows the prompt modally; true with the typed password when it closed with OK.
    virtual bool Execute(QString &Password);

    QString TypedPassword() const { return FTypedPassword; }

protected:
    virtual QDialog *Form() const = 0;
    void ClearTypedPassword() { FTypedPassword.clear(); }

private:
    QString FTypedPassword;
};
