/*
 * Makes an editable combo that never inserts typed text and signals DropDown before opening.
 */
#include "monitorselector.h"

TMonitorSelector::TMonitorSelector(QWidget *Parent) : QComboBox(Parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void TMonitorSelector::showPopup()
{
    // Emitted first, so a slot can refill the list before it shows.
    emit DropDown();
    QComboBox::showPopup();
}
