#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QLineEdit;

// Cell editor of the curve table: a plain line edit that its owner gets to see when it is made,
// so it can filter the keys and watch the text while the user types, and a report of every text
// the editor hands back to its cell (also when the text did not change).
class TCCCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::function<void(QLineEdit *editor)> OnEditorCreated;
    std::function<void(const QModelIndex &index)> OnCellCommitted;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
