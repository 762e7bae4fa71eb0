// File > "Commissioning Report..." against the simulated module: the dialog, the PDF read back
// as text, the remembered engineer and a PDF that cannot be written.
#include "mainformfixture.h"

#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modctrlcommand.h"

#include <QCheckBox>
#include <QMenu>
#include <QProcess>
#include <QPushButton>

namespace {

QString Tool(const QString &program, const QStringList &args)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " (package poppler-utils) failed on " << args.join(' ').toStdString();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Each line of the PDF's text with its runs of blanks made one.
QString PdfText(const QString &path)
{
    QStringList lines;
    // With -layout a table row stays on one text line, so once simplified() turns its padding into
    // single blanks a row reads as, for example, "X_GAIN 777 <old value>".
    for (const QString &line : Tool("pdftotext", {"-layout", path, "-"}).split('\n'))
        lines << line.simplified();
    return lines.join('\n');
}

// What Report types into the dialog. Button is the object name of the push button pressed last; by
// default it is the one that makes the PDF.
struct TReportAnswer {
    QString Customer;
    QString Site;
    QString Engineer;   // typed over what the dialog offers
    QString Reference;
    // Acted on only when the dialog has enabled the scope-picture box.
    bool ScopePicture = false;
    const char *Button = "BtnReportPdf";
};

class MainFormReportTest : public MainFormFixture {
protected:
    // Opens the report dialog, records what it offers, fills it in as the user would and
    // presses Button.
    void Report(const TReportAnswer &answer)
    {
        // Queued before the action is triggered and run once events are processed, which is while
        // the modal dialog is up; a missing or differently named modal widget is a non-fatal
        // failure.
        QTimer::singleShot(0, [this, answer] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != "ReportDlg") {
                ADD_FAILURE() << "no report dialog";
                return;
            }
            const auto edit = [dialog](const char *name) { return dialog->findChild<QLineEdit *>(name); };
            // Read before anything is typed, so a test can see what the dialog filled in itself,
            // such as an engineer remembered from the settings.
            OfferedEngineer = edit("EdtEngineer")->text();
            LiveOffered = dialog->findChild<QCheckBox *>("CBoxLiveValues")->isEnabled();
            QTest::keyClicks(edit("EdtCustomer"), answer.Customer);
            QTest::keyClicks(edit("EdtSite"), answer.Site);
            // Cleared first because the field may already hold a remembered name, and keyClicks
            // would add to it.
            edit("EdtEngineer")->clear();
            QTest::keyClicks(edit("EdtEngineer"), answer.Engineer);
            QTest::keyClicks(edit("EdtReference"), answer.Reference);
            auto *scope = dialog->findChild<QCheckBox *>("CBoxScopePicture");
            if (answer.ScopePicture && scope->isEnabled())
                QTest::mouseClick(scope, Qt::LeftButton, {}, QPoint(4, scope->height() / 2));
            QTest::mouseClick(dialog->findChild<QPushButton *>(answer.Button), Qt::LeftButton);
        });
        // aboutToShow lets the form set the enabled state of the File menu's actions before the
        // report action is triggered.
        emit Find<QMenu>("MMIFile")->aboutToShow(); // the user opens the File menu
        Action("MMIReport")->trigger();
    }

    // What the report must list: the parameters with a value outside the maker's and the
    // password's groups, a curve as its 21 points.
    QStringList PrintedNames() const
    {
        QStringList names;
        const TModCommandList &list = *Engine()->CmdList();
        for (int i = 0; i < list.Count(); ++i) {
            const auto *cmd = dynamic_cast<const TModCtrlCommand *>(list.Command(i));
            // Keeps only TModCtrlCommand entries whose GCode has neither bit of 0xC0 set and whose
            // CmdType is 1, 2, 6 or 7.
            if (!cmd || (cmd->GCode & 0xC0) || !QList<int>{1, 2, 6, 7}.contains(cmd->CmdType()))
                continue;
            // A type-6 command is expected as one name per point, "Name:MinPoint" up to
            // "Name:MaxPoint".
            if (cmd->CmdType() == 6)
                for (int p = TModCCParaCmd::MinPoint; p <= TModCCParaCmd::MaxPoint; ++p)
                    names << cmd->Name + ':' + QString::number(p);
            else
                names << cmd->Name;
        }
        return names;
    }

    // Sends "name value\r" through the engine and waits up to 2000 ms for the answer to name.
    // ASSERT_TRUE here only leaves this void helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void SetInModule(const QString &name, const QString &value)
    {
        QString answer;
        ASSERT_TRUE(Engine()->SendCmd(name + ' ' + value + '\r', name, 2000, answer));
    }

    // Set by the lambda in Report: the engineer the dialog offered and whether it enabled the
    // live-values box.
    QString OfferedEngineer;
    bool LiveOffered = false;
};

TEST_F(MainFormReportTest, ReportHoldsEverySectionComparesAndRemembersTheEngineer)
{
    // Brand profile 2 gives the maker and product line checked in the PDF below.
    BrandProfile = 2;
    Open();
    QMenu *file = Find<QMenu>("MMIFile");
    emit file->aboutToShow();
    // Before a module is identified the report item stays disabled.
    EXPECT_FALSE(Action("MMIReport")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    emit file->aboutToShow();
    EXPECT_TRUE(Action("MMIReport")->isEnabled());

    const QString reference = FilePath("reference.ksv");
    // The module's present parameters become the reference file that the report compares against.
    ASSERT_TRUE(Engine()->SaveCmdListFile(reference));
    // Read before the change; these are the reference values printed beside the new ones.
    const QString gain = ModuleValue("X_GAIN");
    const QString ramp = ModuleValue("RA_UP");
    ASSERT_NO_FATAL_FAILURE(SetInModule("X_GAIN", "777"));
    ASSERT_NO_FATAL_FAILURE(SetInModule("RA_UP", "55"));
    Keys("Ctrl+I");
    Messages.clear();

    const QString pdf = FilePath("report.pdf");
    // The file choice the PDF is saved under.
    ChosenFiles = {pdf};
    // Customer, site, engineer, reference file and the scope picture, in the order of
    // TReportAnswer.
    Report({"Muster AG", "Press 4", "A. Engineer", reference, true});
    EXPECT_EQ(Messages, QStringList());
    EXPECT_TRUE(LiveOffered);
    const QString text = PdfText(pdf);
    // Each line as PdfText gives it; "X_GAIN 777 <gain>" is the module value followed by the
    // reference value.
    for (const QString &line : QStringList{"Muster Hydraulik AG - MH-Commander", "Customer Muster AG", "Machine / site Press 4",
                                "Engineer A. Engineer", "Module type DEMO500", "Firmware version V1.20",
                                "Serial number 012345", "Line rate 9600 bit/s (FDX)",
                                "2 parameters differ from reference.ksv", "X_GAIN 777 " + gain,
                                "RA_UP 55 " + ramp, "Customer: Muster AG"})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("ID text " + Engine()->ModId()));
    // Every printed parameter starts a line, optionally after "* ", and is followed by a blank.
    for (const QString &name : PrintedNames())
        EXPECT_TRUE(text.contains(QRegularExpression("\\n(\\* )?" + QRegularExpression::escape(name) + " ")))
            << name.toStdString();
    // The "* " prefix marks a parameter that differs from the reference.
    EXPECT_TRUE(text.contains("\n* X_GAIN 777 "));
    // A line "IA" with a signed value to two decimals in mA, for example "IA -3.25 mA ".
    EXPECT_TRUE(text.contains(QRegularExpression("\\nIA -?\\d+\\.\\d\\d mA ")));
    // The scope picture with its caption, and page numbers on every page.
    EXPECT_TRUE(text.contains("\nScope\n"));
    EXPECT_TRUE(text.contains("Time base: "));
    // pdfimages -list prints two header lines and then one line per image, so three non-empty
    // lines mean at least one image.
    EXPECT_GE(Tool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).size(), 3) << "header lines and an image";
    // The last "Page n of m" in the text; n equal to m means the last page carries the total.
    const QRegularExpressionMatch last = QRegularExpression("Page (\\d+) of (\\d+)\\s*$").match(text.trimmed());
    ASSERT_TRUE(last.hasMatch());
    EXPECT_EQ(last.captured(1), last.captured(2));
    EXPECT_TRUE(text.contains("Page 1 of " + last.captured(2)));

    // The engineer is offered again, from the settings file; Cancel makes no report.
    EXPECT_TRUE(IniText().contains("ReportEngineer=A. Engineer"));
    // Removed so the cancelled run below can show that it writes nothing.
    QFile::remove(pdf);
    Report({"", "", "A. Engineer", "", false, "BtnReportCancel"});
    EXPECT_EQ(OfferedEngineer, "A. Engineer");
    EXPECT_FALSE(QFile::exists(pdf));
}

// An empty Reference means no reference file; a Pdf starting with '/' is used as it is, any other
// is placed in the test's folder. MessageStart may hold %1 for the PDF path.
struct TFailureCase {
    const char *Name;
    QString Reference;     // relative to the test's folder when not empty
    QString Pdf;
    QString MessageStart;
};

// gtest shows each case by its Name.
void PrintTo(const TFailureCase &c, std::ostream *os)
{
    *os << c.Name;
}

class MainFormReportFailureTest : public MainFormReportTest, public ::testing::WithParamInterface<TFailureCase> {};

// What went wrong is said, and no PDF appears.
TEST_P(MainFormReportFailureTest, SaysWhyAndWritesNothing)
{
    const TFailureCase &c = GetParam();
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    const QString pdf = c.Pdf.startsWith('/') ? c.Pdf : FilePath(c.Pdf);
    ChosenFiles = {pdf};
    // Every dialog field but the reference is left empty.
    Report({"", "", "", c.Reference.isEmpty() ? QString() : FilePath(c.Reference), false});
    ASSERT_EQ(Messages.size(), 1);
    // Only the start is compared, so the reason that follows it may vary.
    EXPECT_TRUE(Messages[0].startsWith(QString(c.MessageStart).replace("%1", pdf))) << Messages[0].toStdString();
    // Kinds runs parallel to Messages; value(0) gives a default kind when none was recorded, so
    // the check fails instead of reading past the end.
    EXPECT_EQ(Kinds.value(0), mkError);
    EXPECT_FALSE(QFile::exists(pdf));
}

// Test names come from the Name field, such as Failures/MainFormReportFailureTest.FolderMissing.
INSTANTIATE_TEST_SUITE_P(
    Failures, MainFormReportFailureTest,
    ::testing::Values(TFailureCase{"FolderMissing", "", "/nonexistent/folder/report.pdf",
                                   "The PDF could not be written to %1: No such file or directory"},
                      TFailureCase{"ReferenceMissing", "missing.ksv", "report.pdf",
                                   "The report could not be made: "}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
