/*
 * Connects the simple password form to the base prompt. Key presses go to HandlePasswordKey, and
 * the form's close request goes to FormCloseQuery, which decides whether a press of OK may close
 * the form.
 */
#include "ospassworddlg.h"

#include "advmessagedlg.h"
#include "simplepasswform.h"

#include <QLineEdit>

TosPasswordDlg::TosPasswordDlg(QObject *Owner)
    : TBasePasswordDlg(Owner), FForm(std::make_unique<TSimplePasswForm>())
{
    FForm->OnPasswordKey = [this](QChar &key) { HandlePasswordKey(key); };
    FForm->OnCloseQuery = [this](int result) { return FormCloseQuery(result); };
}

TosPasswordDlg::~TosPasswordDlg() = default;

void TosPasswordDlg::ClearInput()
{
    FForm->LEditPassword()->clear();
}

QDialog *TosPasswordDlg::Form() const
{
    return FForm.get();
}

bool TosPasswordDlg::FormCloseQuery(int Result)
{
    if (Result != QDialog::Accepted || !OnPasswordCheckReq)
        return true;
    bool checkOk = false;
    OnPasswordCheckReq(this, TypedPassword(), checkOk);
    if (checkOk)
        return true;
    if (AdvMessageDlg(QStringLiteral("The password is incorrect! Retry?"), mkConfirmation, mbOK | mbCancel,
                      FForm.get()) == mrOk) {
        ClearTypedPassword();
        ClearInput();
        // Returning false keeps the form open for another attempt, with both the typed password
        // and the edit emptied.
        return false;
    }
    return true;
}
