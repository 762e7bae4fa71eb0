#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

// A plain dialog with a framed area for its controls and "OK" / "Abbrechen" at the bottom.
class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget *Parent = nullptr);

    QFrame *Bevel1() const { return FBevel1; }
    QPushButton *OKBtn() const { return FOKBtn; }
    QPushButton *CancelBtn() const { return FCancelBtn; }

private:
    QFrame *FBevel1 = nullptr;
    QPushButton *FOKBtn = nullptr;
    QPushButton *FCancelBtn = nullptr;
};
