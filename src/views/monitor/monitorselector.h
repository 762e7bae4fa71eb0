#pragma once

#include <QComboBox>

// The drop-down that chooses which process value a monitor row shows. It announces when its
// list is about to open, so the list can be filled with what is free at that moment.
class TMonitorSelector : public QComboBox {
    Q_OBJECT
public:
    explicit TMonitorSelector(QWidget *Parent = nullptr);

    void showPopup() override;

signals:
    void DropDown();
};
