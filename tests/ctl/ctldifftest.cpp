// ksvctl diff: the module against a file and two files against each other.
#include "ctlfixture.h"

namespace {

// Every test starts from two backups of the same module state, one .ksv and one .par. A diff
// against either file is equal until a test changes the module with Set.
class CtlDiffTest : public CtlTest {
protected:
    // A backup of the module as it is now, as a .ksv and a .par.
    void SetUp() override
    {
        // The base SetUp comes first because the backups below run ksvctl against the module it
        // provides.
        CtlTest::SetUp();
        // Both formats are written from the same state, so tests can compare them with each other
        // as well as with the module.
        for (const QString &file : {Ksv(), Par()}) {
            const TRun run = Ctl({"backup", file});
            // A failed backup aborts the test here, so no diff ever runs against a missing file.
            ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        }
    }
    QString Ksv() const { return File("master.ksv"); }
    QString Par() const { return File("master.par"); }
    // Multi-word values such as AIN_X or a curve point come back as a list. Joining them with
    // spaces gives the form diff prints in a value column, e.g. "1000 1000 250 V".
    QString Value(const QString &name) { return Module().Value(name).join(' '); }
    // Runs ksvctl set with the given name and values. Since it uses ASSERT in a void helper,
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test when it fails.
    void Set(const QStringList &args)
    {
        const TRun run = Ctl(QStringList{"set"} + args);
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    }
};

TEST_F(CtlDiffTest, ModuleEqualToItsBackupExitsZero)
{
    for (const QString &file : {Ksv(), Par()}) {
        const TRun run = Ctl({"diff", file});
        EXPECT_EQ(run.Code, 0) << file.toStdString() << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Out, "");
        // The verdict goes to standard error, so standard output stays empty when nothing differs.
        EXPECT_EQ(run.Err, "The parameter sets are equal\n");
    }
    // The two files of one module hold the same set, in either order and without a port.
    for (const QStringList &files : {QStringList{Ksv(), Par()}, QStringList{Par(), Ksv()}}) {
        // No port is passed: comparing two files needs no module.
        const TRun run = RunCtl(QStringList{"diff"} + files);
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(CtlDiffTest, ChangedValuesGiveOneLineEachAndExitOne)
{
    // The originals are read before the changes because diff reports them in its file column.
    const QString gain = Value("X_GAIN");
    const QString sens = Value("SENS");
    const QString ain = Value("AIN_X");
    const QString point = Value("CC:-3");
    // Each new value must differ from its original, or the expected count of four would not hold.
    ASSERT_NE(gain, "777");
    ASSERT_EQ(sens, "ON");
    ASSERT_NO_FATAL_FAILURE(Set({"X_GAIN", "777"}));
    ASSERT_NO_FATAL_FAILURE(Set({"SENS", "OFF"}));
    ASSERT_NO_FATAL_FAILURE(Set({"AIN_X", "1000", "1000", "250", "V"}));
    ASSERT_NO_FATAL_FAILURE(Set({"CC", "-3", "500", "-200"}));

    // Each output line is the name, the module value and the file value, separated by tabs. A
    // curve point is named like CC:-3 and shows its x and y.
    TRun run = Ctl({"diff", Par()});
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    const QStringList expected{"SENS\tOFF\tON", "X_GAIN\t777\t" + gain, "CC:-3\t500 -200\t" + point,
                               "AIN_X\t1000 1000 250 V\t" + ain};
    // Lines come in the module's order, not the order of the Set calls, so both lists are sorted
    // before comparing.
    QStringList sorted = run.OutLines();
    QStringList sortedExpected = expected;
    sorted.sort();
    sortedExpected.sort();
    EXPECT_EQ(sorted, sortedExpected) << run.Out.toStdString();
    EXPECT_EQ(run.Err, "4 parameters differ\n");

    // The same lines against the .ksv, in the same (module) order.
    const TRun ksv = Ctl({"diff", Ksv()});
    EXPECT_EQ(ksv.Code, 1);
    // Identical output shows that the .ksv and the .par yield the same differences in the same
    // order.
    EXPECT_EQ(ksv.Out, run.Out);

    // A new backup against the old one: the file A comes first.
    const QString now = File("now.par");
    ASSERT_EQ(Ctl({"backup", now}).Code, 0);
    // With two files, the first value column is file A (the old .ksv) and the second is B (the new
    // backup). Each expected line therefore has its two values swapped.
    run = RunCtl({"diff", Ksv(), now});
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    QStringList swapped;
    for (const QString &line : expected)
        swapped << line.section('\t', 0, 0) + '\t' + line.section('\t', 2, 2) + '\t' + line.section('\t', 1, 1);
    swapped.sort();
    sorted = run.OutLines();
    sorted.sort();
    EXPECT_EQ(sorted, swapped);
    EXPECT_EQ(run.Err, "4 parameters differ\n");
}

TEST_F(CtlDiffTest, NamesOnlyOnOneSideAndLetterCase)
{
    // The file spells the names in lower case, lacks RA_UP and has a name the module lacks.
    QStringList lines = QString::fromLatin1(FileBytes(Par())).split("\r\n");
    QStringList edited;
    for (const QString &line : lines) {
        if (line.startsWith("RA_UP "))
            continue;
        // Only X_GAIN's line is lower-cased. Because it is missing from the expected differences,
        // names must match regardless of letter case.
        edited << (line.startsWith("X_GAIN ") ? line.toLower() : line);
        // NEW_PARA goes right after SENS, inside the file rather than at its end.
        if (line.startsWith("SENS "))
            edited << "NEW_PARA 5";
    }
    const QString file = File("edited.par");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is written back with CRLF and Latin-1, the same way it was read.
    out.write(edited.join("\r\n").toLatin1());
    out.close();

    const TRun run = Ctl({"diff", file});
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    // A name only in the module leaves the file column empty, which shows as a trailing tab. A
    // name only in the file leaves the module column empty.
    EXPECT_EQ(run.OutLines(), (QStringList{"RA_UP\t" + Value("RA_UP") + "\t", "NEW_PARA\t\t5"}));
    EXPECT_EQ(run.Err, "0 parameters differ, 1 only in the module, 1 only in the file\n");

    const TRun files = RunCtl({"diff", Par(), file});
    // With two files, the summary names each side by its path instead of "the module" and "the
    // file".
    EXPECT_EQ(files.Err, "0 parameters differ, 1 only in " + Par() + ", 1 only in " + file + "\n");
}

TEST_F(CtlDiffTest, ExitCodesForUsageFileAndModuleProblems)
{
    // Each case pairs arguments with an exit code and the first error line: 2 for usage, 3 for
    // file problems, 4 for the port.
    const struct {
        QStringList Args;
        int Code;
        QString Err;
    } cases[] = {
        {{"--port", Port, "diff"}, 2, "ksvctl: wrong number of arguments for diff"},
        {{"--port", Port, "diff", Ksv(), Par(), Par()}, 2, "ksvctl: wrong number of arguments for diff"},
        {{"diff", Par()}, 2, "ksvctl: diff needs --port PATH"},
        {{"--port", Port, "diff", File("set.txt")}, 2, "ksvctl: the file " + File("set.txt") + " must end in .ksv or .par"},
        {{"diff", Par(), Par(), "--module", "1"}, 2, "ksvctl: --module applies to .ksv files only"},
        {{"--port", Port, "diff", File("missing.ksv")}, 3, "ksvctl: cannot read " + File("missing.ksv")},
        {{"diff", Ksv(), Par(), "--module", "2"}, 3, "ksvctl: " + Ksv() + " holds 1 modules; there is no module 2"},
        {{"--port", "/nonexistent/tty", "diff", Par()}, 4, "ksvctl: cannot open the port /nonexistent/tty: No such file or directory"},
    };
    // RunCtl adds no port, so the cases that need one pass --port themselves.
    for (const auto &c : cases) {
        const TRun run = RunCtl(c.Args);
        EXPECT_EQ(run.Code, c.Code) << c.Args.join(' ').toStdString() << "\n" << run.Err.toStdString();
        // value(0) yields an empty string when nothing was printed, so a missing error line fails
        // the comparison rather than crashing.
        EXPECT_EQ(run.ErrLines().value(0), c.Err) << c.Args.join(' ').toStdString();
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(CtlDiffTest, KsvWithSeveralModulesTakesTheModulesOwnOrTheChosenOne)
{
    // A second simulated module with its own identification text, so its entry in the .ksv is told
    // apart from the first.
    TSimOptions options = Unpaced();
    options.IdText = "PUMP700 V2.01 ZOLT 2025-01-01";
    const QString other = StartSim(options);
    ASSERT_EQ(CtlOn(other, {"set", "X_GAIN", "4321"}).Code, 0);
    // Backing up this module into the same .ksv leaves the file with two module entries, which the
    // cases below rely on.
    ASSERT_EQ(CtlOn(other, {"backup", Ksv()}).Code, 0);

    // The module finds its own entry among the two.
    TRun run = Ctl({"diff", Ksv()});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    run = CtlOn(other, {"diff", Ksv()});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();

    // --module 2 compares with the other module's entry.
    run = Ctl({"diff", Ksv(), "--module", "2"});
    EXPECT_EQ(run.Code, 1);
    // The first value is the fixture module's X_GAIN; the second is the 4321 stored for the other
    // module.
    EXPECT_EQ(run.OutLines(), QStringList{"X_GAIN\t" + Value("X_GAIN") + "\t4321"});

    // Two files: a .ksv of several modules needs the choice; the .par then finds its module.
    run = RunCtl({"diff", Ksv(), Par()});
    EXPECT_EQ(run.Code, 3);
    EXPECT_TRUE(run.Err.contains("choose one with --module N (1 = ")) << run.Err.toStdString();
    run = RunCtl({"diff", Par(), Ksv()});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
}

} // namespace
