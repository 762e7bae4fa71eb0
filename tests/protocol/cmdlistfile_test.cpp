/*
 * Tests how TKSVModCommProt loads, downloads and saves .ksv command-list files. The fixture writes
 * module files into a temporary directory through TosKSVCmdDOM and wires a recording grid plus a
 * counting monitor and scope into the engine. The tests then work with the port closed and check
 * the engine's lists, its module id and what the views received. When a file holds several
 * modules, the choice goes through OnModIdSelRequest; questions go through OnInfoMsg, and unknown
 * names through OnParaDownloadError. The last test saves the simulated module's set, changes the
 * module, and imports the file back.
 */
#include "ksvmodcommprot.h"
#include "listcountingviews.h"
#include "ksvmonitorintf.h"
#include "ksvparamlistintf.h"
#include "ksvscopeintf.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "modtextparacmd.h"
#include "modccparacmd.h"
#include "modulesimulator.h"
#include "osksvcmddom.h"
#include "ptypeer.h"
#include "simulatedengine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Remembers what the last rebuild listed, so a test can see that the grid never keeps
// commands the engine has freed.
class RecordingGrid : public TKSVParamListIntf {
public:
    // Rows is cleared first so it reflects only the latest rebuild, in list order; an emptied
    // command list therefore shows as empty Rows, and Builds counts every call, including that
    // one.
    void BuildRows(TModCommandList *cmdList, int accessCode) override
    {
        ++Builds;
        Rows.clear();
        for (int i = 0; i < cmdList->Count(); ++i)
            Rows << cmdList->GetString(i);
        Code = accessCode;
    }
    // A no-op, since no test sends commands from the grid.
    void SetOnCmdSendRequest(TCmdSendRequestEvent) override {}
    int Builds = 0;
    QStringList Rows;
    // It starts at -2 so an untouched grid can be told apart from the -1 the offline load passes.
    int Code = -2;
};

// One module's lists, written into a file as the given module.
struct TModuleFile {
    TModCommandList CmdList;
    TModProcessData ProcessData;
    TModStatusInfoData StatusInfo;
    TModRemoteCtrlCommandList RemoteCtrlCmds;

    // The file holds numeric P1 (max 1000, value p1), text T1 choosing from ON/OFF, one process
    // value, one status bit and, unless withRemote is false, one remote-control command; the
    // partial-file test needs the remote list empty.
    TModuleFile(int32_t p1, const QString &t1, bool withRemote = true)
    {
        auto *num = new TModNumParaCmd;
        num->Name = "P1";
        num->Max = 1000;
        num->Val = p1;
        CmdList.Add(num);
        auto *text = new TModTextParaCmd;
        text->Name = "T1";
        text->VList = {"ON", "OFF"};
        text->SetTxt(t1);
        CmdList.Add(text);
        auto *proc = new TModProcCommand;
        proc->Name = "X:VAL";
        ProcessData.Add(proc);
        auto *bit = new TModStatusBitCommand;
        bit->Name = "ST:READY";
        StatusInfo.Add(bit);
        if (withRemote) {
            auto *remote = new TModRemoteCtrlCmd;
            remote->Name = "RC:6";
            RemoteCtrlCmds.Add(remote);
        }
    }

    // The DOM only points at the four lists and writes them under id; SetUp saves two.ksv twice
    // with different ids, and the tests then find both modules offered from it.
    bool SaveAs(const QString &path, const QString &id)
    {
        TosKSVCmdDOM dom;
        dom.CmdList = &CmdList;
        dom.ProcessData = &ProcessData;
        dom.StatusInfo = &StatusInfo;
        dom.RemoteCtrlCmds = &RemoteCtrlCmds;
        return dom.SaveModule(path, id);
    }
};

// The engine with its port closed, as when a user works on offline data.
class CmdListFileTest : public ::testing::Test {
protected:
    // The views are wired before any load so every load assigns its lists to them; two.ksv ends up
    // with KSV100 1.0 (P1 200) and KSV200 2.0 (P1 300).
    void SetUp() override
    {
        engine.SetParameterList(&grid);
        engine.SetMonitor(&monitor);
        engine.SetScope(&scope);
        ASSERT_TRUE(TModuleFile(100, "ON").SaveAs(Path("one.ksv"), "KSV100 1.0"));
        ASSERT_TRUE(TModuleFile(200, "ON").SaveAs(Path("two.ksv"), "KSV100 1.0"));
        ASSERT_TRUE(TModuleFile(300, "OFF").SaveAs(Path("two.ksv"), "KSV200 2.0"));
    }

    QString Path(const QString &name) const { return Dir.filePath(name); }

    // It yields empty bytes for a file that cannot be opened, so a comparison fails instead of
    // throwing.
    QByteArray Read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The command is looked up by name on every call instead of being kept, because loads replace
    // the engine's list contents.
    TModNumParaCmd *P1() const
    {
        return dynamic_cast<TModNumParaCmd *>(engine.CmdList()->Command(engine.CmdList()->IndexOf("P1")));
    }

    QTemporaryDir Dir;
    TKSVModCommProt engine;
    RecordingGrid grid;
    TListCountingMonitor monitor;
    TListCountingScope scope;
};

// With a single module, no choice is asked; the grid gets both parameters with access code -1, and
// the monitor and scope see one entry each. Remote control is supported by the file but not
// switched on.
TEST_F(CmdListFileTest, OfflineLoadFillsTheListsAndTheViews)
{
    int asked = 0;
    engine.OnModIdSelRequest = [&](TKSVModCommProt *, const QStringList &, int &) { ++asked; };
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("one.ksv")));
    EXPECT_EQ(asked, 0); // one module: no choice
    EXPECT_TRUE(engine.CmdListValid());
    EXPECT_EQ(engine.ModId(), "KSV100 1.0");
    EXPECT_EQ(engine.CmdList()->Count(), 2);
    ASSERT_NE(P1(), nullptr);
    EXPECT_EQ(P1()->Val, 100);
    EXPECT_EQ(grid.Rows, QStringList({"P1", "T1"}));
    EXPECT_EQ(grid.Code, -1);
    EXPECT_EQ(monitor.ProcessValues, 1);
    EXPECT_EQ(monitor.StatusBits, 1);
    EXPECT_EQ(scope.Channels, 1);
    EXPECT_TRUE(engine.RemoteCtrlSupported());
    EXPECT_FALSE(engine.RemoteCtrlActive());
}

TEST_F(CmdListFileTest, TwoModulesAreOfferedForChoice)
{
    QStringList offered;
    engine.OnModIdSelRequest = [&](TKSVModCommProt *, const QStringList &ids, int &index) {
        offered = ids;
        // Index 1 picks the second offered id, KSV200 2.0, whose P1 is 300.
        index = 1;
    };
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("two.ksv")));
    EXPECT_EQ(offered, QStringList({"KSV100 1.0", "KSV200 2.0"}));
    EXPECT_EQ(engine.ModId(), "KSV200 2.0");
    EXPECT_EQ(P1()->Val, 300);

    engine.OnModIdSelRequest = nullptr; // without a handler the first module is taken
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("two.ksv")));
    EXPECT_EQ(engine.ModId(), "KSV100 1.0");
    EXPECT_EQ(P1()->Val, 200);
}

TEST_F(CmdListFileTest, NoChoiceOrNoFileKeepsTheLoadedList)
{
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("one.ksv")));
    const int builds = grid.Builds;
    // With two modules offered, only indices 0 and 1 are valid; -1 and 2 each make the load fail
    // without touching the loaded list.
    for (int choice : {-1, 2}) {
        engine.OnModIdSelRequest = [choice](TKSVModCommProt *, const QStringList &, int &index) { index = choice; };
        EXPECT_FALSE(engine.LoadOfflineCmdList(Path("two.ksv"))) << choice;
    }
    EXPECT_FALSE(engine.LoadOfflineCmdList(Path("missing.ksv")));
    EXPECT_TRUE(engine.CmdListValid());
    EXPECT_EQ(engine.ModId(), "KSV100 1.0");
    EXPECT_EQ(P1()->Val, 100);
    // An unchanged Builds count shows that none of the three failed loads rebuilt the grid.
    EXPECT_EQ(grid.Builds, builds);
}

TEST_F(CmdListFileTest, FailedModuleLoadLeavesNoFreedCommandsInTheGrid)
{
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("one.ksv")));
    // It is saved without a remote-control command so that the file carries an empty RemoteCtrl
    // line, which can be cut out.
    ASSERT_TRUE(TModuleFile(5, "ON", false).SaveAs(Path("partial.ksv"), "KSV300"));
    QByteArray bytes = Read(Path("partial.ksv"));
    // Without that element the module is incomplete, so the load fails partway rather than before
    // it starts.
    bytes.replace("    <RemoteCtrl/>\n", ""); // the module element lacks its last section
    QFile file(Path("partial.ksv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    EXPECT_FALSE(engine.LoadOfflineCmdList(Path("partial.ksv")));
    // Unlike a refused choice or a missing file, a failure partway leaves no valid list, and the
    // grid is rebuilt from the emptied one.
    EXPECT_FALSE(engine.CmdListValid());
    EXPECT_FALSE(engine.RemoteCtrlSupported());
    EXPECT_EQ(engine.CmdList()->Count(), 0);
    EXPECT_EQ(engine.ProcessData()->Count(), 0);
    EXPECT_TRUE(grid.Rows.isEmpty()); // rebuilt from the emptied list
}

TEST_F(CmdListFileTest, OfflineLoadNeedsTheClosedPort)
{
    PtyPeer peer;
    engine.SetPortName(peer.SlavePath());
    // An open port on the pty slave puts the engine online, where offline loading is refused.
    engine.SetPortOpen(true);
    ASSERT_TRUE(engine.PortOpen());
    EXPECT_FALSE(engine.LoadOfflineCmdList(Path("one.ksv")));
    EXPECT_FALSE(engine.CmdListValid());
    // The port is closed while the peer still exists.
    engine.SetPortOpen(false);
}

TEST_F(CmdListFileTest, ValuesOfTheSameModuleInAnyCaseAreShownWithoutQuestions)
{
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("one.ksv")));
    int changed = 0;
    P1()->OnChange = [&](TModCtrlCommand *) { ++changed; };
    int questions = 0;
    engine.OnInfoMsg = [&](TKSVModCommProt *, TKSVCommProtMsgKind, int &) { ++questions; };
    engine.OnModIdSelRequest = [&](TKSVModCommProt *, const QStringList &, int &) { ++questions; };
    QStringList reported;
    engine.OnParaDownloadError = [&](TKSVModCommProt *, const QStringList &names) { reported = names; };

    // The file is for the same module id in other case, with P1 777, T1 OFF and an extra NEW1 the
    // loaded list lacks. The download returns 0 without asking, applies the known values and
    // reports NEW1.
    TModuleFile other(777, "OFF");
    auto *extra = new TModNumParaCmd;
    extra->Name = "NEW1";
    other.CmdList.Add(extra);
    ASSERT_TRUE(other.SaveAs(Path("values.ksv"), "ksv100 1.0"));

    EXPECT_EQ(engine.DownloadCmdListFile(Path("values.ksv")), 0);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(P1()->Val, 777);
    // OnChange fires once, for P1's new value.
    EXPECT_EQ(changed, 1); // the row is refreshed
    EXPECT_EQ(dynamic_cast<TModTextParaCmd *>(engine.CmdList()->Command(1))->Txt(), "OFF");
    EXPECT_EQ(reported, QStringList({"NEW1"}));
}

TEST_F(CmdListFileTest, ValuesOfAnotherModuleNeedConsent)
{
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("one.ksv")));
    ASSERT_TRUE(TModuleFile(555, "OFF").SaveAs(Path("other.ksv"), "KSV900"));
    struct TCase {
        int Answer;
        int Choice;
        int Result;
        int32_t P1;
    };
    // Each case gets exactly one cpmkImpFktNoValidModulId question. Answer 2 gives result 3 and
    // keeps P1 at 100; answer 1 with choice 3 also gives 3; answer 1 with choice 0 imports, giving
    // 0 and P1 555.
    const TCase cases[] = {{2, 0, 3, 100}, {1, 3, 3, 100}, {1, 0, 0, 555}};
    for (const TCase &c : cases) {
        QList<TKSVCommProtMsgKind> kinds;
        engine.OnInfoMsg = [&](TKSVModCommProt *, TKSVCommProtMsgKind kind, int &answer) {
            kinds << kind;
            answer = c.Answer;
        };
        engine.OnModIdSelRequest = [&](TKSVModCommProt *, const QStringList &, int &index) { index = c.Choice; };
        EXPECT_EQ(engine.DownloadCmdListFile(Path("other.ksv")), c.Result) << c.Answer << c.Choice;
        EXPECT_EQ(kinds, QList<TKSVCommProtMsgKind>({cpmkImpFktNoValidModulId}));
        EXPECT_EQ(P1()->Val, c.P1) << c.Answer << c.Choice;
    }
    // Without an OnInfoMsg handler, consent counts as refused, so the result is 3.
    engine.OnInfoMsg = nullptr; // nobody to ask: no compatible data
    EXPECT_EQ(engine.DownloadCmdListFile(Path("other.ksv")), 3);
}

TEST_F(CmdListFileTest, DownloadNeedsAListAndAUsableFile)
{
    // With no list loaded, the download returns 2 before the file matters.
    EXPECT_EQ(engine.DownloadCmdListFile(Path("one.ksv")), 2);
    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("one.ksv")));
    QFile file(Path("broken.ksv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A root element without any module, like a missing file, gives 4.
    file.write("<ZOLT-ModulCmdList version=\"2.0\"/>");
    file.close();
    EXPECT_EQ(engine.DownloadCmdListFile(Path("broken.ksv")), 4);
    EXPECT_EQ(engine.DownloadCmdListFile(Path("missing.ksv")), 4);
}

TEST_F(CmdListFileTest, SavingAsksBeforeReplacingTheModule)
{
    EXPECT_FALSE(engine.SaveCmdListFile(Path("saved.ksv"))); // nothing loaded: nothing to save
    EXPECT_FALSE(QFile::exists(Path("saved.ksv")));

    ASSERT_TRUE(engine.LoadOfflineCmdList(Path("one.ksv")));
    int questions = 0;
    int answer = 2;
    engine.OnInfoMsg = [&](TKSVModCommProt *, TKSVCommProtMsgKind kind, int &result) {
        EXPECT_EQ(kind, cpmkImpFktOverWriteQuestion);
        ++questions;
        result = answer;
    };
    ASSERT_TRUE(engine.SaveCmdListFile(Path("saved.ksv")));
    // The file does not exist yet, so no overwrite question is asked.
    EXPECT_EQ(questions, 0); // a new module: no question
    const QByteArray first = Read(Path("saved.ksv"));

    P1()->Val = 999;
    // Answer 2 acts as Cancel: the save returns false and the earlier bytes stay.
    EXPECT_FALSE(engine.SaveCmdListFile(Path("saved.ksv"))); // Cancel
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Read(Path("saved.ksv")), first);
    answer = 1;
    EXPECT_TRUE(engine.SaveCmdListFile(Path("saved.ksv")));
    EXPECT_EQ(questions, 2);
    // After answer 1 the file holds the changed value 999.
    EXPECT_TRUE(Read(Path("saved.ksv")).contains("<Para Val=\"999\"/>"));

    // The engine's lists are what the file holds afterwards.
    TKSVModCommProt reader;
    // A second engine, with no views attached, reads the saved file back.
    ASSERT_TRUE(reader.LoadOfflineCmdList(Path("saved.ksv")));
    EXPECT_EQ(reader.ModId(), "KSV100 1.0");
    EXPECT_EQ(reader.CmdList()->Count(), 2);
}

// Save and import against the simulated module: the values of the file go back into the module.
TEST(CmdListFileSimulator, ImportingASavedFileRestoresTheModuleSet)
{
    QTemporaryDir dir;
    SimulatedEngine module;
    ASSERT_NO_FATAL_FAILURE(module.Identify());
    TKSVModCommProt &engine = module.engine;
    // RA_UP and CC belong to the simulated module; point 5 is remembered so the import can be
    // checked against it.
    auto *rampUp = module.Find<TModNumParaCmd>("RA_UP");
    auto *curve = module.Find<TModCCParaCmd>("CC");
    ASSERT_TRUE(rampUp && curve);
    const TCCPoint point5 = curve->GetPoint(5);
    // The module holds 500 when saving, so the file carries 500.
    rampUp->Val = 500;
    ASSERT_TRUE(engine.WritePara(rampUp));

    const QString path = dir.filePath("set.ksv");
    ASSERT_TRUE(engine.SaveCmdListFile(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    int makerCommands = 0;
    for (int i = 0; i < engine.CmdList()->Count(); ++i) {
        const TModBaseCommand *cmd = engine.CmdList()->Command(i);
        // Commands flagged by bit 6 of GCode must not appear by name in the saved file, and at
        // least one must exist for the check to mean anything.
        if (cmd->GCode & (1u << 6)) {
            ++makerCommands;
            EXPECT_FALSE(bytes.contains("Name=\"" + cmd->Name.toLatin1() + "\"")) << cmd->Name.toStdString();
        }
    }
    EXPECT_GT(makerCommands, 0); // the simulated module has calibration values of its maker
    // The module then drifts from the file in both a number and a curve point, so the import must
    // write both back.
    rampUp->Val = 900;
    ASSERT_TRUE(engine.WritePara(rampUp));
    curve->SetPoint(5, {point5.X, point5.Y + 1});
    ASSERT_TRUE(engine.WritePara(curve));

    // The sentinel stays only if OnParaDownloadError never fires, that is, if the module knows
    // every name in the file.
    QStringList unknown{"not raised"};
    engine.OnParaDownloadError = [&](TKSVModCommProt *, const QStringList &names) { unknown = names; };
    EXPECT_EQ(engine.DownloadCmdListFile(path), 0);
    EXPECT_EQ(unknown, QStringList{"not raised"});
    ASSERT_TRUE(engine.CmdListValid());
    // Both commands are looked up anew instead of trusting the pointers from before the import.
    rampUp = module.Find<TModNumParaCmd>("RA_UP");
    curve = module.Find<TModCCParaCmd>("CC");
    ASSERT_TRUE(rampUp && curve);
    EXPECT_EQ(rampUp->Val, 500);
    EXPECT_EQ(curve->GetPoint(5), point5);
    // The engine disconnects before the simulator stops.
    engine.Disconnect();
    module.sim.Stop();
}

} // namespace
