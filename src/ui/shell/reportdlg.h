#pragma once

#include "printrunner.h"
#include "reportrequest.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Commissioning Report": what the report holds besides the module's data (title, customer,
// machine or site, engineer, a reference file, live values, the scope picture) and how it is
// put out: as a PDF file, in a print preview or on a printer.
class TReportDlg : public QDialog {
    Q_OBJECT
public:
    explicit TReportDlg(QWidget *Parent = nullptr);

    void SetEngineer(const QString &Engineer);
    // Live values need a connected module, the picture a scope display.
    void SetLiveValuesAvailable(bool Available);
    void SetScopePictureAvailable(bool Available);

    // The choices once the dialog was accepted; the brand and the picture are the window's.
    TReportRequest Request() const;
    bool ScopePictureWanted() const;
    TPrintRunner::TMode Mode() const { return FMode; }

    QLineEdit *EdtReference() const { return FReference; }

private:
    QPushButton *AddOutputButton(const char *Name, const QString &Caption, TPrintRunner::TMode Mode);
    void ChooseReference();

    QLineEdit *FTitle = nullptr;
    QLineEdit *FCustomer = nullptr;
    QLineEdit *FSite = nullptr;
    QLineEdit *FEngineer = nullptr;
    QLineEdit *FReference = nullptr;
    QCheckBox *FLiveValues = nullptr;
    QCheckBox *FScopePicture = nullptr;
    TPrintRunner::TMode FMode = TPrintRunner::pmPdf;
};
