/*
 * Drives the main form's oscilloscope page against the simulated module with GTest and QTest:
 * choosing signals, the vertical and time limits, cursor read-outs in the status bar, colours and
 * refresh rates from the settings, recording to a text file, printing, exports and the single
 * trigger. Each test opens the form, identifies the module and goes to the page through
 * OpenScopePage, then acts as a user would and reads back widgets, the scope's channels and paint
 * thread and the files written. Dialogs are answered through static SetAnswerer hooks set before
 * the action and cleared after it, while the fixture's ChosenFiles, Messages and MessageAnswers
 * supply file choices and collect message boxes. Sampling runs on timers, so waits go through
 * WhileSampling.
 */
#include "dropdowncombobox.h"
#include "modremotectrlcmd.h"
#include "modremotectrlcommandlist.h"
#include "scopegeometry.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "mainformfixture.h"
#include "modprocessdata.h"
#include "baseprocdataobj.h"
#include "cursorinfo.h"
#include "simoptions.h"
#include "printchooser.h"
#include "savescopedatadlg.h"
#include "scopecursordlg.h"
#include "scoperecorder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QWheelEvent>
#include <QTableWidget>
#include <QRegularExpression>
#include <QToolButton>

#include <csignal>

#include <sys/resource.h>

namespace {

// The Scope page after identifying the simulated module.
class MainFormScopeTest : public MainFormFixture {
protected:
    // A non-empty ini is written before Open so the form starts with those settings; after Ctrl+Q,
    // NbMain must show page 2 or the test stops.
    void OpenScopePage(const QByteArray &ini = {})
    {
        if (!ini.isEmpty())
            WriteIni(ini);
        Open();
        ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
        Keys("Ctrl+Q");
        ASSERT_EQ(window->findChild<QWidget *>("NbMain")->property("currentIndex").toInt(), 2);
    }
    TKSVScope *Scope() const { return window->KSVScope(); }
    TDropDownComboBox *Combo(const QString &name) const
    {
        // Find takes the object name as a C string.
        return Find<TDropDownComboBox>(name.toLatin1().constData());
    }
    TDropDownComboBox *SignalCombo(int n) const { return Combo(QStringLiteral("CBCh%1CustSignal").arg(n)); }
    // The i-th signal of the process data, as the signal combos list it.
    QString Name(int i) const { return Engine()->ProcessData()->GetString(i); }

    // What the user finds in the list of a signal combo.
    QStringList Offered(int n) const
    {
        // The popup is opened first so the list is read as it stands when the user drops it down.
        TDropDownComboBox *combo = SignalCombo(n);
        combo->showPopup();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        combo->hidePopup();
        return items;
    }
    // Selects a signal the way a user does; a missing text is a fatal failure, so callers wrap
    // this in ASSERT_NO_FATAL_FAILURE.
    void ChooseSignal(int n, const QString &text)
    {
        TDropDownComboBox *combo = SignalCombo(n);
        combo->showPopup();
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        combo->hidePopup();
        // setCurrentIndex does not emit activated, which Qt raises only for user choices, so it is
        // emitted by hand to run the form's handler.
        emit combo->activated(index);
    }
    // Types into an editable combo and presses Enter.
    void TypeInto(QComboBox *combo, const QString &text)
    {
        // Selecting all first makes the typed text replace the box's text; Return commits it.
        combo->lineEdit()->selectAll();
        combo->lineEdit()->setFocus();
        QTest::keyClicks(combo->lineEdit(), text);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }
    // Waits for Cond while the scope samples. Four failed passes in a row (a loaded machine can
    // miss the 20 ms per-character time-out) stop the sampling; the user then presses Space.
    template <typename Cond>
    bool WhileSampling(Cond cond, int timeoutMs = 20000)
    {
        // When the timer is no longer active and the stop reason is 2, Space starts sampling
        // again; the condition is still checked in the same pass.
        return WaitFor([&] {
            if (!window->ScopeTimerActive() && Engine()->PollStopReason() == 2)
                QTest::keyClick(window.get(), Qt::Key_Space);
            return cond();
        }, timeoutMs);
    }
    // The channel's YScalePerDiv and YZeroOffset. From the cases below, 0 to 100 gives (10, 0),
    // and -25 to 100 gives (100 + 25) / 10 = 12.5, held as 13, with an offset of 25.
    std::pair<int, int> Range(int n) const
    {
        return {Scope()->Channel(n)->YScalePerDiv(), Scope()->Channel(n)->YZeroOffset()};
    }
};

} // namespace

// The whole path: four signals chosen, Start, samples reach the channels and frames are drawn.
TEST_F(MainFormScopeTest, TracesMoveAfterStart)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    // Four signals are needed for the four channels.
    ASSERT_GE(Engine()->ProcessData()->Count(), 4);
    for (int n = 1; n <= 4; ++n)
        ASSERT_NO_FATAL_FAILURE(ChooseSignal(n, Name(n - 1)));
    // The scope's data rate equals the form's sampling period in ms.
    EXPECT_EQ(Scope()->DataSampleRate(), window->ScopeSamplePeriodMs());
    EXPECT_TRUE(Scope()->ChannelPoints(1).empty()) << "nothing is taken before Start";
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    EXPECT_FALSE(Find<QPushButton>("BtnStart")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("BtnStop")->isEnabled());
    // Frame count before Start; two more frames prove drawing during sampling.
    const int frames = Scope()->PaintThread().FramesDrawn();
    // Channel 4 holding three points is the sign sampling is under way; each channel must then
    // hold at least two.
    ASSERT_TRUE(WhileSampling([&] { return Scope()->ChannelPoints(4).size() >= 3; }));
    for (int n = 1; n <= 4; ++n)
        EXPECT_GE(Scope()->ChannelPoints(n).size(), 2u) << n;
    EXPECT_TRUE(WaitFor([&] { return Scope()->PaintThread().FramesDrawn() >= frames + 2; }, 5000));

    QTest::mouseClick(Find<QPushButton>("BtnStop"), Qt::LeftButton);
    const size_t held = Scope()->ChannelPoints(1).size();
    // A condition that is never true just turns the event loop for 300 ms, time in which a running
    // scope would add points.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(Scope()->ChannelPoints(1).size(), held) << "Stop freezes the picture";
    Keys("Ctrl+L");
    // After Ctrl+L the scope is disabled.
    EXPECT_FALSE(Scope()->Enabled());
}

TEST_F(MainFormScopeTest, ASignalIsOnOneChannelAtMost)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(2, Name(1)));
    EXPECT_EQ(Scope()->Channel(2)->Signal(), Name(1));
    // A signal taken by channel 2 is missing from channel 1's list, while the others stay, and
    // "---" heads every list as the empty choice.
    EXPECT_FALSE(Offered(1).contains(Name(1)));
    EXPECT_TRUE(Offered(1).contains(Name(0)));
    EXPECT_EQ(Offered(1).first(), "---");
    // Choosing "---" frees the signal for the other channels.
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(2, "---"));
    EXPECT_EQ(Scope()->Channel(2)->Signal(), "");
    EXPECT_TRUE(Offered(1).contains(Name(1)));

    // A new identification empties the combos; the channels go on with their signals.
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(3, Name(2)));
    Keys("Ctrl+I");
    EXPECT_EQ(SignalCombo(3)->currentText(), "---");
    EXPECT_EQ(Scope()->Channel(3)->Signal(), Name(2));
}

TEST_F(MainFormScopeTest, LimitsWithoutManualEntry)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    EXPECT_EQ(Range(1), std::make_pair(10, 0)) << "every show starts at 0 ... 100";
    EXPECT_EQ(Combo("CBCh1CustMin")->currentText(), "0");
    // Without manual entry 30 is not taken; the box goes back to 100 and the range is unchanged.
    TypeInto(Combo("CBCh1CustMax"), "30");
    EXPECT_EQ(Combo("CBCh1CustMax")->currentText(), "100");
    EXPECT_EQ(Range(1), std::make_pair(10, 0));
    // Letters are dropped as typed, leaving -25: (100 + 25) / 10 = 12.5 gives 13 per division and
    // the offset is 25.
    TypeInto(Combo("CBCh1CustMin"), "a-2x5");
    EXPECT_EQ(Combo("CBCh1CustMin")->currentText(), "-25") << "letters never reach the box";
    EXPECT_EQ(Range(1), std::make_pair(13, 25));
    // Two list values that give no range: refused.
    TypeInto(Combo("CBCh1CustMin"), "0");
    TypeInto(Combo("CBCh1CustMax"), "0");
    EXPECT_EQ(Combo("CBCh1CustMax")->currentText(), "100");
    EXPECT_EQ(Range(1), std::make_pair(10, 0));
    EXPECT_EQ(Messages.size(), 1);
    // Choosing a signal resets the range.
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    EXPECT_EQ(Range(1), std::make_pair(10, 0));
    EXPECT_EQ(Combo("CBCh1CustMin")->currentText(), "0");
    EXPECT_EQ(Combo("CBCh1CustMax")->currentText(), "100");
}

TEST_F(MainFormScopeTest, LimitsEnteredByHand)
{
    // ULimLLimManually=1 lets any number be typed into the limit boxes.
    ASSERT_NO_FATAL_FAILURE(OpenScopePage("[Scope]\nULimLLimManually=1\n"));
    // A range that cannot be drawn (upper not at least 5 above lower) is refused with a
    // message, and the box gets its last good value back.
    struct {
        const char *Box;
        const char *Typed;
        const char *Shown;
        std::pair<int, int> Range;
        const char *Refused; // the range named in the message, or none
    } cases[] = {
        {"CBCh2CustMax", "30", "30", {3, 0}, nullptr},
        {"CBCh2CustMax", "40000", "100", {10, 0}, nullptr},
        {"CBCh2CustMin", "-100", "-100", {20, 100}, nullptr},
        {"CBCh2CustMin", "100", "-100", {20, 100}, "from 100 to 100"},
        {"CBCh2CustMax", "-200", "100", {20, 100}, "from -100 to -200"},
        {"CBCh2CustMin", "98", "-100", {20, 100}, "from 98 to 100"},
    };
    // The cases run in order, each on the result of the one before: max 30 gives (3, 0); 40000
    // falls back to 100 without a message; min -100 gives 200 / 10 = 20 per division and offset
    // 100; then 100 to 100, -100 to -200 and 98 to 100 are refused and the range stays (20, 100).
    for (const auto &c : cases) {
        // Cleared per case so each case sees only its own message.
        Messages.clear();
        TypeInto(Combo(c.Box), c.Typed);
        EXPECT_EQ(Combo(c.Box)->currentText(), c.Shown) << c.Typed;
        EXPECT_EQ(Range(2), c.Range) << c.Typed;
        if (c.Refused)
            EXPECT_EQ(Messages, QStringList{QStringLiteral("The range %1 cannot be drawn: the upper limit must lie at "
                                                           "least 5 above the lower limit.")
                                                .arg(c.Refused)})
                << c.Typed;
        else
            EXPECT_TRUE(Messages.isEmpty()) << c.Typed;
    }
}

TEST_F(MainFormScopeTest, TimeScaleAndCursorReadOuts)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    auto *timeScale = Find<QComboBox>("CBCustTimeScale");
    // 300 ends as 1000 both in the box and in the scope.
    TypeInto(timeScale, "300");
    EXPECT_EQ(timeScale->currentText(), "1000");
    EXPECT_EQ(Scope()->TimeScalePerDiv(), 1000);
    TypeInto(timeScale, "5000");
    EXPECT_EQ(Scope()->TimeScalePerDiv(), 5000);
    // Panel 5 holds the amplitude read-out and panel 6 the time read-out; they stay empty while no
    // cursor is on.
    EXPECT_EQ(Panel(5), "");
    // Cursors go on without the dialog; the read-outs are checked after the next time-scale
    // change, for channel 1.
    Scope()->SetCursorEnable(ckAmplitude | ckTime);
    TypeInto(timeScale, "2000");
    EXPECT_TRUE(Panel(5).startsWith("Cha. 1   y1: ")) << Panel(5).toStdString();
    EXPECT_TRUE(Panel(6).startsWith("Cha. 1   t1: ")) << Panel(6).toStdString();
    // Ctrl+L empties both read-outs.
    Keys("Ctrl+L");
    EXPECT_EQ(Panel(5), "");
    EXPECT_EQ(Panel(6), "");
}

TEST_F(MainFormScopeTest, ColoursFromTheSettings)
{
    // Colours are given as decimal numbers, 65280 being 0x00FF00, shown in the swatch's style
    // sheet as #00ff00. Channel 2 has no setting and keeps red; SignalLineWidth=2 gives swFat.
    ASSERT_NO_FATAL_FAILURE(OpenScopePage("[Scope]\nCha1Color=65280\nBackgoundColor=16777215\nSignalLineWidth=2\n"));
    EXPECT_EQ(Scope()->Channel(1)->Color(), 0x00FF00);
    EXPECT_EQ(Scope()->Channel(2)->Color(), clRed);
    EXPECT_EQ(Scope()->DisplayColor(), clWhite);
    EXPECT_EQ(Scope()->SignalLineWidth(), swFat);
    EXPECT_TRUE(Find<QLabel>("ShapeCustCha1Col")->styleSheet().contains("#00ff00"));
}

// The display option "Smooth" redraws the picture every 40 ms; without it every 250 ms.
TEST_F(MainFormScopeTest, SmoothDisplayRedrawsEvery40Ms)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    EXPECT_EQ(Scope()->RefreshRate(), 250);
    EXPECT_EQ(Scope()->PaintThread().RefreshRate(), 250);
    // The window is closed and dropped so the second Open starts a new form that reads the Smooth
    // setting.
    window->close();
    window.reset();
    ASSERT_NO_FATAL_FAILURE(OpenScopePage("[Scope]\nSmooth=1\n"));
    EXPECT_EQ(Scope()->PaintThread().RefreshRate(), 40);
}

TEST_F(MainFormScopeTest, StartRefusesABadTimeGrid)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    auto *grid = Find<QLineEdit>("TimeGridEdit");
    // The grid edit is hidden, yet Start still checks its text.
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(grid->text(), "20");
    // Text that is no number, and 2001 ms, just above the 2000 ms top; the messages are the German
    // ones the form shows.
    const std::pair<const char *, const char *> cases[] = {
        {"abc", "Ungültige Eingabe bei Zeitraster."},
        {"2001", "Zeitraster muss zwischen 20 ms und 2000 ms (2 Sekunden) liegen."},
    };
    for (const auto &[text, message] : cases) {
        grid->setText(text);
        Messages.clear();
        QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
        EXPECT_EQ(Messages, QStringList{QString::fromUtf8(message)});
        // A refused Start leaves the scope stopped and Start enabled.
        EXPECT_FALSE(Scope()->RunScope());
        EXPECT_TRUE(Find<QPushButton>("BtnStart")->isEnabled());
    }
}

TEST_F(MainFormScopeTest, CursorDialogFromThePopUpMenu)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    // The hook gets the dialog as the form filled it and returns the result the dialog would give;
    // by default no amplitude cursor is on and channel button 0 is checked.
    TScopeCursorDlg::SetAnswerer([](TScopeCursorDlg &dialog) {
        EXPECT_FALSE(dialog.CBAmplitude()->isChecked());
        EXPECT_EQ(dialog.RGrpChaSelect()->checkedId(), 0);
        dialog.CBAmplitude()->setChecked(true);
        dialog.CBTime()->setChecked(true);
        // Button id 1 selects channel 2, as CursorChannel() below shows.
        dialog.RGrpChaSelect()->button(1)->setChecked(true);
        return int(QDialog::Accepted);
    });
    Action("PMIScopeCursor")->trigger();
    EXPECT_EQ(Scope()->CursorChannel(), 2);
    EXPECT_EQ(Scope()->CursorEnable(), ckAmplitude | ckTime);
    EXPECT_TRUE(Panel(5).startsWith("Cha. 2   y1: ")) << Panel(5).toStdString();
    EXPECT_TRUE(Panel(6).startsWith("Cha. 2   t1: ")) << Panel(6).toStdString();

    // Cancelled: nothing changes, the read-outs are refreshed all the same.
    TScopeCursorDlg::SetAnswerer([](TScopeCursorDlg &dialog) {
        dialog.CBTime()->setChecked(false);
        return int(QDialog::Rejected);
    });
    // Rejected: the unchecked time box is not taken over, yet panel 6 is written again.
    Action("PMIScopeCursor")->trigger();
    EXPECT_EQ(Scope()->CursorEnable(), ckAmplitude | ckTime);
    EXPECT_TRUE(Panel(6).startsWith("Cha. 2   t1: "));
    // Cleared so later dialogs of this kind are not answered by this lambda.
    TScopeCursorDlg::SetAnswerer({});
}

// Start with a file name writes a header; every set of samples adds a line until Stop; a second
// Start appends a second header.
TEST_F(MainFormScopeTest, RecordingToAFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    const QString path = FilePath("scope.txt");
    // The recording dialog is answered with the path, so Start below writes to it.
    TSaveScopeDataDlg::SetAnswerer([&](TSaveScopeDataDlg &dialog) {
        dialog.EdtFilename()->setText(path);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(Find<QPushButton>("SaveToFileButton"), Qt::LeftButton);
    TSaveScopeDataDlg::SetAnswerer({});
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(3, Name(2)));
    // Reads the file as CRLF-separated lines; a file that cannot be opened gives an empty list.
    auto lines = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split("\r\n") : QStringList();
    };
    for (int start = 1; start <= 2; ++start) {
        QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
        // Each Start must bring the file to at least eight more lines before Stop.
        ASSERT_TRUE(WhileSampling([&] { return lines().size() >= 8 * start; }));
        QTest::mouseClick(Find<QPushButton>("BtnStop"), Qt::LeftButton);
    }
    const QStringList text = lines();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    // Each header sits between two lines of 63 '=', so two Starts give four such lines.
    EXPECT_EQ(text.count(QString(63, '=')), 4);
    // The file begins with an empty line, since it starts with CRLF.
    EXPECT_EQ(text[0], "");
    // A header line: a 23-character time stamp dd.MM.yyyy hh:mm:ss:zzz, then one 10-character
    // column per channel, the name right-justified for channels 1 and 3 and "---" for the unused 2
    // and 4.
    const QRegularExpression header(QStringLiteral(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d:\d{3})") +
                                    QRegularExpression::escape(Name(0).rightJustified(10) + "       ---" +
                                                               Name(2).rightJustified(10) + "       ---") + "$");
    EXPECT_TRUE(header.match(text[2]).hasMatch()) << text[2].toStdString();
    // A data line holds the same columns with values, so 23 + 4 × 10 = 63 characters.
    const QRegularExpression data(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d:\d{3}( {0,9}-?\d+)       ---( {0,9}-?\d+)       ---$)");
    int dataLines = 0;
    for (const QString &line : text)
        dataLines += data.match(line).hasMatch() && line.size() == 23 + 40;
    EXPECT_GE(dataLines, 4);
}

// Leaving the page while the scope runs and coming back: sampling goes on and Stop stops it.
TEST_F(MainFormScopeTest, RunningScopeCanBeStoppedAfterComingBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    // Ctrl+M leaves for another page and Ctrl+Q comes back to the scope.
    Keys("Ctrl+M");
    Keys("Ctrl+Q");
    EXPECT_FALSE(Find<QPushButton>("BtnStart")->isEnabled());
    ASSERT_TRUE(Find<QPushButton>("BtnStop")->isEnabled());
    ASSERT_TRUE(WhileSampling([&] { return Scope()->ChannelPoints(1).size() >= 2; }));
    QTest::mouseClick(Find<QPushButton>("BtnStop"), Qt::LeftButton);
    EXPECT_FALSE(Scope()->RunScope());
    EXPECT_TRUE(Find<QPushButton>("BtnStart")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("BtnStop")->isEnabled());
}

// A recording file on a full disk: the status bar says so, the scope samples on.
TEST_F(MainFormScopeTest, FailedRecordingIsShownAndSamplingGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    // /dev/full can be opened, but every write to it fails with "No space left on device".
    window->ScopeRecorder().SetFileName("/dev/full");
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    auto *notice = Find<QLabel>("LabelProgress");
    ASSERT_TRUE(WhileSampling([&] { return notice->text().startsWith("The recording file /dev/full could not be written"); }));
    EXPECT_TRUE(notice->text().contains("No space left on device")) << notice->text().toStdString();
    const size_t held = Scope()->ChannelPoints(1).size();
    // Three more points after the failure show that sampling went on; no message box was raised
    // for it.
    EXPECT_TRUE(WhileSampling([&] { return Scope()->ChannelPoints(1).size() >= held + 3; }));
    EXPECT_TRUE(Messages.isEmpty());
}

// A file chosen while the scope runs starts with its header, before any sample.
TEST_F(MainFormScopeTest, FileChosenWhileRunningStartsWithItsHeader)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    const QString path = FilePath("late.txt");
    TSaveScopeDataDlg::SetAnswerer([&](TSaveScopeDataDlg &dialog) {
        dialog.EdtFilename()->setText(path);
        return int(QDialog::Accepted);
    });
    // The file is chosen after Start; the first seven lines must still hold the header before any
    // sample.
    QTest::mouseClick(Find<QPushButton>("SaveToFileButton"), Qt::LeftButton);
    TSaveScopeDataDlg::SetAnswerer({});
    auto lines = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split("\r\n") : QStringList();
    };
    ASSERT_TRUE(WhileSampling([&] { return lines().size() >= 7; }));
    QTest::mouseClick(Find<QPushButton>("BtnStop"), Qt::LeftButton);
    const QStringList text = lines();
    // Empty line, separator, header, separator, in that order.
    EXPECT_EQ(text[0], "");
    EXPECT_EQ(text[1], QString(63, '='));
    EXPECT_EQ(text[3], QString(63, '='));
}

// The recording file dialog: a save dialog for text files that can name a new file; Cancel
// keeps the file before; an existing file is appended to only when the user agrees.
TEST_F(MainFormScopeTest, ChoosingTheRecordingFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    TFileChoice asked;
    // Records what the form asks the file chooser for and always answers new.txt.
    TFileChooser::SetAnswerer([&](const TFileChoice &choice) {
        asked = choice;
        return FilePath("new.txt");
    });
    // The inner hook captures result, viaButton and typed by reference; they live until the hook
    // is cleared before choose returns. It returns the recorder's file name after the dialog.
    auto choose = [&](int result, bool viaButton, const QString &typed = {}) {
        TSaveScopeDataDlg::SetAnswerer([&](TSaveScopeDataDlg &dialog) {
            if (viaButton)
                QTest::mouseClick(dialog.findChild<QToolButton *>("SBtnFilename"), Qt::LeftButton);
            else
                dialog.EdtFilename()->setText(typed);
            return result;
        });
        QTest::mouseClick(Find<QPushButton>("SaveToFileButton"), Qt::LeftButton);
        TSaveScopeDataDlg::SetAnswerer({});
        return window->ScopeRecorder().FileName();
    };
    // The button asks the chooser, so its request can be checked, yet Cancel leaves the file name
    // empty.
    EXPECT_EQ(choose(QDialog::Rejected, true), "") << "Cancel changes nothing";
    EXPECT_EQ(asked.Kind, TFileChoice::fcSave);
    EXPECT_EQ(asked.Filter, "Text files (*.txt);;All files (*)");
    EXPECT_EQ(asked.DefaultSuffix, "txt");
    EXPECT_EQ(choose(QDialog::Accepted, true), FilePath("new.txt"));
    EXPECT_TRUE(Messages.isEmpty()) << "a new file asks nothing";
    TFileChooser::SetAnswerer({});

    const QString old = FilePath("old.txt");
    TTempConfigHome::WriteFile(old, "earlier recording\r\n");
    // The next message box is answered No: the existing file is not taken and new.txt stays.
    MessageAnswers.push_back(mrNo);
    EXPECT_EQ(choose(QDialog::Accepted, false, old), FilePath("new.txt"));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "The file \"" + old + "\" already exists. The recording will be appended to it. Continue?");
    MessageAnswers.push_back(mrYes);
    // With Yes the old file is taken, and choosing it alone leaves its contents unchanged.
    EXPECT_EQ(choose(QDialog::Accepted, false, old), old);
    EXPECT_EQ(TTempConfigHome::ReadFile(old), "earlier recording\r\n");
}

TEST_F(MainFormScopeTest, RecordingFileThatCannotBeCreated)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    // The folder does not exist, so the file cannot be made; the message is the form's German one.
    const QString bad = FilePath("no/such/folder/scope.txt");
    window->ScopeRecorder().SetFileName(bad);
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    EXPECT_EQ(Messages, QStringList{"Datei " + bad + " konnte nicht erstellt werden."});
    EXPECT_TRUE(Scope()->RunScope()) << "the scope runs on";
}

// The printed page read back from a PDF.
TEST_F(MainFormScopeTest, PrintingTheScope)
{
    BrandProfile = 2; // the header names the brand's maker and product
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(2, Name(1)));
    Scope()->SetCursorEnable(ckTime);
    // Prints with Ctrl+P into a PDF and returns its text.
    const QString printed = PrintedWithCtrlP("scope.pdf");
    EXPECT_TRUE(printed.contains("Muster Hydraulik AG - MH-Commander - Oszilloskop Display at: ")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Module: " + Engine()->ModId()));
    EXPECT_TRUE(printed.contains("Time base: 1000 ms / DIV"));
    EXPECT_TRUE(printed.contains("Cha.2: " + Name(1) + " Vertical range from: 0 to 100"));
    // Only channel 2 has a signal, so the legend has no entry for channel 1.
    EXPECT_FALSE(printed.contains("Cha.1: "));
    // The time cursors read channel 1, the cursor channel by default, and no amplitude line is
    // printed.
    EXPECT_TRUE(printed.contains(QRegularExpression(R"(Cha\. 1 t1: \d+ ms t2: \d+ ms dt: \d+ ms)")));
    EXPECT_FALSE(printed.contains("y1:"));
    EXPECT_LT(printed.indexOf("t1:"), printed.indexOf("Time base")) << "cursor line above the time base";
}

// Zoomed on a stopped trace: the status bar reads the zoomed view, the printed page names the
// time base and the range on the screen, and "Reset View" returns to the full picture.
TEST_F(MainFormScopeTest, ZoomedViewReadOutsPrintAndReset)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    Scope()->SetCursorEnable(ckTime);
    auto *box = Find<QWidget>("PBoxScope");
    // The grid's place in the display box: left L, top T, division sizes DivW and DivH, Right()
    // and Bottom().
    const TScopeGeometry g = TScopeGeometry::Of(box->width(), box->height());
    ASSERT_GT(g.DivW, 0);
    // A delta of 120 is one wheel notch in Qt.
    auto wheel = [&](QPoint at, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(at), QPointF(box->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
    };
    auto panel6 = [&] {
        TCursorInfo info;
        Scope()->GetCursorInfo(info);
        // Builds panel 6's text from the scope's own cursor info, so it can be compared with the
        // status bar.
        return QString::asprintf("Cha. 1   t1: %1.0f ms   t2: %1.0f ms   dt: %1.0f ms", info.T1, info.T2, info.DT);
    };
    // Cursors on the grid's left and right edges: at 1000 ms per division over ten divisions, t1
    // reads 10000 ms and t2 0, times counting back from the right edge.
    Scope()->Cursors().Time1.X = g.L;
    Scope()->Cursors().Time2.X = g.Right();
    const QString full = panel6();
    EXPECT_EQ(full, "Cha. 1   t1: 10000 ms   t2: 0 ms   dt: 10000 ms");

    // One notch about the middle of the grid: 1000 ... 9000 ms; one with Ctrl about the bottom
    // line: 0 ... 80 on channel 1.
    wheel({g.L + 5 * g.DivW, g.T + 5 * g.DivH}, Qt::NoModifier);
    wheel({g.L + 5 * g.DivW, g.Bottom()}, Qt::ControlModifier);
    // One notch narrows 10000 ms to 8000 ms, that is 800 ms per division.
    EXPECT_NEAR(Scope()->TimeWindow().MsPerDiv, 800, 1e-6);
    EXPECT_LT(Scope()->Cursors().Time1.X, g.L) << "the cursors stay on their times, now beside the grid";
    EXPECT_GT(Scope()->Cursors().Time2.X, g.Right());
    EXPECT_EQ(Panel(6), panel6()) << "the status bar reads the zoomed view";

    const QString printed = PrintedWithCtrlP("zoomed.pdf");
    EXPECT_TRUE(printed.contains("Time base: 800 ms / DIV")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Cha.1: " + Name(0) + " Vertical range from: 0 to 80")) << printed.toStdString();

    QAction *reset = Action("PMIResetView");
    EXPECT_EQ(reset->text(), "Reset View");
    reset->trigger();
    // Reset leaves no zoom and panel 6 reads the full picture again.
    EXPECT_FALSE(Scope()->View().Zoomed());
    EXPECT_EQ(Panel(6), full);
}

// The printed page in both orientations, rendered back from the PDF: the picture keeps the
// display's proportions and stays on the page, and the cursor line, the time base and the whole
// legend follow it on the page.
namespace {

class ScopePrintTest : public MainFormScopeTest, public ::testing::WithParamInterface<QPageLayout::Orientation> {};

} // namespace

TEST_P(ScopePrintTest, PictureKeepsItsProportionsAndEverythingFitsThePage)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    for (int n = 1; n <= 4; ++n)
        ASSERT_NO_FATAL_FAILURE(ChooseSignal(n, Name(n - 1)));
    Scope()->SetCursorEnable(ckAmplitude | ckTime);
    // A fill colour the display uses for nothing else, so its pixels mark where the picture lies
    // in the rendered page.
    const QColor fill(0, 192, 192);
    Scope()->SetDisplayColor(RgbColor(fill.red(), fill.green(), fill.blue()));
    // A frame is drawn at once so the picture holds the new colour before printing.
    Scope()->PaintThread().DrawFrameNow();
    const QString pdf = FilePath("page.pdf");
    // The print chooser is answered with PDF output in the orientation under test; returning true
    // goes on with printing.
    TPrintChooser::SetAnswerer([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(GetParam());
        return true;
    });
    Keys("Ctrl+P");
    TPrintChooser::SetAnswerer({});

    // At 50 dpi one pixel of the rendered page is 72 / 50 = 1.44 points.
    constexpr int Dpi = 50;
    QProcess render;
    render.start("pdftoppm", {"-r", QString::number(Dpi), "-png", "-singlefile", pdf, FilePath("page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(FilePath("page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width() > page.height(), GetParam() == QPageLayout::Landscape);
    QRect picture;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Pixels whose summed channel distance from the fill is under 30 join the picture's
            // bounding rectangle.
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) < 30)
                picture |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(picture.isEmpty());
    const QSize shown = Find<QWidget>("PBoxScope")->size();
    const double wanted = double(shown.width()) / shown.height();
    // The printed picture's width to height must be within 3 % of the display box's.
    EXPECT_NEAR(double(picture.width()) / picture.height(), wanted, wanted * 0.03);
    EXPECT_TRUE(picture.width() > page.width() / 2 || picture.height() > page.height() / 2)
        << "the picture uses the page";

    // Where the words are, in points from the top of the page.
    QProcess words;
    words.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(words.waitForFinished(30000));
    const QString html = QString::fromUtf8(words.readAllStandardOutput());
    auto bottomOf = [&](const QString &word) {
        // pdftotext -bbox writes each word with its yMax before the text; the first match is used,
        // and a missing word gives -1, which fails the checks below.
        const QRegularExpression at(R"re(yMax="([0-9.]+)">)re" + QRegularExpression::escape(word) + "</word>");
        const QRegularExpressionMatch match = at.match(html);
        return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
    };
    const double pageBottom = page.height() * 72.0 / Dpi;
    // QRect::bottom() is the last row inside, so one is added to get the picture's lower edge.
    const double pictureBottom = (picture.bottom() + 1) * 72.0 / Dpi;
    // The cursor line (t1:), the time base (base:) and the last legend entry (Cha.4:) must lie
    // below the picture and above the page's end.
    for (const QString &word : {QStringLiteral("t1:"), QStringLiteral("base:"), QStringLiteral("Cha.4:")}) {
        const double bottom = bottomOf(word);
        EXPECT_GT(bottom, pictureBottom) << word.toStdString();
        EXPECT_LT(bottom, pageBottom) << word.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScopePrintTest,
                         ::testing::Values(QPageLayout::Portrait, QPageLayout::Landscape),
                         [](const ::testing::TestParamInfo<QPageLayout::Orientation> &info) {
                             return std::string(info.param == QPageLayout::Portrait ? "Portrait" : "Landscape");
                         });

// The traces as CSV: what the channels hold, in display units, with the signal names on top.
TEST_F(MainFormScopeTest, ExportingTheTracesAsCsv)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(4, Name(3)));
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    ASSERT_TRUE(WhileSampling([&] { return Scope()->ChannelPoints(4).size() >= 3; }));
    QTest::mouseClick(Find<QPushButton>("BtnStop"), Qt::LeftButton);
    const std::vector<TChaDataPoint> points = Scope()->ChannelPoints(1);
    const QString csv = FilePath("traces.csv");
    // The file choice the export writes to.
    ChosenFiles.push_back(csv);
    Action("PMIExportTraces")->trigger();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // One header row, then one row per point of channel 1.
    ASSERT_EQ(rows.size(), int(points.size()) + 1);
    EXPECT_EQ(rows[0], "Time [ms]," + Name(0) + "," + Name(3));
    const QStringList last = rows.last().split(',');
    ASSERT_EQ(last.size(), 3);
    // The newest set is time 0; older sets have negative times.
    EXPECT_EQ(last[0], "0");
    const TModProcCommand *first = Engine()->ProcessData()->ProcCommand(0);
    // Values are exported divided by the first signal's CompFactor, or by 1 when that is 0.
    EXPECT_DOUBLE_EQ(last[1].toDouble(), points.back().Value / (first->CompFactor ? first->CompFactor : 1));
    // The time of a set as it was taken, not a fixed step per set.
    const qint64 gap = std::llround((points.back().TimeStamp - points[points.size() - 2].TimeStamp) * 86400e3);
    EXPECT_EQ(rows[rows.size() - 2].split(',')[0], QString::number(-gap));
}

// At 9600 bit/s a pass over four channels takes longer than the sampling period. The trace and
// the cursors follow the times the sets were taken, as the recording holds them, and the status
// bar shows the period achieved.
TEST_F(MainFormScopeTest, TimeAxisFollowsTheTimesTakenAt9600)
{
    Open();
    TSimOptions module; // paced at 9600 bit/s
    // Default simulator options, with 12 ms before each answer.
    module.AnswerDelayMs = 12; // a module that takes its time to answer, as real ones do
    window->SimulatedPort().SetOptions(module);
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    ASSERT_EQ(Engine()->BaudRate(), mb9600);
    Keys("Ctrl+Q");
    for (int n = 1; n <= 4; ++n)
        ASSERT_NO_FATAL_FAILURE(ChooseSignal(n, Name(n - 1)));
    const QString path = FilePath("slow.txt");
    window->ScopeRecorder().SetFileName(path);
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    // 21 points at 9600 bit/s may take long, so up to 60 s.
    ASSERT_TRUE(WhileSampling([&] { return Scope()->ChannelPoints(1).size() >= 21; }, 60000));
    ASSERT_TRUE(WaitFor([&] { return Find<QLabel>("SBarSamplePeriod")->isVisible(); }, 5000));
    const QString shown = Find<QLabel>("SBarSamplePeriod")->text();
    QTest::mouseClick(Find<QPushButton>("BtnStop"), Qt::LeftButton);
    // Flush waits up to 5000 ms for what the recorder holds to reach the file.
    ASSERT_TRUE(window->ScopeRecorder().Flush(5000));

    const std::vector<TChaDataPoint> points = Scope()->ChannelPoints(1);
    const std::vector<QPoint> trace = Scope()->PaintThread().ChannelPolyline(0);
    ASSERT_EQ(trace.size(), points.size());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<qint64> recorded;
    // Keeps lines of 63 characters without "---", all four channels being in use, and takes the
    // time of each from its first 23 characters.
    for (const QString &line : QString::fromLatin1(file.readAll()).split("\r\n"))
        if (line.size() == 63 && !line.contains("---"))
            recorded << QDateTime::fromString(line.left(23), "dd.MM.yyyy hh:mm:ss:zzz").toMSecsSinceEpoch();
    // The recorded time of the set a point came with.
    auto recordedTime = [&](const TChaDataPoint &point) {
        const qint64 taken = TBaseProcDataObj::DateTimeOf(point.TimeStamp).toMSecsSinceEpoch();
        for (qint64 t : recorded)
            if (std::abs(t - taken) <= 1)
                return t;
        ADD_FAILURE() << "no recorded line at " << taken;
        return taken;
    };
    const size_t a = 1;
    const size_t b = points.size() - 1;
    const double recordedMs = double(recordedTime(points[b]) - recordedTime(points[a]));
    // The achieved period is the recorded time from point a to point b divided by the b - a steps
    // between them.
    const double period = recordedMs / double(b - a);
    EXPECT_GT(period, window->ScopeSamplePeriodMs()) << "a pass takes longer than the sampling period";

    Scope()->Cursors().Time1.X = trace[a].x();
    Scope()->Cursors().Time2.X = trace[b].x();
    TCursorInfo info;
    Scope()->GetCursorInfo(info);
    // Cursors laid on the drawn samples a and b must give a dt within one period of the recorded
    // span.
    EXPECT_NEAR(info.DT, recordedMs, period) << "dt between the cursors laid on two samples";

    const QRegularExpression periodText(R"(^Sample period: (\d+) ms$)");
    const QRegularExpressionMatch match = periodText.match(shown);
    ASSERT_TRUE(match.hasMatch()) << shown.toStdString();
    // The status bar's period may differ from the measured one by a quarter.
    EXPECT_NEAR(match.captured(1).toDouble(), period, period / 4);
}

// Exports that cannot be written completely say why and leave what was there: a device that is
// full (/dev/full) and a disk that takes only a few bytes (a file size limit, which holds for
// root too) while an older export sits in the file.
namespace {

struct TExportCase {
    const char *Name;
    const char *Action;
    const char *Start;    // the start of the message
    const char *TooLarge; // the reason when the disk takes too little
};

class ScopeExportFailureTest : public MainFormScopeTest, public ::testing::WithParamInterface<TExportCase> {
protected:
    // Clears messages, queues the export file choice and triggers the action under test.
    void Export(const QString &path)
    {
        Messages.clear();
        ChosenFiles.push_back(path);
        Action(GetParam().Action)->trigger();
    }
};

} // namespace

TEST_P(ScopeExportFailureTest, ReasonShownAndOldFileKept)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, Name(0)));
    const QString start = QString::fromLatin1(GetParam().Start);

    Export("/dev/full");
    ASSERT_EQ(Messages.size(), 1);
    // The message is the case's start, the path, then the system's reason.
    EXPECT_EQ(Messages[0], start + "/dev/full: No space left on device.");

    const QString path = FilePath("older");
    TTempConfigHome::WriteFile(path, "the export before");
    // The file size limit drops to 8 bytes, so the export cannot write all of its data.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = 8;
    // SIGXFSZ is ignored so a write past the limit fails with "File too large" rather than the
    // signal ending the test process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    Export(path);
    // Limit and handler are restored before the assertions, so a failing check cannot leave them
    // in place.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], start + path + ": " + GetParam().TooLarge + ".");
    EXPECT_EQ(TTempConfigHome::ReadFile(path), "the export before");
    // The folder must hold only the older file afterwards.
    EXPECT_EQ(QDir(filesDir.path()).entryList(QDir::Files), QStringList{"older"}) << "no scratch file left";
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ScopeExportFailureTest,
    ::testing::Values(TExportCase{"Csv", "PMIExportTraces", "The traces could not be written to ", "File too large"},
                      TExportCase{"Png", "PMISaveScopePng", "The picture could not be written to ", "File too large"},
                      // The PDF is drawn into a scratch file first, which the limit cuts short.
                      TExportCase{"Pdf", "MMIExportPdf", "The PDF could not be written to ",
                                  "the document was not completed"}),
    [](const ::testing::TestParamInfo<TExportCase> &info) { return std::string(info.param.Name); });

TEST_F(MainFormScopeTest, CopyingTheDisplay)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    // Cleared first so an image left on the clipboard cannot pass the check.
    QGuiApplication::clipboard()->clear();
    Action("PMICopyScopeDsp")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), Find<QWidget>("PBoxScope")->size());
}

// A single trigger on a step of the command value, set by remote control: the capture stops the
// scope, holds the step at the pre-trigger share of the picture within one sample, and the
// recording marks the line of the trigger sample.
TEST_F(MainFormScopeTest, SingleTriggerCapturesAStepByRemoteControl)
{
    ASSERT_NO_FATAL_FAILURE(OpenScopePage());
    Engine()->SetRemoteCtrlEnabled(true);
    // Searches pins 1 to 5 for the remote-control input named "RC:910"; the test stops if none is
    // found.
    int pin = 0;
    for (int p = 1; p <= 5 && !pin; ++p)
        if (const TModRemoteCtrlCmd *input = Engine()->RemoteCtrlCmds()->FindByPin(p); input && input->Name == "RC:910")
            pin = p;
    ASSERT_NE(pin, 0);
    int32_t value = 0;
    // The step starts from 0.
    ASSERT_TRUE(Engine()->WriteRemoteValue(uint8_t(pin), value));
    ASSERT_NO_FATAL_FAILURE(ChooseSignal(1, "W"));
    // 100 ms per division over ten divisions puts one second on the screen.
    TypeInto(Find<QComboBox>("CBCustTimeScale"), "100"); // one second on the screen
    const int factor = Scope()->PaintThread().ChannelCompFactor(0);
    // The trigger level in display units, half way up the step: 2500 raw divided by the channel's
    // factor.
    const double level = 2500.0 / factor;
    Find<QLineEdit>("EdtTrigLevel")->setText(QString::number(level));
    // 50 % pre-trigger puts the trigger half way across the picture.
    Find<QSpinBox>("SEdTrigPre")->setValue(50);
    auto *mode = Find<QComboBox>("CBTrigMode");
    mode->setCurrentIndex(mode->findText("Single"));
    emit mode->activated(mode->currentIndex());
    const QString path = FilePath("trigger.txt");
    window->ScopeRecorder().SetFileName(path);

    // Arm starts the stopped scope and waits for the trigger.
    QTest::mouseClick(Find<QPushButton>("BtnArm"), Qt::LeftButton);
    EXPECT_TRUE(Scope()->RunScope()) << "Arm starts a stopped scope";
    EXPECT_EQ(Find<QLabel>("LblTrigState")->text(), "Waiting for trigger");
    QElapsedTimer waited;
    waited.start();
    // 1.5 s, more than the one-second window, gives the pre-trigger time to fill.
    ASSERT_TRUE(WhileSampling([&] { return waited.elapsed() > 1500; }, 5000)); // the pre-trigger fills
    EXPECT_TRUE(Scope()->ChannelPoints(1).empty()) << "the picture waits for the trigger";
    value = 5000;
    ASSERT_TRUE(Engine()->WriteRemoteValue(uint8_t(pin), value));
    // Start becomes enabled again once the single capture has stopped the scope.
    ASSERT_TRUE(WhileSampling([&] { return Find<QPushButton>("BtnStart")->isEnabled(); }));
    EXPECT_FALSE(Scope()->RunScope());
    EXPECT_FALSE(Find<QPushButton>("BtnStop")->isEnabled());
    EXPECT_EQ(Find<QLabel>("LblTrigState")->text(), "Captured (single)");

    const std::vector<TChaDataPoint> points = Scope()->ChannelPoints(1);
    // The first point at or above the level is the step.
    auto step = std::find_if(points.begin(), points.end(), [&](const TChaDataPoint &p) { return p.Value / factor >= level; });
    ASSERT_NE(step, points.end());
    ASSERT_NE(step, points.begin()) << "samples before the step were kept";
    EXPECT_EQ(std::prev(step)->Value, 0);
    const double periodMs = window->ScopeSamplePeriodMs();
    const double stepBeforeEndMs = (Scope()->PaintThread().ViewEnd() - step->TimeStamp) * 86400e3;
    // With half of a one-second window before the trigger, the step sits 500 ms before the view's
    // end.
    EXPECT_NEAR(stepBeforeEndMs, 500, 1e-3) << "the trigger sample sits half the window before the edge";
    const std::vector<QPoint> trace = Scope()->PaintThread().ChannelPolyline(0);
    ASSERT_EQ(trace.size(), points.size());
    const TScopeGeometry g = TScopeGeometry::Of(Scope()->PaintThread().Width(), Scope()->PaintThread().Height());
    // Pixels per sample: one period at 100 ms per division is periodMs × DivW / 100.
    const double samplePixels = periodMs * g.DivW / 100.0;
    // The middle of the grid, five divisions from its left edge.
    const int expectedX = g.L + 5 * g.DivW;
    EXPECT_LE(std::abs(trace[size_t(step - points.begin())].x() - expectedX), samplePixels + 1);
    // The captured points span less than the one-second window.
    EXPECT_LT((points.back().TimeStamp - points.front().TimeStamp) * 86400e3, 1000 + 1e-3);

    ASSERT_TRUE(window->ScopeRecorder().Flush(5000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    // Exactly one recorded line carries the trigger mark, and characters 23 to 32, channel 1's
    // column, hold the step's raw value.
    const QStringList marked = lines.filter(TScopeRecorder::TriggerMark);
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked[0].mid(23, 10).trimmed().toInt(), int(step->Value));
    const qsizetype at = lines.indexOf(marked[0]);
    EXPECT_EQ(lines[at - 1].mid(23, 10).trimmed().toInt(), 0) << "the line before holds the value before the step";

    // Both time cursors across the captured step: the table under the picture reads it.
    const int stepX = trace[size_t(step - points.begin())].x();
    // t1 two and a half samples before the step, t2 half way between the step and the grid's right
    // edge.
    Scope()->Cursors().Time1.X = stepX - int(2.5 * samplePixels);
    Scope()->Cursors().Time2.X = stepX + (g.Right() - stepX) / 2;
    TScopeCursorDlg::SetAnswerer([](TScopeCursorDlg &dialog) {
        dialog.CBTime()->setChecked(true);
        return int(QDialog::Accepted);
    });
    Action("PMIScopeCursor")->trigger();
    TScopeCursorDlg::SetAnswerer({});
    auto *table = Find<QTableWidget>("TblCursorValues");
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->rowCount(), 2);
    // The high value in display units to two decimals, as the table shows it.
    const QString high = QString::asprintf("%1.2f", 5000.0 / factor);
    EXPECT_EQ(table->item(0, 0)->text(), "Cha.1: W");
    EXPECT_EQ(table->item(0, 1)->text(), "0.00");
    EXPECT_EQ(table->item(0, 2)->text(), high);
    EXPECT_EQ(table->item(0, 3)->text(), high);
    TCursorInfo info;
    Scope()->GetCursorInfo(info);
    // The second row gives dt and its frequency 1000 / dt in Hz, from the scope's own cursor info.
    EXPECT_EQ(table->item(1, 3)->text(), QString::asprintf("dt: %1.1f ms   1/dt: %1.3f Hz", info.DT, 1000 / info.DT));
    // Remote control is switched off again at the end of the test.
    Engine()->SetRemoteCtrlEnabled(false);
}
