/*
 * Keeps the password apart from the edit: each typed key is appended to FTypedPassword and shown
 * as '*'. Execute hands the collected text back only when the prompt is accepted.
 */
#include "basepassworddlg.h"

#include <QDialog>

TBasePasswordDlg::TBasePasswordDlg(QObject *Owner) : QObject(Owner) {}

void TBasePasswordDlg::HandlePasswordKey(QChar &Key)
{
    if (Key == QLatin1Char('\b')) {
        FTypedPassword.chop(1);
        return;
    }
    FTypedPassword += Key;
    Key = QLatin1Char('*');
}

bool TBasePasswordDlg::Execute(QString &Password)
{
    FTypedPassword.clear();
    Password.clear();
    QDialog *form = Form();
    if (!form)
        return false;
    ClearInput();
    if (form->exec() != QDialog::Accepted)
        return false;
    Password = FTypedPassword;
    return true;
}
