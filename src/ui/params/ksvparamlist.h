#pragma once

#include "ksvparamlistintf.h"
#include "paramlistcelldelegate.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <vector>


class TModBaseCommand;
class TModCtrlCommand;
class TParamListEditDlg;

// Turns the module's command list into the parameter table of the main window and opens the
// edit dialog on a row (double-click or Enter). It does not own the table; it owns the dialog.
// After a confirmed edit it raises OnCmdSendRequest; it never talks to the module itself.
class TKSVParamList : public QObject, public TKSVParamListIntf {
    Q_OBJECT
public:
    explicit TKSVParamList(QObject *parent = nullptr);
    ~TKSVParamList() override;

    // Attaches the table (none detaches): three columns with their headers, one blank row.
    // The component forgets a table that is destroyed.
    void SetParamGrid(QTableWidget *grid);
    QTableWidget *ParamGrid() const { return FParamGrid; }

    // Lists every control command with AType 3 whose groups share a bit with mask
    // (0: DefaultGroupMask). Does nothing without a table or a list.
    void BuildRows(TModCommandList *cmdList, int mask) override;
    void SetOnCmdSendRequest(TCmdSendRequestEvent handler) override { FOnCmdSendRequest = std::move(handler); }

    // Rewrites the value cell of cmd's row; a command without a row changes nothing.
    void RefreshRow(TModCtrlCommand *cmd);
    // Rewrites the value cell of every row; false without a table.
    bool RefreshAll();

    bool ShowCmdGrpInfo() const;
    void SetShowCmdGrpInfo(bool on);
    bool ShowDecimals() const;
    void SetShowDecimals(bool on);
    bool AinCommandUI() const;
    void SetAinCommandUI(bool on);

    // The command under the last mouse press; none after a press outside the rows.
    TModCtrlCommand *CurrentCmd() const { return FCurrentCmd; }
    // The command of a table row (0 = first parameter row); none for the blank row.
    TModCtrlCommand *RowCommand(int row) const;
    // The command of the table's current row, if any.
    TModCtrlCommand *CurrentRowCommand() const;

    TParamListEditDlg *EditDlg() const { return FEditDlg.get(); }

    // Marks the rows of the named commands (keys in lower case) as differing from a compared
    // parameter set: the mark colour and, on the name and value cells, the tip text. The marks
    // stay over rebuilds of the rows until they are replaced or cleared.
    void SetCompareMarks(const QHash<QString, QString> &tips);
    void ClearCompareMarks() { SetCompareMarks({}); }
    bool RowMarked(int row) const;
    static QColor CompareMarkColor() { return QColor(255, 190, 110); }

    // The value text a row shows: hundredths with two decimals when ShowDecimals is on.
    QString RowValueText(const TModCtrlCommand *cmd) const;

    static bool IsListed(const TModBaseCommand *cmd, int mask);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupColumns(int helpWidth);
    void ClearRows();
    void AddRow(int row, TModCtrlCommand *cmd);
    void PickRowAt(const QPoint &viewportPos);
    void ShowCompareMark(int row);
    // Runs the dialog on cmd (the confirmation for an action row) and, when confirmed, raises
    // the send request for the current row.
    void EditCommand(TModCtrlCommand *cmd);
    static bool ConfirmAction(const TModCtrlCommand *cmd, QWidget *window);

    QPointer<QTableWidget> FParamGrid;
    QPointer<TParamListCellDelegate> FDelegate;
    std::unique_ptr<TParamListEditDlg> FEditDlg;
    TModCtrlCommand *FCurrentCmd = nullptr;
    std::vector<TModCtrlCommand *> FRowCmds; // index = table row
    TCmdSendRequestEvent FOnCmdSendRequest;
    QHash<QString, QString> FCompareTips; // lower-case name -> tip of a marked row
};
