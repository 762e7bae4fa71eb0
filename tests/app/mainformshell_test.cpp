/*
 * Exercises the main window shell and its helper dialogs: the password prompt, brand profiles,
 * version texts, system information, the About box with its hidden key sequence and links, and the
 * application options list. Each modal dialog is driven by scheduling a step before the blocking
 * Execute or ShowAbout call, so the step runs inside that dialog's event loop. Fixture tests set
 * BrandProfile before Open(), then use helpers such as ConnectAndIdentify, EnterPassword and Keys
 * against a module whose log records the commands sent. Values captured by reference inside the
 * steps are checked only after the modal call returns.
 */
#include "mainformfixture.h"

#include "aboutdlgform.h"
#include "applinfo.h"
#include "apploptionsdlgform.h"
#include "helpmenuactions.h"
#include "osapploptions.h"
#include "simlog.h"
#include "ospassworddlg.h"
#include "sysinfo.h"
#include "tempconfighome.h"

#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>

namespace {

using MainFormShellTest = MainFormFixture;

// Runs step on the modal dialog of type T once it is shown (from inside its exec).
template <typename T>
void WhenModalShown(std::function<void(T *dialog)> step, bool *shown = nullptr)
{
    // A zero-delay timer fires only once an event loop runs, here the dialog's exec started right
    // after this call, so it must be scheduled before the blocking call. If the active modal
    // widget is not a T, qobject_cast yields null, shown becomes false and step is skipped.
    QTimer::singleShot(0, [step, shown] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        // Lets a caller tell that the dialog never appeared, since step would then simply not run.
        if (shown)
            *shown = dialog != nullptr;
        if (dialog)
            step(dialog);
    });
}

TEST(PasswordDlgTest, EditShowsAsterisksWhileThePasswordIsKept)
{
    // Each case gives the keys to press, the password Execute should return and the masked text
    // the edit should show.
    struct TCase {
        const char *Name;
        std::vector<int> Keys; // characters, or Qt key codes for Backspace and Left
        QString Typed;
        QString Shown;
    };
    const TCase cases[] = {
        {"plain", {'a', 'b', 'c'}, "abc", "***"},
        {"backspace removes the last", {'a', 'b', Qt::Key_Backspace, 'c'}, "ac", "**"},
        {"backspace on empty", {Qt::Key_Backspace, Qt::Key_Backspace, 'x'}, "x", "*"},
        {"cursor keys change nothing", {'a', Qt::Key_Left, Qt::Key_Home, 'b'}, "ab", "**"},
        {"blanks and signs count", {' ', '$', '/'}, " $/", "***"},
    };
    for (const TCase &c : cases) {
        TosPasswordDlg dlg;
        QString checked;
        dlg.OnPasswordCheckReq = [&](QObject *, const QString &password, bool &ok) {
            checked = password;
            ok = true;
        };
        QString shown;
        WhenModalShown<TSimplePasswForm>([&](TSimplePasswForm *form) {
            for (int key : c.Keys) {
                // Qt's special key codes start at Key_Escape, far above printable character codes,
                // so this splits the two kinds: 'a' is typed as text, Key_Backspace is sent as a
                // key event.
                if (key >= Qt::Key_Escape)
                    QTest::keyClick(form->LEditPassword(), Qt::Key(key));
                else
                    QTest::keyClicks(form->LEditPassword(), QString(QChar(key)));
            }
            // Read before Return so the masked text is captured while the dialog is still open; it
            // holds one asterisk per kept character, for example two for "ac".
            shown = form->LEditPassword()->text();
            QTest::keyClick(form->LEditPassword(), Qt::Key_Return);
        });
        // Starts non-empty so the check proves Execute replaces the caller's string.
        QString password = "stale";
        EXPECT_TRUE(dlg.Execute(password)) << c.Name;
        EXPECT_EQ(password, c.Typed) << c.Name;
        // Proves the check callback received the same text that Execute hands back.
        EXPECT_EQ(checked, c.Typed) << c.Name;
        EXPECT_EQ(shown, c.Shown) << c.Name;
    }
}

TEST(PasswordDlgTest, CancelReturnsFalseWithoutACheckAndTheNextRunStartsEmpty)
{
    TosPasswordDlg dlg;
    int checks = 0;
    dlg.OnPasswordCheckReq = [&](QObject *, const QString &, bool &ok) {
        ++checks;
        ok = true;
    };
    WhenModalShown<TSimplePasswForm>([](TSimplePasswForm *form) {
        QTest::keyClicks(form->LEditPassword(), "secret");
        QTest::keyClick(form->LEditPassword(), Qt::Key_Escape);
    });
    QString password;
    // Escape cancels: Execute returns false, the string stays empty and the check callback is
    // never called.
    EXPECT_FALSE(dlg.Execute(password));
    EXPECT_EQ(password, "");
    EXPECT_EQ(checks, 0);

    // A sentinel, so a step that never ran cannot pass as the expected empty text.
    QString shownAtStart = "?";
    WhenModalShown<TSimplePasswForm>([&](TSimplePasswForm *form) {
        shownAtStart = form->LEditPassword()->text();
        // The edit has the focus on opening, so typed keys reach it without a click.
        EXPECT_EQ(QApplication::focusWidget(), form->LEditPassword());
        QTest::keyClicks(form->LEditPassword(), "x");
        QTest::keyClick(form->LEditPassword(), Qt::Key_Return);
    });
    EXPECT_TRUE(dlg.Execute(password));
    EXPECT_EQ(shownAtStart, "");
    EXPECT_EQ(password, "x") << "nothing left of the cancelled run";
    EXPECT_EQ(dlg.PasswForm()->windowTitle(), "Enter Password");
}

TEST_F(MainFormShellTest, DeliveredBrandHidesTheTerminalUntilThePasswordIsAccepted)
{
    BrandProfile = 2;
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    EXPECT_FALSE(Action("ShowTerminalAct")->isVisible());
    EXPECT_FALSE(Button("SBtnTerminal")->isVisible());
    // Tab 3 matches the page index that Ctrl+T selects once the action is visible.
    EXPECT_FALSE(Find<QTabBar>("TabsMain")->isTabVisible(3));
    Keys("Ctrl+T");
    EXPECT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), 0) << "a hidden action has no shortcut";

    // Rejected, then Cancel in the retry question: the prompt closes, the action stays hidden.
    MessageAnswers = {mrCancel};
    // One answer per rejection: Cancel ends the prompt. EnterPassword returns what the edit showed
    // per attempt, so five characters give five asterisks.
    EXPECT_EQ(EnterPassword({"guess"}), QStringList({"*****"}));
    EXPECT_EQ(Messages, QStringList({"The password is incorrect! Retry?"}));
    EXPECT_EQ(Kinds.value(0), mkConfirmation);
    EXPECT_FALSE(Action("ShowTerminalAct")->isVisible());
    // A rejected password still reaches the module as a PASSWORD command.
    EXPECT_TRUE(Module()->Log().Commands().contains("PASSWORD guess"));

    // Accepted: the action and its button appear, and the grid shows what the module now allows.
    Messages.clear();
    // The module's own configured password, so this attempt is accepted.
    EnterPassword({Module()->Options().Password});
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_TRUE(Action("ShowTerminalAct")->isVisible());
    EXPECT_TRUE(Button("SBtnTerminal")->isVisible());
    EXPECT_TRUE(Find<QTabBar>("TabsMain")->isTabVisible(3));
    // RowOf gives -1 for a parameter that is absent, so a row of 0 or more means the grid now
    // lists it.
    EXPECT_GE(RowOf("I_LIMIT"), 0) << "a parameter of the password group";
    Keys("Ctrl+T");
    EXPECT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), 3);

    // A later rejection hides it again.
    Keys("Ctrl+L");
    MessageAnswers = {mrCancel};
    EnterPassword({"wrong"});
    EXPECT_FALSE(Action("ShowTerminalAct")->isVisible());
    EXPECT_EQ(RowOf("I_LIMIT"), -1) << "the module locked again";
}

TEST_F(MainFormShellTest, RetryEmptiesThePromptForAnotherAttemptAndAnEmptyPasswordIsSent)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    Module()->Log().Clear();
    // One OK per rejected attempt: the empty and the two-letter entries each raise the retry
    // question, and OK reopens the prompt for the next entry.
    MessageAnswers = {mrOk, mrOk};
    const QStringList shown = EnterPassword({"", "ab", Module()->Options().Password});
    EXPECT_EQ(shown.value(0), "");
    EXPECT_EQ(shown.value(1), "**") << "the edit was emptied for the new attempt";
    EXPECT_EQ(Messages.size(), 2);
    const QStringList sent = Module()->Log().Commands().filter("PASSWORD");
    // The empty attempt still sends a command, leaving nothing after the space.
    EXPECT_EQ(sent, QStringList({"PASSWORD ", "PASSWORD ab", "PASSWORD " + Module()->Options().Password}));
    EXPECT_TRUE(Action("ShowTerminalAct")->isVisible());
}

TEST(ApplInfoTest, VersionTextKinds)
{
    struct TCase {
        const char *Version;
        QStringList Texts; // kinds 0 to 4
    };
    const TCase cases[] = {
        {"2.13.4.117", {"2", "2.13", "2.13.4", "2.13.4.117", "2.13.4 (Build: 117)"}},
        {"1.0.0", {"", "", "", "", ""}},
        {"1.0.0.1.5", {"", "", "", "", ""}},
        {"", {"", "", "", "", ""}},
    };
    for (const TCase &c : cases) {
        QStringList texts;
        for (int kind = 0; kind <= 4; ++kind)
            texts << TApplInfo::VersionText(c.Version, kind);
        EXPECT_EQ(texts, c.Texts) << c.Version;
    }
}

TEST(SysInfoTest, ReadsTheSystemFilesAndLeavesWhatIsMissingEmpty)
{
    // TSysInfo reads its files below the given root, so a temporary tree stands in for the system
    // paths.
    QTemporaryDir root;
    TTempConfigHome::WriteFile(root.filePath("etc/os-release"),
                               "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                               "VERSION_ID='12'\n");
    // Two processor blocks; only the first model name is expected.
    TTempConfigHome::WriteFile(root.filePath("proc/cpuinfo"),
                               "processor\t: 0\nmodel name\t: Example CPU @ 2.40GHz\n\nprocessor\t: 1\n"
                               "model name\t: Other\n");
    // MemFree is present, but the available memory expected comes from MemAvailable.
    TTempConfigHome::WriteFile(root.filePath("proc/meminfo"),
                               "MemTotal:       16318041 kB\nMemFree:  1 kB\nMemAvailable:    8000000 kB\n");
    const TSysInfo info(root.path());
    EXPECT_EQ(info.WinProduktName(), "Debian GNU/Linux 12 (bookworm)");
    // The single quotes around VERSION_ID are stripped.
    EXPECT_EQ(info.WinVersioNo(), "12");
    EXPECT_EQ(info.CentralProcessorName(), "Example CPU @ 2.40GHz");
    // Values are in kB and multiplied by 1024: 16318041 × 1024 is about 16.7e9, above 2^32 (about
    // 4.29e9), so a 32-bit result would overflow.
    EXPECT_EQ(info.TotalPhysMem(), 16318041ull * 1024) << "more than 32 bits hold";
    EXPECT_EQ(info.AvailPhysMem(), 8000000ull * 1024);
    // No file under the root supplies this, so the value comes from the running system.
    EXPECT_FALSE(info.WinCurrBuildNo().isEmpty()) << "the kernel release";

    // Missing files give empty strings and zero memory rather than an error.
    QTemporaryDir empty;
    const TSysInfo none(empty.path());
    EXPECT_EQ(none.WinProduktName(), "");
    EXPECT_EQ(none.CentralProcessorName(), "");
    EXPECT_EQ(none.TotalPhysMem(), 0u);
}

TEST_F(MainFormShellTest, BrandProfilesSetCaptionTextsAndExtras)
{
    struct TCase {
        int Profile;
        bool Ext;
        bool TerminalVisible;
        bool FirstManualVisible;
        QString SecondManual;
    };
    const TCase cases[] = {
        {0, false, true, true, "User Manual (English)"},
        {2, true, false, true, "User Manual (English)"},
        {3, true, true, true, "User Manual (English)"},
        {4, true, true, false, "User Manual"},
        {9, false, true, true, "User Manual (English)"}, // unknown: nothing changes
    };
    for (const TCase &c : cases) {
        BrandProfile = c.Profile;
        Open();
        TApplInfo *info = window->ApplInfo();
        const QString version = info->VersionText(1);
        QString caption;
        // Profiles 0, 2 and 3 put the two-part version into the caption; profile 4's caption has
        // none.
        if (c.Profile == 0)
            caption = "KSV500 " + version + " - " + info->VerFileDescription() + "   -  ZOLT";
        else if (c.Profile == 2)
            caption = "MH-Commander " + version + " - Commissioning Software   -  Muster Hydraulik AG";
        else if (c.Profile == 3)
            caption = "EM Valve Setup " + version + " - Setup tool for proportional valves   -  Example Motion Ltd.";
        else if (c.Profile == 4)
            caption = "SC Amplifier Studio - Sample Controls Inc.";
        EXPECT_EQ(window->windowTitle(), caption) << c.Profile;
        // Profiles 2, 3 and 4 switch on the extended project settings; 0 and the unknown 9 do not.
        EXPECT_EQ(info->UseExtProjSettings, c.Ext) << c.Profile;
        EXPECT_EQ(Action("ShowTerminalAct")->isVisible(), c.TerminalVisible) << c.Profile;
        const QList<QAction *> manuals = window->HelpMenuActions()->Entries();
        EXPECT_EQ(manuals.value(0)->isVisible(), c.FirstManualVisible) << c.Profile;
        EXPECT_EQ(manuals.value(1)->text(), c.SecondManual) << c.Profile;

        // The About box shows the brand's texts; an empty copyright holder leaves its label empty.
        info->FillAboutBox();
        TAboutDlgForm *box = info->AboutBox();
        EXPECT_EQ(box->LabVersion->text(), "Version " + info->VersionText(4)) << c.Profile;
        if (c.Profile == 3) {
            EXPECT_EQ(box->LabProdukt->text(), "EM Valve Setup");
            EXPECT_EQ(box->LabCopyRight->text(), "");
            // With no e-mail address for this brand, the label keeps only the scheme.
            EXPECT_EQ(box->EMailLabel->text(), "mailto:");
            EXPECT_EQ(box->AdrLabel->text(),
                      "Example Motion Ltd.\nPO Box 42\nExampletown EX1 2AB\nPhone: +44 0000 000000");
        }
        if (c.Profile == 0) {
            EXPECT_EQ(box->LabProdukt->text(), "KSV500");
            EXPECT_TRUE(box->AdrLabel->text().startsWith("ZOLT\n"));
        }
        // Closing and resetting lets the next Open build a fresh window under the next profile.
        window->close();
        window.reset();
    }
}

TEST_F(MainFormShellTest, HiddenSequenceOpensTheOptionsOnlyFromAFreshOpening)
{
    Open();
    TApplInfo *info = window->ApplInfo();
    // The inner step is scheduled before typing, so it runs in the options dialog's loop if the
    // keys open that dialog; otherwise it finds no such dialog and reports it as not shown.
    const auto TypeInAbout = [&](const QString &keys, bool *optionsShown) {
        *optionsShown = false;
        WhenModalShown<TAboutDlgForm>([keys, optionsShown](TAboutDlgForm *box) {
            WhenModalShown<TApplOptionsDlgForm>(
                [](TApplOptionsDlgForm *options) {
                    QListWidget *list = options->ChkLBox();
                    ASSERT_EQ(list->count(), 2);
                    EXPECT_EQ(list->item(0)->text(), "ZOLT");
                    EXPECT_EQ(list->item(1)->text(), "Norden Vers");
                    // Checking the first option and accepting is what later makes the service tab
                    // visible.
                    list->item(0)->setCheckState(Qt::Checked);
                    options->accept();
                },
                optionsShown);
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClicks(focus ? focus : box, keys); // keys go to the control with the focus
            // If the keys did not close the box, OK closes it so ShowAbout can return.
            if (box->isVisible())
                box->accept();
        });
    };
    bool shown = false;
    // A stray key before the sequence breaks the match, so the options must stay closed.
    TypeInAbout("x/$QRNX", &shown);
    EXPECT_TRUE(info->ShowAbout()) << "closed with OK";
    EXPECT_FALSE(shown) << "another key came first";
    EXPECT_FALSE(window->OptionsDlg()->ServiceTabVisible());

    // A new opening starts from empty input, so the exact sequence now matches.
    TypeInAbout("/$QRNX", &shown);
    EXPECT_FALSE(info->ShowAbout()) << "the sequence closes the box";
    EXPECT_TRUE(shown) << "a fresh opening clears what was typed before";
    EXPECT_TRUE(window->OptionsDlg()->ServiceTabVisible()) << "option ZOLT shows the service tab";
}

TEST(ApplInfoTest, HiddenSequenceWithoutOptionsFiresTheRequest)
{
    TApplInfo info;
    // Set directly, as no main window supplies the sequence here.
    info.SetHiddenInputText("/$QRNX");
    int requests = 0;
    // The handler checks that the box is already hidden when the request fires.
    info.OnHiddenOptSetReq = [&](QObject *sender) {
        EXPECT_EQ(sender, &info);
        EXPECT_FALSE(info.AboutBox()->isVisible()) << "the box closes first";
        ++requests;
    };
    WhenModalShown<TAboutDlgForm>([](TAboutDlgForm *box) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClicks(focus ? focus : box, "/$QRNX");
        if (box->isVisible())
            box->accept();
    });
    // False because the sequence, not OK, closed the box.
    EXPECT_FALSE(info.ShowAbout());
    EXPECT_EQ(requests, 1);
}

TEST(ApplOptionsTest, OnlyChangedStatesFireAnEvent)
{
    TosApplOptions options;
    options.AddOption("ZOLT");
    options.AddOption("Norden Vers");
    // Added as enabled, so unchecking it is a change.
    options.AddOption("Third", true);
    struct TEvent {
        QString Name;
        int Index;
        int Id;
        // The defaulted comparison lets the list of events be compared as a whole.
        bool operator==(const TEvent &) const = default;
    };
    QList<TEvent> events;
    options.OnOptionStateChanged = [&](QObject *, const QString &name, int index, int id) {
        events.append({name, index, id});
    };
    WhenModalShown<TApplOptionsDlgForm>([](TApplOptionsDlgForm *form) {
        QListWidget *list = form->ChkLBox();
        list->item(0)->setCheckState(Qt::Checked);
        list->item(0)->setCheckState(Qt::Unchecked); // back as it was: no event
        list->item(1)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Unchecked);
        form->accept();
    });
    EXPECT_TRUE(options.Execute());
    // Events come only for items whose final state differs from the start; here index and id both
    // equal the item's position.
    EXPECT_EQ(events, QList<TEvent>({{"Norden Vers", 1, 1}, {"Third", 2, 2}}));
    EXPECT_TRUE(options.Options()[1].Enabled);
    EXPECT_FALSE(options.Options()[2].Enabled);

    events.clear();
    WhenModalShown<TApplOptionsDlgForm>([](TApplOptionsDlgForm *form) {
        form->ChkLBox()->item(0)->setCheckState(Qt::Checked);
        form->reject();
    });
    // Reject returns false, fires no events and keeps every state.
    EXPECT_FALSE(options.Execute());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(options.Options()[0].Enabled) << "Cancel keeps the states";
}

TEST_F(MainFormShellTest, AboutLinksOpenTheirTexts)
{
    BrandProfile = 2;
    Open();
    QStringList opened;
    // Clicks are recorded through this opener instead of opening anything.
    TAboutDlgForm::SetLinkOpener([&](const QString &text) { opened << text; });
    WhenModalShown<TAboutDlgForm>([](TAboutDlgForm *box) {
        QTest::mouseClick(box->EMailLabel, Qt::LeftButton);
        QTest::mouseClick(box->WebLabel, Qt::LeftButton);
        box->accept();
    });
    window->ApplInfo()->ShowAbout();
    // Resetting the static opener stops it from keeping a reference to this test's local list.
    TAboutDlgForm::SetLinkOpener({});
    EXPECT_EQ(opened, QStringList({"mailto:support@muster-hydraulik.example", "www.muster-hydraulik.example"}));
    // LinkUrl adds an https scheme only to text starting with www; mailto text and text with a
    // leading word stay unchanged.
    EXPECT_EQ(TAboutDlgForm::LinkUrl("www.muster-hydraulik.example"), "https://www.muster-hydraulik.example");
    EXPECT_EQ(TAboutDlgForm::LinkUrl("mailto:a@b.example"), "mailto:a@b.example");
    EXPECT_EQ(TAboutDlgForm::LinkUrl("see www.x.example"), "see www.x.example");
}

} // namespace
