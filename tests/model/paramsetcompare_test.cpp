/*
 * Tests how parameter sets built from a module's command list, from .par lines and from saved .ksv
 * and .par files compare. FillModule builds one module of six commands; each test fills lists from
 * it, changes one, turns them into TParamSet with FromCommands or FromParaLines, and checks the
 * TParamSetCompare lines, counts and summary. A result line is the name, the first value and the
 * second value joined by tabs, with an empty side where a name exists on one side only.
 * ParamSetFileTest writes real files into a temporary directory and reads them back through
 * TParamSetFile.
 */
#include "cmdtables.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "modtextparacmd.h"
#include "osksvcmddom.h"
#include "parafile.h"
#include "paramset.h"
#include "paramsetcompare.h"
#include "paramsetfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Lets gtest print a QString as quoted text in failure messages; it sits in the global namespace,
// where QString is declared, so gtest finds it by argument-dependent lookup.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A group mask with only the maker bit set; commands carrying it are left out of parameter sets.
constexpr uint16_t MakerGroup = 1u << cgMaker;

// A small module: a number, a text, an analogue input, a curve, a maker-internal number and a
// control command without a value.
void FillModule(TModCommandList &list)
{
    auto *num = new TModNumParaCmd;
    num->Name = "P1";
    num->Val = 100;
    num->GCode = DefaultGroupMask;
    list.Add(num);
    auto *text = new TModTextParaCmd;
    text->Name = "MODE_T";
    text->VList = QStringList{"ON", "OFF", "AUTO"};
    text->SetTxt("ON");
    text->GCode = DefaultGroupMask;
    list.Add(text);
    auto *ain = new TModAinParaCmd;
    ain->Name = "AIN_W";
    ain->A = 1000;
    ain->B = 1000;
    ain->C = 0;
    ain->X = 1;
    ain->GCode = DefaultGroupMask;
    list.Add(ain);
    auto *curve = new TModCCParaCmd;
    curve->Name = "CC";
    curve->GCode = DefaultGroupMask;
    // Every curve point from MinPoint to MaxPoint gets (i*1000, -i*100), so point -3 is (-3000,
    // 300) and point 10 is (10000, -1000), the first values in the CurvePoints case.
    for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
        curve->SetPoint(i, {i * 1000, -i * 100});
    list.Add(curve);
    auto *maker = new TModNumParaCmd;
    maker->Name = "SECRET";
    maker->Val = 7;
    // Only this command carries MakerGroup instead of DefaultGroupMask.
    maker->GCode = MakerGroup;
    list.Add(maker);
    // A control command holds no value, so it never becomes an entry; with the maker number left
    // out this gives four entries from six commands.
    auto *noValue = new TModCtrlCommand(5);
    noValue->Name = "RESET";
    noValue->GCode = DefaultGroupMask;
    list.Add(noValue);
}

template <typename T>
T *Cmd(TModCommandList &list, const QString &name)
{
    // Looks the command up by name and casts it; dynamic_cast gives null when the command found is
    // not a T.
    return dynamic_cast<T *>(list.Command(list.IndexOf(name)));
}

struct TChangeCase {
    const char *Name;
    // Applied to the second list only, so the first keeps FillModule's values as the reference.
    std::function<void(TModCommandList &)> Change;
    QStringList Lines;
};

// Names each instance in gtest output by the case name rather than its bytes.
void PrintTo(const TChangeCase &c, std::ostream *os)
{
    *os << c.Name;
}

class ParamSetChangeTest : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(ParamSetChangeTest, OneChangedValueGivesExactlyItsLines)
{
    TModCommandList first;
    TModCommandList second;
    FillModule(first);
    FillModule(second);
    GetParam().Change(second);
    const TParamSetCompare result(TParamSet::FromCommands(first), TParamSet::FromCommands(second));
    EXPECT_EQ(result.Lines(), GetParam().Lines);
    // Each case changes one parameter, so one of the four entries differs and three stay equal; a
    // curve counts as one entry even when two of its points differ.
    EXPECT_EQ(result.Count(TParamDiff::dsDifferent), 1);
    EXPECT_EQ(result.Count(TParamDiff::dsEqual), 3);
    EXPECT_EQ(result.Summary("the module", "the file"), "1 parameter differs");
}

// The analogue input shows as A, B, C and the unit letter chosen by X from AinUnitNames, so with
// the default names X=1 reads C and X=0 reads V.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ParamSetChangeTest,
    ::testing::Values(
        TChangeCase{"Number", [](TModCommandList &l) { Cmd<TModNumParaCmd>(l, "P1")->Val = -5; },
                    {"P1\t100\t-5"}},
        TChangeCase{"Text", [](TModCommandList &l) { Cmd<TModTextParaCmd>(l, "MODE_T")->SetTxt("AUTO"); },
                    {"MODE_T\tON\tAUTO"}},
        // Texts compare exactly: the letter case of a value counts.
        TChangeCase{"TextCase", [](TModCommandList &l) { Cmd<TModTextParaCmd>(l, "MODE_T")->SetTxt("on"); },
                    {"MODE_T\tON\ton"}},
        TChangeCase{"AnalogueInputKind", [](TModCommandList &l) { Cmd<TModAinParaCmd>(l, "AIN_W")->X = 0; },
                    {"AIN_W\t1000 1000 0 C\t1000 1000 0 V"}},
        TChangeCase{"AnalogueInputOffset", [](TModCommandList &l) { Cmd<TModAinParaCmd>(l, "AIN_W")->C = 250; },
                    {"AIN_W\t1000 1000 0 C\t1000 1000 250 C"}},
        TChangeCase{"CurvePoints",
                    [](TModCommandList &l) {
                        // Point -3 moves from (-3000, 300) to (-3000, 999); only changed points
                        // get a CC:n line of their own.
                        Cmd<TModCCParaCmd>(l, "CC")->SetPoint(-3, {-3000, 999});
                        Cmd<TModCCParaCmd>(l, "CC")->SetPoint(10, {1, 2});
                    },
                    {"CC:-3\t-3000 300\t-3000 999", "CC:10\t10000 -1000\t1 2"}},
        // A maker-internal value stays out, as it does in files.
        TChangeCase{"MakerInternalIgnored",
                    [](TModCommandList &l) {
                        // SECRET changes too but is not listed; P1 changes so that the case still
                        // has exactly one differing entry.
                        Cmd<TModNumParaCmd>(l, "SECRET")->Val = 8;
                        Cmd<TModNumParaCmd>(l, "P1")->Val = 101;
                    },
                    {"P1\t100\t101"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ParamSetCompareTest, EqualSetsHaveNoLines)
{
    TModCommandList first;
    TModCommandList second;
    FillModule(first);
    FillModule(second);
    const TParamSetCompare result(TParamSet::FromCommands(first), TParamSet::FromCommands(second));
    EXPECT_TRUE(result.Equal());
    EXPECT_TRUE(result.Lines().isEmpty());
    // Unchanged copies give no lines, and the entry count shows which commands became entries at
    // all.
    EXPECT_EQ(result.Entries().size(), 4) << "number, text, analogue input and curve; no maker or valueless entry";
    EXPECT_EQ(result.Summary("the module", "the file"), "The parameter sets are equal");
}

TEST(ParamSetCompareTest, NamesMatchWithoutLetterCaseAndNamesOnlyOnOneSideAreListed)
{
    TModCommandList first;
    FillModule(first);
    auto *extra = new TModNumParaCmd;
    extra->Name = "ONLY_MOD";
    extra->Val = 3;
    extra->GCode = DefaultGroupMask;
    first.Add(extra);
    // The file's names differ from the module's only in letter case and still match; CC:0 is the
    // only curve point given, and AIN_W is absent.
    const TParamSet file = TParamSet::FromParaLines({"p1 100", "mode_t ON", "Only_File 5", "cc:0 0 0"});
    const TParamSetCompare result(TParamSet::FromCommands(first), file);
    // Names only in the module come before names only in the file, the missing side is an empty
    // field, and the file's spelling Only_File is kept.
    EXPECT_EQ(result.Lines(), (QStringList{"AIN_W\t1000 1000 0 C\t", "ONLY_MOD\t3\t", "Only_File\t\t5"}));
    EXPECT_EQ(result.Count(TParamDiff::dsEqual), 3) << "P1, MODE_T and the one given curve point";
    // One-sided names are counted apart from differing values, and zero differing takes the plural
    // wording.
    EXPECT_EQ(result.Summary("the module", "the file"), "0 parameters differ, 2 only in the module, 1 only in the file");
}

// What the module would read: numbers as numbers, the input kind by its letter, a curve point
// missing from the file as not given.
TEST(ParamSetCompareTest, ParLinesCompareAsTheModuleReadsThem)
{
    TModCommandList module;
    FillModule(module);
    const TParamSet moduleSet = TParamSet::FromCommands(module);
    const TParamSet file = TParamSet::FromParaLines(
        {"P1 0100", "MODE_T ON", "AIN_W 1000 1000 0 I", "CC:-10 -10000 1000", "CC:5 5000 -500"}, &moduleSet);
    EXPECT_TRUE(TParamSetCompare(moduleSet, file).Equal()) << TParamSetCompare(moduleSet, file).Lines().join('\n').toStdString();

    const TParamSet changed = TParamSet::FromParaLines(
        {"P1 +0101", "MODE_T On", "AIN_W 1000 1000 0 U", "CC:5 5000 -501", "CC 6 6000 -600"}, &moduleSet);
    EXPECT_EQ(TParamSetCompare(moduleSet, changed).Lines(),
              (QStringList{"P1\t100\t101", "MODE_T\tON\tOn", "AIN_W\t1000 1000 0 C\t1000 1000 0 V",
                           "CC:5\t5000 -500\t5000 -501"}));
}

TEST(ParamSetCompareTest, TwoParFilesWithoutDescriptionsGroupCurvePoints)
{
    // Without a module set, CC:-1 and CC:1 are grouped into one curve entry named CC, so each set
    // has three entries, and AIN keeps its unit letter as written.
    const TParamSet a = TParamSet::FromParaLines({"P1 1", "CC:-1 10 20", "CC:1 30 40", "AIN 1 2 3 V"});
    const TParamSet b = TParamSet::FromParaLines({"P1 1", "CC:-1 10 21", "CC:1 30 40", "AIN 1 2 3 C"});
    ASSERT_EQ(a.Count(), 3);
    // Find matches the name without letter case.
    EXPECT_EQ(a.Find("cc")->Kind, TParamValue::pvCurve);
    EXPECT_EQ(TParamSetCompare(a, b).Lines(), (QStringList{"CC:-1\t10 20\t10 21", "AIN\t1 2 3 V\t1 2 3 C"}));
}

class ParamSetFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory must exist before any file is written, and the module is filled
        // afresh for each test.
        ASSERT_TRUE(dir.isValid());
        FillModule(module);
    }
    // Tests change the global AinUnitNames; restoring V and C keeps later tests on the default
    // letters.
    void TearDown() override { AinUnitNames = {"V", "C"}; }

    // Saves the module with empty process data, status info and remote commands under the given
    // identification; saving again to the same path adds a second module, as the next test relies
    // on.
    QString SaveKsv(const QString &name, const QString &id)
    {
        TModProcessData processData;
        TModStatusInfoData statusInfo;
        TModRemoteCtrlCommandList remoteCmds;
        TosKSVCmdDOM dom;
        dom.CmdList = &module;
        dom.ProcessData = &processData;
        dom.StatusInfo = &statusInfo;
        dom.RemoteCtrlCmds = &remoteCmds;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(dom.SaveModule(path, id));
        return path;
    }

    TModCommandList module;
    QTemporaryDir dir;
};

// A .par written with the unit letters U/I and a .ksv of the same module hold the same set.
TEST_F(ParamSetFileTest, ParAndKsvOfTheSameModuleAreEqual)
{
    const QString ksv = SaveKsv("set.ksv", "DEMO500 V1");
    // The .ksv was saved with the default letters, the .par is written with U and I.
    AinUnitNames = {"U", "I"};
    const QString par = dir.filePath("set.PAR");
    ASSERT_TRUE(TParaFile::Save(par, "DEMO500 V1", module));

    TParamSetFile ksvFile;
    ASSERT_TRUE(ksvFile.Open(ksv)) << ksvFile.Error().toStdString();
    EXPECT_EQ(ksvFile.ModuleIds(), QStringList{"DEMO500 V1"});
    TParamSet ksvSet;
    ASSERT_TRUE(ksvFile.Load(0, nullptr, ksvSet));
    TParamSetFile parFile;
    ASSERT_TRUE(parFile.Open(par)) << parFile.Error().toStdString();
    TParamSet parSet;
    // The .par is loaded against the .ksv set so its values are read with the module's kinds.
    ASSERT_TRUE(parFile.Load(0, &ksvSet, parSet));

    const TParamSetCompare result(parSet, ksvSet);
    EXPECT_TRUE(result.Equal()) << result.Lines().join('\n').toStdString();
    EXPECT_EQ(result.Entries().size(), 4);
    EXPECT_TRUE(TParamSetCompare(TParamSet::FromCommands(module), ksvSet).Equal());
}

TEST_F(ParamSetFileTest, ModulesOfAKsvAreChosenByIdentificationOrNumber)
{
    SaveKsv("two.ksv", "DEMO500 A");
    // Changed between the two saves, so the second module's P1 reads 200 and the first's 100.
    Cmd<TModNumParaCmd>(module, "P1")->Val = 200;
    const QString path = SaveKsv("two.ksv", "DEMO500 B");
    TParamSetFile file;
    ASSERT_TRUE(file.Open(path));
    // Modules are found by identification text without letter case, and an unknown one gives -1.
    EXPECT_EQ(file.IndexOfModule("demo500 b"), 1);
    EXPECT_EQ(file.IndexOfModule("OTHER"), -1);
    TParamSet set;
    ASSERT_TRUE(file.Load(1, nullptr, set));
    EXPECT_EQ(set.Find("P1")->Text(), "200");
    ASSERT_TRUE(file.Load(0, nullptr, set));
    EXPECT_EQ(set.Find("P1")->Text(), "100");
    // Load counts modules from 0 while the message counts from 1, so index 2 is "module 3".
    EXPECT_FALSE(file.Load(2, nullptr, set));
    EXPECT_EQ(file.Error(), path + " holds 2 modules; there is no module 3");
}

TEST_F(ParamSetFileTest, UnusableFilesSayWhy)
{
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.filePath(name);
    };
    // Each file fails at a different stage: it cannot be read, its extension is unknown, its .ksv
    // content is no command list, its .par is too short, or its .par values sit between single "#"
    // lines.
    const struct {
        QString Path;
        QString Error;
    } cases[] = {
        {dir.filePath("missing.par"), "cannot read " + dir.filePath("missing.par")},
        {write("set.txt", "x"), dir.filePath("set.txt") + " is neither a .ksv nor a .par file"},
        {write("bad.ksv", "<other/>"), dir.filePath("bad.ksv") + " is not a usable command-list file"},
        {write("short.par", "ID\r\n##\r\n"), dir.filePath("short.par") + " is not a usable parameter file"},
        {write("block.par", "ID\r\n#\r\nP1 5\r\n#\r\n"),
         dir.filePath("block.par") + " holds no block of values between \"##\" lines"},
    };
    for (const auto &c : cases) {
        TParamSetFile file;
        EXPECT_FALSE(file.Open(c.Path)) << c.Path.toStdString();
        EXPECT_EQ(file.Error(), c.Error);
    }
}

} // namespace
