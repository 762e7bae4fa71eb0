/*
 * Drives one parameter edit through the form. Execute rejects a null command. PreparePage then
 * picks a page by the command's type code and loads its values, title, comment and design size.
 * CentreOver places the form over a window, and the form runs modally. Only on acceptance does
 * StoreResult write the edited values back, through the same type switch. The page codes here must
 * agree in both switches and with CmdTypeNames, whose entry names the notebook page to show.
 */
#include "paramlisteditdlg.h"

#include "ccparaeditpage.h"
#include "cmdtables.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modnumparacmd.h"
#include "modtextparacmd.h"
#include "paramlisteditdlgform.h"

#include <QStringList>
#include <QWidget>

namespace {

// Codes returned by CmdType(). Any other code has no page, so PreparePage returns false and
// Execute never opens the form.
enum TPageCode { pcText = 1, pcNumeric = 2, pcCurve = 6, pcAnalogue = 7 };

// Design sizes of the form per page (width, height).
const QSize TextSize(373, 300);
const QSize NumericSize(373, 300);
const QSize CurveSize(668, 686);
const QSize AnalogueSize(373, 420);

} // namespace

TParamListEditDlg::TParamListEditDlg() : FForm(std::make_unique<TParamListEditDlgForm>()) {}

TParamListEditDlg::~TParamListEditDlg() = default;

bool TParamListEditDlg::PreparePage(TModCtrlCommand *cmd)
{
    QSize size;
    switch (cmd->CmdType()) {
    case pcText:
        FForm->LoadTextPara(static_cast<TModTextParaCmd *>(cmd));
        size = TextSize;
        break;
    case pcNumeric:
        FForm->LoadNumPara(static_cast<TModNumParaCmd *>(cmd), ShowDecimals);
        size = NumericSize;
        break;
    case pcCurve:
        size = CurveSize; // the table is filled when the form is shown
        break;
    case pcAnalogue:
        FForm->LoadAinPara(static_cast<TModAinParaCmd *>(cmd), AinCommandUI);
        size = AnalogueSize;
        break;
    default:
        return false;
    }
    FForm->setWindowTitle(QStringLiteral("Input %1 Parameter").arg(cmd->Name));
    FForm->SetCmd(cmd);
    // Every kind reaches the curve page; the dynamic_cast yields null for commands that are not
    // curve commands.
    FForm->CurvePage()->SetCurve(dynamic_cast<TModCCParaCmd *>(cmd));
    // CmdTypeNames[code] must equal the object name the form gave that page, e.g. CmdTypeNames[2]
    // for the numeric page.
    FForm->ShowPage(CmdTypeNames[cmd->CmdType()], size);
    // The group names are one more line of the comment (its first line when there is no help).
    QStringList comment;
    if (!cmd->Help.isEmpty())
        comment << cmd->Help;
    // With help "Max speed" and group info on, the comment reads "Max speed", a line break, then
    // "Command Group: " and the group names.
    if (ShowCmdGrpInfo)
        comment << QStringLiteral("Command Group: ") + cmd->GroupNames();
    FForm->SetComment(comment.join(QLatin1Char('\n')));
    return true;
}

void TParamListEditDlg::StoreResult(TModCtrlCommand *cmd)
{
    switch (cmd->CmdType()) {
    case pcText:
        FForm->StoreTextPara(static_cast<TModTextParaCmd *>(cmd));
        break;
    case pcNumeric:
        FForm->StoreNumPara(static_cast<TModNumParaCmd *>(cmd));
        break;
    case pcCurve:
        FForm->CurvePage()->StoreCurve(static_cast<TModCCParaCmd *>(cmd));
        break;
    case pcAnalogue:
        FForm->StoreAinPara(static_cast<TModAinParaCmd *>(cmd));
        break;
    default:
        break;
    }
}

void TParamListEditDlg::CentreOver(QWidget *over)
{
    if (!over)
        return;
    const QRect area = over->window()->frameGeometry();
    // The form's centre goes on the owner window's centre. The size used is the one ShowPage
    // resized to, so PreparePage must run first.
    FForm->move(area.center() - QPoint(FForm->width() / 2, FForm->height() / 2));
}

bool TParamListEditDlg::Execute(TModCtrlCommand *cmd, QWidget *over)
{
    if (!cmd || !PreparePage(cmd))
        return false;
    CentreOver(over);
    // Anything but acceptance, including Esc, leaves cmd untouched.
    if (FForm->exec() != QDialog::Accepted)
        return false;
    StoreResult(cmd);
    return true;
}
