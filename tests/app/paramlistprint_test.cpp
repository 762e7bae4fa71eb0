/*
 * Tests the parameter-list printout at two levels: the text lines and header strings built by the
 * printer's static helpers, and whole PDFs produced either directly or through the main window's
 * print, preview and export actions. Helpers add numeric and curve parameters to a command list. A
 * PDF is turned back into text with pdftotext, and its blank runs are collapsed before comparing.
 * Window tests replace the print dialog with an answerer that aims the printer at a PDF file; the
 * answerer must be cleared again, or later dialogs would not appear.
 */
#include "mainformfixture.h"

#include "applinfo.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modproccommand.h"
#include "modtextparacmd.h"
#include "paramlistprinter.h"
#include "printchooser.h"
#include "printrunner.h"
#include "simlog.h"

#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>

namespace {

// Group bits put into a parameter's GCode; they decide whether the parameter appears in the list.
constexpr uint16_t MakerGroup = 0x40;
constexpr uint16_t PasswordGroup = 0x80;

// Adds a numeric parameter with the given value and group bits, hands it to the list and returns
// it.
TModCtrlCommand *Numeric(TModCommandList &list, const QString &name, int value, uint16_t groups = 1)
{
    auto *cmd = new TModNumParaCmd;
    cmd->Name = name;
    cmd->Val = value;
    cmd->GCode = groups;
    list.Add(cmd);
    return cmd;
}

// Adds a curve parameter in group 1 whose points, from MinPoint to MaxPoint, each get the pair
// (i*1000, i*500).
void Curve(TModCommandList &list, const QString &name)
{
    auto *cmd = new TModCCParaCmd;
    cmd->Name = name;
    cmd->GCode = 1;
    for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
        cmd->SetPoint(i, {i * 1000, i * 500});
    list.Add(cmd);
}

// The text of a PDF as pdftotext lays it out; pages end in form feeds.
QString PdfText(const QString &path)
{
    QProcess tool;
    tool.start("pdftotext", {"-layout", path, "-"});
    // A timeout or a non-zero exit fails the test but still returns an empty text, so the caller's
    // checks simply fail.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (package poppler-utils) could not read " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The non-empty lines with runs of blanks made one (the proportional header font decides
// their spacing), joined by line feeds and ending with one.
QString Simplified(const QString &text)
{
    QString lines;
    for (const QString &line : text.split('\n'))
        if (!line.simplified().isEmpty())
            lines += line.simplified() + '\n';
    return lines;
}

TEST(ParamListLinesTest, LinesFollowTheTemplateAndTheGroupRules)
{
    TModCommandList list;
    Numeric(list, "XY", 123);
    auto *text = new TModTextParaCmd;
    text->Name = "MODE";
    text->VList = QStringList({"OFF", "ON"});
    text->SetTxt("ON");
    text->GCode = 1;
    list.Add(text);
    auto *ain = new TModAinParaCmd;
    ain->Name = "AIN:W";
    ain->A = 1000;
    ain->B = 1000;
    ain->C = -5;
    ain->GCode = 1;
    list.Add(ain);
    Numeric(list, "MAKER_ONLY", 1, MakerGroup | 1);
    Numeric(list, "I_LIMIT", 2500, PasswordGroup);
    Numeric(list, "A_VERY_LONG_PARAMETER_NAME", 7);
    auto *proc = new TModProcCommand;
    proc->Name = "W";
    proc->GCode = 1;
    list.Add(proc);
    Curve(list, "CC");

    // Four single lines (XY, MODE, AIN:W, the long name) plus 21 curve points; MAKER_ONLY, I_LIMIT
    // and the process command W are left out.
    const QStringList lines = TParamListPrinter::BuildLines(list, 0x013C);
    ASSERT_EQ(lines.size(), 4 + 21);
    // Numbers and texts end at column 25 with a trailing blank: "XY" (2) + 19 blanks + "123 " (4)
    // = 25, and "MODE" (4) + 18 + "ON " (3) = 25.
    EXPECT_EQ(lines[0], "XY" + QString(19, ' ') + "123 ");
    EXPECT_EQ(lines[0].size(), 25);
    EXPECT_EQ(lines[1], "MODE" + QString(18, ' ') + "ON ");
    EXPECT_EQ(lines[2], "AIN:W" + QString(13, ' ') + ain->ValueText()) << "from column 19";
    EXPECT_EQ(lines[3], "A_VERY_LONG_PARAMETER_NAME 7") << "a long name keeps its last letters";
    // Command(7) is the curve, the eighth entry added; its first line is point -10.
    EXPECT_EQ(lines[4], "CC:-10" + QString(12, ' ') + static_cast<TModCCParaCmd *>(list.Command(7))->PointText(-10));
    // Curve lines start at index 4, so index 14 is point 0 and index 24 is point 10.
    EXPECT_TRUE(lines[14].startsWith("CC:0 "));
    EXPECT_TRUE(lines[24].startsWith("CC:10 "));

    // Adding PasswordGroup to the mask lets I_LIMIT in; it takes its place in list order, right
    // after AIN:W.
    const QStringList withPassword = TParamListPrinter::BuildLines(list, 0x013C | PasswordGroup);
    EXPECT_EQ(withPassword.size(), lines.size() + 1);
    EXPECT_EQ(withPassword[3], "I_LIMIT" + QString(13, ' ') + "2500 ");
    // Even a mask with every bit set leaves out a parameter carrying MakerGroup.
    EXPECT_EQ(TParamListPrinter::BuildLines(list, 0xFFFF).filter("MAKER_ONLY").size(), 0);
}

TEST(ParamListLinesTest, HeaderTexts)
{
    // Empty texts still keep the separators and their blanks.
    EXPECT_EQ(TParamListPrinter::HeaderLine1("", "", 1), "   -    - Page 1");
    EXPECT_EQ(TParamListPrinter::HeaderLine1("Muster Hydraulik AG", "MH-Commander", 2),
              "Muster Hydraulik AG   - MH-Commander   - Page 2");
    EXPECT_EQ(TParamListPrinter::HeaderLine2(QDateTime(QDate(2026, 3, 1), QTime(7, 5, 9))),
              "Parameter List at: Sun, 01.03.2026 - 07:05:09");
    // The text is padded with blanks up to 1-based position 6, then "XY" is written there; in a
    // longer text it overwrites: position 2 in "abcdef" gives "aXYdef".
    EXPECT_EQ(TParamListPrinter::Replace("abc", 6, "XY"), "abc  XY");
    EXPECT_EQ(TParamListPrinter::Replace("abcdef", 2, "XY"), "aXYdef");
}

// A list of seven curves (147 lines) without a module: the access code cannot be read, so the
// password group is printed; the list continues on a third page.
TEST(ParamListPrintTest, LongListContinuesOnFurtherPages)
{
    QTemporaryDir dir;
    TKSVModCommProt engine;
    // Seven curves of 21 points plus LAST_ONE make 148 body lines.
    for (int i = 1; i <= 7; ++i)
        Curve(*engine.CmdList(), QStringLiteral("CURVE%1").arg(i));
    Numeric(*engine.CmdList(), "LAST_ONE", 42, PasswordGroup);
    TApplInfo info; // own brand: empty brand texts
    TParamListPrinter printer(&engine, &info);

    // A PDF output file needs no printer installed.
    QPrinter target(QPrinter::HighResolution);
    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(dir.filePath("list.pdf"));
    const int capacity = TParamListPrinter::PageCapacity(target);
    // Together these bounds keep the capacity between 50 and 73 lines, so the list needs exactly
    // three pages.
    ASSERT_LT(capacity * 2, 148) << "the test needs three pages";
    ASSERT_GT(capacity * 3, 148);
    ASSERT_TRUE(printer.PrintParameterList(target));

    // SkipEmptyParts drops the empty piece after the last form feed.
    const QStringList pages = PdfText(dir.filePath("list.pdf")).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = Simplified(pages[page - 1]);
        EXPECT_TRUE(text.startsWith(QStringLiteral("- - Page %1\n").arg(page))) << text.left(80).toStdString();
        EXPECT_TRUE(text.contains("Parameter List at: ")) << page;
        // With no module the "Module:" line has no id, so the first CURVE line follows it on every
        // page.
        EXPECT_TRUE(text.contains("\nModule:\nCURVE")) << page;
    }
    int bodyLines = 0;
    for (const QString &page : pages)
        bodyLines += page.count(QRegularExpression("^ *(CURVE\\d:-?\\d+|LAST_ONE) ", QRegularExpression::MultilineOption));
    EXPECT_EQ(bodyLines, 148) << "every line printed once";
    // The first page holds exactly as many body lines as PageCapacity reports.
    EXPECT_EQ(Simplified(pages[0]).count(QRegularExpression("^CURVE", QRegularExpression::MultilineOption)), capacity);
    EXPECT_TRUE(Simplified(pages[2]).contains("LAST_ONE 42")) << "the password group with no access code";

    TKSVModCommProt empty;
    // An engine with an empty command list prints nothing and reports failure.
    EXPECT_FALSE(TParamListPrinter(&empty, &info).PrintParameterList(target));
}

using MainFormPrintTest = MainFormFixture;

// Print on the Parameter page: the print dialog (answered with a PDF file), the brand in the
// header, the module's parameters, and the password group once the password is accepted.
TEST_F(MainFormPrintTest, PrintActPrintsTheParameterListOfTheModule)
{
    // This profile puts a brand name and program name into the header.
    BrandProfile = 2;
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    const QString pdf = FilePath("print.pdf");
    int dialogs = 0;
    // Takes the print dialog's place: counts the calls, sends output to the PDF file and accepts.
    TPrintChooser::SetAnswerer([&](QPrinter &printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    Keys("Ctrl+P");
    EXPECT_EQ(dialogs, 1);
    QString text = Simplified(PdfText(pdf));
    EXPECT_TRUE(text.startsWith("Muster Hydraulik AG - MH-Commander - Page 1\nParameter List at: "))
        << text.left(120).toStdString();
    EXPECT_TRUE(text.contains("Module: " + Engine()->ModId().simplified() + "\n"));
    EXPECT_TRUE(text.contains("X_GAIN " + ModuleValue("X_GAIN") + "\n"));
    EXPECT_EQ(text.count(QRegularExpression("^CC:-?\\d+ ", QRegularExpression::MultilineOption)), 21);
    EXPECT_FALSE(text.contains("I_LIMIT")) << "password group without access-code bit 7";
    // The printer asked the module for its access code before deciding on the password group.
    EXPECT_TRUE(Module()->Log().Commands().contains("ACODE"));

    EnterPassword({Module()->Options().Password});
    Keys("Ctrl+P");
    text = Simplified(PdfText(pdf));
    EXPECT_TRUE(text.contains("I_LIMIT " + ModuleValue("I_LIMIT") + "\n"));

    // Cancelled in the print dialog: nothing is printed.
    QFile::remove(pdf);
    TPrintChooser::SetAnswerer([](QPrinter &) { return false; });
    Keys("Ctrl+P");
    EXPECT_FALSE(QFile::exists(pdf));
    // Cleared so the answerer does not outlive this test.
    TPrintChooser::SetAnswerer({});
}

TEST_F(MainFormPrintTest, ExportAsPdfNeedsNoPrinter)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    // Answers the save dialog with this file name.
    ChosenFiles = {FilePath("export.pdf")};
    Find<QAction>("MMIExportPdf")->trigger();
    EXPECT_TRUE(Simplified(PdfText(FilePath("export.pdf"))).contains("X_GAIN " + ModuleValue("X_GAIN") + "\n"));
}

// The two extra items follow "&Print...": enabled on the Parameter page once a module is
// identified; the preview shows the list's pages.
TEST_F(MainFormPrintTest, PreviewShowsTheListOnceAModuleIsIdentified)
{
    Open();
    QMenu *file = Find<QMenu>("MMIFile");
    // The items' enabled state is refreshed when the menu is about to show, so the signal is
    // emitted by hand.
    emit file->aboutToShow();
    EXPECT_FALSE(Action("MMIPrintPreview")->isEnabled());
    EXPECT_FALSE(Action("MMIExportPdf")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    emit file->aboutToShow();
    EXPECT_TRUE(Action("MMIPrintPreview")->isEnabled());
    EXPECT_TRUE(Action("MMIExportPdf")->isEnabled());

    int pages = -1;
    // The preview is modal and trigger() blocks in it; the zero timer runs inside its event loop,
    // reads the page count and closes it.
    QTimer::singleShot(0, [&pages] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        if (auto *widget = preview->findChild<QPrintPreviewWidget *>())
            pages = widget->pageCount();
        preview->reject();
    });
    Action("MMIPrintPreview")->trigger();
    EXPECT_EQ(pages, 1) << "the demo module's list fits one page";
}

TEST_F(MainFormPrintTest, TerminalPageExportsItsText)
{
    BrandProfile = 0; // the Terminal action shown from the start
    Open();
    // Filled before the page is entered, so the export has known text.
    Find<QTextEdit>("KSVTermEditor")->setPlainText("ID\nDEMO500 terminal session");
    Keys("Ctrl+T");
    ASSERT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), 3);
    ChosenFiles = {FilePath("terminal.pdf")};
    Action("MMIExportPdf")->trigger();
    EXPECT_TRUE(Simplified(PdfText(FilePath("terminal.pdf"))).contains("DEMO500 terminal session\n"));
}

} // namespace
