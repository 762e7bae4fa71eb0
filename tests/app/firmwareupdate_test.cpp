/*
 * Drives the firmware update assistant of the main window against the simulated module and its
 * boot loader. Each test opens the window with an ini that picks the stepwise way (SFWUpdate=0),
 * the one-button way (SFWUpdate=1) or the terminal way (TermFWUpdate=1), and writes an S-record
 * image into the test's file folder. Because the assistant runs modally, RunFromMenu queues the
 * test's steps on a zero timer, so they run inside the dialog's own event loop. Afterwards the
 * tests check the simulator's log, the stored LastFirmware and whether the module answers with its
 * application again.
 */
#include "mainformfixture.h"

#include "fwupdatedlg.h"
#include "simlog.h"
#include "srecord.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

// A header, Count data records of 16 bytes and the end record, CR LF line ends.
QByteArray Image(int count)
{
    // A type-0 header comes first, then one type-1 record per 16 bytes; for count 40 that is 40
    // data records covering addresses 0 to 639, followed by the end record.
    QByteArray text = SRecord('0', 0, 2, "fw") + "\r\n";
    for (int i = 0; i < count; ++i) {
        QByteArray data;
        for (int j = 0; j < 16; ++j)
            data += char(i * 16 + j);
        // Record i starts at address i*16 and carries the bytes counted on from there; for
        // example, i=2 carries 32 to 47 at address 32.
        text += SRecord('1', quint32(i * 16), 2, data) + "\r\n";
    }
    return text + SRecord('9', 0, 2, {}) + "\r\n";
}

// The window with a fast simulated boot loader; the assistant is driven while it runs modally.
class FirmwareUpdateTest : public MainFormFixture {
protected:
    void OpenWindow(const QByteArray &ini, bool bootloader = true)
    {
        WriteIni(ini);
        Open();
        TSimOptions options;
        // Pacing is off and the erase, report and start delays are a few hundred ms, so a whole
        // update takes only seconds.
        options.Pacing = false;
        options.EraseMs = 100;
        options.ReportDelayMs = 300;
        options.StartDelayMs = 300;
        // With false, the simulated module's boot loader never answers, as
        // BootloaderThatDoesNotAnswerShowsTheError needs.
        options.Bootloader = bootloader;
        window->SimulatedPort().SetOptions(options);
        ChoosePort(TSimulatedPort::EntryText());
    }
    QString FirmwareFile(const QString &name, const QByteArray &content)
    {
        const QString path = FilePath(name);
        TTempConfigHome::WriteFile(path, content);
        return path;
    }
    QString GoodImage() { return FirmwareFile("good.s19", Image(40)); }
    QString BadImage()
    {
        QByteArray image = Image(40);
        // The character 12 places after the first "S1" becomes 'A', or 'B' if it already was 'A'.
        // It therefore always changes, and that line's checksum no longer fits its content.
        image[image.indexOf("S1") + 12] = image[image.indexOf("S1") + 12] == 'A' ? 'B' : 'A'; // checksum breaks
        return FirmwareFile("bad.s19", image);
    }

    // The assistant belongs to the window, so every lookup below goes through the window's dialog
    // object.
    TFWUpdateDlg *Dialog() const { return window->FWUpdateDlg(); }
    template <typename T>
    T *InDialog(const char *name) const
    {
        // Children are found by object name, and the name is added to the failure message when the
        // lookup fails.
        T *child = Dialog()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QPushButton *DlgButton(const char *name) const { return InDialog<QPushButton>(name); }
    QString Status() const { return InDialog<QLabel>("LabelStatus")->text(); }
    bool StatusShown() const { return !InDialog<QLabel>("LabelStatus")->isHidden(); }
    bool ErrorShown() const { return !InDialog<QLabel>("LabelError")->isHidden(); }
    // NbSteps page 0 holds the key entry; page 1 holds the file and the programming buttons.
    int Page() const { return InDialog<QStackedWidget>("NbSteps")->currentIndex(); }

    // Runs the menu item; Steps drives the modal dialog. A dialog the steps left open is closed,
    // so a failing test never hangs.
    void RunFromMenu(const std::function<void()> &Steps)
    {
        // trigger() returns only once the modal assistant closes. The steps are therefore queued
        // first and fire inside the dialog's event loop; ran proves they did, and the locals
        // captured by reference live for the whole time.
        bool ran = false;
        QTimer::singleShot(0, window.get(), [&] {
            ran = true;
            EXPECT_TRUE(Dialog()->isVisible());
            Steps();
            if (Dialog()->isVisible()) {
                ADD_FAILURE() << "the assistant stayed open";
                Dialog()->done(QDialog::Rejected);
            }
        });
        Action("MMIFirmwareUpdate")->trigger();
        EXPECT_TRUE(ran);
    }
    void Click(QPushButton *button)
    {
        // An ASSERT in a void helper ends only this helper: a disabled button is reported and not
        // clicked, and the test goes on.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString LastFirmware() const
    {
        return window->ApplIni()->ReadString("Application", "LastFirmware", "<none>");
    }
    bool ModuleRunsItsApplication()
    {
        QString answer;
        // Outside the boot loader, the ID command must be answered within 1000 ms.
        return !Module()->InBootloader() && Engine()->SendCmd("ID\r", "ID", 1000, answer);
    }
};

TEST_F(FirmwareUpdateTest, StepwiseUpdateUnlocksWithTheChordAndEndsWithFinish)
{
    // SFWUpdate=0 selects the stepwise assistant. It starts on the key page, and Start stays
    // locked until Ctrl+Shift+F9 is typed into LBoxKey.
    OpenWindow("[ZOLT]\nSFWUpdate=0\n");
    const QString image = GoodImage();
    RunFromMenu([&] {
        EXPECT_EQ(Page(), 0);
        QListWidget *keys = InDialog<QListWidget>("LBoxKey");
        EXPECT_EQ(Dialog()->focusWidget(), keys);
        EXPECT_TRUE(DlgButton("FWBtnStart")->isVisible());
        EXPECT_FALSE(DlgButton("FWBtnStart")->isEnabled());
        EXPECT_FALSE(DlgButton("FWBtnProgram")->isEnabled());
        // Ctrl+Alt+F9 is the wrong chord: Start stays locked and the page stays at 0.
        QTest::keyClick(keys, Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier); // wrong modifiers
        EXPECT_FALSE(DlgButton("FWBtnStart")->isEnabled());
        EXPECT_EQ(Page(), 0);
        // The right chord unlocks Start and moves straight on to page 1.
        QTest::keyClick(keys, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(DlgButton("FWBtnStart")->isEnabled());
        EXPECT_EQ(Page(), 1);

        // Start puts the module into its boot loader and then locks itself, so it cannot be sent
        // twice.
        Click(DlgButton("FWBtnStart"));
        EXPECT_TRUE(Module()->InBootloader());
        EXPECT_FALSE(DlgButton("FWBtnStart")->isEnabled());
        EXPECT_FALSE(ErrorShown());
        // The flash is erased only for a file that can be programmed.
        Click(DlgButton("FWBtnErase"));
        EXPECT_EQ(Messages, QStringList{"Choose the firmware file first: the flash is only erased for a file that "
                                        "can be programmed."});
        EXPECT_FALSE(Module()->Log().Entries().join('\n').contains("BL erase"));
        EXPECT_TRUE(DlgButton("FWBtnErase")->isEnabled());
        EXPECT_FALSE(DlgButton("FWBtnProgram")->isEnabled()) << "no file chosen yet";
        // The file dialog is answered from ChosenFiles, and the chosen path lands in
        // LEditFirmware.
        ChosenFiles = {image};
        QTest::mouseClick(InDialog<QToolButton>("BtnSelectFile"), Qt::LeftButton);
        EXPECT_EQ(InDialog<QLineEdit>("LEditFirmware")->text(), image);
        EXPECT_FALSE(DlgButton("FWBtnProgram")->isEnabled()) << "not erased yet";
        // With a file chosen, Erase reaches the boot loader, which logs "BL erase"; only after
        // that does Program unlock.
        Click(DlgButton("FWBtnErase"));
        EXPECT_TRUE(Module()->Log().Entries().join('\n').contains("BL erase"));
        Click(DlgButton("FWBtnProgram"));
        // After a successful transfer, Cancel turns into Finish and the progress bar is hidden;
        // Finish then closes the assistant.
        EXPECT_EQ(DlgButton("FWBtnCancel")->text(), "Finish");
        EXPECT_TRUE(InDialog<QProgressBar>("ProgressBar")->isHidden());
        Click(DlgButton("FWBtnCancel"));
    });
    EXPECT_TRUE(Module()->Log().Entries().join('\n').contains("BL Programming done"))
        << Module()->Log().Entries().join('\n').toStdString();
    // The programmed path is kept for the next run.
    EXPECT_EQ(LastFirmware(), image);
    // Identified anew: the module answers with its application.
    EXPECT_TRUE(Engine()->CmdListValid());
    // Panel 4 shows the newly read ID; the port stays open and Connect stays usable.
    EXPECT_EQ(Panel(4), Engine()->ModId());
    EXPECT_EQ(Panel(0), "port open");
    EXPECT_TRUE(Button("SBtnConnect")->isEnabled());
    EXPECT_TRUE(ModuleRunsItsApplication());
}

TEST_F(FirmwareUpdateTest, CancelAfterStartLeavesTheBootloader)
{
    OpenWindow("[ZOLT]\nSFWUpdate=0\n");
    RunFromMenu([&] {
        QTest::keyClick(InDialog<QListWidget>("LBoxKey"), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
        // Cancel is pressed while the module sits in its boot loader with no file chosen and
        // nothing erased.
        Click(DlgButton("FWBtnStart"));
        ASSERT_TRUE(Module()->InBootloader());
        EXPECT_EQ(DlgButton("FWBtnCancel")->text(), "Cancel");
        Click(DlgButton("FWBtnCancel"));
    });
    EXPECT_TRUE(ModuleRunsItsApplication());
    EXPECT_EQ(LastFirmware(), "") << "the run had no file";
}

TEST_F(FirmwareUpdateTest, ShortModeProgramsWithOneButton)
{
    const QString image = FilePath("good.s19");
    // This is one-button mode with a preset path. The file itself is written after the window
    // opens and before the menu item runs.
    OpenWindow("[ZOLT]\nSFWUpdate=1\n[Application]\nLastFirmware=" + image.toUtf8() + "\n");
    TTempConfigHome::WriteFile(image, Image(40));
    // In this mode the menu item also carries F12.
    EXPECT_EQ(Action("MMIFirmwareUpdate")->shortcut(), QKeySequence(Qt::Key_F12));
    RunFromMenu([&] {
        // Page 1 comes up directly, Start and Erase are hidden, the preset fills the edit and the
        // focus is on Program.
        EXPECT_EQ(Page(), 1);
        EXPECT_FALSE(DlgButton("FWBtnStart")->isVisible());
        EXPECT_FALSE(DlgButton("FWBtnErase")->isVisible());
        EXPECT_EQ(InDialog<QLineEdit>("LEditFirmware")->text(), image);
        EXPECT_EQ(Dialog()->focusWidget(), DlgButton("FWBtnProgram"));
        Click(DlgButton("FWBtnProgram")); // closes the dialog on success
    });
    EXPECT_TRUE(Module()->Log().Entries().join('\n').contains("BL Programming done"));
    EXPECT_TRUE(Engine()->CmdListValid());
    EXPECT_TRUE(ModuleRunsItsApplication());
    EXPECT_EQ(LastFirmware(), image);
}

// An update started from the Monitor page: afterwards the module is identified again and the
// page polls it as before.
TEST_F(FirmwareUpdateTest, MonitorPagePollsAgainAfterTheUpdate)
{
    const QString image = FilePath("good.s19");
    OpenWindow("[ZOLT]\nSFWUpdate=1\n[Application]\nLastFirmware=" + image.toUtf8() + "\n");
    TTempConfigHome::WriteFile(image, Image(40));
    // Connect, identify and open the Monitor page before the update, so the test can check that
    // the mode survives it.
    Keys("Ctrl+A");
    Keys("Ctrl+I");
    ASSERT_TRUE(Engine()->CmdListValid());
    Keys("Ctrl+M");
    RunFromMenu([&] { Click(DlgButton("FWBtnProgram")); });
    ASSERT_TRUE(Engine()->CmdListValid());
    EXPECT_EQ(Engine()->OperatingMode(), cmMonitor);
    // Clearing the log makes the wait count only RC:S commands sent after the update.
    Module()->Log().Clear();
    EXPECT_TRUE(WaitFor([&] { return Module()->Log().Commands().contains("RC:S"); }, 10000))
        << "a whole monitor pass";
}

// The transfer lets the event loop run: the bar moves, the remaining time counts down, and
// neither Cancel nor Escape ends the dialog meanwhile.
TEST_F(FirmwareUpdateTest, TransferKeepsTheDialogAliveAndCountsDown)
{
    OpenWindow("[ZOLT]\nSFWUpdate=1\n");
    // 100 records, two and a half times the usual image, keep the transfer running long enough for
    // several samples.
    const QString image = FirmwareFile("long.s19", Image(100));
    QList<int> values;
    QList<int> seconds;
    int closedMeanwhile = 0;
    QTimer sampler;
    // Each sample reads the bar and the remaining time while the bar is shown, then tries both
    // Cancel and reject().
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        auto *bar = window->FWUpdateDlg()->findChild<QProgressBar *>("ProgressBar");
        if (!bar || bar->isHidden())
            return;
        values << bar->value();
        const QString text = window->FWUpdateDlg()->findChild<QLabel *>("LabelRemaining")->text();
        // For example, "Remaining time: 1:05" gives 65 seconds.
        const QRegularExpressionMatch m = QRegularExpression("^Remaining time: (\\d+):(\\d\\d)$").match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        seconds << m.captured(1).toInt() * 60 + m.captured(2).toInt();
        QTest::mouseClick(window->FWUpdateDlg()->findChild<QPushButton *>("FWBtnCancel"), Qt::LeftButton);
        window->FWUpdateDlg()->reject();
        // Counts the samples after which the dialog had disappeared; it must stay 0.
        closedMeanwhile += window->FWUpdateDlg()->isVisible() ? 0 : 1;
    });
    RunFromMenu([&] {
        ChosenFiles = {image};
        QTest::mouseClick(InDialog<QToolButton>("BtnSelectFile"), Qt::LeftButton);
        // An interval of 0 fires on every pass of the event loop that the Program click keeps
        // running.
        sampler.start(0);
        Click(DlgButton("FWBtnProgram"));
        sampler.stop();
    });
    EXPECT_EQ(closedMeanwhile, 0);
    ASSERT_GE(values.size(), 2);
    // The bar never goes back and has moved between the first and the last sample; the remaining
    // time only counts down.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_LT(values.front(), values.back());
    EXPECT_GE(seconds.front(), seconds.back());
    EXPECT_GE(seconds.front(), 1) << "100 records take at least a second";
    EXPECT_TRUE(ModuleRunsItsApplication());
}

// A file that could never be programmed is refused when it is chosen; the module hears nothing.
TEST_F(FirmwareUpdateTest, DamagedFileIsRefusedBeforeTheBootloaderIsAsked)
{
    OpenWindow("[ZOLT]\nSFWUpdate=1\n");
    const QString image = BadImage();
    RunFromMenu([&] {
        ChosenFiles = {image};
        QTest::mouseClick(InDialog<QToolButton>("BtnSelectFile"), Qt::LeftButton);
        // Choosing the damaged file alone raises exactly one error message; the edit stays empty
        // and Program stays locked.
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith("The firmware file " + image + " is damaged: the checksum of line "))
            << Messages[0].toStdString();
        EXPECT_EQ(Kinds[0], mkError);
        EXPECT_EQ(InDialog<QLineEdit>("LEditFirmware")->text(), "");
        EXPECT_FALSE(DlgButton("FWBtnProgram")->isEnabled());
        Click(DlgButton("FWBtnCancel"));
    });
    // The module heard nothing: no BOOTLOADER line is in its log, and it is not in its boot
    // loader.
    EXPECT_FALSE(Module()->Log().Entries().join('\n').contains("BOOTLOADER"));
    EXPECT_FALSE(Module()->InBootloader());
}

// The boot loader reports the programming failed: "Ready!" is never shown, the start of the
// application then fails and the dialog stays open.
TEST_F(FirmwareUpdateTest, ShortModeReportsAFailedProgramming)
{
    OpenWindow("[ZOLT]\nSFWUpdate=1\n");
    const QString image = GoodImage();
    ASSERT_NE(Module(), nullptr);
    // The simulated boot loader reports the flash write as failed.
    Module()->SetFlashFails(true);
    QStringList statuses;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        auto *label = window->FWUpdateDlg()->findChild<QLabel *>("LabelStatus");
        // Each status text is recorded once, in order, and a repeat of the last one is skipped.
        if (label && !label->isHidden() && (statuses.isEmpty() || statuses.back() != label->text()))
            statuses << label->text();
    });
    RunFromMenu([&] {
        ChosenFiles = {image};
        QTest::mouseClick(InDialog<QToolButton>("BtnSelectFile"), Qt::LeftButton);
        sampler.start(0);
        Click(DlgButton("FWBtnProgram"));
        sampler.stop();
        EXPECT_TRUE(Dialog()->isVisible());
        // The final status is the checksum error in red, and both Program and Cancel stay usable
        // for another try.
        EXPECT_EQ(Status(), "checksum error!");
        EXPECT_EQ(InDialog<QLabel>("LabelStatus")->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_TRUE(DlgButton("FWBtnProgram")->isEnabled());
        EXPECT_TRUE(DlgButton("FWBtnCancel")->isEnabled());
        Click(DlgButton("FWBtnCancel"));
    });
    EXPECT_FALSE(statuses.contains("Ready!")) << statuses.join(", ").toStdString();
    EXPECT_TRUE(statuses.contains("programming failed!")) << statuses.join(", ").toStdString();
    // Without a working application the module stays in its boot loader, yet the port stays open.
    EXPECT_TRUE(Module()->InBootloader()) << "a module without application stays in its boot loader";
    EXPECT_EQ(Panel(0), "port open");
}

TEST_F(FirmwareUpdateTest, BootloaderThatDoesNotAnswerShowsTheError)
{
    // The false argument gives a module whose boot loader does not answer.
    OpenWindow("[ZOLT]\nSFWUpdate=1\n", false);
    const QString image = GoodImage();
    RunFromMenu([&] {
        ChosenFiles = {image};
        QTest::mouseClick(InDialog<QToolButton>("BtnSelectFile"), Qt::LeftButton);
        Click(DlgButton("FWBtnProgram"));
        // The error label shows and Program unlocks again; after Cancel, the module's application
        // still answers.
        EXPECT_TRUE(ErrorShown());
        EXPECT_TRUE(DlgButton("FWBtnProgram")->isEnabled());
        Click(DlgButton("FWBtnCancel"));
    });
    EXPECT_TRUE(ModuleRunsItsApplication());
}

TEST_F(FirmwareUpdateTest, PresetIsTakenOnlyWithTheLowerCaseExtension)
{
    OpenWindow("[ZOLT]\nSFWUpdate=1\n");
    const QString upper = FirmwareFile("UPPER.S19", Image(2));
    const QString lower = FirmwareFile("lower.s19", Image(2));
    struct TCase {
        QString Preset;
        QString Shown;
    };
    // There are three presets: an upper-case .S19, a lower-case .s19 and a file that does not
    // exist. Only the second is shown, and only it unlocks Program.
    for (const TCase &c : {TCase{upper, ""}, TCase{lower, lower}, TCase{FilePath("gone.s19"), ""}}) {
        // This is queued before RunAssistant blocks; c is the loop variable, which stays alive
        // while the dialog runs, and the reject ends the run.
        QTimer::singleShot(0, window.get(), [&] {
            EXPECT_EQ(InDialog<QLineEdit>("LEditFirmware")->text(), c.Shown) << c.Preset.toStdString();
            EXPECT_EQ(DlgButton("FWBtnProgram")->isEnabled(), !c.Shown.isEmpty());
            Dialog()->reject();
        });
        // RunAssistant returns true even after a reject, and FileName keeps the path that was
        // shown, or an empty one.
        EXPECT_TRUE(Dialog()->RunAssistant(Engine(), c.Preset, true));
        EXPECT_EQ(Dialog()->FileName(), c.Shown);
    }
    // Without an engine it returns false; no closing timer is queued for this call.
    EXPECT_FALSE(Dialog()->RunAssistant(nullptr, lower, true));
}

TEST_F(FirmwareUpdateTest, ClassicModeSendsTheFileThroughTheTerminal)
{
    // TermFWUpdate=1 shows the terminal way: an enable item and a send item, with send locked
    // until the enable item is confirmed.
    OpenWindow("[ZOLT]\nTermFWUpdate=1\n");
    QAction *enable = Action("MMIEnableFWUpdate");
    QAction *send = Action("MMISendFirmware");
    EXPECT_TRUE(enable->isVisible());
    EXPECT_FALSE(send->isEnabled());

    // The warning question is answered from MessageAnswers; No leaves the item unchecked and the
    // engine out of boot loader mode.
    MessageAnswers = {mrNo};
    enable->trigger();
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(Engine()->BootloaderMode());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "Attention! You will start firmware update!!!\nAre you really sure that you want to continue?");
    EXPECT_EQ(Kinds[0], mkWarning);

    MessageAnswers = {mrYes};
    // Yes checks the item, switches the engine to boot loader mode, unlocks Send and shows the
    // Terminal page (index 3).
    enable->trigger();
    ASSERT_TRUE(enable->isChecked());
    EXPECT_TRUE(Engine()->BootloaderMode());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(Panel(4), "Firmware update!!!");
    EXPECT_EQ(Panel(0), "port open");
    EXPECT_FALSE(Button("SBtnConnect")->isEnabled());
    EXPECT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), 3);
    auto *editor = Find<QTextEdit>("KSVTermEditor");
    // The boot loader's menu arrives in the terminal editor as text; the test waits until its
    // erase entry has appeared.
    ASSERT_TRUE(WaitFor([&] { return editor->toPlainText().contains("FLASH erase command"); }))
        << editor->toPlainText().toStdString();

    // The user works the boot loader's menu in the terminal.
    QTest::keyClick(editor, Qt::Key_1);
    // Key 1 goes through the terminal to the boot loader, which erases and ends with "done" and a
    // new prompt; this may take up to 5 s.
    ASSERT_TRUE(WaitFor([&] { return editor->toPlainText().contains("done\n>"); }, 5000));
    // Key 2 makes the boot loader ask for the file.
    QTest::keyClick(editor, Qt::Key_2);
    ASSERT_TRUE(WaitFor([&] { return editor->toPlainText().contains("Send file"); }));
    const QString image = GoodImage();
    ChosenFiles = {image};
    send->trigger();
    EXPECT_TRUE(WaitFor([&] { return editor->toPlainText().contains("Programming"); }, 5000))
        << editor->toPlainText().toStdString();
    // The folder of the sent file is stored, with a trailing slash.
    EXPECT_EQ(window->ApplIni()->ReadString("Application", "FirmwarePath", ""), filesDir.path() + "/");
    EXPECT_TRUE(window->isEnabled());

    enable->trigger(); // off: no question
    // Still two messages: switching off asks nothing.
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(Engine()->BootloaderMode());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(Panel(4), "");
    EXPECT_TRUE(Button("SBtnConnect")->isEnabled());
    // Leaving boot loader mode makes the boot loader ask whether to start the application; Y
    // starts it.
    ASSERT_TRUE(WaitFor([&] { return editor->toPlainText().contains("(y/n)?"); }, 3000))
        << editor->toPlainText().toStdString();
    QTest::keyClick(editor, Qt::Key_Y);
    EXPECT_TRUE(WaitFor([&] { return editor->toPlainText().contains("application started"); }, 3000))
        << editor->toPlainText().toStdString();
}

TEST_F(FirmwareUpdateTest, ClassicModeOffWithThePortClosedKeepsTheMark)
{
    OpenWindow("[ZOLT]\nTermFWUpdate=1\n");
    QAction *enable = Action("MMIEnableFWUpdate");
    MessageAnswers = {mrYes};
    enable->trigger();
    ASSERT_TRUE(Engine()->BootloaderMode());
    // With the port closed, switching off changes nothing: the item stays checked and the engine
    // stays in boot loader mode.
    Engine()->SetPortOpen(false);
    enable->trigger();
    EXPECT_TRUE(enable->isChecked());
    EXPECT_TRUE(Engine()->BootloaderMode());
}

} // namespace
