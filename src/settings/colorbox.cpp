/*
 * Fills a combo box with the named colours, each with a swatch icon and its stored value as item
 * data, followed by a "Custom..." entry that opens the colour dialog. A value not in the list gets
 * a "Custom" entry inserted just before "Custom...". For n named colours the box therefore has n+1
 * or n+2 items. FLastIndex holds the entry whose colour is in force, and ColorValue reads that
 * entry rather than the current index, because the current index still points at "Custom..." while
 * the dialog is open.
 */
#include "colorbox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon Swatch(TColor value, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(ColorValueToQColor(value));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The outline uses size - 1 because the pen covers one pixel past the rectangle's width; a
    // size of 16 gives pixels 0 to 15.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

} // namespace

TColorBox::TColorBox(QWidget *Parent)
    : QComboBox(Parent)
{
    const int swatch = iconSize().height();
    for (const TNamedColor &color : NamedColors())
        addItem(Swatch(color.Value, swatch), color.Name, color.Value);
    addItem(QStringLiteral("Custom..."));
    setMaxVisibleItems(count() + 1); // room for the custom entry
    // Gives FLastIndex a real entry before anything reads it.
    SetColorValue(NamedColors().front().Value);
    // activated fires only on user choices, so SetColorValue never emits ColorValueChanged.
    connect(this, &QComboBox::activated, this, &TColorBox::OnActivated);
}

TColor TColorBox::ColorValue() const
{
    return TColor(itemData(FLastIndex).toInt());
}

void TColorBox::SetColorValue(TColor Value)
{
    int index = findData(Value);
    if (index < 0) {
        ShowCustomEntry(Value);
        index = CustomEntryIndex();
    }
    FLastIndex = index;
    setCurrentIndex(index);
}

int TColorBox::CustomEntryIndex() const
{
    const int index = count() - 2;
    // With 26 named colours and no custom entry, count() is 27 and 25 is a named colour, so -1
    // comes back; with the custom entry, count() is 28 and 26 comes back.
    return index >= int(NamedColors().size()) ? index : -1;
}

void TColorBox::ShowCustomEntry(TColor Value)
{
    const QIcon swatch = Swatch(Value, iconSize().height());
    if (CustomEntryIndex() < 0) {
        insertItem(CustomDialogIndex(), swatch, QStringLiteral("Custom"), Value);
    } else {
        setItemIcon(CustomEntryIndex(), swatch);
        setItemData(CustomEntryIndex(), Value);
    }
}

void TColorBox::OnActivated(int Index)
{
    if (Index == CustomDialogIndex()) {
        const QColor chosen = QColorDialog::getColor(ColorValueToQColor(ColorValue()), this,
                                                     QStringLiteral("Color"),
                                                     QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid()) {
            // A cancelled dialog puts back the entry in force and emits nothing.
            setCurrentIndex(FLastIndex);
            return;
        }
        // The chosen colour either matches a named entry or goes into the custom entry.
        SetColorValue(QColorToColorValue(chosen));
    } else {
        FLastIndex = Index;
    }
    emit ColorValueChanged(ColorValue());
}
