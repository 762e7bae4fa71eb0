#pragma once

#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TCCCellDelegate;
class TCCPaintBox;
class TModCCParaCmd;

// The curve page of the parameter edit dialog: the 21 points in the table SGridCC next to the
// drawing PBoxCC, and the "Default" button. Table row r (1 ... 21) shows curve point 11 - r and
// drawing point r - 1. The ends stay at X = 10000 and X = -10000 and the X values stay ordered.
class TCCParaEditPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int PointRows = 21;
    static constexpr int ColX = 1;
    static constexpr int ColY = 2;

    explicit TCCParaEditPage(QWidget *parent = nullptr);

    // Once, before the page is first shown: the edited cell starts as the table's current cell.
    void SetupTable();
    void ResetDrag();
    // The curve being edited; none when the dialog shows another kind of command.
    void SetCurve(const TModCCParaCmd *curve) { FCurve = curve; }
    // Fills the table and the drawing from the curve, or with the straight default line.
    void LoadCurve(bool useDefault);
    // Stores every row whose X and Y cells are both integers into the curve.
    void StoreCurve(TModCCParaCmd *curve) const;

    // Checks (and limits) one cell; rows 1 ... 21, columns ColX and ColY.
    bool ValidateCell(int col, int row);
    // Moves the drawn point of the row when both its cells are integers.
    void UpdatePointFromRow(int row);

    QString CellText(int col, int row) const;
    int EditCol() const { return FEditCol; }
    int EditRow() const { return FEditRow; }
    bool EnterPressed() const { return FEnterPressed; }

    QTableWidget *Grid() const { return FGrid; }
    TCCPaintBox *PaintBox() const { return FPaintBox; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTable();
    void SetCellText(int col, int row, const QString &text);
    bool CellInt(int col, int row, int &value) const;
    // Returns true when the key is to be discarded.
    bool FilterKey(QKeyEvent *key);
    void WatchEditor(QLineEdit *editor);
    void LimitWhileTyping(QLineEdit *editor);
    void CellTextEntered(int col, int row);
    void CheckEditedCell();
    void CurrentCellChanged(int row, int col, int previousRow, int previousCol);
    void FocusChanged(QWidget *old, QWidget *now);
    void PointDragged(int k);
    void CloseCellEditor();

    QTableWidget *FGrid = nullptr;
    TCCCellDelegate *FDelegate = nullptr;
    TCCPaintBox *FPaintBox = nullptr;
    QPushButton *FBtnDefault = nullptr;
    const TModCCParaCmd *FCurve = nullptr;
    int FEditCol = -1;
    int FEditRow = -1;
    bool FEnterPressed = false;
};
