#pragma once

#include <QStyledItemDelegate>

// Draws the cells of the parameter table: the command column in bold on the fixed colour, the
// value column right-aligned, the help column left-aligned, each vertically centred.
class TParamListCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    enum TVAlign { vaTop, vaCenter, vaBottom };
    enum THAlign { haLeft, haRight, haCenter };

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Fills cellRect with the painter's brush and draws text clipped to it; left and right
    // alignment keep 4 pixels from the edge. A given font is used for this cell only.
    static void DrawCellText(QPainter *painter, const QRect &cellRect, const QString &text, const QFont *font,
                             bool wordWrap, TVAlign vAlign, THAlign hAlign);

    // The bold font of the command column and the headers, built from the table font.
    static QFont BoldFont(const QFont &tableFont);
};
