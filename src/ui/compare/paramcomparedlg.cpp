/*
 * Shows one comparison result in a table of parameter, module and file columns, with a file label
 * above it and a summary line below. ShowResult fills the table and records for each row its entry
 * in the result and whether that entry can be written. The selection then enables the write
 * buttons. The write and clear buttons only call the owner's callbacks with the selected entries;
 * copying the list to the clipboard is done here.
 */
#include "paramcomparedlg.h"

#include "paramsetcompare.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The column count of the table and the first line of the copied text both come from this list.
const QStringList ColumnHeads{QStringLiteral("Parameter"), QStringLiteral("Module"), QStringLiteral("File")};

QPushButton *Button(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    // Without auto-default, Enter in the table does not trigger whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

QTableWidgetItem *Cell(const QString &Text)
{
    auto *item = new QTableWidgetItem(Text);
    // Selectable and enabled but never editable, in addition to NoEditTriggers on the table.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TParamCompareDlg::TParamCompareDlg(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ParamCompareDlg"));
    setWindowTitle(QStringLiteral("Compare with File"));
    // Not modal, so the parameter table in the main window can still be used while the list is
    // open.
    setModal(false);
    FFile = new QLabel(this);
    FFile->setObjectName(QStringLiteral("LblCompareFile"));
    FFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FGrid = new QTableWidget(0, int(ColumnHeads.size()), this);
    FGrid->setObjectName(QStringLiteral("GridCompare"));
    FGrid->setHorizontalHeaderLabels(ColumnHeads);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setColumnWidth(0, 140);
    FGrid->setColumnWidth(1, 200);
    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("LblCompareSummary"));

    FBtnWrite = Button("BtnWriteSelected", QStringLiteral("Write to Module"), this);
    FBtnWrite->setToolTip(QStringLiteral("Write the file's value of the selected parameters to the module"));
    FBtnWriteAll = Button("BtnWriteAll", QStringLiteral("Write All to Module"), this);
    FBtnWriteAll->setToolTip(QStringLiteral("Write the file's value of every differing parameter to the module"));
    QPushButton *copy = Button("BtnCopyList", QStringLiteral("Copy List"), this);
    QPushButton *clear = Button("BtnClearCompare", QStringLiteral("Clear Comparison"), this);
    QPushButton *close = Button("BtnCloseCompare", QStringLiteral("Close"), this);
    // The selected entries are worked out when the button is clicked, after any change of
    // selection.
    connect(FBtnWrite, &QPushButton::clicked, this, [this] {
        if (OnWriteEntries)
            OnWriteEntries(SelectedEntries());
    });
    connect(FBtnWriteAll, &QPushButton::clicked, this, [this] {
        if (OnWriteAll)
            OnWriteAll();
    });
    connect(copy, &QPushButton::clicked, this, &TParamCompareDlg::CopyList);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (OnClear)
            OnClear();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Every selection change re-checks the two write buttons.
    connect(FGrid, &QTableWidget::itemSelectionChanged, this, &TParamCompareDlg::UpdateButtons);

    auto *buttons = new QHBoxLayout;
    // The write, copy and clear buttons sit on the left and Close alone on the right, after the
    // stretch.
    for (QPushButton *button : {FBtnWrite, FBtnWriteAll, copy, clear})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FFile);
    layout->addWidget(FGrid, 1);
    layout->addWidget(FSummary);
    layout->addLayout(buttons);
    resize(640, 420);
}

void TParamCompareDlg::ShowResult(const TParamSetCompare &Result, const QString &File)
{
    FFile->setText(QStringLiteral("Module compared with ") + File);
    const QList<TParamDiffRow> rows = Result.Rows();
    // All old cells go before the new rows are set, so no value from the last result stays in the
    // table.
    FGrid->clearContents();
    FGrid->setRowCount(int(rows.size()));
    // Both lists are rebuilt in row order, so row r of the table matches index r of each.
    FRowEntries.clear();
    FRowWritable.clear();
    for (int r = 0; r < rows.size(); ++r) {
        const TParamDiffRow &row = rows[r];
        // The state comes from the entry, not from the row; several rows may belong to one entry,
        // one for each curve point.
        const TParamDiff::TState state = Result.Entries()[row.Entry].State;
        FGrid->setItem(r, 0, Cell(row.Name));
        // A name found only in the file shows a note in the module column instead of an empty
        // value, and the next line does the same for the file column.
        FGrid->setItem(r, 1, Cell(state == TParamDiff::dsOnlySecond ? QStringLiteral("(not in the module)") : row.First));
        FGrid->setItem(r, 2, Cell(state == TParamDiff::dsOnlyFirst ? QStringLiteral("(not in the file)") : row.Second));
        FRowEntries << row.Entry;
        // Only entries present on both sides can be written; a name missing from the module or the
        // file cannot be written.
        FRowWritable << (state == TParamDiff::dsDifferent);
    }
    FSummary->setText(Result.Summary(QStringLiteral("the module"), QStringLiteral("the file")));
    UpdateButtons();
}

QList<int> TParamCompareDlg::SelectedEntries() const
{
    QList<int> entries;
    for (const QModelIndex &index : FGrid->selectionModel()->selectedRows()) {
        // Rows with no recorded entry give -1 and are dropped; rows of one curve give their entry
        // only once.
        const int entry = FRowEntries.value(index.row(), -1);
        if (entry >= 0 && !entries.contains(entry))
            entries << entry;
    }
    // Sorted, so the owner gets entries in result order whatever order the rows were selected in.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void TParamCompareDlg::UpdateButtons()
{
    bool selectedWritable = false;
    for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
        selectedWritable = selectedWritable || FRowWritable.value(index.row(), false);
    FBtnWrite->setEnabled(selectedWritable);
    // Write All does not depend on the selection, only on whether any writable row exists.
    FBtnWriteAll->setEnabled(FRowWritable.contains(true));
}

QString TParamCompareDlg::ListText() const
{
    // The first line is the column heads, separated by tabs like the rows below it.
    QStringList lines{ColumnHeads.join(u'\t')};
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < FGrid->columnCount(); ++c)
            cells << (FGrid->item(r, c) ? FGrid->item(r, c)->text() : QString());
        lines << cells.join(u'\t');
    }
    lines << FSummary->text();
    // The summary is the last line, and the text ends with a newline.
    return lines.join(u'\n') + u'\n';
}

void TParamCompareDlg::CopyList()
{
    QApplication::clipboard()->setText(ListText());
}
