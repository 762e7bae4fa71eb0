// The characteristic-curve editor on the "CCPara" page of the parameter edit dialog,
// driven through TParamListEditDlg::Execute with keys in the table and drags in the drawing.

#include "ccparaeditpage.h"

#include "ccmapping.h"
#include "ccpaintbox.h"
#include "model/localeguard.h"
#include "modccparacmd.h"
#include "paramlisteditdlg.h"
#include "paramlisteditdlgform.h"
#include "paramstestutil.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <cfenv>
#include <memory>

namespace {

// The table has 21 rows, one per point from +10 down to -10; column 0 holds the read-only command
// name.
constexpr int Rows = 21;
constexpr int ColX = 1;
constexpr int ColY = 2;

// --- value <-> pixel mapping -------------------------------------------------------------------

TEST(CCMapping, ValuesToPixelsRoundHalfToEven)
{
    // x = 245 + N(X / 50 + 0.5), y = 210 - N(Y / 50 + 0.5); every multiple of 50 is a tie.
    struct Case {
        int Value;
        int PixelX;
        int PixelY;
    };
    const Case cases[] = {
        {-10000, 45, 410}, // -199.5 -> -200
        {10000, 445, 10},  // 200.5 -> 200
        {0, 245, 210},     // 0.5 -> 0
        {50, 247, 208},    // 1.5 -> 2
        {100, 247, 208},   // 2.5 -> 2
        {-50, 245, 210},   // -0.5 -> 0
        {-100, 243, 212},  // -1.5 -> -2
        {24, 246, 209},    // 0.98 -> 1
        {26, 246, 209},    // 1.02 -> 1
        {-26, 245, 210},   // -0.02 -> 0
        {-76, 244, 211},   // -1.02 -> -1
        {9000, 425, 30},   // 180.5 -> 180
        {-9000, 65, 390},  // -179.5 -> -180
    };
    // Each value is used for both X and Y, so one table checks both axes and the combined point
    // mapping.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(CCValueToPixelX(c.Value), c.PixelX);
        EXPECT_EQ(CCValueToPixelY(c.Value), c.PixelY);
        EXPECT_EQ(CCPointToPixel({c.Value, c.Value}), QPoint(c.PixelX, c.PixelY));
    }
}

// The inverse mapping is X = (px - 245) * 50 and Y = (210 - py) * 50, for example (246, 209) gives
// (50, 50).
TEST(CCMapping, PixelsToValuesInStepsOfFifty)
{
    struct Case {
        QPoint Pixel;
        TCCPoint Value;
    };
    const Case cases[] = {
        {{45, 410}, {-10000, -10000}},
        {{445, 10}, {10000, 10000}},
        {{245, 210}, {0, 0}},
        {{246, 209}, {50, 50}},
        {{44, 411}, {-10050, -10050}}, // no limit here: the drag keeps the point on the scale
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CCPixelToPoint(c.Pixel), c.Value);
        EXPECT_EQ(CCPixelToValueX(c.Pixel.x()), c.Value.X);
        EXPECT_EQ(CCPixelToValueY(c.Pixel.y()), c.Value.Y);
    }
}

// Under upward rounding a plain rint would give 3 for 2.5 and 1 for 0.5; the expected 247 and 210
// show that ties still go to even.
TEST(CCMapping, RoundingIgnoresTheCallersRoundingMode)
{
    const int saved = std::fegetround();
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(CCValueToPixelX(100), 247);
    EXPECT_EQ(CCValueToPixelY(0), 210);
    // The mapping must also leave the caller's rounding mode as it found it.
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // Restores the mode so later tests in the process round as usual.
    std::fesetround(saved);
}

// --- the page in the dialog --------------------------------------------------------------------

// X = Y = 10000 - 1000 k for row k + 1: the default straight line.
TCCPoint LinePoint(int row)
{
    // Row 1 gives 10000, row 11 gives 0 and row 21 gives -10000, so neighbouring rows are 1000
    // apart.
    const int v = 10000 - 1000 * (row - 1);
    return {v, v};
}

class CurveEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        curve.Name = QStringLiteral("CC_UP");
        curve.Help = QStringLiteral("Curve for positive commands");
        // A curve unlike the default line: X as the line, Y = X / 2 + 100.
        for (int row = 1; row <= Rows; ++row) {
            const TCCPoint p = LinePoint(row);
            // Point index 11 - row maps row 1 to point +10 and row 21 to point -10. Y is X / 2 +
            // 100, so point 10 is (10000, 5100), point 0 is (0, 100) and point -10 is (-10000,
            // -4900).
            curve.SetPoint(11 - row, {p.X, p.X / 2 + 100});
        }
    }

    // The step runs while the modal dialog is open. Its widgets are looked up fresh on each show,
    // and the tests expect true after Confirm and false after Cancel.
    bool Run(const std::function<void()> &step)
    {
        WhenDialogShown([this, step](TParamListEditDlgForm *form) {
            this->form = form;
            grid = Child<QTableWidget>(form, "SGridCC");
            box = Child<TCCPaintBox>(form, "PBoxCC");
            step();
        });
        return dlg.Execute(&curve);
    }

    // Rows here are 1-based like the table's display; columns are the widget's 0-based indices.
    QString Cell(int col, int row) const { return grid->item(row - 1, col)->text(); }

    // Makes the cell current and types into it as the user would: the first key opens the
    // cell editor, the rest go to the editor.
    void Type(int col, int row, const QString &text)
    {
        grid->setFocus();
        grid->setCurrentCell(row - 1, col);
        // Each key goes to whatever has focus: the first key goes to the table and opens the
        // editor, and later keys go to that editor.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    QLineEdit *Editor() const { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }

    // Enter in the cell editor; the editor hands its text to the cell once the event loop runs.
    void Enter()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor commits its text to the cell only once queued events are handled, so cells
        // are read after this call.
        QCoreApplication::processEvents();
    }

    // Clicks a cell with the mouse (leaves an open editor, makes the cell current).
    void ClickCell(int col, int row)
    {
        // A real mouse click moves the current cell the way a user would, unlike setCurrentCell.
        const QRect rect = grid->visualItemRect(grid->item(row - 1, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void Confirm() { QTest::mouseClick(Child<QPushButton>(form, "BBtnOK"), Qt::LeftButton); }
    void Cancel() { QTest::mouseClick(Child<QPushButton>(form, "BBtnCancel"), Qt::LeftButton); }

    // Press on from, move through to with the left button held, release.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        // The move passes through the midpoint before the end, so the drag handling sees more than
        // one move event.
        const QPoint half = (from + to) / 2;
        for (QPoint pos : {half, to}) {
            // The event's own button is NoButton while the held buttons include Left, which is how
            // a move during a drag arrives.
            QMouseEvent move(QEvent::MouseMove, pos, box->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(box, &move);
        }
        QTest::mouseRelease(box, Qt::LeftButton, {}, to);
    }

    // Uses the C locale so that numbers in cells are formatted and parsed without group
    // separators.
    TLocaleGuard locale{QLocale::c()};
    TMessageRecorder messages;
    TParamListEditDlg dlg;
    TModCCParaCmd curve;
    TParamListEditDlgForm *form = nullptr;
    QTableWidget *grid = nullptr;
    TCCPaintBox *box = nullptr;
};

TEST_F(CurveEditTest, PageShowsThePointsInTableAndDrawing)
{
    EXPECT_TRUE(Run([&] {
        // The dialog must open on the CCPara page for a TModCCParaCmd.
        EXPECT_EQ(Child<QStackedWidget>(form, "NB")->currentWidget()->objectName(), "CCPara");
        EXPECT_EQ(grid->rowCount(), Rows);
        EXPECT_EQ(grid->columnCount(), 3);
        QStringList headers;
        for (int col = 0; col < 3; ++col)
            headers << grid->horizontalHeaderItem(col)->text();
        EXPECT_EQ(headers, QStringList({"Command", "X-Value", "Y-Value"}));
        EXPECT_EQ(box->width(), 455);
        for (int row = 1; row <= Rows; ++row) {
            SCOPED_TRACE(row);
            const TCCPoint p = curve.GetPoint(11 - row);
            EXPECT_EQ(grid->item(row - 1, 0)->text(), QStringLiteral("CC:%1").arg(11 - row));
            EXPECT_FALSE(grid->item(row - 1, 0)->flags() & Qt::ItemIsEditable);
            EXPECT_EQ(Cell(ColX, row), QString::number(p.X));
            EXPECT_EQ(Cell(ColY, row), QString::number(p.Y));
            // Box index k holds point 10 - k, the same order as the table rows.
            EXPECT_EQ(box->ScreenPoint(row - 1), CCPointToPixel(p));
        }
        EXPECT_EQ(box->DragIndex(), -1);
        Confirm();
    }));
    // Confirming without edits stores the curve as it was shown.
    EXPECT_EQ(curve.GetPoint(10), (TCCPoint{10000, 5100}));
    EXPECT_EQ(curve.GetPoint(-10), (TCCPoint{-10000, -4900}));
}

TEST_F(CurveEditTest, DefaultFillsTheLineAndCancelKeepsTheCommand)
{
    EXPECT_FALSE(Run([&] {
        QTest::mouseClick(Child<QPushButton>(form, "BtnDefault"), Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        for (int row = 1; row <= Rows; ++row) {
            SCOPED_TRACE(row);
            const TCCPoint p = LinePoint(row);
            EXPECT_EQ(Cell(ColX, row), QString::number(p.X));
            EXPECT_EQ(Cell(ColY, row), QString::number(p.Y));
            // Each row is 1000 lower in both X and Y, which is 20 pixels on each axis, so the
            // default line runs from (445, 10) diagonally down to (45, 410).
            EXPECT_EQ(box->ScreenPoint(row - 1), QPoint(445 - 20 * (row - 1), 10 + 20 * (row - 1))) << "diagonal";
        }
        Cancel();
    }));
    // Cancel discards the default that was filled into the page.
    EXPECT_EQ(curve.GetPoint(10), (TCCPoint{10000, 5100}));
    EXPECT_EQ(curve.GetPoint(0), (TCCPoint{0, 100}));
    // Shown again, the page holds the command's points, not the default.
    EXPECT_TRUE(Run([&] {
        EXPECT_EQ(Cell(ColY, 1), "5100");
        // Y 5100 maps to 210 - N(102 + 0.5) = 210 - 102 = 108.
        EXPECT_EQ(box->ScreenPoint(0), QPoint(445, 108));
        Confirm();
    }));
    EXPECT_EQ(curve.GetPoint(0), (TCCPoint{0, 100}));
}

TEST_F(CurveEditTest, ConfirmingStoresTheTableRowByRow)
{
    EXPECT_TRUE(Run([&] {
        QTest::mouseClick(Child<QPushButton>(form, "BtnDefault"), Qt::LeftButton);
        Type(ColY, 3, "-1234");
        Enter();
        Confirm();
    }));
    for (int row = 1; row <= Rows; ++row) {
        SCOPED_TRACE(row);
        // Row 3 is point 8, so its X stays at the line's 8000 and only Y takes the typed -1234.
        const TCCPoint expected = row == 3 ? TCCPoint{8000, -1234} : LinePoint(row);
        EXPECT_EQ(curve.GetPoint(11 - row), expected); // row 1 is point +10, row 21 point -10
    }
}

TEST_F(CurveEditTest, ValuesBeyondTheLimitsAreCutWhileTyping)
{
    struct Case {
        int Col;
        int Row;
        const char *Typed;
        const char *Shown; // in the cell editor right after the last key
    };
    const Case cases[] = {
        {ColX, 5, "12345", "10000"}, {ColX, 5, "10001", "10000"}, {ColX, 5, "-10001", "-10000"},
        {ColY, 7, "99999", "10000"}, {ColY, 7, "-20000", "-10000"}, {ColY, 7, "10000", "10000"},
        {ColY, 7, "-", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Col) + "/" + std::to_string(c.Row) + " " + c.Typed);
        EXPECT_FALSE(Run([&] {
            Type(c.Col, c.Row, QString::fromLatin1(c.Typed));
            QLineEdit *editor = Editor();
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(grid->isAncestorOf(editor));
            EXPECT_EQ(editor->text(), c.Shown);
            Cancel();
        }));
    }
}

TEST_F(CurveEditTest, TableKeysAreDigitsAndMinusOnly)
{
    EXPECT_FALSE(Run([&] {
        Type(ColY, 4, "1a,2.x-3 ");
        ASSERT_NE(Editor(), nullptr);
        // Letters, commas, dots and spaces are dropped, but a minus is accepted even after digits.
        EXPECT_EQ(Editor()->text(), "12-3");
        Enter();
        EXPECT_EQ(Cell(ColY, 4), "12-3") << "a Y cell is always taken";
        // "12-3" does not parse as an integer, so the drawing keeps the point's earlier position.
        EXPECT_EQ(box->ScreenPoint(3), CCPointToPixel(curve.GetPoint(7))) << "no integer: the point stays";
        Cancel();
    }));
}

TEST_F(CurveEditTest, EnterLimitsAnInnerXToItsNeighbours)
{
    struct Case {
        int Row;
        const char *Typed;
        const char *Result;
        int32_t Stored; // the check on leaving the table for OK limits a "0" once more
    };
    // Row 6 has X 5000 between rows 5 (6000) and 7 (4000). Row 20 sits between -8000 and the fixed
    // end at -10000.
    const Case cases[] = {
        {6, "9000", "6000", 6000}, // the row above holds 6000
        {6, "6000", "6000", 6000},
        {6, "5500", "5500", 5500},
        {6, "4000", "4000", 4000},
        {6, "-10000", "4000", 4000}, // the row below holds 4000
        {2, "10000", "10000", 10000},
        {20, "-10000", "-10000", -10000}, // the row below holds -10000
        {20, "-9999", "-9999", -9999},
        {20, "", "0", -8000}, // no integer: the cell becomes 0
        {20, "-", "0", -8000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Row) + " " + c.Typed);
        EXPECT_TRUE(Run([&] {
            // An empty entry is made by typing one digit and deleting it, because the editor opens
            // only on a key.
            if (*c.Typed) {
                Type(ColX, c.Row, QString::fromLatin1(c.Typed));
            } else {
                Type(ColX, c.Row, "1");
                QTest::keyClick(Editor(), Qt::Key_Backspace);
            }
            Enter();
            EXPECT_TRUE(form->isVisible()) << "Enter in the table does not close the dialog";
            EXPECT_EQ(Cell(ColX, c.Row), c.Result);
            // The drawn point takes the cell's new X and keeps the point's unchanged Y.
            const TCCPoint point{QString::fromLatin1(c.Result).toInt(), curve.GetPoint(11 - c.Row).Y};
            EXPECT_EQ(box->ScreenPoint(c.Row - 1), CCPointToPixel(point));
            Confirm();
        }));
        EXPECT_EQ(curve.GetPoint(11 - c.Row).X, c.Stored);
        // Limiting is silent: no message box is expected in any case.
        EXPECT_TRUE(messages.Messages.isEmpty());
    }
}

TEST_F(CurveEditTest, EnterKeepsTheEndsAtTheirX)
{
    struct Case {
        int Row;
        const char *Typed;
        const char *Result;
    };
    // Row 1 always shows 10000 and row 21 shows -10000 once an integer is entered; text with no
    // integer gives 0 in the cell.
    const Case cases[] = {
        {1, "5", "10000"}, {1, "-3000", "10000"}, {21, "5", "-10000"}, {21, "-", "0"}, {1, "", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Row) + " " + c.Typed);
        EXPECT_FALSE(Run([&] {
            if (*c.Typed) {
                Type(ColX, c.Row, QString::fromLatin1(c.Typed));
            } else {
                Type(ColX, c.Row, "1");
                QTest::keyClick(Editor(), Qt::Key_Backspace);
            }
            Enter();
            EXPECT_EQ(Cell(ColX, c.Row), c.Result);
            Cancel();
        }));
    }
}

TEST_F(CurveEditTest, EmptyYCellStaysAndItsPointIsNotStored)
{
    for (const char *typed : {"", "-"}) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(Run([&] {
            Type(ColY, 8, "1");
            QTest::keyClick(Editor(), Qt::Key_Backspace);
            QTest::keyClicks(Editor(), QString::fromLatin1(typed));
            Enter();
            // The cell keeps the empty or "-" text instead of being set to 0, as happens for an X
            // cell.
            EXPECT_EQ(Cell(ColY, 8), typed);
            EXPECT_EQ(box->ScreenPoint(7), CCPointToPixel(curve.GetPoint(3)));
            // Another row still counts.
            Type(ColY, 9, "777");
            Enter();
            Confirm();
        }));
        // Point 3 keeps its Y of 1600, while point 2 on row 9 takes 777.
        EXPECT_EQ(curve.GetPoint(3), (TCCPoint{3000, 1600}));
        EXPECT_EQ(curve.GetPoint(2), (TCCPoint{2000, 777}));
        // Restores point 2 so the next loop pass starts from the fixture's curve.
        curve.SetPoint(2, {2000, 1100});
    }
}

TEST_F(CurveEditTest, MovingToAnotherCellChecksTheEditedOne)
{
    EXPECT_TRUE(Run([&] {
        Type(ColX, 6, "9500");
        EXPECT_EQ(Editor()->text(), "9500");
        ClickCell(ColY, 12);
        // Row 6 sits below row 5 with X 6000, so 9500 is limited to 6000, and its Y 2600 is
        // unchanged.
        EXPECT_EQ(Cell(ColX, 6), "6000");
        EXPECT_EQ(box->ScreenPoint(5), CCPointToPixel({6000, 2600}));
        // Leaving the table for the OK button checks the last cell too.
        Type(ColX, 21, "77");
        Confirm();
    }));
    EXPECT_EQ(curve.GetPoint(5), (TCCPoint{6000, 2600}));
    // Typing 77 into the end row leaves point -10 at X -10000 when the dialog is confirmed.
    EXPECT_EQ(curve.GetPoint(-10), (TCCPoint{-10000, -4900}));
}

TEST_F(CurveEditTest, DraggingPointsStaysOnTheScaleAndInOrder)
{
    struct Case {
        int K;
        QPoint To;
        QPoint Result;
    };
    // The line points sit at x = 445 - 20 k.
    const Case cases[] = {
        {0, {400, 100}, {445, 100}},  // the end at X = 10000 only moves vertically
        {20, {300, 300}, {45, 300}},  // so does the one at -10000
        {5, {400, 200}, {365, 200}},  // not past point 4
        {5, {300, 200}, {325, 200}},  // not past point 6
        {5, {350, 200}, {350, 200}},
        {0, {445, -40}, {445, 10}},   // the top edge is Y = 10000
        {10, {245, 500}, {245, 410}}, // the bottom edge is Y = -10000
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.K << " to " << c.To.x() << "," << c.To.y());
        EXPECT_TRUE(Run([&] {
            QTest::mouseClick(Child<QPushButton>(form, "BtnDefault"), Qt::LeftButton);
            // Grabs 3 pixels right and 3 up from the point, within the distance that starts a
            // drag.
            const QPoint from = box->ScreenPoint(c.K) + QPoint(3, -3); // within 6 pixels
            Drag(from, c.To);
            EXPECT_EQ(box->ScreenPoint(c.K), c.Result);
            const TCCPoint value = CCPixelToPoint(c.Result);
            EXPECT_EQ(Cell(ColX, c.K + 1), QString::number(value.X));
            EXPECT_EQ(Cell(ColY, c.K + 1), QString::number(value.Y));
            EXPECT_EQ(box->DragIndex(), -1) << "released";
            Confirm();
        }));
        // Box index K stores into curve point 10 - K.
        EXPECT_EQ(curve.GetPoint(10 - c.K), CCPixelToPoint(c.Result));
    }
}

TEST_F(CurveEditTest, DragToTheTopGivesTenThousand)
{
    EXPECT_TRUE(Run([&] {
        const QPoint from = box->ScreenPoint(3);
        // Pixel y 0 is above the top edge, so the point stops at 10; (210 - 10) * 50 gives 10000.
        Drag(from, {from.x(), 0});
        EXPECT_EQ(box->ScreenPoint(3).y(), 10);
        EXPECT_EQ(Cell(ColY, 4), "10000");
        Confirm();
    }));
    EXPECT_EQ(curve.GetPoint(7).Y, 10000);
}

TEST_F(CurveEditTest, PressesAwayFromPointsOrWithOtherButtonsDragNothing)
{
    EXPECT_FALSE(Run([&] {
        const QPoint p = box->ScreenPoint(10);
        // The positions are taken before any mouse action, through a lambda that is called at
        // once.
        const auto before = [&] {
            QList<QPoint> points;
            for (int k = 0; k < TCCPaintBox::PointCount; ++k)
                points << box->ScreenPoint(k);
            return points;
        }();
        // A press 7 pixels away grabs no point, so the drag moves nothing.
        Drag(p + QPoint(7, 0), p + QPoint(0, 50)); // 7 pixels away
        // A grab without a move leaves the point where the table puts it.
        QTest::mouseClick(box, Qt::LeftButton, {}, p + QPoint(4, 4));
        // A right-button press and move must not drag the point either.
        QTest::mousePress(box, Qt::RightButton, {}, p);
        QMouseEvent move(QEvent::MouseMove, p + QPoint(0, 50), box->mapToGlobal(p), Qt::NoButton, Qt::RightButton, {});
        QApplication::sendEvent(box, &move);
        QTest::mouseRelease(box, Qt::RightButton, {}, p + QPoint(0, 50));
        QList<QPoint> after;
        for (int k = 0; k < TCCPaintBox::PointCount; ++k)
            after << box->ScreenPoint(k);
        EXPECT_EQ(after, before);
        // Row 11 (point 0) still shows its Y of 100.
        EXPECT_EQ(Cell(ColY, 11), "100");
        Cancel();
    }));
}

TEST_F(CurveEditTest, DragWhileACellIsEditedKeepsTheDraggedValues)
{
    EXPECT_TRUE(Run([&] {
        Type(ColY, 1, "123");
        const QPoint from = box->ScreenPoint(0);
        // Pixel y 110 gives (210 - 110) * 50 = 5000, and the drag replaces the text typed into the
        // open editor.
        Drag(from, {from.x(), 110});
        EXPECT_EQ(Cell(ColY, 1), "5000");
        EXPECT_EQ(box->ScreenPoint(0), QPoint(445, 110));
        Confirm();
    }));
    EXPECT_EQ(curve.GetPoint(10), (TCCPoint{10000, 5000}));
}

TEST_F(CurveEditTest, DrawingShowsTheScaleAndTheCurve)
{
    EXPECT_FALSE(Run([&] {
        QTest::mouseClick(Child<QPushButton>(form, "BtnDefault"), Qt::LeftButton);
        const QImage image = box->grab().toImage();
        // The axes cross at (245, 210); the curve passes through there in navy or the red circle.
        EXPECT_EQ(image.pixelColor(245, 100), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(100, 210), QColor(Qt::black));
        // A red circle of radius 4 around point 0 at (445, 10).
        bool red = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                // Looks at a 3x3 area around (441, 10), on the circle's left edge, and counts a
                // pixel as red when its red channel exceeds its green by more than 80.
                const QColor c = image.pixelColor(445 - 4 + dx, 10 + dy);
                red = red || c.red() - c.green() > 80;
            }
        EXPECT_TRUE(red);
        Cancel();
    }));
}

} // namespace
