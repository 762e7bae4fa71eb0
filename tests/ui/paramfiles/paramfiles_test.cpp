// Parameter import and export through .par and .ksv files and the offline data of the File
// menu, against the simulated module.
#include "paramfilesfixture.h"

#include "modnumparacmd.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// The demo module's ID and an ID of another type; MakeForeign swaps the first for the second
// inside a file.
const QString DemoId = "DEMO500 V1.20 ZOLT 2024-05-17 SN012345";
const QString OtherId = "OTHER600 V2.00 ZOLT 2024-06-01 SN000002";
// The filter list the import and export dialogs are expected to offer.
const QString ParamFilter = "Modulparameter (*.ksv *.par);;Modulparameter *.par (old) (*.par);;"
                            "Modulparameter *.ksv (new) (*.ksv)";
const QString NotCorrect = "The selected file is not correct or empty!";
// The loader's texts: the .ksv and .par wordings for an incompatible file differ.
const QString KsvQuestion = "The selected file do not include 100% compatible module data (please check it after "
                            "loading)! Do you want try to load other data?";
const QString KsvIncompatible =
    "The selected file is not 100 % compatible to the identified module (please check it after loading!";
const QString ParIncompatible = "The selected file is not 100 % compatible to the identified module (please check "
                                "it after loading! Do you want to load it?";

QString Saved(const QString &path)
{
    // The report after a successful save, with the path in double quotes.
    return "Data saved in \"" + path + "\"";
}

// Adds helpers that drive the import and export buttons with a prepared file choice.
class ParamFilesTest : public ParamFilesFixture {
protected:
    // Saves the identified module's set through the import button; use with ASSERT_NO_FATAL_FAILURE.
    void Export(const QString &path)
    {
        // The next file dialog answers with this path.
        ChosenFiles = {path};
        actions->BBtnUploadClick();
        ASSERT_EQ(MessageTexts(), QStringList{Saved(path)});
        ASSERT_FALSE(ReadFile(path).isEmpty());
        // Clearing the records leaves the caller only the messages and events of what follows.
        Messages.clear();
        Events.clear();
    }

    void Import(const QString &path)
    {
        // The log is cleared first so that Received counts only the lines this load sends.
        sim->Log().Clear();
        ChosenFiles = {path};
        actions->BBtnDownloadClick();
    }

    // The file written for another module: the identification replaced.
    void MakeForeign(const QString &path)
    {
        QByteArray bytes = ReadFile(path);
        // Asserts that the ID is present, so a file without it cannot pass as foreign while still
        // unchanged.
        ASSERT_TRUE(bytes.contains(DemoId.toLatin1()));
        WriteFile(path, bytes.replace(DemoId.toLatin1(), OtherId.toLatin1()));
    }
};

} // namespace

TEST_F(ParamFilesTest, ExportedSetGoesBackIntoTheModuleInTwoRuns)
{
    // The same round trip runs for the XML .ksv format and for the plain .par format.
    for (const QString extension : {"ksv", "par"}) {
        SCOPED_TRACE(extension.toStdString());
        ASSERT_NO_FATAL_FAILURE(StartIdentified());
        const QString path = FilePath("set." + extension);
        ASSERT_NO_FATAL_FAILURE(Export(path));
        // A successful export stores the file's folder, in native separators, as the ParaFilePath.
        EXPECT_EQ(StoredParaFilePath(), QDir::toNativeSeparators(filesDir.path()));
        EXPECT_EQ(ReadFile(path).contains("<?xml"), extension == "ksv");

        // Changing two values in the module shows the import restoring both from the file.
        ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", "5000"));
        ASSERT_NO_FATAL_FAILURE(SetInModule("SENS", "AUTO"));
        Import(path);
        EXPECT_EQ(ModuleValue("RA_UP"), "1000");
        EXPECT_EQ(ModuleValue("SENS"), "ON");
        EXPECT_EQ(Received("RA_UP 1000"), 2) << "one write per run, two runs";
        EXPECT_EQ(Events, QStringList{"identify"});
        // The import dialog starts in the folder the export stored.
        EXPECT_EQ(Choices.back().Dir, StoredParaFilePath());
    }
}

TEST_F(ParamFilesTest, ParFileOfAnotherModuleTypeLoadsOnlyWhenTheUserAgrees)
{
    struct Case {
        int Answer;
        const char *Expected;
        int Writes;
    };
    // Yes loads the foreign .par and writes RA_UP once; No keeps the 5000 and sends nothing.
    const Case cases[] = {{mrYes, "1000", 1}, {mrNo, "5000", 0}};
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    const QString path = FilePath("other.par");
    ASSERT_NO_FATAL_FAILURE(Export(path));
    ASSERT_NO_FATAL_FAILURE(MakeForeign(path));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Answer);
        ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", "5000"));
        Messages.clear();
        Events.clear();
        MessageAnswers = {c.Answer};
        Import(path);
        // The warning comes first, and identify follows in either case.
        EXPECT_EQ(Events, (QStringList{ParIncompatible, "identify"}));
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Kind, mkWarning);
        EXPECT_EQ(Messages[0].Buttons, mbYes | mbNo);
        EXPECT_EQ(ModuleValue("RA_UP"), c.Expected);
        EXPECT_EQ(Received("RA_UP 1000"), c.Writes);
    }
}

TEST_F(ParamFilesTest, KsvFileOfAnotherModuleAsksAndOffersItsModules)
{
    struct Case {
        const char *Name;
        int Answer;     // to both questions, one per run
        int ChosenRow;  // -1: the module choice is cancelled
        QStringList Messages;
        int ChoicesOffered;
        const char *Expected;
    };
    // MessageAnswers and ChosenRows each hold one entry per run. A cancelled question skips the
    // module choice and ends with the incompatibility warning. OK offers the file's modules, and
    // only a chosen row loads the set.
    const Case cases[] = {
        {"declined", mrCancel, -1, {KsvQuestion, KsvQuestion, KsvIncompatible}, 0, "5000"},
        {"module chosen", mrOk, 0, {KsvQuestion, KsvQuestion}, 2, "1000"},
        {"choice cancelled", mrOk, -1, {KsvQuestion, KsvQuestion, KsvIncompatible}, 2, "5000"},
    };
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    const QString path = FilePath("other.ksv");
    ASSERT_NO_FATAL_FAILURE(Export(path));
    ASSERT_NO_FATAL_FAILURE(MakeForeign(path));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", "5000"));
        Messages.clear();
        OfferedIds.clear();
        MessageAnswers = {c.Answer, c.Answer};
        ChosenRows = {c.ChosenRow, c.ChosenRow};
        Import(path);
        EXPECT_EQ(MessageTexts(), c.Messages);
        ASSERT_GE(Messages.size(), 2u);
        EXPECT_EQ(Messages[0].Kind, mkError);
        EXPECT_EQ(Messages[0].Buttons, mbOK | mbCancel);
        if (Messages.size() == 3) {
            EXPECT_EQ(Messages[2].Kind, mkWarning);
        }
        // The foreign file holds only OtherId, so every offered list is that single ID.
        EXPECT_EQ(OfferedIds.size(), c.ChoicesOffered);
        for (const QStringList &ids : OfferedIds)
            EXPECT_EQ(ids, QStringList{OtherId});
        EXPECT_EQ(ModuleValue("RA_UP"), c.Expected);
    }
}

TEST_F(ParamFilesTest, UnusableFileOrNoModuleIsReportedAndIdentifyFollowsAlways)
{
    struct Case {
        const char *Name;
        const char *File; // empty: the dialog is cancelled
        QByteArray Content;
        bool Identified;
        QStringList Messages;
    };
    // A .par body: the ID line, then one RA_UP line between two ## markers.
    const QByteArray validPar = DemoId.toLatin1() + "\r\n##\r\nRA_UP                 2222 \r\n##\r\n";
    // The cases without an identified module come first: the module is identified once for the rest.
    const Case cases[] = {
        {"par, no module", "set.par", validPar, false, {"It was no modul identified!"}},
        {"ksv, no module", "set.ksv", "<ZOLT-ModulCmdList version=\"1.0\"/>", false, {"It was no module identified!"}},
        {"par of two lines", "two.par", DemoId.toLatin1() + "\r\n##\r\n", true, {NotCorrect}},
        {"empty par", "empty.par", "", true, {NotCorrect}},
        {"ksv that is no XML", "broken.ksv", "<ZOLT-ModulCmdList", true, {NotCorrect}},
        {"upper-case extension", "SET.PAR", validPar, true, {}},
        {"cancelled", "", {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The module is identified only once, when the first case that needs it arrives; the later
        // cases reuse it.
        if (c.Identified && !engine.CmdListValid()) {
            ASSERT_NO_FATAL_FAILURE(StartIdentified());
        }
        Messages.clear();
        Events.clear();
        QString path;
        // An empty File leaves the path empty, which the file dialog hands back as a cancel.
        if (*c.File) {
            path = FilePath(c.File);
            ASSERT_NO_FATAL_FAILURE(WriteFile(path, c.Content));
        }
        // sim stays null for the cases that run before any module was started.
        if (sim)
            sim->Log().Clear();
        ChosenFiles = {path};
        actions->BBtnDownloadClick();
        EXPECT_EQ(MessageTexts(), c.Messages);
        for (const ShownMessage &m : Messages)
            EXPECT_EQ(m.Kind, mkError);
        // Every outcome, with or without a message, ends with an identify.
        EXPECT_EQ(Events.last(), "identify");
        if (sim) {
            EXPECT_EQ(Received("RA_UP 2222"), 0);
        }
    }
}

TEST_F(ParamFilesTest, UnknownCommandsAreListedAndTheOthersApplied)
{
    struct Case {
        const char *Name;
        std::function<QString()> MakeFile;
        QString Message;
    };
    // MakeFile builds each file only after the module is identified, because the .ksv case exports
    // the live set first.
    const Case cases[] = {
        {"par",
         [&] {
             const QString path = FilePath("unknown.par");
             // XYZ and QQ:3 are not in the demo module's list, while the RA_UP line between them
             // is.
             WriteFile(path, DemoId.toLatin1() + "\r\n##\r\nXYZ 1\r\nRA_UP 1000\r\nQQ:3 4\r\n##\r\n");
             return path;
         },
         "The commands XYZ\nQQ:3\n are not valid!"},
        {"ksv",
         [&] {
             const QString path = FilePath("unknown.ksv");
             Export(path);
             QByteArray bytes = ReadFile(path);
             // indexOf finds where the tag starts; adding its 10 characters places the new command
             // just inside <Commands>.
             const int at = bytes.indexOf("<Commands>") + 10;
             WriteFile(path, bytes.insert(at, "<CCmd Name=\"XYZ\" Type=\"2\"><Para Val=\"1\"/></CCmd>"));
             return path;
         },
         "The commands XYZ\n are not valid!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(StartIdentified());
        const QString path = c.MakeFile();
        ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", "5000"));
        Messages.clear();
        Import(path);
        // Both runs report the same unknown names, and RA_UP is still applied.
        EXPECT_EQ(MessageTexts(), (QStringList{c.Message, c.Message})) << "one report per run";
        for (const ShownMessage &m : Messages)
            EXPECT_EQ(m.Kind, mkError);
        EXPECT_EQ(ModuleValue("RA_UP"), "1000");
    }
}

TEST_F(ParamFilesTest, OfflineDataOfTheChosenModuleIsShown)
{
    // Two modules' sets are saved into one .ksv file, which is then loaded offline with no module
    // connected.
    const QString path = FilePath("two.ksv");
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    ChosenFiles = {path};
    actions->MMISaveCmdListClick();
    EXPECT_EQ(MessageTexts(), QStringList{Saved(path)});
    TSimOptions other = Unpaced();
    other.IdText = OtherId;
    ASSERT_NO_FATAL_FAILURE(StartIdentified(other));
    ChosenFiles = {path};
    actions->MMISaveCmdListClick();
    EXPECT_EQ(MessageTexts(), QStringList{Saved(path)}) << "another module is appended without a question";
    // Disconnecting and clearing the stored folder lets each load show that it stores the folder
    // again.
    engine.Disconnect();
    ini->WriteString("Application", "ParaFilePath", "");

    struct Case {
        int Row;
        QStringList Events;
    };
    // Rows follow the order in the file, DemoId first. -1 cancels the choice, so only the panel
    // event appears and nothing is loaded.
    const Case cases[] = {
        {1, {"panel 4: " + OtherId, "offline loaded"}},
        {0, {"panel 4: " + DemoId, "offline loaded"}},
        {-1, {"panel 4: "}}, // cancelled: nothing loaded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Row);
        Events.clear();
        OfferedIds.clear();
        ChosenRows = {c.Row};
        ChosenFiles = {path};
        actions->MMILoadOfflineCmdListClick();
        // Every load offers both IDs in the order they were saved.
        EXPECT_EQ(OfferedIds, QList<QStringList>{(QStringList{DemoId, OtherId})});
        EXPECT_EQ(Events, c.Events);
        if (c.Row >= 0) {
            EXPECT_TRUE(engine.CmdListValid());
            EXPECT_EQ(engine.ModId(), c.Row == 1 ? OtherId : DemoId);
            EXPECT_EQ(grid.Rows, engine.CmdList()->Count());
            EXPECT_GE(grid.Rows, 20);
        }
        EXPECT_EQ(StoredParaFilePath(), QDir::toNativeSeparators(filesDir.path()));
    }
}

TEST_F(ParamFilesTest, SavingOfflineDataOverAModulesEntryAsksFirst)
{
    struct Case {
        int Answer;
        bool Replaced;
    };
    // Cancel keeps the module's old entry in the file; OK replaces it and reports the save.
    const Case cases[] = {{mrCancel, false}, {mrOk, true}};
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    const QString path = FilePath("offline.ksv");
    ChosenFiles = {path};
    actions->MMISaveCmdListClick();
    const QString question = "Do you want to overwrite the existing data for the module: " + DemoId + " ?";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Answer);
        // Adding the answer to 4000 gives each case its own RA_UP value, so the file shows which
        // save went through.
        ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", QString::number(4000 + c.Answer)));
        // The engine's copy is refreshed from the module before saving.
        ASSERT_TRUE(engine.ReadAllParaValues());
        Messages.clear();
        MessageAnswers = {c.Answer};
        ChosenFiles = {path};
        actions->MMISaveCmdListClick();
        QStringList expected{question};
        if (c.Replaced)
            expected << Saved(path);
        EXPECT_EQ(MessageTexts(), expected);
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages[0].Kind, mkWarning);
        EXPECT_EQ(Messages[0].Buttons, mbOK | mbCancel);
        const QByteArray written = "Val=\"" + QByteArray::number(4000 + c.Answer) + "\"";
        EXPECT_EQ(ReadFile(path).contains(written), c.Replaced);
    }
}

TEST_F(ParamFilesTest, EachFileDialogAsksForItsKindAndFilter)
{
    struct Case {
        const char *Name;
        void (TParamFileActions::*Click)();
        TFileChoice::TKind Kind;
        QString Filter;
        QString Selected;
        QStringList Events; // when the dialog is cancelled
        bool ProposesName;  // module type and date
    };
    const QString offline = "Offline Modulparameter (*.ksv)";
    const QString view = "KSV Modulparameter (*.ksv)";
    const QString bothKinds = "Modulparameter (*.ksv *.par)";
    // With nothing chosen, each action stops after its dialog, except export, which still
    // identifies afterwards.
    const Case cases[] = {
        {"import", &TParamFileActions::BBtnUploadClick, TFileChoice::fcSave, ParamFilter, bothKinds, {}, true},
        {"export", &TParamFileActions::BBtnDownloadClick, TFileChoice::fcOpen, ParamFilter, bothKinds, {"identify"},
         false},
        {"load offline", &TParamFileActions::MMILoadOfflineCmdListClick, TFileChoice::fcOpen, offline, offline, {},
         false},
        {"save offline", &TParamFileActions::MMISaveCmdListClick, TFileChoice::fcSave, offline, offline, {}, true},
        {"view", &TParamFileActions::MMIViewKSVFileClick, TFileChoice::fcOpen, view, view, {}, false},
    };
    // The expected proposal is "module-", then today's date as yyyyMMdd, then .ksv.
    const QString proposed = "module-" + QDate::currentDate().toString("yyyyMMdd") + ".ksv";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Choices.clear();
        Events.clear();
        (actions.get()->*c.Click)();
        ASSERT_EQ(Choices.size(), 1u);
        EXPECT_EQ(Choices[0].Kind, c.Kind);
        EXPECT_EQ(Choices[0].Filter, c.Filter);
        EXPECT_EQ(Choices[0].SelectedFilter, c.Selected);
        EXPECT_EQ(Choices[0].DefaultSuffix, "ksv");
        EXPECT_FALSE(Choices[0].ConfirmOverwrite);
        EXPECT_EQ(Choices[0].Dir, configHome.DocumentsPath()) << "the documents folder at first";
        EXPECT_TRUE(QFileInfo(Choices[0].Dir).isDir());
        EXPECT_EQ(Choices[0].FileName, c.ProposesName ? proposed : QString());
        EXPECT_EQ(Events, c.Events);
        EXPECT_TRUE(Messages.empty());
        EXPECT_EQ(StoredParaFilePath(), "<none>");
    }
}

TEST_F(ParamFilesTest, DialogsStartInTheStoredFolderWhileItExists)
{
    struct Case {
        const char *Name;
        QString Stored;
        QString Expected;
    };
    const QString documents = configHome.DocumentsPath();
    const QString plainFile = FilePath("plain.txt");
    WriteFile(plainFile, "x");
    // The stored folder is used only while it exists as a directory; a missing folder, a plain
    // file or an empty entry falls back to the documents folder.
    const Case cases[] = {
        {"existing folder", filesDir.path(), filesDir.path()},
        {"folder gone", FilePath("gone"), documents},
        {"a file, no folder", plainFile, documents},
        {"empty", "", documents},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Writing the setting directly gives each case its stored value before the dialog opens.
        ini->WriteString("Application", "ParaFilePath", c.Stored);
        Choices.clear();
        actions->MMILoadOfflineCmdListClick();
        ASSERT_EQ(Choices.size(), 1u);
        EXPECT_EQ(Choices[0].Dir, c.Expected);
    }
}

TEST_F(ParamFilesTest, ViewKsvFileShowsTheChosenFile)
{
    const QString path = FilePath("view.ksv");
    WriteFile(path, "<ZOLT-ModulCmdList version=\"1.0\"/>");
    ChosenFiles = {path};
    actions->MMIViewKSVFileClick();
    EXPECT_EQ(Events, QStringList{"show " + path});
    // The chosen path is shown and its folder stored.
    EXPECT_EQ(StoredParaFilePath(), QDir::toNativeSeparators(filesDir.path()));
}

// A device would be read for ever and a huge file would fill the memory: neither is shown.
TEST_F(ParamFilesTest, ViewKsvFileRefusesWhatIsNoFileOfItsSize)
{
    const QString large = FilePath("large.ksv");
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize gives the file a size of 17 MiB without writing any content.
    ASSERT_TRUE(big.resize(17 * 1024 * 1024));
    big.close();
    struct Case {
        QString Path;
        QString Reason;
    };
    // /dev/zero and a folder fail as not regular files; the large file fails on its size.
    for (const Case &c : {Case{"/dev/zero", "It is not a regular file."}, Case{filesDir.path(), "It is not a regular file."},
                          Case{large, "The file is too large."}}) {
        SCOPED_TRACE(c.Path.toStdString());
        Events.clear();
        Messages.clear();
        ChosenFiles = {c.Path};
        actions->MMIViewKSVFileClick();
        EXPECT_FALSE(Events.contains("show " + c.Path)) << Events.join(", ").toStdString();
        ASSERT_EQ(Messages.size(), 1u);
        // The message carries the path in native separators, followed by the reason.
        EXPECT_EQ(Messages[0].Text, "Cannot open file \"" + QDir::toNativeSeparators(c.Path) + "\". " + c.Reason);
        EXPECT_EQ(Messages[0].Kind, mkError);
    }
}

TEST_F(ParamFilesTest, ImportThatDidNotCompleteNamesTheValuesNotWritten)
{
    ASSERT_NO_FATAL_FAILURE(StartModule());
    ASSERT_NO_FATAL_FAILURE(Identify());
    // The identification's line count sets FailAfter below.
    const int identify = int(sim->Log().Commands().size());
    for (const QString extension : {"ksv", "par"}) {
        SCOPED_TRACE(extension.toStdString());
        // A value out of the module's range, only in the file.
        ASSERT_NO_FATAL_FAILURE(StartIdentified());
        auto *rampUp = dynamic_cast<TModNumParaCmd *>(engine.CmdList()->GetObject(engine.CmdList()->IndexOf("RA_UP")));
        ASSERT_TRUE(rampUp);
        // Raising the engine's value above Max puts an out-of-range value into the exported file,
        // while the module keeps its own value, so the module refuses it on import.
        rampUp->Val = rampUp->Max + 1000;
        const QString path = FilePath("set." + extension);
        ASSERT_NO_FATAL_FAILURE(Export(path));
        Import(path);
        EXPECT_EQ(MessageTexts(), QStringList{"1 value was not written to the module: RA_UP"});
        EXPECT_EQ(Messages.back().Kind, mkError);
        EXPECT_EQ(Events.last(), "identify");

        // A module that falls silent after a few values: one run only, and the first names.
        TSimOptions options = Unpaced();
        // The module answers the identification and three more lines, then nothing.
        options.FailAfter = identify + 3;
        ASSERT_NO_FATAL_FAILURE(StartIdentified(options));
        Messages.clear();
        Events.clear();
        Import(path);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_TRUE(Messages[0].Text.startsWith("The module stopped answering. ")) << Messages[0].Text.toStdString();
        EXPECT_TRUE(Messages[0].Text.contains(" values were not written to the module: ")) << Messages[0].Text.toStdString();
        EXPECT_TRUE(Messages[0].Text.endsWith(", \u2026")) << "five names, then an ellipsis";
        // Five names need four separators between them plus one more before the ellipsis, which
        // makes five.
        EXPECT_EQ(Messages[0].Text.count(", "), 5);
        EXPECT_EQ(Events.last(), "identify");
    }
}

TEST_F(ParamFilesTest, ExportThatCannotBeWrittenShowsTheReasonWithTheFileName)
{
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    ASSERT_NO_FATAL_FAILURE(WriteFile(FilePath("foreign.ksv"), "<html><body>not ours</body></html>"));
    struct Case {
        const char *Name;
        QString File;
        QString Reason;
    };
    // A missing folder gives the system's reason, while an existing .ksv of another kind is
    // refused and left exactly as it was.
    const Case cases[] = {
        {"par in a missing folder", FilePath("missing/set.par"), "No such file or directory"},
        {"ksv in a missing folder", FilePath("missing/set.ksv"), "No such file or directory"},
        {"ksv over a file of another kind", FilePath("foreign.ksv"), "no command list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.clear();
        for (bool menu : {false, true}) {
            // The menu save writes only .ksv files, so the .par case tries the button alone.
            if (menu && !c.File.endsWith(".ksv"))
                continue;
            ChosenFiles = {c.File};
            // false exports through the import button, true through the menu's save.
            menu ? actions->MMISaveCmdListClick() : actions->BBtnUploadClick();
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0].Kind, mkError);
            EXPECT_TRUE(Messages[0].Text.startsWith("The file \"" + c.File + "\" could not be saved: "))
                << Messages[0].Text.toStdString();
            EXPECT_TRUE(Messages[0].Text.contains(c.Reason, Qt::CaseInsensitive)) << Messages[0].Text.toStdString();
            Messages.clear();
        }
    }
    EXPECT_EQ(ReadFile(FilePath("foreign.ksv")), "<html><body>not ours</body></html>");
}

TEST_F(ParamFilesTest, EditedValueTheModuleRefusesIsNamedInTheStatusLine)
{
    ASSERT_NO_FATAL_FAILURE(StartIdentified());
    QStringList notices;
    // Status-line notices are collected through OnNotice, separately from message boxes.
    actions->OnNotice = [&](const QString &text) { notices << text; };
    auto *rampUp = dynamic_cast<TModNumParaCmd *>(engine.CmdList()->GetObject(engine.CmdList()->IndexOf("RA_UP")));
    ASSERT_TRUE(rampUp);
    const int32_t inModule = rampUp->Val;
    rampUp->Val = rampUp->Max + 1000;
    // The module refuses the out-of-range value; the engine then goes back to the module's value
    // and reports only through the notice.
    engine.HandleCmdSendRequest(rampUp);
    EXPECT_EQ(notices, QStringList{"The module refused the value of RA_UP"});
    EXPECT_EQ(rampUp->Val, inModule);
    EXPECT_TRUE(Messages.empty());
}
