#pragma once

#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;
class QStackedWidget;
class TKSVMonitorInfoPanel;
class TModProcCommand;
class TModProcessData;
class TMonitorSelector;

enum TVisibleParamKind { vpDefault, vpCustom, vpMax };

// The monitor's rows: per row a drop-down choosing a process value and a read-out panel. The
// rows that do not fit the height of the row area are hidden, not dropped.
class TMonitorForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowMargin = 25;
    static constexpr int RowGap = 20;
    static constexpr int SelectorWidth = 100;
    static constexpr int PanelWidth = 340;

    explicit TMonitorForm(QWidget *Parent = nullptr);
    ~TMonitorForm() override;

    // Rebuilds every row from Data (not owned; null leaves the page empty).
    void RebuildRows(TModProcessData *Data, TVisibleParamKind Kind, int Count);
    // Rewrites the labels of every row that shows a process value.
    void RefreshRows();
    // How many rows fit the height of the row area.
    quint16 RowsThatFit() const;

    void FillSelector(int Row);
    void CheckSelectorText(int Row);
    void ShowSelected(int Row);

    QWidget *Panel3() const { return FPanel3; }
    QWidget *Panel2() const { return FPanel2; }
    const QList<TMonitorSelector *> &Selectors() const { return FSelectors; }
    const QList<TKSVMonitorInfoPanel *> &InfoPanels() const { return FInfoPanels; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void CreateControls();
    void ClearRows();
    void Panel3Resize();
    int RowHeight() const;
    TModProcCommand *SelectedCommand(int Row) const;

    TModProcessData *FData = nullptr;
    TVisibleParamKind FKind = vpDefault;
    int FCount = 4;
    QList<TMonitorSelector *> FSelectors;
    QList<TKSVMonitorInfoPanel *> FInfoPanels;

    QWidget *FPanel1 = nullptr;
    QStackedWidget *FNB = nullptr;
    QWidget *FPanel3 = nullptr;
    QListWidget *FCheckListBox1 = nullptr;
    QWidget *FPanel2 = nullptr;
    QPushButton *FBBtnOK = nullptr;
};
