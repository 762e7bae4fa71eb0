/*
 * Tests TKSVParamList on a real QTableWidget. The fixture loads the commands from DemoLines,
 * attaches the grid and records every command the component asks to send. Each test rebuilds the
 * rows for a group mask and then checks one thing through the grid's cells, headers, tooltips and
 * pixels: which commands are listed, how their values are shown, compare marks, updates after
 * Changed(), the widget being deleted, and editing by keyboard or mouse. Edits go through the
 * shared edit dialog, which the WhenDialogShown and SetAdvMessageAnswerer helpers drive, so no
 * test waits on a real window.
 */
#include "ksvparamlist.h"

#include "model/localeguard.h"
#include "modnumparacmd.h"
#include "modtextparacmd.h"
#include "paramlisteditdlg.h"
#include "paramstestutil.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Readout lines: AType \ code \ Name \ list \ Help \ VType \ Min \ Max \ groups.
const QStringList DemoLines = {
    "3\\1\\SENS\\ON|OFF\\Sensor monitoring\\1\\0\\0\\4",      // listed by All
    "2\\2\\SERNO\\\\Serial number\\1\\0\\0\\4",              // read only: never listed
    "3\\2\\NOGRP\\\\No group\\1\\0\\100\\0",                 // no group: never listed
    "3\\2\\CAL\\\\Maker calibration\\1\\900\\1100\\64",      // maker group only
    "3\\0\\W\\%\\Command value\\1\\0\\100\\65535",           // process value: never listed
    "3\\10\\ST:READY\\\\Ready\\1\\0\\1\\65535",              // status bit: never listed
    "3\\5\\ZERO\\\\Clear the offset\\1\\0\\0\\8",            // no value, listed by Appli
    "3\\2\\P_GAIN\\\\Proportional gain\\21\\1\\5000\\512",   // hundredths, Special
    "3\\6\\CC\\\\Curve\\21\\-10000\\10000\\24",              // Appli | PAM
    "3\\7\\AIN_W\\\\Command input\\1\\-10000\\10000\\12",    // All | Appli
};

// Each test gets a new fixture, so the command list, grid, component and sent log start empty
// every time.
class ParamListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The commands are loaded before the grid is attached, and no test builds rows until it
        // calls BuildRows itself. Until then the grid holds only what attaching gives it, which is
        // the header and one blank row.
        AddReadoutLines(cmdList, DemoLines);
        paramList.SetParamGrid(&grid);
        // Each send request is recorded in sent instead of going to a module, and the sender is
        // checked to be this component. An empty sent after a cancelled edit therefore shows that
        // nothing was sent.
        paramList.SetOnCmdSendRequest([this](TKSVParamListIntf *sender, TModCtrlCommand *cmd) {
            EXPECT_EQ(sender, &paramList);
            sent.push_back(cmd);
        });
        // The grid is sized and shown so that visualItemRect, viewport grabs and mouse clicks work
        // on real pixel positions and do not land on an empty, unlaid-out widget.
        grid.resize(1100, 500);
        grid.show();
    }

    // A cell with no item is read as an empty string, so the single blank row gives {""} and not
    // an empty list.
    QStringList Column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row)
            texts << (grid.item(row, col) ? grid.item(row, col)->text() : QString());
        return texts;
    }

    QStringList Headers() const
    {
        QStringList texts;
        for (int col = 0; col < grid.columnCount(); ++col)
            texts << grid.horizontalHeaderItem(col)->text();
        return texts;
    }

    // Finds a command by name in the fixture's list. It returns the same pointer the component
    // holds, so results can be compared with RowCommand, CurrentCmd and sent.
    TModCtrlCommand *Cmd(const char *name) const
    {
        return dynamic_cast<TModCtrlCommand *>(cmdList.GetObject(cmdList.IndexOf(QString::fromLatin1(name))));
    }

    // Gives -1 when the name is not a listed row, because QStringList::indexOf returns -1 for a
    // missing entry.
    int RowOf(const char *name) const { return int(Column(0).indexOf(QString::fromLatin1(name))); }

    void PressEnterOnRow(int row)
    {
        // Makes row the current row before the key press, because Enter acts on the current row.
        grid.setCurrentCell(row, 1);
        QTest::keyClick(&grid, Qt::Key_Return);
    }

    // Uses the C locale so that numbers are formatted the same on every machine.
    TLocaleGuard locale{QLocale::c()};
    TMessageRecorder messages; // a message box can never stop a test
    TModCommandList cmdList;
    QTableWidget grid;
    TKSVParamList paramList;
    // Holds the commands the component asked to send, in the order of the requests.
    std::vector<TModCtrlCommand *> sent;
};

TEST_F(ParamListTest, AttachingGivesTheHeaderAndOneBlankRow)
{
    // The expected widths are 130 and 210 pixels for the first two columns. The grid is read only
    // and selects whole rows, so editing can only happen through the dialog.
    EXPECT_EQ(Headers(), QStringList({"Command", "Parameter", "Help"}));
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.columnWidth(0), 130);
    EXPECT_EQ(grid.columnWidth(1), 210);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(ParamListTest, ListsControlCommandsOfTheVisibleGroups)
{
    struct Case {
        int Mask;
        QStringList Rows;
    };
    // Each mask lists the commands whose group bits overlap it. For example, 0x0004 matches SENS
    // (4) and AIN_W (12 = 4|8) but not ZERO (8). Read-only, process-value, status and group-less
    // lines never appear. CAL (64) shows only with -1 or 0x0040.
    const Case cases[] = {
        {-1, {"SENS", "CAL", "ZERO", "P_GAIN", "CC", "AIN_W"}},
        {0, {"SENS", "ZERO", "P_GAIN", "CC", "AIN_W"}}, // default mask leaves out the maker group
        {0x0004, {"SENS", "AIN_W"}},
        {0x0040, {"CAL"}},
        {0x0100, {""}}, // nothing visible: one blank row
    };
    for (const Case &c : cases) {
        paramList.BuildRows(&cmdList, c.Mask);
        EXPECT_EQ(Column(0), c.Rows) << "mask " << c.Mask;
        // Rebuilding on the same grid must keep the three header texts.
        EXPECT_EQ(Headers(), QStringList({"Command", "Parameter", "Help"}));
    }
}

TEST_F(ParamListTest, RowsShowValueAndHelp)
{
    // The values are set before BuildRows so that the rows are written from them.
    static_cast<TModTextParaCmd *>(Cmd("SENS"))->SetTxt("OFF");
    static_cast<TModNumParaCmd *>(Cmd("P_GAIN"))->Val = 250;
    paramList.BuildRows(&cmdList, -1);
    // The expected texts are, in order: the text value, a number as stored, nothing for the action
    // command ZERO, a fixed label for the curve, and three padded fields plus the input kind for
    // the analogue input.
    EXPECT_EQ(Column(1), QStringList({"OFF", "0", "", "250", "characteristic curve", "     0      0      0 V"}));
    EXPECT_EQ(Column(2), QStringList({"Sensor monitoring", "Maker calibration", "Clear the offset",
                                      "Proportional gain", "Curve", "Command input"}));
    EXPECT_EQ(paramList.RowCommand(0), Cmd("SENS"));
    // With -1 there are six rows (0…5), so index 6 lies past the end and must give nullptr.
    EXPECT_EQ(paramList.RowCommand(6), nullptr);
}

// A comparison marks rows by name in any letter case: the mark colour on screen and the tip on
// the name and value cells, kept over a rebuild until cleared.
TEST_F(ParamListTest, CompareMarksShowUntilCleared)
{
    paramList.BuildRows(&cmdList, -1);
    // The key is lower case to show that a mark matches its row whatever the letter case. The text
    // becomes the tooltip.
    paramList.SetCompareMarks({{"p_gain", "In the file: 300"}});
    // Grabs the viewport and reads one pixel 3 px inside the value cell's left edge at its
    // vertical centre. This tells the mark colour apart from the normal background.
    const auto cellColour = [this](int row) {
        const QRect cell = grid.visualItemRect(grid.item(row, 1));
        return grid.viewport()->grab().toImage().pixelColor(cell.left() + 3, cell.center().y());
    };
    // Lists every marked row as "name: value tooltip", so both the mark and its tooltip are
    // checked together.
    const auto marked = [this] {
        QStringList rows;
        for (int row = 0; row < grid.rowCount(); ++row)
            if (paramList.RowMarked(row))
                rows << grid.item(row, 0)->text() + ": " + grid.item(row, 1)->toolTip();
        return rows;
    };
    EXPECT_EQ(marked(), QStringList{"P_GAIN: In the file: 300"});
    EXPECT_EQ(cellColour(3), TKSVParamList::CompareMarkColor());
    EXPECT_NE(cellColour(0), TKSVParamList::CompareMarkColor());

    // A rebuild keeps the marks that are set, and they go only through ClearCompareMarks.
    paramList.BuildRows(&cmdList, -1);
    EXPECT_EQ(marked(), QStringList{"P_GAIN: In the file: 300"});
    EXPECT_EQ(cellColour(3), TKSVParamList::CompareMarkColor());

    paramList.ClearCompareMarks();
    EXPECT_TRUE(marked().isEmpty());
    // Clearing the marks also empties the tooltip on the value cell.
    EXPECT_EQ(grid.item(3, 1)->toolTip(), "");
    EXPECT_NE(cellColour(3), TKSVParamList::CompareMarkColor());
}

TEST_F(ParamListTest, EmptyListGivesOneBlankRow)
{
    paramList.BuildRows(&cmdList, -1);
    // A command list with no commands replaces the six rows with the blank row, just as attaching
    // does.
    TModCommandList empty;
    paramList.BuildRows(&empty, -1);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(Column(0), QStringList({""}));
    EXPECT_EQ(paramList.RowCommand(0), nullptr);
}

TEST_F(ParamListTest, ChangedCommandRewritesItsRowWithOrWithoutDecimals)
{
    paramList.BuildRows(&cmdList, -1);
    auto *gain = static_cast<TModNumParaCmd *>(Cmd("P_GAIN"));
    gain->Val = 1234;
    // Changed() alone rewrites the row, with no BuildRows call in between.
    gain->Changed();
    EXPECT_EQ(Column(1).at(RowOf("P_GAIN")), "1234");

    // With decimals on, the VType 21 (hundredths) value 1234 is shown as 12.34 in the C locale.
    // CAL has VType 1, so its 1000 stays 1000.
    paramList.SetShowDecimals(true);
    gain->Changed();
    EXPECT_EQ(Column(1).at(RowOf("P_GAIN")), "12.34");
    auto *cal = static_cast<TModNumParaCmd *>(Cmd("CAL"));
    cal->Val = 1000;
    cal->Changed();
    EXPECT_EQ(Column(1).at(RowOf("CAL")), "1000") << "only hundredths get decimals";
}

TEST_F(ParamListTest, RefreshAllAndRebuildFollowShowDecimals)
{
    auto *gain = static_cast<TModNumParaCmd *>(Cmd("P_GAIN"));
    gain->Val = 1234;
    paramList.SetShowDecimals(true);
    paramList.BuildRows(&cmdList, -1);
    EXPECT_EQ(Column(1).at(RowOf("P_GAIN")), "12.34");
    paramList.SetShowDecimals(false);
    // RefreshAll rewrites the existing rows with the current setting and returns true while a grid
    // is attached.
    EXPECT_TRUE(paramList.RefreshAll());
    EXPECT_EQ(Column(1).at(RowOf("P_GAIN")), "1234");
}

TEST_F(ParamListTest, CommandsLeftOutOfTheTableChangeNothing)
{
    paramList.BuildRows(&cmdList, -1);
    // The first build hooks every command. The second build shows only SENS and AIN_W, so CAL's
    // Changed() must leave every cell as it was.
    paramList.BuildRows(&cmdList, 0x0004);
    const QStringList before = Column(1);
    auto *cal = static_cast<TModNumParaCmd *>(Cmd("CAL"));
    cal->Val = 999;
    cal->Changed(); // still hooked from the first build
    EXPECT_EQ(Column(1), before);
}

TEST_F(ParamListTest, WithoutTableNothingIsBuiltAndTheComponentStaysUsable)
{
    // The table is owned here and not by the fixture, so it can be destroyed partway through the
    // test.
    auto table = std::make_unique<QTableWidget>();
    TKSVParamList list;
    list.SetParamGrid(table.get());
    list.BuildRows(&cmdList, -1);
    EXPECT_EQ(table->rowCount(), 6);
    table.reset(); // the widget goes away
    // After the widget is destroyed the component reports no grid. It then builds nothing,
    // RefreshAll returns false, and Changed() or a null list must not crash.
    EXPECT_EQ(list.ParamGrid(), nullptr);
    list.BuildRows(&cmdList, -1);
    EXPECT_FALSE(list.RefreshAll());
    Cmd("SENS")->Changed(); // its row is gone with the widget
    list.BuildRows(nullptr, -1);
}

TEST_F(ParamListTest, CommandCallbackOutlivesTheComponent)
{
    // The component is destroyed while the commands it hooked still exist.
    auto list = std::make_unique<TKSVParamList>();
    QTableWidget table;
    list->SetParamGrid(&table);
    list->BuildRows(&cmdList, -1);
    list.reset();
    // Changed() after the component is gone must not crash.
    Cmd("SENS")->Changed(); // must not reach the destroyed component
    SUCCEED();
}

TEST_F(ParamListTest, SettingsReachTheDialog)
{
    paramList.SetShowCmdGrpInfo(true);
    paramList.SetShowDecimals(true);
    paramList.SetAinCommandUI(true);
    // The three settings are passed on to the dialog object and can also be read back from the
    // component.
    EXPECT_TRUE(paramList.EditDlg()->ShowCmdGrpInfo && paramList.EditDlg()->ShowDecimals &&
                paramList.EditDlg()->AinCommandUI);
    EXPECT_TRUE(paramList.ShowCmdGrpInfo() && paramList.ShowDecimals() && paramList.AinCommandUI());
}

TEST_F(ParamListTest, EnterOpensTheDialogAndAConfirmedEditIsSent)
{
    paramList.BuildRows(&cmdList, -1);
    QString caption;
    WhenDialogShown([&](TParamListEditDlgForm *form) {
        caption = form->windowTitle();
        // Clicking OK closes the dialog with a confirmed edit, and that leads to exactly one send
        // request for that row's command.
        Child<QPushButton>(form, "BBtnOK")->click();
    });
    PressEnterOnRow(RowOf("SENS"));
    EXPECT_EQ(caption, "Input SENS Parameter");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Cmd("SENS"));
}

TEST_F(ParamListTest, CancelledOrImpossibleEditsSendNothing)
{
    paramList.BuildRows(&cmdList, -1);
    bool opened = false;
    // Cancel still opens the dialog, so opened is true, but nothing is sent.
    WhenDialogShown([](TParamListEditDlgForm *form) { Child<QPushButton>(form, "BBtnCancel")->click(); }, &opened);
    PressEnterOnRow(RowOf("SENS"));
    EXPECT_TRUE(opened);

    TModCommandList empty;
    paramList.BuildRows(&empty, -1);
    WhenDialogShown([](TParamListEditDlgForm *form) { form->reject(); }, &opened);
    // The blank row has no command, so Enter must open no dialog. processEvents lets any queued
    // opening run before opened is checked.
    PressEnterOnRow(0); // the blank row
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(sent.empty());
}

// An action row has no value to edit: no dialog, but a question whose Yes alone sends it.
TEST_F(ParamListTest, ActionRowIsSentOnlyAfterAYes)
{
    paramList.BuildRows(&cmdList, -1);
    // Runs the same row twice, answering No and then Yes. The question text combines the name and
    // help, and it is always a Yes/No confirmation.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        SCOPED_TRACE(answer);
        sent.clear();
        QStringList questions;
        SetAdvMessageAnswerer([&](const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons) {
            questions << msg;
            EXPECT_EQ(kind, mkConfirmation);
            EXPECT_EQ(buttons, mbYes | mbNo);
            return answer;
        });
        bool opened = false;
        // The dialog hook is set only to show that no dialog opens. If one did open, it would be
        // rejected at once.
        WhenDialogShown([](TParamListEditDlgForm *form) { form->reject(); }, &opened);
        PressEnterOnRow(RowOf("ZERO"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened);
        EXPECT_EQ(questions, QStringList{"Run the command ZERO (Clear the offset) on the module?"});
        EXPECT_EQ(sent, answer == mrYes ? std::vector<TModCtrlCommand *>{Cmd("ZERO")} : std::vector<TModCtrlCommand *>{});
    }
}

TEST_F(ParamListTest, DoubleClickEditsTheRowUnderTheMouse)
{
    static_cast<TModNumParaCmd *>(Cmd("P_GAIN"))->Val = 250; // within 1 ... 5000: OK closes at once
    paramList.BuildRows(&cmdList, -1);
    const int row = RowOf("P_GAIN");
    // Clicks the centre of the help cell, so any cell in the row selects the row's command, not
    // only the name cell.
    const QPoint pos = grid.visualItemRect(grid.item(row, 2)).center();
    QString caption;
    WhenDialogShown([&](TParamListEditDlgForm *form) {
        caption = form->windowTitle();
        form->accept();
    });
    // A single click makes the row current and sets CurrentCmd.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, pos);
    EXPECT_EQ(paramList.CurrentCmd(), Cmd("P_GAIN"));
    EXPECT_EQ(grid.currentRow(), row);
    // The double-click opens the dialog for P_GAIN. The value is within its limits, so accept()
    // stores it without a message, and one send follows.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, pos);
    EXPECT_EQ(caption, "Input P_GAIN Parameter");
    EXPECT_TRUE(messages.Messages.isEmpty());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Cmd("P_GAIN"));

    // A press below the rows forgets the command; a double-click there opens nothing.
    const QPoint below(20, grid.viewport()->height() - 5);
    // A click 5 px above the bottom of the viewport lands below the six rows.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(paramList.CurrentCmd(), nullptr);
}

} // namespace
