#pragma once

#include "basepassworddlg.h"

#include <memory>

class TSimplePasswForm;

// The expert password prompt. Pressing OK asks OnPasswordCheckReq; a rejected password offers
// another attempt ("The password is incorrect! Retry?") or closes the prompt.
class TosPasswordDlg : public TBasePasswordDlg {
    Q_OBJECT
public:
    explicit TosPasswordDlg(QObject *Owner = nullptr);
    ~TosPasswordDlg() override;

    void ClearInput() override;
    TSimplePasswForm *PasswForm() const { return FForm.get(); }

protected:
    QDialog *Form() const override;

private:
    bool FormCloseQuery(int Result);

    std::unique_ptr<TSimplePasswForm> FForm; // a window of its own, not owned by another
};
