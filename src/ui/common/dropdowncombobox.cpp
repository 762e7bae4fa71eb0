/*
 * Calls the owner's OnDropDown hook, when one is set, before the list opens, so its items can be
 * filled just in time.
 */
#include "dropdowncombobox.h"

void TDropDownComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown(this);
    QComboBox::showPopup();
}
