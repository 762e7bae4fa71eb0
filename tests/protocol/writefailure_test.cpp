// Writes and identifications that fail part-way against the simulated module: a download that
// did not complete is never reported as done, a refused value is named, and a failed
// identification leaves no view holding commands that are gone.
#include "ksvmodcommprot.h"
#include "listcountingviews.h"
#include "ksvmonitorintf.h"
#include "ksvparamlistintf.h"
#include "ksvscopeintf.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modstatusinfodata.h"
#include "modulesimulator.h"
#include "simlog.h"
#include "simmodule.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A grid that remembers how many commands it was last given.
class RowsGrid : public TKSVParamListIntf {
public:
    void BuildRows(TModCommandList *cmdList, int) override { Rows = cmdList->Count(); }
    void SetOnCmdSendRequest(TCmdSendRequestEvent) override {}
    int Rows = -1;
};

// At 9600 bit/s the rate search finds the module at its first attempt, so every start takes
// the same command lines to identify it (the counts below rely on that).
TSimOptions Unpaced()
{
    TSimOptions options;
    options.Pacing = false;
    options.BaudRate = 9600;
    return options;
}

class WriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        engine.Disconnect();
        if (sim)
            sim->Stop();
    }

    // Connects and identifies; use with ASSERT_NO_FATAL_FAILURE.
    void StartIdentified(const TSimOptions &options)
    {
        engine.Disconnect();
        if (sim)
            sim->Stop();
        sim = std::make_unique<TModuleSimulator>(options);
        engine.SetPortName(sim->Start());
        engine.SetParameterList(&grid);
        engine.SetMonitor(&monitor);
        engine.SetScope(&scope);
        engine.SetAutoSetBaudrate(false);
        ASSERT_TRUE(engine.Connect());
        QString modId;
        ASSERT_TRUE(engine.Identify(modId));
    }

    // Command lines the module takes until it is identified (the same on every start).
    int CommandsToIdentify()
    {
        StartIdentified(Unpaced());
        return int(sim->Log().Commands().size());
    }

    TModNumParaCmd *Numeric(const QString &name) const
    {
        return dynamic_cast<TModNumParaCmd *>(engine.CmdList()->GetObject(engine.CmdList()->IndexOf(name)));
    }

    // The module's set saved as .ksv or .par.
    QString Save(const QString &extension)
    {
        const QString path = dir.filePath("set." + extension);
        const bool saved = extension == "ksv" ? engine.SaveCmdListFile(path) : engine.SaveParaFile(path);
        EXPECT_TRUE(saved) << engine.FileError().toStdString();
        return path;
    }

    int Download(const QString &path)
    {
        return path.endsWith(".ksv") ? engine.DownloadCmdListFile(path) : engine.DownloadParaFile(path, false);
    }

    QTemporaryDir dir;
    std::unique_ptr<TModuleSimulator> sim;
    TKSVModCommProt engine;
    RowsGrid grid;
    TListCountingMonitor monitor;
    TListCountingScope scope;
};

constexpr int WrittenOnlyInPart = 5;

} // namespace

TEST_F(WriteFailureTest, ValueTheModuleRefusesMakesTheDownloadPartialAndIsNamed)
{
    for (const QString extension : {"ksv", "par"}) {
        SCOPED_TRACE(extension.toStdString());
        ASSERT_NO_FATAL_FAILURE(StartIdentified(Unpaced()));
        TModNumParaCmd *rampUp = Numeric("RA_UP");
        ASSERT_TRUE(rampUp);
        const int32_t inModule = rampUp->Val;
        rampUp->Val = rampUp->Max + 1000; // only in the file
        const QString path = Save(extension);

        EXPECT_EQ(Download(path), WrittenOnlyInPart);
        EXPECT_EQ(engine.NotWritten(), QStringList{"RA_UP"});
        EXPECT_FALSE(engine.LinkLost());
        ASSERT_TRUE(Numeric("RA_UP"));
        EXPECT_EQ(Numeric("RA_UP")->Val, inModule) << "the module's own value is shown";
    }
}

TEST_F(WriteFailureTest, ModuleFallingSilentStopsTheDownloadAfterAFewUnansweredValues)
{
    const int identify = CommandsToIdentify();
    for (const QString extension : {"ksv", "par"}) {
        SCOPED_TRACE(extension.toStdString());
        TSimOptions options = Unpaced();
        options.FailAfter = identify + 4;
        ASSERT_NO_FATAL_FAILURE(StartIdentified(options));
        const QString path = Save(extension);
        const int values = engine.CmdList()->Count();

        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(Download(path), WrittenOnlyInPart);
        EXPECT_TRUE(engine.LinkLost());
        EXPECT_GE(engine.NotWritten().size(), 10);
        // Waiting out every value would take 2 s each; the download gives up after three.
        EXPECT_LT(timer.elapsed(), qint64(values) * 2000 / 2);
    }
}

TEST_F(WriteFailureTest, FailedIdentificationLeavesEveryViewWithTheEmptiedLists)
{
    const int identify = CommandsToIdentify();
    struct Case {
        const char *What;
        int LinesAnswered; // of the next identification; 0: the module falls silent at once
        bool Handler;
    };
    for (const Case &c : {Case{"ID unanswered", 0, false},
                          Case{"readout unanswered, no description file", 1, false},
                          Case{"readout unanswered, description file unusable", 1, true},
                          Case{"values unanswered", 5, false}}) {
        SCOPED_TRACE(c.What);
        TSimOptions options = Unpaced();
        options.FailAfter = c.LinesAnswered > 0 ? identify + c.LinesAnswered : 0;
        ASSERT_NO_FATAL_FAILURE(StartIdentified(options));
        if (c.LinesAnswered == 0)
            sim->InjectFault(TModuleSimulator::sfSilent);
        ASSERT_GT(grid.Rows, 0);
        bool asked = false;
        engine.OnReadoutError = nullptr;
        if (c.Handler)
            engine.OnReadoutError = [&](TKSVModCommProt *, const QString &, QStringList &lines) {
                asked = true;
                lines << "no readout line";
            };

        QString modId;
        EXPECT_FALSE(engine.Identify(modId));
        EXPECT_EQ(asked, c.Handler);
        EXPECT_EQ(engine.CmdList()->Count(), 0);
        EXPECT_FALSE(engine.CmdListValid());
        EXPECT_EQ(grid.Rows, 0);
        EXPECT_EQ(monitor.ProcessValues, 0);
        EXPECT_EQ(monitor.StatusBits, 0);
        EXPECT_EQ(scope.Channels, 0);
    }
}

// The grid's edit request after a failed identification reaches nothing: there is no module
// the command belongs to. The module still hears every line; only its answers are garbage.
TEST_F(WriteFailureTest, NoWriteAfterAFailedIdentification)
{
    ASSERT_NO_FATAL_FAILURE(StartIdentified(Unpaced()));
    sim->InjectFault(TModuleSimulator::sfGarble);
    QString modId;
    ASSERT_FALSE(engine.Identify(modId));
    EXPECT_EQ(grid.Rows, 0);
    const QString logged = sim->Log().Commands().join('|');

    if (TModNumParaCmd *row = Numeric("RA_UP")) { // a row the grid would still show
        row->Val = row->Val == row->Min ? row->Min + 1 : row->Min;
        engine.HandleCmdSendRequest(row);
        EXPECT_FALSE(engine.WritePara(row));
    }
    EXPECT_EQ(sim->Log().Commands().join('|').toStdString(), logged.toStdString());
}

TEST_F(WriteFailureTest, GridEditTheModuleRefusesIsReportedByName)
{
    ASSERT_NO_FATAL_FAILURE(StartIdentified(Unpaced()));
    QStringList reported;
    engine.OnParaWriteError = [&](TKSVModCommProt *, const QString &name, bool refused) {
        reported << name + (refused ? " refused" : " failed");
    };
    TModNumParaCmd *rampUp = Numeric("RA_UP");
    ASSERT_TRUE(rampUp);
    const int32_t inModule = rampUp->Val;

    rampUp->Val = rampUp->Max + 1000;
    engine.HandleCmdSendRequest(rampUp);
    EXPECT_EQ(reported, QStringList{"RA_UP refused"});
    EXPECT_EQ(rampUp->Val, inModule);

    reported.clear();
    rampUp->Val = inModule == rampUp->Min ? rampUp->Min + 1 : rampUp->Min;
    engine.HandleCmdSendRequest(rampUp);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(", ").toStdString();
    EXPECT_EQ(sim->Module().Value("RA_UP").value(0).toInt(), rampUp->Val);
}

TEST_F(WriteFailureTest, EarlierUnansweredExchangesDoNotStopALaterDownload)
{
    ASSERT_NO_FATAL_FAILURE(StartIdentified(Unpaced()));
    for (const QString extension : {"ksv", "par"}) {
        SCOPED_TRACE(extension.toStdString());
        const QString path = Save(extension);
        QString answer;
        for (int i = 0; i < TKSVModCommProt::LinkLostSilences; ++i)
            EXPECT_FALSE(engine.SendCmd("ID\r", "NO SUCH ECHO", 20, answer));
        ASSERT_TRUE(engine.LinkLost());
        EXPECT_EQ(Download(path), 0);
        EXPECT_TRUE(engine.NotWritten().isEmpty()) << engine.NotWritten().join(", ").toStdString();
        EXPECT_FALSE(engine.LinkLost());
    }
}

// A module that answers a memory command with "command error" did not store, reload or reset
// its set: the operation fails and the module's values stay as they were.
TEST_F(WriteFailureTest, RefusedMemoryCommandIsAFailure)
{
    struct Case {
        const char *Word;
        bool (TKSVModCommProt::*Operation)();
    };
    for (const Case &c : {Case{"SAVE", &TKSVModCommProt::SaveParameters},
                          Case{"LOADBACK", &TKSVModCommProt::LoadBack},
                          Case{"DEFAULT", &TKSVModCommProt::LoadDefaults}}) {
        SCOPED_TRACE(c.Word);
        TSimOptions options = Unpaced();
        options.Refuse = QStringList{c.Word};
        ASSERT_NO_FATAL_FAILURE(StartIdentified(options));
        TModNumParaCmd *rampUp = Numeric("RA_UP");
        ASSERT_TRUE(rampUp);
        rampUp->Val = rampUp->Val == rampUp->Min ? rampUp->Min + 1 : rampUp->Min;
        ASSERT_TRUE(engine.WritePara(rampUp));
        const QStringList working = sim->Module().Value("RA_UP");

        EXPECT_FALSE((engine.*c.Operation)());
        EXPECT_EQ(sim->Module().Value("RA_UP"), working);
        EXPECT_TRUE(sim->Log().Commands().contains(c.Word, Qt::CaseInsensitive));
    }
}

// A port lost before or during a download is not offline work: every writable value the
// module did not get is named, and the download is written only in part.
TEST_F(WriteFailureTest, PortLostBeforeOrDuringADownloadNamesTheValuesNotWritten)
{
    const int identify = CommandsToIdentify();
    struct Case {
        const char *What;
        int LinesAnswered; // after the identification
    };
    for (const QString extension : {"ksv", "par"})
        for (const Case &c : {Case{"lost before", 0}, Case{"lost during", 4}}) {
            SCOPED_TRACE(extension.toStdString() + ", " + c.What);
            TSimOptions options = Unpaced();
            options.HangupAfter = identify + c.LinesAnswered;
            ASSERT_NO_FATAL_FAILURE(StartIdentified(options));
            const QString path = Save(extension);
            // The module hangs up a moment after its last answer.
            for (int i = 0; i < 100 && c.LinesAnswered == 0 && !engine.PortLost(); ++i)
                EXPECT_FALSE(engine.CheckPrompt());
            ASSERT_EQ(engine.PortLost(), c.LinesAnswered == 0);

            EXPECT_EQ(Download(path), WrittenOnlyInPart);
            EXPECT_TRUE(engine.PortLost());
            const QStringList notWritten = engine.NotWritten();
            for (const char *name : {"RA_DOWN", "CC", "AIN_X", "P_MAX"})
                EXPECT_TRUE(notWritten.contains(name)) << name << " in " << notWritten.join(", ").toStdString();
            EXPECT_FALSE(notWritten.contains("SERNO")) << "read-only values are never written";
        }
}

// A table-changing value whose new identification fails takes the command list away: the
// values of the file after it are named, never reported as done.
TEST_F(WriteFailureTest, ParDownloadThatLosesTheCommandListNamesTheRest)
{
    const int identify = CommandsToIdentify();
    TSimOptions options = Unpaced();
    // SENS and APP are the first two values: each is written, read back and followed by ACODE;
    // APP then makes the engine identify again, which the module no longer answers.
    options.FailAfter = identify + 6;
    ASSERT_NO_FATAL_FAILURE(StartIdentified(options));
    const QString path = Save("par");

    EXPECT_EQ(Download(path), WrittenOnlyInPart);
    EXPECT_FALSE(engine.CmdListValid());
    const QStringList notWritten = engine.NotWritten();
    for (const char *name : {"RA_UP", "CC", "AIN_X", "P_MAX"})
        EXPECT_TRUE(notWritten.contains(name)) << name << " in " << notWritten.join(", ").toStdString();
    for (const char *name : {"SENS", "APP", "SERNO"})
        EXPECT_FALSE(notWritten.contains(name)) << name;
    EXPECT_EQ(notWritten.count("CC"), 1) << "a curve is named once";
}
