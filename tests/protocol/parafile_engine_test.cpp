/*
 * Tests reading and writing parameter files through the engine. Most tests drive FakeModule over a
 * pseudo-terminal: its thread reads CR-terminated commands, logs them, and answers from a small
 * value table the tests inspect. The fixture opens the port, starts the module, identifies it,
 * then clears the log and collects every name the engine reports as unknown. DownloadParaFile's
 * codes are checked: 0 on success, 2 with no command list, 3 for another module type and 4 for
 * unusable files or a block that needs the port. The last two tests run SimulatedEngine for a
 * save-and-reload round trip and for how often an import writes and rereads.
 */
#include "ksvmodcommprot.h"
#include "ksvparamlistintf.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modtextparacmd.h"
#include "modulesimulator.h"
#include "simlog.h"
#include "simmodule.h"
#include "ptypeer.h"
#include "simulatedengine.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

namespace {

// A module on the far end of a pseudo-terminal: echoes every command, answers reads from its
// value table, stores writes, and logs what it received.
class FakeModule {
public:
    // Keeps a reference, so the peer must outlive the module.
    explicit FakeModule(PtyPeer &peer) : FPeer(peer) {}
    // Stopping in the destructor joins the thread before the mutex, log and value table it uses
    // are destroyed.
    ~FakeModule() { Stop(); }

    void Start()
    {
        // Resetting FStop lets a stopped module be started again.
        FStop = false;
        FPeer.Run([this](PtyPeer &p) {
            QByteArray pending;
            while (!FStop) {
                // A read may end mid-command or hold several commands, so bytes gather in pending.
                // Each turn answers only the first CR-terminated command, leaves the rest, and
                // tests FStop again.
                pending += p.ReadUntil("\r", 50);
                const qsizetype cr = pending.indexOf('\r');
                if (cr < 0)
                    continue;
                const QByteArray cmd = pending.left(cr);
                pending.remove(0, cr + 1);
                p.Write(Answer(cmd));
            }
        });
    }
    void Stop()
    {
        // FStop is set before Join so the loop leaves after its current read.
        FStop = true;
        FPeer.Join();
    }

    QList<QByteArray> TakeLog()
    {
        std::lock_guard lock(FMutex);
        // exchange returns the log and leaves it empty, so each call sees only commands since the
        // previous one.
        return std::exchange(FLog, {});
    }
    QByteArray Value(const QByteArray &name)
    {
        std::lock_guard lock(FMutex);
        // operator[] inserts an empty value for an unknown name and returns it.
        return FValues[name];
    }

private:
    QByteArray Answer(const QByteArray &cmd)
    {
        std::lock_guard lock(FMutex);
        FLog << cmd;
        // word is the first token in upper case and args the trimmed rest: "P1    200 " gives word
        // "P1" and args "200".
        const QByteArray word = cmd.simplified().split(' ').first().toUpper();
        const QByteArray args = cmd.simplified().mid(word.size()).trimmed();
        QByteArray body;
        if (word == "ID") {
            body = "KSV123,V1.0,12,34";
        } else if (word == "READOUT") {
            // The readout names P1, T1, CC, ZP and PV1; the saved-file test shows only P1, T1 and
            // CC's points reach a file.
            body = "3\\2\\P1\\\\Gain\\1\\0\\1000\\4\r\n"
                   "3\\1\\T1\\ON|OFF\\Switch\\1\\0\\0\\4\r\n"
                   "3\\6\\CC\\\\Curve\\1\\-10000\\10000\\4\r\n"
                   "3\\2\\ZP\\\\Maker\\1\\0\\100\\64\r\n"
                   "2\\0\\PV1\\bar\\Pressure\\1\\0\\100";
        } else if (word == "ACODE") {
            body = "3";
        } else if (word == "DOWNLOAD") {
            // DOWNLOAD is answered with its echo and ready text but no prompt.
            return cmd + "\r\nready for download!";
        } else if (cmd.contains(';')) {
            FValues["BLOCK"] = cmd;
            body = "download completed!";
        } else if (word.startsWith("CC:") && !args.isEmpty()) {
            FValues[word] = args; // a curve point
        } else if (word.startsWith("CC:")) {
            body = word.mid(3) + ' ' + (FValues.count(word) ? FValues[word] : QByteArray("0 0"));
        } else if (FValues.count(word) && args.isEmpty()) {
            body = FValues[word];
        } else if (FValues.count(word)) {
            FValues[word] = args;
        } else {
            body = "command error";
        }
        // Every other answer is the echo, CRLF, body, CRLF and the prompt; an empty body still
        // leaves its empty line.
        return cmd + "\r\n" + body + "\r\nCMD>";
    }

    PtyPeer &FPeer;
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    QList<QByteArray> FLog;
    std::map<QByteArray, QByteArray> FValues = {{"P1", "100"}, {"T1", "ON"}, {"ZP", "7"}};
};

// Prefix match on raw lines: "P1 " with its space excludes names such as "P10".
QList<QByteArray> WithWord(const QList<QByteArray> &log, const QByteArray &word)
{
    QList<QByteArray> hits;
    for (const QByteArray &line : log)
        if (line.startsWith(word))
            hits << line;
    return hits;
}

// An engine that has identified the fake module.
class ParaFileEngineTest : public ::testing::Test {
protected:
    // The module thread must run before Identify so the readout is answered; the log is cleared
    // and the error handler attached only afterwards.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetPortName(peer.SlavePath());
        engine.SetPortOpen(true);
        ASSERT_TRUE(engine.PortOpen());
        module.Start();
        QString modId;
        ASSERT_TRUE(engine.Identify(modId));
        ASSERT_EQ(modId, "KSV123,V1.0,12,34");
        module.TakeLog();
        engine.OnParaDownloadError = [this](TKSVModCommProt *, const QStringList &names) { errors << names; };
    }

    // Each call overwrites the same in.par and returns its path.
    QString Write(const QByteArray &bytes)
    {
        QFile file(dir.filePath("in.par"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // dynamic_cast gives null when the command has another type.
    template <typename T> T *Cmd(const QString &name)
    {
        return dynamic_cast<T *>(engine.CmdList()->Command(engine.CmdList()->IndexOf(name)));
    }

    QTemporaryDir dir;
    PtyPeer peer;
    // Declared after peer, so module is destroyed, and its thread joined, before the peer.
    FakeModule module{peer};
    TKSVModCommProt engine;
    QList<QStringList> errors;
};

} // namespace

// A fresh engine was never identified: download returns 2 with or without the type check, and
// saving fails without creating the file.
TEST(ParaFileEngine, WithoutACommandListNothingIsReadOrWritten)
{
    QTemporaryDir dir;
    TKSVModCommProt engine;
    QFile file(dir.filePath("in.par"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("KSV123,V1.0,12,34\r\n##\r\nP1 5\r\n##\r\n");
    file.close();
    EXPECT_EQ(engine.DownloadParaFile(file.fileName(), false), 2);
    EXPECT_EQ(engine.DownloadParaFile(file.fileName(), true), 2);
    EXPECT_FALSE(engine.SaveParaFile(dir.filePath("out.par")));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.par")));
}

TEST_F(ParaFileEngineTest, SavedFileHoldsTheModuleSetWithoutMakerCommands)
{
    const QString path = dir.filePath("out.par");
    ASSERT_TRUE(engine.SaveParaFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // 27 pieces: ID, "##", P1, T1, 21 curve lines, closing "##", and the empty piece after the
    // final '\n'.
    ASSERT_EQ(lines.size(), 1 + 1 + 2 + 21 + 1 + 1);
    EXPECT_EQ(lines[0], "KSV123,V1.0,12,34\r");
    EXPECT_EQ(lines[1], "##\r");
    // Values end at a fixed column: "P1" plus 19 spaces plus "100" and "T1" plus 20 spaces plus
    // "ON" are both 24 characters, then a space and CR.
    EXPECT_EQ(lines[2], "P1" + QByteArray(19, ' ') + "100 \r");
    EXPECT_EQ(lines[3], "T1" + QByteArray(20, ' ') + "ON \r");
    EXPECT_TRUE(lines[4].startsWith("CC:-10 "));
    EXPECT_EQ(lines[25], "##\r");
    EXPECT_TRUE(lines[26].isEmpty());
    EXPECT_TRUE(module.TakeLog().isEmpty()) << "saving asks the module nothing";
}

TEST_F(ParaFileEngineTest, BlockLinesAreWrittenOneByOneAndUnknownNamesReported)
{
    // The ID line keeps a "CMD>ID " prefix, block lines carry padding, and two lines are
    // malformed; only XYZ is reported, and trailing spaces are trimmed on sending.
    const QString path = Write("CMD>ID KSV123,V1.0,12,34\r\n##\r\n"
                               "P1                    200 \r\n"
                               "XYZ 1\r\n"
                               "T1                    OFF \r\n"
                               "CC:5 1200 -300\r\n"
                               "CC:x 1 2\r\n"
                               "##\r\n");
    EXPECT_EQ(engine.DownloadParaFile(path, false), 0);
    const QList<QByteArray> log = module.TakeLog();
    EXPECT_EQ(WithWord(log, "P1 "), QList<QByteArray>{"P1 200"});
    EXPECT_EQ(WithWord(log, "T1 "), QList<QByteArray>{"T1 OFF"});
    EXPECT_EQ(WithWord(log, "CC:5 ").size(), 1) << "the curve goes out once, with all its lines applied";
    EXPECT_TRUE(WithWord(log, "XYZ").isEmpty());
    EXPECT_EQ(module.Value("P1"), "200");
    EXPECT_EQ(Cmd<TModNumParaCmd>("P1")->Val, 200);
    EXPECT_EQ(Cmd<TModTextParaCmd>("T1")->Txt(), "OFF");
    EXPECT_EQ(Cmd<TModCCParaCmd>("CC")->GetPoint(5), (TCCPoint{1200, -300}));
    EXPECT_EQ(errors, QList<QStringList>{QStringList{"XYZ"}});
}

TEST_F(ParaFileEngineTest, AnotherModuleTypeIsRefusedUnlessTheCheckIsWaived)
{
    const QString path = Write("KSV999,V1.0,12,34\r\n##\r\nP1 300\r\n##\r\n");
    // A different module type returns 3 and sends nothing; an unreadable ID line and a letter-case
    // difference also give 3, and waiving the check writes P1.
    EXPECT_EQ(engine.DownloadParaFile(path, false), 3);
    EXPECT_TRUE(module.TakeLog().isEmpty());
    EXPECT_EQ(engine.DownloadParaFile(Write("not an id\r\n##\r\nP1 300\r\n##\r\n"), false), 3);
    EXPECT_EQ(engine.DownloadParaFile(Write("ksv123,V1.0,12,34\r\n##\r\nP1 300\r\n##\r\n"), false), 3)
        << "the module type compares with letter case";
    EXPECT_EQ(engine.DownloadParaFile(path, true), 0);
    EXPECT_EQ(module.Value("P1"), "300");
}

TEST_F(ParaFileEngineTest, UnusableFilesGiveCode4AndSendNothing)
{
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // The array holds a NUL, so sizeof minus the terminator keeps every byte; the plain const
    // char* constructor would stop at the NUL.
    static const char binary[] = "KSV123,V1.0,12,34\r\n##\r\n\0\x7f\x01\r\n##\r\n";
    const Case cases[] = {
        {"two lines", "KSV123,V1.0,12,34\r\n##\r\n"},
        {"download block without its closing line", "KSV123,V1.0,12,34\r\n#\r\nP1 1;\r\n"},
        {"no block at all", "KSV123,V1.0,12,34\r\nP1 1\r\nT1 ON\r\n"},
        {"binary", QByteArray(binary, sizeof binary - 1)},
        {"absurdly long line", "KSV123,V1.0,12,34\r\n##\r\nP1 " + QByteArray(100000, '9') + "\r\n##\r\n"},
    };
    // Each bad file returns 4 with nothing sent, as does a file that does not exist.
    for (const Case &c : cases) {
        EXPECT_EQ(engine.DownloadParaFile(Write(c.bytes), true), 4) << c.what;
        EXPECT_TRUE(module.TakeLog().isEmpty()) << c.what;
    }
    EXPECT_EQ(engine.DownloadParaFile(dir.filePath("missing.par"), true), 4);
}

TEST_F(ParaFileEngineTest, OldDownloadBlockGoesOutJoinedInOneLine)
{
    // A single '#' opens the old block; its lines are joined without separators and sent after
    // DOWNLOAD, and the extra line before the block is tolerated.
    const QString path = Write("KSV123,V1.0,12,34\r\nsaved by hand\r\n#\r\nP1 400;\r\nT1 OFF;\r\n#\r\n");
    EXPECT_EQ(engine.DownloadParaFile(path, false), 0);
    const QList<QByteArray> log = module.TakeLog();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], "DOWNLOAD");
    EXPECT_EQ(log[1], "P1 400;T1 OFF;");
    EXPECT_EQ(module.Value("BLOCK"), "P1 400;T1 OFF;");
}

TEST_F(ParaFileEngineTest, WithThePortClosedValuesAreOnlyStoredAndShown)
{
    // With the port closed each file line is stored and fires OnChange, so two P1 lines give 2
    // changes and the last value, 556.
    module.Stop();
    engine.SetPortOpen(false);
    ASSERT_TRUE(engine.CmdListValid());
    int changes = 0;
    Cmd<TModNumParaCmd>("P1")->OnChange = [&](TModCtrlCommand *) { ++changes; };
    const QString path = Write("KSV123,V1.0,12,34\r\n##\r\nP1 555\r\nP1 556\r\n##\r\n");
    EXPECT_EQ(engine.DownloadParaFile(path, false), 0);
    EXPECT_EQ(Cmd<TModNumParaCmd>("P1")->Val, 556);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(engine.DownloadParaFile(Write("KSV123,V1.0,12,34\r\n#\r\nP1 1;\r\n#\r\n"), false), 4)
        << "a download block needs the module";
}

// Save and load against the simulated module: the values of the file come back, including
// those whose change makes the module identify again or read all values.
TEST(ParaFileSimulator, ReloadingASavedFileRestoresTheModuleSet)
{
    // Writes 500, saves, changes RA_UP and curve point 5, then reloads; both must return to their
    // saved values with no unknown names.
    QTemporaryDir dir;
    SimulatedEngine module;
    ASSERT_NO_FATAL_FAILURE(module.Identify());
    TKSVModCommProt &engine = module.engine;
    auto *rampUp = module.Find<TModNumParaCmd>("RA_UP");
    auto *curve = module.Find<TModCCParaCmd>("CC");
    ASSERT_TRUE(rampUp && curve);
    const TCCPoint point5 = curve->GetPoint(5);
    rampUp->Val = 500;
    ASSERT_TRUE(engine.WritePara(rampUp));

    const QString path = dir.filePath("set.par");
    ASSERT_TRUE(engine.SaveParaFile(path));
    rampUp->Val = 900;
    ASSERT_TRUE(engine.WritePara(rampUp));
    curve->SetPoint(5, {point5.X, point5.Y + 1});
    ASSERT_TRUE(engine.WritePara(curve));

    // The sentinel shows whether the error handler ran at all.
    QStringList unknown{"not raised"};
    engine.OnParaDownloadError = [&](TKSVModCommProt *, const QStringList &names) { unknown = names; };
    EXPECT_EQ(engine.DownloadParaFile(path, false), 0);
    EXPECT_EQ(unknown, QStringList{"not raised"});
    ASSERT_TRUE(engine.CmdListValid());
    // Identifying again replaces the engine's lists, so both commands are looked up afresh.
    rampUp = module.Find<TModNumParaCmd>("RA_UP");
    curve = module.Find<TModCCParaCmd>("CC");
    ASSERT_TRUE(rampUp && curve);
    EXPECT_EQ(rampUp->Val, 500);
    EXPECT_EQ(curve->GetPoint(5), point5);
    engine.Disconnect();
    module.sim.Stop();
}

// The demo module's file holds values whose groups ask for a new identification (APP), a new
// table (EXPERT) and all values again (FSCALE, which sets P_WARN): every value goes out once,
// the curve once with its 21 points, and the whole table is read twice (the identification
// APP asks for and one merged re-read after the run), not once per value or curve line.
TEST(ParaFileSimulator, ImportWritesEachValueOnceAndRereadsTheTableOnceAfterTheRun)
{
    // Counts BuildRows calls, that is how often the parameter table is built.
    struct CountingGrid : TKSVParamListIntf {
        void BuildRows(TModCommandList *, int) override { ++Builds; }
        void SetOnCmdSendRequest(TCmdSendRequestEvent) override {}
        int Builds = 0;
    } grid;
    QTemporaryDir dir;
    SimulatedEngine module;
    TKSVModCommProt &engine = module.engine;
    engine.SetParameterList(&grid);
    ASSERT_NO_FATAL_FAILURE(module.Identify());
    const QString path = dir.filePath("set.par");
    ASSERT_TRUE(engine.SaveParaFile(path));
    QString answer;
    // FSCALE 100 moves P_WARN to 900 on the module, so its state differs from the saved file
    // before the import.
    ASSERT_TRUE(engine.SendCmd("FSCALE 100\r", "FSCALE", 2000, answer));
    ASSERT_EQ(module.sim.Module().Value("P_WARN"), QStringList{"900"});
    QStringList progress;
    engine.OnProgress = [&](const QString &what, int done) {
        // Only progress entries with done below zero are kept; one must arrive per written value.
        if (done < 0)
            progress << what;
    };
    module.sim.Log().Clear();
    grid.Builds = 0;

    EXPECT_EQ(engine.DownloadParaFile(path, false), 0);
    const QStringList log = module.sim.Log().Commands();
    EXPECT_EQ(log.filter(QRegularExpression("^CC:0 ")).size(), 1) << "the curve is written once";
    EXPECT_EQ(log.filter(QRegularExpression("^CC:0$")).size(), 3) << "its read-back and two table reads";
    EXPECT_EQ(log.filter(QRegularExpression("^P_WARN$")).size(), 2) << "two table reads";
    EXPECT_EQ(grid.Builds, 2) << "the identification's and the one after the run";
    auto *warn = module.Find<TModNumParaCmd>("P_WARN");
    ASSERT_TRUE(warn);
    EXPECT_EQ(warn->Val, 2250) << "the module's final values are read and shown";

    // Written lists names in write order; with five writes the first message reads "Writing 1 of
    // 5: " and the name.
    const QStringList written = engine.Written();
    ASSERT_EQ(progress.size(), written.size());
    EXPECT_EQ(written.count("CC"), 1);
    EXPECT_TRUE(written.contains("FSCALE") && !written.contains("P_WARN")) << "read-only values are not sent";
    for (int i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], QString("Writing %1 of %2: %3").arg(i + 1).arg(written.size()).arg(written[i]));
    engine.SetParameterList(nullptr);
    engine.Disconnect();
    module.sim.Stop();
}
