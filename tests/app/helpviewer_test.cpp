/*
 * Tests the Help menu's manual entries and the viewer dialog they share. A missing manual gives an
 * error that names its full path, each delivered PDF opens in the non-modal viewer, and a .ksv
 * file is shown as indented XML text.
 */
#include "mainformfixture.h"

#include "helpmenuactions.h"
#include "webbrowserdlg.h"

#include <QDir>
#include <QPdfDocument>
#include <QPlainTextEdit>

namespace {

using HelpMenuTest = MainFormFixture;

TEST_F(HelpMenuTest, MissingManualNamesItsFullPath)
{
    Open();
    // The English manual is looked for next to the executable; the test requires it to be absent
    // there.
    const QString expected = QDir(QCoreApplication::applicationDirPath()).filePath("ksv500-manual-en.pdf");
    ASSERT_FALSE(QFile::exists(expected));
    Action("MMIManualEn")->trigger();
    EXPECT_EQ(Messages, QStringList({"The file \"" + expected + "\" do not exists!"}));
    EXPECT_EQ(Kinds.value(0), mkError);
    EXPECT_FALSE(window->WebBrowserDlg()->isVisible());
}

// The manuals the build made, each opened from its Help menu entry.
TEST_F(HelpMenuTest, EveryDeliveredManualOpensInTheViewer)
{
    Open();
    THelpMenuActions *help = window->HelpMenuActions();
    // The first folder does not exist, so every manual has to be found in the second one, the
    // build's manual directory.
    help->SetFolders({"/nonexistent", KSV500_MANUAL_DIR});
    const QList<QAction *> entries = help->Entries();
    // There are ten entries, in the order of THelpMenuActions::Manuals(), so index i names the
    // same manual in both.
    ASSERT_EQ(entries.size(), 10);
    TWebBrowserDlg *viewer = window->WebBrowserDlg();
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = QDir(KSV500_MANUAL_DIR).filePath(THelpMenuActions::Manuals()[i].FileName);
        entries[i]->trigger();
        EXPECT_TRUE(viewer->isVisible()) << i;
        EXPECT_EQ(viewer->windowTitle(), path);
        EXPECT_TRUE(viewer->ShowsPdf());
        EXPECT_EQ(viewer->PdfDocument()->status(), QPdfDocument::Status::Ready) << path.toStdString();
        EXPECT_GE(viewer->PdfDocument()->pageCount(), 1) << path.toStdString();
        // The viewer opens at 1000 by 800 pixels for a PDF; the text view below uses 512 by 348.
        EXPECT_EQ(viewer->size(), QSize(1000, 800));
        const QString title = viewer->PdfDocument()->metaData(QPdfDocument::MetaDataField::Title).toString();
        EXPECT_FALSE(title.isEmpty()) << path.toStdString();
        // The first ten characters of the PDF's title must appear in the text of page 0.
        EXPECT_TRUE(viewer->PdfDocument()->getAllText(0).text().contains(title.left(10)))
            << "the first page starts with the title";
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_FALSE(viewer->isModal());
    EXPECT_TRUE(window->isEnabled()) << "the main window stays usable";
}

TEST_F(HelpMenuTest, KsvFileShowsAsIndentedText)
{
    // KSVFileViewer=1 makes the View KSV file item visible.
    WriteIni("[ZOLT]\nKSVFileViewer=1\n");
    Open();
    const QString file = FilePath("set.ksv");
    // The file declares ISO-8859-1, so its byte 0xB5 must come out as U+00B5.
    TTempConfigHome::WriteFile(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                     "<ZOLT-ModulCmdList><Modul ID=\"DEMO\" Z=\"1\" A=\"2\"><Cmd Name=\"X\">5 \xb5</Cmd></Modul>"
                                     "</ZOLT-ModulCmdList>");
    ChosenFiles = {file};
    Action("MMIViewKSVFile")->trigger();
    TWebBrowserDlg *viewer = window->WebBrowserDlg();
    ASSERT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->ShowsPdf());
    EXPECT_TRUE(viewer->TextView()->isReadOnly());
    EXPECT_EQ(viewer->size(), QSize(512, 348));
    const QString text = viewer->TextView()->toPlainText();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ZOLT-ModulCmdList>\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\n  <Modul ID=\"DEMO\" Z=\"1\" A=\"2\">\n    <Cmd Name=\"X\">5 \u00b5</Cmd>"))
        << "indented, attributes in the file's order, Latin-1 read as declared";

    // Text that is not XML, or is broken XML, comes back unchanged.
    EXPECT_EQ(TWebBrowserDlg::DisplayText("plain\ntext"), "plain\ntext");
    EXPECT_EQ(TWebBrowserDlg::DisplayText("<broken"), "<broken");
    // A PDF path that does not exist is refused with false.
    EXPECT_FALSE(viewer->ShowDocument(FilePath("missing.pdf")));
}

} // namespace
