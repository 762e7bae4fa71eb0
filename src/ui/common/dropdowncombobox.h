#pragma once

#include <QComboBox>

#include <functional>

// A combo box that tells its owner when its list is about to drop down, so the items can be
// filled for that moment.
class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    std::function<void(TDropDownComboBox *Sender)> OnDropDown;

    void showPopup() override;
};
