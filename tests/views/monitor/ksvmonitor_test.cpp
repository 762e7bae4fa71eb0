/*
 * Tests the process-value monitor by feeding a freshly built value list to a TKSVMonitor whose
 * form sits inside a host widget with a fixed-size row area, then checking the rows, selectors and
 * labels the form builds. Most tests call Feed first, which sets the visible-row kind and count,
 * embeds and shows the form and only then hands over the values. Which rows are visible follows
 * the row area's height. Each selector offers only values that no other visible row shows.
 */
#include "asciiprocdataobj.h"
#include "binprocdataobj.h"
#include "ksvmonitor.h"
#include "ksvmonitorinfopanel.h"
#include "modproccommand.h"
#include "modprocessdata.h"
#include "modstatusinfodata.h"
#include "monitorform.h"
#include "monitorselector.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A process-data list of Count values "P0" ... with help "help i", unit "u i" and a
// compensation factor of 10; the monitor's copy starts without values.
std::unique_ptr<TModProcessData> ProcessValues(int Count)
{
    auto list = std::make_unique<TModProcessData>();
    for (int i = 0; i < Count; ++i) {
        auto *command = new TModProcCommand;
        command->Name = QStringLiteral("P%1").arg(i);
        command->Help = QStringLiteral("help %1").arg(i);
        command->PhysUnit = QStringLiteral("u%1").arg(i);
        // A factor of 10 is why raw 1234 shows as 123.40 and raw 50 as 5.00 in the tests below.
        command->CompFactor = 10;
        list->Add(command);
    }
    return list;
}

// Collects a row's four labels in display order: name, help, unit, value; an emptied row shows
// "---" in all four.
QStringList LabelTexts(const TKSVMonitorInfoPanel *panel)
{
    return {panel->Para()->text(), panel->Info()->text(), panel->PUnit()->text(), panel->Data()->text()};
}

// The monitor with its form in a window of a given size (its row area as large), fed with
// Count values.
class MonitorTest : public ::testing::Test {
protected:
    // By default this uses the standard kind with four visible rows and a 535 by 760 row area; the
    // values arrive last, after the row area already has its fixed size.
    void Feed(int Count, TVisibleParamKind Kind = vpDefault, int Visible = 4, QSize Size = {535, 760})
    {
        monitor.SetVisibleParamKind(Kind);
        monitor.SetVisibleParamCnt(Visible);
        monitor.SetParent(&host);
        Form()->Panel3()->setMinimumSize(0, 0);
        Form()->Panel3()->setFixedSize(Size);
        host.show();
        monitor.ShowMonitor();
        // The list is kept in source so a test can destroy it later and check that the monitor
        // does not depend on it.
        source = ProcessValues(Count);
        monitor.AssignProcessData(source.get());
    }
    void Resize(int Height)
    {
        Form()->Panel3()->setFixedHeight(Height);
        // Delivers the resize and layout events Qt has queued, so the form has re-laid its rows
        // before they are counted.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(Form()->Panel3()->height(), Height);
    }
    TMonitorForm *Form() const { return monitor.Form(); }
    int VisibleRows() const
    {
        int visible = 0;
        // A row counts only when both its info panel and its selector are visible within the row
        // area.
        for (int i = 0; i < Form()->InfoPanels().size(); ++i)
            visible += Form()->InfoPanels()[i]->isVisibleTo(Form()->Panel3()) &&
                       Form()->Selectors()[i]->isVisibleTo(Form()->Panel3());
        return visible;
    }
    QStringList Offered(int Row) const
    {
        // The selector is filled on request, so it is refilled here before its items are read.
        Form()->FillSelector(Row);
        QStringList items;
        for (int i = 0; i < Form()->Selectors()[Row]->count(); ++i)
            items << Form()->Selectors()[Row]->itemText(i);
        return items;
    }

    QWidget host;
    TKSVMonitor monitor;
    std::unique_ptr<TModProcessData> source;
};

// Values is how many process values are fed, Kind and Count are the visible-row settings, and Rows
// is the number of rows expected.
struct TRowCase {
    int Values;
    TVisibleParamKind Kind;
    int Count;
    int Rows;
};

// Names the case in test listings (gtest would print the struct's bytes).
void PrintTo(const TRowCase &c, std::ostream *os)
{
    *os << c.Values << " values, kind " << int(c.Kind) << ", count " << c.Count;
}

class MonitorRowsTest : public MonitorTest, public ::testing::WithParamInterface<TRowCase> {};

} // namespace

TEST_P(MonitorRowsTest, BuildsOneRowPerShownValue)
{
    const TRowCase &c = GetParam();
    // A 2000-pixel row area lets every row fit, so no row is hidden and the counts reflect only
    // kind and count.
    Feed(c.Values, c.Kind, c.Count, {535, 2000});
    ASSERT_EQ(Form()->Selectors().size(), c.Rows);
    ASSERT_EQ(Form()->InfoPanels().size(), c.Rows);
    for (int row = 0; row < c.Rows; ++row) {
        // Row i shows value Pi with its help and unit; the value reads 0.00 because the copy
        // starts without values.
        EXPECT_EQ(LabelTexts(Form()->InfoPanels()[row]),
                  (QStringList{QStringLiteral("P%1").arg(row), QStringLiteral("help %1").arg(row),
                               QStringLiteral("u%1").arg(row), "0.00"}));
        EXPECT_EQ(Form()->Selectors()[row]->currentText(), QStringLiteral("P%1").arg(row));
    }
}

// Default kind caps rows at the count (6 values give 4), maximum shows every value, custom shows
// the count but never more than there are values (10 of 3 gives 3, 5 of 6 gives 5), and an empty
// list builds no rows.
INSTANTIATE_TEST_SUITE_P(Kinds, MonitorRowsTest,
                         ::testing::Values(TRowCase{2, vpDefault, 4, 2}, TRowCase{6, vpDefault, 4, 4},
                                           TRowCase{12, vpMax, 4, 12}, TRowCase{3, vpCustom, 10, 3},
                                           TRowCase{6, vpCustom, 5, 5}, TRowCase{0, vpMax, 4, 0}));

TEST_F(MonitorTest, RowsThatDoNotFitAreHiddenAndComeBackWithoutARebuild)
{
    Feed(12, vpMax, 4, {535, 669});
    ASSERT_EQ(Form()->Panel3()->height(), 669);
    EXPECT_EQ(Form()->RowsThatFit(), 8); // (669 + 20 - 50) div (55 + 20); rows a little higher for
                                         // larger fonts still give 8
    EXPECT_EQ(VisibleRows(), 8);
    const TMonitorSelector *first = Form()->Selectors().first();

    // At 300 pixels, (300 + 20 - 50) div 75 gives 3 rows.
    ASSERT_NO_FATAL_FAILURE(Resize(300));
    EXPECT_EQ(VisibleRows(), 3);
    ASSERT_NO_FATAL_FAILURE(Resize(669));
    EXPECT_EQ(VisibleRows(), 8);
    // Comparing the first selector's address shows the same widgets were hidden and reshown, not
    // recreated.
    EXPECT_EQ(Form()->Selectors().first(), first) << "resizing rebuilt the rows";
}

TEST_F(MonitorTest, OnlyAChangedKindOrCountRebuilds)
{
    Feed(6);
    const TMonitorSelector *first = Form()->Selectors().first();
    // Setting the kind and count the monitor already has leaves the rows untouched, proved by the
    // unchanged first selector.
    monitor.SetVisibleParamKind(vpDefault);
    monitor.SetVisibleParamCnt(4);
    EXPECT_EQ(Form()->Selectors().first(), first);
    // Switching to maximum rebuilds with one row per value, 6 here; custom with 2 then cuts that
    // to 2.
    monitor.SetVisibleParamKind(vpMax);
    EXPECT_EQ(Form()->Selectors().size(), 6);
    monitor.SetVisibleParamKind(vpCustom);
    monitor.SetVisibleParamCnt(2);
    EXPECT_EQ(Form()->Selectors().size(), 2);
}

TEST_F(MonitorTest, TwoVisibleRowsNeverOfferTheSameValue)
{
    Feed(12, vpMax, 4, {535, 300}); // rows 0-2 visible
    ASSERT_EQ(VisibleRows(), 3) << Form()->Panel3()->height();
    // Row 0 offers the dash, its own P0 and every value not shown by visible rows 1 and 2, so P1
    // and P2 are missing while the values of hidden rows 3 to 11 stay in.
    EXPECT_EQ(Offered(0), (QStringList{"---", "P0", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11"}));
    EXPECT_EQ(Form()->Selectors()[0]->currentText(), "P0") << "the row lost its own choice";
    // A value shown only in a hidden row is free.
    EXPECT_TRUE(Offered(1).contains("P5"));
}

TEST_F(MonitorTest, ChoosingAnotherValueShowsItAndDashesShowNothing)
{
    Feed(6);
    Form()->FillSelector(0);
    TMonitorSelector *selector = Form()->Selectors()[0];
    selector->setCurrentIndex(selector->findText("P5"));
    // Setting the index alone does not emit activated, which Qt sends only for user choices, so
    // the signal is emitted by hand to run the row's handler.
    emit selector->activated(selector->currentIndex());
    EXPECT_EQ(LabelTexts(Form()->InfoPanels()[0]), (QStringList{"P5", "help 5", "u5", "0.00"}));
    // Choosing the dash empties all four labels of the row.
    selector->setCurrentIndex(selector->findText("---"));
    emit selector->activated(selector->currentIndex());
    EXPECT_EQ(LabelTexts(Form()->InfoPanels()[0]), (QStringList{"---", "---", "---", "---"}));
}

TEST_F(MonitorTest, UnknownTypedNameEmptiesTheRowAndRefreshesLeaveItAlone)
{
    Feed(6);
    TMonitorSelector *selector = Form()->Selectors()[1];
    // Selecting the text first makes the typed name replace the current one; Return then commits
    // it.
    selector->lineEdit()->selectAll();
    QTest::keyClicks(selector->lineEdit(), "NOPE");
    QTest::keyClick(selector->lineEdit(), Qt::Key_Return);
    // A name not in the list leaves no current item, and the row shows dashes.
    EXPECT_EQ(selector->currentIndex(), -1);
    EXPECT_EQ(selector->currentText(), "---");
    EXPECT_EQ(LabelTexts(Form()->InfoPanels()[1]), (QStringList{"---", "---", "---", "---"}));

    // The third argument is the value's position; an update for position 1 must not refill the
    // emptied row, while row 0 keeps its 0.00.
    monitor.UpdateProcessValue(TASCIIProcDataObj(777, 0, 1));
    EXPECT_EQ(LabelTexts(Form()->InfoPanels()[1]), (QStringList{"---", "---", "---", "---"}));
    EXPECT_EQ(Form()->InfoPanels()[0]->Data()->text(), "0.00");
}

TEST_F(MonitorTest, SingleValueChangesOnlyItsPosition)
{
    Feed(6, vpMax);
    // Raw 1234 at position 5, divided by the factor of 10, reads 123.40; position 4 keeps 0.00.
    monitor.UpdateProcessValue(TASCIIProcDataObj(1234, 0, 5));
    EXPECT_EQ(Form()->InfoPanels()[5]->Data()->text(), "123.40");
    EXPECT_EQ(Form()->InfoPanels()[4]->Data()->text(), "0.00");
    // Positions -1 and 6 are outside the six values, so these updates change no stored raw value,
    // as the loop after them checks.
    monitor.UpdateProcessValue(TASCIIProcDataObj(999, 0, -1));
    monitor.UpdateProcessValue(TASCIIProcDataObj(999, 0, 6));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(monitor.ProcessData().ProcCommand(i)->RawValue, 0);
    EXPECT_EQ(monitor.ProcessData().ProcCommand(5)->RawValue, 1234);
}

TEST_F(MonitorTest, BlockSampleSetsEveryValueAndZeroBeyondItsEnd)
{
    Feed(4, vpMax);
    const QByteArray packet("\x01\x02\x0a\x00\x14\x00", 6); // two words: 10, 20
    // A block sample fills values from position 0 in order; the list has 4 values but the packet
    // only 2 words, so the values past its end are set to zero.
    monitor.UpdateProcessValue(TBINProcDataObj(packet, 0, false));
    // Words 10 and 20, divided by the factor of 10, read 1.00 and 2.00.
    EXPECT_EQ(Form()->InfoPanels()[0]->Data()->text(), "1.00");
    EXPECT_EQ(Form()->InfoPanels()[1]->Data()->text(), "2.00");
    EXPECT_EQ(Form()->InfoPanels()[2]->Data()->text(), "0.00");
    EXPECT_EQ(Form()->InfoPanels()[3]->Data()->text(), "0.00");
}

TEST_F(MonitorTest, KeepsItsOwnCopyOfTheList)
{
    Feed(3);
    source.reset(); // the engine empties its lists
    // Updates and offered names still work after the source is gone, so the monitor holds its own
    // values and names; raw 50 reads 5.00.
    monitor.UpdateProcessValue(TASCIIProcDataObj(50, 0, 2));
    EXPECT_EQ(Form()->InfoPanels()[2]->Data()->text(), "5.00");
    // Rows 1 and 2 show P1 and P2, so row 0 offers only the dash and P0.
    EXPECT_EQ(Offered(0), (QStringList{"---", "P0"}));
}

TEST_F(MonitorTest, StatusEventsReachTheirHandlers)
{
    const TModStatusInfoData *structure = nullptr;
    int structures = 0;
    uint16_t word = 0;
    // The handlers record what they receive so the test can check which calls reach them.
    monitor.OnStatusInfoStrucInit = [&](TKSVMonitor *, const TModStatusInfoData *s) {
        structure = s;
        ++structures;
    };
    monitor.OnNewStatusInfo = [&](TKSVMonitor *, uint16_t status) { word = status; };
    // A null structure raises no event.
    monitor.AssignStatusInfo(nullptr);
    EXPECT_EQ(structures, 0);
    TModStatusInfoData bits;
    monitor.AssignStatusInfo(&bits);
    EXPECT_EQ(structure, &bits);
    // The status word reaches its handler unchanged.
    monitor.UpdateStatus(0x8001);
    EXPECT_EQ(word, 0x8001);
}

TEST_F(MonitorTest, EmbeddedFormHidesItsOkBarAndAFloatingOneShowsIt)
{
    // There is no Feed here: the form is embedded directly, and an embedded form keeps its OK bar
    // hidden.
    monitor.SetParent(&host);
    host.show();
    monitor.ShowMonitor();
    EXPECT_EQ(Form()->parentWidget(), &host);
    EXPECT_FALSE(Form()->Panel2()->isVisible());
    // With no parent the form is shown as its own window and its OK bar appears.
    monitor.SetParent(nullptr);
    monitor.ShowMonitor();
    EXPECT_TRUE(Form()->isWindow());
    EXPECT_TRUE(Form()->Panel2()->isVisible());
    // Closing the floating window keeps it from outliving the test.
    Form()->close();
}

TEST_F(MonitorTest, FormDestroyedElsewhereIsForgotten)
{
    Feed(2);
    // The form is deleted behind the monitor's back; the monitor must then report no form, and the
    // later calls must return without touching it.
    delete Form();
    EXPECT_EQ(monitor.Form(), nullptr);
    monitor.UpdateProcessValue(TASCIIProcDataObj(1, 0, 0));
    monitor.ShowMonitor();
    monitor.SetVisibleParamKind(vpMax);
}
