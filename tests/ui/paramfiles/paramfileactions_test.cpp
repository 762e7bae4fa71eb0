// Module memory buttons, parameter views and the readout extension, against the simulated module.
#include "paramfilesfixture.h"

#include "modulecommandspanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

namespace {

// Adds to ParamFilesFixture a count of the command lines it takes to identify the demo module,
// which is used to size FailAfter.
class ParamActionsTest : public ParamFilesFixture {
protected:
    // Command lines a connect and identification of the demo module take.
    int LinesToIdentify()
    {
        StartModule();
        EXPECT_NO_FATAL_FAILURE(Identify());
        // The simulator's log holds one entry per received command line, so its size after
        // Identify is that count.
        return int(sim->Log().Commands().size());
    }
};

// How the module takes the memory command: does it, stays silent, or refuses it.
enum TModuleTakes { mtDoes, mtSilent, mtRefuses };

// One memory-button case. Click is the handler, called through a member pointer; Sent is the
// command expected in the module's log. Events lists, in order, the questions, reports and
// identify events, and Kind is the type of the final message.
struct MemoryCase {
    const char *Name;
    void (TParamFileActions::*Click)();
    TModuleTakes Module;
    const char *Sent;
    QStringList Events;
    TMsgDlgType Kind;
};

// The reset's confirmation text, which includes the demo module's full ID.
const QString ResetQuestion = "Reset all parameters of DEMO500 V1.20 ZOLT 2024-05-17 SN012345 to the factory values?";

} // namespace

TEST_F(ParamActionsTest, MemoryButtonsReportAndReidentifyAfterReload)
{
    const MemoryCase cases[] = {
        {"save", &TParamFileActions::BtnSaveClick, mtDoes, "SAVE", {"Data saved!"}, mkInformation},
        {"default", &TParamFileActions::BtnDefaultClick, mtDoes, "DEFAULT",
         {ResetQuestion, "identify", "Data set to default!"}, mkInformation},
        {"loadback", &TParamFileActions::BtnLoadBackClick, mtDoes, "Loadback", {"identify", "Data loadback ok!"},
         mkInformation},
        {"save, silent module", &TParamFileActions::BtnSaveClick, mtSilent, "SAVE", {"Couldn`t save!!!"}, mkError},
        {"default, silent module", &TParamFileActions::BtnDefaultClick, mtSilent, "DEFAULT",
         {ResetQuestion, "Couldn`t set to default!!!"}, mkError},
        {"loadback, silent module", &TParamFileActions::BtnLoadBackClick, mtSilent, "Loadback",
         {"Couldn`t loadback data!!!"}, mkError},
        {"save, refused", &TParamFileActions::BtnSaveClick, mtRefuses, "SAVE", {"Couldn`t save!!!"}, mkError},
        {"default, refused", &TParamFileActions::BtnDefaultClick, mtRefuses, "DEFAULT",
         {ResetQuestion, "Couldn`t set to default!!!"}, mkError},
        {"loadback, refused", &TParamFileActions::BtnLoadBackClick, mtRefuses, "Loadback",
         {"Couldn`t loadback data!!!"}, mkError},
    };
    // Measured once on a fresh module. A silent module is later given exactly this FailAfter, so
    // it answers the identification and nothing after it. The check above 10 makes sure an
    // identification actually took place.
    const int identifyLines = LinesToIdentify();
    ASSERT_GT(identifyLines, 10);
    for (const MemoryCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSimOptions options = Unpaced();
        if (c.Module == mtSilent)
            options.FailAfter = identifyLines; // answers the identification, then nothing more
        if (c.Module == mtRefuses)
            options.Refuse = QStringList{QString(c.Sent).toUpper()};
        ASSERT_NO_FATAL_FAILURE(StartIdentified(options));
        MessageAnswers = {mrYes}; // the reset's question; Save and LoadBack ask none
        (actions.get()->*c.Click)();
        EXPECT_EQ(Events, c.Events);
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages.back().Kind, c.Kind);
        EXPECT_EQ(Messages.back().Buttons, TMsgDlgButtons(mbOK));
        // Received counts lines in the module's log; the command is logged once whether the module
        // carries it out or refuses it.
        EXPECT_EQ(Received(c.Sent), c.Module == mtSilent ? 0 : 1); // a silent module logs nothing more
    }
}

// The reset happens on Yes only; the module's log shows whether DEFAULT went out.
TEST_F(ParamActionsTest, DefaultAsksFirstAndResetsOnYesOnly)
{
    // No leaves RA_UP at the 5000 just set, while Yes brings back the 1000 the test expects as the
    // factory value.
    const struct {
        int Answer;
        int DefaultsSent;
        const char *RaUp;
    } cases[] = {{mrNo, 0, "5000"}, {mrYes, 1, "1000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        ASSERT_NO_FATAL_FAILURE(StartIdentified());
        ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", "5000"));
        MessageAnswers = {c.Answer};
        actions->BtnDefaultClick();
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages[0].Text, ResetQuestion);
        EXPECT_EQ(Messages[0].Kind, mkConfirmation);
        EXPECT_EQ(Messages[0].Buttons, mbYes | mbNo);
        EXPECT_EQ(Received("DEFAULT"), c.DefaultsSent);
        EXPECT_EQ(ModuleValue("RA_UP"), c.RaUp);
    }
}

// The real question box: Enter alone (its default button) must not reset the module.
TEST_F(ParamActionsTest, EnterOnTheResetQuestionAnswersNo)
{
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    // Clearing the answerer lets the real message box open; the zero-delay timer then finds it as
    // the active modal widget.
    SetAdvMessageAnswerer({});
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        // qt_msgbox_label is the object name QMessageBox gives its text label.
        if (auto *label = box->findChild<QLabel *>("qt_msgbox_label"))
            shown = label->text();
        // Return triggers the box's default button, which must be No, since DEFAULT must not reach
        // the module.
        QTest::keyClick(box, Qt::Key_Return);
    });
    actions->BtnDefaultClick();
    EXPECT_EQ(shown, ResetQuestion);
    EXPECT_EQ(Received("DEFAULT"), 0);
}

namespace {

struct ModeCase {
    int Index;
    const char *Caption;
    const char *Sent;
};

} // namespace

// The panel is wired as the main window wires it; captions come from the module's view list.
TEST_F(ParamActionsTest, ModeButtonSendsItsCaptionRefreshesTheViewAndTurnsBold)
{
    // Each case gives the button index, the caption that button carries and the MODE line expected
    // from the click.
    const ModeCase cases[] = {
        {1, "SYSTEM ", "MODE SYSTEM "},
        {3, "START_UP ", "MODE START_UP "},
        {6, "P_STAGE ", "MODE P_STAGE "},
        // The echo waited for belongs to the button, not to its caption: the view changes all the same.
        {3, "OUTPUT ", "MODE OUTPUT "},
    };
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    TModuleCommandsPanel panel(TModuleCommandsPanel::ppParameter, &window);
    panel.Connect(actions.get());
    const QStringList views = {"SYSTEM ", "IO_CONFIG ", "START_UP ", "POSITION ", "OUTPUT ", "P_STAGE "};
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.Sent);
        // All six captions are reset each round because the last case puts OUTPUT on button 3;
        // then the case's own caption overrides its button.
        for (int i = 1; i <= 6; ++i) {
            panel.ModeButton(i)->setText(views[i - 1]);
            panel.ModeButton(i)->setVisible(true);
        }
        panel.ModeButton(c.Index)->setText(c.Caption);
        window.show();
        // Clearing the log and noting the build count lets the checks below see only this click.
        sim->Log().Clear();
        const int builds = grid.Builds;
        QTest::mouseClick(panel.ModeButton(c.Index), Qt::LeftButton);
        EXPECT_EQ(Received(c.Sent), 1);
        EXPECT_GT(grid.Builds, builds) << "parameter view not refreshed";
        // The rebuilt view uses the access code the module reports.
        EXPECT_EQ(grid.Code, sim->Module().AccessCode());
        // After the click, only the clicked button is bold.
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(panel.ModeButton(i)->font().bold(), i == c.Index) << "MODE_" << i;
        EXPECT_TRUE(Messages.empty());
    }
}

TEST_F(ParamActionsTest, MissingModuleDescriptionComesFromTheExtensionFile)
{
    QTemporaryDir rddDir;
    ASSERT_TRUE(rddDir.isValid());
    const QString dir = rddDir.path() + '/';
    // The extension lookup is pointed at an empty temporary folder; the path with its trailing
    // slash also appears in the error text.
    SetReadoutExtensionDirs({dir});
    TSimOptions options = Unpaced();
    // With Readout off, the module gives no description, so Identify has to find DEMO500.rdd in
    // the extension folder.
    options.Readout = false;
    StartModule(options);
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());

    QString modId;
    EXPECT_FALSE(engine.Identify(modId));
    EXPECT_EQ(MessageTexts(), QStringList{"The file: DEMO500.rdd could not found in the KSV500 working directory! "
                                          "Please make sure that the file is located in the \"" +
                                          dir + "\" directory!"});
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Kind, mkError);

    Messages.clear();
    // The module's own readout lines, joined with CR LF, form the extension file; identifying
    // again then fills both the command list and the grid.
    WriteFile(rddDir.filePath("DEMO500.rdd"), sim->Module().ReadoutLines().join("\r\n").toLatin1());
    EXPECT_TRUE(engine.Identify(modId));
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(modId.contains("error"));
    EXPECT_EQ(engine.CmdList()->Count(), grid.Rows);
    EXPECT_GE(engine.CmdList()->Count(), 20);
}

TEST_F(ParamActionsTest, IdentificationWithoutModuleTypeLooksForNoFile)
{
    QTemporaryDir rddDir;
    ASSERT_TRUE(rddDir.isValid());
    SetReadoutExtensionDirs({rddDir.path() + '/'});
    TSimOptions options = Unpaced();
    options.Readout = false;
    options.IdText = "error"; // one field only: no module type
    StartModule(options);
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    QString modId;
    // With no module type there is no .rdd file name to look for, so Identify fails without
    // showing any message.
    EXPECT_FALSE(engine.Identify(modId));
    EXPECT_TRUE(Messages.empty());
}

TEST(ModuleCommandsPanel, CaptionsHintsAndViewsPerPage)
{
    struct Case {
        TModuleCommandsPanel::TPage Page;
        const char *DownloadHint;
        bool HasViews;
    };
    // The two pages differ only in the capitalisation of the download hint and in whether they
    // have the parameter views.
    const Case cases[] = {
        {TModuleCommandsPanel::ppParameter, "Export parameter to Modul", true},
        {TModuleCommandsPanel::ppTerminal, "Export parameter to modul", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.DownloadHint);
        TModuleCommandsPanel panel(c.Page);
        panel.show();
        auto button = [&](const char *name) { return panel.findChild<QPushButton *>(name); };
        ASSERT_NE(button("BtnSave"), nullptr);
        EXPECT_EQ(button("BtnSave")->text(), "Save");
        EXPECT_EQ(button("BtnSave")->toolTip(), "Save data in nonvolatile  modul memory");
        EXPECT_EQ(button("BtnDefault")->text(), "Default");
        EXPECT_EQ(button("BtnDefault")->toolTip(), "Set modul to default parameter");
        EXPECT_EQ(button("BtnLoadBack")->text(), "LoadBack");
        EXPECT_EQ(button("BtnLoadBack")->toolTip(), "Loadback data from nonvolatile  modul memory");
        EXPECT_EQ(button("BBtnUpload")->toolTip(), "Import parameter from modul");
        EXPECT_FALSE(button("BBtnUpload")->icon().isNull());
        EXPECT_EQ(button("BBtnDownload")->toolTip(), c.DownloadHint);
        EXPECT_FALSE(button("BBtnDownload")->icon().isNull());

        const QStringList groups = [&] {
            QStringList titles;
            for (const QGroupBox *group : panel.findChildren<QGroupBox *>())
                titles << group->title();
            return titles;
        }();
        EXPECT_EQ(groups, (QStringList{"Module Commands", "Parameter Import / Export"}));

        EXPECT_EQ(panel.ParameterViewLabel() != nullptr, c.HasViews);
        EXPECT_EQ(panel.ModeButtons().size(), c.HasViews ? 6 : 0);
        if (!c.HasViews)
            continue;
        EXPECT_EQ(panel.ParameterViewLabel()->text(), "Parameter view");
        // The view label starts disabled and all six mode buttons start hidden.
        EXPECT_FALSE(panel.ParameterViewLabel()->isEnabled());
        for (int i = 1; i <= 6; ++i) {
            // ModeButton(i) must return the very button whose object name is MODE_i.
            ASSERT_EQ(panel.ModeButton(i), button(qPrintable(QString("MODE_%1").arg(i))));
            EXPECT_FALSE(panel.ModeButton(i)->isVisible());
        }
    }
}

TEST_F(ParamActionsTest, PanelButtonsReachTheHandlers)
{
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    TModuleCommandsPanel panel(TModuleCommandsPanel::ppTerminal, &window);
    panel.Connect(actions.get());
    window.show();
    QTest::mouseClick(panel.BtnSave(), Qt::LeftButton);
    QTest::mouseClick(panel.BtnLoadBack(), Qt::LeftButton);
    // Only the reset asks a question, so a single Yes is queued before its click.
    MessageAnswers = {mrYes};
    QTest::mouseClick(panel.BtnDefault(), Qt::LeftButton);
    QTest::mouseClick(panel.BBtnUpload(), Qt::LeftButton);   // cancelled dialog
    QTest::mouseClick(panel.BBtnDownload(), Qt::LeftButton); // cancelled dialog, identify all the same
    // Save reports alone, LoadBack identifies and then reports, and Default asks, identifies and
    // reports. The cancelled download still identifies, which gives the last event.
    EXPECT_EQ(Events, (QStringList{"Data saved!", "identify", "Data loadback ok!", ResetQuestion, "identify",
                                   "Data set to default!", "identify"}));
    ASSERT_EQ(Choices.size(), 2u);
    EXPECT_EQ(Choices[0].Kind, TFileChoice::fcSave);
    EXPECT_EQ(Choices[1].Kind, TFileChoice::fcOpen);
}
