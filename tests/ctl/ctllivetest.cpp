// ksvctl's live commands against the simulated module: monitor, remote and firmware.
#include "ctlfixture.h"
#include "simlog.h"
#include "srecord.h"

#include <QRegularExpression>

namespace {

// A module with fixed values, so a monitor line is known to the character: three process
// values with their scaling, a status word of 5 over three bits at 0, 1 and 2, and remote
// inputs on two pins only.
const char *const LiveReadout = R"(3\2\GAIN\\Gain\1\0\1000\4
2\0\W\%\Command value\1\0\100\4
2\0\X\%\Actual value\1\0\100\4
2\0\IA\mA\Solenoid current\1\0\1\4
2\10\ST:READY\\Ready\1\0\9\4
2\10\ST:ENABLE\\Enable\1\1\9\4
2\10\ST:RAMP\\Ramp\1\2\13\4
3\11\RC:910\\Remote W\21\-10000\10000\4
3\11\RC:6\\Remote X\21\0\10000\4
)";
// These raw values produce LivePass through the readout's scaling. For example, W 1234 prints as
// 12.34 % and X -50 as -0.50 %.
const char *const LiveValues = "GAIN 10\nW 1234\nX -50\nIA 1500\nST:READY 5\n";
// One pass as text: each value with two decimals and its unit, the status as four hex digits and
// the inputs as two.
const QString LivePass = "W=12.34 % X=-0.50 % IA=1500.00 mA status=0x0005 inputs=0x00";
// A pass line starts with hours, minutes, seconds and milliseconds; group 1 captures the rest of
// the line.
const QRegularExpression TimeStamped("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (.*)$");

// The pass lines without their time stamps; a line without one stays whole, so it shows.
QStringList PassTexts(const TRun &run)
{
    QStringList texts;
    for (const QString &line : run.OutLines()) {
        const QRegularExpressionMatch match = TimeStamped.match(line);
        texts << (match.hasMatch() ? match.captured(1) : line);
    }
    return texts;
}

class CtlLiveTest : public CtlTest {
protected:
    // A module at 115200 baud whose readout layout and values come from the two texts above,
    // written into the test's directory.
    TSimOptions LiveModule()
    {
        TSimOptions options = Unpaced(115200);
        options.RddFile = WriteFile("live.rdd", LiveReadout);
        options.ValuesFile = WriteFile("live.values", LiveValues);
        return options;
    }
    // Writes the content to a file in the test's directory and returns its path. A failed open
    // only marks the test failed; the path is still returned.
    QString WriteFile(const QString &name, const QByteArray &content)
    {
        QFile file(File(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    // The simulator started last, i.e. the one the latest StartSim added; at least one must be
    // running.
    TModuleSimulator &Sim() { return *Sims.back(); }
};

// --- monitor --------------------------------------------------------------------------------

TEST_F(CtlLiveTest, MonitorPrintsOnePassPerLineAtTheEnginesInterval)
{
    // The fixture's own module is used here, not LiveModule, so the demo's eight values appear.
    const TRun run = Ctl({"monitor", "--passes", "2"});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    // Every value may be negative and shows two decimals. The status takes four lower-case hex
    // digits and the inputs two.
    const QRegularExpression demoPass("^W=-?\\d+\\.\\d\\d % X=-?\\d+\\.\\d\\d % E=-?\\d+\\.\\d\\d % U=-?\\d+\\.\\d\\d % "
                                      "IA=-?\\d+\\.\\d\\d mA PA=-?\\d+\\.\\d\\d bar TEMP=-?\\d+\\.\\d\\d degC "
                                      "UB=-?\\d+\\.\\d\\d V status=0x[0-9a-f]{4} inputs=0x[0-9a-f]{2}$");
    const QStringList texts = PassTexts(run);
    ASSERT_EQ(texts.size(), 2) << run.Out.toStdString();
    for (const QString &text : texts)
        EXPECT_TRUE(demoPass.match(text).hasMatch()) << text.toStdString();
}

// One transaction per process value, one for the status word and one for the inputs.
TEST_F(CtlLiveTest, MonitorPassCostsOneTransactionPerValueStatusAndInputs)
{
    const QString port = StartSim(LiveModule());
    // This first run covers identification plus one pass and sets the baseline command count.
    ASSERT_EQ(CtlOn(port, {"monitor", "--passes", "1", "--interval", "20"}).Code, 0);
    const int onePass = int(Sim().Log().Commands().size());
    // After clearing, the second run counts from zero. Subtracting the first run's count from it
    // leaves the cost of one pass: if setup took S commands and a pass P, the runs log S+P and
    // S+2P.
    Sim().Log().Clear();
    ASSERT_EQ(CtlOn(port, {"monitor", "--passes", "2", "--interval", "20"}).Code, 0);
    const QStringList commands = Sim().Log().Commands();
    const int perPass = int(commands.size()) - onePass;
    // The last two passes: each reads the three values, the status word through ST:READY and the
    // inputs through RC:S, once each.
    EXPECT_EQ(commands.mid(commands.size() - 2 * perPass),
              (QStringList{"W", "X", "IA", "ST:READY", "RC:S", "W", "X", "IA", "ST:READY", "RC:S"}));
}

// A monitor fault scenario: how many commands the module still answers in pass 2, the expected
// pass lines, the exit code and the pass named in the error.
struct TMonitorCase {
    const char *Name;
    int AnsweredInPassTwo;       // commands the module still answers in pass 2; -1: no fault
    QStringList Texts;           // the pass lines without their time stamps
    int Code;
    QString ErrPart;
};

void PrintTo(const TMonitorCase &c, std::ostream *os)
{
    *os << c.Name;
}

class CtlMonitorTest : public CtlLiveTest, public ::testing::WithParamInterface<TMonitorCase> {};

TEST_P(CtlMonitorTest, PassesGoOnUntilOneInWhichEveryValueFailed)
{
    const TMonitorCase &c = GetParam();
    TSimOptions options = LiveModule();
    // -1 means no fault: the module answers throughout.
    if (c.AnsweredInPassTwo >= 0) {
        // The commands before pass 2 counted on a healthy module: identification and one pass.
        const QString probe = StartSim(options);
        ASSERT_EQ(CtlOn(probe, {"monitor", "--passes", "1", "--interval", "20"}).Code, 0);
        // FailAfter is set to the commands of identification and one healthy pass, plus the number
        // given for pass 2. With 2, only W and X of pass 2 still answer.
        options.FailAfter = int(Sim().Log().Commands().size()) + c.AnsweredInPassTwo;
    }
    // A fresh simulator with the fault; the probe has served its purpose.
    const TRun run = CtlOn(StartSim(options), {"monitor", "--passes", "3", "--interval", "20"});
    EXPECT_EQ(run.Code, c.Code) << run.Err.toStdString();
    // With 0, pass 2 gets no answer, prints no line and ends polling. With 2, pass 2 prints ? for
    // each unanswered field, and pass 3, where nothing answers, ends it.
    EXPECT_EQ(PassTexts(run), c.Texts);
    if (c.ErrPart.isEmpty())
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    else
        EXPECT_EQ(run.ErrLines(), QStringList{"ksvctl: no process value of the module on " + Sims.back()->SlavePath() +
                                              " answered in " + c.ErrPart + "; polling stopped"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CtlMonitorTest,
    ::testing::Values(
        TMonitorCase{"EveryPassAnswers", -1, {LivePass, LivePass, LivePass}, 0, ""},
        TMonitorCase{"SilentModuleStopsAfterAPassWithoutValues", 0, {LivePass}, 1, "pass 2"},
        TMonitorCase{"PartlyFailingPassGoesOn",
                     2,
                     {LivePass, "W=12.34 % X=-0.50 % IA=? mA status=? inputs=?"},
                     1,
                     "pass 3"}),
    [](const auto &info) { return std::string(info.param.Name); });

// --- remote control -------------------------------------------------------------------------

TEST_F(CtlLiveTest, RemoteControlSwitchesAndDrivesTheInputs)
{
    // Remote control must be on before set and inputs are accepted; the refusal cases cover the
    // off state.
    TRun run = Ctl({"remote", "on"});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.OutLines(), QStringList{"Remote control: on"});
    EXPECT_TRUE(Module().RemoteActive());

    // Input 1 maps to RC:910 here, and the output repeats what the module reports.
    run = Ctl({"remote", "set", "1", "2500"});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.OutLines(), QStringList{"RC:910 2500"});
    EXPECT_EQ(Module().Value("RC:910"), QStringList{"2500"});

    // The mask is given in hex and echoed in decimal: 0x13 is 19.
    run = Ctl({"remote", "inputs", "0x13"});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.OutLines(), QStringList{"RC:S 19"});
    // A monitor pass then shows the same mask in its inputs field, as 0x13.
    EXPECT_TRUE(PassTexts(Ctl({"monitor", "--passes", "1", "--interval", "20"})).value(0).endsWith("inputs=0x13"));

    run = Ctl({"remote", "off"});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.OutLines(), QStringList{"Remote control: off"});
    EXPECT_FALSE(Module().RemoteActive());
}

// A refused remote command: the module and its state before the command, the expected output and
// error text, and a value the refusal must leave unchanged.
struct TRemoteRefusalCase {
    const char *Name;
    bool LiveModule;             // else the demo module
    bool RemoteCtrl;             // the module has remote control at all
    bool SwitchedOn;             // "remote on" before the command
    QStringList Args;
    QString Printed;             // what the module reported back; empty: nothing
    QString ErrPart;
    QString Key;                 // a module value that must stay as it was
};

void PrintTo(const TRemoteRefusalCase &c, std::ostream *os)
{
    *os << c.Name;
}

class CtlRemoteRefusalTest : public CtlLiveTest, public ::testing::WithParamInterface<TRemoteRefusalCase> {};

TEST_P(CtlRemoteRefusalTest, RefusalExitsWithOneAndNamesTheReason)
{
    const TRemoteRefusalCase &c = GetParam();
    TSimOptions options = c.LiveModule ? LiveModule() : Unpaced();
    // This can leave either module without remote control at all.
    options.Remote = c.RemoteCtrl;
    const QString port = StartSim(options);
    if (c.SwitchedOn) {
        ASSERT_EQ(CtlOn(port, {"remote", "on"}).Code, 0);
    }
    // Read before the command, so the check at the end proves nothing was written.
    const QStringList before = Sim().Module().Value(c.Key);
    const TRun run = CtlOn(port, QStringList{"remote"} + c.Args);
    EXPECT_EQ(run.Code, 1);
    // Printed stays empty when the command is refused before the module reports anything.
    EXPECT_EQ(run.OutLines(), c.Printed.isEmpty() ? QStringList() : QStringList{c.Printed});
    EXPECT_EQ(run.ErrLines().size(), 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.startsWith("ksvctl: ") && run.Err.contains(c.ErrPart)) << run.Err.toStdString();
    EXPECT_EQ(Sim().Module().Value(c.Key), before);
}

// PinWithoutInput runs on LiveModule, whose readout has remote inputs on two pins only. In
// ValueOutsideTheRange the module keeps 0 and reports it back before the error.
INSTANTIATE_TEST_SUITE_P(
    Cases, CtlRemoteRefusalTest,
    ::testing::Values(
        TRemoteRefusalCase{"PinWithoutInput", true, true, true, {"set", "3", "100"}, "",
                           "has no remote input on pin 3 (PIN 13)", "RC:13"},
        TRemoteRefusalCase{"ValueOutsideTheRange", false, true, true, {"set", "2", "-5"}, "RC:6 0",
                           "did not take RC:6 -5; it holds 0", "RC:6"},
        TRemoteRefusalCase{"SetWhileOff", false, true, false, {"set", "1", "500"}, "", "remote control is off",
                           "RC:910"},
        TRemoteRefusalCase{"InputsWhileOff", false, true, false, {"inputs", "3"}, "", "remote control is off",
                           "RC:910"},
        TRemoteRefusalCase{"ModuleWithoutRemoteControl", false, false, false, {"on"}, "", "has no remote control",
                           "RC:910"}),
    [](const auto &info) { return std::string(info.param.Name); });

// --- firmware -------------------------------------------------------------------------------

const QStringList FirmwareSteps{"starting!", "erasing!", "programming!", "Ready!"};
// The test image's size; the programming log must report this many data bytes.
constexpr int ImageBytes = 2000;

// An external tool that turns a binary image into an S-record file, so firmware is tested on each
// tool's output.
struct TSrecTool {
    const char *Name;
    QString Program;
    QStringList Args;            // %in: the binary image, %out: the S-record file
};

void PrintTo(const TSrecTool &c, std::ostream *os)
{
    *os << c.Name;
}

class CtlFirmwareTest : public CtlLiveTest, public ::testing::WithParamInterface<TSrecTool> {
protected:
    // Port, which Ctl uses, is set to a module with a boot loader.
    void SetUp() override { Port = StartSim(FirmwareModule()); }
    static TSimOptions FirmwareModule()
    {
        TSimOptions options = Unpaced();
        options.StrictLine = true;
        options.EraseMs = 100;
        options.ReportDelayMs = 300;
        options.StartDelayMs = 300;
        return options;
    }
    // An S-record file of a binary image, made by the tool of the test case.
    QString Firmware()
    {
        QByteArray image;
        for (int i = 0; i < ImageBytes; ++i)
            image += char(i * 37 + 5);
        const QString in = WriteFile("fw.bin", image);
        const QString out = File("fw.s19");
        QStringList args = GetParam().Args;
        // The placeholders in the tool's arguments become the actual paths.
        args.replaceInStrings("%in", in);
        args.replaceInStrings("%out", out);
        QProcess tool;
        tool.start(GetParam().Program, args);
        // The file counts as made only if the tool finished within 10 s, did not crash and exited
        // with 0. Otherwise an empty path is returned, and the caller's ASSERT_FALSE stops the
        // test.
        const bool made = tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
                          tool.exitCode() == 0;
        EXPECT_TRUE(made) << GetParam().Program.toStdString() << " failed (scripts/install-deps.sh installs it): "
                          << tool.readAllStandardError().toStdString();
        return made ? out : QString();
    }
    // The file with one hex digit of its third data record changed: the record's checksum fails.
    QString Corrupted(const QString &good)
    {
        // Splitting on LF only leaves a CR at the end of each line of a CRLF file, which the digit
        // index below allows for.
        QList<QByteArray> lines = FileBytes(good).split('\n');
        QByteArray &record = lines[3];
        // A record ends in two checksum digits, plus a CR if present, so the last data digit is 3
        // or 4 from the end. A 20-character record without CR puts it at index 17.
        const qsizetype digit = record.size() - (record.endsWith('\r') ? 4 : 3); // the last data digit
        // Swapping 0 and 1 always changes the digit, so the record's checksum no longer matches.
        record[digit] = record[digit] == '0' ? '1' : '0';
        return WriteFile("bad.s19", lines.join('\n'));
    }
    // Searches the first simulator's whole log, joined into one text.
    bool LogHas(const QString &part) { return Sims.front()->Log().Entries().join('\n').contains(part); }
};

TEST_P(CtlFirmwareTest, GoodFileProgramsTheModuleAndItsApplicationRunsAgain)
{
    const QString file = Firmware();
    ASSERT_FALSE(file.isEmpty());
    const TRun run = Ctl({"firmware", file});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.OutLines(), FirmwareSteps);
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    // The log must show that the module received exactly the image's byte count.
    EXPECT_TRUE(LogHas(QString::number(ImageBytes) + " data bytes")) << Sims.front()->Log().Entries().join('\n').toStdString();
    // The module has left its boot loader, and the application then answers identify at 9600.
    EXPECT_FALSE(Sims.front()->InBootloader());
    const TRun identify = Ctl({"identify"});
    EXPECT_EQ(identify.Code, 0) << identify.Err.toStdString();
    EXPECT_TRUE(identify.OutLines().contains("Rate: 9600"));
}

// A file that could never be programmed is refused before the module hears a word.
TEST_P(CtlFirmwareTest, DamagedFileSendsNothing)
{
    const QString good = Firmware();
    ASSERT_FALSE(good.isEmpty());
    const QString bad = Corrupted(good);
    const TRun run = Ctl({"firmware", bad});
    EXPECT_EQ(run.Code, 3);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_EQ(run.ErrLines(),
              QStringList{"ksvctl: the firmware file " + bad + " is damaged: the checksum of line 4 is wrong."});
    // An empty log shows the file was rejected before any contact with the module.
    EXPECT_TRUE(Sims.front()->Log().Entries().isEmpty()) << Sims.front()->Log().Entries().join('\n').toStdString();
}

TEST_P(CtlFirmwareTest, FailedProgrammingIsAChecksumErrorUntilAGoodRunFollows)
{
    const QString good = Firmware();
    ASSERT_FALSE(good.isEmpty());
    // The simulated flash fails, so programming ends in a checksum error and the module stays in
    // its boot loader.
    Sims.front()->SetFlashFails(true);
    TRun run = Ctl({"firmware", good});
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.OutLines(), (QStringList{"starting!", "erasing!", "programming!", "checksum error!"}));
    EXPECT_EQ(run.ErrLines(), QStringList{"ksvctl: the application of the module on " + Port +
                                          " did not start again; the module stays in its boot loader"});
    EXPECT_TRUE(LogHas("Programming failed: flash write error"));
    EXPECT_TRUE(Sims.front()->InBootloader());

    // The boot loader takes the next attempt; the rate the application comes back at is given.
    Sims.front()->SetFlashFails(false);
    run = Ctl({"--rate", "9600", "firmware", good});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.OutLines(), FirmwareSteps);
    // identify reaches the restarted application.
    EXPECT_EQ(Ctl({"identify"}).Code, 0);
}

// Each instance is named after its tool, so a missing tool shows up in the test name.
INSTANTIATE_TEST_SUITE_P(
    Tools, CtlFirmwareTest,
    ::testing::Values(TSrecTool{"Objcopy", "objcopy", {"-I", "binary", "-O", "srec", "%in", "%out"}},
                      // LF line ends; the start address gives the end record the boot loader wants.
                      TSrecTool{"SrecCat", "srec_cat",
                                {"%in", "-binary", "-o", "%out", "-motorola", "-execution-start-address=0"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(CtlLiveTest, FirmwareWithoutABootLoaderLeavesTheApplicationReachable)
{
    // Without a boot loader, the update cannot get past its start.
    TSimOptions options = Unpaced();
    options.Bootloader = false;
    const QString port = StartSim(options);
    // A minimal S-record file: one data record built by SRecord, then a fixed end record, joined
    // by CRLF.
    const QString file = WriteFile("any.s19", SRecord('1', 0, 2, "data") + "\r\nS9030000FC\r\n");
    const TRun run = CtlOn(port, {"firmware", file});
    EXPECT_EQ(run.Code, 1);
    // Only the first step is printed before ksvctl gives up.
    EXPECT_EQ(run.OutLines(), QStringList{"starting!"});
    EXPECT_EQ(run.ErrLines(), QStringList{"ksvctl: Firmware update could not start! Check port settings or "
                                          "availability of the bootloader. Restart the module and try it again!"});
    // identify still works on the same port, so the application was left reachable.
    const TRun identify = CtlOn(port, {"identify"});
    EXPECT_EQ(identify.Code, 0) << identify.Err.toStdString();
    EXPECT_TRUE(identify.OutLines().contains("Rate: 9600"));
}

TEST_F(CtlLiveTest, FirmwareFileThatCannotBeUsedChangesNothing)
{
    const QString large = File("large.s19");
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 17 MiB, just over the 16 MB limit the error names.
    ASSERT_TRUE(big.resize(17 * 1024 * 1024));
    big.close();
    struct Case {
        QString Path;
        QString Reason;
    };
    // Three files refused for different reasons: missing, too large and not S-records. Each exits
    // with 3.
    for (const Case &c : {Case{File("missing.s19"), "does not exist."},
                          Case{large, "is larger than 16 MB: no module's flash holds that much."},
                          Case{WriteFile("text.s19", "firmware\r\n"), "is not a usable S-record file: line 1 is not an S-record."}}) {
        // SCOPED_TRACE adds the path to any failure inside the loop.
        SCOPED_TRACE(c.Path.toStdString());
        const TRun run = Ctl({"firmware", c.Path});
        EXPECT_EQ(run.Code, 3);
        EXPECT_EQ(run.ErrLines(), QStringList{"ksvctl: the firmware file " + c.Path + " " + c.Reason});
    }
    // The log stays empty after all three runs, so none of them reached the module.
    EXPECT_TRUE(Sims.front()->Log().Entries().isEmpty());
}

} // namespace
