// The Monitor page against the simulated module: read-outs, status LEDs, remote control and the
// inputs, driven through the widgets.
#include "mainformfixture.h"

#include "ksvmonitor.h"
#include "ksvmonitorinfopanel.h"
#include "mled.h"
#include "modprocessdata.h"
#include "modremotectrlcmd.h"
#include "modremotectrlcommandlist.h"
#include "modstatusbitcommand.h"
#include "modstatusinfodata.h"
#include "monitorform.h"
#include "osnamedled.h"
#include "osthreadtimer_sl.h"
#include "simlog.h"
#include "fwupdatedlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

namespace {

const QString RemoteOnQuestion = "Attention! You will enable remote control!!!\r"
                                 "After that all analogue and digital input values will be changed!!!\r"
                                 "Are you really sure that you want to continue?";

class MonitorPageTest : public MainFormFixture {
protected:
    // Connected, identified, on the Monitor page.
    void OpenMonitorPage()
    {
        Open();
        ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
        Keys("Ctrl+M");
        ASSERT_EQ(Engine()->OperatingMode(), cmMonitor);
    }
    // A click on a check box's mark (the box may be wider than its text).
    static void Click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // The user switches remote control on and answers the question with Yes.
    void SwitchRemoteOn()
    {
        MessageAnswers.push_back(mrYes);
        Click(Find<QCheckBox>("CBoxRemoteCtrlEnable"));
        ASSERT_TRUE(Find<QCheckBox>("CBoxRemoteCtrlEnable")->isChecked());
        Messages.clear();
    }
    // Commands the module received since the last Clear, without the monitor polling's reads.
    QStringList Writes() const
    {
        QStringList writes;
        for (const QString &command : Module()->Log().Commands())
            if (command.contains(' '))
                writes << command;
        return writes;
    }
    TMonitorForm *Form() const { return window->KSVMonitor()->Form(); }
    TosNamedLed *Led(int i) const { return Find<TosNamedLed>(QStringLiteral("SILed%1").arg(i).toLatin1().constData()); }
    QLineEdit *PinEdit(int i) const { return Find<QLineEdit>(QStringLiteral("LEditPinX%1").arg(i).toLatin1().constData()); }
    QSlider *TrackBar() const { return Find<QSlider>("TBarAnaInputs"); }
    QLabel *Label(const char *name) const { return Find<QLabel>(name); }
    // Waits for Cond while the page polls. A pass in which every value timed out (20 ms per
    // character: a loaded machine can miss that) stops the polling; the user would press Space.
    template <typename Cond>
    bool WaitWhilePolling(Cond Done) const
    {
        return WaitFor([&] {
            if (Engine()->PollStopReason() == 1)
                window->ResumePolling();
            return Done();
        }, 10000);
    }
    // Waits until a monitor pass is over, so a test's own exchange does not meet one.
    bool PassOver() const
    {
        return WaitFor([this] { return !Engine()->MonitorPassRunning(); });
    }
};

struct TKindCase {
    const char *Ini;
    int Rows;
};

// Names the case in test listings by its settings (gtest would print the pointer's bytes).
void PrintTo(const TKindCase &c, std::ostream *os)
{
    *os << (*c.Ini ? QString::fromLatin1(c.Ini).simplified().toStdString() : std::string("no settings"));
}

class MonitorRowsSettingTest : public MonitorPageTest, public ::testing::WithParamInterface<TKindCase> {};

} // namespace

TEST_P(MonitorRowsSettingTest, SettingsDecideHowManyRowsAreBuilt)
{
    WriteIni(GetParam().Ini);
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_EQ(Engine()->ProcessData()->Count(), 8);
    EXPECT_EQ(Form()->InfoPanels().size(), GetParam().Rows);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MonitorRowsSettingTest,
                         ::testing::Values(TKindCase{"", 4}, TKindCase{"[Monitor]\nVisParaKind=2\n", 8},
                                           TKindCase{"[Monitor]\nVisParaKind=1\nVisParaCnt=6\n", 6},
                                           TKindCase{"[Monitor]\nVisParaKind=5\n", 4}));

TEST_F(MonitorPageTest, ValuesMoveWhileThePagePolls)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    const TKSVMonitorInfoPanel *row = Form()->InfoPanels().value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Para()->text(), "W");
    EXPECT_EQ(row->PUnit()->text(), "%");
    QStringList seen;
    EXPECT_TRUE(WaitWhilePolling([&] {
        if (!seen.contains(row->Data()->text()))
            seen << row->Data()->text();
        return seen.size() >= 3;
    })) << seen.join(", ").toStdString();
    EXPECT_TRUE(Form()->isVisible());
}

// The demo module's status bits: READY (on, green), ENABLE, RAMP, ERR_W, CABLE (inverted: off
// while the cable is intact, red), TEMP, POWER (on, green), EXPERT (off, yellow).
TEST_F(MonitorPageTest, StatusLedsShowTheModulesBits)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    const TModStatusInfoData *bits = Engine()->StatusInfo();
    ASSERT_EQ(bits->Count(), 8);
    ASSERT_TRUE(WaitWhilePolling([this] { return Led(0)->State() == lsOn; }));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Led(i)->isVisibleTo(window.get()), i < 8) << i;
    struct TExpected {
        int Led;
        const char *Caption;
        TosLedColor Color;
        TosLedState State;
    };
    for (const TExpected &e : {TExpected{0, "READY", lcGreen, lsOn}, TExpected{4, "CABLE", lcRed, lsOff},
                               TExpected{6, "POWER", lcGreen, lsOn}, TExpected{7, "EXPERT", lcYellow, lsOff}}) {
        EXPECT_EQ(Led(e.Led)->LedText(), e.Caption) << e.Led;
        EXPECT_EQ(Led(e.Led)->Color(), e.Color) << e.Led;
        EXPECT_EQ(Led(e.Led)->State(), e.State) << e.Led;
        EXPECT_EQ(Led(e.Led)->toolTip(), bits->StatusBit(e.Led)->HintText);
    }
}

TEST_F(MonitorPageTest, RemoteControlAsksFirstAndYesSwitchesItOnWithTheInputsOff)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    auto *box = Find<QCheckBox>("CBoxRemoteCtrlEnable");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(PinEdit(0)->isEnabled());
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    MessageAnswers.push_back(mrYes);
    Click(box);
    EXPECT_EQ(Messages, QStringList{RemoteOnQuestion});
    EXPECT_EQ(Kinds.value(0), mkWarning);
    EXPECT_EQ(Writes(), (QStringList{"RC:M 1", "RC:S 0"}));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(Module()->Module().RemoteActive());
    EXPECT_TRUE(PinEdit(0)->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CBDInp0")->isEnabled());
}

TEST_F(MonitorPageTest, AnsweringNoRestoresTheBoxAndAppliesItsStateAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    auto *box = Find<QCheckBox>("CBoxRemoteCtrlEnable");
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    MessageAnswers.push_back(mrNo);
    Click(box);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(Writes(), QStringList{"RC:M 0"});
    EXPECT_FALSE(Module()->Module().RemoteActive());
    EXPECT_FALSE(PinEdit(0)->isEnabled());

    // Switching off asks too.
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    MessageAnswers.push_back(mrYes);
    Click(box);
    EXPECT_TRUE(Messages.value(0).startsWith("Attention! You will disable remote control!!!"));
    EXPECT_FALSE(Module()->Module().RemoteActive());
}

TEST_F(MonitorPageTest, DigitalBoxClickSendsTheNewByteAndShowsWhatTheModuleReports)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    Click(Find<QCheckBox>("CBDInp1"));
    Click(Find<QCheckBox>("CBDInp2"));
    EXPECT_EQ(Writes(), (QStringList{"RC:S 2", "RC:S 6"}));
    Click(Find<QCheckBox>("CBDInp1"));
    EXPECT_EQ(Writes().value(2), "RC:S 4");
    EXPECT_FALSE(Find<QCheckBox>("CBDInp1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("CBDInp2")->isChecked());
}

TEST_F(MonitorPageTest, TrackBarSendsItsPositionAndTheEditShowsTheValueReadBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    EXPECT_FALSE(TrackBar()->isEnabled());
    QTest::mouseDClick(PinEdit(0), Qt::LeftButton); // RC:910, -10000 ... 10000
    EXPECT_TRUE(TrackBar()->isEnabled());
    EXPECT_EQ(Label("LabelTBarMin")->text(), "-10000");
    EXPECT_EQ(Label("LabelTBarMax")->text(), "10000");
    EXPECT_EQ(TrackBar()->tickInterval(), 2000);
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    TrackBar()->setValue(2500); // as a drag would
    EXPECT_EQ(Writes(), QStringList{"RC:910 2500"});
    EXPECT_EQ(PinEdit(0)->text(), "2500");
    EXPECT_EQ(ModuleValue("RC:910"), "2500");
}

// A module whose input reaches from -100 to 100.
TEST_F(MonitorPageTest, TypedValueIsLimitedToTheRangeAndSentWithEnter)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    TModRemoteCtrlCmd *input = Engine()->RemoteCtrlCmds()->FindByPin(PinEdit(0)->property("Tag").toInt());
    ASSERT_NE(input, nullptr);
    input->Min = -100;
    input->Max = 100;
    QLineEdit *edit = PinEdit(0);
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(TrackBar()->minimum(), -100);
    EXPECT_EQ(TrackBar()->tickInterval(), 20); // ticks at -80, -60, ... 80
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "-x5");
    EXPECT_EQ(edit->text(), "-5") << "'-' passes for a range below zero, letters do not";
    edit->selectAll();
    QTest::keyClicks(edit, "500");
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(TrackBar()->value(), 100);
    EXPECT_EQ(Writes(), QStringList{"RC:910 100"});
    EXPECT_EQ(edit->text(), "100");
    EXPECT_FALSE(TrackBar()->isEnabled());

    // Enter in another input starts editing it; keys in an input not edited do nothing.
    QTest::keyClicks(PinEdit(1), "7");
    EXPECT_EQ(PinEdit(1)->text(), "0");
    QTest::keyClick(PinEdit(1), Qt::Key_Return);
    EXPECT_TRUE(TrackBar()->isEnabled());
    EXPECT_EQ(Label("LabelTBarMin")->text(), "0");
    QTest::keyClicks(PinEdit(1), "-");
    EXPECT_FALSE(PinEdit(1)->text().contains('-')) << "'-' passed for a range from 0";
}

TEST_F(MonitorPageTest, TextThatIsNoNumberIsRestoredOnLeavingTheGroupWithoutASend)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    QLineEdit *edit = PinEdit(0);
    QTest::mouseDClick(edit, Qt::LeftButton);
    edit->setFocus();
    const int position = TrackBar()->value();
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    edit->setText("abc"); // pasted
    Find<QCheckBox>("CBoxRemoteCtrlEnable")->setFocus(); // focus leaves the group
    EXPECT_EQ(edit->text(), QString::number(position));
    EXPECT_TRUE(Writes().isEmpty()) << Writes().join(", ").toStdString();
    EXPECT_FALSE(TrackBar()->isEnabled());
    EXPECT_TRUE(Label("LabelTBarMin")->text().isEmpty());
}

// The user's click on a digital input during a pass is served between two of the pass's
// transactions, and the pass then goes on with the remaining values.
TEST_F(MonitorPageTest, ClickDuringAPassIsServedBeforeThePassEnds)
{
    Open();
    // At wire speed a pass takes several turns of the event loop; unpaced, the whole pass could
    // end within one turn of the wait below, before the click.
    window->SimulatedPort().SetOptions(TSimOptions{});
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    Keys("Ctrl+M");
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    Engine()->Timer()->StopTimer(); // the pass is started here, as the timer starts it
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    bool done = false;
    Engine()->StartMonitorPass([&] { done = true; });
    ASSERT_TRUE(WaitFor([&] { return Module()->Log().Commands().contains("W"); }, 5000));
    ASSERT_FALSE(done);
    Click(Find<QCheckBox>("CBDInp0"));
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
    const QStringList log = Module()->Log().Commands();
    const int click = int(log.indexOf("RC:S 1"));
    ASSERT_GT(click, 0) << log.join(", ").toStdString();
    const int status = int(log.indexOf("ST:READY"));
    EXPECT_GT(status, click + 1) << "the pass had ended before the click: " << log.join(", ").toStdString();
    EXPECT_EQ(log.first(), "W");
    EXPECT_TRUE(log.mid(click + 1).contains("TEMP"));
}

TEST_F(MonitorPageTest, OfflineDataFillsTheRows)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    const QString path = FilePath("set.ksv");
    ASSERT_TRUE(Engine()->SaveCmdListFile(path));
    Keys("Ctrl+A"); // disconnect
    ASSERT_TRUE(Engine()->LoadOfflineCmdList(path));
    ASSERT_EQ(Form()->InfoPanels().size(), 4);
    EXPECT_EQ(Form()->InfoPanels()[0]->Para()->text(), "W");
    EXPECT_EQ(Led(0)->LedText(), "READY");
}

namespace {

// Every way the PC lets go of the module hands the inputs back first: "RC:M 0", the box
// unticked, the "REMOTE" panel gone.
enum TLetGo { lgDisconnect, lgClose, lgWindowManagerClose, lgAnotherPort, lgIdentify, lgFirmwareUpdate, lgClassicUpdate };

struct TLetGoCase {
    const char *Name;
    TLetGo How;
};

const QString OtherPort = "/dev/ttyKSVNONE0";

class RemoteReleaseTest : public MonitorPageTest, public ::testing::WithParamInterface<TLetGoCase> {
protected:
    void LetGo(TLetGo How)
    {
        switch (How) {
        case lgDisconnect:
            Keys("Ctrl+A");
            break;
        case lgClose:
            window->close();
            break;
        case lgWindowManagerClose: {
            QCloseEvent event;
            QApplication::sendEvent(window.get(), &event);
            break;
        }
        case lgAnotherPort:
            ChoosePort(OtherPort);
            break;
        case lgIdentify:
            Keys("Ctrl+I");
            break;
        case lgFirmwareUpdate:
            QTimer::singleShot(0, window.get(), [this] { window->FWUpdateDlg()->done(QDialog::Rejected); });
            Action("MMIFirmwareUpdate")->trigger();
            break;
        case lgClassicUpdate:
            MessageAnswers.push_back(mrYes);
            Action("MMIEnableFWUpdate")->trigger();
            break;
        }
    }
};

} // namespace

TEST_P(RemoteReleaseTest, RemoteControlIsSwitchedOffFirst)
{
    Open({OtherPort});
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    Keys("Ctrl+M");
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    auto *remote = Find<QLabel>("SBarRemote");
    EXPECT_TRUE(remote->isVisibleTo(window.get()));
    ASSERT_TRUE(PassOver());
    Module()->Log().Clear();
    LetGo(GetParam().How);
    EXPECT_TRUE(Writes().contains("RC:M 0")) << Module()->Log().Commands().join(", ").toStdString();
    EXPECT_FALSE(Module()->Module().RemoteActive());
    EXPECT_FALSE(Find<QCheckBox>("CBoxRemoteCtrlEnable")->isChecked());
    EXPECT_FALSE(remote->isVisibleTo(window.get()));
}

INSTANTIATE_TEST_SUITE_P(
    LetGo, RemoteReleaseTest,
    ::testing::Values(TLetGoCase{"Disconnect", lgDisconnect}, TLetGoCase{"Close", lgClose},
                      TLetGoCase{"WindowManagerClose", lgWindowManagerClose},
                      TLetGoCase{"AnotherPort", lgAnotherPort}, TLetGoCase{"Identify", lgIdentify},
                      TLetGoCase{"FirmwareUpdate", lgFirmwareUpdate},
                      TLetGoCase{"ClassicFirmwareUpdate", lgClassicUpdate}),
    [](const ::testing::TestParamInfo<TLetGoCase> &info) { return std::string(info.param.Name); });

// Tuning an axis: the input is driven on the Monitor page and the response watched on the Scope
// page; remote control stays on and says so on every page.
TEST_F(MonitorPageTest, RemoteControlStaysOnAcrossThePagesAndShowsOnEach)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    auto *remote = Find<QLabel>("SBarRemote");
    for (const char *keys : {"Ctrl+Q", "Ctrl+L", "Ctrl+T", "Ctrl+M"}) {
        Keys(keys);
        EXPECT_TRUE(remote->isVisible()) << keys;
        EXPECT_EQ(remote->text(), "REMOTE");
        EXPECT_TRUE(Module()->Module().RemoteActive()) << keys;
    }
    EXPECT_TRUE(Find<QCheckBox>("CBoxRemoteCtrlEnable")->isChecked());
    EXPECT_FALSE(Writes().contains("RC:M 0"));
}

// Identifying again from the Monitor page: the read-outs go on moving.
TEST_F(MonitorPageTest, PagePollsAgainAfterIdentifyingFromIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_TRUE(PassOver());
    Keys("Ctrl+I");
    ASSERT_TRUE(Engine()->CmdListValid());
    EXPECT_EQ(Engine()->OperatingMode(), cmMonitor);
    const TKSVMonitorInfoPanel *row = Form()->InfoPanels().value(0);
    ASSERT_NE(row, nullptr);
    QStringList seen;
    EXPECT_TRUE(WaitFor([&] {
        if (!seen.contains(row->Data()->text()))
            seen << row->Data()->text();
        return seen.size() >= 3;
    }, 10000)) << seen.join(", ").toStdString();
}

TEST_F(MonitorPageTest, LostPortWhileRemoteControlIsOnSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage());
    ASSERT_NO_FATAL_FAILURE(SwitchRemoteOn());
    ASSERT_TRUE(PassOver());
    Module()->InjectFault(TModuleSimulator::sfHangupInAnswer);
    uint16_t code = 0;
    EXPECT_FALSE(Engine()->ReadAccessCode(code));
    ASSERT_TRUE(WaitFor([&] { return Panel(0) == "port closed"; }, 10000));
    EXPECT_EQ(Find<QLabel>("LabelProgress")->text(),
              "The port Simulated module was lost while remote control was on: the module may still be under "
              "remote control until it is power-cycled or reconnected");
    EXPECT_FALSE(Find<QCheckBox>("CBoxRemoteCtrlEnable")->isChecked());
}
