#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

// The choice of one module entry among several, when a file holds data for more than one module.
class TModulIdSelDlg : public QDialog {
    Q_OBJECT
public:
    explicit TModulIdSelDlg(QWidget *Parent = nullptr);

    // Shows IdList and returns the index of the marked entry; -1 when the list is empty, the
    // dialog is cancelled or no entry is marked.
    int ChooseModId(const QStringList &IdList);

    QListWidget *ModIdList() const { return FModIdList; }
    QPushButton *BtnOk() const { return FBtnOk; }
    QPushButton *BtnCancel() const { return FBtnCancel; }

    // Tests answer the dialog without showing it: while an answerer is set it gets the filled
    // dialog instead of the modal run and returns the dialog's result (QDialog::Accepted or
    // Rejected), marking an entry first if it likes.
    using TAnswerer = std::function<int(TModulIdSelDlg &Dialog)>;
    static void SetAnswerer(TAnswerer Answerer);

private:
    int Run();

    QListWidget *FModIdList = nullptr;
    QPushButton *FBtnOk = nullptr;
    QPushButton *FBtnCancel = nullptr;
};
