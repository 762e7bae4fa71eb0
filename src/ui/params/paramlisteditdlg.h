#pragma once

#include <memory>

class QWidget;
class TModCtrlCommand;
class TParamListEditDlgForm;

// Runs the parameter input dialog on one command: fills the page for the command's kind,
// shows the form modally and, when the user confirms, stores the new value in the command.
// Sending it to the module is the caller's business.
class TParamListEditDlg {
public:
    TParamListEditDlg();
    ~TParamListEditDlg();
    TParamListEditDlg(const TParamListEditDlg &) = delete;
    TParamListEditDlg &operator=(const TParamListEditDlg &) = delete;

    bool ShowCmdGrpInfo = false; // add the group names to the comment
    bool ShowDecimals = false;   // numeric hundredths with two decimals
    bool AinCommandUI = false;   // input kinds "U"/"I" instead of "V"/"C"

    // True when the user confirmed and cmd holds the new value; false for commands without a
    // page (codes 4, 5, 8, 9, 11) and when cancelled. The form is centred over `over`.
    bool Execute(TModCtrlCommand *cmd, QWidget *over = nullptr);

    TParamListEditDlgForm *Form() const { return FForm.get(); }

private:
    // Fills the page of cmd's kind; false when the kind has none.
    bool PreparePage(TModCtrlCommand *cmd);
    void StoreResult(TModCtrlCommand *cmd);
    void CentreOver(QWidget *over);

    std::unique_ptr<TParamListEditDlgForm> FForm;
};
