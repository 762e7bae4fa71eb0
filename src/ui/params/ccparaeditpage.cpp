/*
 * Edits a 21-point curve in two linked views: a table of X and Y cells and the paint box drawing.
 * Table row r, 1-based in every helper here, holds curve point PointOfRow(r) and drawing point r -
 * 1. Keys reach FilterKey through eventFilter, which is installed on the grid and on each cell
 * editor. Editors clamp to ±CCValueLimit while typing. The full check of an X cell (ends fixed,
 * order kept) runs on Enter, when the current cell changes or when the focus leaves the table.
 * FEditRow and FEditCol track the cell awaiting that check; -1 means none.
 */
#include "ccparaeditpage.h"

#include "cccelldelegate.h"
#include "ccmapping.h"
#include "ccpaintbox.h"
#include "modccparacmd.h"
#include "modtext.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int RowHeight = 18;

// Curve point shown in table row r.
int PointOfRow(int row)
{
    // Row 1 gives point 10, row 11 point 0 and row 21 point -10, so the table lists the points
    // from highest to lowest.
    return 11 - row;
}

bool IsAllowedTableChar(QChar c)
{
    // Only digits and the minus sign may be typed into a cell; FilterKey drops every other
    // printable character.
    return c.isDigit() || c == QLatin1Char('-');
}

} // namespace

TCCParaEditPage::TCCParaEditPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CCPara"));
    // Column 0 holds the read-only "CC:n" labels; ColX and ColY hold the editable values.
    FGrid = new QTableWidget(PointRows, 3, this);
    FGrid->setObjectName(QStringLiteral("SGridCC"));
    FPaintBox = new TCCPaintBox(this);
    auto *settings = new QGroupBox(QStringLiteral("Settings"), this);
    FBtnDefault = new QPushButton(QStringLiteral("Default"), settings);
    FBtnDefault->setObjectName(QStringLiteral("BtnDefault"));
    FBtnDefault->setAutoDefault(false);
    auto *settingsLayout = new QHBoxLayout(settings);
    settingsLayout->addWidget(FBtnDefault);
    settingsLayout->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(FGrid, 1, Qt::AlignTop);
    top->addWidget(FPaintBox, 0, Qt::AlignRight | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 1);
    layout->addWidget(settings);

    BuildTable();
    // Default rewrites only the cells and the drawing; the curve object is written only by
    // StoreCurve.
    connect(FBtnDefault, &QPushButton::clicked, this, [this] { LoadCurve(true); });
    connect(FPaintBox, &TCCPaintBox::PointDragged, this, &TCCParaEditPage::PointDragged);
    // A drag first ends any open cell edit, so the typed text reaches its cell before the drag
    // writes new values.
    connect(FPaintBox, &TCCPaintBox::DragStarted, this, [this] { CloseCellEditor(); });
    connect(FGrid, &QTableWidget::currentCellChanged, this, &TCCParaEditPage::CurrentCellChanged);
    connect(qApp, &QApplication::focusChanged, this, &TCCParaEditPage::FocusChanged);
}

void TCCParaEditPage::BuildTable()
{
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("X-Value"), QStringLiteral("Y-Value")});
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are at least 18 pixels high, or taller when the font needs it.
    FGrid->verticalHeader()->setDefaultSectionSize(std::max(RowHeight, FGrid->fontMetrics().height() + 2));
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FGrid->horizontalHeader()->setHighlightSections(false);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing the current cell, so typing overwrites it; FilterKey still sees those
    // keys first through the grid's event filter.
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    FGrid->setTabKeyNavigation(false);
    FGrid->setWordWrap(false);
    FDelegate = new TCCCellDelegate(FGrid);
    FDelegate->OnEditorCreated = [this](QLineEdit *editor) { WatchEditor(editor); };
    // The delegate reports 0-based model rows; +1 turns them into the 1-based rows used here.
    FDelegate->OnCellCommitted = [this](const QModelIndex &index) { CellTextEntered(index.column(), index.row() + 1); };
    FGrid->setItemDelegate(FDelegate);
    FGrid->installEventFilter(this);
    for (int row = 1; row <= PointRows; ++row) {
        auto *label = new QTableWidgetItem(QStringLiteral("CC:%1").arg(PointOfRow(row)));
        // With only ItemIsEnabled, the label cells can be neither selected nor edited.
        label->setFlags(Qt::ItemIsEnabled);
        label->setBackground(palette().button());
        FGrid->setItem(row - 1, 0, label);
        for (int col = ColX; col <= ColY; ++col) {
            auto *cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            FGrid->setItem(row - 1, col, cell);
        }
    }
    FGrid->setCurrentCell(0, ColX);
    // Each column is wide enough for "-10000000" in the table font.
    FGrid->setMinimumWidth(3 * FGrid->fontMetrics().horizontalAdvance(QStringLiteral("-10000000")));
    // As high as its 21 rows: no empty area below the last point.
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    FGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TCCParaEditPage::SetupTable()
{
    // This is the same 0-based to 1-based conversion that CurrentCellChanged does.
    FEditRow = FGrid->currentRow() + 1;
    FEditCol = FGrid->currentColumn();
}

void TCCParaEditPage::ResetDrag()
{
    FPaintBox->ResetDrag();
}

QString TCCParaEditPage::CellText(int col, int row) const
{
    const QTableWidgetItem *item = FGrid->item(row - 1, col);
    return item ? item->text() : QString();
}

void TCCParaEditPage::SetCellText(int col, int row, const QString &text)
{
    if (QTableWidgetItem *item = FGrid->item(row - 1, col))
        item->setText(text);
}

bool TCCParaEditPage::CellInt(int col, int row, int &value) const
{
    int32_t v = 0;
    // When TryStrToInt32 fails (empty or non-numeric text), this returns false and leaves value
    // untouched.
    if (!TryStrToInt32(CellText(col, row), v))
        return false;
    value = v;
    return true;
}

void TCCParaEditPage::LoadCurve(bool useDefault)
{
    // Without a curve nothing is loaded, not even the default line.
    if (!FCurve)
        return;
    for (int row = 1; row <= PointRows; ++row) {
        const int k = row - 1;
        // The default is the straight line X = Y, stepping down 1000 per row: k = 0 gives
        // CCValueLimit, and k = 20 gives CCValueLimit - 20000.
        const int line = CCValueLimit - 1000 * k;
        const TCCPoint point = useDefault ? TCCPoint{line, line} : FCurve->GetPoint(PointOfRow(row));
        SetCellText(ColX, row, QString::number(point.X));
        SetCellText(ColY, row, QString::number(point.Y));
        FPaintBox->SetScreenPoint(k, CCPointToPixel(point));
    }
}

void TCCParaEditPage::StoreCurve(TModCCParaCmd *curve) const
{
    for (int row = 1; row <= PointRows; ++row) {
        TCCPoint point;
        // A row with an empty or non-numeric cell is skipped, so the curve keeps its previous
        // point there.
        if (CellInt(ColX, row, point.X) && CellInt(ColY, row, point.Y))
            curve->SetPoint(PointOfRow(row), point);
    }
}

bool TCCParaEditPage::ValidateCell(int col, int row)
{
    // Y cells and rows outside 1 ... PointRows pass without a check.
    if (col != ColX || row < 1 || row > PointRows)
        return true;
    int x = 0;
    // An end row must hold an integer to pass, but any number is replaced by +CCValueLimit in row
    // 1 or -CCValueLimit in row 21.
    if (row == 1 || row == PointRows) {
        if (!CellInt(ColX, row, x))
            return false;
        SetCellText(ColX, row, QString::number(row == 1 ? CCValueLimit : -CCValueLimit));
        return true;
    }
    int above = 0;
    int below = 0;
    // A non-numeric neighbour makes the check fail, and the callers then write "0" into the cell.
    if (!CellInt(ColX, row, x) || !CellInt(ColX, row - 1, above) || !CellInt(ColX, row + 1, below))
        return false;
    // Clamps X between its neighbours: with 3000 above and 1000 below, 5000 becomes 3000, -200
    // becomes 1000 and 2000 stays.
    x = std::max(std::min(x, above), below);
    SetCellText(ColX, row, QString::number(x));
    return true;
}

void TCCParaEditPage::UpdatePointFromRow(int row)
{
    TCCPoint point;
    if (row < 1 || row > PointRows || !CellInt(ColX, row, point.X) || !CellInt(ColY, row, point.Y))
        return;
    FPaintBox->SetScreenPoint(row - 1, CCPointToPixel(point));
}

bool TCCParaEditPage::FilterKey(QKeyEvent *key)
{
    // Enter passes through but is remembered, so the commit that follows runs the full
    // ValidateCell in CellTextEntered.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        FEnterPressed = true;
        return false;
    }
    const QString text = key->text();
    // These keys leave FEnterPressed as it is.
    if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false; // navigation and shortcuts
    // Any other key with text, including Backspace, means the edit did not end with Enter.
    FEnterPressed = false;
    const QChar c = text.at(0);
    return c.isPrint() && !IsAllowedTableChar(c);
}

bool TCCParaEditPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (FilterKey(key))
        return true;
    // Enter on the table itself opens the cell editor instead of closing the dialog.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The Enter handling here applies only to the grid itself while it has the focus; an Enter in
    // a cell editor is passed on unchanged.
    if (enter && watched == FGrid && FGrid->hasFocus()) {
        FGrid->edit(FGrid->currentIndex());
        return true;
    }
    return false;
}

void TCCParaEditPage::WatchEditor(QLineEdit *editor)
{
    editor->installEventFilter(this);
    // textEdited comes only from user typing, so the setText calls in LimitWhileTyping do not
    // trigger it again.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] { LimitWhileTyping(editor); });
}

void TCCParaEditPage::LimitWhileTyping(QLineEdit *editor)
{
    int32_t value = 0;
    // Incomplete text such as a lone "-" is not yet a number and is left alone.
    if (!TryStrToInt32(editor->text(), value))
        return;
    if (value > CCValueLimit)
        editor->setText(QString::number(CCValueLimit));
    else if (value < -CCValueLimit)
        editor->setText(QString::number(-CCValueLimit));
}

void TCCParaEditPage::CellTextEntered(int col, int row)
{
    // After Enter the cell gets the full check, and the drawing follows at once.
    if (FEnterPressed) {
        if (!ValidateCell(col, row))
            SetCellText(col, row, QStringLiteral("0"));
        UpdatePointFromRow(row);
        return;
    }
    // Without Enter (Tab, a click elsewhere) only the range is enforced here; ordering and the
    // drawing are left to CheckEditedCell.
    int32_t value = 0;
    if (!TryStrToInt32(CellText(col, row), value))
        return;
    if (value > CCValueLimit)
        SetCellText(col, row, QString::number(CCValueLimit));
    else if (value < -CCValueLimit)
        SetCellText(col, row, QString::number(-CCValueLimit));
}

void TCCParaEditPage::CheckEditedCell()
{
    // Both are -1 after the focus left the table, because the cell was already checked then.
    if (FEditCol < 0 || FEditRow < 0)
        return;
    if (!ValidateCell(FEditCol, FEditRow))
        SetCellText(FEditCol, FEditRow, QStringLiteral("0"));
    UpdatePointFromRow(FEditRow);
}

void TCCParaEditPage::CurrentCellChanged(int row, int col, int, int)
{
    // Qt reports -1 when the table has no current cell.
    if (row < 0 || col < 0)
        return;
    // Staying on the same cell, for example reopening its editor, triggers no check.
    if (row + 1 != FEditRow || col != FEditCol)
        CheckEditedCell();
    FEditRow = row + 1;
    FEditCol = col;
}

void TCCParaEditPage::FocusChanged(QWidget *old, QWidget *now)
{
    // The cell editor is a descendant of the grid, so focus moving between grid and editor counts
    // as staying in the table.
    const auto inTable = [this](QWidget *w) { return w && (w == FGrid || FGrid->isAncestorOf(w)); };
    // Another window taking the focus (a message box) is no leaving of the table.
    if (!now || now->window() != window())
        return;
    if (inTable(now) && !inTable(old)) {
        // Coming back: the cell the user may type into is the current one.
        FEditRow = FGrid->currentRow() + 1;
        FEditCol = FGrid->currentColumn();
    } else if (inTable(old) && !inTable(now)) {
        CheckEditedCell();
        // Cleared so that a later CurrentCellChanged finds nothing to check until the focus
        // returns.
        FEditCol = -1;
        FEditRow = -1;
    }
}

void TCCParaEditPage::CloseCellEditor()
{
    // Taking the focus from the cell editor makes it hand its text to the cell.
    QWidget *focus = QApplication::focusWidget();
    // The grid also counts as the table, so FocusChanged treats this move as staying and runs no
    // check.
    if (focus && focus != FGrid && FGrid->isAncestorOf(focus))
        FGrid->setFocus();
}

void TCCParaEditPage::PointDragged(int k)
{
    const TCCPoint point = CCPixelToPoint(FPaintBox->ScreenPoint(k));
    // Drawing point k belongs to row k + 1; the dragged values are written without ValidateCell.
    SetCellText(ColX, k + 1, QString::number(point.X));
    SetCellText(ColY, k + 1, QString::number(point.Y));
}
