/*
 * Implements the curve table's cell editor and the report sent after each text that editor
 * commits.
 */
#include "cccelldelegate.h"

#include <QLineEdit>

QWidget *TCCCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (OnEditorCreated)
        OnEditorCreated(editor);
    return editor;
}

void TCCCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The base class writes the text into the model first, so OnCellCommitted sees the cell
    // already holding it.
    QStyledItemDelegate::setModelData(editor, model, index);
    if (OnCellCommitted)
        OnCellCommitted(index);
}
