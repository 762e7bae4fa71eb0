#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

// The password prompt: "Enter Password", an edit labelled "Password", OK and Cancel. Every key
// typed into the edit goes through OnPasswordKey first; the edit keeps its cursor at the end,
// so what it shows always matches what was typed.
class TSimplePasswForm : public QDialog {
    Q_OBJECT
public:
    explicit TSimplePasswForm(QWidget *Parent = nullptr);

    QLineEdit *LEditPassword() const { return FEdit; }

    std::function<void(QChar &Key)> OnPasswordKey;
    // Asked before the form closes with Result; false keeps it open.
    std::function<bool(int Result)> OnCloseQuery;

    void done(int Result) override;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool EditKeyPress(class QKeyEvent *Event);

    QLineEdit *FEdit = nullptr;
};
