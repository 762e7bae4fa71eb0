/*
 * Drives the protocol engine against a simulated module on a pseudo-terminal. The tests cover
 * connecting with a rate search, identification, parameter and curve writes, memory commands,
 * passwords and the after-effects of a write. Each SimEngineTest starts a simulator from
 * TSimOptions and points the engine at the port path the simulator returns. It also attaches a
 * counting grid, so a test can see how often rows were rebuilt and with which access code. The
 * SilentLine tests use a bare PtyPeer instead, to show what the engine does when no module answers
 * or when a scripted peer stays quiet.
 */
#include "ksvmodcommprot.h"
#include "ksvparamlistintf.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "modtextparacmd.h"
#include "modulesimulator.h"
#include "ptypeer.h"
#include "simdemo.h"
#include "simlog.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Records each BuildRows call: how many calls, the list size at that moment and the access code.
// The start value of -2 lets a test tell "never built" apart from any code of zero or more.
class CountingGrid : public TKSVParamListIntf {
public:
    void BuildRows(TModCommandList *cmdList, int accessCode) override
    {
        ++Builds;
        Rows = cmdList->Count();
        Code = accessCode;
    }
    // Stores the handler the engine installs, so the grid holds it as a real view would.
    void SetOnCmdSendRequest(TCmdSendRequestEvent handler) override { OnSend = std::move(handler); }
    int Builds = 0;
    int Rows = 0;
    int Code = -2;
    TCmdSendRequestEvent OnSend;
};

// Options for a simulator that answers without pacing and with a strict line, at the given rate
// (9600 unless stated).
TSimOptions Unpaced(int rate = 9600)
{
    TSimOptions options;
    options.Pacing = false;
    options.StrictLine = true; // rate changes must wait until the line is idle
    options.BaudRate = rate;
    return options;
}

// The engine against the simulated module on a pseudo-terminal.
class SimEngineTest : public ::testing::Test {
protected:
    // The simulator has to start first, because Start returns the port path that the engine is
    // then given.
    void StartModule(const TSimOptions &options)
    {
        sim = std::make_unique<TModuleSimulator>(options);
        engine.SetPortName(sim->Start());
        engine.SetParameterList(&grid);
    }
    // The engine disconnects before the simulator stops, so it lets go of the port while the far
    // end still exists. The null check covers a test that never reached StartModule.
    void TearDown() override
    {
        engine.Disconnect();
        if (sim)
            sim->Stop();
    }

    // Looks a command up by name and casts it to the wanted type; the result is null when the
    // object is of another type.
    template <typename T = TModBaseCommand>
    T *Find(const QString &name)
    {
        return dynamic_cast<T *>(engine.CmdList()->GetObject(engine.CmdList()->IndexOf(name)));
    }

    // Held by pointer, so each test builds its own simulator with its own options in StartModule.
    std::unique_ptr<TModuleSimulator> sim;
    TKSVModCommProt engine;
    CountingGrid grid;
};

} // namespace

TEST_F(SimEngineTest, ConnectFindsTheModuleRateAndIdentifies)
{
    StartModule(Unpaced(57600));
    // Keeps the engine at the rate the search found, so BaudRate shows the detection result rather
    // than a later switch.
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    EXPECT_EQ(engine.BaudRate(), mb57600); // found at the fourth attempt

    QString modId;
    ASSERT_TRUE(engine.Identify(modId));
    EXPECT_EQ(modId, engine.ModId());
    EXPECT_TRUE(engine.CmdListValid());
    EXPECT_GE(engine.CmdList()->Count(), 20);
    EXPECT_GE(engine.ProcessData()->Count(), 6);
    EXPECT_GE(engine.StatusInfo()->Count(), 6);
    EXPECT_EQ(engine.RemoteCtrlCmds()->Count(), 5);
    EXPECT_TRUE(engine.RemoteCtrlSupported());
    EXPECT_TRUE(engine.ModeInfoText().contains("SYSTEM"));
    // Connect and Identify each rebuild the grid, so by this point there have been at least two
    // builds with a real access code.
    EXPECT_GE(grid.Builds, 2);
    EXPECT_GE(grid.Code, 0);
    QString type;
    engine.GetModType(type);
    EXPECT_FALSE(type.isEmpty());
    EXPECT_TRUE(engine.ModIdUnchanged());
}

TEST_F(SimEngineTest, AutoSetBaudrateMovesModuleAndPort)
{
    StartModule(Unpaced(9600));
    // Auto-set stays at its default (on), so after connecting at 9600 the engine moves both the
    // module and its own port to 115200. sim->BaudRate checks the module side.
    engine.SetAutoBaudrate(mb115200);
    ASSERT_TRUE(engine.Connect());
    EXPECT_EQ(engine.BaudRate(), mb115200);
    EXPECT_EQ(sim->BaudRate(), 115200);
}

TEST_F(SimEngineTest, RateCheckAnsweredWith12GivesNoSwitch)
{
    StartModule(Unpaced(115200)); // asked for its own rate, the module answers "BR" with 12
    // The module already runs at 115200 and the auto rate is 57600. Connect still succeeds, and
    // neither side changes rate.
    engine.SetAutoBaudrate(mb57600);
    EXPECT_TRUE(engine.Connect());
    EXPECT_EQ(engine.BaudRate(), mb115200);
    EXPECT_EQ(sim->BaudRate(), 115200);
}

TEST_F(SimEngineTest, HalfDuplexNeverDetectsAndRunsAt19200)
{
    // The simulator and the engine must agree on half-duplex; the engine then uses 19200 without
    // any rate search.
    TSimOptions options = Unpaced(19200);
    options.HalfDuplex = true;
    StartModule(options);
    engine.SetTransferMode(tmHalfDuplex);
    ASSERT_TRUE(engine.Connect());
    EXPECT_EQ(engine.BaudRate(), mb19200);
    QString modId;
    EXPECT_TRUE(engine.Identify(modId));
    EXPECT_FALSE(modId.isEmpty());
}

TEST_F(SimEngineTest, ModuleWithoutReadoutTakesTheDescriptionFromTheHandler)
{
    TSimOptions options = Unpaced();
    // The simulator refuses the readout, so the description has to come from OnReadoutError.
    options.Readout = false;
    StartModule(options);
    engine.SetAutoSetBaudrate(false);
    QString seenId;
    // The handler gets the identification the engine holds when the readout fails, and fills lines
    // with the description the engine then parses. Both are captured so the test can check them
    // afterwards.
    engine.OnReadoutError = [&](TKSVModCommProt *, const QString &id, QStringList &lines) {
        seenId = id;
        // Only demo entries whose App field is empty are used, so the list is smaller; the test
        // therefore expects at least 10 commands rather than 20.
        for (const TSimEntry &entry : TSimDemo::Build().Entries)
            if (entry.App.isEmpty())
                lines << entry.ReadoutLine();
    };
    ASSERT_TRUE(engine.Connect());
    QString modId;
    EXPECT_TRUE(engine.Identify(modId));
    EXPECT_TRUE(seenId.contains("error"));
    EXPECT_GE(engine.CmdList()->Count(), 10);
    EXPECT_GE(engine.ProcessData()->Count(), 6);
    EXPECT_EQ(engine.ModId(), seenId);
}

TEST_F(SimEngineTest, WriteReadsTheModulesValueBack)
{
    StartModule(Unpaced());
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    QString modId;
    ASSERT_TRUE(engine.Identify(modId));

    TModNumParaCmd *numeric = nullptr;
    for (int i = 0; i < engine.CmdList()->Count() && !numeric; ++i) {
        auto *n = dynamic_cast<TModNumParaCmd *>(engine.CmdList()->Command(i));
        // Picks a numeric parameter of AType 3 whose range holds more than one step, with neither
        // of the two low GCode bits set. For example, Min 0 and Max 10 pass, while Min 0 and Max 1
        // do not.
        if (n && n->AType == 3 && n->Max > n->Min + 1 && !(n->GCode & 3))
            numeric = n;
    }
    ASSERT_NE(numeric, nullptr);
    int changes = 0;
    numeric->OnChange = [&](TModCtrlCommand *) { ++changes; };
    // Since Max > Min + 1, Min + 1 lies strictly inside the range; with Min 0 and Max 10 it is 1.
    const int32_t wanted = numeric->Min + 1;
    numeric->Val = wanted;
    // WritePara reads the value back into Val, so Val and the OnChange count reflect what the
    // module keeps.
    EXPECT_TRUE(engine.WritePara(numeric));
    EXPECT_EQ(numeric->Val, wanted);
    EXPECT_GE(changes, 1);
    numeric->Val = numeric->Max + 1000; // out of range: the module keeps its value
    engine.WritePara(numeric);
    // The rejected value is replaced by the module's value, which is still the one written before.
    EXPECT_EQ(numeric->Val, wanted);
}

TEST_F(SimEngineTest, CurveGoesOutInTwentyOneTransactionsInModuleOrder)
{
    StartModule(Unpaced());
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    QString modId;
    ASSERT_TRUE(engine.Identify(modId));
    TModCCParaCmd *curve = nullptr;
    for (int i = 0; i < engine.CmdList()->Count() && !curve; ++i)
        curve = dynamic_cast<TModCCParaCmd *>(engine.CmdList()->Command(i));
    ASSERT_NE(curve, nullptr);

    // Clearing the log first means only the write and its read-back are counted.
    sim->Log().Clear();
    TCCPoint p = curve->GetPoint(3);
    p.Y += 1;
    curve->SetPoint(3, p);
    ASSERT_TRUE(engine.WritePara(curve));
    EXPECT_EQ(curve->GetPoint(3), p);
    QStringList points;
    // For a logged line such as "NAME:-3 ...", the part before the first space is "NAME:-3", and
    // the part after ':' gives "-3".
    for (const QString &line : sim->Log().Commands())
        if (line.startsWith(curve->Name + ":", Qt::CaseInsensitive))
            points << line.section(' ', 0, 0).section(':', 1);
    QStringList expected;
    // The expected order is 10 down to 0, then -10 up to -1, then all 21 points from -10 to 10 for
    // the read-back: 42 entries in all.
    for (int i = 10; i >= 0; --i)
        expected << QString::number(i);
    for (int i = -10; i < 0; ++i)
        expected << QString::number(i);
    for (int i = -10; i <= 10; ++i)
        expected << QString::number(i); // read back
    EXPECT_EQ(points, expected);

    // Both local edits (point 3 moved, point -10 reset to the default) must be undone by
    // ReadParaValue, which shows that it really reads from the module.
    const TCCPoint inModule = curve->GetPoint(3);
    curve->SetPoint(3, {inModule.X + 7, inModule.Y + 7});
    curve->SetPoint(-10, {});
    ASSERT_TRUE(engine.ReadParaValue(curve)); // the module's points come back
    EXPECT_EQ(curve->GetPoint(3), inModule);
    EXPECT_NE(curve->GetPoint(-10), TCCPoint{});
}

TEST_F(SimEngineTest, MemoryCommandsAndDownload)
{
    StartModule(Unpaced());
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    QString modId;
    ASSERT_TRUE(engine.Identify(modId));
    EXPECT_TRUE(engine.SaveParameters());
    EXPECT_TRUE(engine.LoadBack());
    EXPECT_TRUE(engine.LoadDefaults());
    QStringList errors;
    // Any parameter that fails to write would be named in errors, and the join shows those names
    // on failure.
    EXPECT_TRUE(engine.WriteAllParas(&errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(",").toStdString();
}

TEST_F(SimEngineTest, PasswordIsJudgedByTheAnswerNotTheEcho)
{
    TSimOptions options = Unpaced();
    options.Password = "secret";
    StartModule(options);
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    EXPECT_TRUE(engine.PasswordSupported());
    // The wrong password contains "OK" on purpose, so an engine that judged by the echoed text
    // would accept it.
    EXPECT_FALSE(engine.SendPassword("wrongOK"));
    EXPECT_TRUE(engine.SendPassword("secret"));
    uint16_t code = 0;
    ASSERT_TRUE(engine.ReadAccessCode(code));
    EXPECT_TRUE(code & 0x80);
}

TEST(SilentLine, NoModuleMeansTwentyFiveAttemptsEndingAt115200)
{
    // A peer that never answers stands in for an absent module.
    PtyPeer silent;
    TKSVModCommProt engine;
    engine.SetPortName(silent.SlavePath());
    QElapsedTimer timer;
    timer.start();
    // Connect fails, but the port stays open and the search ends on 115200.
    EXPECT_FALSE(engine.Connect());
    EXPECT_TRUE(engine.PortOpen());
    EXPECT_EQ(engine.BaudRate(), mb115200);
    // 25 attempts of at least 600 ms each: at least 15000 ms in all.
    EXPECT_GE(timer.elapsed(), 25 * 600);
}

TEST_F(SimEngineTest, GroupBitsDecideTheAfterEffectsOfAWrite)
{
    StartModule(Unpaced());
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    QString modId;
    ASSERT_TRUE(engine.Identify(modId));

    // NewData: every value is read again, so a value the module derived shows at once.
    auto *fscale = Find<TModTextParaCmd>("FSCALE");
    auto *warn = Find<TModNumParaCmd>("P_WARN");
    ASSERT_TRUE(fscale && warn);
    fscale->SetTxt("100");
    ASSERT_TRUE(engine.WritePara(fscale));
    // P_WARN was not written; its new value can only come from the re-read that follows the FSCALE
    // write.
    EXPECT_EQ(warn->Val, 900);

    // NewTab: the grid is rebuilt with the new access code.
    const int builds = grid.Builds;
    auto *expert = Find<TModTextParaCmd>("EXPERT");
    ASSERT_TRUE(expert);
    expert->SetTxt("ON");
    ASSERT_TRUE(engine.WritePara(expert));
    // Exactly one rebuild, and the new access code must carry bit 0x200.
    EXPECT_EQ(grid.Builds, builds + 1);
    EXPECT_TRUE(grid.Code & 0x200);

    // NewTab and NewData: the whole identification again, with the new description.
    sim->Log().Clear();
    auto *app = Find<TModTextParaCmd>("APP");
    ASSERT_TRUE(app);
    app->SetTxt("PRESS");
    ASSERT_TRUE(engine.WritePara(app)); // frees app with the old lists
    // The log was cleared before this write, so one READOUT means the identification ran exactly
    // once.
    EXPECT_TRUE(sim->Log().Commands().filter("READOUT", Qt::CaseInsensitive).size() == 1);
    EXPECT_TRUE(engine.CmdListValid());
    // The old pointer went with the old lists, so APP is looked up again in the new list.
    ASSERT_NE(Find<TModTextParaCmd>("APP"), nullptr);
    EXPECT_EQ(Find<TModTextParaCmd>("APP")->Txt(), "PRESS");
}

TEST_F(SimEngineTest, BarePromptModuleIdentifiesToo)
{
    TSimOptions options = Unpaced();
    // The module answers with a bare ">" prompt, with no "CMD" before it.
    options.Prompt = ">";
    StartModule(options);
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    QString modId;
    ASSERT_TRUE(engine.Identify(modId));
    // The identification must not take "CMD" as part of the module's id.
    EXPECT_FALSE(modId.endsWith("CMD"));
    EXPECT_GE(engine.CmdList()->Count(), 20);
}

TEST(SilentLine, DownloadNotAnnouncedSendsNoBlock)
{
    PtyPeer peer;
    TKSVModCommProt engine;
    engine.SetPortName(peer.SlavePath());
    // Opens the port directly, with no Connect or identification beforehand.
    engine.SetPortOpen(true);
    QByteArray received;
    // The peer thread collects everything the engine sends while it waits with ReadQuiet(2600).
    peer.Run([&](PtyPeer &p) { received = p.ReadQuiet(2600); });
    EXPECT_FALSE(engine.DownloadBlock("P1 10;P2 20"));
    peer.Join();
    // Only the announcement went out: with no announcement back from the module, the block itself
    // is never sent.
    EXPECT_EQ(received, QByteArray("DOWNLOAD\r"));
}
