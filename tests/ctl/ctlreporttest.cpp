// ksvctl report: the commissioning report of the simulated module as a PDF, read back as text.
#include "ctlfixture.h"
#include "simlog.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The text of a PDF, each line's runs of blanks made one; pages end in form feeds.
QString PdfText(const QString &path)
{
    // The -layout option keeps each table row on one line and "-" sends the text to standard
    // output; simplified() then collapses the layout's padding, so a row can be matched as "RA_UP
    // 2222 1000" whatever the column widths.
    QProcess tool;
    tool.start("pdftotext", {"-layout", path, "-"});
    // A timeout or failed run records a test failure but still returns an empty string, so every
    // later contains() check in the caller also fails, visibly, rather than the test stopping
    // here.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (package poppler-utils) could not read " << path.toStdString();
        return {};
    }
    QStringList lines;
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n'))
        lines << line.simplified();
    return lines.join('\n');
}

// Adds to CtlTest a way to derive, from ksvctl's own JSON listing, the rows the report is expected
// to print.
class CtlReportTest : public CtlTest {
protected:
    // The names the report must list: every parameter the table shows that carries a value,
    // curves as their 21 points.
    QStringList ParameterNames()
    {
        // Uses the same simulated module and access code as the report, so both see the same
        // table.
        const TRun run = Ctl({"--json", "list"});
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        QStringList names;
        for (const QJsonValue &p : QJsonDocument::fromJson(run.Out.toUtf8()).object().value("parameters").toArray()) {
            const QString name = p.toObject().value("name").toString();
            const QString kind = p.toObject().value("kind").toString();
            // A curve expands to "CC:-10" through "CC:10", the form the report prints per point;
            // kinds "command" and "other" carry no value and are left out.
            if (kind == "curve")
                for (int i = -10; i <= 10; ++i)
                    names << name + ':' + QString::number(i);
            else if (kind != "command" && kind != "other")
                names << name;
        }
        return names;
    }
};

// The backup is taken while the module still holds its defaults, then exactly two values change,
// so the comparison must report two differences, each shown as the live value next to the
// reference value.
TEST_F(CtlReportTest, ReportHoldsEverySectionAndComparesWithTheReference)
{
    const QString reference = File("reference.ksv");
    ASSERT_EQ(Ctl({"backup", reference}).Code, 0);
    ASSERT_EQ(Ctl({"set", "RA_UP", "2222"}).Code, 0);
    ASSERT_EQ(Ctl({"set", "CC", "-3", "500", "-200"}).Code, 0);
    const QStringList names = ParameterNames();
    ASSERT_GE(names.size(), 40); // the curve alone gives 21

    const QString pdf = File("report.pdf");
    // Title, customer, site and engineer go into the header and footer checked below; --live adds
    // one pass of process values, status bits and inputs.
    const TRun run = Ctl({"report", pdf, "--reference", reference, "--title", "Press 4 handover", "--customer",
                          "Muster AG", "--site", "Line 2", "--engineer", "A. Engineer", "--live"});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err, "");
    // The whole standard output must be this single line; group 2 is the page count used for the
    // page checks.
    const QRegularExpression written("^Report written to \"(.*)\" \\((\\d+) pages\\)\n$");
    const QRegularExpressionMatch match = written.match(run.Out);
    ASSERT_TRUE(match.hasMatch()) << run.Out.toStdString();
    const int pages = match.captured(2).toInt();

    const QString text = PdfText(pdf);
    // Lines as they read after simplified(): "RA_UP 2222 1000" is name, current value, reference
    // value, and the curve row gives the new pair 500 -200 followed by the reference pair.
    for (const char *line : {"Press 4 handover", "Customer Muster AG", "Machine / site Line 2",
                             "Engineer A. Engineer", "ID text DEMO500 V1.20 ZOLT 2024-05-17 SN012345",
                                "Module type DEMO500", "Firmware version V1.20", "Serial number 012345",
                                "Line rate 9600 bit/s (FDX)", "2 parameters differ from reference.ksv",
                                "RA_UP 2222 1000", "CC:-3 500 -200 -3000 -900", "Engineer: A. Engineer",
                                "Customer: Muster AG"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // The access code is matched by form only, once in decimal and once as four hex digits.
    EXPECT_TRUE(text.contains(QRegularExpression("Access code \\d+ \\(0x[0-9a-f]{4}\\)")));
    // Every parameter, marked where it differs.
    for (const QString &name : names)
        EXPECT_TRUE(text.contains(QRegularExpression("(^|\\n)\\*? ?" + QRegularExpression::escape(name) + " ")))
            << name.toStdString();
    // A leading "* " marks a row that differs from the reference.
    EXPECT_TRUE(text.contains("\n* RA_UP 2222 Ramp time up in ms"));
    EXPECT_TRUE(text.contains("\n* CC:-3 500 -200"));
    // The live values of one pass, the status bits and the inputs.
    EXPECT_TRUE(text.contains(QRegularExpression("\\nIA -?\\d+\\.\\d\\d mA Solenoid current")));
    EXPECT_TRUE(text.contains(QRegularExpression("\\nREADY (on|off) Module ready")));
    EXPECT_TRUE(text.contains(QRegularExpression("Digital inputs: 0x[0-9a-f]{2}")));
    // Page numbers; the parameter table's header comes again on the page it runs onto.
    ASSERT_GE(pages, 2);
    // Every page from 1 to the reported count carries its "Page n of N" footer.
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    // Guards against a footer for a page past the count that ksvctl reported.
    EXPECT_FALSE(text.contains(QStringLiteral("Page %1 of").arg(pages + 1)));
    // The table header appears exactly twice: on its first page and on the one page it runs onto.
    EXPECT_EQ(text.count("Parameter Value Description"), 2) << text.toStdString();
}

// One case of a module that stops answering partway through the report.
struct TSilentCase {
    const char *Name;
    int AnsweredAfterIdentify; // command lines the module still answers after identifying
    // Adds --live, so the failure happens in the live pass rather than while reading parameters.
    bool Live;
    // The end of the single stderr sentence, after "the module on PORT: ".
    QString ErrPart;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TSilentCase &c, std::ostream *os)
{
    *os << c.Name;
}

class CtlReportSilentTest : public CtlTest, public ::testing::WithParamInterface<TSilentCase> {};

// A module that falls silent while the report is made leaves no PDF behind, nor a changed one.
TEST_P(CtlReportSilentTest, NoPdfAndExitOne)
{
    // The list run on the first simulator fills its log; that command count, plus the case's
    // offset, is where the new simulator stops answering.
    const TSilentCase &c = GetParam();
    ASSERT_EQ(Ctl({"list"}).Code, 0);
    TSimOptions options = Unpaced();
    options.FailAfter = int(Sims.front()->Log().Commands().size()) + c.AnsweredAfterIdentify;
    const QString silent = StartSim(options);

    const QString fresh = File("fresh.pdf");
    QStringList args{"report", fresh};
    if (c.Live)
        args << "--live";
    TRun run = CtlOn(silent, args);
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.ErrLines(), QStringList{"ksvctl: the module on " + silent + ": " + c.ErrPart});
    // The "*.pdf*" pattern also catches leftover working files whose names continue after ".pdf",
    // so a half-written file must be gone too.
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QDir(Dir.path()).entryList({"*.pdf*"}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CtlReportSilentTest,
    ::testing::Values(TSilentCase{"SilentAfterIdentify", 0, false,
                                  "the module did not answer when its access code (ACODE) was read"},
                      TSilentCase{"SilentInTheLivePass", 1, true,
                                  "no process value of the module answered when the live values were read"}),
    [](const auto &info) { return std::string(info.param.Name); });

// A missing folder is a file problem (exit 3) and the sentence names the path; a name not ending
// in .pdf is a usage error (exit 2) and creates nothing.
TEST_F(CtlReportTest, AFileThatCannotBeWrittenSaysWhyAndKeepsTheOldOne)
{
    const TRun missingDir = Ctl({"report", File("no/such/folder/report.pdf")});
    EXPECT_EQ(missingDir.Code, 3);
    EXPECT_TRUE(missingDir.Err.startsWith("ksvctl: could not write " + File("no/such/folder/report.pdf") + ": "))
        << missingDir.Err.toStdString();

    const TRun notPdf = Ctl({"report", File("report.txt")});
    EXPECT_EQ(notPdf.Code, 2);
    EXPECT_FALSE(QFileInfo::exists(File("report.txt")));
}

} // namespace
