// The parameter edit dialog, driven through TParamListEditDlg::Execute with keys and
// mouse clicks on its widgets.

#include "paramlisteditdlg.h"

#include "cmdtables.h"
#include "model/localeguard.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modnumparacmd.h"
#include "modremotectrlcmd.h"
#include "modtextparacmd.h"
#include "paramlisteditdlgform.h"
#include "paramstestutil.h"
#include "waitfor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Builds a P_GAIN numeric command with the given limits, value and value type. A vtype of 21 or 22
// is what the tests use for hundredths.
std::unique_ptr<TModNumParaCmd> NumCmd(int32_t min, int32_t max, int32_t val, uint8_t vtype = 1)
{
    auto cmd = std::make_unique<TModNumParaCmd>();
    cmd->Name = QStringLiteral("P_GAIN");
    cmd->Help = QStringLiteral("Proportional gain");
    cmd->Min = min;
    cmd->Max = max;
    cmd->Val = val;
    cmd->VType = vtype;
    return cmd;
}

// Builds an analogue-input command with values A, B, C and input kind X.
std::unique_ptr<TModAinParaCmd> AinCmd(int32_t a, int32_t b, int32_t c, uint8_t x)
{
    auto cmd = std::make_unique<TModAinParaCmd>();
    cmd->Name = QStringLiteral("AIN_W");
    cmd->Help = QStringLiteral("Command input");
    cmd->A = a;
    cmd->B = b;
    cmd->C = c;
    cmd->X = x;
    return cmd;
}

// Builds a SENS text command whose choices are ON, OFF and AUTO. The list is set before SetTxt so
// the text is set against it.
std::unique_ptr<TModTextParaCmd> TextCmd(const QString &txt)
{
    auto cmd = std::make_unique<TModTextParaCmd>();
    cmd->Name = QStringLiteral("SENS");
    cmd->Help = QStringLiteral("Sensor monitoring");
    cmd->VList = QStringList({"ON", "OFF", "AUTO"});
    cmd->SetTxt(txt);
    return cmd;
}

// Each test gets a new dialog object. The dialog settings ShowDecimals, ShowCmdGrpInfo and
// AinCommandUI that a test sets apply only within that test.
class EditDlgTest : public ::testing::Test {
protected:
    // Runs the dialog on cmd with step acting on the shown form; returns Execute's result.
    bool Run(TModCtrlCommand *cmd, const std::function<void(TParamListEditDlgForm *)> &step, bool *opened = nullptr)
    {
        // The step is registered before Execute because Execute blocks until the form closes. The
        // step therefore runs while the form is shown and must close it itself.
        WhenDialogShown(step, opened);
        return dlg.Execute(cmd);
    }

    // Sends Return to the widget, which confirms the dialog and runs the checks first.
    static void Enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

    // A radio button takes clicks on its indicator and caption, not on the empty rest of its row.
    static void ClickRadio(QRadioButton *radio)
    {
        // Clicks 6 px from the left edge at mid height, which is inside the indicator.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }

    // Replaces the whole text of an edit as the user would: mark all, then type.
    static void Retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Ctrl+A marks the whole text, so the typed keys replace it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // The C locale is the default. Tests that need commas or a German locale set up their own
    // guard on top of it.
    TLocaleGuard locale{QLocale::c()};
    // Records the message texts that would be shown, in order, so each test can count how often an
    // input was reported.
    TMessageRecorder messages;
    TParamListEditDlg dlg;
};

// The two message texts for invalid input. OutOfRange is for a number beyond a limit, and NotValid
// is for text that cannot be read as a number.
const QString OutOfRange = QStringLiteral("Input data are out of range!");
const QString NotValid = QStringLiteral("The input data are not valid!");

// --- numeric page -----------------------------------------------------------------------------

TEST_F(EditDlgTest, NumericPageShowsValueAndLimitsWithTheValueMarked)
{
    auto cmd = NumCmd(-50, 1000, 250);
    bool opened = false;
    // The dialog opens on the numeric page with the value fully marked and focused, so typing
    // replaces it at once.
    EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        auto *nb = Child<QStackedWidget>(form, "NB");
        EXPECT_EQ(nb->currentWidget()->objectName(), "NumPara");
        auto *edit = Child<QLineEdit>(form, "LENumPara");
        EXPECT_EQ(edit->text(), "250");
        EXPECT_EQ(edit->selectedText(), "250");
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(Child<QLabel>(form, "LabelMin")->text(), "-50");
        EXPECT_EQ(Child<QLabel>(form, "LabelMax")->text(), "1000");
        Enter(edit);
    }, &opened));
    // Return with the value unchanged closes the dialog with true, stores 250 again and shows no
    // message.
    EXPECT_TRUE(opened);
    EXPECT_EQ(cmd->Val, 250);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(EditDlgTest, NumberOutOfRangeIsSetToTheLimitAndTheDialogStaysOpen)
{
    struct Case {
        const char *Typed;
        const char *Corrected;
        int32_t Stored;
    };
    // Each typed value beyond a limit is replaced by the nearest limit. For example, 1500 and 1001
    // become 1000, and -5 and -1 become 0. The dialog stays open until a second Return.
    const Case cases[] = {
        {"1500", "1000", 1000},
        {"1001", "1000", 1000},
        {"-5", "0", 0},
        {"-1", "0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        messages.Messages.clear();
        auto cmd = NumCmd(0, 1000, 300);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            QTest::keyClicks(edit, QString::fromLatin1(c.Typed)); // replaces the marked value
            EXPECT_EQ(edit->text(), c.Typed);
            Enter(edit);
            // The first Return reports once and rewrites the edit, but stores nothing.
            EXPECT_EQ(messages.Messages, QStringList({OutOfRange}));
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(edit->text(), c.Corrected);
            EXPECT_EQ(edit->selectedText(), c.Corrected);
            EXPECT_EQ(cmd->Val, 300) << "nothing stored before the user confirms";
            // The second Return sees a value within range and closes, storing the limit.
            Enter(edit);
        }));
        EXPECT_EQ(cmd->Val, c.Stored);
        // Only one message comes in total, so the second Return does not report again.
        EXPECT_EQ(messages.Messages.size(), 1);
    }
}

TEST_F(EditDlgTest, LimitsThemselvesAreAccepted)
{
    // "-0" and "+7" are read as 0 and 7. setText is used because the key filter drops "+". Each
    // result is compared with QString::toInt of the same text.
    for (const char *typed : {"0", "1000", "-0", "+7"}) {
        SCOPED_TRACE(typed);
        auto cmd = NumCmd(0, 1000, 300);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            edit->setText(QString::fromLatin1(typed)); // "+" cannot be typed, only pasted
            Enter(edit);
        }));
        EXPECT_EQ(cmd->Val, QString::fromLatin1(typed).toInt());
    }
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(EditDlgTest, KeyFilterKeepsDigitsCommaAndALeadingMinus)
{
    struct Case {
        const char *Start;   // text in the edit, nothing marked, caret at CaretAt
        int CaretAt;
        const char *Typed;
        const char *Result;
    };
    // The key filter runs on each typed character. A minus passes only when the caret is at
    // position 0 and the text has no minus yet. A comma always passes, and every other sign or
    // letter is dropped.
    const Case cases[] = {
        {"", 0, "12a3", "123"},
        {"", 0, "-12", "-12"},
        {"", 0, "1-2", "12"},       // minus only at the start
        {"", 0, "--1", "-1"},       // the second minus is no longer at the start
        {"", 0, "1,5", "1,5"},
        {"", 0, "x y!#+e", ""},     // letters, blank, signs other than minus
        {"25", 0, "-", "-25"},      // caret at the start of a text
        {"25", 1, "-", "25"},
        {"25", 2, "-", "25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Start) + "|" + c.Typed);
        auto cmd = NumCmd(-100000, 100000, 0);
        // Each case ends with Cancel, so Execute returns false.
        EXPECT_FALSE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            edit->setText(QString::fromLatin1(c.Start));
            edit->setCursorPosition(c.CaretAt);
            QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            EXPECT_EQ(edit->text(), c.Result);
            // EditToCheck names the edit that will be checked when the focus leaves.
            EXPECT_EQ(form->EditToCheck(), edit);
            // The edit is set to a valid 0 before Cancel so that no leftover text can cause a
            // message.
            edit->setText(QStringLiteral("0"));
            QTest::mouseClick(Child<QPushButton>(form, "BBtnCancel"), Qt::LeftButton);
        }));
    }
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(EditDlgTest, MinusOverAMarkedTextReplacesIt)
{
    auto cmd = NumCmd(-1000, 1000, 300);
    EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        auto *edit = Child<QLineEdit>(form, "LENumPara");
        // The whole marked value is replaced by the first key, so the caret is at position 0 and
        // the minus is accepted.
        QTest::keyClicks(edit, QStringLiteral("-40")); // "300" is marked: the minus is at the start
        EXPECT_EQ(edit->text(), "-40");
        Enter(edit);
    }));
    EXPECT_EQ(cmd->Val, -40);
}

TEST_F(EditDlgTest, TextThatIsNoNumberIsResetToTheValue)
{
    // A lone sign or comma, several commas, an empty text and a number beyond the 32-bit range all
    // count as no number. Each is reported as NotValid and replaced by the stored value 300.
    for (const char *typed : {"-", ",", "1,2,3", "", "99999999999"}) {
        SCOPED_TRACE(typed);
        messages.Messages.clear();
        auto cmd = NumCmd(0, 1000, 300);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            // Backspace deletes the marked value, so the edit holds only the typed text.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            EXPECT_EQ(edit->text(), typed);
            Enter(edit);
            EXPECT_EQ(messages.Messages, QStringList({NotValid}));
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(edit->text(), "300");
            EXPECT_EQ(edit->selectedText(), "300");
            Enter(edit);
        }));
        EXPECT_EQ(cmd->Val, 300);
        EXPECT_EQ(messages.Messages.size(), 1);
    }
}

TEST_F(EditDlgTest, CommaTextIsReadAsHundredths)
{
    struct Case {
        const char *Typed;
        int32_t Stored;
    };
    // The part after the comma counts as hundredths. For example, "7,5" gives 750 and ",5" gives
    // 50. Digits past the second place are rounded, and an exact half goes to the even hundredth:
    // 0,125 gives 12, 0,135 gives 14, and 0,1251 gives 13.
    const Case cases[] = {
        {"7,5", 750}, {"7,", 700}, {",5", 50}, {"-0,25", -25}, {"0,125", 12}, {"0,135", 14}, {"0,1251", 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        auto cmd = NumCmd(-1000, 1000, 300);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            Enter(edit);
        }));
        EXPECT_EQ(cmd->Val, c.Stored);
    }
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(EditDlgTest, HundredthsWithDecimalsInACommaLocale)
{
    // In the German locale the comma is the decimal separator. It is used in the shown value and
    // in the limit labels.
    TLocaleGuard german{QLocale(QLocale::German, QLocale::Germany)};
    dlg.ShowDecimals = true;
    struct Case {
        const char *Typed;       // nullptr: confirm what is shown
        QStringList Messages;
        const char *Corrected;   // text after the first Enter when the dialog stays open
        int32_t Stored;
    };
    // The limits are still checked against the raw values 1…5000. A correction writes the raw
    // limit with no decimals, such as "5000" or "1", and stores it on the second Return.
    const Case cases[] = {
        {nullptr, {}, nullptr, 1234},
        {"7,5", {}, nullptr, 750},
        {"7", {}, nullptr, 7},            // without a comma the text is the raw value
        {"50,00", {}, nullptr, 5000},
        {"50,01", {OutOfRange}, "5000", 5000}, // 5001 against the raw Max 5000
        {"0,001", {OutOfRange}, "1", 1},   // 0 against the raw Min 1
        {"60", {}, nullptr, 60},           // raw 60 lies within 1 ... 5000
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed ? c.Typed : "(shown)");
        messages.Messages.clear();
        // VType 21 with the raw value 1234, and Min 1 and Max 5000, shows 12,34 between 0,01 and
        // 50,00.
        auto cmd = NumCmd(1, 5000, 1234, 21);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            EXPECT_EQ(edit->text(), "12,34");
            EXPECT_EQ(Child<QLabel>(form, "LabelMin")->text(), "0,01");
            EXPECT_EQ(Child<QLabel>(form, "LabelMax")->text(), "50,00");
            if (c.Typed)
                QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            Enter(edit);
            if (c.Corrected) {
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(edit->text(), c.Corrected);
                Enter(edit);
            }
        }));
        EXPECT_EQ(messages.Messages, c.Messages);
        EXPECT_EQ(cmd->Val, c.Stored);
    }
}

TEST_F(EditDlgTest, DecimalsOnlyForHundredthsAndOnlyWhenAskedFor)
{
    TLocaleGuard german{QLocale(QLocale::German, QLocale::Germany)};
    struct Case {
        uint8_t VType;
        bool ShowDecimals;
        const char *Shown;
        const char *Min;
    };
    // Only VType 21 and 22 with ShowDecimals on show hundredths. VType 1 and 20, or ShowDecimals
    // off, show the raw -1205 and -10000.
    const Case cases[] = {
        {21, true, "-12,05", "-100,00"},
        {22, true, "-12,05", "-100,00"},
        {21, false, "-1205", "-10000"},
        {1, true, "-1205", "-10000"},
        {20, true, "-1205", "-10000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.VType) << " " << c.ShowDecimals);
        dlg.ShowDecimals = c.ShowDecimals;
        auto cmd = NumCmd(-10000, 10000, -1205, c.VType);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            EXPECT_EQ(Child<QLineEdit>(form, "LENumPara")->text(), c.Shown);
            EXPECT_EQ(Child<QLabel>(form, "LabelMin")->text(), c.Min);
            Child<QPushButton>(form, "BBtnOK")->click();
        }));
        // OK without a change stores the raw value it opened with, whichever way it was shown.
        EXPECT_EQ(cmd->Val, -1205);
    }
}

TEST_F(EditDlgTest, LeavingTheEditChecksIt)
{
    auto cmd = NumCmd(0, 1000, 300);
    EXPECT_FALSE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        auto *edit = Child<QLineEdit>(form, "LENumPara");
        QTest::keyClicks(edit, QStringLiteral("2000"));
        // Tab leaves the edit, which runs the check. processEvents lets the focus change run
        // before the message is checked.
        QTest::keyClick(edit, Qt::Key_Tab); // towards OK
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.Messages, QStringList({OutOfRange}));
        EXPECT_EQ(edit->text(), "1000");
        EXPECT_TRUE(edit->hasFocus()) << "the corrected edit takes the focus back";
        EXPECT_EQ(edit->selectedText(), "1000");
        // Esc on a valid edit closes at once with false, so the corrected 1000 is not stored.
        QTest::keyClick(form, Qt::Key_Escape); // 1000 passes: Esc closes at once
    }));
    EXPECT_EQ(messages.Messages.size(), 1);
    EXPECT_EQ(cmd->Val, 300);
}

// --- closing ------------------------------------------------------------------------------------

TEST_F(EditDlgTest, CancelClickStoresNothingAndSkipsTheCheck)
{
    auto cmd = NumCmd(0, 1000, 300);
    EXPECT_FALSE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        QTest::keyClicks(Child<QLineEdit>(form, "LENumPara"), QStringLiteral("5000"));
        // A click on Cancel closes before any check, so 5000 causes no message.
        QTest::mouseClick(Child<QPushButton>(form, "BBtnCancel"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }));
    EXPECT_EQ(cmd->Val, 300);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(EditDlgTest, EscInAnInvalidEditCorrectsItAndASecondEscCloses)
{
    struct Case {
        const char *Typed;
        QString Message;
        const char *Corrected;
    };
    // Out of range is corrected to the limit, and text that is no number goes back to the stored
    // value.
    const Case cases[] = {{"1500", OutOfRange, "1000"}, {"-", NotValid, "300"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        messages.Messages.clear();
        auto cmd = NumCmd(0, 1000, 300);
        EXPECT_FALSE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            // The first Esc on an invalid edit checks and corrects it and keeps the dialog open.
            // The second Esc finds a valid edit and closes with false.
            QTest::keyClick(edit, Qt::Key_Escape);
            EXPECT_EQ(messages.Messages, QStringList({c.Message}));
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(edit->text(), c.Corrected);
            QTest::keyClick(edit, Qt::Key_Escape);
            EXPECT_FALSE(form->isVisible());
        }));
        EXPECT_EQ(cmd->Val, 300);
        EXPECT_EQ(messages.Messages.size(), 1);
    }
}

TEST_F(EditDlgTest, CancelStoresNothingOnAnyPage)
{
    auto num = NumCmd(0, 1000, 300);
    auto text = TextCmd("ON");
    auto ain = AinCmd(1, 2, 3, 0);
    auto curve = std::make_unique<TModCCParaCmd>();
    curve->Name = QStringLiteral("CC");
    curve->SetPoint(0, {0, 123});
    // The same step changes widgets on every page, shown or not. It clicks the default button only
    // where it is visible, and then cancels.
    const auto changeAndCancel = [](TParamListEditDlgForm *form) {
        Child<QLineEdit>(form, "LENumPara")->setText("77");
        Child<QComboBox>(form, "CBoxTextPara")->setCurrentIndex(2);
        Child<QLineEdit>(form, "LEditAinA")->setText("77");
        Child<QComboBox>(form, "CBoxAinX")->setCurrentIndex(1);
        if (auto *def = Child<QPushButton>(form, "BtnDefault"); def->isVisible())
            QTest::mouseClick(def, Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "BBtnCancel"), Qt::LeftButton);
    };
    EXPECT_FALSE(Run(num.get(), changeAndCancel));
    EXPECT_FALSE(Run(text.get(), changeAndCancel));
    EXPECT_FALSE(Run(ain.get(), changeAndCancel));
    EXPECT_FALSE(Run(curve.get(), changeAndCancel));
    EXPECT_EQ(num->Val, 300);
    EXPECT_EQ(text->Txt(), "ON");
    EXPECT_EQ(std::make_tuple(ain->A, ain->B, ain->C, ain->X), std::make_tuple(1, 2, 3, uint8_t(0)));
    // The curve keeps the single point that was set. Point 10 is still {0, 0}, so whatever the
    // default button filled in was not stored.
    EXPECT_EQ(curve->GetPoint(0), (TCCPoint{0, 123}));
    EXPECT_EQ(curve->GetPoint(10), (TCCPoint{0, 0}));
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(EditDlgTest, CommandsWithoutAPageOpenNothing)
{
    // Command codes 4, 5, 8 and 9, the remote command (code 11) and nullptr have no page. Execute
    // returns false without showing the form.
    for (uint8_t code : {4, 5, 8, 9}) {
        SCOPED_TRACE(int(code));
        TModCtrlCommand cmd(code);
        cmd.Name = QStringLiteral("ZERO");
        bool opened = true;
        EXPECT_FALSE(Run(&cmd, [](TParamListEditDlgForm *form) { form->reject(); }, &opened));
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened);
        EXPECT_FALSE(dlg.Form()->isVisible());
    }
    EXPECT_FALSE(dlg.Execute(nullptr));
    TModRemoteCtrlCmd remote; // code 11
    bool opened = true;
    EXPECT_FALSE(Run(&remote, [](TParamListEditDlgForm *form) { form->reject(); }, &opened));
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(EditDlgTest, CaptionAndComment)
{
    struct Case {
        const char *Help;
        bool GroupInfo;
        const char *Comment;
    };
    const Case cases[] = {
        {"Proportional gain", false, "Proportional gain"},
        {"Proportional gain", true, "Proportional gain\nCommand Group: NewData, All, Special"},
        {"", true, "Command Group: NewData, All, Special"},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Comment);
        dlg.ShowCmdGrpInfo = c.GroupInfo;
        auto cmd = NumCmd(0, 1000, 300);
        cmd->Help = QString::fromLatin1(c.Help);
        cmd->GCode = 0x0206;
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            EXPECT_EQ(form->windowTitle(), "Input P_GAIN Parameter");
            auto *memo = Child<QPlainTextEdit>(form, "MemoComment");
            EXPECT_EQ(memo->toPlainText(), c.Comment);
            // The comment box only displays text.
            EXPECT_TRUE(memo->isReadOnly());
            form->accept();
        }));
    }
}

// With the real message box (not the test's answerer): the box taking the focus is no leaving of
// the edit, so each invalid input is reported once, and the edit keeps the focus afterwards.
TEST_F(EditDlgTest, RealMessageBoxReportsOnceAndGivesTheFocusBack)
{
    // Removes the test answerer so a real QMessageBox is shown. The last line of the test removes
    // it again.
    SetAdvMessageAnswerer(nullptr);
    QStringList shown;
    QTimer answer;
    answer.setInterval(5);
    // Every 5 ms the timer looks for a visible modal message box, records its title and text, and
    // clicks its first button.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown << box->windowTitle() + ": " + box->text();
        box->buttons().at(0)->click();
    });
    answer.start();
    enum TAway { awTab, awEnter, awOkClick, awEsc };
    // The test leaves the invalid edit in four ways: Tab, Return, a click on OK and Esc. Each must
    // give one report.
    for (TAway away : {awTab, awEnter, awOkClick, awEsc}) {
        SCOPED_TRACE(int(away));
        shown.clear();
        auto cmd = NumCmd(0, 1000, 300);
        const bool result = Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            QTest::keyClicks(edit, QStringLiteral("2000"));
            switch (away) {
            case awTab: QTest::keyClick(edit, Qt::Key_Tab); break;
            case awEnter: Enter(edit); break;
            case awOkClick: QTest::mouseClick(Child<QPushButton>(form, "BBtnOK"), Qt::LeftButton); break;
            case awEsc: QTest::keyClick(edit, Qt::Key_Escape); break;
            }
            EXPECT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
            // Waits 50 ms longer so that a duplicate report would show up in shown.
            QTest::qWait(50); // time for a second report, which must not come
            EXPECT_EQ(shown, QStringList({"Error: " + OutOfRange}));
            EXPECT_TRUE(form->isVisible());
            form->activateWindow(); // what the window manager does when the box closes
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(edit->text(), "1000");
            EXPECT_TRUE(edit->hasFocus());
            EXPECT_EQ(edit->selectedText(), "1000");
            QTest::keyClick(edit, away == awEsc ? Qt::Key_Escape : Qt::Key_Return);
        });
        // Esc on the corrected edit closes with false, which keeps 300. Return confirms the
        // corrected 1000.
        EXPECT_EQ(result, away != awEsc);
        EXPECT_EQ(cmd->Val, away == awEsc ? 300 : 1000);
        EXPECT_EQ(shown.size(), 1);
    }
    SetAdvMessageAnswerer(nullptr);
}

TEST_F(EditDlgTest, OkClickWithAnInvalidValueCorrectsItOnce)
{
    auto cmd = NumCmd(0, 1000, 300);
    EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        auto *edit = Child<QLineEdit>(form, "LENumPara");
        auto *ok = Child<QPushButton>(form, "BBtnOK");
        QTest::keyClicks(edit, QStringLiteral("-3"));
        // A click on OK with -3 reports once and corrects the edit to 0.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.Messages, QStringList({OutOfRange}));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(edit->text(), "0");
        // The OK button must not be left pressed after the message, or the second click would not
        // register as one.
        EXPECT_FALSE(ok->isDown());
        QTest::mouseClick(ok, Qt::LeftButton);
    }));
    EXPECT_EQ(messages.Messages.size(), 1);
    EXPECT_EQ(cmd->Val, 0);
}

TEST_F(EditDlgTest, PointOfTheLocaleCountsAsDecimalSeparatorToo)
{
    // The decimals are shown with the locale's separator, so that separator is read back too
    // (the comma always is); a "." that is no decimal point in the locale is discarded.
    struct Case {
        QLocale Locale;
        const char *Shown;
        const char *Typed;
        const char *Text;
        int32_t Stored;
    };
    // In the C locale "." is the decimal point and the comma still works. In the German locale the
    // typed "." is dropped, so "7.5" becomes "75" with no comma and is stored raw as 75.
    const Case cases[] = {
        {QLocale::c(), "12.34", nullptr, "12.34", 1234},
        {QLocale::c(), "12.34", "7.5", "7.5", 750},
        {QLocale::c(), "12.34", "7,5", "7,5", 750},
        {QLocale(QLocale::German, QLocale::Germany), "12,34", "7.5", "75", 75},
    };
    dlg.ShowDecimals = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        // The guard for each case replaces the fixture's C locale until the end of that case.
        TLocaleGuard guard{c.Locale};
        auto cmd = NumCmd(0, 5000, 1234, 22);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, "LENumPara");
            EXPECT_EQ(edit->text(), c.Shown);
            if (c.Typed)
                QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            EXPECT_EQ(edit->text(), c.Text);
            Enter(edit);
        }));
        EXPECT_EQ(cmd->Val, c.Stored);
    }
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(EditDlgTest, DialogIsCentredOverTheGivenWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 1000, 700);
    mainWindow.show();
    auto cmd = NumCmd(0, 1000, 300);
    QPoint centre;
    WhenDialogShown([&](TParamListEditDlgForm *form) {
        centre = form->frameGeometry().center();
        form->reject();
    });
    // The second argument to Execute is the window to centre the form over.
    EXPECT_FALSE(dlg.Execute(cmd.get(), &mainWindow));
    const QPoint expected = mainWindow.frameGeometry().center();
    // Allows up to 4 px in total for window frame rounding.
    EXPECT_LE((centre - expected).manhattanLength(), 4) << centre.x() << "," << centre.y();
}

// --- text page ------------------------------------------------------------------------------------

TEST_F(EditDlgTest, TextPageChoosesTheCurrentTextAndStoresTheChosenItem)
{
    // The stored text keeps its letter case, and the choice in the list is found by comparing
    // without case.
    auto cmd = TextCmd("off"); // stored as passed in; found in any letter case
    EXPECT_EQ(cmd->Txt(), "off");
    EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        EXPECT_EQ(Child<QStackedWidget>(form, "NB")->currentWidget()->objectName(), "TextPara");
        auto *combo = Child<QComboBox>(form, "CBoxTextPara");
        EXPECT_EQ(combo->count(), 3);
        // All three items are shown without scrolling.
        EXPECT_EQ(combo->maxVisibleItems(), 3);
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_TRUE(combo->hasFocus());
        // The Down key moves from OFF to AUTO, and Return stores the chosen item's text.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), "AUTO");
        Enter(combo);
    }));
    EXPECT_EQ(cmd->Txt(), "AUTO");
}

TEST_F(EditDlgTest, TextNotInTheListOpensWithNoItemChosenAndStaysUnchanged)
{
    auto cmd = TextCmd("MID");
    // SetTxt is called while MID is in the list. The list is then replaced, so the stored text is
    // no longer among the choices.
    cmd->VList = QStringList({"MID", "LOW"});
    cmd->SetTxt("MID");
    cmd->VList = QStringList({"ON", "OFF"}); // the module's list no longer holds the value
    EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        auto *combo = Child<QComboBox>(form, "CBoxTextPara");
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->count(), 2);
        Child<QPushButton>(form, "BBtnOK")->click();
    }));
    // With no item chosen, OK leaves the text unchanged.
    EXPECT_EQ(cmd->Txt(), "MID");
}

// --- analogue-input page ----------------------------------------------------------------------------

TEST_F(EditDlgTest, AnaloguePageAlwaysStartsUserDefined)
{
    auto first = AinCmd(10, 20, 30, 0);
    // A preset is chosen in the first run and the dialog is rejected. The second run must still
    // open on "user defined".
    EXPECT_FALSE(Run(first.get(), [&](TParamListEditDlgForm *form) {
        auto radios = Child<QGroupBox>(form, "RGrpPresetting")->findChildren<QRadioButton *>();
        ClickRadio(radios.at(2));
        EXPECT_FALSE(Child<QLineEdit>(form, "LEditAinA")->isEnabled());
        form->reject();
    }));
    auto cmd = AinCmd(-100, 200, 300, 1);
    EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        EXPECT_EQ(Child<QStackedWidget>(form, "NB")->currentWidget()->objectName(), "AinPara");
        auto radios = Child<QGroupBox>(form, "RGrpPresetting")->findChildren<QRadioButton *>();
        ASSERT_EQ(radios.size(), 3);
        EXPECT_EQ(radios[0]->text(), "user defined");
        EXPECT_EQ(radios[1]->text(), "0 - 10V");
        EXPECT_EQ(radios[2]->text(), "4 - 20mA");
        EXPECT_TRUE(radios[0]->isChecked());
        for (const char *name : {"LEditAinA", "LEditAinB", "LEditAinC"}) {
            EXPECT_TRUE(Child<QLineEdit>(form, name)->isEnabled()) << name;
            EXPECT_FALSE(Child<QLineEdit>(form, name)->isReadOnly()) << name;
        }
        EXPECT_TRUE(Child<QComboBox>(form, "CBoxAinX")->isEnabled());
        auto *a = Child<QLineEdit>(form, "LEditAinA");
        EXPECT_EQ(a->text(), "-100");
        EXPECT_TRUE(a->hasFocus());
        EXPECT_EQ(a->selectedText(), "-100");
        EXPECT_EQ(Child<QLineEdit>(form, "LEditAinB")->text(), "200");
        EXPECT_EQ(Child<QLineEdit>(form, "LEditAinC")->text(), "300");
        auto *x = Child<QComboBox>(form, "CBoxAinX");
        // X=1 chooses the second item, C.
        EXPECT_EQ(x->currentIndex(), 1);
        EXPECT_EQ(x->currentText(), "C");
        EXPECT_EQ(Child<QLabel>(form, "VoltageLabel")->text(), "V (Voltage) or C (Current)");
        // "-100" is marked, so typing replaces it, and only A changes.
        QTest::keyClicks(a, QStringLiteral("-7"));
        Enter(a);
    }));
    EXPECT_EQ(std::make_tuple(cmd->A, cmd->B, cmd->C, cmd->X), std::make_tuple(-7, 200, 300, uint8_t(1)));
}

TEST_F(EditDlgTest, PresetsSetAndLockTheFields)
{
    struct Case {
        int Item;
        QStringList Texts; // A, B, C
        int X;
    };
    // Preset 1 (0 - 10V) gives A 1000, B 1000, C 0 and kind 0. Preset 2 (4 - 20mA) gives 1250,
    // 1000, 2000 and kind 1.
    const Case cases[] = {
        {1, {"1000", "1000", "0"}, 0},
        {2, {"1250", "1000", "2000"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Item);
        // The command starts with the other input kind, so the stored X must come from the preset.
        auto cmd = AinCmd(-100, 200, 300, 1 - c.X);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto radios = Child<QGroupBox>(form, "RGrpPresetting")->findChildren<QRadioButton *>();
            ClickRadio(radios.at(c.Item));
            QCoreApplication::processEvents();
            EXPECT_TRUE(radios.at(c.Item)->isChecked());
            QStringList texts;
            for (const char *name : {"LEditAinA", "LEditAinB", "LEditAinC"}) {
                auto *edit = Child<QLineEdit>(form, name);
                texts << edit->text();
                EXPECT_FALSE(edit->isEnabled()) << name;
                EXPECT_TRUE(edit->isReadOnly()) << name;
            }
            EXPECT_EQ(texts, c.Texts);
            auto *x = Child<QComboBox>(form, "CBoxAinX");
            EXPECT_EQ(x->currentIndex(), c.X);
            EXPECT_FALSE(x->isEnabled());
            // Back to "user defined": the preset values stay, the fields are editable again.
            ClickRadio(radios.at(0));
            EXPECT_TRUE(Child<QLineEdit>(form, "LEditAinA")->isEnabled());
            EXPECT_TRUE(x->isEnabled());
            EXPECT_EQ(Child<QLineEdit>(form, "LEditAinC")->text(), c.Texts.at(2));
            // The preset is chosen again before OK, so the stored values are the locked preset
            // values.
            ClickRadio(radios.at(c.Item));
            QTest::mouseClick(Child<QPushButton>(form, "BBtnOK"), Qt::LeftButton);
        }));
        EXPECT_EQ(QStringList({QString::number(cmd->A), QString::number(cmd->B), QString::number(cmd->C)}), c.Texts);
        EXPECT_EQ(cmd->X, c.X);
        EXPECT_TRUE(messages.Messages.isEmpty());
    }
}

TEST_F(EditDlgTest, AnalogueEditsAreLimitedToTenThousand)
{
    struct Case {
        const char *Edit;
        const char *Typed;
        QString Message;
        const char *Corrected;
    };
    // A, B and C are each limited to -10000…10000. Text that is no number, including a comma
    // value, goes back to that field's stored value.
    const Case cases[] = {
        {"LEditAinA", "10001", OutOfRange, "10000"},
        {"LEditAinB", "-10001", OutOfRange, "-10000"},
        {"LEditAinC", "-", NotValid, "300"},
        {"LEditAinA", "-", NotValid, "-100"},
        {"LEditAinB", "1,5", NotValid, "200"}, // A, B and C are stored as integers
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Edit) + " " + c.Typed);
        messages.Messages.clear();
        auto cmd = AinCmd(-100, 200, 300, 0);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *edit = Child<QLineEdit>(form, c.Edit);
            Retype(edit, QString::fromLatin1(c.Typed));
            EXPECT_EQ(edit->text(), c.Typed);
            // Tab leaves the edit, so the field is checked at that point and not only on confirm.
            QTest::keyClick(edit, Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages.Messages, QStringList({c.Message}));
            EXPECT_EQ(edit->text(), c.Corrected);
            EXPECT_TRUE(edit->hasFocus());
            Enter(edit);
        }));
        EXPECT_EQ(messages.Messages.size(), 1);
        // Compares the edited field of the command with the corrected text, which is what is
        // stored after Return.
        EXPECT_EQ(QString::number(c.Edit == std::string("LEditAinA")   ? cmd->A
                                  : c.Edit == std::string("LEditAinB") ? cmd->B
                                                                       : cmd->C),
                  c.Corrected);
    }
}

TEST_F(EditDlgTest, AnalogueLimitsThemselvesPass)
{
    auto cmd = AinCmd(0, 0, 0, 0);
    EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
        // Retype replaces each field's text completely, giving exactly the limits -10000 and
        // 10000.
        Retype(Child<QLineEdit>(form, "LEditAinA"), "10000");
        Retype(Child<QLineEdit>(form, "LEditAinB"), "-10000");
        Retype(Child<QLineEdit>(form, "LEditAinC"), "0");
        Enter(Child<QLineEdit>(form, "LEditAinC"));
    }));
    EXPECT_TRUE(messages.Messages.isEmpty());
    EXPECT_EQ(std::make_tuple(cmd->A, cmd->B, cmd->C), std::make_tuple(10000, -10000, 0));
}

TEST_F(EditDlgTest, InputKindItemsFollowAinCommandUI)
{
    struct Case {
        bool AinCommandUI;
        uint8_t X;
        QStringList Items;
        const char *Label;
        int Index;
    };
    // AinCommandUI switches the items and label from V/C to U/I. An X with no matching item (2 or
    // 255) shows no choice.
    const Case cases[] = {
        {false, 0, {"V", "C"}, "V (Voltage) or C (Current)", 0},
        {true, 1, {"U", "I"}, "U (Voltage) or I (Current)", 1},
        {true, 2, {"U", "I"}, "U (Voltage) or I (Current)", -1},
        {false, 255, {"V", "C"}, "V (Voltage) or C (Current)", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.X));
        dlg.AinCommandUI = c.AinCommandUI;
        auto cmd = AinCmd(1, 2, 3, c.X);
        EXPECT_TRUE(Run(cmd.get(), [&](TParamListEditDlgForm *form) {
            auto *x = Child<QComboBox>(form, "CBoxAinX");
            QStringList items;
            for (int i = 0; i < x->count(); ++i)
                items << x->itemText(i);
            EXPECT_EQ(items, c.Items);
            EXPECT_EQ(x->currentIndex(), c.Index);
            EXPECT_EQ(Child<QLabel>(form, "VoltageLabel")->text(), c.Label);
            form->accept();
        }));
        // Accepting with no item chosen leaves X as it was.
        EXPECT_EQ(cmd->X, c.X) << "no item chosen keeps the input kind";
    }
}

// --- layout -------------------------------------------------------------------------------------

// Every label, button and field of the shown page is fully visible inside the dialog and shows
// its whole text; the OK and Cancel buttons sit side by side at the bottom.
void ExpectNothingClipped(TParamListEditDlgForm *form)
{
    // The check runs in the form's own coordinates, so a widget must lie fully inside
    // form->rect().
    const QRect inside = form->rect();
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Skips hidden widgets and Qt's own internal children, which are named "qt_...".
        if (!w->isVisibleTo(form) || w->objectName().startsWith("qt_"))
            continue;
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << w->metaObject()->className() << " " << w->objectName().toStdString();
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap() && !label->text().isEmpty()) {
            // Uses the width and height the label's text needs with mnemonics drawn, compared with
            // the label's contents rect. Word-wrapped labels are skipped because they can break
            // their text.
            const QSize needed = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
            EXPECT_GE(label->contentsRect().width(), needed.width()) << label->text().toStdString();
            EXPECT_GE(label->contentsRect().height(), needed.height()) << label->text().toStdString();
        }
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) {
            // Buttons, line edits and combo boxes must be at least their minimum size hint.
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        }
    }
    auto *ok = Child<QPushButton>(form, "BBtnOK");
    auto *cancel = Child<QPushButton>(form, "BBtnCancel");
    // OK and Cancel have the same y position, and OK ends before Cancel begins.
    EXPECT_EQ(ok->y(), cancel->y());
    EXPECT_LT(ok->geometry().right(), cancel->x());
}

TEST_F(EditDlgTest, EveryPageFitsItsDialog)
{
    auto num = NumCmd(-10000, 10000, 1234, 21);
    auto text = TextCmd("ON");
    auto ain = AinCmd(1250, 1000, 2000, 1);
    auto curve = std::make_unique<TModCCParaCmd>();
    curve->Name = QStringLiteral("CC");
    curve->Help = QStringLiteral("Characteristic curve of the command value");
    // Points at x = 1000*i. For example, i=1 gives y 2000 and i=10 gives 2000+800*9 = 9200, with
    // the mirror image below zero and 0 at i=0. This leaves a jump around zero.
    for (int i = -10; i <= 10; ++i) // a curve with a dead band around zero
        curve->SetPoint(i, {1000 * i, i == 0 ? 0 : (i > 0 ? 1 : -1) * (2000 + 800 * (std::abs(i) - 1))});
    for (TModCtrlCommand *cmd : std::initializer_list<TModCtrlCommand *>{num.get(), text.get(), ain.get(), curve.get()})
        cmd->GCode = 0x001C;
    const std::pair<TModCtrlCommand *, QSize> cases[] = {
        {num.get(), {373, 300}}, {text.get(), {373, 300}}, {ain.get(), {373, 420}}, {curve.get(), {668, 686}}};
    // The second pass turns on all three settings at once, which lengthens the labels, comment and
    // numbers.
    for (bool ainUI : {false, true}) {
        dlg.AinCommandUI = ainUI;
        dlg.ShowCmdGrpInfo = ainUI;
        dlg.ShowDecimals = ainUI;
        for (const auto &entry : cases) {
            TModCtrlCommand *cmd = entry.first;
            const QSize design = entry.second;
            SCOPED_TRACE(cmd->Name.toStdString());
            EXPECT_TRUE(Run(cmd, [&](TParamListEditDlgForm *form) {
                EXPECT_GE(form->width(), design.width());
                EXPECT_GE(form->height(), design.height());
                // Sized for its own page, not for a larger page shown before.
                EXPECT_LE(form->width(), design.width() * 6 / 5);
                EXPECT_LE(form->height(), design.height() * 6 / 5);
                ExpectNothingClipped(form);
                // Saves a screenshot of each page as a PNG only when KSV_DIALOG_SHOTS names a
                // folder, with "-ui" added for the second pass.
                if (const QString dir = qEnvironmentVariable("KSV_DIALOG_SHOTS"); !dir.isEmpty())
                    form->grab().save(QStringLiteral("%1/%2%3.png").arg(dir, cmd->Name, ainUI ? "-ui" : ""));
                form->accept();
            }));
        }
    }
}

} // namespace
