// Comparing the module with a parameter file through the main window: the marked rows, the
// list of differences and writing file values back, against the simulated module.
#include "mainformfixture.h"

#include "osksvcmddom.h"
#include "paramcomparedlg.h"

#include <QClipboard>
#include <QPushButton>

namespace {

// Fixture for comparing against a parameter file; Gain and Ramp hold the values saved to the
// backup, which the file keeps after the module changes.
class MainFormCompareTest : public MainFormFixture {
protected:
    // Identified, with a backup of the module in File and then two values changed in the
    // module behind the window's back.
    void PrepareChangedModule(const QString &file)
    {
        Open();
        ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
        Gain = ModuleValue("X_GAIN");
        Ramp = ModuleValue("RA_UP");
        // The extension picks the save format: ".par" uses SaveParaFile, anything else the
        // command-list format.
        ASSERT_TRUE(file.endsWith(".par") ? Engine()->SaveParaFile(file) : Engine()->SaveCmdListFile(file));
        // The changes come after the save, so the file still holds Gain and Ramp while the module
        // holds 777 and 55.
        ASSERT_NO_FATAL_FAILURE(SetInModule("X_GAIN", "777"));
        ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", "55"));
    }
    void SetInModule(const QString &name, const QString &value)
    {
        QString answer;
        // Sent straight through the engine as "name value\r" with a timeout of 2000, waiting for
        // an answer keyed by the name; nothing here refreshes the window's grid.
        ASSERT_TRUE(Engine()->SendCmd(name + ' ' + value + '\r', name, 2000, answer));
        // Reads back from the simulated module to prove it took the value.
        ASSERT_EQ(ModuleValue(name), value);
    }

    TParamCompareDlg *Dialog() const { return Find<TParamCompareDlg>("ParamCompareDlg"); }
    // Each dialog row as "name|module|file", e.g. "RA_UP|55|" followed by Ramp, matching the
    // expectations below.
    QStringList DialogRows() const
    {
        QTableWidget *grid = Dialog()->Grid();
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->item(r, 0)->text() + '|' + grid->item(r, 1)->text() + '|' + grid->item(r, 2)->text();
        return rows;
    }
    // A row counts as marked when its value cell has the compare mark colour as background; rows
    // without a value item are skipped.
    QStringList MarkedRows() const
    {
        QStringList names;
        for (int row = 0; row < Grid()->rowCount(); ++row) {
            QTableWidgetItem *item = Grid()->item(row, 1);
            if (item && item->background().color() == TKSVParamList::CompareMarkColor())
                names << Grid()->item(row, 0)->text();
        }
        return names;
    }
    QString ValueTip(const QString &name) const { return Grid()->item(RowOf(name), 1)->toolTip(); }
    void ClickDialogRow(int row)
    {
        QTableWidget *grid = Dialog()->Grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
    }
    void ClickDialogButton(const char *name)
    {
        auto *button = Dialog()->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // A disabled button fails the test here instead of the click silently doing nothing.
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString Gain;
    QString Ramp;
};

TEST_F(MainFormCompareTest, ChangedValuesAreMarkedListedAndWrittenBack)
{
    const QString file = FilePath("backup.ksv");
    ASSERT_NO_FATAL_FAILURE(PrepareChangedModule(file));

    // Queued as the answer to the file dialog the action opens.
    ChosenFiles.push_back(file);
    Action("MMICompareFile")->trigger();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    ASSERT_TRUE(Dialog()->isVisible());
    // The dialog is not modal, so the main window stays usable while it is open.
    EXPECT_FALSE(Dialog()->isModal());
    // The module's values were read fresh: the table shows what the module holds.
    EXPECT_EQ(GridValue("X_GAIN"), "777");
    EXPECT_EQ(GridValue("RA_UP"), "55");
    QStringList marked = MarkedRows();
    // Sorted, because only which rows are marked is checked here, not their order.
    marked.sort();
    EXPECT_EQ(marked, (QStringList{"RA_UP", "X_GAIN"}));
    EXPECT_EQ(ValueTip("X_GAIN"), "In the file: " + Gain);
    EXPECT_EQ(ValueTip("SENS"), "");
    QStringList rows = DialogRows();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"RA_UP|55|" + Ramp, "X_GAIN|777|" + Gain}));
    EXPECT_EQ(Dialog()->SummaryLabel()->text(), "2 parameters differ");

    ClickDialogButton("BtnCopyList");
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("Parameter\tModule\tFile\n")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("\nX_GAIN\t777\t" + Gain + "\n"));
    EXPECT_TRUE(copied.endsWith("\n2 parameters differ\n"));

    // One value back from the dialog: the module takes it, its row turns equal.
    const int gainRow = DialogRows().indexOf("X_GAIN|777|" + Gain);
    ASSERT_GE(gainRow, 0);
    ClickDialogRow(gainRow);
    ClickDialogButton("BtnWriteSelected");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(ModuleValue("X_GAIN"), Gain);
    EXPECT_EQ(GridValue("X_GAIN"), Gain);
    EXPECT_EQ(MarkedRows(), QStringList{"RA_UP"});
    EXPECT_EQ(ValueTip("X_GAIN"), "");
    EXPECT_EQ(DialogRows(), QStringList{"RA_UP|55|" + Ramp});
    // One difference left, so the summary switches to the singular form.
    EXPECT_EQ(Dialog()->SummaryLabel()->text(), "1 parameter differs");

    ClickDialogButton("BtnWriteAll");
    EXPECT_EQ(ModuleValue("RA_UP"), Ramp);
    EXPECT_TRUE(MarkedRows().isEmpty());
    EXPECT_TRUE(DialogRows().isEmpty());
    EXPECT_EQ(Dialog()->SummaryLabel()->text(), "The parameter sets are equal");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// The module hangs up as the values go out: nothing was written, so nothing turns equal.
TEST_F(MainFormCompareTest, WriteThroughALostPortKeepsTheDifferences)
{
    const QString file = FilePath("backup.ksv");
    ASSERT_NO_FATAL_FAILURE(PrepareChangedModule(file));
    ChosenFiles.push_back(file);
    Action("MMICompareFile")->trigger();
    ASSERT_EQ(MarkedRows().size(), 2);

    // The module hangs up while answering, so the write fails and exactly one message reports it.
    Module()->InjectFault(TModuleSimulator::sfHangupInAnswer);
    ClickDialogButton("BtnWriteAll");
    ASSERT_EQ(Messages.size(), 1) << Messages.join('\n').toStdString();
    EXPECT_TRUE(Messages[0].startsWith("The module did not take the value of ")) << Messages[0].toStdString();
    QStringList marked = MarkedRows();
    marked.sort();
    EXPECT_EQ(marked, (QStringList{"RA_UP", "X_GAIN"}));
    EXPECT_EQ(Dialog()->SummaryLabel()->text(), "2 parameters differ");
    EXPECT_EQ(GridValue("RA_UP"), "55") << "the grid shows what the module holds";
}

// Comparing a ".par" file from the parameter page must not replace the module's identification,
// table rows or status panel.
TEST_F(MainFormCompareTest, ParFileFromTheParameterPageLeavesTheModulesListsAlone)
{
    const QString file = FilePath("backup.par");
    ASSERT_NO_FATAL_FAILURE(PrepareChangedModule(file));
    const QString modId = Engine()->ModId();
    const int rows = Grid()->rowCount();

    auto *button = Find<QWidget>("TSParameter")->findChild<QPushButton *>("BtnCompare");
    ASSERT_NE(button, nullptr);
    ChosenFiles.push_back(file);
    QTest::mouseClick(button, Qt::LeftButton);
    QStringList marked = MarkedRows();
    marked.sort();
    EXPECT_EQ(marked, (QStringList{"RA_UP", "X_GAIN"}));
    EXPECT_EQ(Engine()->ModId(), modId);
    EXPECT_EQ(Grid()->rowCount(), rows);
    // Status panel 4 still shows the identification read before the compare.
    EXPECT_EQ(Panel(4), modId);
}

TEST_F(MainFormCompareTest, MarksClearWithTheActionAndWithTheNextIdentification)
{
    const QString file = FilePath("backup.ksv");
    ASSERT_NO_FATAL_FAILURE(PrepareChangedModule(file));
    ChosenFiles.push_back(file);
    Action("MMICompareFile")->trigger();
    ASSERT_EQ(MarkedRows().size(), 2);

    // Clearing removes marks and value tips and hides the dialog.
    Action("MMIClearCompare")->trigger();
    EXPECT_TRUE(MarkedRows().isEmpty());
    EXPECT_EQ(ValueTip("X_GAIN"), "");
    EXPECT_FALSE(Dialog()->isVisible());

    ChosenFiles.push_back(file);
    Action("MMICompareFile")->trigger();
    ASSERT_EQ(MarkedRows().size(), 2);
    // A new identification (Ctrl+I) clears the marks and hides the dialog too.
    Keys("Ctrl+I");
    EXPECT_TRUE(MarkedRows().isEmpty());
    EXPECT_FALSE(Dialog()->isVisible());
}

TEST_F(MainFormCompareTest, KsvOfSeveralModulesAsksWhichOne)
{
    const QString file = FilePath("backup.ksv");
    ASSERT_NO_FATAL_FAILURE(PrepareChangedModule(file));
    // A second module in the file, under another identification, holding the changed values.
    ASSERT_TRUE(Engine()->ReadAllParaValues());
    TKSVModCommProt &engine = *Engine();
    const QString ownId = engine.ModId();
    TosKSVCmdDOM dom;
    dom.CmdList = engine.CmdList();
    dom.ProcessData = engine.ProcessData();
    dom.StatusInfo = engine.StatusInfo();
    dom.RemoteCtrlCmds = engine.RemoteCtrlCmds();
    // Saved under "OTHER500 V1", this is a second module in the same file beside the original
    // backup.
    ASSERT_TRUE(dom.SaveModule(file, "OTHER500 V1"));

    ChosenFiles.push_back(file);
    // Row 1 is picked from the identifications offered; OfferedIds counts them.
    ChosenRows.push_back(1);
    Action("MMICompareFile")->trigger();
    EXPECT_EQ(OfferedIds, 2);
    EXPECT_TRUE(MarkedRows().isEmpty()) << "the second module holds what the module holds";
    EXPECT_EQ(Dialog()->SummaryLabel()->text(), "The parameter sets are equal");

    ChosenFiles.push_back(file);
    // Row 0 is the original backup with the old values, so both rows are marked again.
    ChosenRows.push_back(0);
    Action("MMICompareFile")->trigger();
    EXPECT_EQ(MarkedRows().size(), 2);

    // Cancelling the choice compares nothing and keeps the marks shown.
    ChosenFiles.push_back(file);
    Action("MMICompareFile")->trigger();
    EXPECT_EQ(MarkedRows().size(), 2);
    // Comparing never switched the engine to the file's identification.
    EXPECT_EQ(engine.ModId(), ownId);
}

TEST_F(MainFormCompareTest, WithoutAModuleThereIsNothingToCompare)
{
    // Opened but never connected, so there is no identified module.
    Open();
    ChosenFiles.push_back(FilePath("any.ksv"));
    Action("MMICompareFile")->trigger();
    EXPECT_EQ(Messages, QStringList{"It was no module identified!"});
    // The queued file is still there because no file dialog consumed it.
    EXPECT_EQ(ChosenFiles.size(), 1u) << "no file dialog without a module";
}

} // namespace
