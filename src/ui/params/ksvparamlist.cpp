/*
 * Fills an external QTableWidget with one read-only row per listed control command and keeps
 * FRowCmds in step with the rows, index for index. SetParamGrid attaches the table, its delegate
 * and the event filters. BuildRows then lists the commands, and each row's command calls
 * RefreshRow through OnChange. Mouse presses pick a row. A double-click or Enter runs the edit
 * dialog or an action confirmation, then hands the current row's command to the send handler.
 * Compare marks live in FCompareTips and are applied again to every row built later.
 */
#include "ksvparamlist.h"

#include "advmessagedlg.h"

#include "cmdtables.h"
#include "modcommandlist.h"
#include "modctrlcommand.h"
#include "modnumparacmd.h"
#include "paramlistcelldelegate.h"
#include "paramlisteditdlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

namespace {

constexpr int ColCommand = 0;
constexpr int ColParameter = 1;
constexpr int ColHelp = 2;
constexpr int CommandWidth = 130;
constexpr int ParameterWidth = 210;
// The help column is narrower on a freshly attached table than after BuildRows.
constexpr int AttachedHelpWidth = 660;
constexpr int BuiltHelpWidth = 725;
// Commands whose CmdType() equals this value run after a Yes instead of through the edit dialog.
constexpr uint8_t CodeNoPara = 5;

QFont TableFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    // The style hint lets Qt pick another fixed-pitch font where Courier New is missing.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

bool IsHundredths(const TModCtrlCommand *cmd)
{
    // Only numeric commands with VType 21 or 22 are shown through DecimalText.
    return dynamic_cast<const TModNumParaCmd *>(cmd) && (cmd->VType == 21 || cmd->VType == 22);
}

QTableWidgetItem *ReadOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Without ItemIsEditable, values change only through the edit dialog.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TKSVParamList::TKSVParamList(QObject *parent)
    : QObject(parent), FEditDlg(std::make_unique<TParamListEditDlg>())
{
}

TKSVParamList::~TKSVParamList()
{
    // Detaches the table so that it keeps no filter or delegate pointing at this object.
    SetParamGrid(nullptr);
}

void TKSVParamList::SetParamGrid(QTableWidget *grid)
{
    // Both are QPointer members, so a table or delegate that is already destroyed reads as null
    // here and is skipped.
    if (FParamGrid) {
        FParamGrid->removeEventFilter(this);
        FParamGrid->viewport()->removeEventFilter(this);
        // The plain delegate goes in before ours is deleted, so the table never holds a deleted
        // delegate.
        FParamGrid->setItemDelegate(new QStyledItemDelegate(FParamGrid));
        delete FDelegate;
    }
    // This runs while FParamGrid is still the old table, so that table's cells are cleared too.
    ClearRows();
    FParamGrid = grid;
    if (!grid)
        return;
    grid->installEventFilter(this);
    // Mouse events arrive at the viewport and key events at the table, so both need the filter.
    grid->viewport()->installEventFilter(this);
    FDelegate = new TParamListCellDelegate(grid);
    grid->setItemDelegate(FDelegate);
    grid->setFont(TableFont());
    // There is no in-place editing; eventFilter opens the dialog instead.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setRowCount(1);
    SetupColumns(AttachedHelpWidth);
}

void TKSVParamList::SetupColumns(int helpWidth)
{
    FParamGrid->setColumnCount(3);
    const QFont bold = TParamListCellDelegate::BoldFont(FParamGrid->font());
    const struct {
        const char *Text;
        Qt::Alignment Align;
        int Width;
    } headers[] = {
        {"Command", Qt::AlignLeft, CommandWidth},
        {"Parameter", Qt::AlignRight, ParameterWidth},
        {"Help", Qt::AlignLeft, helpWidth},
    };
    for (int col = 0; col < 3; ++col) {
        auto *item = new QTableWidgetItem(QString::fromLatin1(headers[col].Text));
        item->setFont(bold);
        item->setTextAlignment(headers[col].Align | Qt::AlignVCenter);
        FParamGrid->setHorizontalHeaderItem(col, item);
        FParamGrid->setColumnWidth(col, headers[col].Width);
    }
}

void TKSVParamList::ClearRows()
{
    FRowCmds.clear();
    FCurrentCmd = nullptr;
    if (FParamGrid)
        FParamGrid->clearContents();
}

bool TKSVParamList::IsListed(const TModBaseCommand *cmd, int mask)
{
    if (!dynamic_cast<const TModCtrlCommand *>(cmd) || cmd->AType != 3)
        return false;
    // For example, GCode 0x0004 with mask 6 shares bit 0x0004 and is listed, but with mask 8 it is
    // not. Only the low 16 bits of mask count.
    const uint16_t groups = mask == 0 ? DefaultGroupMask : uint16_t(mask);
    return (cmd->GCode & groups) != 0;
}

void TKSVParamList::BuildRows(TModCommandList *cmdList, int mask)
{
    if (!FParamGrid || !cmdList)
        return;
    ClearRows();
    for (int i = 0; i < cmdList->Count(); ++i)
        if (TModBaseCommand *cmd = cmdList->Command(i); IsListed(cmd, mask))
            FRowCmds.push_back(static_cast<TModCtrlCommand *>(cmd));
    // At least one row stays, and it is blank when nothing is listed.
    FParamGrid->setRowCount(std::max<int>(int(FRowCmds.size()), 1));
    SetupColumns(BuiltHelpWidth);
    for (int row = 0; row < int(FRowCmds.size()); ++row)
        AddRow(row, FRowCmds[row]);
}

void TKSVParamList::AddRow(int row, TModCtrlCommand *cmd)
{
    FParamGrid->setItem(row, ColCommand, ReadOnlyItem(cmd->Name));
    FParamGrid->setItem(row, ColParameter, ReadOnlyItem(RowValueText(cmd)));
    QTableWidgetItem *help = ReadOnlyItem(cmd->Help);
    help->setToolTip(cmd->Help); // long help texts are clipped by the column
    FParamGrid->setItem(row, ColHelp, help);
    // This needs the three items set above, because ShowCompareMark styles only existing items.
    ShowCompareMark(row);
    // The command may outlive this component; its callback must not reach a destroyed one.
    cmd->OnChange = [self = QPointer<TKSVParamList>(this)](TModCtrlCommand *sender) {
        if (self)
            self->RefreshRow(sender);
    };
}

QString TKSVParamList::RowValueText(const TModCtrlCommand *cmd) const
{
    if (ShowDecimals() && IsHundredths(cmd))
        return static_cast<const TModNumParaCmd *>(cmd)->DecimalText();
    return cmd->ValueText();
}

void TKSVParamList::RefreshRow(TModCtrlCommand *cmd)
{
    if (!FParamGrid || !cmd)
        return;
    // A linear search; the position in FRowCmds is the table row. Commands from earlier builds are
    // no longer found, so their callbacks change nothing.
    const auto it = std::find(FRowCmds.begin(), FRowCmds.end(), cmd);
    if (it == FRowCmds.end())
        return;
    if (QTableWidgetItem *item = FParamGrid->item(int(it - FRowCmds.begin()), ColParameter))
        item->setText(RowValueText(cmd));
}

bool TKSVParamList::RefreshAll()
{
    if (!FParamGrid)
        return false;
    for (int row = 0; row < int(FRowCmds.size()); ++row)
        if (QTableWidgetItem *item = FParamGrid->item(row, ColParameter))
            item->setText(RowValueText(FRowCmds[row]));
    return true;
}

void TKSVParamList::SetCompareMarks(const QHash<QString, QString> &tips)
{
    // Stored even without a table, so AddRow can apply the marks to rows built later.
    FCompareTips = tips;
    if (!FParamGrid)
        return;
    for (int row = 0; row < int(FRowCmds.size()); ++row)
        ShowCompareMark(row);
}

bool TKSVParamList::RowMarked(int row) const
{
    const TModCtrlCommand *cmd = RowCommand(row);
    // Names are lowered before the lookup, so keys must be lower case to match.
    return cmd && FCompareTips.contains(cmd->Name.toLower());
}

void TKSVParamList::ShowCompareMark(int row)
{
    const TModCtrlCommand *cmd = RowCommand(row);
    if (!cmd)
        return;
    const auto tip = FCompareTips.constFind(cmd->Name.toLower());
    const bool marked = tip != FCompareTips.constEnd();
    for (int col = ColCommand; col <= ColHelp; ++col) {
        QTableWidgetItem *item = FParamGrid->item(row, col);
        if (!item)
            continue;
        // An invalid QVariant removes the mark, and the delegate falls back to its normal colours.
        item->setData(Qt::BackgroundRole, marked ? QVariant(QBrush(CompareMarkColor())) : QVariant());
        // The help cell keeps its own help tooltip.
        if (col != ColHelp)
            item->setToolTip(marked ? *tip : QString());
    }
}

bool TKSVParamList::ShowCmdGrpInfo() const { return FEditDlg->ShowCmdGrpInfo; }
void TKSVParamList::SetShowCmdGrpInfo(bool on) { FEditDlg->ShowCmdGrpInfo = on; }
bool TKSVParamList::ShowDecimals() const { return FEditDlg->ShowDecimals; }
void TKSVParamList::SetShowDecimals(bool on) { FEditDlg->ShowDecimals = on; }
bool TKSVParamList::AinCommandUI() const { return FEditDlg->AinCommandUI; }
void TKSVParamList::SetAinCommandUI(bool on) { FEditDlg->AinCommandUI = on; }

TModCtrlCommand *TKSVParamList::RowCommand(int row) const
{
    // Covers -1 from currentRow() and the blank row.
    return row >= 0 && row < int(FRowCmds.size()) ? FRowCmds[row] : nullptr;
}

TModCtrlCommand *TKSVParamList::CurrentRowCommand() const
{
    return FParamGrid ? RowCommand(FParamGrid->currentRow()) : nullptr;
}

void TKSVParamList::PickRowAt(const QPoint &viewportPos)
{
    // Cleared first so that a press outside the rows leaves no command.
    FCurrentCmd = nullptr;
    const QModelIndex index = FParamGrid->indexAt(viewportPos);
    if (!index.isValid())
        return;
    FParamGrid->setCurrentCell(index.row(), index.column());
    FCurrentCmd = RowCommand(index.row());
}

void TKSVParamList::EditCommand(TModCtrlCommand *cmd)
{
    QWidget *window = FParamGrid ? FParamGrid->window() : nullptr;
    if (!cmd)
        return;
    // Action rows only ask for a Yes, and all others go through the dialog; a No or a cancel in
    // either sends nothing.
    if (cmd->CmdType() == CodeNoPara) {
        if (!ConfirmAction(cmd, window))
            return;
    } else if (!FEditDlg->Execute(cmd, window)) {
        return;
    }
    // The handler may rebuild the rows (and free commands): nothing here touches them afterwards.
    if (TModCtrlCommand *rowCmd = CurrentRowCommand(); rowCmd && FOnCmdSendRequest)
        FOnCmdSendRequest(this, rowCmd);
}

// An action row has no value to edit: it acts on the module at once, so only after a Yes.
bool TKSVParamList::ConfirmAction(const TModCtrlCommand *cmd, QWidget *window)
{
    // With help text " reset " the question reads "Run the command NAME (reset) on the module?";
    // without help the brackets are left out. No is the default button.
    const QString what = cmd->Help.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cmd->Help.trimmed());
    return AdvMessageDlg(QStringLiteral("Run the command %1%2 on the module?").arg(cmd->Name, what), mkConfirmation,
                         mbYes | mbNo, window, mbNo) == mrYes;
}

bool TKSVParamList::eventFilter(QObject *watched, QEvent *event)
{
    // Other events also come while the grid is being destroyed, when it is no table any more.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress)
        return false;
    if (!FParamGrid)
        return false;
    if (watched == FParamGrid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The press is not consumed, so the table still selects the row itself.
            PickRowAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            EditCommand(FCurrentCmd); // the press before made the row current
            return true;
        }
    } else if (watched == FParamGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consumed, so the table's own Enter handling does not run.
            EditCommand(CurrentRowCommand());
            return true;
        }
    }
    return false;
}
