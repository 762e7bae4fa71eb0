#pragma once

#include "okbottomdlg.h"

#include <functional>

class QLineEdit;
class QToolButton;

// The name of the scope recording file; empty records nothing.
class TSaveScopeDataDlg : public TOKBottomDlg {
    Q_OBJECT
public:
    explicit TSaveScopeDataDlg(QWidget *Parent = nullptr);

    // Shows the dialog modally and returns the recording file: the name in the edit when closed
    // with OK, the name before when cancelled. An existing file is appended to, which the user
    // confirms first; a No keeps the name before.
    QString Execute();

    QLineEdit *EdtFilename() const { return FEdtFilename; }
    void SBtnFilenameClick();

    // Tests answer the dialog without showing it (QDialog::Accepted or Rejected).
    using TAnswerer = std::function<int(TSaveScopeDataDlg &Dialog)>;
    static void SetAnswerer(TAnswerer Answerer);

private:
    QLineEdit *FEdtFilename = nullptr;
    QToolButton *FSBtnFilename = nullptr;
    QString FLastChosen; // the file dialog starts where it was left
};
