/*
 * Tests the main window against the simulated module, plus two pure helpers that need no window:
 * the initial geometry and the word splitting of info texts. Most tests use MainFormFixture. Open
 * creates the window from an ini and a port list, Keys sends shortcuts, dialog and message answers
 * come from queues with the shown texts kept in Messages and Kinds, and Panel(i) reads status
 * panel i. The tests go through connect (Ctrl+A), identify (Ctrl+I) and the page shortcuts, then
 * check the buttons, panels, engine state and ini text that result.
 */
#include "mainformfixture.h"

#include "elidedlabel.h"
#include "infotextwords.h"
#include "ksvscope.h"
#include "ksvmonitorintf.h"
#include "portaccess.h"
#include "ui/params/paramstestutil.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using MainFormTest = MainFormFixture;

TEST(MainFormGeometryTest, WindowFitsTheWorkArea)
{
    struct TCase {
        QRect WorkArea;
        QRect Expected;
    };
    // A work area larger than 1024 by 768 centres the window, for example (1920-1024)/2 = 448 and
    // (1080-768)/2 = 156. A smaller one is filled whole. One too low for 768 keeps the width 1024
    // at its left edge, with the work area's top and height.
    const TCase cases[] = {
        {{0, 0, 1920, 1080}, {448, 156, 1024, 768}}, // centred
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
        {{0, 0, 800, 600}, {0, 0, 800, 600}},    // smaller: the whole work area, top left
        {{0, 30, 1280, 700}, {0, 30, 1024, 700}}, // too low for centring
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TKSVMainForm::InitialGeometry(c.WorkArea), c.Expected) << c.WorkArea.width() << "x"
                                                                          << c.WorkArea.height();
}

TEST(InfoTextWordsTest, WordsRunUpToAndWithTheirBlank)
{
    struct TCase {
        QString Text;
        QStringList Words; // taken one after the other
        QString Rest;
    };
    // Next returns text up to and including the next blank, or "" once no blank is left; Rest is
    // what has not been taken yet. For example, "  X" gives two single blanks, and X remains.
    const TCase cases[] = {
        {"SYSTEM A B ", {"SYSTEM ", "A ", "B ", ""}, ""},
        {"SYSTEM A B", {"SYSTEM ", "A ", ""}, "B"}, // the last word without a blank is not taken
        {"  X", {" ", " ", ""}, "X"},
        {"", {""}, ""},
    };
    for (const TCase &c : cases) {
        TInfoTextWords words(c.Text);
        QStringList taken;
        for (int i = 0; i < c.Words.size(); ++i)
            taken << words.Next();
        EXPECT_EQ(taken, c.Words) << c.Text.toStdString();
        EXPECT_EQ(words.Rest(), c.Rest) << c.Text.toStdString();
    }
}

TEST_F(MainFormTest, FirstStartShowsTheDisconnectedWindow)
{
    // The stored port no longer exists; Open offers two ports out of order.
    WriteIni("[Interface]\nPort=/dev/ttyGONE\n");
    Open({"/dev/ttyS1", "/dev/ttyS0"});

    // The five panels are the port state, port name, transfer mode, rate and module ID.
    EXPECT_EQ(Panels(), QStringList({"port closed", "", "FDX", "", ""}));
    EXPECT_EQ(PortSel()->currentIndex(), -1);
    // The port list is sorted and ends with the simulated module, and the vanished stored port is
    // dropped from the options.
    EXPECT_EQ(window->OptionsDlg()->Port(), "") << "a port that is gone is forgotten";
    EXPECT_EQ(PortSel()->PortNames(), QStringList({"/dev/ttyS0", "/dev/ttyS1", "Simulated module"}));
    EXPECT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), 0);
    for (const char *name : {"SBIdentify", "SBtnParamList", "SBtnMonitor", "SBtnScope", "SBtnTerminal",
                             "SBtnClearTerminal", "SBtnOpenTerminal", "SBtnSaveTerminal", "SBtnPrint",
                             "SBtnPassword"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_TRUE(Button("SBtnConnect")->isEnabled());
    EXPECT_TRUE(Button("SBtnSettings")->isEnabled());
    EXPECT_TRUE(PortSel()->isEnabled());
    EXPECT_FALSE(Find<QMenu>("MMIEdit")->isEnabled());
    EXPECT_FALSE(Action("MMINew")->isEnabled());
    EXPECT_FALSE(Action("MMIViewKSVFile")->isVisible());
    EXPECT_FALSE(Action("MMIEnableFWUpdate")->isVisible());
    EXPECT_TRUE(Action("MMILoadOfflineCmdList")->isEnabled());
    // Before a module is identified, the grid holds only its header and a single empty row.
    EXPECT_EQ(Grid()->rowCount(), 1) << "one blank row under the header";
    // The defaults are full duplex at a fixed 9600 bit/s, with no rate detection.
    EXPECT_EQ(Engine()->TransferMode(), tmFullDuplex);
    EXPECT_EQ(Engine()->FixBaudrate(), mb9600);
    EXPECT_FALSE(Engine()->AutoBaudDetection());
}

// The cursor read-outs of the Scope page and the panel before them keep their design widths on
// a wide window and give way on a narrow one, never covering a neighbour.
TEST_F(MainFormTest, StatusPanelsSitSideBySideAtEveryWidth)
{
    Open();
    for (const int width : {1024, 1600}) {
        window->resize(width, 700);
        QApplication::processEvents();
        int right = 0;
        // Each of the seven panels must start no further left than the previous one ends, and must
        // end inside the window.
        for (int i = 0; i < 7; ++i) {
            const QWidget *panel = Find<QLabel>(QStringLiteral("SBarPanel%1").arg(i).toLatin1().constData());
            EXPECT_GE(panel->x(), right) << "panel " << i << " covers its neighbour at " << width << " px";
            EXPECT_LE(panel->geometry().right(), window->width()) << "panel " << i << " at " << width << " px";
            right = panel->geometry().right();
        }
        if (width == 1600) {
            // At 1600 pixels, panels 4, 5 and 6 keep their design widths of 200, 220 and 220.
            for (const auto &[i, design] : {std::pair{4, 200}, std::pair{5, 220}, std::pair{6, 220}})
                EXPECT_EQ(Find<QLabel>(QStringLiteral("SBarPanel%1").arg(i).toLatin1().constData())->width(), design);
        }
    }
}

// A long module ID and both cursor read-outs on a 1024 pixel window: the panels cut their texts
// short ("...") and carry the whole text as tool tip; no panel covers another.
TEST_F(MainFormTest, LongStatusTextsAreCutShortWithTheirToolTips)
{
    Open();
    TSimOptions module;
    module.Pacing = false;
    module.IdText = "KSV-VALVE-AMPLIFIER 4711 V12.345 BUILD 2026-12-13 SERIAL 0123456789";
    window->SimulatedPort().SetOptions(module);
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    // Both cursor kinds are switched on and the Scope page is opened, so panels 5 and 6 show
    // cursor read-outs.
    window->KSVScope()->SetCursorEnable(ckAmplitude | ckTime);
    Keys("Ctrl+Q");
    window->resize(1024, 700);
    QApplication::processEvents();
    struct TLong {
        int Panel;
        QString Starts;
    };
    // Panel 4 holds the long ID; panels 5 and 6 hold the amplitude and time read-outs of channel
    // 1.
    for (const TLong &l : {TLong{4, module.IdText}, TLong{5, "Cha. 1   y1: "}, TLong{6, "Cha. 1   t1: "}}) {
        auto *panel = Find<TElidedLabel>(QStringLiteral("SBarPanel%1").arg(l.Panel).toLatin1().constData());
        EXPECT_TRUE(panel->text().startsWith(l.Starts)) << l.Panel;
        EXPECT_EQ(panel->toolTip(), panel->text()) << l.Panel;
        // The shown, possibly shortened text fits the panel's content width in the panel's own
        // font.
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->ShownText()), panel->contentsRect().width()) << l.Panel;
    }
    // U+2026 is the ellipsis that ends a shortened text.
    EXPECT_TRUE(Find<TElidedLabel>("SBarPanel4")->ShownText().endsWith(QChar(0x2026))) << "the ID is cut short";
    int right = 0;
    for (int i = 0; i < 7; ++i) {
        const QWidget *panel = Find<QLabel>(QStringLiteral("SBarPanel%1").arg(i).toLatin1().constData());
        EXPECT_GE(panel->x(), right) << "panel " << i << " covers its neighbour";
        right = panel->geometry().right();
    }
    EXPECT_LE(right, window->width());
}

TEST_F(MainFormTest, ActionsCarryTheirHintsAndShortcuts)
{
    Open();
    struct TCase {
        const char *Name;
        const char *Hint;
        const char *Shortcut;
    };
    const TCase cases[] = {
        {"ConnectAct", "Connect", "Ctrl+A"},          {"IdentifyAct", "Identify", "Ctrl+I"},
        {"ShowParamlistAct", "Parameterlist", "Ctrl+L"}, {"ShowMonitorAct", "Monitor", "Ctrl+M"},
        {"ShowScopeAct", "Oscilloscope", "Ctrl+Q"},   {"ShowTerminalAct", "Terminal", "Ctrl+T"},
        {"ClearTerminalAct", "Clear Terminal", "Ctrl+N"}, {"OpenTerminalAct", "Open terminal file", "Ctrl+O"},
        {"SaveTerminalAct", "Save terminal window", "Ctrl+S"}, {"PrintAct", "Print", "Ctrl+P"},
        {"PasswordAct", "Enter Password", "Ctrl+E"},  {"SettingsAct", "Settings", "Ctrl+G"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Action(c.Name)->toolTip(), c.Hint) << c.Name;
        EXPECT_EQ(Action(c.Name)->shortcut(), QKeySequence(c.Shortcut)) << c.Name;
    }
    // The tool bar button has its own hint, which differs from the action's "Parameterlist".
    EXPECT_EQ(Button("SBtnParamList")->toolTip(), "Parameter list");
}

TEST_F(MainFormTest, ConnectWithoutAPortSaysSo)
{
    Open();
    Keys("Ctrl+A");
    // Connect with no port chosen stops with an error, and the port stays closed.
    EXPECT_EQ(Messages, QStringList({"No valid com-port selected!"}));
    EXPECT_EQ(Kinds.value(0), mkError);
    EXPECT_EQ(Panel(0), "port closed");
}

// A line that never goes quiet (a wrong device, noise): every command fails within seconds
// with its message, and the window takes the next one.
TEST_F(MainFormTest, ChatteringLineFailsEachCommandInTime)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    // sfChatter makes the simulated line send without pause.
    Module()->InjectFault(TModuleSimulator::sfChatter);
    auto *save = Find<QWidget>("TSParameter")->findChild<QPushButton *>("BtnSave");
    ASSERT_NE(save, nullptr);
    // Two attempts in a row show that the window recovers after the first failure and handles the
    // next command the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Messages.clear();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(save, Qt::LeftButton);
        // Each save must fail, with its message, within 10 s.
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(Messages, QStringList{"Couldn`t save!!!"});
    }
}

TEST_F(MainFormTest, ConnectIdentifyAndDisconnectTheSimulatedModule)
{
    // Save, Default, LoadBack and the export to the module, on both pages: how many are enabled.
    const auto moduleCommandsEnabled = [this] {
        // Four button names appear once on each of two pages, so 8 is the most this count can
        // reach.
        int enabled = 0;
        for (const char *name : {"BtnSave", "BtnDefault", "BtnLoadBack", "BBtnDownload"}) {
            const QList<QPushButton *> buttons = window->findChildren<QPushButton *>(name);
            EXPECT_EQ(buttons.size(), 2) << name;
            for (const QPushButton *button : buttons)
                enabled += button->isEnabled();
        }
        return enabled;
    };
    Open();
    EXPECT_EQ(moduleCommandsEnabled(), 0) << "no module";
    ChoosePort("Simulated module");
    EXPECT_EQ(Panel(1), "Port: Simulated module");
    EXPECT_EQ(window->OptionsDlg()->Port(), "Simulated module") << "the choice is stored";

    Keys("Ctrl+A");
    // Connecting opens the port at the default 9600 bit/s, full duplex, and locks the port choice
    // and the interface settings.
    EXPECT_EQ(Panels(), QStringList({"port open", "Port: Simulated module", "FDX", "9.6 KBaud", ""}));
    EXPECT_FALSE(PortSel()->isEnabled());
    EXPECT_TRUE(Button("SBIdentify")->isEnabled());
    EXPECT_TRUE(Button("SBtnTerminal")->isEnabled());
    EXPECT_FALSE(Button("SBtnMonitor")->isEnabled());
    EXPECT_FALSE(window->OptionsDlg()->InterfaceEditable());
    EXPECT_FALSE(Action("MMILoadOfflineCmdList")->isEnabled());
    // Module commands stay locked until the module has been identified.
    EXPECT_EQ(moduleCommandsEnabled(), 0) << "not identified yet";

    Keys("Ctrl+I");
    // After identification, all 8 module buttons unlock and panel 4 shows the module's ID.
    EXPECT_EQ(moduleCommandsEnabled(), 8);
    EXPECT_EQ(Panel(4), Engine()->ModId());
    EXPECT_TRUE(Panel(4).startsWith("DEMO500")) << Panel(4).toStdString();
    EXPECT_TRUE(Button("SBtnMonitor")->isEnabled());
    EXPECT_TRUE(Button("SBtnScope")->isEnabled());
    EXPECT_TRUE(Button("SBtnPrint")->isEnabled());
    EXPECT_TRUE(Action("PasswordAct")->isEnabled());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

    // The rows are the module's writable parameters of the groups its access code allows.
    EXPECT_GT(Grid()->rowCount(), 10);
    EXPECT_GE(RowOf("X_GAIN"), 0);
    // SERNO is read-only, so it gets no row; X_GAIN shows the value the module holds.
    EXPECT_EQ(RowOf("SERNO"), -1) << "read-only";
    EXPECT_EQ(GridValue("X_GAIN"), ModuleValue("X_GAIN"));

    // The module's parameter views and input names replace the design captions.
    QStringList views;
    for (int i = 1; i <= 6; ++i) {
        // Only the view buttons the module names are shown: six here, with the module's captions.
        auto *button = Find<QPushButton>(QStringLiteral("MODE_%1").arg(i).toLatin1().constData());
        if (!button->isHidden())
            views << button->text().trimmed();
    }
    EXPECT_EQ(views, QStringList({"SYSTEM", "IO_CONFIG", "START_UP", "POSITION", "OUTPUT", "P_STAGE"}));
    EXPECT_TRUE(Find<QLabel>("LblParameterView")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("GroupBox19")->title().endsWith("ACA (Automatic Commissioning Assistant)"));
    QStringList inputs;
    for (int i = 0; i < 8; ++i) {
        // Of the eight input boxes, the five the module names are shown.
        auto *box = Find<QCheckBox>(QStringLiteral("CBDInp%1").arg(i).toLatin1().constData());
        if (!box->isHidden())
            inputs << box->text().trimmed();
    }
    EXPECT_EQ(inputs, QStringList({"ENABLE", "PQ", "RAMP", "START", "HOLD"}));
    EXPECT_EQ(Find<QLabel>("LEditPinX4Label")->text(), "L(PIN29)") << "no prompt left in the last label";

    // A second Ctrl+A disconnects: the rate and ID panels clear, the port and interface settings
    // unlock, and the module buttons lock again.
    Keys("Ctrl+A");
    EXPECT_EQ(Panels(), QStringList({"port closed", "Port: Simulated module", "FDX", "", ""}));
    EXPECT_TRUE(PortSel()->isEnabled());
    EXPECT_FALSE(Button("SBIdentify")->isEnabled());
    EXPECT_FALSE(Button("SBtnMonitor")->isEnabled());
    EXPECT_FALSE(Engine()->PortOpen());
    EXPECT_TRUE(window->OptionsDlg()->InterfaceEditable());
    EXPECT_EQ(moduleCommandsEnabled(), 0) << "disconnected";
}

TEST_F(MainFormTest, ConnectThatCannotOpenThePortTellsWhy)
{
    // The second argument is the port given on the command line; a path that does not exist is
    // still preselected.
    Open({}, "/dev/ttyKSVNONE");
    EXPECT_EQ(PortSel()->currentText(), "/dev/ttyKSVNONE") << "the command-line port is preselected";
    EXPECT_EQ(Panel(1), "Port: ttyKSVNONE");
    Keys("Ctrl+A");
    EXPECT_EQ(Panel(0), "port closed");
    ASSERT_EQ(Messages.size(), 1);
    // The single error names the port and advises checking that the adapter is plugged in; the
    // progress label names the port too.
    EXPECT_TRUE(Messages[0].contains("/dev/ttyKSVNONE") && Messages[0].contains("adapter is plugged in"))
        << Messages[0].toStdString();
    EXPECT_EQ(Kinds.value(0), mkError);
    EXPECT_TRUE(Find<QLabel>("LabelProgress")->text().contains("ttyKSVNONE"))
        << Find<QLabel>("LabelProgress")->text().toStdString();
}

struct IdentifyFailureCase {
    const char *Name;
    int ModuleRate;
    bool FallsSilent;
    // Answer is queued for the question that may follow a failed identify; in the silent case the
    // error box takes it as its OK.
    int Answer; // to the question, if one comes
    QString Message;
    TMsgDlgType Kind;
    bool Identified; // in the end
};

// Identify against a module that is silent or at another rate: one message that says what
// happened, within the engine's bound; the rate detection it offers finds the module.
TEST_F(MainFormTest, FailedIdentificationSaysWhatHappenedAndWhatToTry)
{
    const QString otherRate = "The device on Simulated module answers, but not as a module does at 9600 bit/s: "
                              "the module probably runs at another rate.\nSwitch on automatic rate detection and "
                              "connect again?";
    const IdentifyFailureCase cases[] = {
        {"silent", 9600, true, mrOk,
         "No module answered on Simulated module at 9600 bit/s. Check that the module is powered and that the cable "
         "is plugged in, then press Identify again.",
         mkError, false},
        {"other rate, declined", 38400, false, mrNo, otherRate, mkConfirmation, false},
        {"other rate, detection on", 38400, false, mrYes, otherRate, mkConfirmation, true},
    };
    for (const IdentifyFailureCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with a fresh window and empty message lists, so no state carries over
        // between cases.
        window.reset();
        Messages.clear();
        Kinds.clear();
        Open();
        ChoosePort(TSimulatedPort::EntryText());
        Keys("Ctrl+A");
        ASSERT_EQ(Panel(0), "port open");
        // A silent module answers nothing; sfOtherRate makes the module answer at ModuleRate
        // instead of 9600.
        if (c.FallsSilent)
            Module()->InjectFault(TModuleSimulator::sfSilent);
        else if (c.ModuleRate != 9600)
            Module()->InjectFault(TModuleSimulator::sfOtherRate, c.ModuleRate);
        MessageAnswers = {c.Answer};
        QElapsedTimer elapsed;
        elapsed.start();
        Keys("Ctrl+I");
        // The whole identify, including any retry after a Yes, must finish within 30 s.
        EXPECT_LT(elapsed.elapsed(), 30000);
        ASSERT_FALSE(Messages.isEmpty());
        EXPECT_EQ(Messages[0], c.Message);
        EXPECT_EQ(Kinds[0], c.Kind);
        EXPECT_EQ(Messages.size(), 1) << Messages.join('|').toStdString();
        // Only the Yes answer switches rate detection on; the module is then found at 38.4 KBaud.
        EXPECT_EQ(window->OptionsDlg()->AutoBRDetection(), c.Answer == mrYes);
        EXPECT_EQ(Panel(4).startsWith("DEMO500"), c.Identified) << Panel(4).toStdString();
        EXPECT_EQ(Panel(3), c.Identified ? "38.4 KBaud" : "9.6 KBaud");
    }
}

// Another program holds the port: the status line says the port is busy.
TEST_F(MainFormTest, ConnectToABusyPortSaysSo)
{
    // A pseudo-terminal provides a real device path without hardware.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString port = QString::fromLatin1(ptsname(master));
    // A second descriptor opens the device and takes an exclusive, non-blocking flock, the way
    // another program holding the port would.
    const int other = ::open(port.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    Open({}, port);
    Keys("Ctrl+A");
    EXPECT_EQ(Panel(0), "port closed");
    // The busy text appears both in the progress label and as the only message.
    EXPECT_EQ(Find<QLabel>("LabelProgress")->text(), TPortAccess::BusyText(port));
    EXPECT_EQ(Messages, QStringList{TPortAccess::BusyText(port)});
    ::close(other);
    ::close(master);
}

TEST_F(MainFormTest, EditedParameterIsWrittenAndReadBackFromTheModule)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    const int row = RowOf("X_GAIN");
    ASSERT_GE(row, 0);
    QStringList shownInDialog;
    // The edit dialog opened by the double click is driven here: 20000 is typed and Return is
    // pressed twice.
    WhenDialogShown([&](TParamListEditDlgForm *form) {
        auto *edit = form->findChild<QLineEdit *>("LENumPara");
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "20000");
        QTest::keyClick(edit, Qt::Key_Return);
        shownInDialog << edit->text() << QString::number(form->isVisible());
        // The first Return clamps the value to the limit of 10000 and keeps the dialog open with a
        // range message; the second Return accepts 10000.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // Column 2 holds the value; clicking selects the row, and the double click opens the edit
    // dialog.
    const QPoint pos = Grid()->visualItemRect(Grid()->item(row, 2)).center();
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, pos);

    EXPECT_EQ(Messages, QStringList({"Input data are out of range!"}));
    EXPECT_EQ(shownInDialog, QStringList({"10000", "1"})) << "set to the limit, the dialog stays open";
    // 10000 reached the module and was read back into the grid.
    EXPECT_EQ(ModuleValue("X_GAIN"), "10000");
    EXPECT_EQ(GridValue("X_GAIN"), "10000");
}

TEST_F(MainFormTest, PagesSetTheModeAndTheSamplingTimer)
{
    Open();
    Keys("Ctrl+M");
    Keys("Ctrl+Q");
    // Monitor and Scope both refuse to open before a module is identified, and the page stays at
    // 0.
    EXPECT_EQ(Messages, QStringList({"Befor running monitor, the module needed identified!",
                                     "Befor running oscilloscope, the module needed identified!"}));
    EXPECT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    // The delivered brand hides the Terminal action until the expert password is accepted.
    EnterPassword({Module()->Options().Password});
    ASSERT_TRUE(Action("ShowTerminalAct")->isVisible());

    struct TCase {
        const char *Keys;
        int Page;
        TModCommMode Mode;
        bool Timer;
        bool TerminalButtons;
    };
    // Each shortcut sets the page and the engine mode. Only Scope runs the sampling timer, only
    // Terminal unlocks its buttons and the Edit menu, and a page's own button is locked while that
    // page is shown.
    const TCase cases[] = {
        {"Ctrl+M", 1, cmMonitor, false, false},
        {"Ctrl+Q", 2, cmScope, true, false},
        {"Ctrl+T", 3, cmTerminal, false, true},
        {"Ctrl+Q", 2, cmScope, true, false},
        {"Ctrl+L", 0, cmIdle, false, false},
    };
    for (const TCase &c : cases) {
        Keys(c.Keys);
        EXPECT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), c.Page) << c.Keys;
        EXPECT_EQ(Engine()->OperatingMode(), c.Mode) << c.Keys;
        EXPECT_EQ(window->ScopeTimerActive(), c.Timer) << c.Keys;
        EXPECT_EQ(Button("SBtnClearTerminal")->isEnabled(), c.TerminalButtons) << c.Keys;
        EXPECT_EQ(Find<QMenu>("MMIEdit")->isEnabled(), c.TerminalButtons) << c.Keys;
        EXPECT_EQ(Button("SBtnMonitor")->isEnabled(), c.Page != 1) << c.Keys;
        EXPECT_EQ(Button("SBtnScope")->isEnabled(), c.Page != 2) << c.Keys;
        EXPECT_EQ(Button("SBtnParamList")->isEnabled(), c.Page != 0) << c.Keys;
    }
    // Offset 20 plus 60 ms for one sample at 9600 bit/s in full duplex.
    EXPECT_EQ(window->ScopeSamplePeriodMs(), 80);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// Counts the process values that reach the monitor.
class CountingMonitor : public TKSVMonitorIntf {
public:
    // Only UpdateProcessValue counts; the other calls are ignored.
    void AssignProcessData(const TModProcessData *) override {}
    void AssignStatusInfo(const TModStatusInfoData *) override {}
    void UpdateProcessValue(const TASCIIProcDataObj &) override { ++Passes; }
    void UpdateStatus(uint16_t) override {}
    // Passes counts UpdateProcessValue calls and is read by the test's waits.
    std::atomic<int> Passes{0};
};

// The module switches its rate behind the program's back: polling stops, Space checks the
// module and resumes only when it is the same module again.
TEST_F(MainFormTest, SpaceResumesMonitorPollingOnlyForTheSameModule)
{
    // A key press goes to the control with the focus first.
    const auto PressSpace = [this] {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Space);
    };
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    CountingMonitor monitor;
    // The engine gets a pointer to this local monitor; it is reset to nullptr before the test
    // ends.
    Engine()->SetMonitor(&monitor);
    PressSpace();
    // While polling runs, Space shows no message.
    EXPECT_TRUE(Messages.isEmpty()) << "Space does nothing while polling runs";

    Keys("Ctrl+M");
    ASSERT_TRUE(WaitFor([&] { return monitor.Passes > 0; }, 10000));
    QString answer;
    // BR 2 switches the module to 19200 bit/s while the engine stays at 9600, so polling stops
    // with reason 1.
    ASSERT_TRUE(Engine()->SendCmd("BR 2\r", "BR", 2000, answer)); // 2 x 9600 bit/s
    ASSERT_TRUE(WaitFor([&] { return Engine()->PollStopReason() == 1; }, 20000));

    PressSpace();
    // At the old rate, Space finds no matching module: it says the ID has changed, and polling
    // stays stopped.
    EXPECT_EQ(Messages, QStringList({"The module ID has changed! Please press the button \"ID\"!"}));
    EXPECT_EQ(Engine()->PollStopReason(), 1);

    // Once the engine's rate matches the module again, Space resumes polling without a further
    // message.
    Engine()->SetBaudRate(mb19200);
    const int before = monitor.Passes;
    PressSpace();
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_TRUE(WaitFor([&] { return monitor.Passes > before && Engine()->PollStopReason() == 0; }, 10000));
    Keys("Ctrl+L");
    // Leaving the page and unhooking the monitor happen before monitor goes out of scope.
    Engine()->SetMonitor(nullptr);
}

// The module falls silent while the Monitor page polls: the values are marked as no longer
// live, and Space says the module still does not answer (not that its ID changed).
TEST_F(MainFormTest, ModuleFallingSilentWhileMonitorPollsIsMarked)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    CountingMonitor monitor;
    Engine()->SetMonitor(&monitor);
    Keys("Ctrl+M");
    ASSERT_TRUE(WaitFor([&] { return monitor.Passes > 0; }, 10000));
    auto *readouts = Find<QWidget>("PanelMonitorParent");
    auto *leds = Find<QWidget>("GBoxStatusInfo");
    auto *progress = Find<QLabel>("LabelProgress");
    EXPECT_TRUE(readouts->isEnabled());

    Module()->InjectFault(TModuleSimulator::sfSilent);
    // Silence while polling greys the read-outs and the status LEDs, and the progress label gives
    // the time of the last answer.
    ASSERT_TRUE(WaitFor([&] { return !readouts->isEnabled(); }, 30000)) << "read-outs still look live";
    EXPECT_FALSE(leds->isEnabled());
    // The time is expected as hh:mm:ss, for example "No answer since 14:03:27".
    EXPECT_TRUE(QRegularExpression("^No answer since \\d\\d:\\d\\d:\\d\\d$").match(progress->text()).hasMatch())
        << progress->text().toStdString();

    QTest::keyClick(window.get(), Qt::Key_Space);
    // Space tells that the module still does not answer, not that its ID changed, and the
    // read-outs stay grey.
    EXPECT_EQ(Messages, QStringList({"The module on Simulated module still does not answer. Check the cable and the "
                                     "module's power, then press Space again."}));
    EXPECT_FALSE(readouts->isEnabled());
    Keys("Ctrl+L");
    EXPECT_TRUE(readouts->isEnabled()) << "leaving the page ends the marking";
    Engine()->SetMonitor(nullptr);
}

// Runs the settings dialog from the tool bar; interact changes it before OK is pressed.
void RunSettings(QWidget *window, const std::function<void(QDialog *dialog)> &interact)
{
    bool shown = false;
    // The dialog runs modally from the shortcut, so this is queued first and finds it as the
    // active modal widget. A dialog still open after OK is rejected so the call cannot hang.
    QTimer::singleShot(0, window, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (!dialog)
            return;
        interact(dialog);
        auto *ok = dialog->findChild<QPushButton *>("BtnOK");
        ok->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    // The window is made active so that Ctrl+G reaches its shortcut.
    QApplication::setActiveWindow(window);
    QTest::keySequence(window, QKeySequence("Ctrl+G"));
    EXPECT_TRUE(shown) << "the settings dialog did not open";
}

TEST_F(MainFormTest, CommandLinePortSurvivesSettingsOk)
{
    Open({}, "/dev/ttyKSVNONE");
    RunSettings(window.get(), [](QDialog *) {});
    // OK on the settings dialog keeps the command-line port, even though that port is not in the
    // list.
    EXPECT_EQ(PortSel()->currentText(), "/dev/ttyKSVNONE");
    EXPECT_EQ(Panel(1), "Port: ttyKSVNONE");
}

TEST_F(MainFormTest, SettingsReachTheEngineAndTheFile)
{
    // Hidden service keys edited by hand stay in force: the dialog does not write them.
    WriteIni("[ZOLT]\nShowCmdGrpInfo=1\nKSVFileViewer=1\n");
    Open();
    EXPECT_TRUE(Action("MMIViewKSVFile")->isVisible());
    EXPECT_TRUE(window->KSVParamList()->ShowCmdGrpInfo());

    RunSettings(window.get(), [](QDialog *dialog) {
        auto radios = dialog->findChild<QGroupBox *>("RGrpTransferMode")->findChildren<QRadioButton *>();
        ASSERT_EQ(radios.size(), 2);
        // The second radio button is half duplex, which greys the fixed-rate box.
        radios[1]->click();
        EXPECT_FALSE(dialog->findChild<QWidget *>("CBoxFixBR")->isEnabled()) << "half duplex greys the rates";
    });
    EXPECT_EQ(Engine()->TransferMode(), tmHalfDuplex);
    const QByteArray ini = IniText();
    // The key is written as "TranferMode", spelled as the program stores it; the hand-edited
    // ShowCmdGrpInfo survives the dialog's write.
    EXPECT_TRUE(ini.contains("TranferMode=1")) << ini.constData();
    EXPECT_TRUE(ini.contains("ShowCmdGrpInfo=1")) << ini.constData();
    EXPECT_TRUE(window->KSVParamList()->ShowCmdGrpInfo());

    TSimOptions hdx;
    hdx.Pacing = false;
    hdx.HalfDuplex = true;
    window->SimulatedPort().SetOptions(hdx);
    ChoosePort("Simulated module");
    Keys("Ctrl+A");
    // A half-duplex simulated module connects as HDX, and the rate panel shows 19.2 KBaud.
    EXPECT_EQ(Panels().mid(0, 4), QStringList({"port open", "Port: Simulated module", "HDX", "19.2 KBaud"}));

    // While connected the interface settings are greyed; OK writes them back unchanged.
    RunSettings(window.get(), [](QDialog *dialog) {
        // While connected, the transfer mode and port controls are greyed; OK leaves TranferMode=1
        // and the port open.
        EXPECT_FALSE(dialog->findChild<QGroupBox *>("RGrpTransferMode")->isEnabled());
        EXPECT_FALSE(dialog->findChild<QWidget *>("CBPort")->isEnabled());
    });
    EXPECT_TRUE(IniText().contains("TranferMode=1"));
    EXPECT_EQ(Panel(0), "port open");
}

} // namespace
