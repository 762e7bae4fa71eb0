/*
 * Tests TKSVPTerminal on a QTextEdit: bytes received through WriteChar are shown in the editor,
 * keys typed there go to the input callback instead of being shown, pasted text is sent as keys,
 * and the editor's contents survive a rich-text round trip. SetTerminalEditor attaches the editor,
 * and once that editor is destroyed the terminal forgets it.
 */
#include "ksvpterminal.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The terminal on a shown editor; the keys it reports are recorded.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        terminal.SetTerminalEditor(&editor);
        terminal.SetOnTerminalInput([this](TKSVTerminalIntf *sender, char key, int &) {
            EXPECT_EQ(sender, &terminal);
            sent += key;
        });
        editor.show();
        // QTest key clicks reach the editor only while it is shown, active and focused.
        QApplication::setActiveWindow(&editor);
        editor.setFocus();
    }
    void Receive(const QByteArray &bytes)
    {
        for (char c : bytes)
            terminal.WriteChar(c);
    }

    QTextEdit editor;
    TKSVPTerminal terminal;
    QByteArray sent;
};

} // namespace

TEST_F(TerminalTest, ShowsReceivedCharacters)
{
    const struct {
        QByteArray Received;
        QString Shown;
    } cases[] = {
        {"AB\bC", "AC"},
        {"OK\r\n>", "OK\n>"},
        {"A\r\r\rB", "A\nB"},
        {"\r\r", ""},
        {"\b\bX", "X"},
        {"AB\r\b", "AB"},
        {"X\x07Y\tZ", "X\x07Y\tZ"},
        {"\n\nL", "L"},
        {"\xe4\xb5\xb0", "\u00e4\u00b5\u00b0"},
    };
    // Backspace removes the last shown character and does nothing on empty text; a run of carriage
    // returns and line feeds becomes one line break, and none is shown at the start; bytes above
    // 127 appear as the Latin-1 character of that code; bell and tab stay as they are.
    for (const auto &c : cases) {
        editor.clear();
        Receive(c.Received);
        EXPECT_EQ(editor.toPlainText(), c.Shown) << c.Received.toStdString();
    }
}

TEST_F(TerminalTest, ReceivedCharacterGoesToTheCaret)
{
    Receive("AC");
    QTextCursor caret = editor.textCursor();
    caret.setPosition(1);
    editor.setTextCursor(caret);
    // Received text goes in at the caret, between A and C.
    Receive("B");
    EXPECT_EQ(editor.toPlainText(), "ABC");
    Receive("\b"); // backspace works on the end, the caret goes there
    EXPECT_EQ(editor.toPlainText(), "AB");
    EXPECT_EQ(editor.textCursor().position(), 2);
}

TEST_F(TerminalTest, TypedKeysGoToTheModuleOnly)
{
    Receive("CMD>");
    QTest::keyClicks(&editor, "ID");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Tab);
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Left);
    QTest::keyClick(&editor, Qt::Key_Home);
    QTest::keyClick(&editor, Qt::Key_Insert, Qt::ShiftModifier);
    // Return, Backspace, Tab and Ctrl+B become their control codes; cursor keys and Shift+Insert
    // send nothing, and nothing typed is echoed into the editor.
    EXPECT_EQ(sent, QByteArray("ID\r\b\t\x02"));
    EXPECT_EQ(editor.toPlainText(), "CMD>");
}

TEST_F(TerminalTest, PastedTextIsSentAsKeys)
{
    terminal.SendText("ID\r\nPASSWORD x\n\u20ac");
    // Each line ending, CR LF or a lone LF, is sent as one carriage return, and the euro sign is
    // dropped.
    EXPECT_EQ(sent, QByteArray("ID\rPASSWORD x\r"));
    EXPECT_TRUE(editor.toPlainText().isEmpty());
}

TEST_F(TerminalTest, EditorGetsCourierAndBothScrollBars)
{
    // These were set by SetTerminalEditor in SetUp.
    EXPECT_EQ(editor.font().family(), "Courier New");
    EXPECT_EQ(editor.font().pointSize(), 11);
    EXPECT_EQ(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(TerminalEditorTest, RemovedEditorIsForgotten)
{
    TKSVPTerminal terminal;
    auto editor = std::make_unique<QTextEdit>();
    terminal.SetTerminalEditor(editor.get());
    // Destroying the editor clears the terminal's pointer, so later output has nowhere to go and
    // loading rich text fails.
    editor.reset();
    EXPECT_EQ(terminal.TerminalEditor(), nullptr);
    terminal.WriteChar('A'); // nothing to show it in
    QString error;
    EXPECT_FALSE(terminal.LoadRichText("text", error));
}

TEST(TerminalEditorTest, RichTextRoundTrip)
{
    QTextEdit editor;
    TKSVPTerminal terminal;
    terminal.SetTerminalEditor(&editor);
    for (char c : QByteArray("ID\r\n\xe4 \xb5 \xb0\r\nCMD>"))
        terminal.WriteChar(c);
    // RichText gives the editor's contents as bytes, and loading them into the cleared editor
    // restores the received text.
    const QByteArray rtf = terminal.RichText();
    editor.clear();
    QString error;
    ASSERT_TRUE(terminal.LoadRichText(rtf, error)) << error.toStdString();
    EXPECT_EQ(editor.toPlainText(), "ID\n\u00e4 \u00b5 \u00b0\nCMD>");
    EXPECT_EQ(editor.textCursor().position(), editor.toPlainText().size()); // output goes on at the end
}
