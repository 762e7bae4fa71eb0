/*
 * Drives the Terminal page against the simulated module through the keys and widgets a user would
 * use. The fixture opens the port, switches to the page and waits for the module's prompt; Show()
 * feeds bytes straight into the terminal as if received, for tests that need fixed text. Tests
 * cover the echo of typed commands, half-duplex lines, a port lost while listening, saving and
 * opening RTF or plain text, printing to PDF, window shortcuts inside the editor, and the real
 * save dialog's starting folder and proposed name.
 */
#include "mainformfixture.h"

#include "ksvpterminal.h"
#include "printchooser.h"
#include "rtfwriter.h"
#include "simlog.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextEdit>

namespace {

// The window connected to the simulated module, on the Terminal page.
class TerminalPageTest : public MainFormFixture {
protected:
    // Clears a print answerer a test may have set, so it cannot answer dialogs in later tests.
    void TearDown() override
    {
        TPrintChooser::SetAnswerer({});
        MainFormFixture::TearDown();
    }
    // The own brand offers the Terminal page at once (the delivered brand shows it after the
    // expert password; that gate is tested with the password).
    void OpenTerminalPage()
    {
        BrandProfile = 0;
        Open();
        ChoosePort(TSimulatedPort::EntryText());
        // Ctrl+A toggles the connection; here it opens the port without identifying the module.
        Keys("Ctrl+A");
        ASSERT_EQ(Panel(0), "port open");
        Keys("Ctrl+T");
        ASSERT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), 3);
        // Entering the page sends a CR; the module answers with its prompt.
        ASSERT_TRUE(WaitFor([this] { return Text().contains("CMD>"); })) << Text().toStdString();
    }
    QTextEdit *Editor() const { return Find<QTextEdit>("KSVTermEditor"); }
    QString Text() const { return Editor()->toPlainText(); }
    // Keys go where the user's keys go: to the widget with the focus.
    void Type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Sends one key, with optional modifiers, to whichever widget has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Passes bytes to the terminal one at a time as though the port had received them; nothing
    // reaches the module.
    void Show(const QByteArray &received)
    {
        for (char c : received)
            window->KSVPTerminal()->WriteChar(c);
    }
    QByteArray FileData(const QString &path) const { return TTempConfigHome::ReadFile(path); }
};

} // namespace

TEST_F(TerminalPageTest, TypedCommandIsAnsweredByTheModule)
{
    ASSERT_NO_FATAL_FAILURE(OpenTerminalPage());
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    const QString before = Text();
    Type("ID");
    // The editor shows no local echo, so the text is unchanged until the module answers.
    EXPECT_EQ(Text(), before) << "typed keys show only through the module's echo";
    Press(Qt::Key_Return);
    const QString answer = Module()->Module().IdText();
    // The module echoes the command, then answers with its id text and a new prompt, each on its
    // own line.
    EXPECT_TRUE(WaitFor([&] { return Text().contains("ID\n" + answer + "\nCMD>"); })) << Text().toStdString();
    EXPECT_TRUE(Module()->Log().Commands().contains("ID"));
}

// The module's line hangs up while the user only reads: the status shows the port closed.
TEST_F(TerminalPageTest, HangUpWhileListeningClosesThePort)
{
    ASSERT_NO_FATAL_FAILURE(OpenTerminalPage());
    // Stopping the simulated module ends the line while no command is pending.
    Module()->Stop();
    EXPECT_TRUE(WaitFor([&] { return Panel(0) == "port closed"; })) << Panel(0).toStdString();
    EXPECT_FALSE(Engine()->PortOpen());
}

// On a half-duplex line the PC reads its own bytes back; the terminal shows them once.
TEST_F(TerminalPageTest, HalfDuplexShowsTypedKeysOnce)
{
    // The key name is spelled as the settings file uses it.
    WriteIni("[Interface]\nTranferMode=1\n");
    TSimOptions options;
    options.HalfDuplex = true;
    options.BaudRate = 19200;
    BrandProfile = 0;
    Open();
    // Pacing is switched off only on the copy passed to the port, after the window is open.
    options.Pacing = false;
    window->SimulatedPort().SetOptions(options);
    ChoosePort(TSimulatedPort::EntryText());
    Keys("Ctrl+A");
    ASSERT_EQ(Panel(0), "port open");
    Keys("Ctrl+T");
    ASSERT_TRUE(WaitFor([this] { return Text().contains("CMD>"); })) << Text().toStdString();
    Type("ID");
    Press(Qt::Key_Return);
    const QString answer = Module()->Module().IdText();
    // The echo appears right after the prompt exactly once; a doubled "IDID" would fail the match.
    EXPECT_TRUE(WaitFor([&] { return Text().contains("CMD>ID\n" + answer + "\nCMD>"); })) << Text().toStdString();
}

TEST_F(TerminalPageTest, SaveAsksUntilAFileWasOpened)
{
    ASSERT_NO_FATAL_FAILURE(OpenTerminalPage());
    const QString first = FilePath("first.rtf");
    const QString opened = FilePath("opened.rtf");
    // The file to open later is written as RTF with known text.
    TTempConfigHome::WriteFile(opened, TRtfWriter::Write("old log", "Courier New", 11));

    Keys("Ctrl+N");
    EXPECT_TRUE(Text().isEmpty());
    Show("after clear");
    ChosenFiles = {first};
    Keys("Ctrl+S");
    // The answer was used up, so the dialog was shown.
    EXPECT_TRUE(ChosenFiles.empty()) << "asked for a name";
    EXPECT_TRUE(FileData(first).startsWith("{\\rtf1"));

    ChosenFiles = {first}; // still no file opened: it asks again
    Keys("Ctrl+S");
    EXPECT_TRUE(ChosenFiles.empty());

    ChosenFiles = {opened};
    Keys("Ctrl+O");
    EXPECT_EQ(Text(), "old log");
    Show(" and more");
    ChosenFiles = {FilePath("never.rtf")};
    Keys("Ctrl+S");
    // The queued answer is still there, so no dialog was shown.
    EXPECT_EQ(ChosenFiles.size(), 1u) << "overwrote without asking";
    // The opened file itself was rewritten with the extra text.
    EXPECT_TRUE(FileData(opened).contains("old log and more"));

    Keys("Ctrl+N"); // forgets the file
    Keys("Ctrl+S");
    EXPECT_TRUE(ChosenFiles.empty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(TerminalPageTest, FilesOpenAsTheirText)
{
    ASSERT_NO_FATAL_FAILURE(OpenTerminalPage());
    const QString rtf = FilePath("umlauts.rtf");
    Keys("Ctrl+N");
    // Bytes above 0x7F and CR LF pairs as a module would send them.
    Show("ID\r\nKSV \xe4 \xb5 \xb0\r\nCMD>");
    ChosenFiles = {rtf};
    Keys("Ctrl+S");
    Keys("Ctrl+N");
    ChosenFiles = {rtf};
    Keys("Ctrl+O");
    // After saving and reopening, the bytes read back as the matching Latin-1 characters and each
    // CR LF as one line feed.
    EXPECT_EQ(Text(), "ID\nKSV \u00e4 \u00b5 \u00b0\nCMD>");

    const QString plain = FilePath("notes.txt");
    // A file that is not RTF opens as plain text, its CR LF also made a line feed.
    TTempConfigHome::WriteFile(plain, "plain\r\ntext");
    ChosenFiles = {plain};
    Keys("Ctrl+O");
    EXPECT_EQ(Text(), "plain\ntext");
    EXPECT_TRUE(Messages.isEmpty());

    // A device would be read for ever: refused with a message.
    ChosenFiles = {"/dev/zero"};
    Keys("Ctrl+O");
    EXPECT_EQ(Text(), "plain\ntext");
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "Cannot open file \"/dev/zero\". It is not a regular file.");
    Messages.clear();
    Kinds.clear();

    // A file the reader refuses: a message, and the text shown stays.
    const QString hostile = FilePath("deep.rtf");
    // An RTF header followed by 100000 opening braces.
    TTempConfigHome::WriteFile(hostile, "{\\rtf1" + QByteArray(100000, '{'));
    ChosenFiles = {hostile};
    Keys("Ctrl+O");
    EXPECT_EQ(Text(), "plain\ntext");
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("Cannot open file")) << Messages[0].toStdString();
    EXPECT_EQ(Kinds[0], mkError);
}

TEST_F(TerminalPageTest, PrintsTheTextWithItsTitle)
{
    // The test needs pdftotext to read the PDF back.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenTerminalPage());
    // The leading CR starts a new line after the prompt already shown.
    Show("\rID\r\nKSV500 demo\r\nCMD>");
    const QString pdf = FilePath("terminal.pdf");
    int asked = 0;
    TPrintChooser::SetAnswerer([&](QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    Keys("Ctrl+P");
    EXPECT_EQ(asked, 1);
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("KSV500 demo")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("CMD>"));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The PDF's title metadata must read KSV500.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title: +KSV500\n")));

    // Cancelled: nothing printed.
    QFile::remove(pdf);
    TPrintChooser::SetAnswerer([&](QPrinter &) { return false; });
    Keys("Ctrl+P");
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TerminalPageTest, WindowShortcutsWorkInTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(OpenTerminalPage());
    ASSERT_EQ(QApplication::focusWidget(), Editor());

    // Copy takes the selection; paste sends the clipboard as typed keys.
    Show("\rCOPYME");
    QTextCursor cursor = Editor()->textCursor();
    // Selects from the cursor back to the start of its line, that is the word just shown.
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "COPYME");
    QGuiApplication::clipboard()->setText("ID\n");
    Module()->Log().Clear();
    // The clipboard's "ID" and line feed go to the module as keys, so it receives the ID command.
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return Module()->Log().Commands().contains("ID"); }));
    EXPECT_TRUE(WaitFor([&] { return Text().contains(Module()->Module().IdText()); }));

    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(Text().isEmpty());
    Press(Qt::Key_A, Qt::ControlModifier); // connect/disconnect, not "select all"
    EXPECT_EQ(Panel(0), "port closed");
    EXPECT_FALSE(Engine()->PortOpen());
}

// The save dialog itself (not an answerer) starts in the documents folder, made when it was
// missing, with a dated name for the log.
TEST_F(TerminalPageTest, SaveProposesADatedNameInTheDocumentsFolder)
{
    ASSERT_NO_FATAL_FAILURE(OpenTerminalPage());
    // The documents folder must not exist yet, so the dialog has to create it.
    ASSERT_FALSE(QFileInfo::exists(configHome.DocumentsPath()));
    // With no answerer the real file dialog opens.
    TFileChooser::SetAnswerer({});
    QString shownDir;
    QString shownName;
    // Runs inside the modal dialog's event loop, reads its folder and proposed name, then closes
    // it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownDir = dialog->directory().absolutePath();
        if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
            shownName = name->text();
        dialog->reject();
    });
    // Times taken on both sides of the call, so a minute changing during it still matches one of
    // them.
    const QDateTime before = QDateTime::currentDateTime();
    Keys("Ctrl+S");
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(shownDir, QDir(configHome.DocumentsPath()).absolutePath());
    const QString format = "'terminal-'yyyyMMdd-HHmm'.rtf'";
    EXPECT_TRUE(shownName == before.toString(format) || shownName == after.toString(format))
        << shownName.toStdString();
}
