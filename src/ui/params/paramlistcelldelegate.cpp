/*
 * Paints every cell of the parameter table itself instead of calling the base paint. paint picks
 * colours from the palette by column, selection and any compare mark, and sets them as the
 * painter's brush and pen. DrawCellText then fills the cell with that brush and draws the text
 * clipped to the cell.
 */
#include "paramlistcelldelegate.h"

#include <QPainter>

namespace {

constexpr int TextInset = 4;

Qt::Alignment ToQtAlignment(TParamListCellDelegate::TVAlign vAlign, TParamListCellDelegate::THAlign hAlign)
{
    // Starts empty, so an enum value outside the switches adds no flag.
    Qt::Alignment result;
    switch (vAlign) {
    case TParamListCellDelegate::vaTop: result = Qt::AlignTop; break;
    case TParamListCellDelegate::vaCenter: result = Qt::AlignVCenter; break;
    case TParamListCellDelegate::vaBottom: result = Qt::AlignBottom; break;
    }
    switch (hAlign) {
    case TParamListCellDelegate::haLeft: result |= Qt::AlignLeft; break;
    case TParamListCellDelegate::haRight: result |= Qt::AlignRight; break;
    case TParamListCellDelegate::haCenter: result |= Qt::AlignHCenter; break;
    }
    return result;
}

} // namespace

void TParamListCellDelegate::DrawCellText(QPainter *painter, const QRect &cellRect, const QString &text,
                                          const QFont *font, bool wordWrap, TVAlign vAlign, THAlign hAlign)
{
    painter->save(); // restores the font and the clip however the drawing ends
    if (font)
        painter->setFont(*font);
    // The fill uses the brush that paint set, so the background is drawn here rather than by the
    // style.
    painter->fillRect(cellRect, painter->brush());
    QRect textRect = cellRect;
    if (hAlign == haLeft)
        textRect.setLeft(textRect.left() + TextInset);
    else if (hAlign == haRight)
        textRect.setRight(textRect.right() - TextInset);
    // Clips to the full cell, so text longer than the column is cut at the cell edge instead of
    // spilling into the next cell.
    painter->setClipRect(cellRect);
    // Wrapped text always starts at the top, whatever vAlign asks for.
    int flags = int(ToQtAlignment(wordWrap ? vaTop : vAlign, hAlign));
    flags |= wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    painter->drawText(textRect, flags, text);
    painter->restore();
}

QFont TParamListCellDelegate::BoldFont(const QFont &tableFont)
{
    QFont bold = tableFont;
    bold.setFamily(QStringLiteral("Arial"));
    bold.setStyleHint(QFont::SansSerif);
    bold.setBold(true);
    return bold;
}

void TParamListCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // Column 0 keeps the button colours even when it is selected.
    const bool fixed = index.column() == 0;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    QColor background = option.palette.color(group, QPalette::Base);
    QColor foreground = option.palette.color(group, QPalette::Text);
    if (fixed) {
        background = option.palette.color(group, QPalette::Button);
        foreground = option.palette.color(group, QPalette::ButtonText);
    } else if (selected) {
        background = option.palette.color(group, QPalette::Highlight);
        foreground = option.palette.color(group, QPalette::HighlightedText);
    }
    // A row marked by a comparison keeps its colour unless it is the highlighted one.
    if (const QVariant mark = index.data(Qt::BackgroundRole); mark.isValid() && !(selected && !fixed))
        background = mark.value<QBrush>().color();
    painter->save();
    painter->setBrush(background);
    painter->setPen(foreground);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (fixed) {
        const QFont bold = BoldFont(option.font);
        DrawCellText(painter, option.rect, text, &bold, false, vaCenter, haLeft);
    } else {
        DrawCellText(painter, option.rect, text, &option.font, false, vaCenter,
                     index.column() == 1 ? haRight : haLeft);
    }
    painter->restore();
}
