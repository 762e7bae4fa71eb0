// Parameter sets through the main window's buttons and menu: export to a file, re-import into
// the module, and offline data with more than one module in a file.
#include "mainformfixture.h"

#include <QPushButton>

namespace {

class MainFormFilesFixture : public MainFormFixture {
protected:
    QPushButton *ParameterPageButton(const char *name) const
    {
        auto *page = Find<QWidget>("TSParameter");
        auto *button = page->findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    void SetInModule(const QString &name, const QString &value)
    {
        QString answer;
        ASSERT_TRUE(Engine()->SendCmd(name + ' ' + value + '\r', name, 2000, answer));
        ASSERT_EQ(ModuleValue(name), value);
    }
};

class MainFormFilesTest : public MainFormFilesFixture, public ::testing::WithParamInterface<const char *> {};

TEST_P(MainFormFilesTest, ExportedSetGoesBackIntoTheModule)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    const QString file = FilePath(QString::fromLatin1(GetParam()));
    const QString gain = ModuleValue("X_GAIN");
    const QString ramp = ModuleValue("RA_UP");

    ChosenFiles.push_back(file);
    ParameterPageButton("BBtnUpload")->click();
    EXPECT_EQ(Messages, QStringList({"Data saved in \"" + file + "\""}));
    ASSERT_TRUE(QFile::exists(file));

    SetInModule("X_GAIN", "777");
    SetInModule("RA_UP", "55");
    Messages.clear();
    ChosenFiles.push_back(file);
    ParameterPageButton("BBtnDownload")->click();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(ModuleValue("X_GAIN"), gain);
    EXPECT_EQ(ModuleValue("RA_UP"), ramp);
    // The window identifies the module again and shows what it now holds.
    EXPECT_EQ(GridValue("X_GAIN"), gain);
    EXPECT_EQ(Panel(4), Engine()->ModId());
}

INSTANTIATE_TEST_SUITE_P(Formats, MainFormFilesTest, ::testing::Values("set.ksv", "set.par"),
                         [](const auto &info) { return QString::fromLatin1(info.param).section('.', 1).toStdString(); });

using ParImportTest = MainFormFilesFixture;

// The status bar names each value as it goes out; a shortcut pressed meanwhile (Ctrl+A would
// close the port) reaches nothing; the status bar ends with the summary.
TEST_F(ParImportTest, ShowsProgressDropsInputToTheWindowAndEndsWithASummary)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    const QString file = FilePath("set.par");
    ASSERT_TRUE(Engine()->SaveParaFile(file));
    const QString ramp = ModuleValue("RA_UP");
    SetInModule("RA_UP", "55");
    auto *label = Find<QLabel>("LabelProgress");
    QStringList shown;
    const auto windowProgress = Engine()->OnProgress;
    Engine()->OnProgress = [&](const QString &what, int done) {
        windowProgress(what, done);
        if (done >= 0)
            return;
        shown << label->text();
        if (shown.size() == 3)
            Keys("Ctrl+A");
    };
    ChosenFiles.push_back(file);
    ParameterPageButton("BBtnDownload")->click();
    Engine()->OnProgress = windowProgress;

    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(Panel(0), "port open");
    EXPECT_EQ(ModuleValue("RA_UP"), ramp);
    const qsizetype total = Engine()->Written().size();
    ASSERT_GT(total, 0);
    ASSERT_EQ(shown.size(), 2 * total) << "the import runs twice";
    EXPECT_EQ(shown.first(), QString("Writing 1 of %1: SENS").arg(total));
    EXPECT_EQ(shown.last(), QString("Writing %1 of %1: %2").arg(total).arg(Engine()->Written().last()));
    EXPECT_EQ(label->text(), QString("Import: %1 values written").arg(total));
}

// Two modules identified one after the other, saved into one offline file.
class TwoModulesFileTest : public MainFormFixture {
protected:
    void WriteTwoModules(const QString &file)
    {
        for (const QString &idText : {QString(), QStringLiteral("PUMP700 V2.01 ZOLT 2025-01-01")}) {
            TSimOptions options;
            options.Pacing = false;
            options.IdText = idText;
            window->SimulatedPort().Stop();
            window->SimulatedPort().SetOptions(options);
            ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
            ids << Engine()->ModId();
            ASSERT_TRUE(Engine()->SaveCmdListFile(file));
            Keys("Ctrl+A");
            ASSERT_EQ(Panel(0), "port closed");
        }
        ASSERT_NE(ids[0], ids[1]);
    }
    QStringList ids;
};

TEST_F(TwoModulesFileTest, OfflineDataOfTheChosenModuleAmongTwo)
{
    Open();
    const QString file = FilePath("two.ksv");
    ASSERT_NO_FATAL_FAILURE(WriteTwoModules(file));

    ChosenFiles.push_back(file);
    ChosenRows.push_back(1);
    Action("MMILoadOfflineCmdList")->trigger();
    EXPECT_EQ(OfferedIds, 2);
    EXPECT_EQ(Panel(4), ids[1]);
    EXPECT_TRUE(Engine()->CmdListValid());
    EXPECT_GT(Grid()->rowCount(), 10);
    EXPECT_TRUE(Button("SBtnMonitor")->isEnabled());
    EXPECT_TRUE(Button("SBtnScope")->isEnabled());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

    // Cancelling the module choice loads nothing: the module panel is emptied, the data loaded
    // before stays.
    ChosenFiles.push_back(file);
    Action("MMILoadOfflineCmdList")->trigger();
    EXPECT_EQ(Panel(4), "");
    EXPECT_EQ(Engine()->ModId(), ids[1]);
}

// A file given on the command line (a file manager opening a .ksv) loads as offline data.
TEST_F(TwoModulesFileTest, FileFromTheCommandLineLoadsAsOfflineData)
{
    Open();
    const QString file = FilePath("two.ksv");
    ASSERT_NO_FATAL_FAILURE(WriteTwoModules(file));
    ChosenRows.push_back(0);
    window->OpenOfflineFile(file);
    EXPECT_EQ(OfferedIds, 2);
    EXPECT_EQ(Panel(4), ids[0]);
    EXPECT_TRUE(Engine()->CmdListValid());
    EXPECT_TRUE(Button("SBtnMonitor")->isEnabled());

    window->OpenOfflineFile(FilePath("missing.ksv"));
    EXPECT_EQ(Messages, QStringList{"The file \"" + FilePath("missing.ksv") + "\" does not exist."});
}

} // namespace

// A USB adapter pulled out, played by the simulated module hanging up in the middle of an answer
// on the Monitor page.
TEST_F(MainFormFixture, LostPortShowsItClosedKeepsTheValuesAndConnectsAgain)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    const int rows = Grid()->rowCount();
    const QString rampUp = GridValue("RA_UP");
    ASSERT_GT(rows, 0);
    Button("SBtnMonitor")->click();
    ASSERT_EQ(Engine()->OperatingMode(), cmMonitor);

    Module()->InjectFault(TModuleSimulator::sfHangupInAnswer);
    uint16_t code = 0;
    EXPECT_FALSE(Engine()->ReadAccessCode(code)); // any exchange of the window
    ASSERT_TRUE(WaitFor([&] { return Panel(0) == "port closed"; }, 10000));
    EXPECT_EQ(Find<QLabel>("LabelProgress")->text(), "The port Simulated module was lost");
    EXPECT_EQ(Engine()->OperatingMode(), cmIdle) << "polling stopped";
    EXPECT_FALSE(window->ScopeTimerActive());
    EXPECT_EQ(Grid()->rowCount(), rows);
    EXPECT_EQ(GridValue("RA_UP"), rampUp);
    EXPECT_TRUE(Messages.isEmpty());

    ASSERT_TRUE(WaitFor([&] { return Panel(0) == "port open"; }, 10000)) << "connected again";
    EXPECT_FALSE(Engine()->PortLost());
}
