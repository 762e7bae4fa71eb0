/*
 * Builds a gtest fixture that connects TParamFileActions to a TKSVModCommProt engine, a settings
 * object and a bare window, and starts a simulated module only when a test asks for one. SetUp
 * replaces the message box, file chooser and module-id dialog answerers with lambdas. These record
 * each request and return the next scripted answer from a deque, or a fallback when the deque is
 * empty. Tests call StartModule or StartIdentified before using the engine. TearDown detaches the
 * answerers, disconnects before stopping the simulator, and checks that the override cursor was
 * released and was never a wait cursor while a message was shown.
 */
#pragma once

#include "advmessagedlg.h"
#include "answerqueue.h"
#include "modulechoiceanswer.h"
#include "filechooser.h"
#include "ksvmodcommprot.h"
#include "ksvparamlistintf.h"
#include "modcommandlist.h"
#include "modulesimulator.h"
#include "modulidseldlg.h"
#include "osapplini.h"
#include "paramfileactions.h"
#include "readoutextension.h"
#include "simlog.h"
#include "simmodule.h"
#include "tempconfighome.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <memory>

#include <gtest/gtest.h>

// Remembers the last rebuild of the parameter view.
class ViewRecordingGrid : public TKSVParamListIntf {
public:
    // Counts rebuilds and keeps the row count and access code of the latest one, so a test can
    // check both how often and with what the view was rebuilt.
    void BuildRows(TModCommandList *cmdList, int accessCode) override
    {
        ++Builds;
        Rows = cmdList->Count();
        Code = accessCode;
    }
    void SetOnCmdSendRequest(TCmdSendRequestEvent) override {}
    int Builds = 0;
    int Rows = 0;
    // Stays at -2 until the first BuildRows call.
    int Code = -2;
};

// One message exactly as the message answerer received it.
struct ShownMessage {
    QString Text;
    TMsgDlgType Kind;
    TMsgDlgButtons Buttons;
};

// The window's parameter-set handlers over an engine on the unpaced simulated module, with a
// temporary settings folder and a folder for parameter files. Message boxes, file dialogs and
// the module choice are answered from queues; what was shown is recorded, in order, in Events
// together with the window callbacks.
class ParamFilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp, so the test body does not run without a files folder.
        ASSERT_TRUE(filesDir.isValid());
        ini = std::make_unique<TosApplIni>();
        actions = std::make_unique<TParamFileActions>(&engine, ini.get(), &window);
        actions->AttachEngineEvents();
        actions->OnIdentifyRequest = [this] { Events << "identify"; };
        actions->OnModIdShown = [this](const QString &id) { Events << "panel 4: " + id; };
        actions->OnOfflineDataLoaded = [this] { Events << "offline loaded"; };
        actions->OnShowDocument = [this](const QString &file) { Events << "show " + file; };
        // Rebuilds of the engine's parameter list land in grid, where tests read Builds, Rows and
        // Code.
        engine.SetParameterList(&grid);

        SetAdvMessageAnswerer([this](const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons) {
            Messages.push_back({msg, kind, buttons});
            Events << msg;
            const QCursor *cursor = QApplication::overrideCursor();
            // The flag is sticky: one message shown under a wait cursor is enough for TearDown to
            // fail.
            HourglassDuringMessage = HourglassDuringMessage || (cursor && cursor->shape() == Qt::WaitCursor);
            return PopAnswer(MessageAnswers, int(mrOk));
        });
        TFileChooser::SetAnswerer([this](const TFileChoice &choice) {
            Choices.push_back(choice);
            // An empty string tells the caller the dialog was cancelled.
            return PopAnswer(ChosenFiles, QString());
        });
        TModulIdSelDlg::SetAnswerer([this](TModulIdSelDlg &dialog) {
            QStringList ids;
            for (int i = 0; i < dialog.ModIdList()->count(); ++i)
                ids << dialog.ModIdList()->item(i)->text();
            OfferedIds << ids;
            // Records the ids in their list order, then picks the queued row; -1 when none is
            // queued means cancel.
            return AnswerModuleChoice(dialog, PopAnswer(ChosenRows, -1));
        });
    }

    void TearDown() override
    {
        // The answerers are static hooks whose lambdas capture this, so they are cleared before
        // the fixture is destroyed.
        SetAdvMessageAnswerer({});
        TFileChooser::SetAnswerer({});
        TModulIdSelDlg::SetAnswerer({});
        SetReadoutExtensionDirs({});
        // The engine closes its port before the simulator behind that port is stopped.
        engine.Disconnect();
        if (sim)
            sim->Stop();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";
        EXPECT_FALSE(HourglassDuringMessage) << "a message was shown under the hourglass";
    }

    static TSimOptions Unpaced()
    {
        TSimOptions options;
        options.Pacing = false;
        return options;
    }

    // A (new) simulated module on the engine's port; the engine closes the previous one.
    void StartModule(const TSimOptions &options = Unpaced())
    {
        engine.Disconnect();
        if (sim)
            sim->Stop();
        sim = std::make_unique<TModuleSimulator>(options);
        // The engine is pointed at whatever port name the new simulator's Start returns.
        engine.SetPortName(sim->Start());
    }

    // Connects and identifies; use with ASSERT_NO_FATAL_FAILURE.
    void Identify()
    {
        engine.SetAutoSetBaudrate(false);
        ASSERT_TRUE(engine.Connect());
        QString modId;
        ASSERT_TRUE(engine.Identify(modId));
    }

    void StartIdentified(const TSimOptions &options = Unpaced())
    {
        StartModule(options);
        ASSERT_NO_FATAL_FAILURE(Identify());
        // Clearing here makes counts and recorded messages start after identification, so its own
        // traffic is not counted.
        sim->Log().Clear();
        Events.clear();
        Messages.clear();
    }

    // Sets a value in the module behind the engine's back.
    void SetInModule(const QString &name, const QString &value)
    {
        QString answer;
        // Sends "name value" ending in a carriage return, with 2000 as the wait argument, then
        // checks that the simulated module now holds the value.
        ASSERT_TRUE(engine.SendCmd(name + ' ' + value + '\r', name, 2000, answer));
        ASSERT_EQ(ModuleValue(name), value);
    }
    // Multi-part values are joined with single spaces, the same form SetInModule sends.
    QString ModuleValue(const QString &name) const { return sim->Module().Value(name).join(' '); }
    // Counts exact matches of the whole command line in the simulator's log.
    int Received(const QString &line) const { return int(sim->Log().Commands().count(line)); }

    QString FilePath(const QString &name) const { return filesDir.filePath(name); }
    QByteArray ReadFile(const QString &path) const
    {
        QFile file(path);
        // An unreadable file and an empty file both give an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteFile(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString StoredParaFilePath() const { return ini->ReadString("Application", "ParaFilePath", "<none>"); }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const ShownMessage &m : Messages)
            texts << m.Text;
        return texts;
    }


    // Gives the fixture a temporary settings home, so the settings object created in SetUp does
    // not use the real one.
    TTempConfigHome configHome;
    QTemporaryDir filesDir;
    std::unique_ptr<TModuleSimulator> sim;
    TKSVModCommProt engine;
    ViewRecordingGrid grid;
    QWidget window;
    std::unique_ptr<TosApplIni> ini;
    std::unique_ptr<TParamFileActions> actions;

    std::deque<int> MessageAnswers;  // empty: Ok
    std::deque<QString> ChosenFiles; // empty: the dialog is cancelled
    std::deque<int> ChosenRows;      // empty: the module choice is cancelled
    // Messages keeps the full details of each message; Events interleaves message texts with the
    // window callbacks in call order.
    std::vector<ShownMessage> Messages;
    std::vector<TFileChoice> Choices;
    QList<QStringList> OfferedIds;
    QStringList Events;
    bool HourglassDuringMessage = false;
};
