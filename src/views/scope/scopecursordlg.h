#pragma once

#include "ksvscope.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QPushButton;

// Chooses the channel the amplitude cursors measure and which kinds of cursor are shown.
class TScopeCursorDlg : public QDialog {
    Q_OBJECT
public:
    explicit TScopeCursorDlg(QWidget *Parent = nullptr);

    // Shows Channel (1 to 4) and Kinds; on OK takes the choice into both and returns true,
    // otherwise changes nothing.
    bool ExecuteCursorDlg(int &Channel, TCursors &Kinds);

    QButtonGroup *RGrpChaSelect() const { return FChannels; }
    QCheckBox *CBAmplitude() const { return FAmplitude; }
    QCheckBox *CBTime() const { return FTime; }

    // Tests answer the dialog without showing it: the answerer gets the filled dialog instead
    // of the modal run, may change its controls, and returns QDialog::Accepted or Rejected.
    using TAnswerer = std::function<int(TScopeCursorDlg &Dialog)>;
    static void SetAnswerer(TAnswerer Answerer);

private:
    QButtonGroup *FChannels = nullptr;
    QCheckBox *FAmplitude = nullptr;
    QCheckBox *FTime = nullptr;
};
