#pragma once

#include <QDialog>

class QListWidget;

// The hidden options' dialog: "Options", a check list and OK / Cancel.
class TApplOptionsDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TApplOptionsDlgForm(QWidget *Parent = nullptr);

    QListWidget *ChkLBox() const { return FList; }

private:
    QListWidget *FList = nullptr;
};
