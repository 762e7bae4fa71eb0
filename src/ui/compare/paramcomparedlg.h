#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TParamSetCompare;

// The differences between the module and a parameter file, beside the main window (not
// modal): one row per differing parameter or curve point with both values, the names found on
// one side only, and a summary line. Its buttons write file values to the module, copy the
// list and clear the comparison; what they do is left to the owner's callbacks.
class TParamCompareDlg : public QDialog {
    Q_OBJECT
public:
    explicit TParamCompareDlg(QWidget *Parent = nullptr);

    // Shows the result of comparing the module with File.
    void ShowResult(const TParamSetCompare &Result, const QString &File);

    QTableWidget *Grid() const { return FGrid; }
    QLabel *SummaryLabel() const { return FSummary; }
    // The whole list as text: the column heads, one line per row with tabs, the summary.
    QString ListText() const;
    // The comparison entries of the selected rows, each once.
    QList<int> SelectedEntries() const;

    std::function<void(const QList<int> &Entries)> OnWriteEntries;
    std::function<void()> OnWriteAll;
    std::function<void()> OnClear;

private:
    void UpdateButtons();
    void CopyList();

    QLabel *FFile = nullptr;
    QTableWidget *FGrid = nullptr;
    QLabel *FSummary = nullptr;
    QPushButton *FBtnWrite = nullptr;
    QPushButton *FBtnWriteAll = nullptr;
    QList<int> FRowEntries;      // entry of each table row
    QList<bool> FRowWritable;    // the row's file value can be written to the module
};
